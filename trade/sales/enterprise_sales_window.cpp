/*
 * Builds the enterprise sales bill window and keeps its boxes in step with the document frame and
 * the bill rules. The constructor creates the frame, attaches the rules, binds the header boxes to
 * their fields, wires the signals and opens the view last. The pack boxes are not bound to fields:
 * readPack() carries typed text into m_rules.pack(), and the frame's entryChanged signal carries
 * the rules' packs back. A customer taken from the list, the picker or an order goes through
 * m_rules.CustomerChosen(). The footer and the order remark are read from the rules again whenever
 * the bill reports a change.
 */
#include "trade/sales/enterprise_sales_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/grid_column.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/menu_commands.h"
#include "common/ui/window_registry.h"
#include "trade/sales/sales_controls.h"
#include "trade/sales/sales_order_buttons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

// m_rules is built with a reference to m_orders, so m_orders has to stay declared before it in the
// class: members are constructed in declaration order, not in the order of this list.
TSellQY_frm::TSellQY_frm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_rules(context.session, context.dm, context.messages, m_orders)
    , m_picking(context.session, context.dm, context.messages, this)
{
    setWindowTitle(QStringLiteral("企业产品销售出仓"));
    m_frame = new DocumentFrame(m_session, m_dm, m_messages, EnterpriseSalesKind(), m_rules, this);
    m_frame->setGoodsPicking(&m_picking);
    m_frame->setReport(&context.report);
    // The enterprise bill is settled in the receipts window, not by the quick settlement.
    m_frame->setQuickSettlement([&commands = context.commands, this](const SettleRequest &) {
        if (commands.isAvailable(QStringLiteral("k4_1")))
            commands.run(QStringLiteral("k4_1"));
        else
            m_messages.ShowInfo(QStringLiteral("收款业务窗口尚未开通，本单暂不能在此收款~！"));
    });
    // The rules are attached before the view is built and opened, so that they already listen when
    // the first bill is shown.
    m_rules.attach(*m_frame);
    m_view = new DocumentFrameWidget(m_session, *m_frame, this);
    m_pages = std::make_unique<SalesBillPages>(this, m_session, m_dm, m_messages, *m_frame,
                                               QStringLiteral("企业销售开单"),
                                               QStringLiteral("历史记录"));
    ControlBinder &binder = m_view->binder();

    const SalesHeaderLookups lookups = BindSalesHeaderLookups(binder, m_dm);
    // The customer table is the list behind a3, so it is opened before the binding that draws on
    // it. The box shows 名称 and keeps 编号 as its data, which the activated handler below reads back
    // as the id.
    m_dm.EnsureOpen(m_dm.Q_MCustomer);
    a3 = SalesLookupBox("a3");
    binder.bind(a3, QStringLiteral("客户编号"), &m_dm.Q_MCustomer, QStringLiteral("编号"),
                QStringLiteral("名称"));
    SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    QLineEdit *a2 = SalesOrderNumberBox(binder);
    // The order fixes the customer until the bill is saved or cancelled.
    QWidget *orderButtons =
        SalesOrderButtons(m_session, m_dm, m_messages, *m_frame, 31, true, [this] {
            m_rules.CustomerChosen(m_frame->header().asInt(QStringLiteral("客户编号")));
            a3->setEnabled(false);
            SB1->setEnabled(false);
        });
    auto *b9 = NamedToolButton("b9", QStringLiteral("显示订单"));
    // Control name and header field, one pair per plain text box. The boxes are also kept by field
    // name, because the layout further down fetches them that way; a field asked for there but
    // missing here would come back as a null pointer.
    const QList<QPair<const char *, const char *>> bound = {
        {"a12", "送货电话"}, {"a13", "送货地址"}, {"a23", "联系人"}, {"a20", "收款期限"},
        {"a10", "折扣比例"}, {"a11", "税项比例"}, {"a7", "备注"},    {"m5", "预付款"}};
    QHash<QString, QLineEdit *> boxes;
    for (const auto &[name, field] : bound) {
        QLineEdit *box = SalesHeaderBox(name, 60);
        binder.bind(box, QString::fromUtf8(field));
        boxes.insert(QString::fromUtf8(field), box);
    }
    e1 = SalesHeaderBox("e1", 50);
    e2 = SalesLookupBox("e2");
    // The listed units are suggestions: the box is editable, and readPack() takes its current
    // text, so a unit outside the list is accepted too.
    e2->setEditable(true);
    e2->addItems({QStringLiteral("件"), QStringLiteral("箱"), QStringLiteral("包"),
                  QStringLiteral("支"), QStringLiteral("扎"), QStringLiteral("台"),
                  QStringLiteral("瓶"), QStringLiteral("次"), QStringLiteral("张"),
                  QStringLiteral("批"), QStringLiteral("个"), QStringLiteral("公斤")});
    e4 = SalesHeaderBox("e4", 50);
    e_dj = SalesHeaderBox("e_dj", 90);
    l14 = new QLabel;
    l14->setObjectName(QStringLiteral("l14"));

    // A long order remark is cut, never widens the window; the whole of it is its tip.
    l14->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const auto box = [&boxes](const char *field) { return boxes.value(QString::fromUtf8(field)); };
    // Four captioned columns, so that the header fits beside the number box and the stamps on
    // a 1024-pixel screen; the order and its remark take the last row.
    PlaceSalesHeaderRows(m_view->headerArea(),
                         {
                             {{QStringLiteral("客户"), SideBySide({a3, SB1})},
                              {QStringLiteral("销售日期"), lookups.a4},
                              {QStringLiteral("销售类型"), lookups.a1},
                              {QStringLiteral("仓库"), lookups.a5}},
                             {{QStringLiteral("联系人"), box("联系人")},
                              {QStringLiteral("送货电话"), box("送货电话")},
                              {QStringLiteral("送货地址"), box("送货地址")},
                              {QStringLiteral("销售员"), lookups.a6}},
                             {{QStringLiteral("收款期限"), box("收款期限")},
                              {QStringLiteral("折扣%"), box("折扣比例")},
                              {QStringLiteral("税项%"), box("税项比例")},
                              {QStringLiteral("预付款"), box("预付款")}},
                             {{QStringLiteral("每件数量"), e1},
                              {QStringLiteral("件单位"), e2},
                              {QStringLiteral("件数"), e4},
                              {QStringLiteral("客户订单号"), e_dj}},
                             {{QStringLiteral("备注"), box("备注")},
                              {QStringLiteral("开单人员"), lookups.a9},
                              {QStringLiteral("单据流水"), lookups.a24}},
                             {{QStringLiteral("订单"), SideBySide({a2, orderButtons, b9})},
                              {QStringLiteral("订单备注:"), l14}},
                         });
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    m_pages->place(m_view, footer, {}, {});
    // Packs and pack size are changed in the grid, the quantity follows them.
    m_frame->lines().addLookupField(QStringLiteral("商品条形码"), QStringLiteral("商品编号"),
                                    &m_dm.Q_Product, QStringLiteral("商品编号"),
                                    QStringLiteral("条形码"));
    m_view->setLineColumns({
        LineColumn("客户订单号", "客户订单号", 90, false),
        LineColumn("品名", "品名", 160, true),
        LineColumn("件数量", "件数", 50, false),
        LineColumn("件单位", "件单位", 45, false),
        LineColumn("件规格", "件规格", 55, false),
        LineColumn("数量", "销售数量", 70, true),
        LineColumn("单位", "单位", 50, true),
        LineColumn("商品价格", "商品价格", 80, false),
        LineColumn("小计", "小计", 90, true),
        LineColumn("商品备注", "商品备注", 120, false),
        LineColumn("商品条形码", "商品条形码", 110, true),
    });
    // The total quantity is the packs' product; Enter in the remark adds the line.
    if (auto *quantity = m_view->findChild<QLineEdit *>(QStringLiteral("e_quantity")))
        quantity->setReadOnly(true);
    // Enter in the pack count skips the quantity box, which cannot be typed in, and goes on to the
    // price. The boxes of the view are found by object name, so a renamed one is skipped here
    // without an error.
    connect(e4, &QLineEdit::returnPressed, this, [this] {
        if (QWidget *price = m_view->findChild<QWidget *>(QStringLiteral("e_price")))
            price->setFocus();
    });
    EnterInRemarkAddsLine(m_view);

    connect(SB1, &QToolButton::clicked, this, &TSellQY_frm::pickCustomer);
    // The activated signal comes only from a choice made by the user, so a customer that the
    // binding shows from the header does not run the customer rule again. The focus moves on to
    // the goods box even when the rule reported an error.
    connect(a3, &QComboBox::activated, this, [this] {
        RunGuarded(m_messages, [this] { m_rules.CustomerChosen(a3->currentData().toInt()); });
        if (QWidget *goods = m_view->findChild<QWidget *>(QStringLiteral("E_tm")))
            goods->setFocus();
    });
    connect(b9, &QToolButton::clicked, this, &TSellQY_frm::showOrderLines);
    // The counterpart of the lock set by the order buttons: as soon as the frame is no longer
    // editing, saved or cancelled, the customer can be chosen again for the next bill.
    connect(m_frame, &DocumentFrame::stateChanged, this, [this] {
        if (!m_frame->editing()) {
            a3->setEnabled(true);
            SB1->setEnabled(true);
        }
    });
    // textEdited is sent for typing only, so the setText() calls in the entryChanged handler do
    // not come back through readPack().
    for (QLineEdit *box : {e1, e4, e_dj})
        connect(box, &QLineEdit::textEdited, this, &TSellQY_frm::readPack);
    // This signal also fires when the text is set from code, unlike textEdited above; that is why
    // the entryChanged handler blocks e2 while it fills it.
    connect(e2, &QComboBox::currentTextChanged, this, &TSellQY_frm::readPack);
    FollowSalesBill(
        this, *m_frame, [this] { showOrderRemark(); }, [this] { showFooter(); });
    // An order number can reach the header by more ways than typing, so the remark follows the
    // field and not the box.
    connect(&m_frame->header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"订单编号")
            showOrderRemark();
    });
    // The pack boxes show the rules' packs (after a line is added they start again).
    connect(m_frame, &DocumentFrame::entryChanged, this, [this] {
        const EnterprisePackEntry &pack = m_rules.pack();
        e1->setText(pack.perPack);
        {
            // Shown, not typed: reading the boxes now would take the others' old texts.
            const QSignalBlocker shown(e2);
            // On an editable box this sets the text even when the unit is not among the listed
            // ones.
            e2->setCurrentText(pack.unit);
        }
        e4->setText(pack.packs);
        e_dj->setText(pack.orderReference);
        // A goods picked: its open order lines for the customer, once the pick is through.
        if (m_pages->GoodsChanged() && m_pages->goods() != 0)
            QTimer::singleShot(0, this, &TSellQY_frm::showOrderLines);
    });
    // Comes after the bindings, columns and connections, so that they all see the first bill. An
    // error is reported and the window still comes up, with remark and footer filled once by the
    // two calls below.
    RunGuarded(m_messages, [this] { m_view->open(); });
    showOrderRemark();
    showFooter();
}

