#include "tests/trade/sales/sales_fixture.h"
#include "trade/sales/line_amounts.h"
#include "trade/sales/sales_history.h"

#include <functional>

namespace {

class SalesHistoryTest : public SalesFixture {};

// A number as a whole amount ("25.0000" and 25 alike), any other value as its text.
QString shown(const QVariant &value)
{
    const std::optional<Money> amount = Money::parse(value.toString());
    return amount ? amount->toString(0) : value.toString();
}

// Bills X01..X25 of customer 7 on June 1st..25th, one line of goods 1 each at the day's number
// as price; X26 of goods 2 for customer 7; X27 of goods 1 for customer 8. Receipts J01..J32 of
// goods 1 from supplier 9 on May 1st..32nd, the price the day's number.
void FillHistory(Database &db)
{
    db.exec(QStringLiteral("insert into 供货商资料(编号,名称) values (9,'丙厂')"));
    for (int day = 1; day <= 27; ++day) {
        const QString number = QStringLiteral("X%1").arg(day, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期) values "
                               "(:n,:c,:d)"),
                {{"n", number}, {"c", day == 27 ? 8 : 7}, {"d", QDate(2024, 5, 31).addDays(day)}});
        db.exec(QStringLiteral("insert into 销售明细(单号,商品编号,单位编号,数量,商品价格,进价) "
                               "values (:n,:g,11,2,:p,3)"),
                {{"n", number}, {"g", day == 26 ? 2 : 1}, {"p", day}});
    }
    for (int day = 1; day <= 32; ++day) {
        const QString number = QStringLiteral("J%1").arg(day, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,仓库编号) "
                               "values (:n,9,:d,1)"),
                {{"n", number}, {"d", QDate(2024, 4, 30).addDays(day)}});
        db.exec(QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号,商品价格) values "
                               "(:n,1,5,11,:p)"),
                {{"n", number}, {"p", day}});
    }
}

// Each look-up: its rows newest first, limited, of the customer and goods asked for only.
TEST_P(SalesHistoryTest, LookupsAreNewestFirstAndLimited)
{
    FillHistory(*business);
    SalesHistory history(*desk->dm);
    const struct {
        const char *name;
        std::function<void()> run;
        Dataset &rows;
        int count;
        const char *field;
        QVariant first;
        QVariant last;
    } cases[] = {
        {"the customer's prices of a goods", [&] { history.CustomerGoods(7, 1); },
         history.customerGoods(), 20, "商品价格", 25, 6},
        {"another customer's", [&] { history.CustomerGoods(8, 1); }, history.customerGoods(), 1,
         "商品价格", 27, 27},
        {"purchase prices", [&] { history.PurchasePrices(1); }, history.purchasePrices(), 30,
         "商品价格", 32, 3},
        {"the customer's record", [&] { history.CustomerRecord(7); }, history.record(), 26,
         "销售单号", QStringLiteral("X26"), QStringLiteral("X01")},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        row.run();
        ASSERT_EQ(row.rows.recordCount(), row.count);
        const QString field = QString::fromUtf8(row.field);
        EXPECT_EQ(shown(row.rows.valueAt(0, field)), shown(row.first));
        EXPECT_EQ(shown(row.rows.valueAt(row.count - 1, field)), shown(row.last));
    }
    EXPECT_EQ(history.purchasePrices().asString(QStringLiteral("进货供应商")),
              QStringLiteral("丙厂"));
    EXPECT_EQ(history.customerGoods().asString(QStringLiteral("单位")), QStringLiteral("个"));
    EXPECT_EQ(SumOfField(history.record(), QStringLiteral("小计")).toString(2),
              QStringLiteral("702.00"));
}

// The profit of the stored bill, and the marks of its lines: a loss in red, a goods kept with
// serials whose count differs from the quantity in maroon.
TEST_P(SalesHistoryTest, ProfitAndLineMarks)
{
    business->exec(QStringLiteral("update 商品资料 set 条码库存=1 where 商品编号=2"));
    desk->dm->Q_Product.invalidate();
    desk->newBill();
    desk->enter(1, "3");
    desk->frame->entry().price = QStringLiteral("1"); // below its cost of 2
    ASSERT_TRUE(desk->frame->AddLine());
    business->exec(QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) "
                                  "values (21,2,'个',1,5,1)"));
    PostingService(*business).addMovements(
        QStringLiteral("J9"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
        {{2, 1, Money::fromInt(5), Money(), Money::fromInt(1), QStringLiteral("采购进仓")}});
    ASSERT_TRUE(desk->addLine(2, "2"));
    const QString number = saveNew();

    SalesHistory history(*desk->dm);
    history.BillProfit(number);
    ASSERT_EQ(history.profit().recordCount(), 2);
    // 3 × (1 − 2) + 2 × (5 − 1)
    EXPECT_EQ(SumOfField(history.profit(), QStringLiteral("利润")).toString(2),
              QStringLiteral("5.00"));

    using Mark = SalesBillRules::LineMark;
    const struct {
        const char *name;
        const char *arrange;
        Mark screw; // goods 1: price 1 under cost 2
        Mark nut;   // goods 2, kept with serials, quantity 2
    } cases[] = {
        {"no serials yet", "select 1", Mark::Loss, Mark::SerialsDiffer},
        {"one of two",
         "insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) values "
         "('S1',2,'-',:n,1)",
         Mark::Loss, Mark::SerialsDiffer},
        {"both",
         "insert into 商品条码库(条形码,商品编号,采购单号,销售单号,完成) values "
         "('S2',2,'-',:n,1)",
         Mark::Loss, Mark::None},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString sql = QString::fromUtf8(row.arrange);
        business->exec(sql, sql.contains(u':') ? SqlParams{{"n", number}} : SqlParams{});
        desk->rules->CountSerials();
        const Dataset &lines = desk->frame->lines();
        for (int line = 0; line < lines.recordCount(); ++line)
            EXPECT_EQ(desk->rules->lineMark(line),
                      lines.valueAt(line, QStringLiteral("商品编号")).toInt() == 1 ? row.screw
                                                                                   : row.nut);
    }
    EXPECT_EQ(SalesStatusTexts(QStringLiteral("销售业务"), 2, Money::fromInt(5)),
              (QStringList{QStringLiteral("【销售业务 】【销售商品种类 】2"),
                           QStringLiteral("       【销售商品总数量 】5")}));
}

// A bill being entered has no serials to count: reading its lines back (as 取消 does after a
// failed read) asks the server nothing more, here one without the serials' table.
TEST_P(SalesHistoryTest, LinesOfABillBeingEnteredCountNoSerials)
{
    desk->newBill();
    ASSERT_TRUE(desk->addLine(1, "2"));
    business->execDirect(QStringLiteral("alter table 商品条码库 rename to 商品条码库旧"));
    // What the window runs each time the frame's lines are read.
    EXPECT_NO_THROW(desk->rules->CountSerials());
    EXPECT_EQ(desk->rules->lineMark(0), SalesBillRules::LineMark::None);
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesHistoryTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
