/*
 * Posts stock documents through PostingService on each tested engine and compares the flow rows,
 * warehouse stock, approval rows and daily totals with expected values. Header and lines are
 * stored first and post() is called afterwards with the posting kind and number, all in one
 * transaction, so a refused posting leaves nothing behind. Removal works the other way round:
 * postings are taken back first, then the header is deleted. The rewrite tests take the old lines
 * back and post new ones before a single commit, and check the daily totals against a full
 * rebuild.
 */
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/flow_day_summary.h"
#include "schema/posting_service.h"
#include "schema/stock_postings.h"
#include "tests/support/test_databases.h"

#include <QMap>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// One stock document as its window stores it: the header's own columns (number, date and branch
// aside) and its lines: two boxes of twelve and three pieces of goods 1, priced at its cost.
struct StockDocument {
    // Held by reference, so the posting kind has to outlive the document.
    const PostingKind &kind;
    // Pasted into the insert as SQL text together with `values`. Both lists need the same length
    // and order, and text values bring their own quotes.
    const char *columns; // header columns given
    const char *values;  // their values
};

class StockPostingsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        // The average price of 5 matches the line prices: a box of twelve at 60 is also 5 a piece.
        // Posting at cost therefore leaves the average at 5.00 in the expected stock.
        db->exec(QStringLiteral("insert into 商品资料(商品编号,品名,单位,平均价) values "
                                "(1,'螺丝','个',5)"));
        db->exec(QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,默认单位) values "
                                "(101,1,'箱',12,0)"));
        db->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字) values (2,'二号仓')"));
    }

    // Saves the document under `number` as the document frame does: header, lines and postings
    // in one transaction.
    void save(const StockDocument &document, const QString &number)
    {
        Transaction transaction(*db);
        // Table and column names cannot be bound as parameters, so they are filled in as text;
        // number and date are bound. The branch is fixed at 1.
        db->exec(QStringLiteral("insert into %1(单号,%2,shopid,%3) values (:n,:d,1,%4)")
                     .arg(document.kind.headerTable, document.kind.dateColumn,
                          QString::fromUtf8(document.columns), QString::fromUtf8(document.values)),
                 {{"n", number}, {"d", QDate(2024, 6, 11)}});
        storeLines(document.kind, number);
        // post() is given no lines, only the kind and number, so header and lines must be stored
        // by now. If it throws, commit() is not reached and the inserts above are undone with the
        // transaction.
        PostingService(*db).post(document.kind, number, 1000);
        transaction.commit();
    }

    void storeLines(const PostingKind &kind, const QString &number)
    {
        // Two boxes (unit 101) at 60 and three pieces (unit 0) at 5. In main units that is 24 + 3
        // = 27 pieces, worth 120 + 15 = 135.
        db->exec(QStringLiteral("insert into %1(单号,商品编号,数量,单位编号,商品价格) values "
                                "(:n,1,2,101,60),(:n,1,3,0,5)")
                     .arg(kind.lineTable),
                 {{"n", number}});
    }

    void remove(const PostingKind &kind, const QString &number)
    {
        Transaction transaction(*db);
        // Runs while the header still exists. The document's lines are expected to go here too:
        // the two loss cases reuse S1 in the same line table, and leftover lines would be posted a
        // second time.
        PostingService(*db).removeDocument(kind, number);
        db->exec(QStringLiteral("delete from %1 where 单号=:n").arg(kind.headerTable),
                 {{"n", number}});
        transaction.commit();
    }

    // The flow rows of the set, one a line and leg: type, warehouse, in, out and price.
    QStringList flows()
    {
        QSqlQuery rows =
            db->exec(QStringLiteral("select 类型,进出仓,进数量,出数量,价格 from 商品流通表"));
        QStringList result;
        while (rows.next())
            result << QStringLiteral("%1 %2 +%3 -%4 @%5")
                          .arg(rows.value(0).toString(), rows.value(1).toString(),
                               Money::fromSql(rows.value(2)).toString(0),
                               Money::fromSql(rows.value(3)).toString(0),
                               Money::fromSql(rows.value(4)).toString(2));
        // The select has no order, so the rows are sorted as text, which puts +24 before +3.
        // Expected lists have to be written in that order.
        result.sort();
        return result;
    }

    // Warehouse stock of goods 1, and its total and average cost.
    QStringList stock()
    {
        // Warehouses at zero are left out, so a missing stock row and a row of 0 look the same to
        // the tests.
        QSqlQuery rows = db->exec(
            QStringLiteral("select 仓库编号,数量 from 仓库库存 where 数量<>0 order by 仓库编号"));
        QStringList result;
        while (rows.next())
            result << QStringLiteral("%1:%2").arg(rows.value(0).toString(),
                                                  Money::fromSql(rows.value(1)).toString(0));
        // Ends the first result before two more queries run on the same database.
        rows.finish();
        // The total and average are appended last and are there even when no warehouse holds
        // stock, as in "总0 均5.00".
        result << QStringLiteral("总%1 均%2")
                      .arg(Money::fromSql(db->scalar(QStringLiteral(
                                              "select 现有库存 from 商品资料 where 商品编号=1")))
                               .toString(0),
                           Money::fromSql(db->scalar(QStringLiteral(
                                              "select 平均价 from 商品资料 where 商品编号=1")))
                               .toString(2));
        return result;
    }

    QString approval(const QString &number)
    {
        QSqlQuery row =
            db->exec(QStringLiteral("select 业务编号,金额,说明 from 财_审核 where 单号=:n"),
                     {{"n", number}});
        // An empty string means that the number has no approval row.
        if (!row.next())
            return {};
        return QStringLiteral("%1 %2 %3")
            .arg(row.value(0).toString(), Money::fromSql(row.value(1)).toString(2),
                 row.value(2).toString());
    }

    DatabasePtr db;
};

