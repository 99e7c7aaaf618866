/*
 * Builds two read-only browsers over the parts sales, each with its own PartsSales whose bills and
 * lines datasets feed the grids through models. Buttons and the Return key run a PartsSales query
 * inside RunGuarded, which refills the bills; the lines follow the current bill, and their
 * afterOpen signal refreshes the labels. Each constructor loads its data before the widgets and
 * that connection exist, so it ends with one direct refresh. The second browser opens the first
 * through a menu command and then hands it one bill by a call by name.
 */
#include "trade/quotes/parts_sale_windows.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/menu_commands.h"
#include "core/data/dataset_model.h"

#include <QBrush>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The lines of a bill, those sold below cost drawn red.
class ProfitLinesModel : public DatasetModel {
public:
    // The model keeps a reference to the sales, not a copy, so isLoss judges the same lines
    // dataset that the base class displays and the row numbers agree.
    ProfitLinesModel(PartsSales &sales, QObject *parent)
        : DatasetModel(&sales.lines(), parent)
        , m_sales(sales)
    {
        setReadOnly(true);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the text colour of a loss row is replaced; other roles and rows fall through to the
        // base class. A 利润 of -2.00 gives red, while 0.00 keeps the normal colour. isLoss checks
        // the row range itself, so an invalid index with row -1 is harmless here.
        if (role == Qt::ForegroundRole && m_sales.isLoss(index.row()))
            return QBrush(Qt::red);
        return DatasetModel::data(index, role);
    }

private:
    PartsSales &m_sales;
};

// Each pair is the dataset field first and the heading second, and the two may differ: {"销售仓",
// "出货仓"} would show the field 销售仓 under the heading 出货仓. A misspelt field name is not noticed by
// the compiler, since both are plain strings.
DataGrid *partsGrid(const char *name, QAbstractItemModel *model,
                    const QList<std::pair<const char *, const char *>> &columns)
{
    auto *grid = new DataGrid;
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setReadOnly(true);
    QList<GridColumn> shown;
    for (const auto &[field, caption] : columns) {
        GridColumn column;
        // Fields and captions hold Chinese text and need UTF-8 decoding; the object name above is
        // plain ASCII, for which Latin-1 is enough.
        column.fieldName = QString::fromUtf8(field);
        column.caption = QString::fromUtf8(caption);
        column.readOnly = true;
        shown << column;
    }
    grid->setColumns(shown);
    return grid;
}

// The owner becomes the model's QObject parent, so the model lives as long as the window. The grid
// has no parent yet and gets one when the caller adds it to a layout or splitter.
DataGrid *billsGrid(PartsSales &sales, QObject *owner,
                    const QList<std::pair<const char *, const char *>> &columns)
{
    auto *model = new DatasetModel(&sales.bills(), owner);
    model->setReadOnly(true);
    // Set for both browsers, although only TZsellfoundfrm lists 结算 among its columns.
    model->setFlagFields({QStringLiteral("结算")});
    DataGrid *grid = partsGrid("g1", model, columns);
    // The constructors load the bills before they call this, so there are normally rows to measure
    // the columns by.
    grid->fitColumnsToContents();
    return grid;
}

// The object name is a parameter because the profit grid is g2 in one browser and g3 in the other,
// where g2 is the plain lines grid.
DataGrid *profitGrid(PartsSales &sales, QObject *owner, const char *name)
{
    DataGrid *grid = partsGrid(name, new ProfitLinesModel(sales, owner),
                               {{"商品编号", "商品编号"},
                                {"品名", "品名"},
                                {"数量", "数量"},
                                {"单位", "单位"},
                                {"商品价格", "商品价格"},
                                {"小计", "小计"},
                                {"进价", "进价"},
                                {"利润", "利润"}});
    grid->setFillField(QStringLiteral("品名"));
    return grid;
}

} // namespace

// ---- TZSellfrm -----------------------------------------------------------------------------

