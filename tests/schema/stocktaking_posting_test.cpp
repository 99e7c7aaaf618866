/*
 * Checks the two stages of a stocktaking, on each engine testEngines() returns: saving the count
 * posts its document but moves no stock, and applying it sets the stock and records the correction
 * in the goods flow. Tests build stock with move(), store a count with saveCount(), then call
 * apply() and read the tables back through rows(). The rule behind the expected figures is that a
 * correction starts from the stock at the time of applying, not from the quantity noted when the
 * line was entered.
 */
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/posting_service.h"
#include "schema/stock_postings.h"
#include "tests/support/stock_balance.h"
#include "tests/support/test_databases.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Parses a literal and dereferences the result unchecked, so the text must be a valid number.
Money exact(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Quantities and cost are texts so that a value such as 0.125 reaches Money without passing
// through a double.
struct CountLine {
    int goods;
    const char *counted;
    const char *recorded; // 现存数量 as the line was entered
    const char *cost;
};

// Goods 1 costs 5, goods 2 costs 2 and goods 3 costs 1; warehouse 2 is counted.
class StocktakingPostingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        for (const char *goods : {"(1,'螺丝','个',5)", "(2,'铁丝','米',2)", "(3,'垫片','个',1)"})
            db->exec(QStringLiteral("insert into 商品资料(商品编号,品名,单位,平均价) values ") +
                     QString::fromUtf8(goods));
        db->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字) values (2,'二号仓')"));
    }

    // Books one movement in warehouse 2. An in quantity above zero makes it a purchase, otherwise
    // it is a sale. The price is 5 whatever the goods; the value of a count does not depend on it,
    // since that uses the cost on the count's line.
    void move(const char *number, int goods, const char *in, const char *out)
    {
        PostingService(*db).addMovements(
            QString::fromLatin1(number), QDateTime(QDate(2024, 6, 10), QTime(9, 0)),
            {{goods, 2, exact(in), exact(out), exact("5"),
              QString::fromUtf8(exact(in) > Money() ? "采购进仓" : "销售出仓")}});
    }

    // Saves the count as its window does: header and lines with the postings.
    void saveCount(const QString &number, const QList<CountLine> &lines)
    {
        Transaction transaction(*db);
        db->exec(QStringLiteral("insert into 仓库盘点主表(盘点单号,盘点仓库,盘点日期,shopid) "
                                "values (:n,2,:d,1)"),
                 {{"n", number}, {"d", QDate(2024, 6, 11)}});
        for (const CountLine &line : lines)
            db->exec(QStringLiteral("insert into 仓库盘点明细(单号,商品编号,数量,现存数量,平均价) "
                                    "values (:n,:g,:q,:r,:c)"),
                     {{"n", number},
                      {"g", line.goods},
                      {"q", exact(line.counted).toSqlText()},
                      {"r", exact(line.recorded).toSqlText()},
                      {"c", exact(line.cost).toSqlText()}});
        // Posted after the lines and inside the same transaction, so that document and postings
        // are committed together.
        PostingService(*db).post(StocktakingPosting(), number, 1000);
        transaction.commit();
    }

    // Applies the count as of midnight on 12 June and returns the value of the difference. The 更新
    // mark is set before the one commit, so the corrected stock and the mark become visible
    // together.
    Money apply(const QString &number)
    {
        Transaction transaction(*db);
        const Money difference =
            PostingService(*db).applyCount(number, QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        db->exec(QStringLiteral("update 仓库盘点主表 set 更新=1 where 盘点单号=:n"),
                 {{"n", number}});
        transaction.commit();
        return difference;
    }

    // The rows of `sql`, columns from `firstQuantity` on as exact numbers of four decimals (the
    // engines give numeric values in their own forms).
    QStringList rows(const char *sql, int firstQuantity = 0)
    {
        QSqlQuery query = db->exec(QString::fromUtf8(sql));
        QStringList result;
        while (query.next()) {
            QStringList values;
            // With firstQuantity 1, goods 1 and quantity 7 give "1|7.0000". Passing the number of
            // columns keeps the whole row as plain text, as the count(*) queries do.
            for (int column = 0; column < query.record().count(); ++column)
                values << (column < firstQuantity
                               ? query.value(column).toString()
                               : Money::fromSql(query.value(column)).toString(4));
            result << values.join(u'|');
        }
        return result;
    }

    DatabasePtr db;
};

