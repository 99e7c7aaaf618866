/*
 * Builds the production order window and keeps its controls in step with the order the rules hold.
 * Bound boxes carry header fields through the ControlBinder, while the product facts, operator
 * name, approval label and costs are fetched from the rules and written by code. Signals of the
 * frame and its datasets drive the refresh: a state change runs showState(), which calls
 * showOrder(), which ends in showTotals(), and narrower changes enter that chain further down.
 * These three methods only read the order, so they can be repeated freely once the constructor has
 * made the controls.
 */
#include "stock/production/production_order_window.h"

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
#include "trade/sales/sales_controls.h"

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

// The steps depend on each other: the binder must exist before makeHeader() binds to it, and the
// controls must exist before the closing showState() writes to them. The rules are built first, in
// the initialiser list, because the grids, the panel and the connections all use their frame.
Tgcgllsfrm::Tgcgllsfrm(const WindowContext &context, QWidget *parent)
    : FrameMemberWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setWindowTitle(QStringLiteral("生产业务管理"));
    DocumentFrame &frame = m_rules.frame();
    frame.setReport(&context.report);
    // The two lookups are opened here because makeHeader() binds w2 and w19 to them. An exception
    // from Refresh() leaves the lambda before the loop, so the lookups would then not be opened at
    // this point.
    RunGuarded(context.messages, [this] {
        m_rules.Refresh();
        for (Dataset *lookup : {&m_context.dm.Q_Department, &m_context.dm.Q_Warehouse})
            m_context.dm.EnsureOpen(*lookup);
    });
    m_binder = new ControlBinder(&frame.header(), this);

    auto *refresh = NamedToolButton("RzToolButton1", QStringLiteral("刷新"));
    const ProductionToolbar toolbar =
        MakeProductionToolbar(this, {refresh}, QStringLiteral("按生产项目查询"), {});
    const ProductionButtons &buttons = toolbar.buttons;
    b2 = buttons.b2;
    b3 = buttons.b3;
    b4 = buttons.b4;
    b5 = buttons.b5;
    design = buttons.design;
    F1 = toolbar.F1;

    g1 = ProductionGrid("g1", frame.header(),
                        {ProductionColumn("生产日期", "生产日期", 80, "yyyy-MM-dd"),
                         ProductionColumn("生产项目", "生产项目", 160)},
                        this);
    P1 = new MaterialLinePanel(m_rules, context.messages, QStringLiteral("成本均价"));
    G_1 = MaterialLinesGrid(m_rules, context.messages, "所需物品", "#,##0.##", this);
    // makeHeader() runs while this argument list is built and creates boxes that showState()
    // needs, so this call must stay above it. G_1 stands last because the last part gets the spare
    // height.
    LayOutProductionWindow(this, toolbar.bar, g1, {makeHeader(), P1, G_1});

    ConnectProductionButtons(
        this, m_context.messages, m_rules.frame(), buttons, QStringLiteral("w2"),
        [this](const QString &name) { focusControl(name); },
        [this](bool design) { m_rules.Print(design); });
    connect(refresh, &QToolButton::clicked, this,
            [this] { RunGuarded(m_context.messages, [this] { m_rules.Refresh(); }); });
    // textEdited reports typing only, so text set by code does not start a search.
    connect(F1, &QLineEdit::textEdited, this, [this](const QString &text) {
        RunGuarded(m_context.messages, [&] { m_rules.Search(text); });
    });
    connect(P1, &MaterialLinePanel::focusWanted, this, &Tgcgllsfrm::focusControl);
    connect(&frame, &DocumentFrame::stateChanged, this, &Tgcgllsfrm::showState);
    connect(&frame, &DocumentFrame::linesLoaded, this, &Tgcgllsfrm::showTotals);
    connect(&frame.lines(), &Dataset::afterPost, this, &Tgcgllsfrm::showTotals);
    connect(&frame.lines(), &Dataset::afterDelete, this, &Tgcgllsfrm::showTotals);
    connect(&frame.header(), &Dataset::afterScroll, this, &Tgcgllsfrm::showOrder);
    // showOrder() ends by calling showTotals(), so a new product or department also renews the
    // costs; the cost and quantity fields need only the shorter path.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"产品号" || field == u"生产部门")
            showOrder();
        if (field == u"人工成本" || field == u"其它成本" || field == u"生产数量")
            showTotals();
    });
    showState();
}

