#include "trade/sales/sell_window.h"
#include "trade/sales/line_amounts.h"
#include "trade/sales/sales_controls.h"
#include "trade/sales/sales_order_buttons.h"
#include "trade/sales/serial_window.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/data/dataset_model.h"
#include "core/frame/document_frame_widget.h"
#include "core/frame/named_button.h"
#include "core/grid/control_binder.h"
#include "core/grid/data_grid.h"
#include "core/ui/form_helpers.h"
#include "core/ui/window_registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

TSell_frm::TSell_frm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_rules(context.session, context.dm, context.messages, m_orders)
    , m_history(context.dm)
    , m_picking(context.session, context.dm, context.messages, this)
{
    setWindowTitle(SalesBillKind().texts.caption);
    m_frame = new DocumentFrame(m_session, m_dm, m_messages, SalesBillKind(), m_rules, this);
    m_frame->setGoodsPicking(&m_picking);
    m_frame->setReport(&context.report);
    m_rules.attach(*m_frame);
    m_view = new DocumentFrameWidget(m_session, *m_frame, this);
    ControlBinder &binder = m_view->binder();

    const SalesHeaderLookups lookups = BindSalesHeaderLookups(binder, m_dm);
    a2 = SalesHeaderBox("a2", 110);
    binder.bind(a2, QStringLiteral("订单编号"));
    binder.setReadOnly(a2, true);
    a3 = SalesHeaderBox("a3", 140);
    a3->setReadOnly(true);
    auto *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    a13 = SalesHeaderBox("a13", 70);
    binder.bind(a13, QStringLiteral("贵宾号"));
    auto *a15 = SalesHeaderBox("a15", 40);
    binder.bind(a15, QStringLiteral("收款期限"));
    auto *a10 = SalesHeaderBox("a10", 50);
    binder.bind(a10, QStringLiteral("折扣比例"));
    auto *a11 = SalesHeaderBox("a11", 50);
    binder.bind(a11, QStringLiteral("税项比例"));
    auto *a7 = SalesHeaderBox("a7", 160);
    binder.bind(a7, QStringLiteral("备注"));
    R1 = SalesLookupBox("R1");
    R1->setEditable(true);
    R1->addItems(DiscountLabels());
    c1 = new QCheckBox(QStringLiteral("批发销售"));
    c1->setObjectName(QStringLiteral("c1"));
    c3 = new QCheckBox(QStringLiteral("贵宾销售"));
    c3->setObjectName(QStringLiteral("c3"));
    e_units = SalesLookupBox("e_units");
    e_units->setToolTip(QStringLiteral("选择销售单位"));
    auto *b10 = NamedToolButton("b10", QStringLiteral("序列号录入"));
    auto *b7 = NamedToolButton("b7", QStringLiteral("销售记录"));
    auto *b8 = NamedToolButton("b8", QStringLiteral("利润计算"));
    b9 = NamedToolButton("b9", QStringLiteral("查询进价"));
    b11 = NamedToolButton("b11", QStringLiteral("客户历史"));
    b11->setEnabled(false);

    QWidget *orderButtons = SalesOrderButtons(m_session, m_dm, m_messages, *m_frame, 3, false,
                                              [this] { m_rules.CustomerChanged(); });
    PlaceSalesHeaderRows(m_view->headerArea(), {
                                                   {{QStringLiteral("客户"), a3},
                                                    {QString(), SB1},
                                                    {QStringLiteral("贵宾号"), a13},
                                                    {QStringLiteral("销售日期"), lookups.a4},
                                                    {QStringLiteral("订单"), a2},
                                                    {QString(), orderButtons},
                                                    {QStringLiteral("销售类型"), lookups.a1}},
                                                   {{QStringLiteral("仓库"), lookups.a5},
                                                    {QStringLiteral("销售员"), lookups.a6},
                                                    {QStringLiteral("收款期限"), a15},
                                                    {QStringLiteral("折扣%"), a10},
                                                    {QString(), R1},
                                                    {QStringLiteral("税项%"), a11}},
                                                   {{QStringLiteral("备注"), a7},
                                                    {QString(), c1},
                                                    {QString(), c3},
                                                    {QStringLiteral("单位"), e_units},
                                                    {QString(), b11},
                                                    {QString(), b9}},
                                               });
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    // Serials are entered for a saved bill: the button stays usable while browsing.
    auto *footerRow = new QHBoxLayout;
    footerRow->addWidget(footer, 1);
    for (QToolButton *button : {b7, b8, b10})
        footerRow->addWidget(button);
    // The customer's prices and the purchase prices of the goods being entered.
    g2 = ReadOnlyGrid("g2", m_history.customerGoods(),
                      {QStringLiteral("销售日期"), QStringLiteral("数量"), QStringLiteral("单位"),
                       QStringLiteral("商品价格")});
    g4 = ReadOnlyGrid("g4", m_history.purchasePrices(),
                      {QStringLiteral("进货供应商"), QStringLiteral("进货日期"),
                       QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("商品价格")});
    auto *historyRow = new QHBoxLayout;
    for (DataGrid *grid : {g2, g4}) {
        grid->setMaximumHeight(160);
        grid->hide();
        historyRow->addWidget(grid);
    }
    auto *bill = new QWidget;
    auto *billLayout = new QVBoxLayout(bill);
    billLayout->setContentsMargins(0, 0, 0, 0);
    billLayout->addWidget(m_view, 1);
    billLayout->addLayout(historyRow);
    billLayout->addLayout(footerRow);

    DataGrid *recordGrid = ReadOnlyGrid(
        "p2grid", m_history.record(),
        {QStringLiteral("销售日期"), QStringLiteral("销售单号"), QStringLiteral("商品编号"),
         QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单位"),
         QStringLiteral("商品价格"), QStringLiteral("小计"), QStringLiteral("商品备注")});
    DataGrid *profitGrid =
        ReadOnlyGrid("p1grid", m_history.profit(),
                     {QStringLiteral("销售日期"), QStringLiteral("商品编号"),
                      QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("单位"),
                      QStringLiteral("商品价格"), QStringLiteral("进价"), QStringLiteral("利润")},
                     LossInRed(m_history.profit()));
    recordTotal = new QLabel;
    recordTotal->setObjectName(QStringLiteral("m6"));
    profitTotal = new QLabel;
    profitTotal->setObjectName(QStringLiteral("m5"));
    pages = new QStackedLayout(this);
    pages->addWidget(bill);
    pages->addWidget(FullWindowPanel("p2", recordGrid, recordTotal));
    pages->addWidget(FullWindowPanel("p1", profitGrid, profitTotal));
    for (DataGrid *grid : {recordGrid, profitGrid})
        connect(grid, &QAbstractItemView::doubleClicked, this,
                [this] { pages->setCurrentIndex(0); });
    connect(g2, &QAbstractItemView::clicked, g2, &QWidget::hide);
    connect(b7, &QToolButton::clicked, this, &TSell_frm::showCustomerRecord);
    connect(b8, &QToolButton::clicked, this, &TSell_frm::showProfit);
    connect(b9, &QToolButton::clicked, this, &TSell_frm::togglePurchasePrices);
    connect(b11, &QToolButton::clicked, this, &TSell_frm::showCustomerGoodsHistory);
    // A loss is drawn in red, serials that do not match the quantity in maroon.
    m_view->setLineForeground([this](int row) -> QVariant {
        switch (m_rules.lineMark(row)) {
        case SalesBillRules::LineMark::Loss:
            return QColor(Qt::red);
        case SalesBillRules::LineMark::SerialsDiffer:
            return QColor(0x80, 0x00, 0x00);
        case SalesBillRules::LineMark::None:
            break;
        }
        return {};
    });

    connect(SB1, &QToolButton::clicked, this, &TSell_frm::pickCustomer);
    connect(a13, &QLineEdit::returnPressed, this, [this] {
        RunGuarded(m_messages, [this] {
            if (!m_rules.MemberCard(a13->text()))
                a13->selectAll();
        });
    });
    connect(c1, &QCheckBox::clicked, this, [this](bool on) { m_rules.setWholesale(on); });
    connect(c3, &QCheckBox::clicked, this, [this](bool on) { m_rules.setMember(on); });
    connect(&m_rules, &SalesBillRules::boxesChanged, this, &TSell_frm::showBoxes);
    connect(R1, &QComboBox::textActivated, this, [this](const QString &label) {
        RunGuarded(m_messages, [&] { m_rules.DiscountLabelChosen(label); });
        showFooter();
    });
    connect(e_units, &QComboBox::textActivated, this, [this](const QString &unit) {
        if (m_rules.ChooseUnit(unit))
            emit m_frame->entryChanged();
    });
    connect(b10, &QToolButton::clicked, this, &TSell_frm::openSerials);
    // Goods are sold to someone: without a customer the goods box takes nothing.
    if (auto *goodsBox = m_view->findChild<QLineEdit *>(QStringLiteral("E_tm")))
        connect(goodsBox, &QLineEdit::textEdited, this, [this, goodsBox] {
            if (!a3->text().isEmpty())
                return;
            m_messages.ShowInfo(QStringLiteral("请选择销售客户!"));
            goodsBox->clear();
            m_frame->entry().goods.clear();
            m_frame->HideMatches();
            a3->setFocus();
        });
    FollowSalesBill(
        this, *m_frame, [this] { showCustomer(); }, [this] { showFooter(); });
    connect(m_frame, &DocumentFrame::entryChanged, this, &TSell_frm::entryGoodsChanged);
    connect(m_frame, &DocumentFrame::entryChanged, this, [this] {
        e_units->clear();
        const LineEntry &entry = m_frame->entry();
        if (entry.name.isEmpty())
            return;
        QSqlQuery units = m_dm.Connection1()->exec(
            QStringLiteral("select 单位 from 商品价格 where 商品编号=:a order by 编号"),
            {{"a", entry.goodsId()}});
        while (units.next())
            e_units->addItem(units.value(0).toString());
        e_units->setCurrentText(entry.unit);
    });
    connect(m_frame, &DocumentFrame::stateChanged, this, [this] {
        const bool editing = m_frame->editing();
        for (QWidget *control : std::initializer_list<QWidget *>{c1, c3, R1, e_units})
            control->setEnabled(editing);
        showFooter();
    });
    RunGuarded(m_messages, [this] { m_view->open(); });
    showCustomer();
    showBoxes();
    showFooter();
}

