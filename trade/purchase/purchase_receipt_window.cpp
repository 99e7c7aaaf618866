#include "trade/purchase/purchase_receipt_window.h"

#include "core/app/data_module.h"
#include "core/app/session.h"
#include "core/frame/document_frame_widget.h"
#include "core/frame/named_button.h"
#include "core/frame/open_by_number.h"
#include "core/grid/control_binder.h"
#include "trade/purchase/purchase_order.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TIn_profrm::TIn_profrm(const WindowContext &context)
    : PurchaseWindow(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    DocumentFrame &frame = m_rules.frame();
    setUpFrame(frame, QStringLiteral("采购进仓"));
    m_rules.setPaymentInProgress([&documents = context.documents] {
        return documents.editState(QStringLiteral("TYSgxslsfrm")) != EditState::Browse;
    });
    DocumentFrameWidget &shown = frameWidget();
    ControlBinder &binder = shown.binder();
    DataModule &dm = context.dm;
    QDateEdit *d_receipt = dateBox("d_receipt", "进货日期");
    QComboBox *E_billType =
        listBox("E_billType", "进货票据", dm.Q_Billtype, "排列编号", "类别名字");
    QComboBox *E_warehouse =
        listBox("E_warehouse", "仓库编号", dm.Q_Warehouse, "仓库编号", "仓库名字");
    QComboBox *E_employee = listBox("E_employee", "收货人编号", dm.Q_Employee, "编号", "名字");
    e4 = shownBox("e4", 160);
    QToolButton *findSupplier = NamedToolButton("SpeedButton1", QStringLiteral("..."));
    QLineEdit *e5 = shownBox("e5", 130);
    binder.bind(e5, QStringLiteral("订单编号"));
    binder.setReadOnly(e5, true);
    QToolButton *findOrder = NamedToolButton("SpeedButton3", QStringLiteral("..."));
    QToolButton *importOrder = NamedToolButton("b_import", QStringLiteral("导入订单"));
    importOrder->setToolTip(QStringLiteral("查询订单后，点击这里导入订单明细数据"));
    QLineEdit *E_term = textBox("E_term", "付款期限");
    QLineEdit *E_discount = textBox("E_discount", "折扣比例");
    QLineEdit *E_note = textBox("E_note", "进货备注");
    QLineEdit *E_maker = shownBox("E_maker", 80);
    binder.bind(E_maker, QStringLiteral("开单人员"));
    binder.setReadOnly(E_maker, true);
    auto *c_warn = new QCheckBox(QStringLiteral("进货价格提示"));
    c_warn->setObjectName(QStringLiteral("c_warn"));
    c_warn->setChecked(true);
    m1 = shownBox("m1", 100);
    m2 = shownBox("m2", 100);
    m3 = shownBox("m3", 100);
    m3->setStyleSheet(QStringLiteral("color: red"));

    put(0, 0, QStringLiteral("供货商"), e4, findSupplier);
    put(0, 1, QStringLiteral("采购日期"), d_receipt);
    put(0, 2, QStringLiteral("进仓仓库"), E_warehouse);
    put(0, 3, QStringLiteral("采 购 员"), E_employee);
    put(1, 0, QStringLiteral("订单号码"), e5, findOrder);
    put(1, 1, QStringLiteral("进货票据"), E_billType);
    put(1, 2, QStringLiteral("付款期限(天)"), E_term);
    put(1, 3, QStringLiteral("折扣(%)"), E_discount);
    put(2, 0, QStringLiteral("备注(M)"), E_note);
    put(2, 1, QStringLiteral("制 单 人"), E_maker);
    headerGrid()->addWidget(importOrder, 2, 4);
    headerGrid()->addWidget(c_warn, 2, 5);
    put(3, 0, QStringLiteral("采购总额"), m1);
    put(3, 1, QStringLiteral("折扣总额"), m2);
    put(3, 2, QStringLiteral("应付总额"), m3);

    // The in-bill goods edit: "修改价格" shows the panel, also in browse; a click on a line loads
    // its goods.
    QToolButton *editPrices = NamedToolButton("b_prices", QStringLiteral("修改价格"));
    goodsPanel = new QWidget;
    goodsPanel->setObjectName(QStringLiteral("goodsPanel"));
    auto *panel = new QHBoxLayout(goodsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    for (const char *caption :
         {"助记码", "条形码", "商品名", "销售价", "批发价", "其它价", "VIP价", "上限", "下限"}) {
        auto *box = new QLineEdit;
        box->setMinimumWidth(60);
        goodsBoxes << box;
        panel->addWidget(new QLabel(QString::fromUtf8(caption)));
        panel->addWidget(box);
    }
    c_quoted = new QCheckBox(QStringLiteral("报价"));
    panel->addWidget(c_quoted);
    QToolButton *saveGoods = NamedToolButton("b_goodsSave", QStringLiteral("执行修改"));
    panel->addWidget(saveGoods);
    goodsPanel->hide();
    // Below the frame, where browsing leaves it usable.
    QHBoxLayout *strip = bottomStrip(1);
    strip->insertWidget(0, editPrices);
    strip->insertWidget(1, goodsPanel, 1);
    connect(editPrices, &QToolButton::clicked, this, [this, editPrices] {
        goodsPanel->setVisible(goodsPanel->isHidden());
        editPrices->setText(goodsPanel->isVisible() ? QStringLiteral("取消修改")
                                                    : QStringLiteral("修改价格"));
        loadGoodsEdit();
    });
    connect(saveGoods, &QToolButton::clicked, this, &TIn_profrm::saveGoodsEdit);
    if (auto *lines = findChild<QAbstractItemView *>(QStringLiteral("g1")))
        connect(lines, &QAbstractItemView::clicked, this, &TIn_profrm::loadGoodsEdit);

    GridColumn order;
    order.fieldName = QStringLiteral("订单号");
    order.width = 120;
    order.readOnly = true;
    shown.addLineColumns({order});

    connect(findSupplier, &QToolButton::clicked, this, &TIn_profrm::pickSupplier);
    connect(findOrder, &QToolButton::clicked, this, &TIn_profrm::pickOrder);
    connect(importOrder, &QToolButton::clicked, this, [this] {
        m_rules.ImportOrderLines();
        showTotals();
    });
    connect(c_warn, &QCheckBox::toggled, this, [this](bool on) { m_rules.priceWarning = on; });
    connect(&frame.header(), &Dataset::afterScroll, this, [this] {
        showSupplier();
        showTotals();
    });
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"进货商编号")
            showSupplier();
        else if (field == u"折扣比例")
            showTotals();
    });
    followLines([this] { showTotals(); });
    shown.open();
    showSupplier();
    showTotals();
}

