/*
 * Builds the controls the sales windows share and wires them to a bill. Header boxes are created,
 * named and bound through a ControlBinder, laid out in a grid and chained for the keyboard, while
 * FollowSalesBill and EntryUnitBox turn the frame's signals into refreshed text. Widgets are
 * returned without a parent, so the layout or window that takes them in owns them. Several
 * handlers and models keep references to the frame or a dataset, which therefore has to outlive
 * them.
 */
#include "trade/sales/sales_controls.h"

#include "common/frame/document_frame.h"
#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/grid/drop_down_box.h"
#include "common/routines/data_module.h"
#include "core/data/dataset_model.h"

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A header box takes its width where the window has room and gives way to a few characters on
// a narrow screen, so that a header of many boxes fits 1024 pixels.
constexpr int kNarrowHeaderBox = 40;

class HeaderLineEdit : public QLineEdit {
public:
    // `wholeText`: a text the box never gets too narrow to show whole.
    explicit HeaderLineEdit(int width, QString wholeText = {})
        : m_width(width)
        , m_wholeText(std::move(wholeText))
    {
    }
    QSize sizeHint() const override
    {
        // The preferred width never falls below the least one, so with a large font a box asked
        // for at 110 pixels grows to fit its whole text.
        return {std::max(m_width, leastWidth()), QLineEdit::sizeHint().height()};
    }
    QSize minimumSizeHint() const override
    {
        return {leastWidth(), QLineEdit::minimumSizeHint().height()};
    }

private:
    // The width below which a layout may not squeeze the box. It is computed on each call, so a
    // changed font or style counts at the next layout pass.
    int leastWidth() const
    {
        // Without a text to keep whole the limit is the smaller of the two widths: a box of 70 may
        // shrink to 40, while one of 30 stays at 30.
        if (m_wholeText.isEmpty())
            return std::min(m_width, kNarrowHeaderBox);
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QMargins margins = textMargins() + contentsMargins();
        // The line edit keeps two pixels of its own on either side of the text.
        const QSize text(fontMetrics().horizontalAdvance(m_wholeText) + 4 + margins.left() +
                             margins.right(),
                         fontMetrics().height());
        // The style adds its own frame and padding to the text size, which differ between
        // platforms and cannot be a constant here.
        return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width();
    }

    int m_width;
    QString m_wholeText;
};

} // namespace

