/*
 * Shows the goods register on screen and turns clicks, keys and row moves into calls on the
 * `m_logic` member, which decides what is allowed. The constructor builds the widgets and wires
 * them; the first show opens the data, and only then are the columns, lists and buttons set from
 * it. Calls into the logic mostly go through guarded() and bring their answer out in a captured
 * local. Afterwards refreshState() reads the edit state back, so the buttons and the detail panel
 * follow the logic and not the click. The list, the detail panel, the picture and the history all
 * follow the current row of `Qpro`.
 */
#include "masterdata/goods/goods_register_window.h"

#include "masterdata/goods/goods_entry_form.h"
#include "masterdata/goods/goods_library_window.h"
#include "masterdata/goods/goods_picking_windows.h"
#include "masterdata/goods/goods_picture.h"

#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_delegate.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NameField = QStringLiteral("品名");

// The order here is the order of the columns on screen, and listColumn() turns a field into its
// column by its place in this list: 进价 is 8 and 平均价 is 9. Moving an entry needs no other change as
// long as the columns are looked up by name.
const QStringList ListColumns{
    QStringLiteral("商品编号"), QStringLiteral("类别"),     QStringLiteral("品名"),
    QStringLiteral("规格"),     QStringLiteral("单位"),     QStringLiteral("报价"),
    QStringLiteral("一级价"),   QStringLiteral("贵宾价"),   QStringLiteral("进价"),
    QStringLiteral("平均价"),   QStringLiteral("现有库存"), QStringLiteral("件库存"),
    QStringLiteral("条形码"),   QStringLiteral("条码助记"), QStringLiteral("产地"),
    QStringLiteral("停用"),     QStringLiteral("备注")};

// The field must be one of ListColumns, since indexOf gives -1 for anything else and the callers
// pass the result straight to the grid.
int listColumn(const char *field)
{
    return ListColumns.indexOf(QString::fromUtf8(field));
}

// Batch edit: the number and the stock the database keeps are never typed into.
class BatchEditDelegate : public DataGridDelegate {
public:
    // The grid is handed to the base class and also kept here, because createEditor() needs it to
    // turn a column number into a field name.
    explicit BatchEditDelegate(DataGrid *grid)
        : DataGridDelegate(grid)
        , m_grid(grid)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        static const QStringList kept{QStringLiteral("商品编号"), QStringLiteral("现有库存"),
                                      QStringLiteral("件库存")};
        // The test goes by field name, so it holds wherever the column stands. A null editor tells
        // the view to open none, and the cell stays as it is even while the model is writable.
        if (kept.contains(m_grid->fieldName(index.column())))
            return nullptr;
        return DataGridDelegate::createEditor(parent, option, index);
    }

private:
    DataGrid *m_grid;
};

} // namespace

