/*
 * Runs the money document functions against a real database, once per engine of testEngines(). The
 * tests take drafts from the fixture, save, change or delete them, and read the outcome from the
 * returned number, the refusal text and snapshot(). Comparing snapshots shows both that a deleted
 * document takes its effects with it and that a refused or failed action wrote nothing to those
 * tables. Expected numbers are literal, so they depend on the session's clock and machine number
 * and on how many documents of a kind a test saved before.
 */
#include "common/routines/numbering.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/money_documents_fixture.h"

#include <QRegularExpression>

#include <functional>

namespace {

using MoneyDocumentsTest = MoneyDocumentsFixture;

// Turns a refusal into its text, so one comparison covers both that the action was refused and
// why. Only SettlementRefused is caught; a database error passes through and fails the test
// instead of looking like a refusal.
QString RefusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const SettlementRefused &refused) {
        return QString::fromUtf8(refused.what());
    }
    return QStringLiteral("(not refused)");
}

// Per kind: a new document, a change of it and its delete; afterwards every table it touched is
// as before it was made, cash rows, approval row, open item and balances included.
TEST_P(MoneyDocumentsTest, SaveChangeAndDeleteLeaveNothingBehind)
{
    // The 40 leaves room for the refund in the first case: saving 100 gives 140, changing it to
    // -20 gives 40 - 20 = 20, and the delete brings back 40.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=40 where 编号=7"));
    const struct {
        const char *name;
        std::function<QString()> save;
        std::function<void(const QString &)> change;
        std::function<void(const QString &)> remove;
        const char *after; // a row the saved document shows in the snapshot
    } cases[] = {
        {"prepayment", [&] { return SavePrepayment(*business, session, prepayment("100")); },
         [&](const QString &n) {
             // The note is needed because the changed amount is a refund.
             PrepaymentDraft d = prepayment("-20", "退款");
             d.number = n;
             // With isNew off, the draft's number names the stored document to change. The number
             // the builder proposed has to be replaced by the saved one first.
             d.isNew = false;
             SavePrepayment(*business, session, d);
         },
         [&](const QString &n) { DeletePrepayment(*business, session, n); }, "7|20.00"},
        {"transfer", [&] { return SaveTransfer(*business, session, transfer()); },
         [&](const QString &n) {
             // Account 2 must then show 300.00, not 800.00: the change takes back the 500 of the
             // first save before it counts the new amount.
             TransferDraft d = transfer("300");
             d.number = n;
             d.isNew = false;
             SaveTransfer(*business, session, d);
         },
         [&](const QString &n) { DeleteTransfer(*business, session, n); }, "2|300.00"},
        {"expense", [&] { return SaveIncomeExpense(*business, session, expense()); },
         [&](const QString &n) {
             IncomeExpenseDraft d = expense();
             d.number = n;
             d.isNew = false;
             // Leaves the 30.00 line alone, so the balance of account 1 ends at -30.00 and the
             // 12.50 row has to go from the detail table.
             d.lines.removeLast();
             SaveIncomeExpense(*business, session, d);
         },
         [&](const QString &n) { DeleteIncomeExpense(*business, session, n, false); }, "1|-30.00"},
        {"income", [&] { return SaveIncomeExpense(*business, session, expense(true)); },
         [&](const QString &n) {
             // Saves the same content again. The account has to stay at 42.50; 85.00 would mean
             // the stored amount was not taken back.
             IncomeExpenseDraft d = expense(true);
             d.number = n;
             d.isNew = false;
             SaveIncomeExpense(*business, session, d);
         },
         [&](const QString &n) { DeleteIncomeExpense(*business, session, n, true); }, "1|42.50"},
        {"credit", [&] { return SaveCredit(*business, session, credit()); },
         [&](const QString &n) {
             // Turns a credit of 80 into -15, so account 1 goes from -80.00 to 15.00.
             CreditDraft d = credit("-15");
             d.number = n;
             d.isNew = false;
             SaveCredit(*business, session, d);
         },
         [&](const QString &n) { DeleteCredit(*business, session, n); }, "1|15.00"},
        {"credit without account",
         [&] {
             CreditDraft d = credit();
             d.withoutAccount = true;
             return SaveCredit(*business, session, d);
         },
         [&](const QString &n) {
             CreditDraft d = credit("90");
             d.number = n;
             d.isNew = false;
             // Has to be set again, because credit() builds a fresh draft without it. Account 1
             // stays at 0.00 through both the save and the change to 90.
             d.withoutAccount = true;
             SaveCredit(*business, session, d);
         },
         [&](const QString &n) { DeleteCredit(*business, session, n); }, "1|0.00"},
        {"lent loan", [&] { return SaveLoan(*business, session, loan()); },
         [&](const QString &n) {
             LoanDraft d = loan(true, "600");
             d.number = n;
             d.isNew = false;
             SaveLoan(*business, session, d);
         },
         [&](const QString &n) { DeleteLoan(*business, session, n, true); }, "2|-600.00"},
        {"borrowed loan", [&] { return SaveLoan(*business, session, loan(false)); },
         [&](const QString &n) {
             // Borrowed money comes in, so account 2 ends at 700.00, where the lent loan above
             // ends at -600.00.
             LoanDraft d = loan(false, "700");
             d.number = n;
             d.isNew = false;
             SaveLoan(*business, session, d);
         },
         [&](const QString &n) { DeleteLoan(*business, session, n, false); }, "2|700.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case. As each case removes its document again, the next one starts
        // from the same balances.
        const QStringList before = snapshot();
        const QString number = c.save();
        c.change(number);
        const QStringList changed = snapshot();
        // contains() compares whole rows, so "2|300.00" matches the balance row of account 2 and
        // not a part of a longer row.
        EXPECT_TRUE(changed.contains(QString::fromUtf8(c.after)))
            << changed.join(u'\n').toStdString();
        // The change has to keep the one approval row; a second one under the same number would
        // make the count 2.
        EXPECT_EQ(business
                      ->scalar(QStringLiteral("select count(*) from 财_审核 where 单号=:n"),
                               {{"n", number}})
                      .toInt(),
                  1);
        c.remove(number);
        // Compares the state after save, change and delete with the one before the save, so a
        // left-over row or an unreversed balance in a listed table shows up here.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(MoneyDocumentsTest, EachKindPostsItsApprovalRowCashRowsAndOpenItem)
{
    // The saving order differs from the expected order on purpose of the list below, which follows
    // the snapshot's queries and, within each, the document number.
    const QString c = SaveCredit(*business, session, credit());
    const QString t = SaveTransfer(*business, session, transfer());
    const QString n = SaveIncomeExpense(*business, session, expense());
    const QString l = SaveLoan(*business, session, loan(false));
    // Keeps the rows that start with a document number and drops the separators and the account
    // and customer balances. The credit's and the loan's cash rows carry 2024-06-11 although their
    // drafts say 2024-06-01, while the transfer and the expense keep the draft's date.
    EXPECT_EQ(snapshot().filter(QRegularExpression(QStringLiteral("^[4ZNR]\\d"))),
              (QStringList{
                  t + "|1|2|500.00",
                  n + "|0|42.50|1",
                  n + "|50801|1|水费|30.00",
                  n + "|50802|1|电费|12.50",
                  c + "|7|80.00|1",
                  l + "|0|0.00|500.00",
                  c + "|90202|借|7|80.00|2024-07-01",
                  c + "|90202|客户挂账|80.00|1|0",
                  n + "|90307|费用开支|42.50|1|0",
                  l + "|90301|外部借贷|500.00|1|0",
                  t + "|90305|银行转账|500.00|1|0",
                  c + "|1100101|一般借出|甲公司|0.00|80.00|1|2024-06-11",
                  n + "|90307|费用开支|费用开支|0.00|42.50|1|2024-05-20",
                  l + "|1100101|一般借出|丙公司|500.00|0.00|2|2024-06-11",
                  t + "|104|转账转出|备用金转出金额|0.00|500.00|1|2024-06-01",
                  t + "|104|转账转入|备用金转入金额|500.00|0.00|2|2024-06-01",
              }));
    // The numbers hold 20240611, the session's day, and not the drafts' 2024-06-01. They end in
    // 1001 because each is the first of its kind.
    EXPECT_EQ(t, QStringLiteral("Z01202406111001"));
    EXPECT_EQ(c, QStringLiteral("401202406111001"));
}

// Every change is checked against the balance without the stored row, and moves 预付款 by its
// change with the check in the update.
TEST_P(MoneyDocumentsTest, PrepaymentChangesMoveTheBalanceByTheirChange)
{
    // A change is judged by the balance less the stored amount. With 160 prepaid and +100 stored,
    // 60 is left, so -50 passes and ends at 10. With 100 prepaid and +100 stored, nothing is left,
    // so -50 is refused. Deleting works the same way: 30 less a stored 100 would be -70, which is
    // refused.
    const struct {
        const char *name;
        const char *stored;   // the stored row's amount, "" none
        const char *balance;  // 预付款 before the action (the stored row counted in it)
        const char *amount;   // the new or changed amount, "" a delete
        const char *expected; // 预付款 after, or "" refused
    } cases[] = {
        {"a prepayment", "", "0", "100", "100"},
        {"a refund of the balance", "", "100", "-100", "0"},
        {"a refund one cent more", "", "100", "-100.01", ""},
        {"+100 into -50 with nothing else", "100", "100", "-50", ""},
        {"+100 into -50 with 60 more", "100", "160", "-50", "10"},
        {"-30 into -80 with 100 prepaid", "-30", "70", "-80", "20"},
        {"delete +100 of which 70 was used", "100", "30", "", ""},
        {"delete +100 unused", "100", "100", "", "0"},
        {"delete a refund", "-30", "70", "", "100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the previous case have to go, while the customer's balance is simply overwritten
        // further down.
        business->exec(QStringLiteral("delete from 财_客户预收"));
        business->exec(QStringLiteral("delete from 财_审核"));
        business->exec(QStringLiteral("delete from 财_现金流量表"));
        QString number;
        if (*c.stored) {
            // The 1000 is there so that storing a refund such as -30 is not itself refused for
            // lack of balance. The case's own balance replaces the result right after.
            business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1000 where 编号=7"));
            number = SavePrepayment(*business, session, prepayment(c.stored, "x"));
        }
        business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=:a where 编号=7"),
                       {{"a", QString::fromLatin1(c.balance)}});
        const Money before = prepaid();
        const QString refusal = RefusalOf([&] {
            // An empty amount stands for a delete, which has no draft and therefore skips
            // CheckPrepayment.
            if (!*c.amount) {
                DeletePrepayment(*business, session, number);
                return;
            }
            // The note "x" keeps the refusal for a missing note out of the way, so a refused
            // refund can be traced to the balance.
            PrepaymentDraft d = prepayment(c.amount, "x");
            if (!number.isEmpty()) {
                d.number = number;
                d.isNew = false;
            }
            // The check returns its refusal instead of throwing it. Throwing it here gives
            // RefusalOf one form for a refusal by the check and one by the save itself.
            if (const auto refused = CheckPrepayment(*business, d))
                throw SettlementRefused(refused->text);
            SavePrepayment(*business, session, d);
        });
        if (*c.expected) {
            EXPECT_EQ(refusal, QStringLiteral("(not refused)"));
            EXPECT_EQ(prepaid(), *Money::parse(QString::fromLatin1(c.expected)));
        } else {
            // A refused case has to leave the balance as it was, with no part of the change
            // applied.
            EXPECT_EQ(refusal, RefundShortText);
            EXPECT_EQ(prepaid(), before);
        }
    }
}

TEST_P(MoneyDocumentsTest, ADeductionRowOfAReceiptIsNeitherChangedNorDeletedHere)
{
    // The deduction is written by hand with its approval and cash rows, so that a change or delete
    // would have something to alter in each table. The refusal has to come before the first write,
    // which the equal snapshots show.
    business->exec(QStringLiteral(
        "insert into 财_客户预收(单号,客户编号,预收金额,类别,shopid) values ('S1',7,-20,1,1)"));
    business->exec(
        QStringLiteral("insert into 财_审核(单号,业务编号,shopid) values ('S1',90502,1)"));
    business->exec(QStringLiteral(
        "insert into 财_现金流量表(单号,类别编号,账户,收入金额) values ('S1',10901,1,20)"));
    const QStringList before = snapshot();
    PrepaymentDraft d = prepayment("50", "x");
    d.number = QStringLiteral("S1");
    d.isNew = false;
    EXPECT_EQ(RefusalOf([&] { SavePrepayment(*business, session, d); }), DeductionRowText);
    EXPECT_EQ(RefusalOf([&] { DeletePrepayment(*business, session, QStringLiteral("S1")); }),
              DeductionRowText);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(MoneyDocumentsTest, ADocumentApprovedSettledOrWithClosedCashStands)
{
    // The literal numbers in the arranging statements below are those of this credit and this
    // loan. They fit because each is the first of its kind in the test; another credit or loan
    // saved before them would shift them.
    const QString c = SaveCredit(*business, session, credit());
    const QString l = SaveLoan(*business, session, loan());
    const QString t = SaveTransfer(*business, session, transfer());
    // Each case puts one obstacle in place, tries the delete and takes the obstacle away again.
    // Without the undo, the next case on the same transfer could be refused for the earlier
    // reason.
    const struct {
        const char *name;
        QString number;
        std::function<void()> remove;
        const char *arrange, *undo;
        QString refusal;
    } cases[] = {
        {"approved transfer", t, [&] { DeleteTransfer(*business, session, t); },
         "update 财_审核 set 审核=1", "update 财_审核 set 审核=0", ReceiptAuditedText},
        {"transfer with a closed cash row", t, [&] { DeleteTransfer(*business, session, t); },
         "update 财_现金流量表 set 结算=1", "update 财_现金流量表 set 结算=0", CashClosedText},
        {"credit paid in part", c, [&] { DeleteCredit(*business, session, c); },
         "insert into 财_结算明细(单号,单据号,本次款项) values ('S9','401202406111001',10)",
         "delete from 财_结算明细",
         QStringLiteral("本单据已收或付款,不能更改或删除,请与上级联系!")},
        {"settled loan", l, [&] { DeleteLoan(*business, session, l, true); },
         "insert into 财_借贷结算表(结算单号,借贷单号,结算金额) values ('V1','C01202406111001',5)",
         "delete from 财_借贷结算表", LoanSettledText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        business->exec(QString::fromUtf8(c.arrange));
        // Taken after the obstacle is in place, since the approval flag is part of the snapshot
        // and would otherwise count as a difference.
        const QStringList held = snapshot();
        EXPECT_EQ(RefusalOf(c.remove), c.refusal);
        EXPECT_EQ(snapshot(), held);
        business->exec(QString::fromUtf8(c.undo));
    }
    // Changing a document has to meet the same closed cash row as deleting it. No undo follows, as
    // this is the last step of the test.
    TransferDraft d = transfer("1");
    d.number = t;
    d.isNew = false;
    business->exec(QStringLiteral("update 财_现金流量表 set 结算=1"));
    EXPECT_EQ(RefusalOf([&] { SaveTransfer(*business, session, d); }), CashClosedText);
}

TEST_P(MoneyDocumentsTest, AFailureAtAnyStepStoresNothing)
{
    const QStringList before = snapshot();
    // A failure in the kind's own writing, by the program or by the engine, after the header
    // was written.
    const IncomeExpenseDraft d = expense();
    int step = 0;
    // The first failure is thrown by the program, the second comes from the engine, which does not
    // know the table. Both have to undo the header already inserted.
    for (const auto &fail : std::initializer_list<std::function<void(Database &)>>{
             [](Database &) { throw DbError(QStringLiteral("header")); },
             [](Database &db) { db.exec(QStringLiteral("insert into 无此表 values (1)")); },
         }) {
        SCOPED_TRACE(step++);
        MoneyDocumentSave save;
        save.proposedNumber = d.number;
        // The header goes in through the connection the save hands over and lands in a table the
        // snapshot reads, so a header left behind would show.
        save.write = [&](Database &db, const QString &number) {
            db.exec(QStringLiteral("insert into 财_收支主表(单号,日期,shopid) values (:n,:d,1)"),
                    {{"n", number}, {"d", d.date}});
            fail(db);
        };
        save.cashRows = [](const QString &) { return QList<CashFlowEntry>(); };
        EXPECT_ANY_THROW(SaveMoneyDocument(*business, session, ExpenseKind(), save));
        EXPECT_EQ(snapshot(), before);
    }
    // The cash row written, then the posting failing on a header that is not there.
    MoneyDocumentSave save;
    // With nothing written here, the cash row is the first thing stored and the later posting is
    // what fails.
    save.proposedNumber = d.number;
    save.write = [](Database &, const QString &) {};
    save.cashRows = [&](const QString &number) {
        CashFlowEntry cash =
            MoneyCashRow(session, number, 90307, QStringLiteral("费用开支"), QString(), 1, d.date);
        cash.paidOut = Money::fromInt(5);
        return QList<CashFlowEntry>{cash};
    };
    EXPECT_ANY_THROW(SaveMoneyDocument(*business, session, ExpenseKind(), save));
    // The snapshot covers cash rows and account balances, so it also shows that the 5.00 paid out
    // was not kept.
    EXPECT_EQ(snapshot(), before);
}

TEST_P(MoneyDocumentsTest, TransferAccountsAreComparedByNumber)
{
    // The new account has another number than account 1 and belongs to branch 2. A comparison by
    // name could mix the two up, one by number cannot.
    business->exec(
        QStringLiteral("insert into 财_账户(账户编号,账户名称,shopid) values (11,'现金',2)"));
    TransferDraft d = transfer();
    d.to = 11; // another branch's "现金"
    EXPECT_FALSE(CheckTransfer(d).has_value());
    d.to = 1;
    EXPECT_EQ(CheckTransfer(d)->text, QStringLiteral("转入账户和转出账户不能相同,请重新输入"));
    // Two accounts left at 0 are equal as well, so an empty draft gets the refusal for equal
    // accounts.
    d.from = d.to = 0;
    EXPECT_EQ(CheckTransfer(d)->text, QStringLiteral("转入账户和转出账户不能相同,请重新输入"));
}

TEST_P(MoneyDocumentsTest, CreditNumbersOfTwoMachinesOnOneDayDiffer)
{
    // The clock is set before the drafts are made and the session is copied, so both machines
    // number on 2024-04-01.
    session.setClock(QDateTime(QDate(2024, 4, 1), QTime(9, 0)));
    CreditDraft first = credit();
    Session other = session;
    other.MachineNo = 2;
    CreditDraft second = credit();
    // Replaces the number credit() drew from the first session. Only the machine part differs, 401
    // against 402; the day and the running number 1001 are the same.
    second.number = NewMoneyDocumentNumber(*business, other, CustomerCreditKind());
    const QString a = SaveCredit(*business, session, first);
    const QString b = SaveCredit(*business, other, second);
    EXPECT_EQ(a, QStringLiteral("401202404011001"));
    EXPECT_EQ(b, QStringLiteral("402202404011001"));
    // A number taken meanwhile on this machine: the save confirms the next one.
    CreditDraft late = credit();
    // The returned number is the valid one, not the one in the draft: 1001 is taken, so the
    // document is stored under 1002.
    late.number = a;
    EXPECT_EQ(SaveCredit(*business, session, late), QStringLiteral("401202404011002"));
}

TEST_P(MoneyDocumentsTest, ChecksComeInTheWindowsOrder)
{
    // An empty draft fails several checks at once; the text shows that the category comes first.
    CreditDraft c;
    EXPECT_EQ(CheckCredit(c)->text, QStringLiteral("业务类别不能为空,请重新输入!"));
    c = credit("0");
    EXPECT_EQ(CheckCredit(c)->text, QStringLiteral("金额不能为空!,请重新输入!"));
    // Only zero counts as a missing amount, so -5 passes.
    c = credit("-5");
    EXPECT_FALSE(CheckCredit(c).has_value());
    // The account is required until withoutAccount is set, and then the same draft passes.
    c.account = 0;
    EXPECT_EQ(CheckCredit(c)->text, QStringLiteral("请选择借出账户!"));
    c.withoutAccount = true;
    EXPECT_FALSE(CheckCredit(c).has_value());

    // The direction decides the wording: a borrowed loan is refused with the text for borrowing.
    LoanDraft l = loan(false);
    l.category = 0;
    EXPECT_EQ(CheckLoan(l)->text, QStringLiteral("借入类别不能为空,请重新输入!"));

    IncomeExpenseDraft e = expense();
    e.lines.clear();
    EXPECT_EQ(CheckIncomeExpense(e)->text, QStringLiteral("请输入开支明细数据!"));
    e = expense(true);
    e.voucher.clear();
    EXPECT_EQ(CheckIncomeExpense(e)->text, QStringLiteral("票号不能为空,请重新输入"));

    // This refund lacks both balance and note, and the balance is reported first. With 1 prepaid
    // it is covered, and the missing note comes up.
    PrepaymentDraft p = prepayment("-1");
    EXPECT_EQ(CheckPrepayment(*business, p)->text, RefundShortText);
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=1 where 编号=7"));
    EXPECT_EQ(CheckPrepayment(*business, p)->text, QStringLiteral("退回预付款请加备注!"));
    // The balance is looked up for the draft's own customer, so the 1 prepaid by customer 7 does
    // not help customer 99.
    p.customer = 99;
    p.note = QStringLiteral("x");
    EXPECT_EQ(CheckPrepayment(*business, p)->text, RefundShortText);
}

// Each TEST_P above runs once per engine; EngineParamName puts the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, MoneyDocumentsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
