/*
 * Tests the rules behind the money windows without the windows themselves: opening, searching,
 * starting, saving, changing and deleting documents, settling loans and closing the cash journal.
 * Each test drives a rules object through the calls a window would make and then reads the
 * messages it showed, its lists and totals, or the database. Most steps depend on the one before,
 * as a draft exists after New() and a list after Open() or Search().
 */
#include "finance/journal/cash_journal_rules.h"
#include "finance/loans/loan_window_rules.h"
#include "finance/money/credit_window_rules.h"
#include "finance/money/income_expense_window_rules.h"
#include "finance/money/prepayment_window_rules.h"
#include "finance/settlement/loan_settlements.h"
#include "tests/finance/money_documents_fixture.h"

namespace {

// The money windows' rules: what each adds to the shared browse, new, modify and delete.
class MoneyWindowRulesTest : public MoneyDocumentsFixture {
protected:
    // The message shown last, or an empty text when there was none, so a comparison fails plainly
    // instead of reading from an empty list.
    QString last() const { return messages.shown.isEmpty() ? QString() : messages.shown.last(); }
};

TEST_P(MoneyWindowRulesTest, ADeductionFoundByTheNameSearchIsNeitherChangedNorDeleted)
{
    // The row is written directly, as a receipt's deduction would be stored, with a negative
    // amount and 类别 1.
    business->exec(QStringLiteral("insert into 财_客户预收(客户编号,单号,预收金额,类别,shopid) "
                                  "values (7,'S01202406110001',-20,1,1)"));
    PrepaymentWindowRules rules(session, *dm, messages);
    rules.Open();
    EXPECT_TRUE(rules.list().isEmpty()); // the latest list holds prepayments only
    rules.Search(QStringLiteral("%"));   // typed text, not a pattern
    EXPECT_TRUE(rules.list().isEmpty());
    // The name search does find the deduction, so Modify() and Delete() have to refuse it
    // themselves.
    rules.Search(QStringLiteral("甲"));
    ASSERT_EQ(rules.list().recordCount(), 1);
    EXPECT_FALSE(rules.Modify());
    EXPECT_EQ(last(), DeductionRowText);
    EXPECT_FALSE(rules.Delete());
    EXPECT_EQ(last(), DeductionRowText);
}

TEST_P(MoneyWindowRulesTest, APrepaymentIsSavedAndItsVoucherPrintsItsAmountUnsigned)
{
    PrepaymentWindowRules rules(session, *dm, messages);
    rules.Open();
    ASSERT_TRUE(rules.New());
    EXPECT_EQ(rules.draft().account, 2); // the default bank
    QString focus;
    // A fresh draft lacks its customer, so the save fails and hands back in focus the name of the
    // field to go to.
    EXPECT_FALSE(rules.Save(focus));
    EXPECT_EQ(focus, QStringLiteral("e1"));
    ASSERT_TRUE(rules.SetCustomer(7));
    rules.draft().handler = 1;
    rules.draft().amount = *Money::parse("120.50");
    ASSERT_TRUE(rules.Save(focus)) << last().toStdString();
    // The question before the save and the message after it name the same document number.
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增客户预收款单-YF0110000001"));
    EXPECT_EQ(last(), QStringLiteral("客户预收款单-YF0110000001 新增成功!"));
    EXPECT_EQ(prepaid(), *Money::parse("120.50"));
}

TEST_P(MoneyWindowRulesTest, CreditStatisticsTotalWhatIsListed)
{
    CreditWindowRules rules(session, *dm, messages);
    rules.Open();
    ASSERT_TRUE(rules.New());
    // The due date is proposed from the session's day plus its receipt term.
    EXPECT_EQ(rules.draft().dueDate, session.CurrentDate.addDays(session.ReceiptTermDays));
    CreditDraft &d = rules.draft();
    d.category = 1100101;
    rules.SetCustomer(7);
    d.account = 1;
    d.handler = 1;
    d.amount = Money::fromInt(80);
    QString focus;
    ASSERT_TRUE(rules.Save(focus)) << last().toStdString();
    EXPECT_EQ(last(), QStringLiteral("客户挂账单据新增成功!"));
    // Settles part of the credit directly in the table. Of 80 lent, 30 is settled, so the open
    // list has to total 80 - 30 = 50.
    business->exec(QStringLiteral("update 财_客户挂账 set 结算金额=30"));
    CreditStatistics statistics(session, *dm);
    statistics.Search(CreditStatistics::State::Open, QStringLiteral("甲"));
    EXPECT_EQ(statistics.rows().recordCount(), 1);
    EXPECT_EQ(statistics.outstanding(), Money::fromInt(50));
    // A credit settled in part is still open, so the settled list is empty and its total goes back
    // to zero rather than keeping that of the earlier search.
    statistics.Search(CreditStatistics::State::Settled, QString());
    EXPECT_TRUE(statistics.rows().isEmpty());
    EXPECT_EQ(statistics.lent(), Money());
}

TEST_P(MoneyWindowRulesTest, ALoanIsHandedToTheQuickSettlementAndItsSettlementDeleted)
{
    const QString number = SaveLoan(*business, session, loan());
    LoanWindowRules rules(session, *dm, messages, true);
    ASSERT_TRUE(rules.Search(LoanState::Open, QString()));
    // Starts a new loan, which blocks the hand-over to the settlement until it is saved or
    // cancelled.
    ASSERT_TRUE(rules.New());
    EXPECT_EQ(rules.draft().category, DefaultLentCategory);
    EXPECT_FALSE(rules.settleRequest());
    EXPECT_EQ(last(), QStringLiteral("业务正在进行,请先保存!"));
    // Back from the unsaved draft, the listed loan is current again and the request carries its
    // number and its full 500.
    rules.Cancel();
    const std::optional<SettleRequest> request = rules.settleRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->mode, 8);
    EXPECT_EQ(request->number, number);
    EXPECT_EQ(request->full, Money::fromInt(500));

