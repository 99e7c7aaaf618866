#include "schema/flow_day_summary.h"
#include "schema/posting_service.h"
#include "schema/sales_posting.h"
#include "schema/stock_trace.h"
#include "stock/header_goods_documents.h"
#include "stock/material_documents.h"
#include "stock/stock_in.h"
#include "stock/stock_loss.h"
#include "stock/stock_transfer.h"
#include "stock/stocktaking.h"
#include "tests/stock/stock_desk.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/rendezvous.h"
#include "tests/support/stock_balance.h"
#include "tests/support/while_another_holds_it.h"
#include "trade/sales/serial_numbers.h"

#include <thread>

namespace {

void setHeader(StockDocumentRules &rules,
               std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &[column, value] : values)
        rules.frame().header().setValue(QString::fromUtf8(column), value);
}

// A transfer of `quantity` 螺丝 from warehouse 1 to 2.
auto transferOf(const char *quantity)
{
    return [quantity](StockDocumentRules &rules) {
        setHeader(rules, {{"调出仓", 1}, {"调入仓", 2}, {"经手人", 21}});
        return AddGoodsLine(rules.frame(), "LS", quantity);
    };
}

// A line of 2 螺丝 more.
bool twoScrewsMore(StockDocumentRules &rules)
{
    return AddGoodsLine(rules.frame(), "LS", "2");
}

// A count of warehouse 1 with 螺丝 counted as `quantity`.
auto countOf(const char *quantity)
{
    return [quantity](StocktakingRules &rules) {
        setHeader(rules, {{"点算员工", 21}, {"盘点仓库", 1}});
        rules.WarehouseChosen();
        return AddGoodsLine(rules.frame(), "LS", quantity);
    };
}

// A stock-in of 10 螺丝 at `cost` (at the price the goods box gives when none).
auto stockInAt(const char *cost)
{
    return [cost](StockDocumentRules &rules) {
        setHeader(rules, {{"进仓部门", 5}, {"送料员", 22}, {"仓管员", 21}});
        return AddGoodsLine(rules.frame(), "LS", "10", cost);
    };
}

} // namespace

class StockConcurrencyTest : public StockFixture {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        StockFixture::SetUp();
    }
    // A saved transfer of 3 螺丝 from warehouse 1 to 2; its number.
    QString saveTransfer() { return SavedOnDesk<StockTransferRules>(business, transferOf("3")); }
    // The transfer `number` is wholly there or wholly gone: one flow row per line and leg, the
    // stock of both warehouses equal to what its lines moved, an approval row with the header.
    void expectTransferWhole(const QString &number)
    {
        const SqlParams n{{"n", number}};
        const int headers =
            value(QStringLiteral("select count(*) from 仓库调拨主表 where 单号=:n"), n).toInt();
        const int lines =
            value(QStringLiteral("select count(*) from 仓库调拨明细 where 单号=:n"), n).toInt();
        EXPECT_EQ(headers == 0, lines == 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from 商品流通表 where 单号=:n"), n).toInt(),
                  2 * lines);
        EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核 where 单号=:n"), n).toInt(),
                  headers);
        const Money moved = money(
            QStringLiteral("select coalesce(sum(数量),0) from 仓库调拨明细 where 单号=:n"), n);
        EXPECT_EQ(stock(1), Money::fromInt(10) - moved);
        EXPECT_EQ(stock(2), moved);
    }
    int serialsOf(const char *column, const QString &number)
    {
        return value(QStringLiteral("select count(*) from 商品条码库 where %1=:n")
                         .arg(QString::fromUtf8(column)),
                     {{"n", number}})
            .toInt();
    }
};

