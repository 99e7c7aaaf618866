/*
 * Builds the goods-receipt window around PurchaseReceiptRules: bound header controls, a totals
 * panel, a price history that opens when a price is questioned, and a strip for editing a goods
 * record. Control runs through signals: scrolling the header, changing its supplier or discount,
 * or changing a line refills the unbound boxes through showSupplier and showTotals. The finder
 * buttons write into the header while the receipt is being edited. The goods strip works apart
 * from that state, with m_editedGoods linking what loadGoodsEdit showed to what saveGoodsEdit
 * writes.
 */
#include "trade/purchase/purchase_receipt_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/frame/open_by_number.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/wrapping_row.h"
#include "core/text/pinyin.h"
#include "trade/purchase/purchase_order.h"
#include "trade/sales/sales_controls.h"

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
    // Any state of that window other than browsing counts as a payment in progress. The lambda
    // keeps a reference to the documents object, not to the constructor's context, so that object
    // has to outlive the rules.
    m_rules.setPaymentInProgress([&documents = context.documents] {
        return documents.editState(QStringLiteral("TYSgxslsfrm")) != EditState::Browse;
    });
    DocumentFrameWidget &shown = frameWidget();
    ControlBinder &binder = shown.binder();
    DataModule &dm = context.dm;
    QDateEdit *d_receipt = dateBox("d_receipt", "进货日期");
    QComboBox *E_billType =
        listBox("E_billType", "进货票据", dm.Q_Billtype, "排列编号", "类别名字");
    QComboBox *E_warehouse = listBox("E_warehouse", "仓库编号", dm.Q_Warehouse, "仓库编号",
                                     "仓库名字", &DataModule::FilterWarehouseLookup);
    QComboBox *E_employee = listBox("E_employee", "收货人编号", dm.Q_Employee, "编号", "名字",
                                    &DataModule::FilterEmployeeLookup);
    // Not bound: the header stores the supplier's number, and showSupplier puts the name here.
    e4 = shownBox("e4", 160);
    QToolButton *findSupplier = NamedToolButton("SpeedButton1", QStringLiteral("..."));
    QLineEdit *e5 = shownBox("e5", 130);
    binder.bind(e5, QStringLiteral("订单编号"));
    // The order number is chosen with the finder and cannot be typed.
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
    // Has to agree with the initial value of m_rules.priceWarning: the toggled signal is connected
    // further down, so this call does not reach the rules.
    c_warn->setChecked(true);
    m1 = shownBox("m1", 100);
    m2 = shownBox("m2", 100);
    m3 = shownBox("m3", 100);
    m3->setStyleSheet(QStringLiteral("color: red"));

    // Three captioned boxes a row, narrow enough to fit beside the number box and both stamps
    // in a window on a 1024-pixel screen.
    for (QWidget *box :
         std::initializer_list<QWidget *>{e4, e5, E_billType, E_warehouse, E_employee, m1, m2, m3})
        box->setMinimumWidth(90);
    put(0, 0, QStringLiteral("供货商"), e4, findSupplier);
    put(0, 1, QStringLiteral("采购日期"), d_receipt);
    put(0, 2, QStringLiteral("进仓仓库"), E_warehouse);
    put(1, 0, QStringLiteral("订单号码"), e5, findOrder);
    put(1, 1, QStringLiteral("进货票据"), E_billType);
    put(1, 2, QStringLiteral("采 购 员"), E_employee);
    put(2, 0, QStringLiteral("付款期限(天)"), E_term);
    put(2, 1, QStringLiteral("折扣(%)"), E_discount);
    put(2, 2, QStringLiteral("制 单 人"), E_maker);
    put(3, 0, QStringLiteral("备注(M)"), E_note);
    auto *orderRow = new QHBoxLayout;
    orderRow->addWidget(importOrder);
    orderRow->addWidget(c_warn);
    orderRow->addStretch();
    headerGrid()->addLayout(orderRow, 3, 2, 1, 4);
    QLabel *totalsPanel = DxbtPanel(context.session.ImagesFolder);
    totalsPanel->setObjectName(QStringLiteral("totalsPanel"));
    auto *totalsRow = new QHBoxLayout(totalsPanel);
    totalsRow->setContentsMargins(4, 2, 4, 2);
    for (const auto &[caption, box] : {std::pair{QStringLiteral("采购总额"), m1},
                                       {QStringLiteral("折扣总额"), m2},
                                       {QStringLiteral("应付总额"), m3}}) {
        totalsRow->addWidget(new QLabel(caption));
        totalsRow->addWidget(box, 1);
    }
    headerGrid()->addWidget(totalsPanel, 4, 0, 1, 6);

    // The in-bill goods edit: "修改价格" shows the panel, also in browse; a click on a line loads
    // its goods.
    QToolButton *editPrices = NamedToolButton("b_prices", QStringLiteral("修改价格"));
    goodsPanel = new QWidget;
    goodsPanel->setObjectName(QStringLiteral("goodsPanel"));
    // On a narrow screen the panel goes on in a second row rather than squeeze its boxes.
    auto *panel = new WrappingRowLayout(goodsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    // The mnemonic from the name's pinyin initials.
    QToolButton *fillMnemonic = NamedToolButton("b_mnemonic", QStringLiteral("拼"));
    fillMnemonic->setToolTip(QStringLiteral("按商品名生成助记码"));
    // The order of the captions fixes the index of each box: 0 mnemonic, 1 barcode, 2 name, 3 to 8
    // the prices and limits. loadGoodsEdit, saveGoodsEdit and the connections below use these
    // indexes, so a new box in between means changing them all.
    for (const char *caption :
         {"助记码", "条形码", "商品名", "销售价", "批发价", "其它价", "VIP价", "上限", "下限"}) {
        auto *box = new QLineEdit;
        box->setMinimumWidth(60);
        QList<QWidget *> unit{new QLabel(QString::fromUtf8(caption)), box};
        // The list is still empty just for the first caption, so the pinyin button lands beside
        // the mnemonic box.
        if (goodsBoxes.isEmpty())
            unit << fillMnemonic;
        goodsBoxes << box;
        panel->addUnit(unit);
    }
    // Reads the name as it stands in box 2, saved or not, and replaces whatever mnemonic was
    // there. The focus goes there so that the result can be corrected.
    connect(fillMnemonic, &QToolButton::clicked, this, [this] {
        goodsBoxes[0]->setText(pinyinInitials(goodsBoxes[2]->text()));
        goodsBoxes[0]->setFocus();
    });
    RightArrowMovesFocus(goodsBoxes[3], goodsBoxes[0]); // from 销售价 to the mnemonic
    c_quoted = new QCheckBox(QStringLiteral("报价"));
    QToolButton *saveGoods = NamedToolButton("b_goodsSave", QStringLiteral("执行修改"));
    panel->addUnit({c_quoted, saveGoods});
    goodsPanel->hide();
    // Below the frame, where browsing leaves it usable.
    QHBoxLayout *strip = bottomStrip(1);
    strip->insertWidget(0, editPrices);
    strip->insertWidget(1, goodsPanel, 1);
    // One button opens and closes the panel, and its caption follows the new state. Loading comes
    // last because loadGoodsEdit returns at once while the panel is hidden; on closing it
    // therefore does nothing.
    connect(editPrices, &QToolButton::clicked, this, [this, editPrices] {
        goodsPanel->setVisible(goodsPanel->isHidden());
        editPrices->setText(goodsPanel->isVisible() ? QStringLiteral("取消修改")
                                                    : QStringLiteral("修改价格"));
        loadGoodsEdit();
    });
    connect(saveGoods, &QToolButton::clicked, this, &TIn_profrm::saveGoodsEdit);
    // The lines grid is looked up by its object name; without a grid of that name the goods are
    // loaded just when the panel opens.
    if (auto *lines = findChild<QAbstractItemView *>(QStringLiteral("g1")))
        connect(lines, &QAbstractItemView::clicked, this, &TIn_profrm::loadGoodsEdit);

    // The goods' last purchases, shown when a price above the last one is questioned; a click
    // hides them, as does the next goods.
    DataGrid *g4 =
        ReadOnlyGrid("g4", m_rules.history(),
                     {QStringLiteral("进货供应商"), QStringLiteral("进货日期"),
                      QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("商品价格")});
    g4->setMaximumHeight(150);
    g4->hide();
    shown.addEntryWidget(g4);
    // confirmLine runs this before it asks, so the grid is already shown when the question
    // appears.
    m_rules.setHistoryShown([g4] { g4->show(); });
    connect(g4, &QAbstractItemView::clicked, g4, &QWidget::hide);
    // The signal comes for any change of the entry; the grid is hidden just when the entry has no
    // goods name, so typing a new price leaves the history in view.
    connect(&frame, &DocumentFrame::entryChanged, g4, [g4, &frame] {
        if (frame.entry().name.isEmpty())
            g4->hide();
    });

    GridColumn order;
    order.fieldName = QStringLiteral("订单号");
    order.width = 120;
    order.readOnly = true;
    shown.addLineColumns({order});

    connect(findSupplier, &QToolButton::clicked, this, &TIn_profrm::pickSupplier);
    connect(findOrder, &QToolButton::clicked, this, &TIn_profrm::pickOrder);
    // The result is not needed: ImportOrderLines reports an exception itself, and the totals are
    // shown again in either case.
    connect(importOrder, &QToolButton::clicked, this, [this] {
        m_rules.ImportOrderLines();
        showTotals();
    });
    connect(c_warn, &QCheckBox::toggled, this, [this](bool on) { m_rules.priceWarning = on; });
    // Another receipt means another supplier, discount and set of lines, so everything unbound is
    // filled again.
    connect(&frame.header(), &Dataset::afterScroll, this, [this] {
        showSupplier();
        showTotals();
    });
    // Just these two columns feed unbound boxes: the supplier's number its name, the discount the
    // three amounts.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"进货商编号")
            showSupplier();
        else if (field == u"折扣比例")
            showTotals();
    });
    followLines([this] { showTotals(); });
    // Opened after all connections are made, so that signals raised while opening find their
    // receivers; the two calls after it fill the boxes in any case.
    shown.open();
    showSupplier();
    showTotals();
}