// The order of the steps matters. The toolbar comes first because buildHistoryPanel() connects b8
// and buildPrintMenu() hangs its menu on b5; g1 must exist before buildListMenu() and p4 before
// connectEntryForm(). No data is read here, that waits for showEvent().
Tproglfrm::Tproglfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_logic(session, dm, messages)
    , m_history(session, dm, messages)
{
    setWindowTitle(QStringLiteral("商品管理"));

    auto *bar = new QToolBar;
    b2 = TextToolButton("b2", "新增");
    b3 = TextToolButton("b3", "修改");
    b4 = TextToolButton("b4", "删除");
    XPButton1 = TextToolButton("XPButton1", "复制增加记录");
    b9 = TextToolButton("b9", "打开详细栏");
    c_2 = TextToolButton("c_2", "查询进价");
    b8 = TextToolButton("b8", "查询进货库存记录");
    b6 = TextToolButton("b6", "批量修改");
    b11 = TextToolButton("b11", "批量修改平均价");
    c_4 = TextToolButton("c_4", "显示图片");
    c_4->setCheckable(true);
    b5 = TextToolButton("b5", "打印");
    b1 = TextToolButton("b1", "退出");
    // Created hidden, as the register always had it: the library opens from openLibrary().
    QToolButton *b10 = TextToolButton("b10", "IT商品库大全");
    // This button is not added to the toolbar, which would have taken ownership of it, so the
    // window is made its parent.
    b10->setParent(this);
    b10->hide();
    connect(b10, &QToolButton::clicked, this, &Tproglfrm::openLibrary);
    for (QToolButton *button : {b2, b3, b4, XPButton1, b9, c_2, b8, b6, b11, c_4, b5, b1})
        bar->addWidget(button);

    m_listModel = new DatasetModel(&m_logic.Qpro, this);
    m_listModel->setColumnFields(ListColumns);
    m_listModel->setFlagFields({QStringLiteral("停用")});
    // The list starts read-only; toggleBatchEdit() lifts this together with the grid's edit
    // triggers.
    m_listModel->setReadOnly(true);
    m_logic.Qpro.setDisplayLabel(QStringLiteral("进价"), QStringLiteral("最新进价"));
    m_logic.Qpro.setDisplayLabel(QStringLiteral("一级价"), QStringLiteral("批发价格"));
    m_logic.Qpro.setDisplayLabel(QStringLiteral("报价"), QStringLiteral("销售报价"));
    g1 = ReadOnlyRowGrid("g1", m_listModel);
    g1->setFillField(NameField);
    // The grid asks this before it leaves a row. While an entry is open the answer is no, so
    // `Qpro` stays on the goods being edited; otherwise a row typed into in batch mode has to be
    // saved first, and a refused one keeps the cursor where it is.
    g1->setMayLeaveRow([this] { return !m_logic.editing() && finishBatchRow(); });
    g1->setItemDelegate(new BatchEditDelegate(g1));
    connect(m_listModel, &DatasetModel::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });
    auto *cancelRow = new QShortcut(QKeySequence(Qt::Key_Escape), g1);
    // With this context the shortcut works only while the grid itself has the focus. In an open
    // cell editor the focus is in the editor, so Esc there does not reach CancelBatchRow().
    cancelRow->setContext(Qt::WidgetShortcut);
    connect(cancelRow, &QShortcut::activated, this,
            [this] { guarded([this] { m_logic.CancelBatchRow(); }); });

    p4 = new GoodsEntryForm(m_logic.Qpro, m_logic.similar, "确定关联");
    p4->setObjectName(QStringLiteral("p4"));
    p4->hide();
    connectEntryForm();

    auto *lower = new QHBoxLayout;
    lower->addWidget(g1, 1);
    lower->addWidget(buildPicturePanel());
    auto *center = new QSplitter(Qt::Vertical);
    auto *listArea = new QWidget;
    listArea->setLayout(lower);
    center->addWidget(listArea);
    center->addWidget(p4);
    center->addWidget(buildHistoryPanel());
    center->setStretchFactor(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(buildSearchPanels());
    layout->addWidget(center, 1);

    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b2, &QToolButton::clicked, this, &Tproglfrm::stateButtonClicked);
    connect(b3, &QToolButton::clicked, this, &Tproglfrm::modifyButtonClicked);
    connect(b4, &QToolButton::clicked, this, [this] { guarded([this] { m_logic.Delete(); }); });
    connect(XPButton1, &QToolButton::clicked, this, [this] {
        guarded([this] {
            if (m_logic.CopyAndAdd())
                refreshState();
        });
    });
    connect(b9, &QToolButton::clicked, this, &Tproglfrm::toggleDetail);
    connect(b6, &QToolButton::clicked, this, &Tproglfrm::toggleBatchEdit);
    connect(b11, &QToolButton::clicked, this,
            [this] { guarded([this] { m_logic.BatchAveragePrice(); }); });
    buildListMenu();
    buildPrintMenu();
    // The panel is switched before showPicture() is called, because that method returns at once
    // while the panel is hidden. Switching on therefore loads the current picture, and switching
    // off reads nothing.
    connect(c_4, &QToolButton::toggled, this, [this](bool on) {
        m_picturePanel->setVisible(on);
        showPicture();
    });
    connect(&m_logic.Qpro, &Dataset::afterScroll, this, &Tproglfrm::showPicture);
    connect(c_2, &QToolButton::clicked, this, &Tproglfrm::toggleCostColumns);
    // Picking a row only opens the detail panel. When it is already open nothing happens, so a
    // second pick does not close it.
    OnPick(g1, this, [this] {
        if (p4->isHidden())
            toggleDetail();
    });
    connect(&m_logic.Qpro, &Dataset::afterScroll, this, &Tproglfrm::refreshLink);
    // The link can change without a move to another row, for instance when it is confirmed or
    // removed, so the field itself is watched besides the scroll.
    connect(&m_logic.Qpro, &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == QStringLiteral("关联商品"))
            refreshLink();
    });
}