TZSellfrm::TZSellfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_sales(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("工程部用料销售管理"));
    resize(980, 620);
    // Loaded before the grids are built, so their models start on an open dataset. The afterOpen
    // connection is made further down and misses this load, which is why the constructor ends with
    // showTotals.
    RunGuarded(context.messages, [this] { m_sales.OpenAll(); });

    auto *pages = new QTabWidget;
    auto *billsPage = new QWidget;
    auto *billsLayout = new QVBoxLayout(billsPage);
    searchPages = new QTabWidget;
    auto *numberPage = new QWidget;
    auto *numberLayout = new QHBoxLayout(numberPage);
    f1 = new QLineEdit;
    f1->setObjectName(QStringLiteral("f1"));
    f1->setPlaceholderText(QStringLiteral("单号查询-请输入要查询的单号"));
    numberLayout->addWidget(f1);
    // The order of the tabs is significant: query takes index 0 as the search by number, and the
    // currentChanged handler below takes index 1 as the statistics page. Inserting a tab before
    // these means changing both.
    searchPages->addTab(numberPage, QStringLiteral("单号查询"));
    auto *statisticsPage = new QWidget;
    auto *statisticsLayout = new QHBoxLayout(statisticsPage);
    byCustomer = new QRadioButton(QStringLiteral("按客户名称"));
    // One button is checked from the start, and the two exclude each other once the layout gives
    // them the same parent. Testing byCustomer alone therefore tells which search is wanted, and
    // bySalesman can stay a local variable.
    byCustomer->setChecked(true);
    auto *bySalesman = new QRadioButton(QStringLiteral("按销售人员"));
    f2 = new QLineEdit;
    f2->setObjectName(QStringLiteral("f2"));
    dated = new QCheckBox;
    dated->setObjectName(QStringLiteral("dated"));
    DA1 = new QDateEdit;
    DA2 = new QDateEdit;
    auto *fromLabel = new QLabel(QStringLiteral("开始日期从"));
    auto *toLabel = new QLabel(QStringLiteral("到"));
    for (QDateEdit *date : {DA1, DA2}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setDate(context.session.CurrentDate);
    }
    // The element type is spelled out because the list mixes several widget pointer types, from
    // which a plain braced list could not deduce a common one.
    for (QWidget *widget : std::initializer_list<QWidget *>{byCustomer, bySalesman, f2, dated,
                                                            fromLabel, DA1, toLabel, DA2})
        statisticsLayout->addWidget(widget);
    searchPages->addTab(statisticsPage, QStringLiteral("统计查询"));
    auto *B_1 = NamedToolButton("B_1", QStringLiteral("执行查询"));
    auto *B_2 = NamedToolButton("B_2", QStringLiteral("新的查询"));
    auto *b0 = NamedToolButton("b0", QStringLiteral("退出"));
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(searchPages, 1);
    searchRow->addWidget(B_1);
    searchRow->addWidget(B_2);
    searchRow->addWidget(b0);
    billsLayout->addLayout(searchRow);
    billsLayout->addWidget(billsGrid(m_sales, this,
                                     {{"销售类型", "类别"},
                                      {"单号", "单号"},
                                      {"客户名称", "客户名称"},
                                      {"销售日期", "销售日期"},
                                      {"金额", "金额"},
                                      {"销售人员", "销售人员"},
                                      {"销售仓", "销售仓"},
                                      {"制单人", "制单人"}}),
                           1);
    totals = new QLabel;
    totals->setObjectName(QStringLiteral("totals"));
    billsLayout->addWidget(totals);
    pages->addTab(billsPage, QStringLiteral("单据查询"));

    auto *profitPage = new QWidget;
    auto *profitLayout = new QVBoxLayout(profitPage);
    profitLayout->addWidget(profitGrid(m_sales, this, "g2"), 1);
    profit = new QLabel;
    profit->setObjectName(QStringLiteral("profit"));
    profitLayout->addWidget(profit);
    pages->addTab(profitPage, QStringLiteral("利润查询"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);

    // The label pointers are captured by value: the lambda is kept by the connection and runs long
    // after these local variables are gone, while the labels themselves live on in the page.
    const auto enableDates = [this, fromLabel, toLabel](bool on) {
        for (QWidget *widget : std::initializer_list<QWidget *>{DA1, DA2, fromLabel, toLabel})
            widget->setEnabled(on);
    };
    // toggled fires only on a change, and the check box starts unchecked, so the matching disabled
    // state has to be set once by hand.
    enableDates(false);
    connect(dated, &QCheckBox::toggled, this, enableDates);
    // Coming back to the statistics page puts both dates on the session's day again, dropping a
    // range typed earlier; the search text and the check box keep their state.
    connect(searchPages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page != 1)
            return;
        DA1->setDate(m_context.session.CurrentDate);
        DA2->setDate(m_context.session.CurrentDate);
    });
    // The button and Return in either box share one slot, which chooses the search by the visible
    // page and not by the sender.
    connect(B_1, &QToolButton::clicked, this, &TZSellfrm::query);
    connect(B_2, &QToolButton::clicked, this, &TZSellfrm::newQuery);
    connect(f1, &QLineEdit::returnPressed, this, &TZSellfrm::query);
    connect(f2, &QLineEdit::returnPressed, this, &TZSellfrm::query);
    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    // Moving to another bill reloads the lines, so this signal also keeps the profit label in step
    // with the current bill.
    connect(&m_sales.lines(), &Dataset::afterOpen, this, &TZSellfrm::showTotals);
    showTotals();
}