TSell_frm::~TSell_frm() = default;

void TSell_frm::ApplyCustomerChannel()
{
    m_rules.ApplyCustomerChannel();
}

void TSell_frm::pickCustomer()
{
    if (!m_frame->editing())
        return;
    if (const std::optional<int> id = PickSalesCustomer(m_session, m_dm, m_messages, 10, this)) {
        RunGuarded(m_messages, [&] { m_rules.CustomerPicked(*id); });
        // The finder's next control for this window: the warehouse.
        if (QWidget *next = findChild<QWidget *>(QStringLiteral("a5")))
            next->setFocus();
    }
}

void TSell_frm::showCustomer()
{
    a3->setText(m_rules.customerName());
}

void TSell_frm::showBoxes()
{
    c1->setChecked(m_rules.boxes().wholesale);
    c3->setChecked(m_rules.boxes().member);
}

void TSell_frm::showFooter()
{
    const SalesTotals sums = m_rules.totals();
    if (!R1->hasFocus())
        R1->setEditText(m_rules.discountLabel());
    footer->setText(QStringLiteral("销售总额: ￥%1    折扣总额: ￥%2    扣税总额: ￥%3    "
                                   "实收金额: ￥%4")
                        .arg(sums.amount.toString(2), sums.discount.toString(2),
                             sums.tax.toString(2), sums.due.toString(2)));
    showStatusPanes();
}

