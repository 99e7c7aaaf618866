#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/flow_day_summary.h"
#include "schema/posting_service.h"
#include "schema/schema_builder.h"
#include "tests/support/rendezvous.h"
#include "tests/support/stock_balance.h"
#include "tests/support/test_databases.h"
#include "tests/support/test_documents.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

namespace {

Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

struct Line {
    int goods;
    Money quantity;
    Money price;
    int unit = 0; // 商品价格.编号; 0 is the main unit
    QString order = QStringLiteral("-");
};

// Saves, rewrites and deletes test documents the way the document frame does: the header and
// lines by plain statements, the postings in the same transaction.
class Documents {
public:
    explicit Documents(DatabasePtr db)
        : m_db(std::move(db))
        , m_postings(*m_db)
    {
    }
    Database &db() { return *m_db; }
    PostingService &postings() { return m_postings; }

    void save(const PostingKind &kind, const QString &number, const QList<Line> &lines,
              int warehouse = 1, int customer = 7, int branch = 1,
              const std::function<void()> &beforePosting = {})
    {
        Transaction transaction(*m_db);
        m_db->exec(QStringLiteral("insert into %1(单号,日期,仓库编号,客户编号,shopid) values "
                                  "(:n,:d,:w,:c,:s)")
                       .arg(kind.headerTable),
                   {{"n", number},
                    {"d", QDate(2024, 6, 11)},
                    {"w", warehouse},
                    {"c", customer},
                    {"s", branch}});
        insertLines(kind, number, lines);
        if (beforePosting)
            beforePosting();
        m_postings.post(kind, number, 1000);
        transaction.commit();
    }
    void rewrite(const PostingKind &kind, const QString &number, const QList<Line> &lines)
    {
        Transaction transaction(*m_db);
        m_postings.removeLines(kind, number);
        insertLines(kind, number, lines);
        m_postings.post(kind, number, 1000);
        transaction.commit();
    }
    // A stocktaking count of `warehouse` saved and applied: each line counts its quantity.
    void applyCount(const QString &number, const QList<Line> &lines, int warehouse)
    {
        Transaction transaction(*m_db);
        m_db->exec(QStringLiteral("insert into 仓库盘点主表(盘点单号,盘点仓库,shopid) values "
                                  "(:n,:w,1)"),
                   {{"n", number}, {"w", warehouse}});
        for (const Line &line : lines)
            m_db->exec(QStringLiteral("insert into 仓库盘点明细(单号,商品编号,数量,平均价) values "
                                      "(:n,:g,:q,:p)"),
                       {{"n", number},
                        {"g", line.goods},
                        {"q", line.quantity.toSqlText()},
                        {"p", line.price.toSqlText()}});
        m_postings.applyCount(number, QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        transaction.commit();
    }
    void remove(const PostingKind &kind, const QString &number)
    {
        Transaction transaction(*m_db);
        m_postings.removeDocument(kind, number);
        m_db->exec(QStringLiteral("delete from %1 where 单号=:n").arg(kind.headerTable),
                   {{"n", number}});
        transaction.commit();
    }

    Money stock(int goods, int warehouse)
    {
        return Money::fromSql(m_db->scalar(
            QStringLiteral("select 数量 from 仓库库存 where 商品编号=:g and 仓库编号=:w"),
            {{"g", goods}, {"w", warehouse}}));
    }
    Money goodsValue(int goods, const char *column)
    {
        return Money::fromSql(
            m_db->scalar(QStringLiteral("select %1 from 商品资料 where 商品编号=:g")
                             .arg(QString::fromUtf8(column)),
                         {{"g", goods}}));
    }
    int count(const QString &sql, const SqlParams &params = {})
    {
        return m_db->scalar(sql, params).toInt();
    }

private:
    void insertLines(const PostingKind &kind, const QString &number, const QList<Line> &lines)
    {
        for (const Line &line : lines)
            m_db->exec(QStringLiteral("insert into %1(单号,商品编号,数量,单位编号,商品价格,订单号) "
                                      "values (:n,:g,:q,:u,:p,:o)")
                           .arg(kind.lineTable),
                       {{"n", number},
                        {"g", line.goods},
                        {"q", line.quantity.toSqlText()},
                        {"u", line.unit},
                        {"p", line.price.toSqlText()},
                        {"o", line.order}});
    }

    DatabasePtr m_db;
    PostingService m_postings;
};

// Goods with their boxes, and a second warehouse.
void addGoods(Database &db, int count)
{
    addBoxedGoods(db, count);
    db.exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字) values (2,'二号仓')"));
}

class PostingTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        createTestDocumentTables(*db, QStringLiteral("测试进仓主表"),
                                 QStringLiteral("测试进仓明细"));
        createTestDocumentTables(*db, QStringLiteral("测试出仓主表"),
                                 QStringLiteral("测试出仓明细"));
        addGoods(*db, 5);
        documents = std::make_unique<Documents>(db);
    }

    DatabasePtr db;
    std::unique_ptr<Documents> documents;
    const PostingKind receipt =
        testPostingKind(QStringLiteral("测试进仓主表"), QStringLiteral("测试进仓明细"),
                        QStringLiteral("采购进仓"), 90102);
    const PostingKind sale =
        testPostingKind(QStringLiteral("测试出仓主表"), QStringLiteral("测试出仓明细"),
                        QStringLiteral("销售出仓"), 90105, QStringLiteral("借"));
};

