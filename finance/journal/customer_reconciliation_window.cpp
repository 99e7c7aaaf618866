/*
 * Shows a customer reconciliation in two stacked grids, the queried lines and the finished
 * statement, with a search bar above and three totals below. A query copies the boxes into
 * m_logic, lets it work under RunGuarded and then calls showState(), which redraws everything from
 * the state of m_logic; 对账 ends the same way. shownGrid() decides which grid is current, and the
 * full print and the export ask it when they run. The constructor must load m_logic before
 * creating the date boxes, which start from its dates, and call showState() last, when the widgets
 * it touches exist.
 */
#include "finance/journal/customer_reconciliation_window.h"
#include "finance/settlement/amount_box.h"

#include "common/frame/finder.h"
#include "common/frame/list_print_menu.h"
#include "common/frame/lookup_dialogs.h"
#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"
#include "common/ui/wrapping_row.h"
#include "core/data/dataset_model.h"
#include "core/data/display_mask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The statement lines the operator selected, for their own preview.
class SelectedRows : public QSortFilterProxyModel {
public:
    // Row numbers of the source model. Changing the set does not run the filter again, so fill it
    // before the proxy is first read.
    QSet<int> rows;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        return rows.contains(row);
    }
};

} // namespace

TKfdzfrm::TKfdzfrm(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(context.session)
    , m_dm(context.dm)
    , m_messages(context.messages)
    , m_report(context.report)
    , m_logic(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("客户对账管理"));
    RunGuarded(m_messages, [this] { m_logic.Open(); });

    auto *bar = new QWidget;
    auto *row = new WrappingRowLayout(bar);
    auto *quit = NamedToolButton("b0", QStringLiteral("退出"));
    connect(quit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    // The customer box takes typed text or the finder's pick, never a list of every name.
    f1 = new QComboBox;
    f1->setObjectName(QStringLiteral("f1"));
    f1->setEditable(true);
    f1->setMinimumWidth(160);
    connect(f1->lineEdit(), &QLineEdit::returnPressed, this, &TKfdzfrm::query);
    auto *finder = NamedToolButton("SpeedButton1", QStringLiteral("..."));
    connect(finder, &QToolButton::clicked, this, &TKfdzfrm::pickCustomer);
    c1 = new QCheckBox;
    c1->setObjectName(QStringLiteral("c1"));
    c1->setChecked(true);
    t1 = new QDateEdit(m_logic.from);
    t2 = new QDateEdit(m_logic.to);
    for (QDateEdit *edit : {t1, t2}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *b4 = NamedToolButton("b4", QStringLiteral("查询"));
    connect(b4, &QToolButton::clicked, this, &TKfdzfrm::query);
    b1 = NamedToolButton("b1", QStringLiteral("对账"));
    connect(b1, &QToolButton::clicked, this, &TKfdzfrm::reconcile);
    // printButton() also sets m_selected, which showState() uses without a null check, so this
    // must come before the end of the constructor.
    row->addUnit({quit, printButton()});
    row->addUnit({new QLabel(QStringLiteral("输入要查询的单位名称:")), f1, finder});
    row->addUnit({c1, new QLabel(QStringLiteral("开始日期")), t1});
    row->addUnit({new QLabel(QStringLiteral("结束日期")), t2, b4, b1});

    band = new QLabel;
    QFont bold = band->font();
    bold.setBold(true);
    band->setFont(bold);
    // Both grids are built once over the datasets inside m_logic; later queries refill those
    // datasets and leave the grids in place.
    g_1 = grid("g_1", m_logic.lines(),
               {"单号", "客户编号", "客户名称", "业务日期", "业务编号", "科目名称", "备注",
                "借入金额", "借出金额"});
    G2 = grid("G2", m_logic.statement(),
              {"编号", "单号", "客户名称", "业务日期", "科目名称", "备注", "借入金额", "借出金额",
               "结余金额"});
    // Several rows can be picked here because the print of selected rows reads this grid's
    // selection.
    G2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grids = new QStackedWidget;
    m_grids->addWidget(g_1);
    m_grids->addWidget(G2);

    m1 = AmountBox("m1", true);
    m2 = AmountBox("m2", true);
    m3 = AmountBox("m3", true);
    auto *totals = new QWidget;
    auto *totalsRow = new WrappingRowLayout(totals);
    totalsRow->addUnit({new QLabel(QStringLiteral("借方金额")), m1});
    totalsRow->addUnit({new QLabel(QStringLiteral("贷方金额")), m2});
    totalsRow->addUnit({new QLabel(QStringLiteral("结余金额")), m3});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(band);
    layout->addWidget(m_grids, 1);
    layout->addWidget(totals);
    showState();
}

// The model keeps a pointer to rows and the colour function a reference, so pass a dataset that
// lives on in m_logic, never a local one.
DataGrid *TKfdzfrm::grid(const char *name, Dataset &rows, const QStringList &fields)
{
    auto *shown = new DataGrid;
    shown->setObjectName(QString::fromLatin1(name));
    auto *model = new DatasetModel(&rows, this);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    // Money received from the customer stands out.
    model->setRowForeground([&rows](int row) {
        // Only an amount above zero colours the row; a missing amount counts as zero and sets no
        // colour.
        return Money::fromValue(rows.valueAt(row, QStringLiteral("借入金额"))).value_or(Money()) >
                       Money()
                   ? QVariant(QColor(Qt::red))
                   : QVariant();
    });
    shown->setModel(model);
    shown->setReadOnly(true);
    QList<GridColumn> columns;
    for (const QString &field : fields) {
        GridColumn column;
        column.fieldName = field;
        column.width = 0;
        // In the statement this column holds the running number given by Reconcile(), hence its
        // own caption. Comparing addresses tells the two datasets apart.
        if (field == QStringLiteral("编号") && &rows == &m_logic.statement())
            column.caption = QStringLiteral("序号");
        else if (field == QStringLiteral("科目名称"))
            column.caption = QStringLiteral("业务科目");
        columns << column;
    }
    shown->setColumns(columns);
    return shown;
}

// The entries run on click, not here, so they may use the caption label and the grids, which the
// constructor creates only after calling this method.
QToolButton *TKfdzfrm::printButton()
{
    ListPrintMenu print(this, m_session, m_dm, m_messages, m_report);
    print.addTemplatePrint(QStringLiteral("打印客户对账表"),
                           [this] { return m_logic.statementPrint(); });
    print.add(QStringLiteral("打印报表全部数据"),
              [this] { PreviewGrid(shownGrid(), band->text(), m_session.TodayText); });
    // Kept as a member so that showState() can hide it until a statement is shown: its rows come
    // from G2 alone.
    m_selected = print.add(QStringLiteral("打印报表所选数据"), [this] {
        SelectedRows selected;
        selected.setSourceModel(G2->model());
        // The selection lists cells, not rows: two full rows of nine columns give eighteen
        // indexes, which the set reduces to two. The preview keeps the statement's order, whatever
        // the order of clicking.
        for (const QModelIndex &index : G2->selectionModel()->selectedIndexes())
            selected.rows.insert(index.row());
        PreviewGrid(&selected, band->text(), m_session.TodayText, this);
    });
    print.addExports([this] { return shownGrid(); }, [] { return QStringLiteral("客户对账明细"); },
                     QStringLiteral("导出WEB报表"));
    return print.button("b2");
}

void TKfdzfrm::query()
{
    m_logic.customer = f1->currentText().trimmed();
    m_logic.dated = c1->isChecked();
    m_logic.from = t1->date();
    m_logic.to = t2->date();
    // Starts false, so a query that fails inside RunGuarded without returning is treated like a
    // refused one: showState() is skipped and the caption and grid stay as they were.
    bool done = false;
    RunGuarded(m_messages, [&] { done = m_logic.Query(); });
    if (!done) {
        t1->setFocus();
        return;
    }
    f1->setFocus();
    showState();
}

void TKfdzfrm::reconcile()
{
    // Moves the focus to the customer box first, since showState() disables the 对账 button after a
    // success.
    f1->setFocus();
    RunGuarded(m_messages, [this] { m_logic.Reconcile(); });
    showState();
    // Grid rows count from 0: with five records this selects row 4, which carries the last
    // customer's closing balance.
    G2->selectRow(m_logic.statement().recordCount() - 1);
}

void TKfdzfrm::pickCustomer()
{
    Finder finder(m_session, m_dm, m_messages);
    FinderDialog dialog(finder, this);
    // Leaving the dialog without a pick keeps the typed text. A pick only fills the box; the
    // operator still has to start the query.
    if (const std::optional<FinderPick> pick = dialog.Show(55)) {
        f1->setEditText(pick->box(QStringLiteral("f1")).toString());
        f1->setFocus();
    }
}

DataGrid *TKfdzfrm::shownGrid() const
{
    return m_logic.reconciled() ? G2 : g_1;
}

// Reads everything from m_logic and remembers nothing itself, so it can follow a failed 对账 as well
// as a successful one. A new handler that changes m_logic must call it too.
void TKfdzfrm::showState()
{
    m_grids->setCurrentWidget(shownGrid());
    band->setText(m_logic.reconciled() ? m_logic.statementCaption() : m_logic.queryCaption());
    // Enabled only between a successful query and its 对账, so the same lines are not reconciled
    // twice.
    b1->setEnabled(m_logic.reconcilable());
    m_selected->setVisible(m_logic.reconciled());
    const QString mask = QStringLiteral("￥0.00");
    m1->setText(FormatMask(mask, m_logic.debit()));
    m2->setText(FormatMask(mask, m_logic.credit()));
    m3->setText(FormatMask(mask, m_logic.balance()));
}