TEST_P(StockPostingsTest, EachDocumentMovesItsLinesInMainUnitsAndLeavesAnApprovalRow)
{
    // A transfer gives each line two flow rows, out of warehouse 1 and into 2, so the total stays
    // 0 while the warehouses show -27 and 27. The other kinds have one leg and move the total by
    // 27. Stock may go below zero, as the cases start from none.
    const struct {
        StockDocument document;
        QStringList flows;
        QStringList stock;
        QString approval;
    } cases[] = {
        {{StockTransferPosting(), "调出仓,调入仓,金额", "1,2,135"},
         {"仓库调入 2 +24 -0 @5.00", "仓库调入 2 +3 -0 @5.00", "仓库调出 1 +0 -24 @5.00",
          "仓库调出 1 +0 -3 @5.00"},
         {"1:-27", "2:27", "总0 均5.00"},
         "90403 135.00 仓库调拨"},
        {{StockLossPosting(), "损溢类型,所属仓库,成本金额", "'报损',2,135"},
         {"产品报损 2 +0 -24 @5.00", "产品报损 2 +0 -3 @5.00"},
         {"2:-27", "总-27 均5.00"},
         "90408 135.00 产品报损溢"},
        {{StockLossPosting(), "损溢类型,所属仓库,成本金额", "'报溢',2,135"},
         {"产品报溢 2 +24 -0 @5.00", "产品报溢 2 +3 -0 @5.00"},
         {"2:27", "总27 均5.00"},
         "90408 135.00 产品报损溢"},
        {{MaterialRequisitionPosting(), "领料仓,领料金额", "1,135"},
         {"仓库领料 1 +0 -24 @5.00", "仓库领料 1 +0 -3 @5.00"},
         {"1:-27", "总-27 均5.00"},
         "90404 135.00 仓库领料"},
        {{MaterialReturnPosting(), "退料仓,退料金额", "1,135"},
         {"仓库退料 1 +24 -0 @5.00", "仓库退料 1 +3 -0 @5.00"},
         {"1:27", "总27 均5.00"},
         "90405 135.00 仓库退料"},
    };
    // The cases share one database and the number S1, so each has to be fully removed before the
    // next one's expectations can hold.
    for (const auto &[document, expectedFlows, expectedStock, expectedApproval] : cases) {
        SCOPED_TRACE(document.kind.headerTable.toStdString() + " " + document.values);
        // The kind must also be found by its header table name; without it the rest of the test
        // would not be worth running.
        ASSERT_NE(FindPostingKind(document.kind.headerTable), nullptr);
        save(document, QStringLiteral("S1"));
        EXPECT_EQ(flows(), expectedFlows);
        EXPECT_EQ(stock(), expectedStock);
        EXPECT_EQ(approval(QStringLiteral("S1")), expectedApproval);

        // Deleted: its flows, stock and approval row go with it.
        remove(document.kind, QStringLiteral("S1"));
        EXPECT_EQ(flows(), QStringList());
        // The average stays at 5.00 although no stock is left to average over.
        EXPECT_EQ(stock(), QStringList{QStringLiteral("总0 均5.00")});
        EXPECT_EQ(approval(QStringLiteral("S1")), QString());
    }
}

