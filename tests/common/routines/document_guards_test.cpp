/*
 * Checks the verdicts, messages and stored rows of DocumentGuards, reached through a DataModule on
 * a fresh account set. The guards return true when an action is refused, and the reason goes to
 * the RecordedMessages the test passes in. Session supplies the operator, branch and clock, and
 * tests change it after SetUp to see the guards follow it. The remaining tests write cash flow and
 * approval rows, then read them back with plain SQL.
 */
#include "common/routines/data_module.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

const QString kAudited = QStringLiteral("业务已审核,不能更改或删除,如要继续操作,请先执行反审核~!");
const QString kPaid = QStringLiteral("本单据已收或付款,不能更改或删除,请与上级联系!");
const QString kSerial = QStringLiteral(
    "本单已录入序列号条形码,如要删除单据,请先进入序列条码库先行删除序列号条码记录~!");
const QString kSerialLine = QStringLiteral(
    "本商品已录入序列号条形码,如要删除单据,请先双击进入序列条码库先行删除序列号条码记录~!");
const QString kBranch =
    QStringLiteral("当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！");

// Members are destroyed in reverse order, so dm goes before the database and the session it was
// built on.
class DocumentGuardsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        dm = std::make_unique<DataModule>(session, db, openEmptyDatabase(Engine::SQLite));
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        // The clock is fixed because the cash flow test compares a stored date with this day, 11
        // June 2024.
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
    }
    int count(const QString &sql) { return db->scalar(sql).toInt(); }
    DocumentGuards &guards() { return dm->Guards(); }

    Session session;
    DatabasePtr db;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};

TEST_P(DocumentGuardsTest, GuardVerdicts)
{
    // A row with 审核=0 leaves its document open, and 1 locks it. "NONE" is given no row on purpose.
    db->exec(QStringLiteral("insert into 财_审核(单号,审核) values ('OPEN',0),('DONE',1)"));
    db->exec(QStringLiteral("insert into 财_结算明细(单号,单据号) values ('S1','PAID')"));
    // Goods 1 came in on IN and is unsold; goods 2 came in on X and left on OUT. A number can
    // therefore match through either the purchase or the sale column.
    db->exec(QStringLiteral("insert into 商品条码库(商品编号,采购单号,销售单号) values "
                            "(1,'IN',NULL),(2,'X','OUT')"));
    struct Case {
        const char *guard;
        const char *number;
        int goods;
        QString refusal; // empty: the action may go on
    };
    // The line guard needs number and goods to match in one row: IN with goods 1 is refused, but
    // IN with goods 2 may go on, because goods 2 was bought on X. OUT with goods 2 is refused
    // through the sale column.
    const Case cases[] = {
        {"audit", "OPEN", 0, {}},       {"audit", "DONE", 0, kAudited},
        {"audit", "NONE", 0, kAudited}, // no approval row counts as approved
        {"settle", "PAID", 0, kPaid},   {"settle", "OPEN", 0, {}},
        {"serial", "IN", 0, kSerial},   {"serial", "OUT", 0, kSerial},
        {"serial", "OPEN", 0, {}},      {"serialLine", "IN", 1, kSerialLine},
        {"serialLine", "IN", 2, {}},    {"serialLine", "OUT", 2, kSerialLine},
    };
    for (const Case &c : cases) {
        // All cases share one recorder, so an earlier refusal would otherwise be counted against
        // the next case.
        messages.shown.clear();
        const QString number = QString::fromLatin1(c.number);
        const std::string guard = c.guard;
        const bool refused = guard == "audit"    ? guards().AuditGuard(messages, number)
                             : guard == "settle" ? guards().SettleGuard(messages, number)
                             : guard == "serial"
                                 ? guards().SerialGuard(messages, number)
                                 : guards().SerialLineGuard(messages, number, c.goods);
        EXPECT_EQ(refused, !c.refusal.isEmpty()) << guard << " " << c.number;
        // Compares the whole list, so a refusal must show its text exactly once and a pass must
        // show nothing.
        EXPECT_EQ(messages.shown, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal})
            << guard << " " << c.number;
    }
}

// SetUp logs in operator 1000, the system operator, and the refusal below shows that this gives no
// exemption from the branch check.
TEST_P(DocumentGuardsTest, BranchGuardHoldsForTheSystemOperatorToo)
{
    db->exec(
        QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,shopid) values (2,'分店仓',2)"));
    Dataset header(db);
    // The guard gets an open dataset holding one row whose shopid is 2, while the session is still
    // on its initial branch 1.
    header.setSql(QStringLiteral("select shopid from 仓库资料 where 仓库编号=:w"), {{"w", 2}});
    header.open();
    EXPECT_TRUE(guards().BranchGuard(messages, header));
    EXPECT_EQ(messages.shown, QStringList{kBranch});
    // Only the session's branch changes here; the same open header now passes, so the verdict
    // depends on comparing the two.
    session.CurrentBranchId = 2;
    messages.shown.clear();
    EXPECT_FALSE(guards().BranchGuard(messages, header));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(DocumentGuardsTest, CashFlowWritersAndTheAccountBalance)
{
    CashFlowEntry entry{QStringLiteral("S01202406111001"),
                        QStringLiteral("现金-收款"),
                        Money(),
                        Money::fromInt(100),
                        1,
                        1000,
                        1,
                        10901,
                        QStringLiteral("系统管理员"),
                        QDate(2024, 6, 10),
                        QStringLiteral("客户甲")};
    // The two writers differ: InsertCashFlow adds a row at each call, while WriteCashFlow rewrites
    // the row it wrote before under that number. Insert, write, write thus leaves two rows, and
    // one more insert makes three.
    guards().InsertCashFlow(entry); // a movement of its own under the same number
    guards().WriteCashFlow(entry);
    entry.received = Money::fromInt(80);
    entry.account = 2;
    entry.description = QStringLiteral("客户乙");
    guards().WriteCashFlow(entry);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_现金流量表")), 2);
    // 输入日期 is the session's day, 11 June, although the entry carries 10 June.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_现金流量表 where 款项说明='客户乙' "
                                   "and 收入金额=80 and 账户=2 and 输入日期='2024-06-11'")),
              1);
    // The row InsertCashFlow wrote is not rewritten by WriteCashFlow.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_现金流量表 where 款项说明='客户甲' "
                                   "and 收入金额=100 and 账户=1")),
              1);
    guards().InsertCashFlow(entry);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_现金流量表")), 3);
    const auto balance = [&](int account) {
        return Money::fromSql(
                   db->scalar(QStringLiteral("select 金额 from 财_账户 where 账户编号=:a"),
                              {{"a", account}}))
            .toString();
    };
    // Account 1 keeps only the first insert's 100, since the rewrite moved the other 100 away.
    // Account 2 holds the rewritten 80 and the last insert's 80, so 160.
    EXPECT_EQ(balance(1), QStringLiteral("100.00"));
    EXPECT_EQ(balance(2), QStringLiteral("160.00"));
}

