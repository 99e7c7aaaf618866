/*
 * Shows the cash journal: a search panel on top, the list with its caption and totals below, and a
 * cash count panel that can be shown beside it. The window keeps no results of its own. Its
 * controls are copied into the search held by m_rules, the rules run the query, and showRows then
 * displays what they hold. The count panel works alike, with showCount recalculating from the ten
 * count boxes and the current account.
 */
#include "finance/journal/cash_journal_window.h"

#include "common/frame/open_by_number.h"
#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"
#include "finance/money/money_list_page.h"
#include "finance/money/money_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Must keep the order of the values in CountedCash, since a box's position alone decides what its
// count is worth.
const char *const Denominations[] = {"100元", "50元", "20元", "10元", "5元",
                                     "2元",   "1元",  "5角",  "2角",  "1角"};

} // namespace

// Builds the panels before loading anything: fillChoices needs the radio buttons and text box made
// by searchPanel, and showRows needs the page and the caption label.
TMCashfrm::TMCashfrm(const WindowContext &context)
    : m_context(context)
    , m_rules(context.session, context.dm, context.messages)
{
    setWindowTitle(QStringLiteral("现金变动/流水管理"));
    setWindowState(Qt::WindowMaximized);
    // Makes one function per report that runs only when called, so it prints the counts and search
    // of that moment. The report is captured by value because the parameter is gone by then.
    const auto report = [this](CashJournalRules::Report which) {
        return [this, which] { return m_rules.printJob(which, counts()); };
    };
    m_page = new MoneyListPage(
        context, m_rules.rows(),
        {{QStringLiteral("自动编号"), QStringLiteral("单号"), QStringLiteral("业务日期"),
          QStringLiteral("款项类别"), QStringLiteral("款项说明"), QStringLiteral("机号"),
          QStringLiteral("操作员"), QStringLiteral("收入金额"), QStringLiteral("支出金额"),
          QStringLiteral("结算"), QStringLiteral("收支账户")},
         QStringLiteral("现金流水明细报表"),
         {{QStringLiteral("查询常用报表"), report(CashJournalRules::Report::Common)},
          {QStringLiteral("结算报表打印"), report(CashJournalRules::Report::Closing)},
          {QStringLiteral("账户点算打印"), report(CashJournalRules::Report::Count)}},
         {QStringLiteral("将数据导出EXCEL表格"), QStringLiteral("将数据导出WEB页面")}});
    auto *close = new QPushButton(QStringLiteral("结算"));
    close->setObjectName(QStringLiteral("b1"));
    m_page->tools()->insertWidget(0, close);
    m_page->tools()->addStretch();
    // Besides running the query, sets the status, text and machine controls to what the list now
    // shows. The dates and the kind of search stay as they are, as this query ignores them.
    connect(m_page->menu()->addAction(QStringLiteral("显示所有未结算款项")), &QAction::triggered,
            this, [this] {
                m_rules.ShowEveryOpenRow();
                m_status[1]->setChecked(true);
                m_text->setCurrentText(QString());
                m_machine->setCurrentIndex(0);
                showRows();
            });
    connect(m_page->menu()->addAction(QStringLiteral("交班账户资金清点")), &QAction::triggered,
            this, [this] {
                m_count->setVisible(!m_count->isVisible());
                // The accounts are read again each time the panel opens, so the count is compared
                // with a current book amount; hiding it reads nothing.
                if (m_count->isVisible()) {
                    m_rules.OpenAccounts();
                    showCount();
                    m_counts[0]->setFocus();
                }
            });
    // Redraws whatever Close returns, because a refused closing may have read the list again too.
    connect(close, &QPushButton::clicked, this, [this] {
        m_rules.Close();
        showRows();
    });
    OnPick(m_page->grid(), this, [this](const QModelIndex &at) {
        // Leaves early on an empty list, which has no record to move to or bill number to read.
        if (m_rules.rows().isEmpty())
            return;
        // The dataset must stand on the picked row before 单号 is read, as asString takes its value
        // from the current record.
        m_rules.rows().setRecNo(at.row());
        OpenBillByNumber(m_context.dm, m_context.messages, m_context.documents,
                         m_context.session.EditionName,
                         m_rules.rows().asString(QStringLiteral("单号")));
    });

    m_caption = new QLabel;
    m_caption->setObjectName(QStringLiteral("caption"));
    auto *body = new QHBoxLayout;
    body->addWidget(m_page, 1);
    m_count = countPanel();
    m_count->hide();
    body->addWidget(m_count);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(searchPanel());
    layout->addWidget(m_caption);
    layout->addLayout(body, 1);
    fillChoices();
    // The window opens on every open row, which matches the open status preselected in
    // searchPanel.
    m_rules.ShowEveryOpenRow();
    showRows();
}