// The other constructor has already run in full when these members are set. Menus built there must
// therefore test m_report and m_commands when they are shown or used, not while they are built.
Tproglfrm::Tproglfrm(const WindowContext &context)
    : Tproglfrm(context.session, context.dm, context.messages)
{
    m_report = &context.report;
    m_program = context.program;
    m_commands = &context.commands;
    m_documents = &context.documents;
}

// The history takes the place of the detail panel, so it is refused while an entry is open there
// and otherwise hides it. The number of the current goods goes to Toggle(), whose answer alone
// decides whether p6 shows and what b8 says.
void Tproglfrm::toggleHistory()
{
    if (p4->isVisible() && m_logic.editing()) {
        m_messages.ShowInfo(QStringLiteral("请先关闭详细栏!"));
        return;
    }
    if (!m_logic.Qpro.isOpen() || m_logic.Qpro.isEmpty())
        return;
    p4->hide();
    b9->setText(QStringLiteral("打开详细栏"));
    // Stays false when Toggle() does not come to an end, so the panel is then hidden and b8 offers
    // to open it.
    bool open = false;
    guarded(
        [this, &open] { open = m_history.Toggle(m_logic.Qpro.asInt(QStringLiteral("商品编号"))); });
    p6->setVisible(open);
    b8->setText(open ? QStringLiteral("取消查询进货库存") : QStringLiteral("查询进货库存记录"));
    if (open) {
        // The models were made before their datasets were open. Setting them again lets the grids
        // take up the columns known by now, and only then can the widths be fitted.
        g2->setModel(g2->sourceModel());
        g3->setModel(g3->sourceModel());
        g2->fitColumnsToContents();
        g3->fitColumnsToContents();
    }
}

// Runs on every move in the list, so it asks nothing of the database while the history is closed.
void Tproglfrm::followHistory()
{
    if (m_history.isOpen() && m_logic.Qpro.isOpen() && !m_logic.Qpro.isEmpty())
        guarded([this] { m_history.Follow(m_logic.Qpro.asInt(QStringLiteral("商品编号"))); });
}

// Opens the window by its class name and then looks for it among the children of the top-level
// window, so its header is not needed here. Without a command list, the menu item or a current
// goods nothing happens.
void Tproglfrm::trackStock(int warehouseId)
{
    // The stock-flow window takes the goods and the warehouse through its trackGoods(int,
    // int); until it is registered the drill-downs do nothing.
    const QString flowWindow = QStringLiteral("TYkcldhw");
    if (!m_commands || !m_commands->isAvailable(QStringLiteral("MenuItem48")) ||
        !m_logic.Qpro.isOpen() || m_logic.Qpro.isEmpty())
        return;
    const int goods = m_logic.Qpro.asInt(QStringLiteral("商品编号"));
    guarded([&] {
        if (!m_commands->openWindowClass(flowWindow))
            return;
        for (QWidget *open : window()->findChildren<QWidget *>())
            if (flowWindow == QLatin1String(open->metaObject()->className())) {
                // The call goes by name through Qt's meta-object, so trackGoods must be a slot or
                // invokable and take exactly two ints. A renamed method would still compile here
                // and fail only at run time.
                QMetaObject::invokeMethod(open, "trackGoods", Q_ARG(int, goods),
                                          Q_ARG(int, warehouseId));
                break;
            }
    });
}

// The right is asked inside guarded(), but the dialog runs after it, so the modal loop is not
// nested in the guarded action. `allowed` starts false, and the library stays shut unless the
// check says yes.
void Tproglfrm::openLibrary()
{
    bool allowed = false;
    guarded([this, &allowed] { allowed = m_logic.MayOpenLibrary(); });
    if (allowed)
        TPosortherfrm(m_session, m_dm, m_messages, m_program, this).exec();
}