void TSell_frm::openSerials()
{
    std::optional<SerialContext> context;
    RunGuarded(m_messages, [&] { context = m_rules.SerialsOfCurrentLine(); });
    if (!context)
        return;
    Txlhjlfrm serials(m_session, m_dm, m_messages, *context, this);
    serials.exec();
    m_rules.CountSerials();
    m_frame->lines().refresh();
}

void TSell_frm::closeEvent(QCloseEvent *event)
{
    if (!m_frame->MayClose()) {
        event->ignore();
        return;
    }
    ClearStatusPanes(window());
    event->accept();
}

void TSell_frm::showEvent(QShowEvent *event)
{
    // The main window's panes are reachable once the window sits in its work area.
    QWidget::showEvent(event);
    showStatusPanes();
}

void TSell_frm::entryGoodsChanged()
{
    const LineEntry &entry = m_frame->entry();
    const int goods = entry.name.isEmpty() ? 0 : entry.goodsId();
    b11->setEnabled(goods != 0);
    if (goods == m_historyGoods)
        return;
    m_historyGoods = goods;
    g4->hide();
    g2->hide();
    // Over the internet the history is fetched only when asked for (b11).
    if (goods != 0 && m_session.DeploymentType != QStringLiteral("互联网"))
        showCustomerGoodsHistory();
}

