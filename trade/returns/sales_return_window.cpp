/*
 * Builds the sales-return window around the shared document view and ties its controls to
 * SalesReturnRules. Bound header boxes exchange their values with the frame's header, while the
 * total, the sale price and the cost are plain boxes written by showTotal and showPanelPrices.
 * User actions go to the rules, which change the entry or the lists and answer with signals; the
 * handlers then read the rules again and update grids, boxes and status panes. The constructor
 * makes these connections before it opens the document, so the first load already passes through
 * them.
 */
#include "trade/returns/sales_return_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/named_button.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/window_registry.h"
#include "trade/purchase/purchase_order.h"
#include "trade/sales/sales_controls.h"
#include "trade/sales/serial_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TSellbackfrm::TSellbackfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_rules(context.session, context.dm, context.messages, this)
    , m_picking(context.session, context.dm, context.messages, this)
{
    DocumentFrame &frame = m_rules.frame();
    setWindowTitle(QStringLiteral("销售退货"));
    frame.setGoodsPicking(&m_picking);
    frame.setReport(&context.report);
    m_view = new DocumentFrameWidget(m_session, frame, this);
    ControlBinder &binder = m_view->binder();
    // The customer, warehouse and employee boxes below take their choices from these datasets, so
    // they are opened before anything is bound to them.
    for (Dataset *lookup : {&m_dm.Q_Customer, &m_dm.Q_Warehouse, &m_dm.Q_Employee})
        m_dm.EnsureOpen(*lookup);

    QComboBox *a1 = SalesLookupBox("a1");
    a1->setMinimumWidth(160);
    // Stores the customer's number in the header and shows the name; customer() in the rules reads
    // the same column.
    binder.bind(a1, QStringLiteral("编号"), &m_dm.Q_Customer, QStringLiteral("编号"),
                QStringLiteral("名称"));
    auto *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    auto *a7 = new QDateEdit;
    // Object names are part of the contract with the rules: validate answers with a1, a2, a3, a7
    // or a15 to say which box needs attention. Renaming a box here means changing it there as
    // well.
    a7->setObjectName(QStringLiteral("a7"));
    a7->setCalendarPopup(true);
    a7->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    binder.bind(a7, QStringLiteral("退货日期"));
    QComboBox *a2 = BranchLookupBox("a2", m_dm, &DataModule::FilterWarehouseLookup);
    binder.bind(a2, QStringLiteral("仓号"), &m_dm.Q_Warehouse, QStringLiteral("仓库编号"),
                QStringLiteral("仓库名字"));
    QComboBox *a3 = BranchLookupBox("a3", m_dm, &DataModule::FilterEmployeeLookup);
    binder.bind(a3, QStringLiteral("经手人"), &m_dm.Q_Employee, QStringLiteral("编号"),
                QStringLiteral("名字"));
    QLineEdit *a4 = SalesHeaderBox("a4", 200);
    binder.bind(a4, QStringLiteral("备注"));
    QLineEdit *a15 = SalesHeaderBox("a15", 40);
    binder.bind(a15, QStringLiteral("付款期限"));
    QLineEdit *maker = SalesHeaderBox("RzDBEdit1", 80);
    binder.bind(maker, QStringLiteral("操作员"));
    binder.setReadOnly(maker, true);
    // Not bound to a column, since the total has to follow the lines while they are still being
    // entered; showTotal fills it.
    m1 = SalesHeaderBox("m1", 100);
    m1->setReadOnly(true);
    m1->setStyleSheet(QStringLiteral("color: red"));
    // Three rows, so that the header keeps its room beside the approval and settle stamps.
    PlaceSalesHeaderRows(
        m_view->headerArea(),
        {{{QStringLiteral("退货客户"), a1}, {QString(), SB1}, {QStringLiteral("退回日期"), a7}},
         {{QStringLiteral("退货仓库"), a2},
          {QString(), new QWidget},
          {QStringLiteral("经手人员"), a3}},
         {{QStringLiteral("备注(M)"), a4},
          {QString(), new QWidget},
          {QStringLiteral("付款期限(天)"), a15}},
         {{QStringLiteral("制单人员"), maker},
          {QString(), new QWidget},
          {QStringLiteral("退回商品总额"), m1}}});

    // The line panel: the sale's price and the reference cost, the customer's returns.
    k1 = SalesHeaderBox("k1", 70);
    e_pjj = SalesHeaderBox("e_pjj", 70);
    // Both boxes only display what the rules hold; showPanelPrices overwrites them.
    for (QLineEdit *shown : {k1, e_pjj}) {
        shown->setReadOnly(true);
        shown->setMaximumWidth(100);
    }
    auto *b9 = NamedToolButton("b9", QStringLiteral("客户退货记录"));
    // Works on the rules' own dataset, so goodsChosen refills it by running its query again. The
    // dataset also carries 进价, which PickSale uses though the grid does not show it.
    g2 = ReadOnlyGrid("g2", m_rules.sales(),
                      {QStringLiteral("销售单号"), QStringLiteral("销售日期"),
                       QStringLiteral("数量"), QStringLiteral("单位"), QStringLiteral("商品价格")});
    g2->setToolTip(QStringLiteral("双击选择退货的销售单"));
    // One grid for both uses of the returns list, by sale and by customer, as the rules load both
    // into the same dataset.
    g4 = ReadOnlyGrid("g4", m_rules.returns(),
                      {QStringLiteral("单号"), QStringLiteral("品名"), QStringLiteral("数量"),
                       QStringLiteral("单位"), QStringLiteral("商品价格"),
                       QStringLiteral("商品备注")});
    g4->setToolTip(QStringLiteral("已退货记录,双击关闭"));
    // Lists under the line panel that help the entry; hidden until they have rows.
    for (DataGrid *list : {g2, g4}) {
        list->setMinimumHeight(90);
        list->setMaximumHeight(150);
        list->hide();
    }
    m_entryHelp = new QWidget;
    auto *help = new QVBoxLayout(m_entryHelp);
    help->setContentsMargins(0, 0, 0, 0);
    auto *prices = new QHBoxLayout;
    for (const auto &[caption, box] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"单位", EntryUnitBox(frame, m_dm)},
             {"原销售价格", k1},
             {"参考进价", e_pjj},
             {"", b9}}) {
        // The button carries its own text, so its empty caption gets no label.
        if (*caption)
            prices->addWidget(new QLabel(QString::fromUtf8(caption)));
        prices->addWidget(box);
    }
    prices->addStretch();
    auto *lists = new QHBoxLayout;
    lists->addWidget(g2, 1);
    lists->addWidget(g4, 1);
    help->addLayout(prices);
    help->addLayout(lists);
    m_view->addEntryWidget(m_entryHelp);

    GridColumn note;
    note.fieldName = QStringLiteral("商品备注");
    note.caption = QStringLiteral("退货单号备注");
    note.width = 130;
    m_view->addLineColumns({note});
    // Reads only the counts that CountSerials stored and runs no query, so it is cheap to call for
    // each row. The empty QVariant leaves the normal colour in place.
    m_view->setLineForeground([this](int row) {
        return m_rules.lineShortOfSerials(row) ? QVariant(QColor(0x80, 0, 0)) : QVariant();
    });

    auto *b10 = NamedToolButton("b10", QStringLiteral("产品序列号录入"));
    auto *footerRow = new QHBoxLayout;
    footerRow->addStretch();
    footerRow->addWidget(b10);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(footerRow);

    connect(SB1, &QToolButton::clicked, this, &TSellbackfrm::pickCustomer);
    connect(b9, &QToolButton::clicked, this,
            [this] { RunGuarded(m_messages, [this] { m_rules.CustomerReturns(); }); });
    connect(b10, &QToolButton::clicked, this, &TSellbackfrm::openSerials);
    // The line grid belongs to the document view and is reached by its object name; if it is not
    // found, the button b10 still opens the serials.
    if (auto *lines = m_view->findChild<DataGrid *>(QStringLiteral("g1")))
        connect(lines, &QAbstractItemView::doubleClicked, this, &TSellbackfrm::openSerials);
    // After the sale has filled the panel the cursor goes to the price, the value the user may
    // still want to change.
    OnPick(g2, this, [this] {
        RunGuarded(m_messages, [this] { m_rules.PickSale(); });
        if (auto *price = m_view->findChild<QLineEdit *>(QStringLiteral("e_price")))
            price->setFocus();
    });
    OnPick(g4, this, [this] { g4->hide(); });
    // Enter in the sale's price adds the line, as in the price box.
    if (auto *Bpos = m_view->findChild<QToolButton *>(QStringLiteral("Bpos")))
        connect(k1, &QLineEdit::returnPressed, Bpos, &QToolButton::click);
    // textEdited reports typing only, not text set by code, so filling the box after PickSale does
    // not start the search a second time.
    if (auto *sale = m_view->findChild<QLineEdit *>(QStringLiteral("e_bz")))
        connect(sale, &QLineEdit::textEdited, this, [this](const QString &text) {
            RunGuarded(m_messages, [&] { m_rules.SaleNumberChanged(text); });
        });
    connect(&m_rules, &SalesReturnRules::listsChanged, this, &TSellbackfrm::showLists);
    // An empty goods name means the panel was cleared. The prices are refreshed in either case,
    // because HideLists sends no signal when no list was on view.
    connect(&frame, &DocumentFrame::entryChanged, this, [this] {
        if (m_rules.frame().entry().name.isEmpty())
            m_rules.HideLists();
        showPanelPrices();
    });
    // Choosing the customer in the drop-down moves on to the remark, Enter there to the goods.
    connect(a1, &QComboBox::activated, this, [a4] { a4->setFocus(); });
    connect(a4, &QLineEdit::returnPressed, this, [this] {
        if (auto *goods = m_view->findChild<QLineEdit *>(QStringLiteral("E_tm")))
            goods->setFocus();
    });
    // The counts have to be renewed before the repaint, which colours the lines by them.
    connect(&frame, &DocumentFrame::linesLoaded, this, [this] {
        m_rules.CountSerials();
        m_view->repaintLines();
        showTotal();
    });
    // Posting or deleting a line changes the sum and the status notes without a reload, so both
    // signals lead to showTotal.
    connect(&frame.lines(), &Dataset::afterPost, this, &TSellbackfrm::showTotal);
    connect(&frame.lines(), &Dataset::afterDelete, this, &TSellbackfrm::showTotal);
    // The entry help is of use only during editing. Leaving that state also drops the lists, so
    // they do not reappear with the next edit.
    connect(&frame, &DocumentFrame::stateChanged, this, [this] {
        const bool editing = m_rules.frame().editing();
        if (!editing)
            m_rules.HideLists();
        m_entryHelp->setVisible(editing);
    });
    // Comes after the connections so that signals sent while opening are not missed. The calls
    // below set the starting state even if opening sends none.
    RunGuarded(m_messages, [this] { m_view->open(); });
    showTotal();
    showPanelPrices();
    m_entryHelp->setVisible(false);
}

