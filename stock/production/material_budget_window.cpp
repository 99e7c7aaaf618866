/*
 * Builds the budget window and passes clicks and edits on to the rules object, which holds all the
 * state. Simple header fields are bound straight to the dataset; the formula name, customer,
 * product facts, quantity and total are filled by the show methods. After an action, or on a
 * signal of the frame or header, those methods read the rules again, so the widgets only mirror
 * them. Calls that can fail run inside RunGuarded, and the refresh follows outside it, so the
 * display is also brought up to date after a failure.
 */
#include "stock/production/material_budget_window.h"

#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/report/print_document.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/result_columns.h"
#include "stock/production/production_window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The order matters: the rules and their datasets come first, then the binder and grids that use
// them, then the connections, and last a first fill of the display.
Tscpljsfrm::Tscpljsfrm(const WindowContext &context, QWidget *parent)
    : FrameMemberWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setWindowTitle(QStringLiteral("成品生产用料预算"));
    DocumentFrame &frame = m_rules.frame();
    frame.setReport(&context.report);
    // Runs before the connections below exist, so signals from loading the list reach no display
    // code here. The showState at the end makes up for it.
    RunGuarded(context.messages, [this] { m_rules.Open(); });
    m_binder = new ControlBinder(&frame.header(), this);

    auto *search = NamedToolButton("b6", QStringLiteral("查询"));
    const ProductionToolbar toolbar =
        MakeProductionToolbar(this, {}, QStringLiteral("按生产配方或备注查询:"), {search});
    const ProductionButtons &buttons = toolbar.buttons;
    b2 = buttons.b2;
    b3 = buttons.b3;
    b4 = buttons.b4;
    b5 = buttons.b5;
    QLineEdit *F1 = toolbar.F1;

    // The list shows the same dataset the header boxes are bound to, so selecting a row here
    // changes the budget shown.
    g1 = ProductionGrid("g1", frame.header(),
                        {ProductionColumn("客户订单号", "客户订单号", 130),
                         ProductionColumn("产品品名", "产品品名", 100),
                         ProductionColumn("生产数量", "生产数量", 60, "#,##0.####"),
                         ProductionColumn("成本总计", "成本总计", 80, "#,##0.00")},
                        this);
    // This dataset is not open yet; the rules fill it when a product is chosen during editing.
    g3 = ProductionGrid("g3", m_rules.orderLines(),
                        {ProductionColumn("客户订单号", "客户订单号", 130),
                         ProductionColumn("客户名称", "客户名称", 120),
                         ProductionColumn("商品名称", "商品名称", 120),
                         ProductionColumn("数量", "数量", 60, "#,##0.##"),
                         ProductionColumn("完成数量", "完成数量", 60, "#,##0.##"),
                         ProductionColumn("交货日期", "交货日期", 80, "yyyy-MM-dd"),
                         ProductionColumn("完成", "完成", 40)},
                        this);
    g3->setToolTip(QStringLiteral("双击表格可以关闭查询~！"));
    g3->setMaximumHeight(150);
    // Matches the rules' flag, which starts as false.
    g3->hide();
    // 配方用量 is the need for one unit of product, while 数量, captioned 所需数量, is the need for the
    // whole 生产数量.
    G_1 = ProductionGrid("G_1", frame.lines(),
                         {ProductionColumn("商品编号", "商品编号", 60),
                          ProductionColumn("品名", "所需产品", 150),
                          ProductionColumn("配方用量", "配方用量", 70, "#,##0.####"),
                          ProductionColumn("单位", "单位", 40),
                          ProductionColumn("生产数量", "生产数量", 70, "#,##0.####"),
                          ProductionColumn("数量", "所需数量", 70, "#,##0.####"),
                          ProductionColumn("现有库存", "现有库存", 70, "#,##0.##"),
                          ProductionColumn("最新进价", "最新进价", 70, "0.00##"),
                          ProductionColumn("小计", "所需成本", 80, "#,##0.00##")},
                         this);
    // makeHeader runs inside this call and creates b12, m1 and a5, which the connections below
    // use, so this cannot move further down.
    LayOutProductionWindow(this, toolbar.bar, g1, {makeHeader(), g3, G_1});

    ConnectProductionButtons(
        this, m_context.messages, m_rules.frame(), buttons, QStringLiteral("a5"),
        [this](const QString &name) { focusControl(name); },
        [this](bool design) { m_rules.Print(design); });
    connect(search, &QToolButton::clicked, this,
            [this, F1] { RunGuarded(m_context.messages, [&] { m_rules.Search(F1->text()); }); });
    // Enter goes through the button, so it follows the same guarded path and does nothing while
    // the button is disabled.
    connect(F1, &QLineEdit::returnPressed, search, &QToolButton::click);
    // The total is written even if the calculation was refused or failed, so m1 agrees with the
    // lines that are then in the frame.
    connect(b12, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] { m_rules.Calculate(); });
        m1->setText(m_rules.total().toString(2));
    });
    // The focus moves only when a line was really taken. The list is refreshed outside the guard
    // because the rules drop their flag before their first query, so it also disappears when
    // taking the line fails.
    OnPick(g3, this, [this] {
        RunGuarded(m_context.messages, [this] {
            if (m_rules.TakeOrderLine())
                focusControl(m_rules.focus());
        });
        showOrderLines();
    });
    connect(&frame, &DocumentFrame::stateChanged, this, &Tscpljsfrm::showState);
    // Calculate replaces the lines without moving the header, so showBudget would not run by
    // itself and the total would stay old.
    connect(&frame, &DocumentFrame::linesLoaded, this,
            [this] { m1->setText(m_rules.total().toString(2)); });
    connect(&frame.header(), &Dataset::afterScroll, this, &Tscpljsfrm::showBudget);
    // Reacts to changes from any source: a picked formula, a taken order line or a bound box. That
    // is why chooseFormula and the g3 handler need not refresh the boxes themselves.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        // The rules ignore this outside editing, so the order lines are only queried for a product
        // chosen while editing.
        if (field == u"产品编号") {
            RunGuarded(m_context.messages, [this] { m_rules.ProductChanged(); });
            showOrderLines();
        }
        if (field == u"产品编号" || field == u"配方编号" || field == u"客户订单号")
            showBudget();
        // Rewriting a5 while the user is in it would disturb the typing; its own editingFinished
        // handler reformats it afterwards.
        if (field == u"生产数量" && !a5->hasFocus())
            showQuantity();
    });
    showState();
}