void TIn_profrm::showSupplier()
{
    const Dataset &header = m_rules.frame().header();
    const int supplier =
        header.isOpen() && header.recNo() >= 0 ? header.asInt(QStringLiteral("进货商编号")) : 0;
    e4->setText(supplier == 0 ? QString()
                              : LoadSupplierContact(*m_context.dm.Connection1(), supplier).name);
}

void TIn_profrm::showTotals()
{
    const ReceiptTotals totals = m_rules.totals();
    m1->setText(totals.gross.toString(2));
    m2->setText(totals.discount.toString(2));
    m3->setText(totals.payable.toString(2));
    showStatus(m_rules.statusNotes(), true);
}

void TIn_profrm::loadGoodsEdit()
{
    const Dataset &lines = m_rules.frame().lines();
    if (!goodsPanel->isVisible() || !lines.isOpen() || lines.recNo() < 0)
        return;
    const std::optional<GoodsEdit> goods =
        m_rules.LoadGoodsEdit(lines.asInt(QStringLiteral("商品编号")));
    if (!goods)
        return;
    m_editedGoods = goods->goods;
    const QStringList texts{goods->mnemonic,
                            goods->barcode,
                            goods->name,
                            goods->salePrice.toString(2),
                            goods->wholesale.toString(2),
                            goods->other.toString(2),
                            goods->vip.toString(2),
                            goods->upper.toString(2),
                            goods->lower.toString(2)};
    for (int i = 0; i < goodsBoxes.size(); ++i)
        goodsBoxes[i]->setText(texts[i]);
    c_quoted->setChecked(goods->quoted);
}

void TIn_profrm::saveGoodsEdit()
{
    if (m_editedGoods == 0)
        return;
    const auto amount = [this](int box) {
        return Money::parse(goodsBoxes[box]->text()).value_or(Money());
    };
    m_rules.SaveGoodsEdit({m_editedGoods, goodsBoxes[0]->text(), goodsBoxes[1]->text(),
                           goodsBoxes[2]->text(), amount(3), amount(4), amount(5), amount(6),
                           amount(7), amount(8), c_quoted->isChecked()});
}

void TIn_profrm::pickSupplier()
{
    DocumentFrame &frame = m_rules.frame();
    if (!frame.editing())
        return;
    if (const std::optional<FinderPick> pick = find(0)) {
        pick->applyFields(QStringLiteral("q1"), frame.header());
        if (QWidget *date = findChild<QWidget *>(QStringLiteral("d_receipt")))
            date->setFocus();
    }
}

void TIn_profrm::pickOrder()
{
    DocumentFrame &frame = m_rules.frame();
    if (!frame.editing())
        return;
    if (const std::optional<FinderPick> pick = find(1)) {
        pick->applyFields(QStringLiteral("q1"), frame.header());
        if (QWidget *warehouse = findChild<QWidget *>(QStringLiteral("E_warehouse")))
            warehouse->setFocus();
    }
}
