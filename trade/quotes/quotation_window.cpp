/*
 * Builds the quotation window and carries input between its controls and the QuotationRules it
 * owns. Header boxes edit the frame's header dataset through a ControlBinder, grids show the
 * frame's datasets through models, and the item boxes go through the frame's LineEntry, filled by
 * readEntry and shown again by showEntry. Buttons and keys call the rules or the frame inside
 * RunGuarded and then put the cursor where these say. The way back is by signals: stateChanged,
 * entryChanged, linesLoaded and the dataset signals run the show methods, which only read the
 * rules and repaint.
 */
#include "trade/quotes/quotation_window.h"

#include "common/frame/document_frame_widget.h"
#include "common/frame/finder.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/column_validator.h"
#include "common/grid/control_binder.h"
#include "common/grid/data_grid.h"
#include "common/report/print_document.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/drop_down_list.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "masterdata/goods/goods_picking_windows.h"
#include "trade/sales/sales_controls.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Boxes take their width where the window has room and give way on a 1024-pixel screen.
QLineEdit *quoteBox(const char *name, int width, int maxLength = 0, bool readOnly = false)
{
    // A maxLength of 0 sets no limit of its own, so the box keeps what SalesHeaderBox gave it. The
    // money boxes use this and are limited by a validator or a column rule instead.
    QLineEdit *box = SalesHeaderBox(name, width);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setReadOnly(readOnly);
    return box;
}

// Field names and captions are Chinese and must be read as UTF-8; the display format is plain
// ASCII such as "0.00". With the defaults a column can be edited and has no format.
GridColumn quoteColumn(const char *field, const char *caption, int width, bool readOnly = false,
                       const char *format = "")
{
    GridColumn column;
    column.fieldName = QString::fromUtf8(field);
    column.caption = QString::fromUtf8(caption);
    column.width = width;
    column.readOnly = readOnly;
    column.displayFormat = QString::fromLatin1(format);
    return column;
}

} // namespace