TEST_P(StockPostingsTest, ALossRewrittenAsAnOverflowLeavesOnlyTheOverflow)
{
    save({StockLossPosting(), "损溢类型,所属仓库", "'报损',1"}, QStringLiteral("M1"));
    Transaction transaction(*db);
    PostingService postings(*db);
    // Takes the loss back while the header still says 报损; only then does the header change its
    // type, new lines go in and post() reads them.
    postings.removeLines(StockLossPosting(), QStringLiteral("M1"));
    db->exec(QStringLiteral("update 产品报损溢主表 set 损溢类型='报溢' where 单号='M1'"));
    storeLines(StockLossPosting(), QStringLiteral("M1"));
    postings.post(StockLossPosting(), QStringLiteral("M1"), 1000);
    transaction.commit();
    EXPECT_EQ(flows(), (QStringList{QStringLiteral("产品报溢 1 +24 -0 @5.00"),
                                    QStringLiteral("产品报溢 1 +3 -0 @5.00")}));
    // If the loss of 27 were still counted, the overflow would only bring warehouse 1 back to 0
    // instead of 27.
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("1:27"), QStringLiteral("总27 均5.00")}));
}

// A rewrite takes the old rows back and posts the new ones in one transaction; the daily totals
// get the net change at the commit. Whether the lines stay, change or leave a key, the totals
// are the ones a rebuild makes from the flow rows.
TEST_P(StockPostingsTest, ARewriteLeavesTheDailyTotalsAsTheFlowRowsGroup)
{
    const auto dayTotals = [this] {
        QStringList result;
        // The warehouse totals have no goods column, so a constant 0 stands in its place. Both
        // selects then give seven columns and one loop can read them.
        for (const char *select :
             {"select 商品编号,进出仓,类型,行数,进数量,出数量,变动金额 from 商品流通日汇总",
              "select 0,进出仓,类型,行数,进数量,出数量,变动金额 from 商品流通仓日汇总"}) {
            QSqlQuery rows = db->exec(QString::fromUtf8(select));
            while (rows.next()) {
                QStringList row;
                // The first four columns are keys and a row count, kept as they are; the in, out
                // and amount columns are written to four decimals so that the engines give the
                // same text.
                for (int i = 0; i < 7; ++i)
                    row << (i < 4 ? rows.value(i).toString()
                                  : Money::fromSql(rows.value(i)).toString(4));
                result << row.join(u' ');
            }
        }
        result.sort();
        return result;
    };
    // What a rebuild makes, rolled back again.
    const auto rebuilt = [&] {
        // The return value is read before the transaction object is destroyed. The caller gets the
        // rebuilt figures, and the tables then go back to what the postings had left.
        Transaction transaction(*db);
        RebuildFlowDaySummary(*db);
        return dayTotals();
    };
    // `lines` is the whole values list, with the number H1 in each row, and `warehouse` becomes
    // the receiving warehouse. The header changes between removeLines() and post(), so the old
    // lines are taken back under the old warehouse and the new ones posted under the new.
    const auto rewrite = [&](const char *lines, const char *warehouse) {
        Transaction transaction(*db);
        PostingService postings(*db);
        postings.removeLines(StockTransferPosting(), QStringLiteral("H1"));
        db->exec(QStringLiteral("update 仓库调拨主表 set 调入仓=%1 where 单号='H1'")
                     .arg(QString::fromUtf8(warehouse)));
        db->exec(QStringLiteral("insert into 仓库调拨明细(单号,商品编号,数量,单位编号,商品价格) "
                                "values %1")
                     .arg(QString::fromUtf8(lines)));
        postings.post(StockTransferPosting(), QStringLiteral("H1"), 1000);
        transaction.commit();
    };
    db->exec(QStringLiteral("insert into 仓库资料(仓库编号,仓库名字) values (3,'三号仓')"));
    save({StockTransferPosting(), "调出仓,调入仓,金额", "1,2,135"}, QStringLiteral("H1"));
    const QStringList saved = dayTotals();
    // Shows that the totals match a rebuild after a plain save. Without this, a later mismatch
    // could not be blamed on the rewrite.
    ASSERT_EQ(saved, rebuilt());

    rewrite("('H1',1,2,101,60),('H1',1,3,0,5)", "2"); // as it was
    // Taking back and posting the same lines nets to zero, so the row counts must be unchanged as
    // well as the amounts.
    EXPECT_EQ(dayTotals(), saved);
    rewrite("('H1',1,1,101,60),('H1',1,3,0,5)", "2"); // one box fewer
    EXPECT_EQ(dayTotals(), rebuilt());
    // The transfer went from 27 to 15 pieces, so equal totals would mean that the rewrite had not
    // reached them.
    EXPECT_NE(dayTotals(), saved);
    rewrite("('H1',1,3,0,5)", "3"); // into another warehouse: warehouse 2's keys go
    // Only 3 pieces now go from warehouse 1 to 3. A row left for warehouse 2, even one full of
    // zeros, would differ from the rebuild, which groups only existing flow rows.
    EXPECT_EQ(dayTotals(), rebuilt());
}

