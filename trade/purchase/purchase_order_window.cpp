/*
 * Builds the purchase-order window: the constructor makes the header controls, binds them to
 * columns of the order's header, lays them out and connects the header's signals before it opens
 * the frame. The contact boxes and the order total are bound to no column, so showSupplier and
 * showTotal fill them from the rules object whenever the order, its supplier or its lines change.
 * pickSupplier goes the other way and writes a supplier chosen in the finder into the header.
 */
#include "trade/purchase/purchase_order_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/choice_box.h"
#include "common/grid/control_binder.h"
#include "common/routines/data_module.h"
#include "core/data/field_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TPur_DJfrm::TPur_DJfrm(const WindowContext &context)
    : PurchaseWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    DocumentFrame &frame = m_rules.frame();
    setUpFrame(frame, QStringLiteral("采购订单管理"));
    DocumentFrameWidget &shown = frameWidget();
    ControlBinder &binder = shown.binder();
    QDateEdit *d_order = dateBox("d_order", "开单日期");
    QDateEdit *d_delivery = dateBox("d_delivery", "交货日期");
    QComboBox *E_supplier = listBox("E_supplier", "客户", context.dm.Q_Provider, "编号", "名称");
    QToolButton *findSupplier = NamedToolButton("SpeedButton1", QStringLiteral("..."));
    auto *E_payment = new ChoiceBox({QStringLiteral("现金"), QStringLiteral("月结")}, true);
    E_payment->setObjectName(QStringLiteral("E_payment"));
    binder.bind(E_payment, QStringLiteral("付款方式"));
    QLineEdit *E_note = textBox("E_note", "备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    binder.bind(E_maker, QStringLiteral("开单人"));
    binder.setReadOnly(E_maker, true);
    auto *c_stop = new QCheckBox(QStringLiteral("终止执行"));
    c_stop->setObjectName(QStringLiteral("c_stop"));
    binder.bind(c_stop, QStringLiteral("终止"));
    auto *c_done = new QCheckBox(QStringLiteral("已完成"));
    c_done->setObjectName(QStringLiteral("c_done"));
    binder.bind(c_done, QStringLiteral("完成"));
    // Receipts complete an order, so 完成 is shown here but cannot be ticked by hand, while 终止 above
    // it stays open to the operator.
    binder.setReadOnly(c_done, true);
    E_contact = shownBox("E_contact", 80);
    E_phone = shownBox("E_phone", 100);
    E_fax = shownBox("E_fax", 100);
    E_address = shownBox("E_address", 160);
    m1 = shownBox("m1", 110);
    m1->setStyleSheet(QStringLiteral("color: red"));

    // Three captioned boxes a row, narrow enough to fit beside the number box and the stamp in
    // a window on a 1024-pixel screen.
    for (QWidget *box :
         std::initializer_list<QWidget *>{E_supplier, E_contact, E_phone, E_fax, E_address, m1})
        box->setMinimumWidth(90);
    put(0, 0, QStringLiteral("订单日期"), d_order);
    put(0, 1, QStringLiteral("交货日期"), d_delivery);
    put(0, 2, QStringLiteral("付款方式"), E_payment);
    put(1, 0, QStringLiteral("供货商"), E_supplier, findSupplier);
    put(1, 1, QStringLiteral("联系人"), E_contact);
    put(1, 2, QStringLiteral("电话"), E_phone);
    put(2, 0, QStringLiteral("地址"), E_address);
    put(2, 1, QStringLiteral("传真"), E_fax);
    put(2, 2, QStringLiteral("制单人"), E_maker);
    put(3, 0, QStringLiteral("订单备注"), E_note);
    put(3, 1, QStringLiteral("订单总额"), m1);
    auto *flags = new QHBoxLayout;
    flags->addWidget(c_stop);
    flags->addWidget(c_done);
    flags->addStretch();
    headerGrid()->addLayout(flags, 3, 4, 1, 2);

    GridColumn done;
    done.fieldName = QStringLiteral("完成");
    done.width = 40;
    done.readOnly = true;
    // Copied from the column above, so it is read-only too; just the field and the width differ.
    GridColumn received = done;
    received.fieldName = QStringLiteral("完成数量");
    received.width = 70;
    shown.addLineColumns({done, received});

    connect(findSupplier, &QToolButton::clicked, this, &TPur_DJfrm::pickSupplier);
    // Scrolling covers the move to another order, the field signal below a new supplier within the
    // same order. Without the second, the boxes would keep the former supplier's contact until the
    // next scroll.
    connect(&frame.header(), &Dataset::afterScroll, this, &TPur_DJfrm::showSupplier);
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"客户")
            showSupplier();
    });
    followLines([this] { showTotal(); });
    shown.open();
    // Both are called once by hand, so that the unbound boxes are filled whatever signals the
    // opening raised.
    showSupplier();
    showTotal();
}

void TPur_DJfrm::showSupplier()
{
    // All four boxes are set on each call, so an empty contact clears them and nothing of the
    // previous supplier stays on screen.
    const SupplierContact contact = m_rules.supplier();
    E_contact->setText(contact.contact);
    E_phone->setText(contact.phone);
    E_fax->setText(contact.fax);
    E_address->setText(contact.address);
}

void TPur_DJfrm::showTotal()
{
    // The amount is the frame's total of the lines, not a header column, so it needs no saved
    // order.
    m1->setText(MoneyText(m_rules.frame().totals().amount));
}

void TPur_DJfrm::pickSupplier()
{
    DocumentFrame &frame = m_rules.frame();
    // The pick writes into the header, so outside editing the button does nothing.
    if (!frame.editing())
        return;
    // Without a pick the header and the focus stay as they are.
    if (const std::optional<FinderPick> pick = find(7)) {
        pick->applyFields(QStringLiteral("Q1"), frame.header());
        if (QWidget *goods = findChild<QWidget *>(QStringLiteral("E_tm")))
            goods->setFocus();
    }
}
