#include "common/routines/numbering.h"
#include "schema/posting_service.h"
#include "schema/purchase_postings.h"
#include "schema/sales_posting.h"
#include "tests/support/rendezvous.h"
#include "tests/trade/purchase/purchase_fixture.h"

#include <thread>

namespace {

class PurchaseConcurrencyTest : public PurchaseFixture {
protected:
    // Runs each save on a connection of its own; every save writes its rows, waits until all
    // have, then posts. The errors, "" for a save that committed.
    std::vector<std::string> atOnce(const std::vector<std::function<void(Database &)>> &writes,
                                    const std::vector<std::function<void(Database &)>> &posts)
    {
        Rendezvous allWritten(int(writes.size()));
        std::vector<std::string> errors(writes.size());
        {
            std::vector<std::jthread> threads;
            for (size_t i = 0; i < writes.size(); ++i)
                threads.emplace_back([&, i] {
                    try {
                        DatabasePtr db = Database::open(business->target());
                        bool met = false;
                        RunNumberedSave(*db, [&] {
                            writes[i](*db);
                            if (!met) {
                                met = true;
                                allWritten.arriveAndWait();
                            }
                            posts[i](*db);
                        });
                    } catch (const std::exception &e) {
                        errors[i] = e.what();
                    }
                });
        }
        return errors;
    }
    // Receipt `number` of 10 螺丝 at `price` against `order` ("-" for none).
    static void writeReceipt(Database &db, const QString &number, const QString &order,
                             const char *price = "4")
    {
        const Money each = *Money::parse(QString::fromLatin1(price));
        db.exec(
            QStringLiteral("insert into 进货主表(进货单号,进货商编号,进货日期,仓库编号,进货金额,"
                           "订单编号,shopid) values (:n,9,'2024-06-11',1,:a,:o,1)"),
            {{"n", number}, {"a", Money::fromInt(10).times(each).toSqlText()}, {"o", order}});
        db.exec(QStringLiteral("insert into 进货明细(单号,商品编号,数量,单位编号,商品价格,订单号) "
                               "values (:n,1,10,11,:p,:o)"),
                {{"n", number}, {"p", each.toSqlText()}, {"o", order}});
    }
    static void postReceipt(Database &db, const QString &number)
    {
        PostingService(db).post(PurchaseReceiptPosting(), number, 1000);
    }
};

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
    const auto receive = [](const char *number, const char *price) {
        return [=](Database &db) {
            writeReceipt(db, QString::fromLatin1(number), QStringLiteral("K1"), price);
        };
    };
    EXPECT_EQ(atOnce({receive("J1", "3"), receive("J2", "4")},
                     {[](Database &db) { postReceipt(db, QStringLiteral("J1")); },
                      [](Database &db) { postReceipt(db, QStringLiteral("J2")); }}),
              (std::vector<std::string>{"", ""}));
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

// A receipt of 10 at 4 and a sale of 5 of the same goods, committed at once: the stock counts
// both, and the average is the one of the order they went in (the sale leaves at the average
// it found: 2 before the receipt, 3 after it).
TEST_P(PurchaseConcurrencyTest, AReceiptAndASaleOfOneGoodsAtOnce)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    const std::vector<std::string> errors = atOnce(
        {[](Database &db) { writeReceipt(db, QStringLiteral("J1"), QStringLiteral("-")); },
         [](Database &db) {
             db.exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售日期,销售仓库,"
                                    "实收金额,shopid) values ('X1',0,'2024-06-11',1,20,1)"));
             db.exec(QStringLiteral("insert into 销售明细(单号,商品编号,数量,单位编号,商品价格) "
                                    "values ('X1',1,5,11,4)"));
         }},
        {[](Database &db) { postReceipt(db, QStringLiteral("J1")); },
         [](Database &db) {
             PostingService(db).post(SalesBillPosting(), QStringLiteral("X1"), 1000);
         }});
    EXPECT_EQ(errors, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")),
              Money::fromInt(15));
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(15));
    const Money soldAt = money(QStringLiteral("select 价格 from 商品流通表 where 单号='X1'"));
    const Money average = money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=1"));
    if (soldAt == Money::fromInt(2)) // sale first: (5·2 + 10·4) / 15
        EXPECT_EQ(average, *Money::parse("3.3333"));
    else // receipt first: (10·2 + 10·4) / 20, and the sale left at 3
        EXPECT_EQ(std::pair(soldAt, average), std::pair(Money::fromInt(3), Money::fromInt(3)));
}

// An order rewritten (20 down to 10) or deleted while a receipt of 10 against it saves: the
// order row is locked by both, so whichever commits second sees the other's work. Changed, the
// order ends complete either way; deleted, exactly one of the two goes through.
TEST_P(PurchaseConcurrencyTest, AnOrderChangedOrDeletedWhileAReceiptSavesAgainstIt)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "change");
        for (const char *sql : {"delete from 进货明细", "delete from 进货主表",
                                "delete from 进货订单明细", "delete from 进货订单主表"})
            business->exec(QString::fromUtf8(sql));
        business->exec(
            QStringLiteral("insert into 进货订单主表(订单号,客户,shopid) values ('K1',9,1)"));
        business->exec(QStringLiteral("insert into 进货订单明细(单号,商品编号,单位编号,数量) "
                                      "values ('K1',1,11,20)"));
        PostingService(*business).post(PurchaseOrderPosting(), QStringLiteral("K1"), 1000);
        const auto changeOrder = [deleting](Database &db) {
            PostingService postings(db);
            if (deleting) {
                postings.removeDocument(PurchaseOrderPosting(), QStringLiteral("K1"));
                db.exec(QStringLiteral("delete from 进货订单主表 where 订单号='K1'"));
                return;
            }
            postings.removeLines(PurchaseOrderPosting(), QStringLiteral("K1"));
            db.exec(QStringLiteral("insert into 进货订单明细(单号,商品编号,单位编号,数量) values "
                                   "('K1',1,11,10)"));
            postings.post(PurchaseOrderPosting(), QStringLiteral("K1"), 1000);
        };
        const std::vector<std::string> errors = atOnce(
            {[](Database &) {},
             [](Database &db) { writeReceipt(db, QStringLiteral("J1"), QStringLiteral("K1")); }},
            {changeOrder, [](Database &db) { postReceipt(db, QStringLiteral("J1")); }});
        const int orders = value(QStringLiteral("select count(*) from 进货订单主表")).toInt();
        const int receipts = value(QStringLiteral("select count(*) from 进货主表")).toInt();
        if (!deleting) {
            EXPECT_EQ(errors, (std::vector<std::string>{"", ""}));
            EXPECT_EQ(money(QStringLiteral("select 完成数量 from 进货订单明细")),
                      Money::fromInt(10));
            EXPECT_EQ(value(QStringLiteral("select 完成 from 进货订单明细")).toInt(), 1);
            EXPECT_EQ(value(QStringLiteral("select 完成 from 进货订单主表")).toInt(), 1);
            continue;
        }
        // One of them is refused: the order is gone and no receipt names it, or the receipt
        // is stored and the order kept what it received.
        EXPECT_EQ(int(errors[0].empty()) + int(errors[1].empty()), 1)
            << errors[0] << " / " << errors[1];
        EXPECT_EQ(orders, receipts);
        if (receipts == 1)
            EXPECT_EQ(money(QStringLiteral("select 完成数量 from 进货订单明细")),
                      Money::fromInt(10));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