// The order matters here: the datasets are opened, then the binder is made, then makeHeader, which
// binds through it, and makeItemPanel, which creates g3. The signal connections come last because
// they use those controls. Slots that run later reach the context through the member copy
// m_context, since the parameter is a reference that may not outlive this call.
TZhcbjfrm::TZhcbjfrm(const WindowContext &context, QWidget *parent)
    : FrameMemberWidget(parent)
    , m_context(context)
    , m_rules(context.session, context.dm, context.messages, this)
{
    setWindowTitle(QStringLiteral("企业客户业务报价系统"));
    DocumentFrame &frame = m_rules.frame();
    // The window keeps ownership of the picking dialogs; the frame is handed only a plain pointer
    // to them.
    m_picking =
        std::make_unique<GoodsPickingDialogs>(context.session, context.dm, context.messages, this);
    frame.setGoodsPicking(m_picking.get());
    frame.setReport(&context.report);
    // The lists are open before the grids are made, so the grids know their columns.
    RunGuarded(context.messages, [this] {
        m_rules.Open();
        m_context.dm.EnsureOpen(m_context.dm.Q_Customer);
        m_context.dm.EnsureOpen(m_context.dm.Q_Employee);
    });
    // The binder works on the header dataset, the same one the list g_2 shows, so boxes and list
    // are two views of one set of records.
    m_binder = new ControlBinder(&frame.header(), this);

    auto *bar = new QToolBar;
    b2 = NamedToolButton("b2", QStringLiteral("新增"));
    b3 = NamedToolButton("b3", QStringLiteral("修改"));
    b4 = NamedToolButton("b4", QStringLiteral("删除"));
    b5 = NamedToolButton("b5", QStringLiteral("打印"));
    b6 = NamedToolButton("b6", QStringLiteral("复制新增"));
    auto *b11 = NamedToolButton("b11", QStringLiteral("查询"));
    auto *b1 = NamedToolButton("b1", QStringLiteral("退出"));
    auto *printMenu = new QMenu(b5);
    // The menu position is also the format number given to Print, so the entries must stay in the
    // order of the descriptor's printFormats. The design box is read when an entry is chosen, not
    // when the menu is built, which is why c1 may be created further down.
    for (int format = 0; format < QuotationRules::Descriptor().printFormats.size(); ++format) {
        printMenu->addAction(
            QuotationRules::Descriptor().printFormats[format].name, this, [this, format] {
                RunGuarded(m_context.messages, [&] { m_rules.Print(format, c1->isChecked()); });
            });
    }
    b5->setMenu(printMenu);
    // A click on the button opens the menu at once, so b5 needs no clicked handler; printing
    // starts from the menu entries.
    b5->setPopupMode(QToolButton::InstantPopup);
    f1 = quoteBox("f1", 180);
    f1->setPlaceholderText(QStringLiteral("请输入查询内容"));
    f1->setToolTip(QStringLiteral("按单位名称或项目内容查询"));
    c1 = new QCheckBox(QStringLiteral("打印格式设计"));
    c1->setObjectName(QStringLiteral("c1"));
    for (QWidget *widget : std::initializer_list<QWidget *>{b2, b3, b4, b5, b6, c1})
        bar->addWidget(widget);
    bar->addSeparator();
    bar->addWidget(f1);
    bar->addWidget(b11);
    bar->addSeparator();
    bar->addWidget(b1);

    // The list with its status filter and row count.
    auto *listPanel = new QWidget;
    auto *listLayout = new QVBoxLayout(listPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The row count goes below the filter when the list is narrow.
    auto *filterBar = new QWidget;
    auto *filterRow = new WrappingRowLayout(filterBar);
    filterRow->setContentsMargins(0, 0, 0, 0);
    statusFilter = new QButtonGroup(this);
    // The position of a caption becomes the button's id, and the idClicked handler below uses that
    // id as an index into its own status list. The two lists must keep the same length and order:
    // 完成 has id 2, which gives 已完成.
    const QStringList filters = {QStringLiteral("全部"), QStringLiteral("报价"),
                                 QStringLiteral("完成"), QStringLiteral("作废")};
    for (int i = 0; i < filters.size(); ++i) {
        auto *radio = new QRadioButton(filters[i]);
        radio->setObjectName(QStringLiteral("rb%1").arg(i));
        radio->setChecked(i == 0);
        statusFilter->addButton(radio, i);
        filterRow->addWidget(radio);
    }
    rowCount = new QSpinBox;
    rowCount->setObjectName(QStringLiteral("rowCount"));
    rowCount->setRange(1, 100000);
    // Starts at the rules' own limit, 1000 unless changed. A new number is not passed on when it
    // is typed but with the next click on a status filter.
    rowCount->setValue(m_rules.rowLimit);
    rowCount->setSuffix(QStringLiteral("条数据"));
    filterRow->addWidget(rowCount);
    listLayout->addWidget(filterBar);
    g_2 = new DataGrid;
    g_2->setObjectName(QStringLiteral("g_2"));
    auto *listModel = new DatasetModel(&frame.header(), this);
    // The list shows the very dataset that the header boxes edit, so it is kept read-only in both
    // model and grid; changes to a quotation go through the boxes and the frame.
    listModel->setReadOnly(true);
    g_2->setModel(listModel);
    g_2->setReadOnly(true);
    g_2->setColumns(
        {quoteColumn("项目", "报价项目", 115, true), quoteColumn("报价单位", "报价单位", 95, true),
         quoteColumn("报价日期", "报价日期", 85, true), quoteColumn("状态", "状态", 55, true)});
    listLayout->addWidget(g_2, 1);

    auto *detail = new QWidget;
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(makeHeader());
    detailLayout->addWidget(makeItemPanel());
    G_1 = new DataGrid;
    G_1->setObjectName(QStringLiteral("G_1"));
    auto *linesModel = new DatasetModel(&frame.lines(), this);
    G_1->setModel(linesModel);
    // 小计 is the one column fixed as read-only. The others follow the grid and its model, which
    // showState opens while a quotation is being edited and closes afterwards.
    G_1->setColumns({quoteColumn("商品编号", "编号", 60), quoteColumn("商品名称", "报价商品", 180),
                     quoteColumn("数量", "数量", 60), quoteColumn("单位", "单位", 50),
                     quoteColumn("价格", "价格", 80, false, "0.00"),
                     quoteColumn("小计", "小计", 90, true, "0.00"),
                     quoteColumn("备注", "备注", 120)});
    G_1->setFillField(QStringLiteral("商品名称"));
    G_1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *deleteItem = new QAction(QStringLiteral("删行-删除本商品"), G_1);
    G_1->addAction(deleteItem);
    detailLayout->addWidget(G_1, 1);

    auto *split = new QSplitter;
    split->addWidget(listPanel);
    split->addWidget(detail);
    // Only the detail side has a stretch factor, so extra width goes to the header and items while
    // the list keeps its size.
    split->setStretchFactor(1, 1);
    split->setSizes({380, 1020});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(split, 1);

    // One button serves two actions, chosen by the frame's state: 新增 while browsing, save while
    // editing. The item boxes are read before Save, so that text still standing in them is in the
    // frame's entry when it runs. After a save the frame names the next control; after New the
    // rules do.
    connect(b2, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] {
            if (m_rules.frame().editing()) {
                readEntry();
                m_rules.frame().Save();
                focusControl(m_rules.frame().focus());
            } else if (m_rules.frame().New()) {
                focusControl(m_rules.focus());
            }
        });
    });
    // Also a double button: it cancels while editing and otherwise starts a change. The cursor
    // goes to the project box a1 only if Modify agreed.
    connect(b3, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] {
            if (m_rules.frame().editing())
                m_rules.frame().Cancel();
            else if (m_rules.frame().Modify())
                focusControl(QStringLiteral("a1"));
        });
    });
    connect(b4, &QToolButton::clicked, this,
            [this] { RunGuarded(m_context.messages, [this] { m_rules.frame().Delete(); }); });
    connect(b6, &QToolButton::clicked, this, [this] {
        RunGuarded(m_context.messages, [this] {
            if (m_rules.CopyAsNew())
                focusControl(m_rules.focus());
        });
    });
    connect(b1, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(c1, &QCheckBox::toggled, this, [this] {
        GuardReportDesignBox([this](int right) { return m_rules.frame().checkRight(right); }, c1);
    });
    // Runs on the button and on each edit of the box. An empty box starts no search, so the list
    // stays as it was. If Search refuses, as it does while editing, or does not finish, done is
    // still false and the text is removed. clear() does not emit textEdited, so this does not call
    // the search again.
    const auto search = [this] {
        if (f1->text().isEmpty())
            return;
        bool done = false;
        RunGuarded(m_context.messages, [&] { done = m_rules.Search(f1->text()); });
        if (!done)
            f1->clear();
    };
    connect(b11, &QToolButton::clicked, this, search);
    connect(f1, &QLineEdit::textEdited, this, search);
    // idClicked comes only from the user's clicks, not from setChecked in the code. The row limit
    // is set before FilterStatus so that the new listing can use it. Id 0 passes an empty status,
    // which lists every quotation that has one.
    connect(statusFilter, &QButtonGroup::idClicked, this, [this](int id) {
        static const QStringList statuses = {QString(), QStringLiteral("报价中"),
                                             QStringLiteral("已完成"), QStringLiteral("已作废")};
        m_rules.rowLimit = rowCount->value();
        RunGuarded(m_context.messages, [&] { m_rules.FilterStatus(statuses.value(id)); });
    });
    connect(deleteItem, &QAction::triggered, this,
            [this] { RunGuarded(m_context.messages, [this] { m_rules.frame().DeleteLine(); }); });

    // The frame and the datasets report their changes here, so a button handler need not repaint
    // anything after calling the rules.
    connect(&frame, &DocumentFrame::stateChanged, this, &TZhcbjfrm::showState);
    connect(&frame, &DocumentFrame::entryChanged, this, &TZhcbjfrm::showEntry);
    connect(&frame, &DocumentFrame::linesLoaded, this, [this] {
        showTotals();
        showStatus();
    });
    // g3 must already exist at this point; makeItemPanel created it above.
    connect(&frame, &DocumentFrame::matchesShownChanged, g3, &QWidget::setVisible);
    DropsDown(g3, E_tm, [&frame] { frame.HideMatches(); });
    // The item total is a sum over the lines, so it is shown again after a line is stored or
    // removed, not at each keystroke in a cell.
    connect(&frame.lines(), &Dataset::afterPost, this, &TZhcbjfrm::showTotals);
    connect(&frame.lines(), &Dataset::afterDelete, this, &TZhcbjfrm::showTotals);
    // These two fields have displays that the binder does not serve: 工程费 is part of the totals,
    // and 状态 drives both the status box and the stamp.
    connect(&frame.header(), &Dataset::fieldChanged, this, [this](const QString &field) {
        if (field == u"工程费")
            showTotals();
        if (field == u"状态")
            showStatus();
    });
    // The datasets were opened before the signals were connected, so the first display has to be
    // made by hand.
    showState();
    showEntry();
    showTotals();
    showStatus();
}