Tscpljsfrm::~Tscpljsfrm() = default;

// Creates the header boxes and returns them side by side with the picture. Only controls that
// other methods touch are kept as members; the rest are served by the binder or by a connection
// made here. Widgets are created without a parent and get one from the layouts, so Qt deletes them
// with the window.
QWidget *Tscpljsfrm::makeHeader()
{
    headerBox = new QWidget;
    auto *a1 = ProductionBox("a1", 110, true);
    KeepTextWhole(a1, 12);
    m_binder->bind(a1, QStringLiteral("编号"));
    m_binder->setReadOnly(a1, true);
    auto *a10 = ProductionBox("a10", 110, true);
    KeepTextWhole(a10, 12);
    m_binder->bind(a10, QStringLiteral("配方编号"));
    m_binder->setReadOnly(a10, true);
    // Not bound, because the header stores only the formula's number; showBudget looks the name
    // up. a4, a6 and a7 below are filled the same way from the goods.
    a2 = ProductionBox("a2", 160, true);
    a2Button = NamedToolButton("a2Button", QStringLiteral("..."));
    auto *formula = new QWidget;
    auto *formulaRow = new QHBoxLayout(formula);
    formulaRow->setContentsMargins(0, 0, 0, 0);
    formulaRow->addWidget(a2, 1);
    formulaRow->addWidget(a2Button);
    auto *a3 = ProductionBox("a3", 60, true);
    m_binder->bind(a3, QStringLiteral("产品编号"));
    m_binder->setReadOnly(a3, true);
    a4 = ProductionBox("a4", 120, true);
    a6 = ProductionBox("a6", 50, true);
    a7 = ProductionBox("a7", 80, true);
    auto *a14 = ProductionBox("a14", 120);
    a14->setMaxLength(25);
    m_binder->bind(a14, QStringLiteral("图号"));
    // Left unbound because its text carries thousands separators; the editingFinished handler
    // below turns it back into a number.
    a5 = ProductionBox("a5", 90);
    // The permitted input follows the definition of the database column, so the limit is not
    // repeated here.
    LimitToColumn(a5, TableColumnRule(*m_context.dm.Connection1(), QStringLiteral("成品计算"),
                                      QStringLiteral("生产数量")));
    auto *a15 = new QDateEdit;
    a15->setObjectName(QStringLiteral("a15"));
    auto *a8 = new QDateEdit;
    a8->setObjectName(QStringLiteral("a8"));
    for (QDateEdit *day : {a15, a8}) {
        day->setCalendarPopup(true);
        day->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_binder->bind(a15, QStringLiteral("输入日期"));
    m_binder->bind(a8, QStringLiteral("交付日期"));
    auto *a11 = ProductionBox("a11", 130);
    KeepTextWhole(a11, 15);
    a11->setMaxLength(30);
    m_binder->bind(a11, QStringLiteral("客户订单号"));
    auto *a11Button = NamedToolButton("a11Button", QStringLiteral("..."));
    auto *order = new QWidget;
    auto *orderRow = new QHBoxLayout(order);
    orderRow->setContentsMargins(0, 0, 0, 0);
    orderRow->addWidget(a11, 1);
    orderRow->addWidget(a11Button);
    a12 = new QLabel;
    a12->setObjectName(QStringLiteral("a12"));
    auto *a16 = new QComboBox;
    a16->setObjectName(QStringLiteral("a16"));
    a16->setEditable(true);
    a16->addItems({QStringLiteral("自产"), QStringLiteral("外包")});
    // The box is editable, so this fires for each typed character as well as for a choice. Outside
    // editing the text must not reach the dataset, hence the test.
    connect(a16, &QComboBox::currentTextChanged, this, [this](const QString &kind) {
        if (m_rules.frame().editing())
            m_rules.frame().header().setValue(QStringLiteral("类型"), kind);
    });
    auto *a13 = new QCheckBox(QStringLiteral("完成"));
    a13->setObjectName(QStringLiteral("a13"));
    m_binder->bind(a13, QStringLiteral("完成"));
    auto *a9 = ProductionBox("a9", 200);
    a9->setMaxLength(50);
    m_binder->bind(a9, QStringLiteral("备注"));
    m1 = ProductionBox("m1", 90, true);
    b12 = NamedToolButton("b12", QStringLiteral("计算产品所需成本和用料"));
    auto *boxes = new QGridLayout(headerBox);
    // The check box and the button carry their own text, so their captions stay empty.
    PutCaptioned(boxes,
                 {{QStringLiteral("预算单号"), a1},
                  {QStringLiteral("配方编号"), a10},
                  {QStringLiteral("生产配方"), formula},
                  {QStringLiteral("产品编号"), a3},
                  {QStringLiteral("品名"), a4},
                  {QStringLiteral("单位"), a6},
                  {QStringLiteral("类别"), a7},
                  {QStringLiteral("图号"), a14},
                  {QStringLiteral("生产数量"), a5},
                  {QStringLiteral("输入日期"), a15},
                  {QStringLiteral("交付日期"), a8},
                  {QStringLiteral("客户订单号"), order},
                  {QStringLiteral("客户名称"), a12},
                  {QStringLiteral("类型"), a16},
                  {QStringLiteral("备注"), a9},
                  {QString(), a13},
                  {QStringLiteral("成本总计"), m1},
                  {QString(), b12}},
                 3); // three pairs a row leave the list room on a 1024-pixel screen
    // Kept outside headerBox, so the loop in showState that disables the header's controls does
    // not reach it.
    picture = ProductPictureBox();
    connect(a2Button, &QToolButton::clicked, this, &Tscpljsfrm::chooseFormula);
    connect(a11Button, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] { m_rules.ToggleOrderLines(); });
        showOrderLines();
    });
    // The signal also comes when the box merely loses the focus, so writing has to be limited to
    // editing.
    connect(a5, &QLineEdit::editingFinished, this, [this] {
        if (!m_rules.frame().editing())
            return;
        QString typed = a5->text();
        // The shown text 1,234.5 has to become 1234.5 before it is parsed.
        typed.remove(u',');
        // Empty or unreadable text is stored as zero, which validate then refuses at save.
        RunGuarded(m_context.messages, [&] {
            m_rules.frame().header().setValue(
                QStringLiteral("生产数量"),
                QVariant::fromValue(Money::parse(typed).value_or(Money())));
        });
        // Brings the stored value back in its display format, also when the write failed and the
        // typed text was not taken over.
        showQuantity();
    });
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(headerBox, 1);
    row->addWidget(picture, 0, Qt::AlignTop);
    return box;
}