// Two transfers of one goods between the same warehouses and a requisition of it, saved at
// once: every stock and 现有库存 update counts, and the flows add up to the stock.
TEST_P(StockConcurrencyTest, TransfersAndARequisitionSavedAtOnceLoseNoStock)
{
    Rendezvous allChecked(3);
    bool saved[3] = {};
    std::string told[3];
    const auto enter = [&](int who) {
        if (who < 2) {
            DeskWindow<Meeting<StockTransferRules>> window(business, who + 1);
            saved[who] = window.saveNewAt(allChecked, transferOf("3"));
            told[who] = window.told();
            return;
        }
        DeskWindow<Meeting<MaterialRules>> window(business, who + 1, RequisitionSide(),
                                                  MaterialRequisitionKind());
        saved[who] = window.saveNewAt(allChecked, [](MaterialRules &rules) {
            setHeader(rules, {{"领料部门", 5}, {"领料人", 22}, {"经手人", 21}});
            return AddGoodsLine(rules.frame(), "LS", "2");
        });
        told[who] = window.told();
    };
    {
        std::jthread a(enter, 0);
        std::jthread b(enter, 1);
        std::jthread c(enter, 2);
    }
    for (int who = 0; who < 3; ++who)
        EXPECT_TRUE(saved[who]) << told[who];
    EXPECT_EQ(stock(1), Money::fromInt(2));
    EXPECT_EQ(stock(2), Money::fromInt(6));
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(8));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 商品流通表")).toInt(), 5);
    EXPECT_EQ(
        money(QStringLiteral("select sum(进数量)-sum(出数量) from 商品流通表 where 商品编号=1")),
        Money::fromInt(-2));
}

// Two operators modify one transfer at once: each save either follows the other or is
// refused, and every line keeps exactly one flow row on each leg.
TEST_P(StockConcurrencyTest, TwoModificationsOfOneTransferLeaveOneFlowRowPerLeg)
{
    saveTransfer();
    Rendezvous bothChecked(2);
    bool saved[2] = {};
    const auto modify = [&](int who) {
        DeskWindow<Meeting<StockTransferRules>> window(business);
        saved[who] = window.saveChangeAt(bothChecked, [who](StockDocumentRules &rules) {
            return AddGoodsLine(rules.frame(), "LS", who == 0 ? "1" : "2");
        });
    };
    {
        std::jthread a(modify, 0);
        std::jthread b(modify, 1);
    }
    EXPECT_TRUE(saved[0] || saved[1]);
    const int stored = value(QStringLiteral("select count(*) from 仓库调拨明细")).toInt();
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 商品流通表")).toInt(), 2 * stored);
    const Money moved = money(QStringLiteral("select sum(数量) from 仓库调拨明细"));
    EXPECT_EQ(stock(1), Money::fromInt(10) - moved);
    EXPECT_EQ(stock(2), moved);
}

// A split of 螺丝 into 螺母 and an assembly of 螺丝 from 螺母, saved at once: both lock the two
// goods in one order, so both complete (or one starts again), and no update is lost.
TEST_P(StockConcurrencyTest, ASplitAndAnAssemblyOfOppositeRolesLoseNothing)
{
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (2,1,20)"));
    business->exec(QStringLiteral("update 商品资料 set 现有库存=20,平均价=1 where 商品编号=2"));
    Rendezvous bothChecked(2);
    bool saved[2] = {};
    std::string told[2];
    // 2 of 螺丝 at 5 in the header, 10 of 螺母 at 1 on the lines.
    const auto enter = [](const char *quantityColumn) {
        return [quantityColumn](HeaderGoodsRules &rules) {
            setHeader(rules, {{"所属部门", 5}, {"经办员工", 21}});
            rules.ChooseHeaderGoods(1);
            setHeader(rules, {{quantityColumn, 2}, {"成本价格", 5}});
            return AddGoodsLine(rules.frame(), "LM", "10", "1");
        };
    };
    const auto save = [&](int who) {
        if (who == 0) {
            DeskWindow<Meeting<SplitRules>> window(business, 1);
            saved[who] = window.saveNewAt(bothChecked, enter("拆分数量"));
            told[who] = window.told();
        } else {
            DeskWindow<Meeting<AssemblyRules>> window(business, 2);
            saved[who] = window.saveNewAt(bothChecked, enter("组装数量"));
            told[who] = window.told();
        }
    };
    {
        std::jthread a(save, 0);
        std::jthread b(save, 1);
    }
    for (int who = 0; who < 2; ++who)
        EXPECT_TRUE(saved[who]) << told[who];
    // 螺丝: 10 − 2 + 2; 螺母: 20 + 10 − 10.
    EXPECT_EQ(stock(1), Money::fromInt(10));
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(10));
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=2")),
              Money::fromInt(20));
    EXPECT_EQ(value(QStringLiteral("select count(*) from 商品流通表")).toInt(), 4);
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from 商品资料 g where g.现有库存<>"
                             "(select coalesce(sum(进数量-出数量),0) from 商品流通表 f where "
                             "f.商品编号=g.商品编号)+case g.商品编号 when 1 then 10 when 2 then "
                             "20 else 0 end"))
            .toInt(),
        0);
}

