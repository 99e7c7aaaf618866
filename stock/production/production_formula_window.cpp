/*
 * Builds the formula window and keeps its display in step with the rules object. The list and the
 * header boxes work on the same header dataset, so choosing a row moves the document that
 * everything else shows. Bound boxes exchange values with that dataset through the binder, while
 * the product facts and the cost totals are unbound and are refilled by showProduct and
 * showTotals. Signals from the frame and its datasets trigger those refills, and showState
 * switches between browsing and editing.
 */
#include "stock/production/production_formula_window.h"

#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/report/print_document.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "stock/production/production_window_parts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The order matters here: the list is opened, the widgets are made, the signals are connected, and
// only then is the first state shown. The show methods write to widgets without testing for null,
// so no signal may reach them before the widgets exist.
TCppffrm::TCppffrm(const WindowContext &context, QWidget *parent)
    : FrameMemberWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setWindowTitle(QStringLiteral("产品配方管理"));
    DocumentFrame &frame = m_rules.frame();
    frame.setReport(&context.report);
    RunGuarded(context.messages, [this] { m_rules.Open(); });
    m_binder = new ControlBinder(&frame.header(), this);

    auto *b6 = NamedToolButton("b6", QStringLiteral("查询"));
    const ProductionToolbar toolbar =
        MakeProductionToolbar(this, {}, QStringLiteral("按成品名称或配方名称查询:"), {b6});
    const ProductionButtons &buttons = toolbar.buttons;
    b2 = buttons.b2;
    b3 = buttons.b3;
    b4 = buttons.b4;
    b5 = buttons.b5;
    design = buttons.design;
    F1 = toolbar.F1;

    // The grid reads the header dataset directly. Its 生产数量 heading stands over the column 配制数量.
    g1 = ProductionGrid("g1", frame.header(),
                        {ProductionColumn("配方名称", "配方名称", 130),
                         ProductionColumn("品名", "品名", 100),
                         ProductionColumn("配制数量", "生产数量", 60, "#,##0.##"),
                         ProductionColumn("成本总计", "成本总计", 80, "#,##0.00")},
                        this);
    P1 = new MaterialLinePanel(m_rules, context.messages, QStringLiteral("进价"));
    G_1 = MaterialLinesGrid(m_rules, context.messages, "所需物料", "#,##0.####", this);
    // makeHeader() is called in this argument list and sets headerBox, a6, a4, a12, a8, m1, M2,
    // a6Button and picture. The show calls at the end of the constructor depend on it.
    LayOutProductionWindow(this, toolbar.bar, g1, {makeHeader(), P1, G_1});

    // The lambdas use m_context, the window's own member, because the constructor's context
    // reference may no longer be valid when a button is pressed. In the print lambda, design is
    // the flag passed in and hides the check box of that name.
    ConnectProductionButtons(
        this, m_context.messages, m_rules.frame(), buttons, QStringLiteral("a6"),
        [this](const QString &name) { focusControl(name); },
        [this](bool design) { m_rules.Print(design); });
    connect(b6, &QToolButton::clicked, this,
            [this] { RunGuarded(m_context.messages, [this] { m_rules.Search(F1->text()); }); });
    // Enter clicks b6, so both ways of searching run through the same guarded call.
    connect(F1, &QLineEdit::returnPressed, b6, &QToolButton::click);
    connect(P1, &MaterialLinePanel::focusWanted, this, &TCppffrm::focusControl);
    connect(&frame, &DocumentFrame::stateChanged, this, &TCppffrm::showState);
    // The material cost depends on the lines, so the totals are refreshed after the lines are
    // loaded and after a line is posted or deleted.
    connect(&frame, &DocumentFrame::linesLoaded, this, &TCppffrm::showTotals);
    connect(&frame.lines(), &Dataset::afterPost, this, &TCppffrm::showTotals);
    connect(&frame.lines(), &Dataset::afterDelete, this, &TCppffrm::showTotals);
    // Another current row means another document, so both its product and its totals are replaced.
    connect(&frame.header(), &Dataset::afterScroll, this, [this] {
        showProduct();
        showTotals();
    });
    // Each field refreshes only what depends on it. Changing 工人成本 from 10 to 12 recalculates the
    // totals at once, before saving, while a new 商品编号 changes the product facts and the picture.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"商品编号")
            showProduct();
        if (field == u"工人成本" || field == u"其它成本" || field == u"配制数量")
            showTotals();
    });
    // The list was opened before the signals were connected, so the first display has to be drawn
    // by hand.
    showState();
    showProduct();
    showTotals();
}

TCppffrm::~TCppffrm() = default;