TEST_P(PostingTest, StockFollowsFlowsAfterRandomSavesRewritesAndDeletes)
{
    // Two branches, so the kept stock standing is checked per branch.
    db->exec(QStringLiteral("update 仓库资料 set shopid=2 where 仓库编号=2"));
    std::mt19937 dice(20240611);
    const auto roll = [&](int sides) { return int(dice() % quint32(sides)); };
    std::map<QString, const PostingKind *> saved;
    int serial = 0;
    int counts = 0; // applied counts: flow rows, but no approval row or open item here
    bool negativeSeen = false;
    for (int step = 0; step < 60; ++step) {
        QList<Line> lines;
        for (int i = 0, n = 1 + roll(4); i < n; ++i) {
            const int goods = 1 + roll(5);
            lines.append({goods, Money::fromUnits((1 + roll(2000)) * 100),
                          Money::fromUnits((100 + roll(10000)) * 100),
                          roll(3) == 0 ? 100 + goods : 0});
        }
        const int action = saved.empty() ? 0 : roll(5);
        if (action == 4) {
            documents->applyCount(QStringLiteral("G%1").arg(++counts), lines, 1 + roll(2));
        } else if (action <= 1) {
            const PostingKind &kind = roll(2) == 0 ? receipt : sale;
            const QString number = QStringLiteral("T%1").arg(++serial);
            documents->save(kind, number, lines, 1 + roll(2));
            saved[number] = &kind;
        } else {
            auto it = saved.begin();
            std::advance(it, roll(int(saved.size())));
            if (action == 2) {
                documents->rewrite(*it->second, it->first, lines);
            } else {
                documents->remove(*it->second, it->first);
                saved.erase(it);
            }
        }
        SCOPED_TRACE(step);
        expectStockFollowsFlows(*db);
        if (HasFailure())
            return;
        for (const StockStanding &branch : ReadStockStanding(*db))
            negativeSeen |= branch.anomalies > 0;
    }
    // Deleted documents leave nothing behind; saved ones have one approval row each.
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 财_审核")), int(saved.size()));
    EXPECT_GT(counts, 0);
    EXPECT_EQ(documents->count(QStringLiteral("select count(distinct 单号) from 商品流通表")),
              int(saved.size()) + counts);
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 财_借贷表")),
              int(saved.size()));
    // The daily totals made afresh from the rows are the ones the postings kept.
    const int summaryRows = documents->count(QStringLiteral("select count(*) from 商品流通日汇总"));
    EXPECT_GT(summaryRows, 0);
    RebuildFlowDaySummary(*db);
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 商品流通日汇总")), summaryRows);
    expectDaySummaryFollowsFlows(*db);
    // So is the stock standing kept per branch, which had negative stock on the way.
    EXPECT_TRUE(negativeSeen);
    const QHash<int, StockStanding> kept = heldStockStanding(*db);
    EXPECT_EQ(kept.size(), 2);
    RebuildStockValue(*db);
    EXPECT_TRUE(heldStockStanding(*db) == kept);
}