// A cancelled dialog returns no pick and leaves the header alone. An accepted one writes its
// fields into the header, and the fieldChanged handler then updates the names, the picture and the
// order lines.
void Tscpljsfrm::chooseFormula()
{
    if (!m_rules.frame().editing())
        return;
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    if (const std::optional<FinderPick> pick = dialog.Show(29)) {
        RunGuarded(m_context.messages,
                   [&] { pick->applyFields(QStringLiteral("q1"), m_rules.frame().header()); });
        focusControl(pick->focus);
    }
}

// Called on each state change of the frame and once from the constructor. It switches the controls
// between browsing and editing and then refreshes the contents, as the state change may also have
// changed the record.
void Tscpljsfrm::showState()
{
    const bool editing = m_rules.frame().editing();
    b2->setText(m_rules.frame().saveCaption());
    b3->setText(m_rules.frame().modifyCaption());
    // The list shares its dataset with the header, so it is locked during editing to keep the
    // current record from changing under the edit.
    for (QWidget *widget : std::initializer_list<QWidget *>{b4, b5, g1})
        widget->setEnabled(!editing);
    // The order-line list can be shown while browsing; everything else waits for editing.
    for (QWidget *control : headerBox->findChildren<QWidget *>()) {
        // The second test spares the container around a11Button too: Qt disables the children of a
        // disabled widget, so sparing the button alone would not be enough.
        if (control->objectName() != u"a11Button" &&
            !control->findChild<QToolButton *>(QStringLiteral("a11Button")))
            control->setEnabled(editing);
    }
    showBudget();
    showOrderLines();
}

