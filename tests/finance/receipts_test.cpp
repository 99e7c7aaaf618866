/*
 * Saves receipts and customer refunds with WriteReceipt, takes them back with DeleteReceipt and
 * compares their effect as text. snapshot() dumps bills, settlements, approvals, cash flow and
 * balances into one list, so a test takes it before an operation and expects the same list after a
 * delete or a refusal. receipt() builds the draft and asks for a number through the database, so
 * it needs the account set that SetUp fills. A refusal arrives as SettlementRefused, and its text
 * is compared where the reason matters.
 */
#include "core/data/transaction.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "tests/finance/settlement_fixture.h"

#include <QSqlRecord>

namespace {

// A customer (7) owing a sales bill X1 of 100 and a credit document 4A of 50; a customer's
// refund T1 of 30 and T2 of 20 owed back to him.
class ReceiptsTest : public SettlementFixture {
protected:
    void SetUp() override
    {
        SettlementFixture::SetUp();
        document(3, "100");
        // 4A gets a row in both tables because settling it updates the two together: paid in full,
        // it is expected to show 50 and 1 in each.
        business->exec(QStringLiteral("insert into 财_借贷表(单号,项目,类别,单位编号,借款,业务日期,"
                                      "shopid) values ('4A',90202,'借',7,50,'2024-06-01',1)"));
        business->exec(QStringLiteral("insert into 财_客户挂账(单号,单位编号,借出金额,shopid) "
                                      "values ('4A',7,50,1)"));
        business->exec(QStringLiteral("insert into 财_借贷表(单号,类别,单位编号,贷款,shopid) "
                                      "values ('T1','退',7,30,1),('T2','退',7,20,1)"));
    }

    ReceiptDraft receipt(const QList<SettleItem> &lines, bool deduct = false)
    {
        ReceiptDraft draft;
        draft.writer = FinanceWriter::Receipt;
        // The number is proposed for this writer; a caller that changes the writer afterwards asks
        // for a new one, as the refund test does.
        draft.proposedNumber = NewReceiptNumber(*business, session, draft.writer);
        draft.date = QDate(2024, 6, 11);
        draft.party = 7;
        draft.partyName = QStringLiteral("甲公司");
        draft.method = 1;
        draft.account = 1;
        draft.remark = QStringLiteral("甲公司-收款结算");
        draft.handler = 1000;
        draft.deductPrepayment = deduct;
        draft.prepaid = deduct;
        draft.lines = lines;
        draft.approvalDate = draft.date;
        draft.approvalText = QStringLiteral("甲公司 收款开单");
        draft.cashKindText = QStringLiteral("现金-收款");
        draft.cashDate = draft.date;
        draft.logPrefix = QStringLiteral("新增收款单据-");
        return draft;
    }

    // Every row the receipts touch, with the balances they move.
    QStringList snapshot()
    {
        QStringList rows;
        // Rows are compared by position, so each query that can return several needs its order by;
        // without it an engine may return them in any order.
        for (const char *sql :
             {"select 单号,结算金额,结算 from 财_借贷表 order by 单号",
              "select 单号,结算金额,结算 from 财_客户挂账 order by 单号",
              "select 单号,单据号,总金额,结算金额,本次款项 from 财_结算明细 order by 单号,单据号",
              "select 单号,收付,金额,预付,shopid from 财_结账主表 order by 单号",
              "select 单号,业务编号,金额,shopid from 财_审核 order by 单号,业务编号",
              "select 单号,类别编号,款项类别,收入金额,支出金额,账户 from 财_现金流量表 order by "
              "单号,类别编号",
              "select 单号,预收金额,类别,shopid from 财_客户预收 order by 单号",
              "select 单号,业务编号,借出金额,shopid from 财_客户对账表 order by 单号",
              "select 账户编号,金额 from 财_账户 order by 账户编号",
              "select 编号,预付款 from Zorvik_客户资料 where 编号=7"}) {
            QSqlQuery query = business->exec(QString::fromUtf8(sql));
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i) {
                    // Numbers in one form on both engines; texts as they are.
                    const QString text = query.value(i).toString();
                    // A 1 from one engine and a 1.00 from the other both become 1.00, while 4A or
                    // a receipt number does not parse and stays text.
                    const std::optional<Money> number = Money::parse(text);
                    values << (number ? number->toString(2) : text);
                }
                rows << values.join(u'|');
            }
            // The separator is added even after an empty table, so a row missing from one table
            // cannot pass for a row of the next.
            rows << QStringLiteral("--");
        }
        return rows;
    }
};