// Two stock-ins of 螺丝 at different costs, saved at once: the average is what saving them one
// after the other gives, whichever comes first.
TEST_P(StockConcurrencyTest, TwoStockInsAtDifferentCostsAverageAsIfOneAfterTheOther)
{
    Rendezvous bothChecked(2);
    bool saved[2] = {};
    const auto enter = [&](int who) {
        DeskWindow<Meeting<StockInRules>> window(business, who + 1);
        saved[who] = window.saveNewAt(bothChecked, stockInAt(who == 0 ? "4" : "8"));
    };
    {
        std::jthread a(enter, 0);
        std::jthread b(enter, 1);
    }
    EXPECT_TRUE(saved[0] && saved[1]);
    // 10 at 2, then 10 at 4 and 10 at 8 in either order: (20 + 40 + 80) ÷ 30.
    EXPECT_EQ(money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=1")),
              Money::parse(QStringLiteral("4.6667")).value());
    EXPECT_EQ(stock(1), Money::fromInt(30));
}

// One operator deletes a transfer while another saves a change of it: whichever comes first,
// the transfer ends deleted whole (a change after the delete is refused), never half.
TEST_P(StockConcurrencyTest, ADeleteAgainstAModificationLeavesNothingHalfDone)
{
    const QString number = saveTransfer();
    Rendezvous bothChecked(2);
    bool deleted = false;
    const auto modify = [&] {
        // Saved when it came first, refused when the delete did.
        DeskWindow<Meeting<StockTransferRules>>(business).saveChangeAt(bothChecked, twoScrewsMore);
    };
    const auto remove = [&] {
        deleted = DeskWindow<Meeting<StockTransferRules>>(business).deleteAt(bothChecked);
    };
    {
        std::jthread a(modify);
        std::jthread b(remove);
    }
    EXPECT_TRUE(deleted);
    expectTransferWhole(number);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 仓库调拨主表")).toInt(), 0);
}