// Looks up the goods, formula name, customer and picture anew for each record scrolled to, so
// anything slow added here is felt when moving through the list.
void Tscpljsfrm::showBudget()
{
    const Dataset &header = m_rules.frame().header();
    // 0 stands for no product. Goods returns empty facts when it finds none, so the boxes are
    // blanked and do not keep the previous product's texts.
    const int goods =
        header.isOpen() && header.recNo() >= 0 ? header.asInt(QStringLiteral("产品编号")) : 0;
    const ProductionDocument::GoodsFacts product = m_rules.Goods(goods);
    a4->setText(product.name);
    a6->setText(product.unit);
    a7->setText(product.category);
    a2->setText(m_rules.FormulaName());
    a12->setText(m_rules.CustomerName());
    // Without a product the picture query is skipped and an empty picture is passed, which
    // replaces the previous one.
    ShowProductPicture(picture, goods != 0 ? m_rules.ProductPicture(goods) : QByteArray());
    m1->setText(m_rules.total().toString(2));
    showQuantity();
}

void Tscpljsfrm::showQuantity()
{
    // setText does not emit editingFinished, so showing the value never writes it back to the
    // header.
    a5->setText(m_rules.QuantityShown());
}

// Must follow each call that can change the rules' flag, since the rules send no signal for it.
void Tscpljsfrm::showOrderLines()
{
    g3->setVisible(m_rules.orderLinesShown());
}

// Never keeps the window open; Cancel ends a running edit through the frame first.
bool Tscpljsfrm::mayClose()
{
    // The window closes in any state; a budget not yet saved is dropped.
    if (m_rules.frame().editing())
        m_rules.frame().Cancel();
    return true;
}