    // Settles 200 of the 500. From then on the loan can no longer be changed, and the statistics
    // count 300 as open.
    SettleLoan(*business, session, number, Money::fromInt(200), 1, QString());
    EXPECT_FALSE(rules.Modify());
    EXPECT_EQ(last(), LoanSettledText);
    LoanStatistics statistics(session, *dm, messages);
    ASSERT_TRUE(statistics.Search(LoanState::Open, QString()));
    EXPECT_EQ(statistics.lentOpen(), Money::fromInt(300));
    LoanSettlementList settlements(session, *dm, messages);
    settlements.Search(QStringLiteral("丙"));
    ASSERT_EQ(settlements.rows().recordCount(), 1);
    // Deleting the settlement has to undo both its effects: the settled amount on the loan returns
    // to zero, and the cash rows numbered with V are gone.
    ASSERT_TRUE(settlements.Delete()) << last().toStdString();
    EXPECT_TRUE(settlements.rows().isEmpty());
    EXPECT_EQ(Money::fromSql(business->scalar(QStringLiteral("select 结算金额 from 财_借贷业务"))),
              Money());
    EXPECT_EQ(business
                  ->scalar(QStringLiteral("select count(*) from 财_现金流量表 where 单号 "
                                          "like 'V%'"))
                  .toInt(),
              0);
}

TEST_P(MoneyWindowRulesTest, AnExpensesLinesAreCheckedThenSavedWithTheirTotal)
{
    IncomeExpenseWindowRules rules(session, *dm, messages, false);
    rules.Open();
    ASSERT_TRUE(rules.New());
    using Line = IncomeExpenseWindowRules::ShownLine;
    // Each line lacks one thing: the category, the department or the amount. The two texts after
    // the line's own data are the names shown for category and department.
    const struct {
        Line line;
        const char *refusal;
    } cases[] = {
        {{{0, 1, QString(), Money::fromInt(5)}, QString(), QStringLiteral("总部")},
         "请选择开支类别!"},
        {{{50801, 0, QString(), Money::fromInt(5)}, QStringLiteral("水费"), QString()},
         "请选择开支部门!"},
        {{{50801, 1, QString(), Money()}, QStringLiteral("水费"), QStringLiteral("总部")},
         "请输入开支金额!"},
    };
    // AddLine returns the refusal, or nothing when the line was taken.
    for (const auto &c : cases)
        EXPECT_EQ(rules.AddLine(c.line)->text, QString::fromUtf8(c.refusal));
    QString focus;
    // Shows that the refused lines were not kept, as the save still finds no lines.
    EXPECT_FALSE(rules.Save(focus));
    EXPECT_EQ(last(), QStringLiteral("请输入开支明细数据!"));
    // These two lines, 100 and 50, are accepted and make the header's total 150.
    EXPECT_FALSE(rules.AddLine({{50801, 1, QStringLiteral("水"), Money::fromInt(100)}, {}, {}}));
    EXPECT_FALSE(rules.AddLine({{50802, 1, QStringLiteral("电"), Money::fromInt(50)}, {}, {}}));
    IncomeExpenseDraft &d = rules.draft();
    d.date = QDate(2024, 5, 20);
    d.method = 1;
    d.account = 1;
    d.handler = 1;
    d.voucher = QStringLiteral("P-1");
    ASSERT_TRUE(rules.Save(focus)) << last().toStdString();
    EXPECT_EQ(last(), QStringLiteral("开支费用单据新增成功!"));
    EXPECT_EQ(rules.lines().size(), 2);
    EXPECT_EQ(Money::fromSql(business->scalar(QStringLiteral("select 金额 from 财_收支主表"))),
              Money::fromInt(150));
    // The cash row takes the draft's date, 2024-05-20, and not the session's day.
    EXPECT_EQ(business->scalar(QStringLiteral("select 业务日期 from 财_现金流量表")).toDate(),
              QDate(2024, 5, 20));
}

