/*
 * Shows the grid's group fields as headings that can be dragged, and turns drags and drops into a
 * new list of group fields. The grid holds that list: dropEvent and eventFilter change a copy and
 * hand it to setGroupFields, and showGroups rebuilds the headings when the grid emits
 * groupFieldsChanged. A heading carries its field name in the "field" property, which travels as
 * UTF-8 under DataGrid::GroupFieldMime. The layout holds the headings followed by one stretch, and
 * the loops over it count on that last item.
 */
#include "common/grid/group_panel.h"

#include "common/grid/data_grid.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>

GroupPanel::GroupPanel(DataGrid *grid, QWidget *parent)
    : QWidget(parent)
    , m_grid(grid)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("GroupPanel"));
    setAcceptDrops(true);
    m_row->setContentsMargins(6, 4, 6, 4);
    m_row->setSpacing(4);
    m_row->addStretch(1);
    // Keeps a strip to drop on while there are no headings to give the layout a height.
    setMinimumHeight(QLabel().sizeHint().height() + 14);
    connect(grid, &DataGrid::groupFieldsChanged, this, &GroupPanel::showGroups);
    showGroups();
}

void GroupPanel::setHint(const QString &hint)
{
    m_hint = hint;
    update();
}

void GroupPanel::showGroups()
{
    // Stops at one item, so the stretch stays at the end.
    while (m_row->count() > 1) {
        QLayoutItem *item = m_row->takeAt(0);
        // A heading may be the one whose drag brought us here.
        item->widget()->hide();
        // Deletion waits until control is back in the event loop, because the heading's own event
        // may still be running. The layout item is a separate object that takeAt hands over, so it
        // is deleted here.
        item->widget()->deleteLater();
        delete item;
    }
    const QStringList fields = m_grid->groupFields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *heading = new QLabel(m_grid->columnCaption(fields[i]));
        heading->setObjectName(QStringLiteral("group_") + fields[i]);
        heading->setProperty("field", fields[i]);
        heading->setFrameShape(QFrame::StyledPanel);
        heading->setAutoFillBackground(true);
        heading->setMargin(3);
        heading->setCursor(Qt::OpenHandCursor);
        // Sends the label's mouse events through eventFilter, where a drag out begins.
        heading->installEventFilter(this);
        m_row->insertWidget(i, heading);
    }
    update();
}

void GroupPanel::paintEvent(QPaintEvent *)
{
    if (!m_grid->groupFields().isEmpty() || m_hint.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(Qt::red);
    painter.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_hint);
}

void GroupPanel::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(DataGrid::GroupFieldMime))
        event->acceptProposedAction();
}

void GroupPanel::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(DataGrid::GroupFieldMime))
        event->acceptProposedAction();
}

// Gives the place after the last heading whose centre lies left of x: with centres at 50 and 150,
// x = 100 gives 1 and x = 200 gives 2. The stretch at the end is left out.
int GroupPanel::placeAt(int x) const
{
    int place = 0;
    for (int i = 0; i < m_row->count() - 1; ++i)
        if (const QWidget *heading = m_row->itemAt(i)->widget();
            heading && x > heading->geometry().center().x())
            place = i + 1;
    return place;
}

void GroupPanel::dropEvent(QDropEvent *event)
{
    const QString field = QString::fromUtf8(event->mimeData()->data(DataGrid::GroupFieldMime));
    QStringList fields = m_grid->groupFields();
    int place = placeAt(event->position().toPoint().x());
    // A field that is already grouped is moved, not added twice. Taking it out shifts the later
    // places down by one: in A, B, C, dropping A at place 2 inserts it at 1 and gives B, A, C.
    if (const qsizetype was = fields.indexOf(field); was >= 0) {
        fields.removeAt(was);
        if (was < place)
            --place;
    }
    fields.insert(std::min<qsizetype>(place, fields.size()), field);
    event->acceptProposedAction();
    m_grid->setGroupFields(fields);
}

bool GroupPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *heading = qobject_cast<QLabel *>(watched);
    if (!heading)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // Kept in the heading's own coordinates, as are the move positions it is compared with
        // below.
        m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        return true;
    }
    if (event->type() != QEvent::MouseMove)
        return false;
    const auto *move = static_cast<QMouseEvent *>(event);
    if (!(move->buttons() & Qt::LeftButton) ||
        (move->position().toPoint() - m_pressAt).manhattanLength() <
            QApplication::startDragDistance())
        return false;
    const QString field = heading->property("field").toString();
    auto *drag = new QDrag(heading);
    auto *mime = new QMimeData;
    mime->setData(DataGrid::GroupFieldMime, field.toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(heading->grab());
    // Dropped anywhere but on the strip, the heading goes back to the grid.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction) {
        // Read only now, because exec returns after the drag has ended and the list may have
        // changed in the meantime.
        QStringList fields = m_grid->groupFields();
        fields.removeAll(field);
        m_grid->setGroupFields(fields);
    }
    return true;
}