TEST_P(ReceiptsTest, AReceiptSettlesBillAndCreditAndItsDeleteRestoresEverything)
{
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=200 where 编号=7"));
    // Taken after the prepayment is set, so the delete has to bring back the 200 and not merely
    // remove rows.
    const QStringList before = snapshot();
    const SavedReceipt saved = WriteReceipt(*business, session,
                                            receipt({{QStringLiteral("X1"), Money::fromInt(60)},
                                                     {QStringLiteral("4A"), Money::fromInt(50)},
                                                     {QStringLiteral("T1"), Money()}},
                                                    true));
    EXPECT_EQ(saved.number, QStringLiteral("S01202406111001"));
    EXPECT_EQ(saved.amount, Money::fromInt(110));
    ASSERT_EQ(saved.lines.size(), 2); // the line of 0 writes nothing
    const QString n = saved.number;
    // X1 has 60 of 100 settled and stays open with 0, while 4A has 50 of 50 and is closed with 1.
    // The deduction leaves 200 - 110 = 90 prepaid, and account 1 stays at 0 because 110 comes in
    // and 110 goes out. The detail row of X1 reads 100 in total, 0 settled before and 60 paid now.
    EXPECT_EQ(snapshot(), (QStringList{"4A|50.00|1.00",
                                       "T1|0.00|0.00",
                                       "T2|0.00|0.00",
                                       "X1|60.00|0.00",
                                       "--",
                                       "4A|50.00|1.00",
                                       "--",
                                       n + "|4A|50.00|0.00|50.00",
                                       n + "|X1|100.00|0.00|60.00",
                                       "--",
                                       n + "|0.00|110.00|1.00|1.00",
                                       "--",
                                       n + "|90502.00|110.00|1.00",
                                       n + "|90506.00|-110.00|1.00",
                                       "--",
                                       n + "|113.00|抵扣预付款|0.00|110.00|1.00",
                                       n + "|10901.00|现金-收款|110.00|0.00|1.00",
                                       "--",
                                       n + "|-110.00|1.00|1.00",
                                       "--",
                                       n + "|90506.00|110.00|1.00",
                                       "--",
                                       "1.00|0.00",
                                       "2.00|0.00",
                                       "--",
                                       "7.00|90.00",
                                       "--"}));
    DeleteReceipt(*business, session, n, QStringLiteral("删除收款单据-"));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(ReceiptsTest, APrepaymentDeductionNeverTakesTheBalanceBelowZero)
{
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=80 where 编号=7"));
    const QStringList before = snapshot();
    const ReceiptDraft draft = receipt({{QStringLiteral("X1"), Money::fromInt(100)}}, true);
    try {
        WriteReceipt(*business, session, draft);
        // Reached when no refusal is thrown; without it the missing exception itself would go
        // unreported.
        ADD_FAILURE() << "saved";
    } catch (const SettlementRefused &refused) {
        EXPECT_EQ(QString::fromUtf8(refused.what()), PrepaymentShortText);
    }
    EXPECT_EQ(snapshot(), before);
    // The limit itself is allowed: 100 - 100 = 0 goes through where 80 was too little. The same
    // draft is used again, proposed number included, as the refused try stored nothing.
    business->exec(QStringLiteral("update Zorvik_客户资料 set 预付款=100 where 编号=7"));
    const SavedReceipt saved = WriteReceipt(*business, session, draft);
    EXPECT_EQ(Money::fromSql(business->scalar(
                  QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=7"))),
              Money());
    // The account shows the money in and the deduction out.
    EXPECT_EQ(Money::fromSql(
                  business->scalar(QStringLiteral("select 金额 from 财_账户 where 账户编号=1"))),
              Money());
    DeleteReceipt(*business, session, saved.number, QStringLiteral("删除收款单据-"));
    EXPECT_EQ(Money::fromSql(business->scalar(
                  QStringLiteral("select 预付款 from Zorvik_客户资料 where 编号=7"))),
              Money::fromInt(100));
}

TEST_P(ReceiptsTest, ARefundOverTwoItemsIsTakenBackWhole)
{
    const QStringList before = snapshot();
    ReceiptDraft refund = receipt(
        {{QStringLiteral("T1"), Money::fromInt(30)}, {QStringLiteral("T2"), Money::fromInt(5)}});
    // receipt() has already proposed a number for FinanceWriter::Receipt, so the writer is changed
    // first and the number asked for again; the saved one must begin with F.
    refund.writer = FinanceWriter::CustomerRefund;
    refund.proposedNumber = NewReceiptNumber(*business, session, refund.writer);
    const SavedReceipt saved = WriteReceipt(*business, session, refund);
    EXPECT_TRUE(saved.number.startsWith(u'F'));
    // The refund is booked as one negative amount over both items: -(30 + 5) = -35. T2 is paid in
    // part, 5 of 20.
    EXPECT_EQ(Money::fromSql(business->scalar(
                  QStringLiteral("select 金额 from 财_审核 where 单号=:n"), {{"n", saved.number}})),
              Money::fromInt(-35));
    EXPECT_EQ(business->scalar(QStringLiteral("select 收付 from 财_结账主表")).toInt(), 3);
    DeleteReceipt(*business, session, saved.number, QStringLiteral("删除销售退货付款单据-"));
    EXPECT_EQ(snapshot(), before);
}

TEST_P(ReceiptsTest, AFailureAtAnyStepStoresNothing)
{
    const QStringList before = snapshot();
    // Z9 does not exist but follows a valid line of X1, which must not be left behind; 100.01 is
    // 0.01 over the 100 due; and the set-up gives customer 7 no prepayment to deduct from.
    const struct {
        const char *name;
        QList<SettleItem> lines;
        bool deduct;
    } cases[] = {
        {"an item gone",
         {{QStringLiteral("X1"), Money::fromInt(1)}, {QStringLiteral("Z9"), Money::fromInt(1)}},
         false},
        {"more than due", {{QStringLiteral("X1"), *Money::parse("100.01")}}, false},
        {"the deduction, last", {{QStringLiteral("X1"), Money::fromInt(1)}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(WriteReceipt(*business, session, receipt(c.lines, c.deduct)),
                     SettlementRefused);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_P(ReceiptsTest, AReceiptApprovedClosedOrGoneIsNotDeleted)
{
    const QString n =
        WriteReceipt(*business, session, receipt({{QStringLiteral("X1"), Money::fromInt(10)}}))
            .number;
    // Each arrange statement sets a single flag on the rows of the one receipt and undo clears it,
    // so each refusal can be tied to its own cause.
    const struct {
        const char *name;
        const char *arrange, *undo;
        QString refusal;
    } cases[] = {
        {"approved", "update 财_审核 set 审核=1", "update 财_审核 set 审核=0", ReceiptAuditedText},
        {"cash closed", "update 财_现金流量表 set 结算=1", "update 财_现金流量表 set 结算=0",
         CashClosedText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        business->exec(QString::fromUtf8(c.arrange));
        // The two flags are not among the columns dumped; the list holds the receipt's rows and
        // balances, which a refused delete must leave alone.
        const QStringList held = snapshot();
        try {
            DeleteReceipt(*business, session, n, QStringLiteral("删除收款单据-"));
            ADD_FAILURE() << "deleted";
        } catch (const SettlementRefused &refused) {
            EXPECT_EQ(QString::fromUtf8(refused.what()), c.refusal);
        }
        EXPECT_EQ(snapshot(), held);
        business->exec(QString::fromUtf8(c.undo));
    }
    // With both flags cleared the same receipt can be deleted, so nothing else was holding it; the
    // second call then finds it gone and must throw.
    DeleteReceipt(*business, session, n, QStringLiteral("删除收款单据-"));
    EXPECT_THROW(DeleteReceipt(*business, session, n, QStringLiteral("删除收款单据-")),
                 SettlementRefused);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReceiptsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