TEST_P(StocktakingPostingTest, AnAppliedCountSetsTheStockAndRecordsOneRowPerLine)
{
    move("J1", 1, "10", "0");
    move("J2", 2, "0.125", "0");
    saveCount(QStringLiteral("G1"),
              {{1, "7", "10", "5"}, {2, "0", "0.125", "2"}, {3, "4", "0", "1"}});
    EXPECT_EQ(rows("select 业务编号,说明 from 财_审核 where 单号='G1'", 2),
              QStringList{QStringLiteral("90401|仓库盘点")});
    // Saving moved nothing.
    EXPECT_EQ(rows("select count(*) from 商品流通表 where 单号='G1'", 1), QStringList{"0"});

    // (7 − 10) × 5 = −15, (0 − 0.125) × 2 = −0.25 and (4 − 0) × 1 = 4 add up to −11.25. The same
    // figure must stand in the header and in 财_审核 below.
    EXPECT_EQ(apply(QStringLiteral("G1")).toString(2), QStringLiteral("-11.25"));
    // Goods 2, counted as none, keeps its stock row at zero, and goods 3, which had no movement
    // before, gets one.
    EXPECT_EQ(rows("select 商品编号,数量 from 仓库库存 where 仓库编号=2 order by 商品编号", 1),
              (QStringList{"1|7.0000", "2|0.0000", "3|4.0000"}));
    // Each line is recorded as the counted quantity in and the replaced stock out, not as a net
    // difference: goods 1 has 7 in and 10 out.
    EXPECT_EQ(
        rows("select 类型,商品编号,进出仓,进数量,出数量,价格 from 商品流通表 where "
             "单号='G1' order by 编号",
             3),
        (QStringList{"仓库盘点|1|2|7.0000|10.0000|5.0000", "仓库盘点|2|2|0.0000|0.1250|2.0000",
                     "仓库盘点|3|2|4.0000|0.0000|1.0000"}));
    // The stock the correction replaced, at four decimals.
    EXPECT_EQ(rows("select 现存数量 from 仓库盘点明细 order by 自动编号"),
              (QStringList{"10.0000", "0.1250", "0.0000"}));
    EXPECT_EQ(rows("select 盈亏金额 from 仓库盘点主表"), QStringList{"-11.2500"});
    EXPECT_EQ(rows("select 金额 from 财_审核 where 单号='G1'"), QStringList{"-11.2500"});
    EXPECT_EQ(rows("select count(*) from 仓库库存 where 商品编号=3", 1), QStringList{"1"});
    expectStockFollowsFlows(*db);

    // The rows are recorded: taking them away moves no stock, and the count is not deleted.
    EXPECT_THROW(
        {
            Transaction transaction(*db);
            PostingService(*db).removeDocument(StocktakingPosting(), QStringLiteral("G1"));
        },
        DbError);
    // Undoing the flow as for an ordinary document would bring goods 1 back to 10; it has to stay
    // at the counted 7.
    Transaction transaction(*db);
    PostingService(*db).removeFlows(QStringLiteral("G1"));
    EXPECT_EQ(rows("select 数量 from 仓库库存 where 商品编号=1 and 仓库编号=2"),
              QStringList{"7.0000"});
}

// The line noted 10, but the sale of 2 leaves 8 when the count is applied. The correction is
// therefore 6 in and 8 out, worth (6 − 8) × 5 = −10, and the journal ends at 10 − 2 + 6 − 8 = 6.
// With the noted 10 as out quantity it would end at 4 beside a stock of 6.
TEST_P(StocktakingPostingTest, ASaleAfterTheLineWasEnteredIsNotLostFromTheJournal)
{
    move("J1", 1, "10", "0");
    saveCount(QStringLiteral("G1"), {{1, "6", "10", "5"}});
    move("X1", 1, "0", "2");
    EXPECT_EQ(apply(QStringLiteral("G1")).toString(2), QStringLiteral("-10.00"));
    EXPECT_EQ(rows("select 进数量,出数量 from 商品流通表 where 单号='G1'"),
              QStringList{"6.0000|8.0000"});
    // Applying overwrites the noted 10 with the stock that was really replaced.
    EXPECT_EQ(rows("select 现存数量 from 仓库盘点明细"), QStringList{"8.0000"});
    EXPECT_EQ(rows("select 盈亏金额 from 仓库盘点主表"), QStringList{"-10.0000"});
    expectStockFollowsFlows(*db);
}

// The second line starts from what the first one left: 10 becomes 4, then 4 becomes 6. The last
// line decides the stock, although both noted 10 on entry.
TEST_P(StocktakingPostingTest, TheSameGoodsOnTwoLinesIsCorrectedLineAfterLine)
{
    move("J1", 1, "10", "0");
    saveCount(QStringLiteral("G1"), {{1, "4", "10", "5"}, {1, "6", "10", "5"}});
    apply(QStringLiteral("G1"));
    EXPECT_EQ(rows("select 进数量,出数量 from 商品流通表 where 单号='G1' order by 编号"),
              (QStringList{"4.0000|10.0000", "6.0000|4.0000"}));
    EXPECT_EQ(rows("select 数量 from 仓库库存 where 商品编号=1"), QStringList{"6.0000"});
    expectStockFollowsFlows(*db);
}

INSTANTIATE_TEST_SUITE_P(Engines, StocktakingPostingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