QSize Tproglfrm::sizeHint() const
{
    return {1000, 700};
}

void Tproglfrm::showPicture()
{
    // Saves a database read for each row the operator passes while the picture panel is closed.
    if (m_picturePanel->isHidden())
        return;
    QPixmap picture;
    if (m_logic.Qpro.isOpen() && !m_logic.Qpro.isEmpty())
        guarded([this, &picture] {
            picture.loadFromData(
                GoodsPicture(m_dm, m_logic.Qpro.asInt(QStringLiteral("商品编号"))));
        });
    // An empty list, goods without a stored picture and bytes that cannot be decoded all leave the
    // pixmap null and end in the same text. Otherwise the picture is fitted into the 200 by 200
    // label with its proportions kept: 800 by 600 becomes 200 by 150.
    if (picture.isNull())
        Image2->setText(QStringLiteral("没有图片"));
    else
        Image2->setPixmap(picture.scaled(Image2->size(), Qt::KeepAspectRatio));
}

void Tproglfrm::guarded(const std::function<void()> &action)
{
    RunGuarded(m_messages, action);
}

// The data opens on the first show only; hiding and showing the window again changes nothing.
// Open() has to come first, because the withheld columns, the drop-down lists and the mnemonic
// setting are read from the logic afterwards.
void Tproglfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_opened)
        return;
    // Set before Open(), so a failed opening is not tried again at the next show.
    m_opened = true;
    guarded([this] { m_logic.Open(); });
    // Before the list opened the grid knew only its calculated column (件库存).
    g1->setModel(m_listModel);
    p4->c15->setChecked(m_logic.autoMnemonic);
    // The factory edition shows 件库存 and hides 一级价; any other edition does the reverse.
    const bool factory = m_session.EditionName == QStringLiteral("工厂企业管理");
    g1->setColumnHidden(listColumn("件库存"), !factory);
    g1->setColumnHidden(listColumn("一级价"), factory);
    // The cost columns start hidden for everybody; toggleCostColumns() shows them after a check of
    // the right.
    for (const char *field : {"进价", "平均价"})
        g1->setColumnHidden(listColumn(field), true);
    g1->setWithheldFields(m_logic.withheldFields());
    if (m_session.AllBranchesFlag == 0)
        for (const char *field : {"上限", "下限"})
            p4->box(QString::fromUtf8(field))->setEnabled(false);
    fillLists();
    g1->fitColumnsToContents();
    refreshState();
    refreshLink();
    e_1->setFocus();
}