// An empty number lists every bill, because OpenAll takes it as no filter. The search boxes are
// left as they are. openSettling calls this method by its name as a string, so renaming it or
// changing its parameter type breaks that call without a compile error.
void TZSellfrm::showOnlyBill(const QString &number)
{
    RunGuarded(m_context.messages, [&] { m_sales.OpenAll(number); });
    showTotals();
}

// The result of QueryStatistics is not needed: when the dates are reversed it has already told the
// user and left the old list in place, so showTotals simply repeats the same figures.
void TZSellfrm::query()
{
    RunGuarded(m_context.messages, [this] {
        if (searchPages->currentIndex() == 0)
            m_sales.QueryNumber(f1->text());
        else
            m_sales.QueryStatistics(byCustomer->isChecked() ? PartsSales::By::Customer
                                                            : PartsSales::By::Salesman,
                                    f2->text(), dated->isChecked(), DA1->date(), DA2->date());
    });
    showTotals();
}

// Resets the texts and dates and lists every bill again. The chosen page, the customer or salesman
// choice and the date check box stay as the user left them.
void TZSellfrm::newQuery()
{
    f1->clear();
    f2->clear();
    DA1->setDate(m_context.session.CurrentDate);
    DA2->setDate(m_context.session.CurrentDate);
    RunGuarded(m_context.messages, [this] { m_sales.OpenAll(); });
    showTotals();
}

// Mixes two scopes: the amount and the count cover all bills listed, the profit only the lines of
// the current bill.
void TZSellfrm::showTotals()
{
    totals->setText(QStringLiteral("合共金额：%1    交易次数共: %2 次")
                        .arg(m_sales.billsTotal().toString(2))
                        .arg(m_sales.billCount()));
    profit->setText(QStringLiteral("本单利润：%1").arg(m_sales.profit().toString(2)));
}

// ---- TZsellfoundfrm ------------------------------------------------------------------------

TZsellfoundfrm::TZsellfoundfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_sales(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("销售查询和结算管理"));
    resize(1100, 640);
    // As in the other browser, the data comes first and the closing showBill fills the boxes for
    // this load.
    RunGuarded(context.messages, [this] { m_sales.OpenLatest(); });

    auto *bar = new QHBoxLayout;
    auto *b0 = NamedToolButton("b0", QStringLiteral("退出"));
    auto *b2 = NamedToolButton("b2", QStringLiteral("查询结账"));
    auto *b1 = NamedToolButton("b1", QStringLiteral("利润查询"));
    bar->addWidget(b2);
    bar->addWidget(b1);
    bar->addStretch();
    bar->addWidget(b0);

    auto *detail = new QWidget;
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    // The order of these captions must match the field list in showBill, which fills the boxes by
    // index: box 4, captioned 出货仓库, receives the field 销售仓. Adding or moving a caption means doing
    // the same there.
    for (const char *caption :
         {"销售单号", "客户名称", "销售日期", "销售类型", "出货仓库", "销售人员", "制单人员"}) {
        auto *box = new QLineEdit;
        box->setReadOnly(true);
        form->addRow(QString::fromUtf8(caption), box);
        m_billBoxes << box;
    }
    detailLayout->addLayout(form);
    // A second model over the same lines dataset as the profit grid's. Both grids thus show the
    // current bill's lines, and toggling between them needs no new query.
    auto *linesModel = new DatasetModel(&m_sales.lines(), this);
    linesModel->setReadOnly(true);
    linesGrid = partsGrid("g2", linesModel,
                          {{"商品编号", "编号"},
                           {"品名", "品名"},
                           {"数量", "数量"},
                           {"单位", "单位"},
                           {"商品价格", "销售价格"},
                           {"小计", "商品小计"},
                           {"商品备注", "商品备注"}});
    linesGrid->setFillField(QStringLiteral("品名"));
    detailLayout->addWidget(linesGrid, 1);
    salesAmount = new QLabel;
    detailLayout->addWidget(salesAmount);
    profitPanel = new QWidget;
    profitPanel->setObjectName(QStringLiteral("profitPanel"));
    auto *profitLayout = new QVBoxLayout(profitPanel);
    profitLayout->setContentsMargins(0, 0, 0, 0);
    profitLayout->addWidget(profitGrid(m_sales, this, "g3"), 1);
    profit = new QLabel;
    profitLayout->addWidget(profit);
    // Hidden explicitly, since toggleProfit reads this state to decide what the first click does.
    profitPanel->hide();
    detailLayout->addWidget(profitPanel, 1);

    auto *split = new QSplitter;
    split->addWidget(billsGrid(m_sales, this,
                               {{"单号", "单号"},
                                {"销售日期", "销售日期"},
                                {"客户名称", "名称"},
                                {"金额", "金额"},
                                {"结算", "结算"},
                                {"销售类型", "销售类型"}}));
    split->addWidget(detail);
    // Only the detail side has a stretch factor, so it takes the extra width when the window
    // grows.
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(b0, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    connect(b1, &QToolButton::clicked, this, &TZsellfoundfrm::toggleProfit);
    connect(b2, &QToolButton::clicked, this, &TZsellfoundfrm::openSettling);
    connect(&m_sales.lines(), &Dataset::afterOpen, this, &TZsellfoundfrm::showBill);
    showBill();
}