TSellbackfrm::~TSellbackfrm() = default;

void TSellbackfrm::pickCustomer()
{
    // Outside editing the button does nothing, as a pick would write to the header of a return
    // that is only being viewed.
    if (!m_rules.frame().editing())
        return;
    // No value means no customer was picked, and then header and focus stay as they are.
    if (const std::optional<int> id =
            PickSalesCustomer(m_session, m_dm, m_messages, 22, this, QStringLiteral("编号"))) {
        RunGuarded(m_messages, [&] { m_rules.CustomerPicked(*id); });
        if (QWidget *next = findChild<QWidget *>(QStringLiteral("a4")))
            next->setFocus();
    }
}

void TSellbackfrm::showTotal()
{
    // Rounded as in writeAmounts, so the box agrees with the amount that is saved.
    m1->setText(m_rules.frame().totals().amount.rounded(2).toString(2));
    // The notes give the number of lines and their quantity, which change on the same occasions as
    // the total.
    showStatusPanes();
}

void TSellbackfrm::showStatusPanes()
{
    const StatusNotes notes = m_rules.statusNotes();
    // The panes belong to the top-level window, so window() is asked anew on each call rather than
    // kept from the constructor, when this widget may not have its final place.
    ShowStatusPanes(window(), notes.s2, notes.s3);
}