QLineEdit *SalesHeaderBox(const char *name, int width)
{
    auto *box = new HeaderLineEdit(width);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The sample number only measures the width and is never shown. Its fifteen characters make the
// least width, so a number of the same length stays readable on a narrow screen.
QLineEdit *SalesOrderNumberBox(ControlBinder &binder)
{
    // An order number: prefix, branch, date and a four-digit sequence.
    auto *box = new HeaderLineEdit(110, QStringLiteral("D01202612181001"));
    box->setObjectName(QStringLiteral("a2"));
    binder.bind(box, QStringLiteral("订单编号"));
    binder.setReadOnly(box, true);
    return box;
}

namespace {

// The box type is a parameter so that plain combo boxes and DropDownBox get the same name and
// sizing rules.
template <typename Box> Box *NamedLookupBox(const char *name)
{
    auto *box = new Box;
    box->setObjectName(QString::fromLatin1(name));
    // As narrow as four characters, wider where there is room; not as wide as its longest name.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(4);
    return box;
}

} // namespace

QComboBox *SalesLookupBox(const char *name)
{
    return NamedLookupBox<QComboBox>(name);
}

QComboBox *BranchLookupBox(const char *name, DataModule &dm,
                           void (DataModule::*narrow)(int allBranches))
{
    auto *box = NamedLookupBox<DropDownBox>(name);
    // The box keeps the callable made from `narrow`; the data module behind it has to live as long
    // as the box can be dropped down.
    box->dropped = dm.BranchWhileDropped(narrow);
    return box;
}

SalesHeaderLookups BindSalesHeaderLookups(ControlBinder &binder, DataModule &dm)
{
    // The look-ups are opened before the boxes are bound to them below.
    for (Dataset *lookup : {&dm.Q_Warehouse, &dm.Q_Employee, &dm.Q_Billtype})
        dm.EnsureOpen(*lookup);
    SalesHeaderLookups boxes;
    boxes.a1 = SalesLookupBox("a1");
    binder.bind(boxes.a1, QStringLiteral("销售票据"), &dm.Q_Billtype, QStringLiteral("排列编号"),
                QStringLiteral("类别名字"));
    boxes.a5 = BranchLookupBox("a5", dm, &DataModule::FilterWarehouseLookup);
    binder.bind(boxes.a5, QStringLiteral("销售仓库"), &dm.Q_Warehouse, QStringLiteral("仓库编号"),
                QStringLiteral("仓库名字"));
    boxes.a6 = BranchLookupBox("a6", dm, &DataModule::FilterEmployeeLookup);
    binder.bind(boxes.a6, QStringLiteral("销售员"), &dm.Q_Employee, QStringLiteral("编号"),
                QStringLiteral("名字"));
    boxes.a4 = new QDateEdit;
    boxes.a4->setObjectName(QStringLiteral("a4"));
    boxes.a4->setCalendarPopup(true);
    boxes.a4->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    binder.bind(boxes.a4, QStringLiteral("销售日期"));
    boxes.a9 = SalesHeaderBox("a9", 70);
    binder.bind(boxes.a9, QStringLiteral("开单人员"));
    boxes.a24 = SalesHeaderBox("a24", 60);
    binder.bind(boxes.a24, QStringLiteral("流水号"));
    for (QLineEdit *shown : {boxes.a9, boxes.a24})
        binder.setReadOnly(shown, true);
    return boxes;
}

namespace {

// The keys in `keys` pressed in a control of the chain but the last move the focus to the next.
class FocusChain : public QObject {
public:
    // The owner becomes the parent and deletes the chain object; Qt then drops the event filters
    // by itself. The controls themselves are not owned.
    FocusChain(QObject *owner, QList<QWidget *> chain, QList<int> keys)
        : QObject(owner)
        , m_chain(std::move(chain))
        , m_keys(std::move(keys))
    {
        for (QWidget *control : m_chain)
            control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The cast pointer is only compared with the chain's entries. The last control fails the
        // bounds test, so its key goes on to the control itself: in a chain of three, Enter moves
        // from 0 to 1 and from 1 to 2, and at 2 acts as usual.
        const int at = m_chain.indexOf(static_cast<QWidget *>(watched));
        if (!m_keys.contains(key) || at < 0 || at + 1 >= m_chain.size())
            return false;
        m_chain[at + 1]->setFocus();
        // Swallowing the key keeps the control from acting on it too: a line edit inside the chain
        // sends no returnPressed for an Enter that moved the focus.
        return true;
    }

private:
    QList<QWidget *> m_chain;
    QList<int> m_keys;
};

} // namespace

void EnterMovesFocus(QObject *owner, const QList<QWidget *> &chain)
{
    // Key_Return is the main key and Key_Enter the one on the number pad; Qt reports them
    // separately.
    new FocusChain(owner, chain, {Qt::Key_Return, Qt::Key_Enter});
}

void RightArrowMovesFocus(QWidget *from, QWidget *to)
{
    // The chain belongs to `from` and ends with it. As `to` is the last control, the right arrow
    // keeps its usual meaning there.
    new FocusChain(from, {from, to}, {Qt::Key_Right});
}

void EnterInRemarkAddsLine(QWidget *view)
{
    auto *note = view->findChild<QLineEdit *>(QStringLiteral("e_bz"));
    auto *add = view->findChild<QToolButton *>(QStringLiteral("Bpos"));
    // Views lacking either control are left as they are. The button is clicked rather than its
    // action called, so a disabled button ignores Enter as well. In a focus chain the remark box
    // must come last, or its Enter is used up before returnPressed.
    if (note && add)
        QObject::connect(note, &QLineEdit::returnPressed, add, &QToolButton::click);
}

void PlaceSalesHeaderRows(QWidget *area, const SalesHeaderRows &rows)
{
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    qsizetype columns = 0;
    // The longest row decides the grid's width; each captioned control counts for two grid
    // columns, caption and control.
    for (const auto &row : rows)
        columns = std::max(columns, row.size());
    for (int row = 0; row < rows.size(); ++row) {
        int column = 0;
        for (const auto &[caption, control] : rows[row]) {
            if (!caption.isEmpty())
                grid->addWidget(new QLabel(caption), row, column);
            // The last control of a short row takes the rest of the row.
            const bool last = control == rows[row].constLast().second;
            // With four pairs in the longest row the grid has 8 columns. In a row of two, the last
            // control starts at column 3 and spans 8 - 2 - 1 = 5 columns, 3 to 7; in a full row
            // the same sum gives 1.
            grid->addWidget(control, row, column + 1, 1, last ? int(columns) * 2 - column - 1 : 1);
            column += 2;
        }
    }
    // The boxes share the room left by the captions evenly, so that one wide cell (a box with
    // its buttons) does not squeeze the boxes of the other columns to their least width.
    for (int column = 1; column < columns * 2; column += 2)
        grid->setColumnStretch(column, 1);
}

QWidget *SideBySide(std::initializer_list<QWidget *> controls)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 goes to the first control alone; the others with 0 keep to their preferred width.
    // An empty list gives an empty cell.
    for (QWidget *control : controls)
        row->addWidget(control, control == *controls.begin() ? 1 : 0);
    return cell;
}