// Builds the search controls and gives them their starting values, and connects the signals last,
// so that setting those values triggers no query.
QWidget *TMCashfrm::searchPanel()
{
    // Two rows, so the panel fits a 1024-pixel screen.
    auto *panel = new QWidget;
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    rows->addLayout(row);
    rows->addLayout(row2);
    // Makes three radio buttons whose positions equal the enum values that search() later casts
    // them to, so the captions must keep the order of By and Status.
    const auto radios = [this](QHBoxLayout *row, QRadioButton **into, const char *const captions[],
                               const char *const names[]) {
        // Both sets of buttons share one parent widget, where Qt would let only one of all six be
        // checked; a group for each set keeps the two choices independent.
        auto *group = new QButtonGroup(this);
        for (int i = 0; i < 3; ++i) {
            into[i] = new QRadioButton(QString::fromUtf8(captions[i]));
            into[i]->setObjectName(QString::fromLatin1(names[i]));
            group->addButton(into[i]);
            row->addWidget(into[i]);
        }
    };
    const char *const byCaptions[] = {"账号名称查询", "款项类别查询", "按操作员查询"};
    const char *const byNames[] = {"c4", "c5", "c6"};
    radios(row, m_by, byCaptions, byNames);
    // The third button is By::Operator, the default in CashJournalSearch. It is checked before
    // toggled is connected, as fillChoices would need the text box made just below.
    m_by[2]->setChecked(true);
    m_text = ChoiceField("cb1");
    m_text->setEditable(true);
    m_text->setMinimumWidth(120);
    row->addWidget(m_text);
    m_machine = ChoiceField("cb2");
    // The blank entry carries 0, which search() turns into no machine condition at all.
    m_machine->addItem(QString(), 0);
    for (int machine = 1; machine <= 20; ++machine)
        m_machine->addItem(QString::number(machine), machine);
    row->addWidget(new QLabel(QStringLiteral("查询机号")));
    row->addWidget(m_machine);
    row->addStretch();
    m_from = DateField("t1");
    m_to = DateField("t2");
    m_from->setDate(m_context.session.CurrentDate);
    m_to->setDate(m_context.session.CurrentDate);
    row2->addWidget(new QLabel(QStringLiteral("开始日期")));
    row2->addWidget(m_from);
    row2->addWidget(new QLabel(QStringLiteral("结束日期")));
    row2->addWidget(m_to);
    const char *const statusCaptions[] = {"所有业务", "未结算业务", "已结算业务"};
    const char *const statusNames[] = {"c1", "c2", "c3"};
    radios(row2, m_status, statusCaptions, statusNames);
    m_status[1]->setChecked(true);
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("b2"));
    find->setToolTip(QStringLiteral("组合各选项可以查询各项资金变动/账户流水数据"));
    row2->addWidget(find);
    row2->addStretch();
    for (QRadioButton *by : m_by)
        connect(by, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice fires toggled twice, once for the button going off and once for
            // the one going on; acting only on the latter fills the list once.
            if (on)
                fillChoices();
        });
    connect(find, &QPushButton::clicked, this, &TMCashfrm::search);
    return panel;
}

// Builds the account table, the ten count rows and the result fields. All fields share one grid
// whose row counter moves on with each line added, so the order of the code is the order on
// screen.
QGroupBox *TMCashfrm::countPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("交班账户资金清点"));
    auto *layout = new QVBoxLayout(panel);
    auto *accounts = new QTableView;
    accounts->setObjectName(QStringLiteral("g2"));
    auto *model = new DatasetModel(&m_rules.accounts(), this);
    model->setReadOnly(true);
    model->setColumnFields({QStringLiteral("账户编号"), QStringLiteral("账户号码"),
                            QStringLiteral("账户名称"), QStringLiteral("金额")});
    accounts->setModel(model);
    accounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    accounts->horizontalHeader()->setStretchLastSection(true);
    accounts->setMaximumHeight(140);
    layout->addWidget(accounts);
    auto *grid = new QGridLayout;
    int row = 0;
    // The box spans two columns to line up with the count rows, which use three: caption, count
    // and amount.
    const auto line = [&](const char *caption, const char *name) {
        QLineEdit *box = TextField(name, true);
        grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
        grid->addWidget(box, row++, 1, 1, 2);
        return box;
    };
    m_accountNumber = line("清点账户号码：", "e0");
    m_accountName = line("清点账户名称：", "e2");
    m_book = line("账户账面金额：", "e3");
    for (int i = 0; i < 10; ++i) {
        m_counts[i] = new QSpinBox;
        m_counts[i]->setObjectName(QStringLiteral("w%1").arg(i + 1));
        m_counts[i]->setRange(0, 1000000);
        m_amounts[i] = TextField(QStringLiteral("a%1").arg(i + 1).toLatin1(), true);
        grid->addWidget(new QLabel(QString::fromUtf8(Denominations[i])), row, 0);
        grid->addWidget(m_counts[i], row, 1);
        grid->addWidget(m_amounts[i], row++, 2);
        // showCount also writes to fields created further down. That works because a new box
        // already holds 0 and no count changes until the panel is finished.
        connect(m_counts[i], &QSpinBox::valueChanged, this, &TMCashfrm::showCount);
    }
    // The eleventh amount is the sum of the ten above it and has no count box beside it.
    m_amounts[10] = TextField("a11", true);
    grid->addWidget(m_amounts[10], row++, 2);
    m_counted = line("清点金额：", "e4");
    m_difference = line("误差金额：", "e5");
    layout->addLayout(grid);
    m_result = new QLabel;
    m_counter = new QLabel(QStringLiteral("清点员工：") + m_context.session.OperatorName);
    layout->addWidget(m_result);
    layout->addWidget(m_counter);
    auto *again = new QPushButton(QStringLiteral("重新清点计算"));
    layout->addWidget(again);
    // Starts the count over with fresh account amounts, and also puts the journal list back to
    // every open row.
    connect(again, &QPushButton::clicked, this, [this] {
        for (QSpinBox *count : m_counts)
            count->setValue(0);
        m_counter->setText(QStringLiteral("点算员工：") + m_context.session.OperatorName);
        m_rules.OpenAccounts();
        m_rules.ShowEveryOpenRow();
        showRows();
        // Needed even after the resets above: boxes already at 0 send no signal, and the book
        // amount may have changed when the accounts were read again.
        showCount();
        m_counts[0]->setFocus();
    });
    connect(accounts, &QAbstractItemView::clicked, this, [this](const QModelIndex &at) {
        // Moves the accounts dataset to the clicked row, from which showCount and the count report
        // then take the number, name and book amount.
        m_rules.accounts().setRecNo(at.row());
        showCount();
    });
    return panel;
}