// Defined here and not in the header, because GoodsPickingDialogs is only declared there and the
// unique_ptr needs the complete class to delete it.
TZhcbjfrm::~TZhcbjfrm() = default;

// Makes the bound header boxes, the unbound total boxes and the stamp. m_binder must exist before
// this is called. headerBox holds the controls that showState switches on and off together.
QWidget *TZhcbjfrm::makeHeader()
{
    DataModule &dm = m_context.dm;
    headerBox = new QWidget;
    auto *grid = new QGridLayout(headerBox);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each caption and control pair takes two grid columns: pair 2 puts its label in grid column 4
    // and its control in column 5.
    const auto put = [grid](int row, int column, const QString &caption, QWidget *control) {
        grid->addWidget(new QLabel(caption), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    auto *e0 = quoteBox("e0", 130, 15, true);
    e0->setMinimumWidth(130); // the number is read whole, never cut
    m_binder->bind(e0, QStringLiteral("单号"));
    m_binder->setReadOnly(e0, true);
    auto *a11 = new QDateEdit;
    a11->setObjectName(QStringLiteral("a11"));
    a11->setCalendarPopup(true);
    a11->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_binder->bind(a11, QStringLiteral("报价日期"));
    auto *a1 = quoteBox("a1", 200, 50);
    m_binder->bind(a1, QStringLiteral("项目"));
    auto *a3 = new QComboBox;
    a3->setObjectName(QStringLiteral("a3"));
    a3->setMaxVisibleItems(40);
    a3->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    a3->setMinimumContentsLength(6);
    // The quotation stores the customer's 编号 in 单位编号, while the operator chooses by 名称 from
    // Q_Customer. The employee box below works the same way.
    m_binder->bind(a3, QStringLiteral("单位编号"), &dm.Q_Customer, QStringLiteral("编号"),
                   QStringLiteral("名称"));
    auto *SB1 = NamedToolButton("SB1", QStringLiteral("..."));
    auto *customer = new QHBoxLayout;
    customer->setContentsMargins(0, 0, 0, 0);
    customer->addWidget(a3, 1);
    customer->addWidget(SB1);
    auto *customerBox = new QWidget;
    customerBox->setLayout(customer);
    auto *a4 = quoteBox("a4", 100, 10);
    m_binder->bind(a4, QStringLiteral("联系人"));
    auto *a6 = quoteBox("a6", 120, 30);
    m_binder->bind(a6, QStringLiteral("电话"));
    auto *a5 = quoteBox("a5", 200, 50);
    m_binder->bind(a5, QStringLiteral("联系"));
    QComboBox *a8 = BranchLookupBox("a8", dm, &DataModule::FilterEmployeeLookup);
    m_binder->bind(a8, QStringLiteral("报价人员"), &dm.Q_Employee, QStringLiteral("编号"),
                   QStringLiteral("名字"));
    // The status box is not bound: showStatus sets it and the activated handler writes it back.
    // Its first item is empty and stands for a quotation without a status, so the real statuses
    // start at index 1.
    a2 = new QComboBox;
    a2->setObjectName(QStringLiteral("a2"));
    a2->addItem(QString());
    a2->addItems(QuotationStatuses());
    auto *a7 = quoteBox("a7", 200, 50);
    m_binder->bind(a7, QStringLiteral("备注"));
    auto *a9 = quoteBox("a9", 90);
    // Accepts up to 11 digits and, after a point, up to 4 more: 1250.5 and .75 can be typed, while
    // a minus sign or a fifth decimal cannot. An empty box is accepted too.
    a9->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,11}(\\.\\d{0,4})?")), a9));
    m_binder->bind(a9, QStringLiteral("工程费"));
    auto *a10 = quoteBox("a10", 200, 50);
    m_binder->bind(a10, QStringLiteral("收费备注"));
    // The three sums are calculated and not fields of the header, so these boxes are read-only and
    // filled by showTotals.
    m1 = quoteBox("m1", 90, 0, true);
    m2 = quoteBox("m2", 90, 0, true);
    m3 = quoteBox("m3", 90, 0, true);
    skpic = new QLabel;
    skpic->setObjectName(QStringLiteral("skpic"));

    put(0, 0, QStringLiteral("装配单号"), e0);
    put(0, 1, QStringLiteral("报价日期"), a11);
    put(0, 2, QStringLiteral("报价状态"), a2);
    put(1, 0, QStringLiteral("报价项目"), a1);
    put(1, 1, QStringLiteral("客户名称"), customerBox);
    put(1, 2, QStringLiteral("报价员工"), a8);
    put(2, 0, QStringLiteral("联系人"), a4);
    put(2, 1, QStringLiteral("联系电话"), a6);
    put(2, 2, QStringLiteral("联系地址"), a5);
    put(3, 0, QStringLiteral("报价备注"), a7);
    put(3, 1, QStringLiteral("其它收费"), a9);
    put(3, 2, QStringLiteral("收费备注"), a10);
    put(4, 0, QStringLiteral("用料金额"), m1);
    put(4, 1, QStringLiteral("其它金额"), m2);
    put(4, 2, QStringLiteral("报价总额"), m3);

    connect(SB1, &QToolButton::clicked, this, &TZhcbjfrm::findCustomer);
    // activated is emitted only when the user chooses, so setCurrentIndex in showStatus does not
    // write to the record. The empty item is stored as null rather than as empty text. Setting the
    // field emits fieldChanged, which repaints the stamp.
    connect(a2, &QComboBox::activated, this, [this] {
        Dataset &header = m_rules.frame().header();
        if (m_rules.frame().editing())
            header.setValue(QStringLiteral("状态"),
                            a2->currentText().isEmpty() ? QVariant() : QVariant(a2->currentText()));
    });
    // The stamp stays outside the header, which is disabled while browsing, so it keeps its ink.
    // On a narrow screen it goes below the header.
    auto *box = new QWidget;
    auto *row = new WrappingRowLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(headerBox);
    row->addWidget(skpic);
    return box;
}

// Makes the item boxes, the list of matching goods below them and the keyboard path through them.
// Enter leads from name to quantity, unit, price and note, and Enter in the note adds the item.
QWidget *TZhcbjfrm::makeItemPanel()
{
    DocumentFrame &frame = m_rules.frame();
    P_1 = new QWidget;
    P_1->setObjectName(QStringLiteral("P_1"));
    E_tm = quoteBox("E_tm", 100);
    E_tm->setPlaceholderText(QStringLiteral("商品编号、助记码或条形码"));
    e_proname = quoteBox("e_proname", 160, 50);
    e_proname->setPlaceholderText(QStringLiteral("商品名称[规格]"));
    // The category is for display only. showEntry fills it from the entry, and readEntry does not
    // read it back.
    e_type = quoteBox("e_type", 70, 0, true);
    e_quantity = quoteBox("e_quantity", 50);
    LimitToColumn(e_quantity, ColumnRule::decimal(10, 0)); // the columns of 业务报价表
    e_unit = quoteBox("e_unit", 40, 4);
    e_price = quoteBox("e_price", 70);
    LimitToColumn(e_price, ColumnRule::money());
    e_bz = quoteBox("e_bz", 120, 30);
    auto *panel = new WrappingRowLayout(P_1);
    panel->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QWidget *>> boxes = {
        {QStringLiteral("商品"), E_tm},   {QStringLiteral("名称"), e_proname},
        {QStringLiteral("种类"), e_type}, {QStringLiteral("数量"), e_quantity},
        {QStringLiteral("单位"), e_unit}, {QStringLiteral("报价价格"), e_price},
        {QStringLiteral("备注"), e_bz}};
    for (const auto &[caption, box] : boxes) {
        // The panel goes on in a second row rather than squeeze a box below its width.
        box->setMinimumWidth(box->sizeHint().width());
        panel->addUnit({new QLabel(caption), box});
    }

    g3 = new DataGrid;
    g3->setObjectName(QStringLiteral("g3"));
    auto *matchesModel = new DatasetModel(&frame.matches(), this);
    matchesModel->setColumnFields({QStringLiteral("商品编号"), QStringLiteral("品名"),
                                   QStringLiteral("类别"), QStringLiteral("贵宾价")});
    matchesModel->setReadOnly(true);
    g3->setModel(matchesModel);
    g3->setReadOnly(true);
    g3->setMaximumHeight(160);
    // Hidden until the frame reports matches through matchesShownChanged; showState hides it again
    // when editing ends.
    g3->hide();
    auto *box = new QWidget;
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(P_1);
    boxLayout->addWidget(g3);

    // textEdited reports only typing by the user. When showEntry fills the box with setText, no
    // new goods lookup starts; the same holds for the name box and NameChanged.
    connect(E_tm, &QLineEdit::textEdited, this, [this](const QString &text) {
        RunGuarded(m_context.messages, [&] { m_rules.GoodsTyped(text); });
    });
    connect(E_tm, &QLineEdit::returnPressed, this, [this] {
        RunGuarded(m_context.messages, [this] { m_rules.GoodsEnter(E_tm->text()); });
        focusControl(m_rules.focus());
    });
    connect(e_proname, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_rules.NameChanged(text); });
    connect(e_proname, &QLineEdit::returnPressed, e_quantity, qOverload<>(&QWidget::setFocus));
    connect(e_quantity, &QLineEdit::returnPressed, e_unit, qOverload<>(&QWidget::setFocus));
    connect(e_unit, &QLineEdit::returnPressed, e_price, qOverload<>(&QWidget::setFocus));
    connect(e_price, &QLineEdit::returnPressed, e_bz, qOverload<>(&QWidget::setFocus));
    // AddItem takes no arguments and works on the frame's entry, so the boxes have to be read
    // first. The result is not needed here, because the rules name the next control whether or not
    // the item was added.
    connect(e_bz, &QLineEdit::returnPressed, this, [this] {
        readEntry();
        bool added = false;
        RunGuarded(m_context.messages, [&] { added = m_rules.AddItem(); });
        (void)added;
        focusControl(m_rules.focus());
    });
    // Both the goods box and the match list send their keys through eventFilter, where GoodsBoxKey
    // handles the two together.
    E_tm->installEventFilter(this);
    g3->installEventFilter(this);
    // A picked match goes through the frame, so the next control is asked from the frame and not
    // from the rules.
    OnPick(g3, this, [this] {
        m_rules.frame().PickMatch();
        focusControl(m_rules.frame().focus());
    });
    return box;
}