TEST_P(PostingTest, MeasuredStandingCountsAShortGoodsOncePerBranch)
{
    // Goods 1 is short in both warehouses of branch 1, goods 2 is held; the list names goods 1
    // twice.
    db->exec(QStringLiteral("update 仓库资料 set shopid=1 where 仓库编号 in (1,2)"));
    db->exec(QStringLiteral("update 商品资料 set 平均价=1.5 where 商品编号=1"));
    db->exec(QStringLiteral("update 商品资料 set 平均价=2 where 商品编号=2"));
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,-2),(1,2,-3),"
                            "(2,1,5)"));
    const QHash<int, StockStanding> measured = MeasureStockStanding(*db, {2, 1, 1});
    ASSERT_EQ(measured.size(), 1);
    const StockStanding branch = measured.value(1);
    EXPECT_EQ(branch.value, money("2.5"));
    EXPECT_EQ(branch.quantity, Money());
    EXPECT_EQ(branch.anomalies, 1);
    EXPECT_EQ(branch.anomalyValue, money("-7.5"));
    // The standing made afresh from every stock row by one grouped statement is the same.
    RebuildStockValue(*db);
    EXPECT_TRUE(heldStockStanding(*db) == measured);
}

// A rebuild whose statement fails on a later stock row (here an integer overflow in the third
// goods' row) fails and keeps the standing it had, rather than write the rows read before it as
// the whole stock. PostgreSQL's driver has every row by the time the statement returns, so a
// failure there is one of the statement's start, which always threw.
TEST_P(PostingTest, ARebuildThatFailsWhileItReadsTheStockRowsKeepsTheStandingItHad)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "rows are read as the statement runs on SQLite only";
    db->exec(QStringLiteral("update 商品资料 set 平均价=2"));
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (1,1,4),(2,1,5),"
                            "(3,1,6)"));
    RebuildStockValue(*db);
    const QHash<int, StockStanding> kept = heldStockStanding(*db);
    ASSERT_EQ(kept.value(1).quantity, money("15"));
    db->execDirect(QStringLiteral("drop view 库存明细视图"));
    db->execDirect(QStringLiteral(
        "create view 库存明细视图 as select s.商品编号,g.类别,g.品名,case when s.商品编号=3 "
        "then abs(-9223372036854775807-1) else s.数量 end as 数量,s.仓库编号,w.仓库名字 as 仓名,"
        "g.平均价,g.停用,w.shopid from 仓库库存 s inner join 商品资料 g on g.商品编号=s.商品编号 "
        "inner join 仓库资料 w on w.仓库编号=s.仓库编号"));
    EXPECT_THROW(RebuildStockValue(*db), DbError);
    EXPECT_TRUE(heldStockStanding(*db) == kept);
}

TEST_P(PostingTest, MovingAverageRule)
{
    PostingService &postings = documents->postings();
    const QDateTime moment(QDate(2024, 6, 11), QTime(0, 0));
    const auto in = [&](const char *number, const char *quantity, const char *price,
                        const char *type = "采购进仓") {
        postings.addMovements(QString::fromLatin1(number), moment,
                              {{1, 1, money(quantity), {}, money(price), QString::fromUtf8(type)}});
    };
    const auto out = [&](const char *number, const char *quantity) {
        postings.addMovements(QString::fromLatin1(number), moment,
                              {{1, 2, {}, money(quantity), {}, QStringLiteral("销售出仓")}});
    };
    const auto undo = [&](const char *number) {
        postings.removeFlows(QString::fromLatin1(number));
    };
    struct Step {
        std::function<void()> action;
        const char *stock;
        const char *average;
    };
    const Step steps[] = {
        {[&] { in("A", "10", "5"); }, "10", "5"},
        {[&] { in("B", "10", "7"); }, "20", "6"},
        {[&] { out("C", "15"); }, "5", "6"},     // going out never changes it
        {[&] { in("D", "5", "8"); }, "10", "7"}, // (5·6 + 5·8) / 10
        {[&] { undo("D"); }, "5", "6"},          // backwards while stock is left
        {[&] { out("E", "20"); }, "-15", "6"},
        {[&] { in("F", "5", "9"); }, "-10", "9"}, // no stock to average with
        {[&] { undo("F"); }, "-15", "9"},         // nothing left to value: it stays
        {[&] { undo("E"); }, "5", "9"},
        {[&] { in("G", "2", "1", "销售退货"); }, "7", "9"}, // returns carry no cost of their own
        {[&] { in("H", "3", "0.1"); }, "10", "6.33"},       // (7·9 + 3·0.1) / 10
        {[&] { in("I", "3", "1"); }, "13", "5.1"},          // (10·6.33 + 3·1) / 13
    };
    for (int i = 0; i < int(std::size(steps)); ++i) {
        steps[i].action();
        EXPECT_EQ(documents->goodsValue(1, "现有库存").toString(4),
                  money(steps[i].stock).toString(4))
            << "step " << i;
        EXPECT_EQ(documents->goodsValue(1, "平均价").toString(4),
                  money(steps[i].average).toString(4))
            << "step " << i;
    }
    // An outgoing row records the cost the goods had.
    EXPECT_EQ(
        Money::fromSql(db->scalar(QStringLiteral("select 价格 from 商品流通表 where 单号='C'")))
            .toString(4),
        QStringLiteral("6.0000"));
}