TEST_P(StockPostingsTest, AMissingWarehouseOrAnUnknownTypeRefusesTheSaveWhole)
{
    // A warehouse counts as missing when its column is not given, is 0 or is null. A transfer
    // needs both of its warehouses, and a loss document needs a type that is either 报损 or 报溢; 报废
    // is neither.
    const StockDocument refused[] = {
        {StockTransferPosting(), "调出仓", "1"},
        {StockTransferPosting(), "调入仓", "2"},
        {StockLossPosting(), "损溢类型", "'报损'"},
        {StockLossPosting(), "损溢类型,所属仓库", "'报废',1"},
        {StockLossPosting(), "所属仓库", "1"},
        {MaterialRequisitionPosting(), "领料仓", "0"},
        {MaterialReturnPosting(), "退料仓", "null"},
    };
    for (const StockDocument &document : refused) {
        SCOPED_TRACE(document.kind.headerTable.toStdString() + " " + document.values);
        // The exception leaves save() before its commit, so the header inserted in the same
        // transaction must be gone too.
        EXPECT_THROW(save(document, QStringLiteral("S1")), DbError);
        // scalar() yields an invalid value when the select finds no row, which here means that no
        // header was kept.
        EXPECT_FALSE(db->scalar(QStringLiteral("select 1 from %1").arg(document.kind.headerTable))
                         .isValid());
        EXPECT_EQ(flows(), QStringList());
        EXPECT_EQ(stock(), QStringList{QStringLiteral("总0 均5.00")});
        EXPECT_EQ(approval(QStringLiteral("S1")), QString());
    }
}

