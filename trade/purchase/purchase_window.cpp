/*
 * Carries what purchase windows share around a document frame: layout, bound header boxes, the
 * finder, serial-number entry, status panes and the closing check. A derived window calls
 * setUpFrame first, since nearly everything else works on the frame and widget stored there, then
 * places its boxes with put() and adds the bottom strip. Serial counts are taken when lines load
 * and after the serial window closes, and the row colouring reads them from m_serialCounts.
 */
#include "trade/purchase/purchase_window.h"

#include "common/frame/document_frame.h"
#include "common/frame/document_frame_widget.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/drop_down_box.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "masterdata/goods/goods_picking_windows.h"
#include "trade/sales/serial_window.h"

#include <QAbstractItemView>

#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Receipts and returns enter serial numbers with the right to enter receipts.
constexpr int kSerialRight = 7;

} // namespace

// Only keeps the context. The frame belongs to the derived class, whose members do not exist yet,
// so setUpFrame has to be a separate call.
PurchaseWindow::PurchaseWindow(const WindowContext &context)
    : m_context(context)
{
}

// Defaulted here rather than in the header, where GoodsPickingDialogs is only declared: unique_ptr
// needs the complete type to delete it.
PurchaseWindow::~PurchaseWindow() = default;

void PurchaseWindow::setUpFrame(DocumentFrame &frame, const QString &title)
{
    // Not owned; the derived window keeps the frame alive.
    m_frame = &frame;
    setWindowTitle(title);
    m_picking = std::make_unique<GoodsPickingDialogs>(m_context.session, m_context.dm,
                                                      m_context.messages, this);
    // The frame gets a plain pointer, while m_picking keeps the ownership.
    frame.setGoodsPicking(m_picking.get());
    frame.setReport(&m_context.report);
    m_frameWidget = new DocumentFrameWidget(m_context.session, frame, this);
    // bottomStrip later adds its row to this layout and casts it to QBoxLayout, so it has to
    // remain a box layout.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frameWidget);
}

std::optional<FinderPick> PurchaseWindow::find(int caller)
{
    // Declared before the dialog that uses it, so it is destroyed after the dialog.
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    return dialog.Show(caller);
}

QLineEdit *PurchaseWindow::shownBox(const char *name, int width)
{
    // Created without a parent; placing it in the window's layout gives it one, and with that an
    // owner.
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setMinimumWidth(width);
    return box;
}

QLineEdit *PurchaseWindow::textBox(const char *name, const char *field)
{
    auto *box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    // Field names are Chinese column names and need UTF-8, while object names are plain ASCII.
    m_frameWidget->binder().bind(box, QString::fromUtf8(field));
    return box;
}

QDateEdit *PurchaseWindow::dateBox(const char *name, const char *field)
{
    auto *box = new QDateEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_frameWidget->binder().bind(box, QString::fromUtf8(field));
    return box;
}

QComboBox *PurchaseWindow::listBox(const char *name, const char *field, Dataset &lookup,
                                   const char *key, const char *display,
                                   void (DataModule::*narrow)(int))
{
    // The lookup has to be open before the box is bound to it. The list shows the display column
    // while the header field holds the key, such as 名称 shown for 编号.
    m_context.dm.EnsureOpen(lookup);
    auto *box = new DropDownBox;
    // Without a narrowing routine the list is offered as the lookup holds it.
    if (narrow)
        box->dropped = m_context.dm.BranchWhileDropped(narrow);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(140);
    m_frameWidget->binder().bind(box, QString::fromUtf8(field), &lookup, QString::fromUtf8(key),
                                 QString::fromUtf8(display));
    return box;
}

QGridLayout *PurchaseWindow::headerGrid()
{
    // Created on first use and then reused, because a Qt widget accepts only one layout.
    if (!m_headerGrid) {
        m_headerGrid = new QGridLayout(m_frameWidget->headerArea());
        m_headerGrid->setContentsMargins(0, 0, 0, 0);
    }
    return m_headerGrid;
}

