#include "core/app/numbering.h"
#include "schema/posting_service.h"
#include "schema/purchase_postings.h"
#include "tests/support/rendezvous.h"
#include "tests/trade/purchase/purchase_fixture.h"

#include <thread>

namespace {

class PurchaseConcurrencyTest : public PurchaseFixture {};

// Two receipts of the same goods against the same order, each on its own connection, both
// written before either posts: stock, average cost and the order count both, as if one had
// followed the other.
TEST_P(PurchaseConcurrencyTest, TwoReceiptsAgainstOneOrderAtOnceCountBoth)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    business->exec(
        QStringLiteral("insert into 进货订单主表(订单号,客户,shopid) values ('K1',9,1)"));
    business->exec(QStringLiteral("insert into 进货订单明细(单号,商品编号,单位编号,数量) values "
                                  "('K1',1,11,20)"));
    Rendezvous bothWritten(2);
    const auto receive = [&](const QString &number, const char *price, std::string &error) {
        try {
            DatabasePtr db = Database::open(business->target());
            bool met = false;
            RunNumberedSave(*db, [&] {
                db->exec(
                    QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,仓库编号,"
                                   "进货金额,shopid) values (:n,9,'2024-06-11',1,:a,1)"),
                    {{"n", number},
                     {"a", Money::fromInt(10)
                               .times(*Money::parse(QString::fromLatin1(price)))
                               .toSqlText()}});
                db->exec(QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号,商品价格,"
                                        "订单号) values (:n,1,10,11,:p,'K1')"),
                         {{"n", number}, {"p", QString::fromLatin1(price)}});
                if (!met) {
                    met = true;
                    bothWritten.arriveAndWait();
                }
                PostingService(*db).post(PurchaseReceiptPosting(), number, 1000);
            });
        } catch (const std::exception &e) {
            error = e.what();
        }
    };
    std::string firstError, secondError;
    {
        std::jthread a(receive, QStringLiteral("J1"), "3", std::ref(firstError));
        std::jthread b(receive, QStringLiteral("J2"), "4", std::ref(secondError));
    }
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(money(QStringLiteral("select 完成数量 from 进货订单明细")), Money::fromInt(20));
    EXPECT_EQ(value(QStringLiteral("select 完成 from 进货订单明细")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select 完成 from 进货订单主表")).toInt(), 1);
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")),
              Money::fromInt(30));
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(30));
    // 10 at 2, 10 at 3 and 10 at 4 in either order: 3, give or take the rounding of each step.
    const Money average = money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=1"));
    EXPECT_LE(std::abs((average - Money::fromInt(3)).units()), 2)
        << average.toString(4).toStdString();
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_借贷表 where 类别='贷'")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