// A document of many lines, goods repeated among them, posts every line: a flow row a line and
// leg, and its goods' daily totals, warehouse totals and stock move by the lines' sums.
TEST_P(StockPostingsTest, ADocumentOfManyLinesOfRepeatedGoodsPostsEveryLine)
{
    // Goods 1 comes from SetUp; 2 and 3 get the same average price of 5, the price used on the
    // lines.
    for (int goods = 2; goods <= 3; ++goods)
        db->exec(QStringLiteral("insert into 商品资料(商品编号,品名,单位,平均价) values "
                                "(:g,'垫片','个',5)"),
                 {{"g", goods}});
    const struct {
        StockDocument document;
        QStringList legs; // each leg's flow type and warehouse
    } cases[] = {
        {{StockTransferPosting(), "调出仓,调入仓", "1,2"}, {"仓库调出 1", "仓库调入 2"}},
        {{StockLossPosting(), "损溢类型,所属仓库", "'报溢',2"}, {"产品报溢 2"}},
        {{MaterialRequisitionPosting(), "领料仓", "1"}, {"仓库领料 1"}},
    };
    // Divisible by three, so each of the three goods gets 15 lines.
    constexpr int kLines = 45;
    // Rows of a statement, its amount columns (from `firstAmount` on) written to four decimals.
    const auto rows = [this](const QString &sql, int firstAmount) {
        QSqlQuery query = db->exec(sql);
        QStringList result;
        while (query.next()) {
            QStringList values;
            // Columns are counted from 0, so a firstAmount of 3 leaves the first three values as
            // they are.
            for (int c = 0; c < query.record().count(); ++c)
                values << (c >= firstAmount ? Money::fromSql(query.value(c)).toString(4)
                                            : query.value(c).toString());
            result << values.join(u' ');
        }
        result.sort();
        return result;
    };
    for (const auto &[document, legs] : cases) {
        SCOPED_TRACE(document.kind.headerTable.toStdString());
        // Built by hand rather than through save(), which would store its own two fixed lines.
        Transaction transaction(*db);
        db->exec(QStringLiteral("insert into %1(单号,%2,shopid,%3) values ('L1',:d,1,%4)")
                     .arg(document.kind.headerTable, document.kind.dateColumn,
                          QString::fromUtf8(document.columns), QString::fromUtf8(document.values)),
                 {{"d", QDate(2024, 6, 11)}});
        // Line i: goods 1, 2 and 3 in turn, i + 0.5 pieces.
        QMap<int, Money> sums;
        for (int line = 0; line < kLines; ++line) {
            const int goods = 1 + line % 3;
            const Money quantity = Money::fromInt(line) + Money::fromUnits(5000);
            sums[goods] += quantity;
            // The quantity is bound as Money's SQL text and so does not pass through a
            // floating-point number. Unit 0 is the single piece, which needs no conversion.
            db->exec(QStringLiteral("insert into %1(单号,商品编号,数量,单位编号,商品价格) values "
                                    "('L1',:g,:q,0,5)")
                         .arg(document.kind.lineTable),
                     {{"g", goods}, {"q", quantity.toSqlText()}});
        }
        PostingService(*db).post(document.kind, QStringLiteral("L1"), 1000);
        // Committed here because the object stays in scope until the end of the round, while
        // remove() below opens another transaction on the same database.
        transaction.commit();

        QStringList flowRows, dayTotals, warehouseDays, stockRows;
        for (const QString &leg : legs) {
            const QString type = leg.section(u' ', 0, 0);
            const QString warehouse = leg.section(u' ', 1, 1);
            // The direction decides which of the two quantity columns is filled; the other is
            // expected to be zero. The result is dereferenced directly, so each leg has to name a
            // known flow type.
            const bool in = FindFlowType(type)->direction == StockDirection::In;
            Money all;
            for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
                for (int line = it.key() - 1; line < kLines; line += 3) {
                    const Money quantity = Money::fromInt(line) + Money::fromUnits(5000);
                    flowRows << QStringLiteral("%1 %2 %3 %4 %5")
                                    .arg(it.key())
                                    .arg(warehouse, type, (in ? quantity : Money()).toString(4),
                                         (in ? Money() : quantity).toString(4));
                }
                const Money moved = in ? it.value() : Money();
                const Money out = in ? Money() : it.value();
                // One row for each goods, warehouse and type, with a line count of 45 / 3 = 15.
                dayTotals << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                 .arg(it.key())
                                 .arg(warehouse, type)
                                 .arg(kLines / 3)
                                 .arg(moved.toString(4), out.toString(4));
                // Stock is signed: for goods 1 a transfer leaves -322.5 in warehouse 1 and 322.5
                // in warehouse 2.
                stockRows << QStringLiteral("%1 %2 %3")
                                 .arg(it.key())
                                 .arg(warehouse, (moved - out).toString(4));
                all += it.value();
            }
            // The warehouse totals merge the goods, so each leg has a single row with 45 lines and
            // 1012.5 pieces.
            warehouseDays << QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(warehouse, type)
                                 .arg(kLines)
                                 .arg((in ? all : Money()).toString(4),
                                      (in ? Money() : all).toString(4));
        }
        // rows() returns its result sorted as text, so the expected lists need the same sorting
        // before they can be compared.
        for (QStringList *expected : {&flowRows, &dayTotals, &warehouseDays, &stockRows})
            expected->sort();
        EXPECT_EQ(
            rows(QStringLiteral("select 商品编号,进出仓,类型,进数量,出数量 from 商品流通表"), 3),
            flowRows);
        EXPECT_EQ(rows(QStringLiteral("select 商品编号,进出仓,类型,行数,进数量,出数量 from "
                                      "商品流通日汇总"),
                       4),
                  dayTotals);
        EXPECT_EQ(
            rows(QStringLiteral("select 进出仓,类型,行数,进数量,出数量 from 商品流通仓日汇总"), 3),
            warehouseDays);
        EXPECT_EQ(
            rows(QStringLiteral("select 商品编号,仓库编号,数量 from 仓库库存 where 数量<>0"), 2),
            stockRows);

        // Deleted: every row it posted goes, every total it moved is back.
        remove(document.kind, QStringLiteral("L1"));
        // The daily tables must have no rows at all; a total brought back to zero but left in
        // place would fail here.
        for (const char *table : {"商品流通表", "商品流通日汇总", "商品流通仓日汇总"})
            EXPECT_EQ(
                db->scalar(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table)))
                    .toInt(),
                0)
                << table;
        // Stock is held to less: rows may remain as long as their quantity is 0.
        EXPECT_EQ(
            rows(QStringLiteral("select 商品编号,仓库编号,数量 from 仓库库存 where 数量<>0"), 2),
            QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockPostingsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
