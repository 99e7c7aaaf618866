/*
 * Builds the windows for transfer, loss and overflow, material and stocktaking documents, and
 * registers them together with the other stock windows. A window owns its rules, and its
 * constructor keeps a fixed order: setUp hands the rules' frame to the base, the header boxes are
 * made, bound and placed, and finish adds the price column, opens the frame and shows the total.
 * After that, signals from the frame and its header refresh the display, while the operator's
 * clicks are passed on to the rules, which do the work on the document.
 */
#include "stock/stock_windows.h"

#include "stock/production_windows.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/choice_box.h"
#include "common/grid/control_binder.h"
#include "common/login/rights.h"
#include "common/report/print_document.h"
#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "common/ui/window_registry.h"
#include "stock/stock_anomaly_window.h"
#include "stock/stock_window_registry.h"
#include "stock/weight_tally_dialog.h"
#include "trade/sales/sales_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Loss and overflow enter serial numbers with their own right.
constexpr int kLossSerialRight = 19;

} // namespace

// Each window type is paired with a factory that captures nothing: a window takes its session,
// data module and messages from the context passed when the factory is called.
void RegisterStockWindows(WindowRegistry &windows)
{
    windows.add<TPurTrunfrm>([](const WindowContext &c) { return new TPurTrunfrm(c); });
    windows.add<TWarebmlyfrm>([](const WindowContext &c) { return new TWarebmlyfrm(c); });
    windows.add<TLoanprofrm>([](const WindowContext &c) { return new TLoanprofrm(c); });
    windows.add<Tcktlfrm>([](const WindowContext &c) { return new Tcktlfrm(c); });
    windows.add<TInWarefrm>([](const WindowContext &c) { return new TInWarefrm(c); });
    windows.add<TSellPF_frm>([](const WindowContext &c) { return new TSellPF_frm(c); });
    windows.add<TYsellpffrm>([](const WindowContext &c) { return new TYsellpffrm(c); });
    windows.add<TWareGLfrm>([](const WindowContext &c) { return new TWareGLfrm(c); });
    windows.add<Tzljsfrm>([](const WindowContext &c) { return new Tzljsfrm(c); });
    windows.add<TZQykffrm>([](const WindowContext &c) { return new TZQykffrm(c); });
}

// ---- shared ------------------------------------------------------------------------------

void StockWindow::setUp(StockDocumentRules &rules, const QString &title)
{
    // The rules are a member of the derived window and are constructed after this base, so they
    // arrive here and not through the base constructor. showTotal() uses the pointer, so setUp
    // must come before finish.
    m_stockRules = &rules;
    setUpFrame(rules.frame(), title);
}

// Called once the header boxes are in place. The row and column say where the total goes in the
// header, priceField which line column is shown as 成本价, and clearsStatus whether the status panes
// are written even when the rules have no notes.
void StockWindow::finish(int row, int column, const QString &totalCaption, bool priceEditable,
                         bool clearsStatus, const QString &priceField)
{
    // Stored first because showTotal() reads it, both from the callback below and at the end.
    m_clearsStatus = clearsStatus;
    m1 = shownBox("m1", 100);
    m1->setStyleSheet(QStringLiteral("color: red"));
    put(row, column, totalCaption, m1);
    GridColumn price;
    price.fieldName = priceField;
    price.caption = QStringLiteral("成本价");
    price.width = 90;
    price.readOnly = !priceEditable;
    frameWidget().addLineColumns({price});
    followLines([this] { showTotal(); });
    // The frame opens only after m1, the price column and the callback exist, so whatever opening
    // sets off finds them ready. The call after it fills m1 even if no line has changed.
    frameWidget().open();
    showTotal();
}

void StockWindow::showTotal()
{
    m1->setText(m_stockRules->frame().totals().amount.rounded(2).toString(2));
    const StatusNotes notes = m_stockRules->statusNotes();
    // Empty notes leave the panes alone unless the window clears them. The transfer window has no
    // notes and passes false, so its panes are never written from here.
    if (!notes.s2.isEmpty() || m_clearsStatus)
        showStatus(notes, m_clearsStatus);
}

// ---- transfer ----------------------------------------------------------------------------