// Copies the boxes into the frame's entry as plain text, without checks or conversion. It must run
// before Save and AddItem, which otherwise would work with the entry as it was before the last
// typing.
void TZhcbjfrm::readEntry()
{
    LineEntry &entry = m_rules.frame().entry();
    entry.goods = E_tm->text();
    entry.name = e_proname->text();
    entry.quantity = e_quantity->text();
    entry.unit = e_unit->text();
    entry.price = e_price->text();
    entry.note = e_bz->text();
}

// The reverse of readEntry, run on entryChanged. It replaces the text of all the item boxes, so
// anything typed but not yet in the entry is overwritten.
void TZhcbjfrm::showEntry()
{
    const LineEntry &entry = m_rules.frame().entry();
    E_tm->setText(entry.goods);
    e_proname->setText(entry.name);
    e_type->setText(entry.category);
    e_quantity->setText(entry.quantity);
    e_unit->setText(entry.unit);
    e_price->setText(entry.price);
    e_bz->setText(entry.note);
}

// Switches the window between browsing and editing. The list and the delete, print and copy
// buttons are off while editing, which keeps the operator on the record being changed. The search
// and the status filter stay enabled, since the rules themselves refuse them then.
void TZhcbjfrm::showState()
{
    const bool editing = m_rules.frame().editing();
    b2->setText(m_rules.frame().saveCaption());
    b3->setText(m_rules.frame().modifyCaption());
    const QString colour = editing ? QStringLiteral("color: red") : QString();
    b2->setStyleSheet(colour);
    b3->setStyleSheet(colour);
    for (QWidget *widget : std::initializer_list<QWidget *>{b4, b5, b6, g_2})
        widget->setEnabled(!editing);
    headerBox->setEnabled(editing);
    G_1->setReadOnly(!editing);
    // The grid and its model each have a read-only flag, and both must change together for the
    // cells to accept input.
    if (auto *model = qobject_cast<DatasetModel *>(G_1->model()))
        model->setReadOnly(!editing);
    P_1->setVisible(editing);
    // Only hiding is done here. At the start of editing the match list stays closed until there
    // are matches to show.
    if (!editing)
        g3->hide();
    showTotals();
    showStatus();
}