// Supplies the window's session, connection and messages, so the callers pass just the number of
// the right and stop when the answer is false.
bool TZsellfoundfrm::checkRight(int right)
{
    return CheckRight(m_context.session, *m_context.dm.Connection1(), m_context.messages, right);
}

void TZsellfoundfrm::showBill()
{
    const Dataset &bills = m_sales.bills();
    // A record number below zero means there is no current row. The boxes are then set from an
    // empty value, which clears them and keeps the previous bill from staying on screen.
    const bool shown = bills.isOpen() && bills.recNo() >= 0;
    const QStringList fields = {QStringLiteral("单号"),     QStringLiteral("客户名称"),
                                QStringLiteral("销售日期"), QStringLiteral("销售类型"),
                                QStringLiteral("销售仓"),   QStringLiteral("销售人员"),
                                QStringLiteral("制单人")};
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = shown ? bills.value(fields[i]) : QVariant();
        // The date is formatted apart from the rest, so that a time part in the stored value does
        // not show; an empty value gives an invalid date and so an empty text.
        m_billBoxes[i]->setText(fields[i] == u"销售日期"
                                    ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                    : value.toString());
    }
    salesAmount->setText(QStringLiteral("销售金额:%1").arg(m_sales.linesTotal().toString(2)));
    profit->setText(QStringLiteral("本单利润：%1").arg(m_sales.profit().toString(2)));
}

// The right is checked on every click, the one that hides the panel included.
void TZsellfoundfrm::toggleProfit()
{
    if (!checkRight(60))
        return;
    // isHidden reports the panel's own explicit state, whereas isVisible would also be false while
    // a parent is not shown. First click: hidden, so the panel appears and the lines grid and
    // sales amount go; the next click reverses all three.
    const bool show = profitPanel->isHidden();
    profitPanel->setVisible(show);
    linesGrid->setVisible(!show);
    salesAmount->setVisible(!show);
}

void TZsellfoundfrm::openSettling()
{
    // Taken before the other window opens, so the number belongs to the bill that was current at
    // the click. With no bill the number is empty and the right is not even checked.
    const QString number = m_sales.number();
    if (number.isEmpty() || !checkRight(18))
        return;
    // The bill goes to the window itself, never through shared session values, so the next
    // opening from the menu lists every bill again.
    if (!m_context.commands.openWindowClass(QStringLiteral("TZSellfrm")))
        return;
    // A newly built window has already listed every bill in its constructor; this call narrows the
    // list to the one. If no window of that class is found, nothing more happens.
    if (QWidget *window = OpenWindowOf(TZSellfrm::staticMetaObject))
        QMetaObject::invokeMethod(window, "showOnlyBill", Q_ARG(QString, number));
}