TPurTrunfrm::TPurTrunfrm(const WindowContext &context)
    : StockWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setUp(m_rules, QStringLiteral("机构仓库调拨"));
    DataModule &dm = context.dm;
    // Goods leave a warehouse of the branch for any warehouse, also another branch's.
    QComboBox *a1 = listBox("a1", "调出仓", dm.Q_Warehouse, "仓库编号", "仓库名字",
                            &DataModule::FilterWarehouseLookup);
    QComboBox *a2 = listBox("a2", "调入仓", dm.Q_Warehouse, "仓库编号", "仓库名字");
    QComboBox *a3 =
        listBox("a3", "经手人", dm.Q_Employee, "编号", "名字", &DataModule::FilterEmployeeLookup);
    QDateEdit *d1 = dateBox("d1", "日期");
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    frameWidget().binder().bind(E_maker, QStringLiteral("开单人"));
    // The maker is shown from the header but cannot be typed over.
    frameWidget().binder().setReadOnly(E_maker, true);
    put(0, 0, QStringLiteral("调出仓库"), a1);
    put(0, 1, QStringLiteral("调入仓库"), a2);
    put(1, 0, QStringLiteral("经手人"), a3);
    put(1, 1, QStringLiteral("调拨日期"), d1);
    put(2, 0, QStringLiteral("备 注(M)"), E_note);
    put(2, 1, QStringLiteral("制单人员"), E_maker);
    // The price can be edited here, and the status panes stay untouched.
    finish(3, 0, QStringLiteral("商品金额"), true, false);
}

// ---- loss and overflow -------------------------------------------------------------------

TWarebmlyfrm::TWarebmlyfrm(const WindowContext &context)
    : StockWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setUp(m_rules, QStringLiteral("产品报损/报溢管理"));
    DataModule &dm = context.dm;
    auto *a2 = new ChoiceBox({QStringLiteral("报损"), QStringLiteral("报溢")});
    // The object name is the focus name "a2" that the rules return when the type is missing; the
    // two must stay equal.
    a2->setObjectName(QStringLiteral("a2"));
    frameWidget().binder().bind(a2, QStringLiteral("损溢类型"));
    QComboBox *a1 = listBox("a1", "所属仓库", dm.Q_Warehouse, "仓库编号", "仓库名字",
                            &DataModule::FilterWarehouseLookup);
    QComboBox *a3 = listBox("a3", "所属部门", dm.Q_Department, "编号", "部门名称",
                            &DataModule::FilterDepartmentLookup);
    QComboBox *a5 =
        listBox("a5", "经办员工", dm.Q_Employee, "编号", "名字", &DataModule::FilterEmployeeLookup);
    QDateEdit *d1 = dateBox("d1", "业务日期");
    QLineEdit *E_note = textBox("E_note", "备注");
    // Kept as a member and placed in the grid by hand, since its text changes with the type while
    // put() is given a fixed caption.
    warehouseCaption = new QLabel;
    put(0, 0, QStringLiteral("损溢类型"), a2);
    put(0, 1, QStringLiteral("业务日期"), d1);
    headerGrid()->addWidget(warehouseCaption, 1, 0);
    headerGrid()->addWidget(a1, 1, 1);
    put(1, 1, QStringLiteral("所属部门"), a3);
    put(2, 0, QStringLiteral("经办员工"), a5);
    put(2, 1, QStringLiteral("备注"), E_note);
    // The mode is passed as a function, not a number, because the type can change while the window
    // is open: 报损 gives 4, and after a switch to 报溢 the next call gives 5.
    bottomStrip([this] { return m_rules.serialMode(); }, kLossSerialRight);
    DocumentFrame &frame = m_rules.frame();
    // The signal comes for any header column; only the type affects the caption and the notes.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"损溢类型")
            showType();
    });
    // Moving to another bill can change the type without any field being edited, so the caption is
    // refreshed here too.
    connect(&frame.header(), &Dataset::afterScroll, this, &TWarebmlyfrm::showType);
    finish(3, 0, QStringLiteral("发生金额"), true, true);
    // Must follow finish, which creates the m1 that showType() writes through showTotal().
    showType();
}

// The total is shown again along with the caption because the status notes name the type as well.
void TWarebmlyfrm::showType()
{
    warehouseCaption->setText(m_rules.warehouseCaption());
    showTotal();
}

// ---- requisition and material return -----------------------------------------------------