Tgcgllsfrm::~Tgcgllsfrm() = default;

// Returns the boxes with the picture and approval label beside them, but keeps the box grid alone
// in headerBox. showState() disables headerBox outside editing, and this split leaves the picture
// and label out of that.
QWidget *Tgcgllsfrm::makeHeader()
{
    DataModule &dm = m_context.dm;
    headerBox = new QWidget;
    auto *w1 = ProductionBox("w1", 130, true);
    KeepTextWhole(w1, 15);
    m_binder->bind(w1, QStringLiteral("生产单号"));
    m_binder->setReadOnly(w1, true);
    auto *w20 = ProductionBox("w20", 200);
    w20->setMaxLength(50);
    m_binder->bind(w20, QStringLiteral("生产项目"));
    auto *w9 = new QDateEdit;
    w9->setObjectName(QStringLiteral("w9"));
    w9->setCalendarPopup(true);
    w9->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_binder->bind(w9, QStringLiteral("生产日期"));
    QComboBox *w2 = BranchLookupBox("w2", dm, &DataModule::FilterDepartmentLookup);
    m_binder->bind(w2, QStringLiteral("生产部门"), &dm.Q_Department, QStringLiteral("编号"),
                   QStringLiteral("部门名称"));
    // Department 0 is none chosen yet (a new order's), not the organisation's root row.
    connect(w2, &QComboBox::currentIndexChanged, w2, [w2](int index) {
        // Setting -1 raises currentIndexChanged again; the index >= 0 test ends that second call,
        // as -1 has no item to read.
        if (index >= 0 && w2->itemData(index).toInt() == 0)
            w2->setCurrentIndex(-1);
    });
    // Not bound to a field: showOrder() fills this box, w10, w7 and w8 from the product that the
    // header's 产品号 names.
    w5 = ProductionBox("w5", 160, true);
    w5Button = NamedToolButton("w5Button", QStringLiteral("..."));
    auto *product = new QWidget;
    auto *productRow = new QHBoxLayout(product);
    productRow->setContentsMargins(0, 0, 0, 0);
    productRow->addWidget(w5, 1);
    productRow->addWidget(w5Button);
    auto *w4 = ProductionBox("w4", 60, true);
    m_binder->bind(w4, QStringLiteral("产品号"));
    m_binder->setReadOnly(w4, true);
    w10 = ProductionBox("w10", 80, true);
    w7 = ProductionBox("w7", 50, true);
    w8 = ProductionBox("w8", 80, true);
    QComboBox *w19 = BranchLookupBox("w19", dm, &DataModule::FilterWarehouseLookup);
    m_binder->bind(w19, QStringLiteral("生产仓"), &dm.Q_Warehouse, QStringLiteral("仓库编号"),
                   QStringLiteral("仓库名字"));
    auto *w6 = ProductionBox("w6", 80);
    LimitToColumn(w6, ColumnRule::decimal(18, 4));
    m_binder->bind(w6, QStringLiteral("生产数量"));
    auto *w11 = ProductionBox("w11", 80);
    LimitToColumn(w11, ColumnRule::money());
    m_binder->bind(w11, QStringLiteral("人工成本"));
    auto *w12 = ProductionBox("w12", 80);
    LimitToColumn(w12, ColumnRule::money());
    m_binder->bind(w12, QStringLiteral("其它成本"));
    w14 = ProductionBox("w14", 90, true);
    w15 = ProductionBox("w15", 90, true);
    w16 = ProductionBox("w16", 90, true);
    auto *w13 = ProductionBox("w13", 200);
    w13->setMaxLength(50);
    m_binder->bind(w13, QStringLiteral("备注"));
    enteredBy = ProductionBox("w18", 80, true);
    auto *boxes = new QGridLayout(headerBox);
    // With four pairs to a row, the fifth control (产出产品) starts the second row, and the 18
    // controls end two into the fifth.
    PutCaptioned(boxes,
                 {{QStringLiteral("生产编号"), w1},
                  {QStringLiteral("生产项目"), w20},
                  {QStringLiteral("生产日期"), w9},
                  {QStringLiteral("生产部门"), w2},
                  {QStringLiteral("产出产品"), product},
                  {QStringLiteral("产品编号"), w4},
                  {QStringLiteral("产品类别"), w10},
                  {QStringLiteral("单位"), w7},
                  {QStringLiteral("报价类别"), w8},
                  {QStringLiteral("生产仓库"), w19},
                  {QStringLiteral("产出数量"), w6},
                  {QStringLiteral("人工成本"), w11},
                  {QStringLiteral("其它成本"), w12},
                  {QStringLiteral("基本成本"), w14},
                  {QStringLiteral("成本总计"), w15},
                  {QStringLiteral("单件单价"), w16},
                  {QStringLiteral("备注"), w13},
                  {QStringLiteral("操作员"), enteredBy}},
                 4);
    l1 = new QLabel;
    l1->setObjectName(QStringLiteral("l1"));
    l1->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    picture = ProductPictureBox();
    connect(w5Button, &QToolButton::clicked, this, &Tgcgllsfrm::chooseProduct);
    connect(w13, &QLineEdit::returnPressed, this, [this] { focusControl(QStringLiteral("E_tm")); });
    auto *side = new QWidget;
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(picture);
    sideLayout->addWidget(l1);
    sideLayout->addStretch();
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(headerBox, 1);
    row->addWidget(side);
    return box;
}