TEST_P(PostingTest, LinesInAnotherUnitMoveMainUnits)
{
    documents->save(receipt, QStringLiteral("J1"),
                    {{2, money("2"), money("24"), 102}, {2, money("3"), money("2.5")}});
    EXPECT_EQ(documents->stock(2, 1).toString(4), QStringLiteral("27.0000"));
    // 24 boxes' worth at 2 per piece and 3 pieces at 2.5: (24·2 + 3·2.5) / 27.
    EXPECT_EQ(documents->goodsValue(2, "平均价").toString(4), QStringLiteral("2.0556"));
    QSqlQuery flow = db->exec(
        QStringLiteral("select 进数量,出数量,价格,类型,进出仓 from 商品流通表 where 单号='J1' "
                       "order by 进数量 desc"));
    ASSERT_TRUE(flow.next());
    EXPECT_EQ(Money::fromSql(flow.value(0)).toString(4), QStringLiteral("24.0000"));
    EXPECT_EQ(Money::fromSql(flow.value(2)).toString(4), QStringLiteral("2.0000"));
    EXPECT_EQ(flow.value(3).toString(), QStringLiteral("采购进仓"));
    documents->save(sale, QStringLiteral("X1"), {{2, money("1"), money("40"), 102}}, 1);
    EXPECT_EQ(documents->stock(2, 1).toString(4), QStringLiteral("15.0000"));
}

// A stocktaking row records a count the window has already set: writing or deleting it moves
// no stock. A document that would move stock of no warehouse is refused whole.
TEST_P(PostingTest, StocktakingRowsMoveNoStockAndStockNeedsAWarehouse)
{
    documents->save(receipt, QStringLiteral("J1"), {{1, money("5"), money("2")}});
    db->exec(QStringLiteral("update 仓库库存 set 数量=7 where 商品编号=1 and 仓库编号=1"));
    const QDateTime moment(QDate(2024, 6, 12), QTime(0, 0));
    documents->postings().addMovements(
        QStringLiteral("G1"), moment,
        {{1, 1, money("7"), money("5"), money("2"), QStringLiteral("仓库盘点")}});
    EXPECT_EQ(documents->stock(1, 1).toString(4), QStringLiteral("7.0000"));
    documents->postings().removeFlows(QStringLiteral("G1"));
    EXPECT_EQ(documents->stock(1, 1).toString(4), QStringLiteral("7.0000"));

    EXPECT_THROW(documents->save(receipt, QStringLiteral("J2"), {{1, money("1"), money("2")}}, 0),
                 DbError);
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 测试进仓主表 where 单号='J2'")),
              0);
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 仓库库存 where 仓库编号=0")),
              0);
}