MaterialWindow::MaterialWindow(const WindowContext &context, const MaterialSide &side,
                               const DocumentDescriptor &kind, const QString &title)
    : StockWindow(context)
    , m_rules(context.session, context.dm, context.messages, side, kind, this)
{
    // One constructor serves requisition and return. The side supplies what differs between them:
    // the header columns, the box names, the finder's caller numbers and the noun that begins most
    // captions.
    setUp(m_rules, title);
    DataModule &dm = context.dm;
    const QString noun = QString::fromUtf8(side.noun);
    QComboBox *warehouse = listBox(side.warehouseBox, side.warehouse, dm.Q_Warehouse, "仓库编号",
                                   "仓库名字", &DataModule::FilterWarehouseLookup);
    QComboBox *department = listBox(side.departmentBox, side.department, dm.Q_Department, "编号",
                                    "部门名称", &DataModule::FilterDepartmentLookup);
    QComboBox *taker = listBox(side.takerBox, side.taker, dm.Q_Employee, "编号", "名字",
                               &DataModule::FilterEmployeeLookup);
    QComboBox *keeper = listBox(side.keeperBox, side.keeper, dm.Q_Employee, "编号", "名字",
                                &DataModule::FilterEmployeeLookup);
    QToolButton *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    QToolButton *SB2 = NamedToolButton("SB2", QStringLiteral("..."));
    // The handler keeps a reference to side, not a copy, so the MaterialSide passed in must live
    // as long as the window.
    connect(SB1, &QToolButton::clicked, this, [this, &side] { pickEmployee(side.takerCaller); });
    connect(SB2, &QToolButton::clicked, this, [this, &side] { pickEmployee(side.keeperCaller); });
    QDateEdit *d1 = dateBox("d1", "业务日期");
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    frameWidget().binder().bind(E_maker, QStringLiteral("制单人"));
    frameWidget().binder().setReadOnly(E_maker, true);
    put(0, 0, noun + QStringLiteral("仓库"), warehouse);
    put(0, 1, noun + QStringLiteral("部门"), department);
    put(1, 0, noun + QStringLiteral("员工"), taker, SB1);
    put(1, 1, QStringLiteral("仓管人员"), keeper, SB2);
    put(2, 0, noun + QStringLiteral("日期"), d1);
    put(2, 1, QStringLiteral("制单人员"), E_maker);
    put(3, 0, noun + QStringLiteral("备注"), E_note);

    // The goods' units, in the line panel: another unit is priced at 平均价 × its 比例.
    e_units = SalesLookupBox("e_units");
    frameWidget().addEntryBox(noun + QStringLiteral("单位"), e_units);
    DocumentFrame &frame = m_rules.frame();
    // textActivated comes only from a choice by the operator, not from a refill in code. When
    // ChooseUnit accepts the unit, entryChanged is emitted by hand so that every view of the
    // entry, this box included, shows the new state.
    connect(e_units, &QComboBox::textActivated, this, [this](const QString &unit) {
        if (m_rules.frame().ChooseUnit(unit))
            emit m_rules.frame().entryChanged();
    });
    // Connected before finish opens the frame, so an entry change during opening already fills the
    // units.
    connect(&frame, &DocumentFrame::entryChanged, this, &MaterialWindow::showEntry);
    finish(3, 1, noun + QStringLiteral("金额"), false, true);
}

// Refills the unit list for the goods now in the entry. The box is silenced meanwhile, so the
// refill is not taken for a choice and cannot start another round of changes.
void MaterialWindow::showEntry()
{
    const QSignalBlocker quiet(e_units);
    ShowEntryUnits(e_units, *m_context.dm.Connection1(), m_rules.frame().entry());
}

// Editing is tested before the finder opens, so no search starts that could not be applied. The
// caller number tells the finder and the rules which employee is wanted; a finder closed without a
// pick changes nothing.
void MaterialWindow::pickEmployee(int caller)
{
    if (!m_rules.frame().editing())
        return;
    if (const std::optional<FinderPick> pick = find(caller))
        m_rules.ApplyFinderPick(*pick);
}

TLoanprofrm::TLoanprofrm(const WindowContext &context)
    : MaterialWindow(context, RequisitionSide(), MaterialRequisitionKind(),
                     QStringLiteral("领料业务"))
{
}

