/*
 * Builds the sales bill window and wires its controls to the bill's rules. The constructor makes
 * the document frame, the view and the header boxes, lays them out, connects the signals and opens
 * the view last. After that, user actions go into m_rules, and the show methods read the customer,
 * the check boxes and the totals back from it to refill the controls. Whether the frame is editing
 * decides which actions are open: a customer is picked only during editing, serials are entered by
 * double click only outside it.
 */
#include "trade/sales/sell_window.h"
#include "trade/sales/sales_controls.h"
#include "trade/sales/sales_order_buttons.h"
#include "trade/sales/serial_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_column.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "core/data/dataset_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so m_orders is already
// constructed when m_rules takes it. Declaring m_orders below m_rules would hand over an object
// that does not exist yet.
TSell_frm::TSell_frm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_rules(context.session, context.dm, context.messages, m_orders)
    , m_picking(context.session, context.dm, context.messages, this)
{
    setWindowTitle(SalesBillKind().texts.caption);
    // The frame and the rules need each other: the frame is built with m_rules, then attach gives
    // m_rules the finished frame. The view and the pages take the frame by reference, so they can
    // only come after it.
    m_frame = new DocumentFrame(m_session, m_dm, m_messages, SalesBillKind(), m_rules, this);
    m_frame->setGoodsPicking(&m_picking);
    m_frame->setReport(&context.report);
    m_rules.attach(*m_frame);
    m_view = new DocumentFrameWidget(m_session, *m_frame, this);
    m_pages =
        std::make_unique<SalesBillPages>(this, m_session, m_dm, m_messages, *m_frame,
                                         QStringLiteral("销售业务"), QStringLiteral("销售记录"));
    ControlBinder &binder = m_view->binder();

    const SalesHeaderLookups lookups = BindSalesHeaderLookups(binder, m_dm);
    a2 = SalesOrderNumberBox(binder);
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
    // R1 has to be editable: showFooter writes the rules' label with setEditText, which has no
    // effect on a combo box without a line edit. It also lets a label be shown that is not among
    // the listed ones.
    R1 = SalesLookupBox("R1");
    R1->setEditable(true);
    R1->addItems(DiscountLabels());
    c1 = new QCheckBox(QStringLiteral("批发销售"));
    c1->setObjectName(QStringLiteral("c1"));
    c3 = new QCheckBox(QStringLiteral("贵宾销售"));
    c3->setObjectName(QStringLiteral("c3"));
    e_units = EntryUnitBox(*m_frame, m_dm);
    auto *b10 = NamedToolButton("b10", QStringLiteral("序列号录入"));
    b9 = NamedToolButton("b9", QStringLiteral("查询进价"));
    b11 = NamedToolButton("b11", QStringLiteral("客户历史"));
    b11->setEnabled(false);
    // Shown: the weight tally has no other way in.
    auto *RzToolButton1 = NamedToolButton("RzToolButton1", QStringLiteral("重量计算"));
    // The lambda keeps a reference to the command object, not a copy, so that object must live as
    // long as this button can be clicked.
    connect(RzToolButton1, &QToolButton::clicked, this,
            [&commands = context.commands] { commands.run(QStringLiteral("WeightTally")); });

    QWidget *orderButtons = SalesOrderButtons(m_session, m_dm, m_messages, *m_frame, 3, false,
                                              [this] { m_rules.CustomerChanged(); });
    // Four captioned columns, so that the header fits beside the number box and the stamps on
    // a 1024-pixel screen; the order box, as wide as a whole order number, shares the last
    // column with the row of buttons.
    PlaceSalesHeaderRows(m_view->headerArea(),
                         {
                             {{QStringLiteral("客户"), SideBySide({a3, SB1})},
                              {QStringLiteral("贵宾号"), a13},
                              {QStringLiteral("销售日期"), lookups.a4},
                              {QStringLiteral("销售类型"), lookups.a1}},
                             {{QStringLiteral("仓库"), lookups.a5},
                              {QStringLiteral("销售员"), lookups.a6},
                              {QStringLiteral("收款期限"), a15},
                              {QStringLiteral("单据流水"), lookups.a24}},
                             {{QStringLiteral("折扣%"), SideBySide({a10, R1})},
                              {QStringLiteral("税项%"), a11},
                              {QStringLiteral("开单人员"), lookups.a9},
                              {QStringLiteral("订单"), SideBySide({a2, orderButtons})}},
                             {{QStringLiteral("备注"), a7},
                              {QString(), SideBySide({c1, c3})},
                              {QStringLiteral("单位"), e_units},
                              {QString(), SideBySide({b11, b9, RzToolButton1})}},
                         });
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    // The purchase prices of the goods being entered, beside the customer's.
    g4 = ReadOnlyGrid("g4", m_pages->history().purchasePrices(),
                      {QStringLiteral("进货供应商"), QStringLiteral("进货日期"),
                       QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("商品价格")});
    g4->setMaximumHeight(160);
    // Hidden until togglePurchasePrices has found prices for the goods being entered.
    g4->hide();
    // Serials are entered for a saved bill: the button stays usable while browsing.
    m_pages->place(m_view, footer, {g4}, {b10});
    // The remark is changed in the grid too; a double click on a line of a saved bill enters
    // its serials.
    m_view->addLineColumns({LineColumn("商品备注", "商品备注", 120, false)});
    // The grid is looked up by its object name. If the view has no grid called g1, nothing is
    // connected and the serials are reached through b10 alone.
    if (auto *lines = m_view->findChild<DataGrid *>(QStringLiteral("g1")))
        connect(lines, &QAbstractItemView::doubleClicked, this, [this] {
            // While editing a double click edits the cell.
            if (!m_frame->editing())
                openSerials();
        });
    EnterInRemarkAddsLine(m_view);
    // The order of this list matters: warehouse, salesperson, remark, then the goods box of the
    // entry panel. Without a goods box to end on, the chain is not set up at all.
    if (auto *goodsBox = m_view->findChild<QWidget *>(QStringLiteral("E_tm")))
        EnterMovesFocus(this, {lookups.a5, lookups.a6, a7, goodsBox});
    connect(b9, &QToolButton::clicked, this, &TSell_frm::togglePurchasePrices);
    connect(b11, &QToolButton::clicked, this, [this] { m_pages->ShowCustomerGoods(); });
    // A loss is drawn in red, serials that do not match the quantity in maroon.
    m_view->setLineForeground([this](int row) -> QVariant {
        // The mark is asked from the rules for each row as it is needed, so nothing is stored
        // here. An unmarked row falls through to the empty QVariant, which names no colour.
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
        // A card refused is told; the keyboard comes back to it selected (the keyboard rules).
        RunGuarded(m_messages, [this] { m_rules.MemberCard(a13->text()); });
    });
    // The boxes use clicked, which Qt emits for the user's action but not for setChecked.
    // showBoxes can therefore set them from the rules without calling setWholesale or setMember
    // again; with toggled the two would feed each other.
    connect(c1, &QCheckBox::clicked, this, [this](bool on) { m_rules.setWholesale(on); });
    connect(c3, &QCheckBox::clicked, this, [this](bool on) { m_rules.setMember(on); });
    connect(&m_rules, &SalesBillRules::boxesChanged, this, &TSell_frm::showBoxes);
    // textActivated comes only from a choice made by the user, so the setEditText in showFooter
    // does not count as a new discount. The footer is redrawn even if the label was refused, which
    // brings the totals in line with what the rules hold.
    connect(R1, &QComboBox::textActivated, this, [this](const QString &label) {
        RunGuarded(m_messages, [&] { m_rules.DiscountLabelChosen(label); });
        showFooter();
    });
    connect(b10, &QToolButton::clicked, this, &TSell_frm::openSerials);
    FollowSalesBill(
        this, *m_frame, [this] { showCustomer(); }, [this] { showFooter(); });
    connect(m_frame, &DocumentFrame::entryChanged, this, &TSell_frm::entryGoodsChanged);
    connect(m_frame, &DocumentFrame::stateChanged, this, [this] {
        // These four follow the editing state here; SB1 is not among them, which is why
        // pickCustomer checks editing itself.
        const bool editing = m_frame->editing();
        for (QWidget *control : std::initializer_list<QWidget *>{c1, c3, R1, e_units})
            control->setEnabled(editing);
        showFooter();
    });
    // Opening comes after the connections, so signals sent while the view opens already reach
    // their slots. The three calls below fill the controls in any case, also when opening sent no
    // signal.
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
    // The button can be clicked while a saved bill is only being browsed; the customer of such a
    // bill must not change.
    if (!m_frame->editing())
        return;
    // An empty result means no customer was picked: the bill and the keyboard focus stay as they
    // were.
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
    // Amounts a rate takes beyond what money holds are told, never thrown out of the slot.
    RunGuarded(m_messages, [this] {
        // The totals come first: if they fail, the discount label, the footer text and the panes
        // are left as they were, not half updated.
        const SalesTotals sums = m_rules.totals();
        // The user may be typing a discount in R1, and writing the label now would overwrite it.
        // The label is caught up by the next call made after the focus has left.
        if (!R1->hasFocus())
            R1->setEditText(m_rules.discountLabel());
        footer->setText(QStringLiteral("销售总额: ￥%1    折扣总额: ￥%2    扣税总额: ￥%3    "
                                       "实收金额: ￥%4")
                            .arg(sums.amount.toString(2), sums.discount.toString(2),
                                 sums.tax.toString(2), sums.due.toString(2)));
        m_pages->ShowStatusPanes();
    });
}