// A box that doesn't exist yet counts as 0.
std::array<int, 10> TMCashfrm::counts() const
{
    std::array<int, 10> values{};
    for (int i = 0; i < 10; ++i)
        values[i] = m_counts[i] ? m_counts[i]->value() : 0;
    return values;
}

// Recalculates everything from the boxes and the current account on each call, so it can be run
// after any change to either.
void TMCashfrm::showCount()
{
    const std::array<int, 10> values = counts();
    for (int i = 0; i < 10; ++i) {
        // Counting with all other places at 0 gives the amount of one denomination: 3 in the 50元
        // place alone makes 150.
        std::array<int, 10> one{};
        one[i] = values[i];
        m_amounts[i]->setText(MoneyText(m_rules.counted(one)));
    }
    const Money counted = m_rules.counted(values);
    const Money book = m_rules.bookAmount();
    m_amounts[10]->setText(MoneyText(counted));
    Dataset &account = m_rules.accounts();
    m_accountNumber->setText(account.isEmpty() ? QString()
                                               : account.asString(QStringLiteral("账户号码")));
    m_accountName->setText(account.isEmpty() ? QString()
                                             : account.asString(QStringLiteral("账户名称")));
    m_book->setText(MoneyText(book));
    m_counted->setText(MoneyText(counted));
    // Positive when more cash was counted than the books show, negative when less.
    m_difference->setText(MoneyText(counted - book));
    // Without an account the book amount is zero, so an empty count is reported as matching.
    m_result->setText(counted == book ? QStringLiteral("账户金额与实际金额相符")
                                      : QStringLiteral("账户金额与实际金额不相符"));
}

void TMCashfrm::fillChoices()
{
    // The loop stops at 2 without testing the third button, so by is a valid enum value whatever
    // is checked; search() reads both sets of buttons this way.
    int by = 0;
    while (by < 2 && !m_by[by]->isChecked())
        ++by;
    m_text->clear();
    m_text->addItems(m_rules.choices(CashJournalSearch::By(by)));
    // Adding items to an empty combo box selects the first one; clearing the text keeps it from
    // becoming a search term the operator never chose.
    m_text->setCurrentText(QString());
}

void TMCashfrm::search()
{
    // A reference to the rules' own search, so the values set here are already in place when
    // Search checks the dates.
    CashJournalSearch &s = m_rules.search();
    int by = 0, status = 0;
    while (by < 2 && !m_by[by]->isChecked())
        ++by;
    while (status < 2 && !m_status[status]->isChecked())
        ++status;
    s.by = CashJournalSearch::By(by);
    s.status = CashJournalSearch::Status(status);
    const int machine = ChosenIn(m_machine);
    s.machine = machine > 0 ? std::optional<int>(machine) : std::nullopt;
    s.from = m_from->date();
    s.to = m_to->date();
    // Search has already told the operator why it refused; the list stays as it was and the focus
    // goes to the start date to be corrected.
    if (!m_rules.Search(m_text->currentText())) {
        m_from->setFocus();
        return;
    }
    showRows();
}

// Runs no search itself: the caption and totals come from the last one the rules ran, so call it
// after Search, ShowEveryOpenRow or Close.
void TMCashfrm::showRows()
{
    m_page->showRows();
    m_caption->setText(m_rules.caption());
    const CashJournalTotals &totals = m_rules.totals();
    m_page->setTotals(
        QStringLiteral("业务单数：%1    收入总额：%2    开支总额：%3    结余总额：%4")
            .arg(totals.rows)
            .arg(MoneyText(totals.income), MoneyText(totals.expense), MoneyText(totals.balance())));
}