void TSell_frm::showCustomerGoodsHistory()
{
    const int customer = m_frame->header().isOpen() && m_frame->header().recNo() >= 0
                             ? m_frame->header().asInt(QStringLiteral("客户编号"))
                             : 0;
    if (customer == 0 || m_historyGoods == 0)
        return;
    bool found = false;
    RunGuarded(m_messages, [&] { found = m_history.CustomerGoods(customer, m_historyGoods); });
    g2->setVisible(found);
}

void TSell_frm::togglePurchasePrices()
{
    if (g4->isVisible()) {
        g4->hide();
        return;
    }
    if (m_historyGoods == 0 || !m_frame->checkRight(206))
        return;
    bool found = false;
    RunGuarded(m_messages, [&] { found = m_history.PurchasePrices(m_historyGoods); });
    g4->setVisible(found);
}

void TSell_frm::showCustomerRecord()
{
    const Dataset &header = m_frame->header();
    if (!header.isOpen() || header.recNo() < 0)
        return;
    RunGuarded(m_messages, [&] {
        m_history.CustomerRecord(header.asInt(QStringLiteral("客户编号")));
        recordTotal->setText(QStringLiteral("合计：￥") +
                             SumOfField(m_history.record(), QStringLiteral("小计")).toString(2));
        pages->setCurrentIndex(1);
    });
}

void TSell_frm::showProfit()
{
    if (m_frame->number().isEmpty() || !m_frame->checkRight(60))
        return;
    RunGuarded(m_messages, [&] {
        m_history.BillProfit(m_frame->number());
        profitTotal->setText(
            QStringLiteral("本单利润：￥%1    销售金额：￥%2")
                .arg(SumOfField(m_history.profit(), QStringLiteral("利润")).toString(2),
                     SumOfField(m_history.profit(), QStringLiteral("小计")).toString(2)));
        pages->setCurrentIndex(2);
    });
}

void TSell_frm::showStatusPanes()
{
    const DocumentFrame::Totals sums = m_frame->totals();
    const QStringList texts =
        SalesStatusTexts(QStringLiteral("销售业务"), sums.lines, sums.quantity);
    for (int pane = 0; pane < 2; ++pane) {
        if (auto *label = window()->findChild<QLabel *>(pane == 0 ? QStringLiteral("s2")
                                                                  : QStringLiteral("s3")))
            label->setText(texts[pane]);
    }
}