void TIn_profrm::showSupplier()
{
    const Dataset &header = m_rules.frame().header();
    // With no current header row the number counts as 0, and the box is emptied without a query.
    const int supplier =
        header.isOpen() && header.recNo() >= 0 ? header.asInt(QStringLiteral("进货商编号")) : 0;
    e4->setText(supplier == 0 ? QString()
                              : LoadSupplierContact(*m_context.dm.Connection1(), supplier).name);
}

void TIn_profrm::showTotals()
{
    // The amounts come already rounded to cents, so the two decimals shown are the exact values
    // and the third box is the first less the second.
    const ReceiptTotals totals = m_rules.totals();
    m1->setText(QStringLiteral("￥") + totals.gross.toString(2));
    m2->setText(QStringLiteral("￥") + totals.discount.toString(2));
    m3->setText(QStringLiteral("￥") + totals.payable.toString(2));
    // The number of lines and their quantity change on the same occasions as the amounts, so the
    // status panes are refreshed here too.
    showStatus(m_rules.statusNotes(), true);
}

void TIn_profrm::loadGoodsEdit()
{
    const Dataset &lines = m_rules.frame().lines();
    // Every click on a line arrives here, so a closed panel costs no query; without a current line
    // there is no goods to load.
    if (!goodsPanel->isVisible() || !lines.isOpen() || lines.recNo() < 0)
        return;
    const std::optional<GoodsEdit> goods =
        m_rules.LoadGoodsEdit(lines.asInt(QStringLiteral("商品编号")));
    // For a goods without a record the boxes and m_editedGoods both stay as they were, and so
    // still belong together.
    if (!goods)
        return;
    // Remembered for saving, so that the edit goes to the goods whose values are shown, even when
    // the current line has changed since.
    m_editedGoods = goods->goods;
    // In the order of goodsBoxes, one text for each box; the loop below indexes both lists
    // together.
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
    // Zero stands for no goods loaded, so there is nothing to save.
    if (m_editedGoods == 0)
        return;
    // Text that cannot be parsed as an amount is saved as zero.
    const auto amount = [this](int box) {
        return Money::parse(goodsBoxes[box]->text()).value_or(Money());
    };
    // Passed by position in the member order of GoodsEdit. The result is not used: the boxes keep
    // what was typed whether or not it was saved, so a refused edit can be corrected and sent
    // again.
    m_rules.SaveGoodsEdit({m_editedGoods, goodsBoxes[0]->text(), goodsBoxes[1]->text(),
                           goodsBoxes[2]->text(), amount(3), amount(4), amount(5), amount(6),
                           amount(7), amount(8), c_quoted->isChecked()});
}

void TIn_profrm::pickSupplier()
{
    DocumentFrame &frame = m_rules.frame();
    // A receipt that is just being browsed keeps its supplier.
    if (!frame.editing())
        return;
    if (const std::optional<FinderPick> pick = find(0)) {
        // The name box is not set here; it follows through the field signal when 进货商编号 changes.
        pick->applyFields(QStringLiteral("q1"), frame.header());
        // The next field to fill in is the purchase date, so the focus moves on there after a
        // pick.
        if (QWidget *date = findChild<QWidget *>(QStringLiteral("d_receipt")))
            date->setFocus();
    }
}

void TIn_profrm::pickOrder()
{
    DocumentFrame &frame = m_rules.frame();
    if (!frame.editing())
        return;
    // This just puts the order into the header; its lines come in when the import button is
    // pressed, so lines already entered survive a pick.
    if (const std::optional<FinderPick> pick = find(1)) {
        pick->applyFields(QStringLiteral("q1"), frame.header());
        if (QWidget *warehouse = findChild<QWidget *>(QStringLiteral("E_warehouse")))
            warehouse->setFocus();
    }
}
