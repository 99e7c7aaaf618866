#include "trade/sales/enterprise_sales_window.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/frame/document_frame_widget.h"
#include "core/frame/named_button.h"
#include "core/grid/control_binder.h"
#include "core/ui/command_dispatch.h"
#include "core/ui/form_helpers.h"
#include "core/ui/window_registry.h"
#include "trade/sales/sales_controls.h"
#include "trade/sales/sales_order_buttons.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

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
    m_frame->setQuickSettlement([&commands = context.commands](const SettleRequest &) {
        commands.run(QStringLiteral("k4_1"));
    });
    m_rules.attach(*m_frame);
    m_view = new DocumentFrameWidget(m_session, *m_frame, this);
    ControlBinder &binder = m_view->binder();

    const SalesHeaderLookups lookups = BindSalesHeaderLookups(binder, m_dm);
    a3 = SalesHeaderBox("a3", 140);
    a3->setReadOnly(true);
    SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    auto *a2 = SalesHeaderBox("a2", 110);
    binder.bind(a2, QStringLiteral("订单编号"));
    binder.setReadOnly(a2, true);
    // The order fixes the customer until the bill is saved or cancelled.
    QWidget *orderButtons =
        SalesOrderButtons(m_session, m_dm, m_messages, *m_frame, 31, true, [this] {
            m_rules.CustomerChosen(m_frame->header().asInt(QStringLiteral("客户编号")));
            SB1->setEnabled(false);
        });
    auto *b9 = NamedToolButton("b9", QStringLiteral("显示订单"));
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
    e2->setEditable(true);
    e2->addItems({QStringLiteral("件"), QStringLiteral("箱"), QStringLiteral("包"),
                  QStringLiteral("支"), QStringLiteral("扎"), QStringLiteral("台"),
                  QStringLiteral("瓶"), QStringLiteral("次"), QStringLiteral("张"),
                  QStringLiteral("批"), QStringLiteral("个"), QStringLiteral("公斤")});
    e4 = SalesHeaderBox("e4", 50);
    e_dj = SalesHeaderBox("e_dj", 90);

    PlaceSalesHeaderRows(m_view->headerArea(),
                         {
                             {{QStringLiteral("客户"), a3},
                              {QString(), SB1},
                              {QStringLiteral("送货电话"), boxes.value(QStringLiteral("送货电话"))},
                              {QStringLiteral("送货地址"), boxes.value(QStringLiteral("送货地址"))},
                              {QStringLiteral("联系人"), boxes.value(QStringLiteral("联系人"))},
                              {QStringLiteral("销售日期"), lookups.a4}},
                             {{QStringLiteral("仓库"), lookups.a5},
                              {QStringLiteral("销售员"), lookups.a6},
                              {QStringLiteral("销售类型"), lookups.a1},
                              {QStringLiteral("收款期限"), boxes.value(QStringLiteral("收款期限"))},
                              {QStringLiteral("折扣%"), boxes.value(QStringLiteral("折扣比例"))},
                              {QStringLiteral("税项%"), boxes.value(QStringLiteral("税项比例"))}},
                             {{QStringLiteral("备注"), boxes.value(QStringLiteral("备注"))},
                              {QStringLiteral("预付款"), boxes.value(QStringLiteral("预付款"))},
                              {QStringLiteral("每件数量"), e1},
                              {QStringLiteral("件单位"), e2},
                              {QStringLiteral("件数"), e4},
                              {QStringLiteral("客户订单号"), e_dj}},
                             {{QStringLiteral("订单"), a2},
                              {QString(), orderButtons},
                              {QString(), b9}},
                         });
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addWidget(footer);

    connect(SB1, &QToolButton::clicked, this, &TSellQY_frm::pickCustomer);
    connect(b9, &QToolButton::clicked, this, &TSellQY_frm::showOrderLines);
    connect(m_frame, &DocumentFrame::stateChanged, this, [this] {
        if (!m_frame->editing())
            SB1->setEnabled(true);
    });
    for (QLineEdit *box : {e1, e4, e_dj})
        connect(box, &QLineEdit::textEdited, this, &TSellQY_frm::readPack);
    connect(e2, &QComboBox::currentTextChanged, this, &TSellQY_frm::readPack);
    FollowSalesBill(
        this, *m_frame, [this] { showCustomer(); }, [this] { showFooter(); });
    // After a line is added the pack boxes start again.
    connect(m_frame, &DocumentFrame::entryChanged, this, [this] {
        const PackEntry &pack = m_rules.pack();
        e1->setText(pack.perPack);
        e2->setCurrentText(pack.unit);
        e4->setText(pack.packs);
        e_dj->setText(pack.orderReference);
    });
    RunGuarded(m_messages, [this] { m_view->open(); });
    showCustomer();
    showFooter();
}

TSellQY_frm::~TSellQY_frm() = default;

void TSellQY_frm::readPack()
{
    PackEntry &pack = m_rules.pack();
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
    if (!m_frame->editing())
        return;
    if (const std::optional<int> id = PickSalesCustomer(m_session, m_dm, m_messages, 30, this))
        RunGuarded(m_messages, [&] { m_rules.CustomerChosen(*id); });
}

void TSellQY_frm::showOrderLines()
{
    const LineEntry &entry = m_frame->entry();
    if (entry.name.isEmpty())
        return;
    if (const std::optional<QString> reference = PickOpenOrderLine(
            m_dm, m_frame->header().asInt(QStringLiteral("客户编号")), entry.goodsId(), this)) {
        e_dj->setText(*reference);
        readPack();
        if (QWidget *note = m_view->findChild<QWidget *>(QStringLiteral("e_bz")))
            note->setFocus();
    }
}

void TSellQY_frm::showCustomer()
{
    a3->setText(m_rules.customerName());
}

void TSellQY_frm::showFooter()
{
    const SalesTotals sums = m_rules.totals();
    footer->setText(QStringLiteral("销售总额: ￥%1    折扣总额: ￥%2    扣税总额: ￥%3    "
                                   "本单销售金额: ￥%4    实收金额: ￥%5")
                        .arg(sums.amount.toString(2), sums.discount.toString(2),
                             sums.tax.toString(2), sums.due.toString(2),
                             m_rules.dueAfterPrepayment().toString(2)));
}

void TSellQY_frm::closeEvent(QCloseEvent *event)
{
    if (m_frame->MayClose())
        event->accept();
    else
        event->ignore();
}