// One operator approves a transfer while another saves a change of it: the change either
// comes first and is approved as changed, or is refused; the approval row matches the header.
TEST_P(StockConcurrencyTest, AnApprovalAgainstAModificationLeavesNothingHalfDone)
{
    const QString number = saveTransfer();
    Rendezvous bothChecked(2);
    bool modified = false;
    DocumentGuards::Approval approval = DocumentGuards::Approval::Refused;
    const auto modify = [&] {
        modified = DeskWindow<Meeting<StockTransferRules>>(business).saveChangeAt(bothChecked,
                                                                                  twoScrewsMore);
    };
    const auto approve = [&] {
        DeskWindow<StockTransferRules> window(business);
        bothChecked.arriveAndWait();
        approval = window.frame().AuditStamp();
    };
    {
        std::jthread a(modify);
        std::jthread b(approve);
    }
    EXPECT_EQ(approval, DocumentGuards::Approval::Approved);
    EXPECT_EQ(
        value(QStringLiteral("select 审核 from 财_审核 where 单号=:n"), {{"n", number}}).toInt(),
        1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 仓库调拨明细")).toInt(), modified ? 2 : 1);
    EXPECT_EQ(
        money(QStringLiteral("select 金额 from 财_审核 where 单号=:n"), {{"n", number}}),
        money(QStringLiteral("select 金额 from 仓库调拨主表 where 单号=:n"), {{"n", number}}));
    expectTransferWhole(number);
}

// A serial booked on another desk at the meeting point; whether it was.
static bool bookSerialAt(Rendezvous &meeting, const DatabasePtr &business,
                         const SerialContext &context, const char *serial)
{
    StockDesk desk(business);
    SerialNumbers serials(desk.session, *desk.dm, desk.messages);
    serials.Open(context);
    meeting.arriveAndWait();
    return serials.Enter(QString::fromLatin1(serial));
}

// A serial booked out on a loss bill while another machine turns the bill into an overflow:
// one of them is refused, and a booked serial always goes the way the bill's type says.
TEST_P(StockConcurrencyTest, ASerialAgainstALossTypeChangeRefusesOneOfThem)
{
    business->exec(QStringLiteral("insert into 商品条码库(条形码,商品编号,采购单号,完成) values "
                                  "('SN1',1,'X',0)"));
    const QString number = SavedOnDesk<StockLossRules>(business, [](StockLossRules &rules) {
        setHeader(rules, {{"损溢类型", QStringLiteral("报损")}, {"所属部门", 5}, {"经办员工", 21}});
        return AddGoodsLine(rules.frame(), "LS", "1");
    });
    Rendezvous bothChecked(2);
    bool changed = false;
    bool booked = false;
    const auto change = [&] {
        changed = DeskWindow<Meeting<StockLossRules>>(business).saveChangeAt(
            bothChecked, [](StockLossRules &rules) {
                setHeader(rules, {{"损溢类型", QStringLiteral("报溢")}});
                return true;
            });
    };
    const auto book = [&] {
        booked = bookSerialAt(bothChecked, business,
                              {4, number, 1, QStringLiteral("螺丝"), Money::fromInt(1)}, "SN1");
    };
    {
        std::jthread a(change);
        std::jthread b(book);
    }
    EXPECT_NE(changed, booked);
    const QString type =
        value(QStringLiteral("select 损溢类型 from 产品报损溢主表 where 单号=:n"), {{"n", number}})
            .toString();
    EXPECT_EQ(type, changed ? QStringLiteral("报溢") : QStringLiteral("报损"));
    EXPECT_EQ(serialsOf("销售单号", number), booked ? 1 : 0);
}

// A serial booked in on a stock-in while another machine deletes it: one of them is refused,
// and no serial names a deleted document.
TEST_P(StockConcurrencyTest, ASerialAgainstADeleteOfItsStockInRefusesOneOfThem)
{
    const QString number = SavedOnDesk<StockInRules>(business, stockInAt(nullptr));
    Rendezvous bothChecked(2);
    bool deleted = false;
    bool booked = false;
    const auto remove = [&] {
        deleted = DeskWindow<Meeting<StockInRules>>(business).deleteAt(bothChecked);
    };
    const auto book = [&] {
        booked = bookSerialAt(bothChecked, business,
                              {8, number, 1, QStringLiteral("螺丝"), Money::fromInt(10)}, "SN8");
    };
    {
        std::jthread a(remove);
        std::jthread b(book);
    }
    EXPECT_NE(deleted, booked);
    EXPECT_EQ(serialsOf("采购单号", number), booked ? 1 : 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 仓库进仓主表 where 进仓单号=:n"),
                    {{"n", number}})
                  .toInt(),
              deleted ? 0 : 1);
    EXPECT_EQ(stock(1), deleted ? Money::fromInt(10) : Money::fromInt(20));
}