// The base constructor has already built the whole window, so the button can be looked up by its
// object name; if there is none, nothing is hidden.
Tcktlfrm::Tcktlfrm(const WindowContext &context)
    : MaterialWindow(context, ReturnSide(), MaterialReturnKind(), QStringLiteral("退料业务"))
{
    // Lines are added by Enter in the price box only.
    if (QWidget *submit = findChild<QWidget *>(QStringLiteral("Bpos")))
        submit->hide();
}

// ---- stocktaking -------------------------------------------------------------------------

TWareGLfrm::TWareGLfrm(const WindowContext &context)
    : StockWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setUp(m_rules, QStringLiteral("库存管理"));
    DataModule &dm = context.dm;
    QComboBox *a1 = listBox("a1", "盘点仓库", dm.Q_Warehouse, "仓库编号", "仓库名字",
                            &DataModule::FilterWarehouseLookup);
    QComboBox *a4 =
        listBox("a4", "点算员工", dm.Q_Employee, "编号", "名字", &DataModule::FilterEmployeeLookup);
    QDateEdit *d1 = dateBox("d1", "盘点日期");
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    frameWidget().binder().bind(E_maker, QStringLiteral("开单人员"));
    frameWidget().binder().setReadOnly(E_maker, true);
    put(0, 0, QStringLiteral("盘点仓库"), a1);
    put(0, 1, QStringLiteral("盘点日期"), d1);
    put(1, 0, QStringLiteral("点算员工"), a4);
    put(1, 1, QStringLiteral("制单人员"), E_maker);
    put(2, 0, QStringLiteral("备    注"), E_note);

    // The stock stamp beside the approval stamp; a click applies the count.
    gxpic = new QLabel;
    gxpic->setObjectName(QStringLiteral("gxpic"));
    gxpic->setFixedSize(84, 84);
    gxpic->setScaledContents(true);
    gxpic->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() catches the mouse on the stamp.
    gxpic->installEventFilter(this);
    b_apply = NamedToolButton("b_apply", QStringLiteral("更新库存"));
    connect(b_apply, &QToolButton::clicked, this,
            [this] { apply(StocktakingRules::ApplyPath::Toolbar); });
    // Outside the header, which is disabled while browsing: the stamp, 更新库存 and the count
    // sheet work on a saved count.
    auto *applyStrip = new QWidget;
    auto *applyRow = new QHBoxLayout(applyStrip);
    applyRow->setContentsMargins(0, 0, 0, 0);
    applyRow->addWidget(gxpic);
    applyRow->addWidget(b_apply);
    applyRow->addLayout(countSheetBox());
    // The steps wrap with the window's width: a 1024-pixel screen shows the window whole.
    auto *steps = new QLabel(QStringLiteral(
        "盘点步骤：1、选择盘点仓库，输入商品的实际盘点数量  2、点击更新库存按键进行实际库存和系统"
        "库存同步更新（此操作更新后不可恢复）\n3、系统会自动计算每次盘盈盘亏"));
    steps->setWordWrap(true);
    // The stretch gives the steps all the width the stamp, button and sheet box leave over.
    applyRow->addWidget(steps, 1);
    frameWidget().addEntryWidget(applyStrip);

    DocumentFrame &frame = m_rules.frame();
    // Fires on a change of the warehouse column, whichever way it was set, and leaves the
    // consequences for the lines to the rules.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"盘点仓库")
            m_rules.WarehouseChosen();
    });
    // Two signals are needed: linesLoaded covers a move to another count, stateChanged the switch
    // between browsing and editing, and either can change what the stamp and button may show.
    connect(&frame, &DocumentFrame::linesLoaded, this, &TWareGLfrm::showApplied);
    connect(&frame, &DocumentFrame::stateChanged, this, &TWareGLfrm::showApplied);
    GridColumn recorded;
    recorded.fieldName = QStringLiteral("现存数量");
    recorded.caption = QStringLiteral("系统数量");
    recorded.width = 80;
    recorded.readOnly = true;
    GridColumn difference;
    difference.fieldName = QStringLiteral("小计");
    difference.caption = QStringLiteral("差价");
    difference.width = 90;
    difference.readOnly = true;
    frameWidget().addLineColumns({recorded, difference});
    // The price column shows 平均价 and is read-only, like the recorded quantity and the difference:
    // of these columns none is the operator's to type.
    finish(2, 1, QStringLiteral("盈亏总金额"), false, true, QStringLiteral("平均价"));
    showApplied();
    // A count runs to hundreds of lines: at the header's size the stamps would leave the lines
    // a few rows and the goods names a few characters.
    setWindowState(Qt::WindowMaximized);
}