void TSell_frm::openSerials()
{
    // Stays empty when the rules refuse the line, when the operator declines, or when the call
    // fails inside RunGuarded; in each case no dialog opens.
    std::optional<SerialContext> context;
    RunGuarded(m_messages, [&] { context = m_rules.SerialsOfCurrentLine(); });
    if (!context)
        return;
    Txlhjlfrm serials(m_session, m_dm, m_messages, *context, this);
    serials.exec();
    // Recounted whatever exec returned, since its result does not tell here whether serials
    // changed. The count must come before the refresh, so that the lines are redrawn with the new
    // numbers.
    m_rules.CountSerials();
    m_frame->lines().refresh();
}

void TSell_frm::closeEvent(QCloseEvent *event)
{
    // This override decides nothing itself: the event is handed over whole, and the base class is
    // not called.
    m_pages->Closing(event);
}

void TSell_frm::showEvent(QShowEvent *event)
{
    // The main window's panes are reachable once the window sits in its work area.
    QWidget::showEvent(event);
    m_pages->ShowStatusPanes();
}

void TSell_frm::entryGoodsChanged()
{
    // Prices still on show would belong to the previous goods, so the grid is hidden and has to be
    // asked for again.
    if (m_pages->GoodsChanged())
        g4->hide();
    b11->setEnabled(m_pages->goods() != 0);
}

void TSell_frm::togglePurchasePrices()
{
    // The same button closes the grid, and closing needs neither goods nor the right.
    if (g4->isVisible()) {
        g4->hide();
        return;
    }
    // The goods are tested first, so the right is not even asked for while nothing is being
    // entered.
    if (m_pages->goods() == 0 || !m_frame->checkRight(206))
        return;
    // Starts as false so that a query that fails leaves the grid hidden, just as one that finds no
    // prices does.
    bool found = false;
    RunGuarded(m_messages, [&] { found = m_pages->history().PurchasePrices(m_pages->goods()); });
    g4->setVisible(found);
}