// Makes the header boxes and returns them in one row with the picture. The picture lies outside
// headerBox, so it is not greyed when showState disables the boxes.
QWidget *TCppffrm::makeHeader()
{
    headerBox = new QWidget;
    auto *a1 = ProductionBox("a1", 110, true);
    KeepTextWhole(a1, 12);
    m_binder->bind(a1, QStringLiteral("配方编号"));
    m_binder->setReadOnly(a1, true);
    auto *a13 = ProductionBox("a13", 200);
    a13->setMaxLength(50);
    m_binder->bind(a13, QStringLiteral("配方名称"));
    // Not bound to a column: a6 shows the product's name, which showProduct fills in, and the
    // product itself is changed through the button beside it.
    a6 = ProductionBox("a6", 160, true);
    a6Button = NamedToolButton("a6Button", QStringLiteral("..."));
    auto *product = new QWidget;
    auto *productRow = new QHBoxLayout(product);
    productRow->setContentsMargins(0, 0, 0, 0);
    productRow->addWidget(a6, 1);
    productRow->addWidget(a6Button);
    auto *a5 = ProductionBox("a5", 60, true);
    m_binder->bind(a5, QStringLiteral("商品编号"));
    m_binder->setReadOnly(a5, true);
    a4 = ProductionBox("a4", 50, true);
    a12 = ProductionBox("a12", 80, true);
    auto *a17 = ProductionBox("a17", 120);
    a17->setMaxLength(20);
    m_binder->bind(a17, QStringLiteral("商品图号"));
    auto *a2 = new QDateEdit;
    a2->setObjectName(QStringLiteral("a2"));
    a2->setCalendarPopup(true);
    a2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_binder->bind(a2, QStringLiteral("输入日期"));
    auto *a3 = ProductionBox("a3", 80);
    // Limits the entry to the column's decimal(18,2): 12.25 fits, 12.255 has one decimal too many.
    LimitToColumn(a3, ColumnRule::decimal(18, 2));
    m_binder->bind(a3, QStringLiteral("配制数量"));
    auto *a10 = ProductionBox("a10", 200);
    a10->setMaxLength(50);
    m_binder->bind(a10, QStringLiteral("备注"));
    auto *a7 = ProductionBox("a7", 80);
    LimitToColumn(a7, ColumnRule::money());
    m_binder->bind(a7, QStringLiteral("工人成本"));
    auto *a9 = ProductionBox("a9", 80);
    LimitToColumn(a9, ColumnRule::money());
    m_binder->bind(a9, QStringLiteral("其它成本"));
    // These three hold calculated figures, so they are left unbound and showTotals writes them.
    a8 = ProductionBox("a8", 90, true);
    m1 = ProductionBox("m1", 90, true);
    M2 = ProductionBox("M2", 90, true);
    auto *disabled = new QCheckBox(QStringLiteral("停用"));
    disabled->setObjectName(QStringLiteral("a14"));
    m_binder->bind(disabled, QStringLiteral("停用"));
    m_binder->setReadOnly(disabled, true);
    auto *boxes = new QGridLayout(headerBox);
    PutCaptioned(boxes,
                 {{QStringLiteral("配方编号"), a1},
                  {QStringLiteral("配方名称"), a13},
                  {QStringLiteral("成品名称"), product},
                  {QStringLiteral("商品编号"), a5},
                  {QStringLiteral("单位"), a4},
                  {QStringLiteral("类别"), a12},
                  {QStringLiteral("商品图号"), a17},
                  {QStringLiteral("输入日期"), a2},
                  {QStringLiteral("生产数量"), a3},
                  {QStringLiteral("备注"), a10},
                  {QStringLiteral("人工成本"), a7},
                  {QStringLiteral("其它成本"), a9},
                  {QStringLiteral("基本成本"), a8},
                  {QStringLiteral("成本总计"), m1},
                  {QStringLiteral("单件成本"), M2},
                  {QString(), disabled}},
                 4);
    picture = ProductPictureBox();
    connect(a6Button, &QToolButton::clicked, this, &TCppffrm::chooseProduct);
    connect(a10, &QLineEdit::returnPressed, this, [this] { focusControl(QStringLiteral("E_tm")); });
    connect(a17, &QLineEdit::returnPressed, this, [this] { focusControl(QStringLiteral("E_tm")); });
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(headerBox, 1);
    row->addWidget(picture, 0, Qt::AlignTop);
    return box;
}

// Writing a pick into the header makes sense only while it is edited, so the state is checked here
// as well as on the button.
void TCppffrm::chooseProduct()
{
    if (!m_rules.frame().editing())
        return;
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    // Without a pick the header stays as it was. With one, a changed 商品编号 reaches showProduct
    // through the fieldChanged connection.
    if (const std::optional<FinderPick> pick = dialog.Show(27))
        RunGuarded(m_context.messages,
                   [&] { pick->applyFields(QStringLiteral("q1"), m_rules.frame().header()); });
}

// The list with b4 and b5 and the header boxes are enabled in opposite states, so the operator
// cannot move to another row in the list during an edit.
void TCppffrm::showState()
{
    const bool editing = m_rules.frame().editing();
    b2->setText(m_rules.frame().saveCaption());
    b3->setText(m_rules.frame().modifyCaption());
    for (QWidget *widget : std::initializer_list<QWidget *>{b4, b5, g1})
        widget->setEnabled(!editing);
    headerBox->setEnabled(editing);
    a6Button->setEnabled(editing);
    // The line panel's visibility depends on the editing state too, so it has to be settled again
    // here.
    showProduct();
}

void TCppffrm::showProduct()
{
    const Dataset &header = m_rules.frame().header();
    // An empty list has no current row and counts as goods 0. Goods then gives empty facts, which
    // clears what the previous product left in the boxes.
    const int goods =
        header.isOpen() && header.recNo() >= 0 ? header.asInt(QStringLiteral("商品编号")) : 0;
    const ProductionDocument::GoodsFacts product = m_rules.Goods(goods);
    a6->setText(product.name);
    a4->setText(product.unit);
    a12->setText(product.category);
    ShowProductPicture(picture, goods != 0 ? m_rules.ProductPicture(goods) : QByteArray());
    // The line panel shows once the finished goods is chosen.
    P1->setVisible(m_rules.frame().editing() && !product.name.isEmpty());
}

// Only displays the batch as it stands, unsaved entries included, and sets nothing in the header.
void TCppffrm::showTotals()
{
    const BatchCost cost = m_rules.batch();
    a8->setText(cost.materials.toString(2));
    m1->setText(cost.total.toString(2));
    M2->setText(cost.unit.toString(2));
}