// The sums are asked anew from the rules each time and nothing is kept here. Items of 120.5 and
// other charges of 30 show as 120.50, 30.00 and 150.50.
void TZhcbjfrm::showTotals()
{
    const QuotationRules::Totals sums = m_rules.totals();
    m1->setText(sums.items.toString(2));
    m2->setText(sums.others.toString(2));
    m3->setText(sums.total().toString(2));
}

// With the dataset closed or no current record the status counts as empty, which selects the blank
// item and the diy-1 stamp.
void TZhcbjfrm::showStatus()
{
    const Dataset &header = m_rules.frame().header();
    const QString status = header.isOpen() && header.recNo() >= 0
                               ? header.asString(QStringLiteral("状态"))
                               : QString();
    // findText gives -1 for a text that is not in the list, and max turns that into 0, the blank
    // item. 已完成 is found and selected as it stands.
    a2->setCurrentIndex(std::max(0, a2->findText(status)));
    // The stamps lie with the report files.
    skpic->setPixmap(
        QPixmap(QDir(m_context.session.ReportFolder).filePath(QuotationStampPicture(status))));
}

void TZhcbjfrm::findCustomer()
{
    // The pick writes into the header record, which may only change while a quotation is being
    // edited.
    if (!m_rules.frame().editing())
        return;
    Finder finder(m_context.session, m_context.dm, m_context.messages);
    FinderDialog dialog(finder, this);
    // Without a pick the optional is empty and the header stays as it was.
    if (const std::optional<FinderPick> pick = dialog.Show(68))
        RunGuarded(m_context.messages,
                   [&] { pick->applyFields(QStringLiteral("q1"), m_rules.frame().header()); });
}

bool TZhcbjfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are of interest, and the cast to QKeyEvent below relies on this check.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Returning true ends the event here, so a key that GoodsBoxKey has used does not also reach
    // the box or the grid.
    if (GoodsBoxKey(watched, static_cast<QKeyEvent *>(event)->key(), E_tm, g3))
        return true;
    return QWidget::eventFilter(watched, event);
}