// Writing a number again updates amount, operator, business code and text, but the branch of the
// first write and any approval must survive.
TEST_P(DocumentGuardsTest, AuditRowRewriteKeepsBranchAndApproval)
{
    guards().WriteAuditRow(QStringLiteral("X1"), QStringLiteral("甲"), Money::fromInt(5), 1000,
                           90105, QDate(2024, 6, 11));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_审核 where 单号='X1' and shopid=1 and "
                                   "审核=0 and 金额=5 and 业务编号=90105")),
              1);
    db->exec(QStringLiteral("update 财_审核 set 审核=1, 审核人=7"));
    // A rewrite from branch 2 must not move the document there, so shopid is still expected to be
    // 1 below.
    session.CurrentBranchId = 2;
    guards().WriteAuditRow(QStringLiteral("X1"), QStringLiteral("乙"), Money::fromInt(9), 1001,
                           90106, QDate(2024, 6, 12));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 财_审核 where 单号='X1' and shopid=1 and "
                                   "审核=1 and 审核人=7 and 金额=9 and 业务编号=90106 and "
                                   "操作员=1001 and 说明='乙'")),
              1);
}

TEST_P(DocumentGuardsTest, ApprovingAndWithdrawing)
{
    db->exec(QStringLiteral("insert into 财_审核(单号,审核) values ('X1',0)"));
    bool granted = true;
    // Reads granted by reference, so each case can switch the right on or off. Any right other
    // than 12 is denied, which pins the number AuditDocument asks for.
    const auto checkRight = [&](int right) { return right == 12 && granted; };
    using Approval = DocumentGuards::Approval;
    struct Case {
        const char *caption;
        bool granted;
        Messages::Answer answer;
        Approval outcome;
        int state;    // 审核 afterwards
        int approver; // 审核人 afterwards
        int logRows;  // 操作流程 rows afterwards
    };
    // The order matters: all cases act on the one row X1 and start from the state the previous one
    // left. The fourth approves it, so the same call in the fifth withdraws the approval.
    const Case cases[] = {
        {"确定", true, Messages::Answer::Yes, Approval::Refused, 0, 0, 0}, // editing
        {"新增", false, Messages::Answer::Yes, Approval::Refused, 0, 0, 0},
        {"新增", true, Messages::Answer::No, Approval::Declined, 0, 0, 0},
        {"新增", true, Messages::Answer::Yes, Approval::Approved, 1, 1000, 1},
        {"新增", true, Messages::Answer::Yes, Approval::Withdrawn, 0, 1001, 2},
    };
    for (const Case &c : cases) {
        const QString caption = QString::fromUtf8(c.caption);
        granted = c.granted;
        // The withdrawal runs as 1001, not 1000, which shows that 审核人 then names who withdrew.
        // Cases expecting no approver run as 1000.
        session.CurrentOperatorId = c.approver ? c.approver : 1000;
        messages.answers = {c.answer};
        messages.asked.clear();
        messages.shown.clear();
        EXPECT_EQ(guards().AuditDocument(messages, checkRight, QStringLiteral("X1"), caption),
                  c.outcome);
        QSqlQuery row = db->exec(QStringLiteral("select 审核,审核人 from 财_审核"));
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toInt(), c.state);
        EXPECT_EQ(row.value(1).toInt(), c.approver);
        EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程")), c.logRows);
        // A refusal comes before the question is asked and leaves no message of its own.
        if (c.outcome == Approval::Refused)
            EXPECT_TRUE(messages.asked.isEmpty() && messages.shown.isEmpty());
    }
    // The lists were cleared at the start of the last case, so they hold just the withdrawal's
    // question and its result.
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是否执行单据-X1-反审核?")});
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("业务单据-单号：X1 反审核成功~！")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程 where 操作流程 in "
                                   "('审核业务单据-X1','反审核业务单据-X1')")),
              2);

    messages.shown.clear();
    // A number without an approval row gives NoRow and a message here, whereas AuditGuard treats
    // the same situation as approved.
    EXPECT_EQ(guards().AuditDocument(messages, checkRight, QStringLiteral("NONE"),
                                     QStringLiteral("新增")),
              Approval::NoRow);
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("审核单库没有本业务单据资料，请检查~~！")});
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentGuardsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// If testEngines() returns nothing, no test is generated, and without this line GoogleTest would
// report that as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentGuardsTest);

} // namespace
