/*
 * Checks the view that gathers a customer's movements from several tables into one statement, on
 * every test engine. Movements are inserted one after another into a single account set; after
 * each, the test compares the view's lines with those before and sums the balance. The balance
 * carries over from case to case, so the order of the cases is part of the expected figures.
 */
#include "core/data/money.h"
#include "tests/support/test_databases.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class CustomerStatementViewTest : public ::testing::TestWithParam<Engine> {};

// Amount as text without decimals. A value that yields no Money falls back to `Money()`, so an
// empty column compares like a zero amount.
QString amount(const QVariant &value)
{
    return Money::fromValue(value).value_or(Money()).toString(0);
}

// Each movement of customer 7's account as its writer stores it, then the line the statement
// view shows for it and the balance (received less charged) after it. A line of customer 8 and
// a supplier's refund (收付 2) never reach customer 7's statement.
TEST_P(CustomerStatementViewTest, EachMovementIsOneLineWithTheBalanceThatFollows)
{
    DatabasePtr db = openTestAccountSet(GetParam());
    db->exec(QStringLiteral("insert into Zorvik_客户资料(编号,名称) values (7,'甲'),(8,'乙')"));
    // These two rows go in before the loop. A leak of theirs would be in both the earlier and the
    // later lines and cancel out there, so it is the balance that would show it, off by 5 or 3
    // from the first case on.
    db->exec(QStringLiteral("insert into 财_结账主表(单号,日期,单位,金额,收付) values "
                            "('S9','2024-06-01',7,5,2)"));
    db->exec(QStringLiteral("insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,借出金额) "
                            "values ('X8','8','2024-06-01',90203,3)"));
    // The balance runs 100, 70, -180, -30, 10, -30, -50, -50, 10, -50, -60. A receipt paid from a
    // prepayment adds 40 and its deduction takes 40 away, so the prepaid money counts once. A
    // service ticket is written to two tables but charged once. The negative prepayment shows as
    // 10 charged, not as -10 received.
    const struct {
        const char *name;
        const char *insert;
        // Null where the movement must add no line at all.
        const char *line; // 单号|业务编号|科目名称|借入金额|借出金额
        const char *balance;
    } cases[] = {
        {"prepayment",
         "insert into 财_客户预收(单号,客户编号,预收日期,预收金额,类别) values "
         "('YF1',7,'2024-06-01',100,0)",
         "YF1|204|客户预收款|100|0", "100"},
        {"till account sale",
         "insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,借出金额) values "
         "('P1',7,'2024-06-02',90203,30)",
         "P1|90203|POS会员账户扣款|0|30", "70"},
        {"sales bill",
         "insert into 财_借贷表(单号,项目,类别,单位编号,借款,业务日期) values "
         "('X1',90105,'借',7,250,'2024-06-03')",
         "X1|90105|销售出仓|0|250", "-180"},
        {"receipt",
         "insert into 财_结账主表(单号,日期,单位,金额,收付) values ('S1','2024-06-04',7,150,0)",
         "S1|90502|收款|150|0", "-30"},
        {"receipt paid from a prepayment",
         "insert into 财_结账主表(单号,日期,单位,金额,收付,预付) values "
         "('S2','2024-06-05',7,40,0,1)",
         "S2|90502|收款|40|0", "10"},
        {"its deduction",
         "insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,借出金额) values "
         "('S2','7','2024-06-05',90506,40)",
         "S2|90506|预付款抵扣|0|40", "-30"},
        {"service ticket",
         "insert into 财_客户对账表(单号,客户编号,业务日期,业务编号,借出金额) values "
         "('W1',7,'2024-06-06',90500,20)",
         "W1|90500|维护收费挂账|0|20", "-50"},
        {"its open item stays out",
         "insert into 财_借贷表(单号,项目,类别,单位编号,借款,业务日期) values "
         "('W1',10902,'借',7,20,'2024-06-06')",
         nullptr, "-50"},
        {"sales return",
         "insert into 财_借贷表(单号,项目,类别,单位编号,贷款,业务日期) values "
         "('T1',90106,'退',7,60,'2024-06-07')",
         "T1|90106|销售退货|60|0", "10"},
        {"its refund",
         "insert into 财_结账主表(单号,日期,单位,金额,收付) values ('F1','2024-06-08',7,60,3)",
         "F1|90503|付款|0|60", "-50"},
        {"prepayment refund",
         "insert into 财_客户预收(单号,客户编号,预收日期,预收金额,类别) values "
         "('YF2',7,'2024-06-09',-10,0)",
         "YF2|204|客户预收款|0|10", "-60"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reads the view afresh at each call, with a line's fields joined by | to match `line`
        // above.
        const auto lines = [&db] {
            QSqlQuery q = db->exec(QStringLiteral(
                "select 单号,业务编号,科目名称,借入金额,借出金额,客户名称 from 客户业务往来视图 "
                "where 客户编号=7 order by 业务日期,编号"));
            QStringList all;
            while (q.next())
                all << QStringList{q.value(0).toString(), q.value(1).toString(),
                                   q.value(2).toString(), amount(q.value(3)), amount(q.value(4))}
                           .join(u'|');
            return all;
        };
        const QStringList before = lines();
        db->exec(QString::fromUtf8(c.insert));
        const QStringList after = lines();
        QStringList added = after;
        // Takes the earlier lines out of the later ones, one occurrence at a time, so a doubled
        // line would remain. An earlier line that vanished or changed fails here; what is left
        // over is what the insert added.
        for (const QString &line : before)
            EXPECT_TRUE(added.removeOne(line)) << line.toStdString();
        EXPECT_EQ(added, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
        // The sums cover all the lines of customer 7 in a single row, so the name has to pass
        // through an aggregate as well.
        QSqlQuery balance =
            db->exec(QStringLiteral("select sum(借入金额)-sum(借出金额),min(客户名称) from "
                                    "客户业务往来视图 where 客户编号=7"));
        ASSERT_TRUE(balance.next());
        EXPECT_EQ(amount(balance.value(0)), QString::fromUtf8(c.balance));
        EXPECT_EQ(balance.value(1).toString(), QStringLiteral("甲"));
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, CustomerStatementViewTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