TSellQY_frm::~TSellQY_frm() = default;

// Copies all four boxes, not just the one that changed, into the rules' pack entry, lets the rules
// work out the line and then shows the resulting quantity. It must also be called by hand after a
// box is filled from code, since setText() does not send textEdited.
void TSellQY_frm::readPack()
{
    EnterprisePackEntry &pack = m_rules.pack();
    pack.perPack = e1->text();
    pack.unit = e2->currentText();
    pack.packs = e4->text();
    pack.orderReference = e_dj->text();
    m_rules.PackChanged();
    if (auto *quantity = m_view->findChild<QLineEdit *>(QStringLiteral("e_quantity")))
        quantity->setText(m_frame->entry().quantity);
}

void TSellQY_frm::pickCustomer()
{
    // Outside editing the button does nothing, as a choice would change a bill that is not open
    // for it. Leaving the picker without a choice keeps the customer as it was.
    if (!m_frame->editing())
        return;
    if (const std::optional<int> id = PickSalesCustomer(m_session, m_dm, m_messages, 30, this))
        RunGuarded(m_messages, [&] { m_rules.CustomerChosen(*id); });
}

void TSellQY_frm::showOrderLines()
{
    const LineEntry &entry = m_frame->entry();
    // Without a goods in the entry line there is nothing to look up. The header's customer and the
    // entry's goods together select the open order lines.
    if (entry.name.isEmpty())
        return;
    if (const std::optional<QString> reference = PickOpenOrderLine(
            m_dm, m_frame->header().asInt(QStringLiteral("客户编号")), entry.goodsId(), this)) {
        // Setting the text does not trigger readPack(), so it is called here to get the reference
        // into the rules. The focus then goes to the remark, where Enter adds the line; with no
        // order line chosen, box and focus stay as they are.
        e_dj->setText(*reference);
        readPack();
        if (QWidget *note = m_view->findChild<QWidget *>(QStringLiteral("e_bz")))
            note->setFocus();
    }
}