TEST_P(PostingTest, ApprovalRowOpenItemAndTotalFollowTheDocument)
{
    documents->save(sale, QStringLiteral("X1"),
                    {{1, money("2"), money("3.5")}, {2, money("1"), money("10.004")}}, 1, 7, 2);
    const auto headerTotal = [&] {
        return Money::fromSql(
                   db->scalar(QStringLiteral("select 金额 from 测试出仓主表 where 单号='X1'")))
            .toString(4);
    };
    EXPECT_EQ(headerTotal(), QStringLiteral("17.0000"));
    QSqlQuery approval = db->exec(QStringLiteral(
        "select 业务编号,业务时间,说明,金额,操作员,shopid,审核 from 财_审核 where 单号='X1'"));
    ASSERT_TRUE(approval.next());
    EXPECT_EQ(approval.value(0).toInt(), 90105);
    EXPECT_EQ(approval.value(1).toDate(), QDate(2024, 6, 11));
    EXPECT_EQ(approval.value(2).toString(), QStringLiteral("销售出仓"));
    EXPECT_EQ(Money::fromSql(approval.value(3)).toString(), QStringLiteral("17.00"));
    EXPECT_EQ(approval.value(4).toInt(), 1000);
    EXPECT_EQ(approval.value(5).toInt(), 2);
    EXPECT_EQ(approval.value(6).toInt(), 0);
    QSqlQuery item = db->exec(QStringLiteral(
        "select 类别,单位编号,单位编号1,借款,贷款,结算金额,结算,项目,shopid from 财_借贷表"));
    ASSERT_TRUE(item.next());
    EXPECT_EQ(item.value(0).toString(), QStringLiteral("借"));
    EXPECT_EQ(item.value(1).toInt(), 7);
    EXPECT_EQ(item.value(2).toInt(), -1);
    EXPECT_EQ(Money::fromSql(item.value(3)).toString(), QStringLiteral("17.00"));
    EXPECT_TRUE(Money::fromSql(item.value(4)).isZero());
    EXPECT_TRUE(Money::fromSql(item.value(5)).isZero());
    EXPECT_EQ(item.value(6).toInt(), 0);
    EXPECT_EQ(item.value(7).toInt(), 90105);
    EXPECT_EQ(item.value(8).toInt(), 2);

    // A rewrite replaces the open item and the amounts, and leaves the approval row's branch
    // and state alone.
    db->exec(QStringLiteral("update 财_审核 set 审核=1, shopid=5 where 单号='X1'"));
    documents->rewrite(sale, QStringLiteral("X1"), {{1, money("4"), money("2")}});
    EXPECT_EQ(headerTotal(), QStringLiteral("8.0000"));
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 财_借贷表 where 单号='X1' and "
                                              "借款=8")),
              1);
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 财_审核 where 单号='X1' and "
                                              "金额=8 and 审核=1 and shopid=5")),
              1);
    documents->remove(sale, QStringLiteral("X1"));
    for (const char *table : {"财_审核", "财_借贷表", "商品流通表", "测试出仓明细"})
        EXPECT_EQ(documents->count(
                      QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table))),
                  0)
            << table;
    EXPECT_TRUE(documents->stock(1, 1).isZero());
}

// A document saved without lines moved no stock: rewriting it and deleting it take nothing back
// and must not fail the transaction they run in.
TEST_P(PostingTest, ADocumentWithoutLinesIsRewrittenAndDeleted)
{
    documents->save(sale, QStringLiteral("X2"), {});
    documents->rewrite(sale, QStringLiteral("X2"), {{1, money("2"), money("3")}});
    EXPECT_EQ(documents->stock(1, 1), money("-2"));
    documents->rewrite(sale, QStringLiteral("X2"), {});
    EXPECT_TRUE(documents->stock(1, 1).isZero());
    documents->remove(sale, QStringLiteral("X2"));
    EXPECT_EQ(documents->count(QStringLiteral("select count(*) from 测试出仓主表")), 0);
}

// A document that lost its approval row could never be changed or deleted again: the repair
// gives it an open one from its header, and leaves every other row alone.
TEST_P(PostingTest, MissingApprovalRowsAreRestored)
{
    documents->save(sale, QStringLiteral("X1"), {{1, money("2"), money("3.5")}}, 1, 7, 2);
    documents->save(sale, QStringLiteral("X2"), {{1, money("1"), money("1")}});
    db->exec(QStringLiteral("update 财_审核 set 审核=-1 where 单号='X2'"));
    db->exec(QStringLiteral("delete from 财_审核 where 单号='X1'"));
    EXPECT_EQ(RestoreApprovalRows(*db, sale), 1);
    EXPECT_EQ(RestoreApprovalRows(*db, sale), 0);
    EXPECT_EQ(documents->count(QStringLiteral(
                  "select count(*) from 财_审核 where 单号='X1' and 业务编号=90105 and 金额=7 and "
                  "shopid=2 and 审核=0 and 业务时间 is not null")),
              1);
    EXPECT_EQ(documents->count(
                  QStringLiteral("select count(*) from 财_审核 where 单号='X2' and 审核=-1")),
              1);
}