// Builds the controls for printing a count sheet and returns their layout, which the caller's row
// takes over. The sheet depends on the warehouse, category and preview chosen here, not on the
// document's header.
QLayout *TWareGLfrm::countSheetBox()
{
    auto *c1 = new QComboBox;
    c1->setObjectName(QStringLiteral("c1"));
    c1->setMinimumWidth(100);
    // The blank first entry carries 0, so CountSheet receives 0 as the warehouse when none is
    // chosen.
    c1->addItem(QString(), 0);
    m_rules.frame().Guarded([&] {
        for (const auto &[id, name] : m_rules.SheetWarehouses())
            c1->addItem(name, id);
    });
    auto *c2 = new QComboBox;
    c2->setObjectName(QStringLiteral("c2"));
    c2->setEditable(true);
    m_rules.frame().Guarded([&] {
        c2->addItems(FillCombo(m_context.dm,
                               QStringLiteral("select distinct 类别 from 商品资料 order by 类别"),
                               QStringLiteral("类别")));
    });
    // Filling an empty combo box selects its first item; without this the first category would
    // limit the sheet unasked.
    c2->setEditText(QString());
    auto *c3 = new QCheckBox(QStringLiteral("预览"));
    c3->setObjectName(QStringLiteral("c3"));
    QToolButton *sheet = NamedToolButton("RzToolButton1", QStringLiteral("盘点表打印"));
    // The lines' pop-up menu prints the same sheet.
    auto *M1 = new QAction(QStringLiteral("打印仓库清点表"), this);
    M1->setObjectName(QStringLiteral("M1"));
    frameWidget().addLineMenuAction(M1);
    // Shared by the button and the menu action. The box pointers are copied into it because it
    // outlives this function.
    const auto printSheet = [this, c1, c2, c3] {
        // Stays empty when CountSheet yields no job or does not finish, and then nothing is
        // printed.
        std::optional<PrintJob> job;
        m_rules.frame().Guarded([&] {
            job = m_rules.CountSheet(c1->currentData().toInt(), c2->currentText(), c3->isChecked());
        });
        if (job)
            PrintDocument(
                m_context.report, m_context.session,
                [this](int right) {
                    return CheckRight(m_context.session, *m_context.dm.Connection1(),
                                      m_context.messages, right);
                },
                *job);
    };
    connect(sheet, &QToolButton::clicked, this, printSheet);
    connect(M1, &QAction::triggered, this, printSheet);
    auto *box = new QGridLayout;
    box->addWidget(sheet, 0, 0);
    box->addWidget(c1, 0, 1);
    box->addWidget(c3, 0, 2);
    box->addWidget(new QLabel(QStringLiteral("商品类别：")), 1, 0);
    box->addWidget(c2, 1, 1, 1, 2);
    return box;
}

void TWareGLfrm::showApplied()
{
    DocumentFrame &frame = m_rules.frame();
    // Only a saved count that is not being edited can be applied: an empty number or an open edit
    // hides the stamp and disables the button.
    const bool shown = !frame.number().isEmpty() && !frame.editing();
    gxpic->setVisible(shown);
    // Starts as true so that, if the query does not complete, the button stays disabled instead of
    // offering to update the stock a second time.
    bool applied = true;
    frame.Guarded([&] { applied = m_rules.applied(); });
    b_apply->setEnabled(shown && !applied);
    if (shown)
        gxpic->setPixmap(
            QPixmap(QDir(m_context.session.ReportFolder).filePath(m_rules.applyMarkPicture())));
}

// Both ways in, button and stamp, end here; the path tells the rules which was used. Stamp, button
// and total are read again whatever the outcome, so they show the state the rules left.
void TWareGLfrm::apply(StocktakingRules::ApplyPath path)
{
    m_rules.Apply(path);
    showApplied();
    showTotal();
}

// Acts on release, with any mouse button, and returns true so the event goes no further. Unlike
// b_apply, the stamp stays clickable on a count already applied, so Apply is reached then too,
// with the Stamp path. Events of other widgets go to the base class.
bool TWareGLfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gxpic && event->type() == QEvent::MouseButtonRelease) {
        apply(StocktakingRules::ApplyPath::Stamp);
        return true;
    }
    return StockWindow::eventFilter(watched, event);
}