void TSellbackfrm::showEvent(QShowEvent *event)
{
    // The main window's panes are reachable once the window sits in its work area.
    QWidget::showEvent(event);
    showStatusPanes();
}

// Takes both flags from the rules, so a single handler serves every change of either list.
void TSellbackfrm::showLists()
{
    g2->setVisible(m_rules.salesShown());
    g4->setVisible(m_rules.returnsShown());
    for (DataGrid *list : {g2, g4}) {
        // isVisible is also false while a parent is hidden, so the columns are fitted only for a
        // list really on screen. The visibility must therefore be set first.
        if (list->isVisible())
            list->fitColumnsToContents();
    }
    showPanelPrices();
}

void TSellbackfrm::showPanelPrices()
{
    // Shows 0.00 until a sale is picked. Picking one sold at 25.5 with a cost of 18 gives 25.50
    // here and 18.00 in the cost box.
    k1->setText(m_rules.salePrice().toString(2));
    e_pjj->setText(m_rules.frame().entry().cost.toString(2));
}

void TSellbackfrm::openSerials()
{
    // Declared outside the guarded call so the result survives it; it stays empty when the current
    // line yields no serials to enter, and the dialog is not opened.
    std::optional<SerialContext> context;
    RunGuarded(m_messages, [&] { context = m_rules.SerialsOfCurrentLine(); });
    if (!context)
        return;
    Txlhjlfrm serials(m_session, m_dm, m_messages, *context, this);
    serials.exec();
    // exec returns once the dialog is closed. Serials may have been added or removed there, so the
    // counts are taken again before the lines are repainted.
    RunGuarded(m_messages, [this] { m_rules.CountSerials(); });
    m_view->repaintLines();
}

QSize TSellbackfrm::sizeHint() const
{
    // Wide and high enough for the line panel and its lists, which show only while editing.
    return QWidget::sizeHint().expandedTo(QSize(1100, 600));
}

void TSellbackfrm::closeEvent(QCloseEvent *event)
{
    // The frame decides first, and a refusal keeps the window open with its status panes intact;
    // they are cleared only once the close is accepted.
    if (!m_rules.frame().MayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    ClearStatusPanes(window());
}