void FollowSalesBill(QObject *window, DocumentFrame &frame,
                     const std::function<void()> &showCustomer,
                     const std::function<void()> &showFooter)
{
    Dataset &header = frame.header();
    // The callbacks are captured by copy because the references end with this call. `window` is
    // the context of each connection, so none of them runs after the window is gone.
    QObject::connect(&header, &Dataset::fieldChanged, window,
                     [showCustomer, showFooter](const QString &field) {
                         if (field == u"客户编号")
                             showCustomer();
                         // The footer is refreshed for every header field, after the customer's
                         // name when that changed too.
                         showFooter();
                     });
    QObject::connect(&header, &Dataset::afterScroll, window, [showCustomer, showFooter] {
        showCustomer();
        showFooter();
    });
    // Loading, posting and deleting lines cannot touch the customer, so these three refresh the
    // footer alone.
    QObject::connect(&frame, &DocumentFrame::linesLoaded, window, showFooter);
    QObject::connect(&frame.lines(), &Dataset::afterPost, window, showFooter);
    QObject::connect(&frame.lines(), &Dataset::afterDelete, window, showFooter);
}

std::optional<int> PickSalesCustomer(Session &session, DataModule &dm, Messages &messages,
                                     int caller, QWidget *parent, const QString &field)
{
    Finder finder(session, dm, messages);
    FinderDialog dialog(finder, parent);
    const std::optional<FinderPick> pick = dialog.Show(caller);
    if (!pick)
        return std::nullopt;
    // The finder hands back named values and the first one called `field` is taken. A pick without
    // such a value ends like a cancelled dialog, with nothing.
    for (const HandBackValue &value : pick->values) {
        if (value.name == field)
            return value.value.toInt();
    }
    return std::nullopt;
}

QComboBox *EntryUnitBox(DocumentFrame &frame, DataModule &dm)
{
    QComboBox *box = SalesLookupBox("e_units");
    box->setToolTip(QStringLiteral("选择销售单位"));
    // textActivated comes only from the operator's own choice, not from setCurrentText, so
    // refilling the list does not choose a unit again. When ChooseUnit accepts, entryChanged tells
    // the other listeners and also brings this box back in line with the entry.
    QObject::connect(box, &QComboBox::textActivated, box, [&frame](const QString &unit) {
        if (frame.ChooseUnit(unit))
            emit frame.entryChanged();
    });
    QObject::connect(&frame, &DocumentFrame::entryChanged, box, [&frame, &dm, box] {
        // Clearing and refilling would otherwise send index and text changes for units nobody
        // chose.
        const QSignalBlocker quiet(box);
        ShowEntryUnits(box, *dm.Connection1(), frame.entry());
    });
    const auto enable = [&frame, box] { box->setEnabled(frame.editing()); };
    QObject::connect(&frame, &DocumentFrame::stateChanged, box, enable);
    // stateChanged reports later changes only; the state at creation has to be applied by hand.
    enable();
    return box;
}

std::function<QVariant(int row)> LossInRed(const Dataset &lines)
{
    // The dataset is held by reference and read at each call, so a changed amount shows its new
    // colour at the next paint. A profit of exactly 0 gets no colour: the invalid QVariant leaves
    // the grid its default.
    return [&lines](int row) -> QVariant {
        return Money::fromSql(lines.valueAt(row, QStringLiteral("利润"))) < Money()
                   ? QVariant(QColor(Qt::red))
                   : QVariant();
    };
}

void ShowEntryUnits(QComboBox *units, Database &db, const LineEntry &entry)
{
    units->clear();
    if (entry.name.isEmpty())
        return;
    QSqlQuery rows =
        db.exec(QStringLiteral("select 单位 from 商品价格 where 商品编号=:a order by 编号"),
                {{"a", entry.goodsId()}});
    while (db.next(rows))
        units->addItem(rows.value(0).toString());
    // The box is not editable, so a unit missing from the list is not added; the first unit filled
    // in then stays current.
    units->setCurrentText(entry.unit);
}

DataGrid *ReadOnlyGrid(const char *name, Dataset &rows, const QStringList &fields,
                       std::function<QVariant(int row)> foreground)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(name));
    // The model is a child of the grid and goes with it, but it only points at `rows`, which must
    // outlive the grid.
    auto *model = new DatasetModel(&rows, grid);
    model->setColumnFields(fields);
    model->setRowForeground(std::move(foreground));
    model->setReadOnly(true);
    grid->setModel(model);
    grid->setReadOnly(true);
    return grid;
}

QWidget *FullWindowPanel(const char *name, DataGrid *grid, QLabel *total)
{
    auto *panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The grid takes all spare height and the total keeps its own. Adding both to the layout makes
    // them children of the panel.
    layout->addWidget(grid, 1);
    layout->addWidget(total);
    return panel;
}