// Two operators apply one count at once, by either path: it is applied once, the other is
// told so, and the correction is journalled once.
TEST_P(StockConcurrencyTest, TwoAppliesOfOneCountApplyItOnce)
{
    const QString number = SavedOnDesk<StocktakingRules>(business, countOf("7"));
    Rendezvous bothReady(2);
    bool applied[2] = {};
    QStringList told[2];
    const auto apply = [&](int who) {
        DeskWindow<StocktakingRules> window(business);
        bothReady.arriveAndWait();
        applied[who] = window.rules.Apply(who == 0 ? StocktakingRules::ApplyPath::Stamp
                                                   : StocktakingRules::ApplyPath::Toolbar);
        told[who] = window.desk.messages.shown;
    };
    {
        std::jthread a(apply, 0);
        std::jthread b(apply, 1);
    }
    EXPECT_NE(applied[0], applied[1]);
    const int loser = applied[0] ? 1 : 0;
    EXPECT_EQ(told[loser].value(told[loser].size() - 1),
              loser == 0 ? QStringLiteral("本单库存已更新，请新增盘点单~！")
                         : QStringLiteral("此次盘点已更新,请重新录入!"));
    EXPECT_EQ(stock(1), Money::fromInt(7));
    EXPECT_EQ(flows(number), 1);
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(7));
}

// Two new counts of one branch saved at once: the branch's row queues them, and only one is
// saved not applied.
TEST_P(StockConcurrencyTest, TwoNewCountsOfOneBranchSaveOnlyOneOpenCount)
{
    Rendezvous bothChecked(2);
    bool saved[2] = {};
    std::string told[2];
    const auto enter = [&](int who) {
        DeskWindow<Meeting<StocktakingRules>> window(business);
        saved[who] = window.saveNewAt(bothChecked, countOf("7"));
        told[who] = window.told();
    };
    {
        std::jthread a(enter, 0);
        std::jthread b(enter, 1);
    }
    EXPECT_NE(saved[0], saved[1]);
    const int loser = saved[0] ? 1 : 0;
    EXPECT_NE(told[loser].find("上一张盘点单尚未更新库品"), std::string::npos) << told[loser];
    EXPECT_EQ(value(QStringLiteral("select count(*) from 仓库盘点主表 where 更新=0")).toInt(), 1);
}

// A count applied on one desk while another modifies or deletes it: the modification's save and
// the delete are refused, and the modification stays in the window.
TEST_P(StockConcurrencyTest, ACountAppliedMeanwhileRefusesAModificationOrADelete)
{
    const QString number = SavedOnDesk<StocktakingRules>(business, countOf("7"));
    DeskWindow<StocktakingRules> editor(business);
    DocumentFrame &frame = editor.frame();
    ASSERT_TRUE(frame.Modify());
    ASSERT_TRUE(AddGoodsLine(frame, "LS", "2"));

    DeskWindow<StocktakingRules> other(business);
    ASSERT_TRUE(other.rules.Apply(StocktakingRules::ApplyPath::Toolbar));

    EXPECT_FALSE(frame.Save());
    EXPECT_TRUE(frame.editing());
    EXPECT_EQ(frame.lines().recordCount(), 1);
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库盘点明细 where 单号=:n"), {{"n", number}}),
              Money::fromInt(7));
    frame.Cancel();
    EXPECT_FALSE(DeskWindow<StocktakingRules>(business).frame().Delete());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 仓库盘点主表")).toInt(), 1);
    EXPECT_EQ(flows(number), 1);
}