void Tproglfrm::closeEvent(QCloseEvent *event)
{
    // Closing is the exception that needs a yes: if CanClose() refuses or does not finish, the
    // event is ignored and the window stays.
    bool mayClose = false;
    guarded([this, &mayClose] { mayClose = m_logic.CanClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void Tproglfrm::searchText()
{
    using T = GoodsRegister::TextSearch;
    // The name search is the fallback, taken when neither c2 nor c3 is checked.
    const T kind = c2->isChecked() ? T::Remark : c3->isChecked() ? T::GuigeOrNumber : T::NameOrCode;
    guarded([this, kind] { m_logic.Search(kind, e_2->currentText(), e_1->text()); });
}

// One button with two meanings: while browsing it starts a new entry, while editing it saves. The
// drop-down lists are filled again after a save, since the logic may have read them anew. After a
// refusal the entry stays open with the focus on the box at fault.
void Tproglfrm::stateButtonClicked()
{
    guarded([this] {
        if (!m_logic.editing()) {
            if (m_logic.New()) {
                p4->show();
                b9->setText(QStringLiteral("关闭详细栏"));
            }
        } else if (m_logic.Save()) {
            fillLists();
        } else {
            focusRefused();
        }
    });
    refreshState();
}

// The counterpart of stateButtonClicked(): the same button opens the current goods for changes
// and, once an entry is open, cancels it. The panel stays open after a cancel.
void Tproglfrm::modifyButtonClicked()
{
    guarded([this] {
        if (m_logic.editing()) {
            m_logic.Cancel();
        } else if (m_logic.Modify()) {
            p4->show();
            b9->setText(QStringLiteral("关闭详细栏"));
        }
    });
    refreshState();
}

void Tproglfrm::focusRefused()
{
    p4->focusBox(m_logic.focus());
}

// Brings the controls in line with the logic and has to be called after anything that may open or
// close an entry. The text box e_1 is not disabled here; typing into it is refused by its own
// handler.
void Tproglfrm::refreshState()
{
    const bool editing = m_logic.editing();
    SetEditButtons2(editing ? 0 : 1, b2, b3, b4, b5);
    for (QWidget *control : {static_cast<QWidget *>(XPButton1), static_cast<QWidget *>(b6),
                             static_cast<QWidget *>(b9), static_cast<QWidget *>(b11),
                             static_cast<QWidget *>(xp1), static_cast<QWidget *>(XPButton3)})
        control->setEnabled(!editing);
    p4->setEditable(editing);
    if (editing)
        p4->focusBox(m_logic.focus());
    C_1->setChecked(m_logic.showsDisabled());
}

void Tproglfrm::refreshLink()
{
    p4->showLink(m_logic.link());
}

void Tproglfrm::fillLists()
{
    // Clearing the box and adding items would replace what the operator typed, so the text is kept
    // and put back. None of this starts a search, because textActivated fires only on the
    // operator's own choice.
    const QString typed = e_2->currentText();
    e_2->clear();
    e_2->addItems(m_logic.categories);
    e_2->setCurrentText(typed);
    p4->setLists(m_logic.categories, m_logic.units, m_logic.looseUnits, m_logic.notes);
}

void Tproglfrm::pickLink()
{
    if (!m_logic.MayPickLink())
        return;
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    // Finder 17 gives either a pick, which the logic applies to the open entry, or nothing. In the
    // second case the operator may have asked to add goods, and the quick editor opens instead.
    const std::optional<FinderPick> pick = dialog.Show(17);
    if (pick)
        guarded([this, &pick] { m_logic.ApplyLinkPick(*pick); });
    else if (dialog.addChosen() == FinderAdd::QuickGoodsEditor)
        TproPFfrm(m_session, m_dm, m_messages, this).Show(0, QString());
}

// The right is asked last, so it is not checked while an entry or batch mode blocks the panel
// anyway. In batch mode a double click in the list opens a cell editor, and this refusal keeps the
// panel from opening along with it.
void Tproglfrm::toggleDetail()
{
    if (m_logic.editing() || m_logic.batchEditing() ||
        !CheckRight(m_session, *m_dm.Connection1(), m_messages, PurchasePriceRight))
        return;
    p4->setVisible(p4->isHidden());
    b9->setText(p4->isVisible() ? QStringLiteral("关闭详细栏") : QStringLiteral("打开详细栏"));
}

void Tproglfrm::toggleCostColumns()
{
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, PurchasePriceRight))
        return;
    for (const char *field : {"进价", "平均价"}) {
        const int column = listColumn(field);
        // Each column is flipped from its own state, so the two stay together only as long as
        // nothing else hides or shows one of them.
        g1->setColumnHidden(column, !g1->isColumnHidden(column));
    }
}

void Tproglfrm::toggleBatchEdit()
{
    guarded([this] { m_logic.ToggleBatchEdit(); });
    // The mode is read back, not assumed: the logic may refuse the switch, or stay in batch mode
    // because the row typed into could not be saved. Caption, colour, model and edit triggers all
    // follow this one value.
    const bool on = m_logic.batchEditing();
    b6->setText(on ? QStringLiteral("取消批量") : QStringLiteral("批量修改"));
    b6->setStyleSheet(on ? QStringLiteral("color: red") : QString());
    m_listModel->setReadOnly(!on);
    g1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed
                           : QAbstractItemView::NoEditTriggers);
}

// The grid's row check relies on this: a save that is refused or breaks off gives false, and the
// cursor stays on the row.
bool Tproglfrm::finishBatchRow()
{
    bool finished = false;
    guarded([this, &finished] { finished = m_logic.FinishBatchRow(); });
    return finished;
}