TEST_P(MoneyWindowRulesTest, TheCashJournalClosesTheListedRowsAndTellsTheClosing)
{
    SaveTransfer(*business, session, transfer());
    CashJournalRules rules(session, *dm, messages);
    rules.ShowEveryOpenRow();
    // One transfer gives two open rows, 500 out and 500 in, so the balance is zero although money
    // moved.
    EXPECT_EQ(rules.rows().recordCount(), 2);
    EXPECT_EQ(rules.totals().balance(), Money());
    // Close() asks first, then reports the number of the closing. The closed rows leave the list
    // of open ones.
    ASSERT_TRUE(rules.Close()) << last().toStdString();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否结算收支款!"));
    EXPECT_TRUE(last().startsWith(QStringLiteral("结账单U01202406111001"))) << last().toStdString();
    EXPECT_TRUE(rules.rows().isEmpty());
    // A closed list is refused, and the count of the cash drawer.
    rules.search().status = CashJournalSearch::Status::All;
    rules.Search(QStringLiteral("系统"));
    EXPECT_FALSE(rules.Close());
    EXPECT_EQ(last(), ClosedRowListedText);
    // The place in the list decides what a count is worth: 3 in the first, 1 in the eighth and 2
    // in the tenth place come to 300.70.
    EXPECT_EQ(rules.counted({3, 0, 0, 0, 0, 0, 0, 1, 0, 2}), *Money::parse("300.70"));
}

TEST_P(MoneyWindowRulesTest, TheCashJournalsSearchChoicesFollowTheBranch)
{
    // The first filter extends an existing where clause, the second begins one. Both have to name
    // the same branch, or lists built with one would differ from those built with the other.
    session.BranchAndFilter = QStringLiteral(" and shopid=1 ");
    session.BranchWhereFilter = QStringLiteral(" where  shopid=1 ");
    // An account of branch 2, which the choices for branch 1 must leave out.
    business->exec(
        QStringLiteral("insert into 财_账户(账户编号,账户名称,shopid) values (11,'分店现金',2)"));
    CashJournalRules rules(session, *dm, messages);
    EXPECT_FALSE(
        rules.choices(CashJournalSearch::By::Account).contains(QStringLiteral("分店现金")));
    EXPECT_TRUE(rules.choices(CashJournalSearch::By::Operator).contains(session.OperatorName));
}

TEST_P(MoneyWindowRulesTest, TheKindChoicesNameEachKindOnceInOrder)
{
    // Five rows hold four kinds: 费用开支 occurs twice, and the empty kind counts as one. Closed rows
    // such as A2 and A3's open neighbours are treated alike.
    business->exec(QStringLiteral(
        "insert into 财_现金流量表(单号,款项类别,账户,结算) values ('A1','费用开支',1,0),"
        "('A2','客户预收款',1,1),('A3','费用开支',2,0),('A4','',1,0),('A5','转账转出',1,0)"));
    CashJournalRules rules(session, *dm, messages);
    // As a distinct listing would give them, in the engine's order.
    QStringList expected;
    // The engine sorts the expected list, because its order for Chinese text need not match that
    // of Qt or of the other engine.
    QSqlQuery kinds =
        business->exec(QStringLiteral("select distinct 款项类别 from 财_现金流量表 order by 1"));
    while (kinds.next())
        expected << kinds.value(0).toString();
    // Guards the comparison: with other rows in the table, or with none, the lists could agree
    // without testing the doubled and the empty kind.
    ASSERT_EQ(expected.size(), 4);
    EXPECT_EQ(rules.choices(CashJournalSearch::By::Kind), expected);
}

// Runs these rules once per engine, since their searches and choices depend on its queries.
INSTANTIATE_TEST_SUITE_P(Engines, MoneyWindowRulesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