// A count applied while a sales bill of the same goods posts on another desk, each of them
// first: both take the goods lock, so neither update is lost and the journal explains the stock.
TEST_P(StockConcurrencyTest, AnApplyWhileASaleOfTheSameGoodsPostsLosesNoUpdate)
{
    const auto postSale = [](Database &db, const char *number) {
        db.exec(QStringLiteral("insert into 销售主表(销售单号,客户编号,销售仓库,销售日期,实收金额,"
                               "shopid) values (:n,9,1,:d,8,1)"),
                {{"n", QString::fromLatin1(number)}, {"d", QDate(2024, 6, 11)}});
        db.exec(QStringLiteral("insert into 销售明细(单号,商品编号,数量,商品价格,进价) values "
                               "(:n,1,2,4,2)"),
                {{"n", QString::fromLatin1(number)}});
        PostingService(db).post(SalesBillPosting(), QString::fromLatin1(number), 1000);
    };
    const auto applyOnADesk = [&](const QString &number) {
        DeskWindow<StocktakingRules> window(business);
        window.frame().header().locate(QStringLiteral("盘点单号"), number);
        EXPECT_TRUE(window.rules.Apply(StocktakingRules::ApplyPath::Toolbar)) << window.told();
    };
    // The fixture's opening stock of 10, journalled (and in the daily totals).
    business->exec(
        QStringLiteral("insert into 商品流通表(单号,商品编号,日期,类型,进出仓,进数量,出数量,"
                       "价格) values ('J0',1,:d,'采购进仓',1,10,0,2)"),
        {{"d", QDateTime(QDate(2024, 6, 1), QTime(9, 0))}});
    RebuildFlowDaySummary(*business);
    // The sale holds the goods while the count applies: the count sets what was counted.
    const QString first = SavedOnDesk<StocktakingRules>(business, countOf("7"));
    WhileAnotherHoldsIt(
        business->target(), [&](Database &other) { postSale(other, "X1"); },
        [&] { applyOnADesk(first); });
    EXPECT_EQ(stock(1), Money::fromInt(7));
    EXPECT_EQ(money(QStringLiteral("select 出数量 from 商品流通表 where 单号=:n"), {{"n", first}}),
              Money::fromInt(8));
    // The count holds the goods while a sale posts: the sale comes off the counted stock.
    const QString second = SavedOnDesk<StocktakingRules>(business, countOf("6"));
    WhileAnotherHoldsIt(
        business->target(),
        [&](Database &other) {
            PostingService(other).applyCount(second, QDateTime(QDate(2024, 6, 11), QTime(0, 0)));
            other.exec(QStringLiteral("update 仓库盘点主表 set 更新=-1 where 盘点单号=:n"),
                       {{"n", second}});
        },
        [&] {
            Transaction transaction(*business);
            postSale(*business, "X2");
            transaction.commit();
        });
    EXPECT_EQ(stock(1), Money::fromInt(4));
    expectStockFollowsFlows(*business);
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(4));
}

// Two traces at once, each of its own goods: each answer holds only its own rows.
TEST_P(StockConcurrencyTest, TwoTracesAtOnceGetOnlyTheirOwnRows)
{
    for (int goods = 1; goods <= 2; ++goods)
        for (int row = 0; row < 20; ++row)
            business->exec(
                QStringLiteral("insert into 商品流通表(单号,商品编号,日期,类型,进出仓,进数量,"
                               "出数量,价格) values (:n,:g,:d,'采购进仓',1,1,0,1)"),
                {{"n", QStringLiteral("J%1-%2").arg(goods).arg(row)},
                 {"g", goods},
                 {"d", QDateTime(QDate(2024, 6, 1), QTime(9, 0))}});
    Rendezvous bothReady(2);
    bool own[2] = {true, true};
    const auto trace = [&](int who) {
        const DatabasePtr db = Database::open(business->target());
        bothReady.arriveAndWait();
        for (int round = 0; round < 10; ++round) {
            const StockTrace found = RequestStockTrace(*db, {who + 1, 1, false, {}, {}, 1000});
            own[who] = own[who] && found.rows.size() == 20;
            for (const StockTraceRow &row : found.rows)
                own[who] = own[who] && row.number.startsWith(QStringLiteral("J%1-").arg(who + 1));
        }
    };
    {
        std::jthread a(trace, 0);
        std::jthread b(trace, 1);
    }
    EXPECT_TRUE(own[0]);
    EXPECT_TRUE(own[1]);
    EXPECT_EQ(value(QStringLiteral("select count(*) from prorunning")).toInt(), 20);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