void TSellQY_frm::showOrderRemark()
{
    RunGuarded(m_messages, [this] {
        l14->setText(m_rules.orderRemark());
        l14->setToolTip(l14->text());
    });
}

void TSellQY_frm::showFooter()
{
    // Amounts a rate takes beyond what money holds are told, never thrown out of the slot.
    RunGuarded(m_messages, [this] {
        // The text is set only after every amount has been worked out, so an amount that fails
        // leaves the previous footer standing and skips the status panes.
        const SalesTotals sums = m_rules.totals();
        footer->setText(QStringLiteral("销售总额: ￥%1    折扣总额: ￥%2    扣税总额: ￥%3    "
                                       "本单销售金额: ￥%4    实收金额: ￥%5")
                            .arg(sums.amount.toString(2), sums.discount.toString(2),
                                 sums.tax.toString(2), sums.due.toString(2),
                                 m_rules.dueAfterPrepayment().toString(2)));
        m_pages->ShowStatusPanes();
    });
}

void TSellQY_frm::closeEvent(QCloseEvent *event)
{
    // The base handler is not called, so whether the window closes is decided by what Closing()
    // leaves in the event.
    m_pages->Closing(event);
}

void TSellQY_frm::showEvent(QShowEvent *event)
{
    // The main window's panes are reachable once the window sits in its work area.
    QWidget::showEvent(event);
    m_pages->ShowStatusPanes();
}