// Each logical column takes two grid columns, caption then control: column 1 puts its caption in
// grid column 2 and its control in 3.
void PurchaseWindow::put(int row, int column, const QString &caption, QWidget *control,
                         QWidget *button)
{
    QGridLayout *grid = headerGrid();
    grid->addWidget(new QLabel(caption), row, column * 2);
    if (!button) {
        grid->addWidget(control, row, column * 2 + 1);
        return;
    }
    // Control and button share one grid cell, so the captions stay aligned with rows that have no
    // button; the control takes the spare width.
    auto *pair = new QHBoxLayout;
    pair->addWidget(control, 1);
    pair->addWidget(button);
    grid->addLayout(pair, row, column * 2 + 1);
}

// Only connects: a caller that needs the first values at once runs its function itself, as the
// return window does after open().
void PurchaseWindow::followLines(const std::function<void()> &show)
{
    connect(m_frame, &DocumentFrame::linesLoaded, this, show);
    connect(&m_frame->lines(), &Dataset::afterPost, this, show);
    connect(&m_frame->lines(), &Dataset::afterDelete, this, show);
}

QHBoxLayout *PurchaseWindow::bottomStrip(int serialMode)
{
    // A fixed mode becomes a function returning it, so both kinds of window use the same path.
    return bottomStrip([serialMode] { return serialMode; }, kSerialRight);
}

QHBoxLayout *PurchaseWindow::bottomStrip(std::function<int()> serialMode, int serialRight)
{
    // Kept as a function and asked at each use, because the mode may change with the header.
    m_serialMode = std::move(serialMode);
    m_serialRight = serialRight;
    QToolButton *serials = NamedToolButton("b_serials", QStringLiteral("产品序列号录入"));
    connect(serials, &QToolButton::clicked, this, &PurchaseWindow::openSerials);
    // While editing a double click edits the cell.
    if (auto *lines = findChild<QAbstractItemView *>(QStringLiteral("g1")))
        connect(lines, &QAbstractItemView::doubleClicked, this, [this] {
            if (!m_frame->editing())
                openSerials();
        });
    // Counts follow each load, so the colours belong to the document now shown.
    connect(m_frame, &DocumentFrame::linesLoaded, this, &PurchaseWindow::countSerials);
    m_frameWidget->setLineForeground([this](int row) {
        // An empty QVariant gives the row no colour of its own.
        return m_serialCounts.differs(m_frame->lines(), row) ? QVariant(QColor(0x80, 0, 0))
                                                             : QVariant();
    });
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(8, 0, 8, 4);
    strip->addStretch();
    strip->addWidget(serials);
    // Works only after setUpFrame, which creates this layout; the strip lands below the frame.
    static_cast<QBoxLayout *>(layout())->addLayout(strip);
    return strip;
}

void PurchaseWindow::openSerials()
{
    std::optional<SerialContext> line;
    RunGuarded(m_context.messages, [&] {
        // If this yields no line, or the guard stops it, `line` stays empty and no serial window
        // opens.
        line = SerialContextOfLine(*m_frame, m_context.messages, m_serialMode(), m_serialRight);
    });
    if (!line)
        return;
    Txlhjlfrm serials(m_context.session, m_context.dm, m_context.messages, *line, this);
    serials.exec();
    // Counted before the refresh, so the redrawn rows take their colour from the new numbers.
    countSerials();
    m_frame->lines().refresh();
}

void PurchaseWindow::countSerials()
{
    RunGuarded(m_context.messages,
               [&] { m_serialCounts.Count(m_context.session, *m_frame, m_serialMode()); });
}

void PurchaseWindow::showStatus(const StatusNotes &notes, bool clearOnClose)
{
    m_clearsStatus = clearOnClose;
    // Kept so that showEvent can write the panes again once window() is the main window.
    m_status = notes;
    ShowStatusPanes(window(), notes.s2, notes.s3);
}

void PurchaseWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowStatusPanes(window(), m_status.s2, m_status.s3);
}

void PurchaseWindow::closeEvent(QCloseEvent *event)
{
    // A refused close leaves the window open with its status panes untouched; they are cleared
    // only after the close is accepted. m_frame is null if setUpFrame was never called, and
    // nothing then holds the window back.
    if (m_frame && !m_frame->MayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_clearsStatus)
        ClearStatusPanes(window());
}