// Does nothing unless an order is being edited. The pick goes into the header's fields rather than
// the boxes; fieldChanged then brings a new 产品号 to the screen through showOrder(). Without a pick,
// header and focus stay as they were.
void Tgcgllsfrm::chooseProduct()
{
    if (!m_rules.frame().editing())
        return;
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    if (const std::optional<FinderPick> pick = dialog.Show(33)) {
        RunGuarded(m_context.messages,
                   [&] { pick->applyFields(QStringLiteral("q1"), m_rules.frame().header()); });
        focusControl(pick->focus);
    }
}

// b2 and b3 change meaning with the state, so their captions come from the frame. Delete, print
// and the order list are off while editing, so the user can't move to another order in the list
// halfway through; the header boxes are the reverse.
void Tgcgllsfrm::showState()
{
    const bool editing = m_rules.frame().editing();
    b2->setText(m_rules.frame().saveCaption());
    b3->setText(m_rules.frame().modifyCaption());
    for (QWidget *widget : std::initializer_list<QWidget *>{b4, b5, g1})
        widget->setEnabled(!editing);
    headerBox->setEnabled(editing);
    showOrder();
}

// Works without a current order too: with the dataset closed or recNo() below 0, product, operator
// and department count as 0 and no header field is read.
void Tgcgllsfrm::showOrder()
{
    const Dataset &header = m_rules.frame().header();
    const bool shown = header.isOpen() && header.recNo() >= 0;
    const int goods = shown ? header.asInt(QStringLiteral("产品号")) : 0;
    const ProductionDocument::GoodsFacts product = m_rules.Goods(goods);
    w5->setText(product.name);
    w10->setText(product.category);
    w7->setText(product.unit);
    // An empty name is taken as no product, and the quote category is then left blank instead of
    // being looked up.
    w8->setText(product.name.isEmpty() ? QString()
                                       : m_rules.QuoteCategoryName(product.quoteCategory));
    // Product 0 skips the picture lookup; the empty byte array clears the box, so the previous
    // order's picture does not stay.
    ShowProductPicture(picture, goods != 0 ? m_rules.ProductPicture(goods) : QByteArray());
    const int operatorId = shown ? header.asInt(QStringLiteral("录入人员")) : 0;
    enteredBy->setText(m_rules.OperatorName(operatorId));
    l1->setText(m_rules.frame().editing() ? QString() : m_rules.ApprovalLabel());
    // The line panel shows once department and product are chosen.
    const bool department = shown && header.asInt(QStringLiteral("生产部门")) != 0;
    // Needs editing, a department other than 0 and a product with a name. Choosing the missing one
    // later brings the panel up through fieldChanged, without a state change.
    P1->setVisible(m_rules.frame().editing() && department && !product.name.isEmpty());
    showTotals();
}

// The three figures come from one batch() result, so they belong to the same state of header and
// lines. It is connected to lines being loaded, posted and deleted as well as to the header's
// costs and quantity.
void Tgcgllsfrm::showTotals()
{
    const BatchCost cost = m_rules.batch();
    w14->setText(cost.materials.toString(2));
    w15->setText(cost.total.toString(2));
    w16->setText(cost.unit.toString(2));
}