TEST_P(PostingTest, ReceiptsFillTheLinesOfTheOrderTheyName)
{
    createTestOrderLines(*db, QStringLiteral("测试订单明细"));
    PostingKind kind = receipt;
    kind.orderMatch = OrderMatchRule{QStringLiteral("订单号"), QStringLiteral("测试订单明细"),
                                     QStringLiteral("自动编号")};
    for (const auto &[goods, quantity] : {std::pair{1, 5}, {1, 3}, {2, 4}})
        db->exec(QStringLiteral("insert into 测试订单明细(单号,商品编号,数量) values ('K1',:g,:q)"),
                 {{"g", goods}, {"q", quantity}});
    const auto orderLines = [&] {
        QStringList states;
        QSqlQuery rows =
            db->exec(QStringLiteral("select 完成数量,完成 from 测试订单明细 order by 自动编号"));
        while (rows.next())
            states << Money::fromSql(rows.value(0)).toString(0) + u'/' + rows.value(1).toString();
        return states.join(u' ');
    };
    const QString order = QStringLiteral("K1");
    documents->save(kind, QStringLiteral("J1"),
                    {{1, money("6"), money("1"), 0, order},
                     {2, money("4"), money("1"), 0, order},
                     {3, money("9"), money("1")}});
    EXPECT_EQ(orderLines(), QStringLiteral("5/1 1/0 4/1"));
    // A box of twelve: the last line of the goods takes what is more than the order wants.
    documents->save(kind, QStringLiteral("J2"), {{1, money("1"), money("1"), 101, order}});
    EXPECT_EQ(orderLines(), QStringLiteral("5/1 13/1 4/1"));
    documents->remove(kind, QStringLiteral("J1"));
    EXPECT_EQ(orderLines(), QStringLiteral("5/1 7/1 0/0"));
    documents->rewrite(kind, QStringLiteral("J2"), {{1, money("2"), money("1"), 0, order}});
    EXPECT_EQ(orderLines(), QStringLiteral("2/0 0/0 0/0"));
}

TEST_P(PostingTest, TwoSaversOfTheSameGoodsLoseNoUpdate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DatabasePtr shared = openEmptySharedDatabase(GetParam(), folder.path());
    SchemaBuilder::createAccountSet(*shared);
    createTestDocumentTables(*shared, receipt.headerTable, receipt.lineTable);
    addGoods(*shared, 2);
    constexpr int perSaver = 10;
    Rendezvous bothPosting(2);
    const auto saver = [&](const QString &prefix, const char *price, std::string &error) {
        try {
            Documents saving(Database::open(shared->target()));
            for (int i = 0; i < perSaver; ++i) {
                RunNumberedSave(saving.db(), [&] {
                    // On PostgreSQL both have written their documents before either posts, so
                    // one waits for the other's goods rows. SQLite savers queue at BEGIN
                    // IMMEDIATE instead.
                    const auto meet = [&] {
                        if (i == 0 && GetParam() == Engine::PostgreSQL)
                            bothPosting.arriveAndWait();
                    };
                    // The two lines come in opposite orders from the two savers.
                    const Line one{1, money("1"), money(price)}, two{2, money("2"), money(price)};
                    saving.save(receipt, prefix + QString::number(i),
                                prefix == u"A" ? QList<Line>{one, two} : QList<Line>{two, one}, 1,
                                7, 1, meet);
                });
            }
            // Deleting takes the same goods locks while the other may still be saving.
            RunNumberedSave(saving.db(), [&] { saving.remove(receipt, prefix + u'0'); });
        } catch (const std::exception &e) {
            error = e.what();
        }
    };
    std::string firstError, secondError;
    {
        std::jthread a(saver, QStringLiteral("A"), "5", std::ref(firstError));
        std::jthread b(saver, QStringLiteral("B"), "7", std::ref(secondError));
    }
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    Documents check(shared);
    for (const auto &[goods, quantity] : {std::pair{1, "18"}, {2, "36"}}) {
        EXPECT_EQ(check.stock(goods, 1).toString(4), money(quantity).toString(4));
        EXPECT_EQ(check.goodsValue(goods, "现有库存").toString(4), money(quantity).toString(4));
        // As many pieces at 5 as at 7 left, whatever the order: 6, give or take the rounding
        // of each step.
        const Money average = check.goodsValue(goods, "平均价");
        EXPECT_LE(std::abs((average - money("6")).units()), 10)
            << average.toString(4).toStdString();
    }
    expectStockFollowsFlows(*shared);
}

INSTANTIATE_TEST_SUITE_P(Engines, PostingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PostingTest);

} // namespace
