/*
 * Drives split, assembly and receipt documents through PostingService and checks what they leave
 * in stock, average cost and the flow rows. A test lists its steps as data; the fixture's run()
 * carries out each one in a transaction of its own, and the helpers read the goods table back as
 * one string to compare. The steps of a story share one account set, so each expectation builds on
 * the documents saved before it and their order matters. A second test feeds headers that must be
 * refused and checks that nothing of them stays.
 */
#include "core/data/db_error.h"
#include "core/data/money.h"
#include "core/data/transaction.h"
#include "schema/posting_service.h"
#include "schema/stock_postings.h"
#include "tests/support/query_rows.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

// Goods 1 (A) is split and goods 4 (P) assembled; 2 (B) and 3 (C) are the parts. Every line is
// in the main unit.
class ProductionPostingsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        db->exec(QStringLiteral("insert into 商品资料(商品编号,品名,单位,平均价) values "
                                "(1,'A','个',50),(2,'B','个',0),(3,'C','个',0),(4,'P','台',0)"));
    }

    // One step of a story: a document saved (new or rewritten) or deleted.
    struct Step {
        // Save covers both a new document and a rewrite: run() tells them apart by whether the
        // header is already stored.
        enum class Action { Save, Delete } action;
        const PostingKind &kind;
        const char *number;
        // Pasted into the insert as SQL, so null can be given as a value, but a value must not
        // contain a comma. A Delete step uses it in the failure trace only.
        const char *header; // header columns = values besides number, date and branch
        const char *lines;  // (goods, quantity, price) tuples
        const char *stock;  // every goods' stock after the step
        const char *averages;
    };

    // A throw from post() leaves before the commit, so the header and lines inserted just above it
    // go with the transaction.
    void run(const Step &step)
    {
        Transaction transaction(*db);
        PostingService postings(*db);
        const QString number = QString::fromUtf8(step.number);
        const QString numberColumn = step.kind.numberColumn;
        const bool stored = db->scalar(QStringLiteral("select 1 from %1 where %2=:n")
                                           .arg(step.kind.headerTable, numberColumn),
                                       {{"n", number}})
                                .isValid();
        if (stored) {
            // A modification or a delete takes back every flow row of the number first.
            if (step.action == Step::Action::Delete)
                postings.removeDocument(step.kind, number);
            else
                postings.removeLines(step.kind, number);
            // The header goes on a rewrite too, because the save below inserts it again under the
            // same number.
            db->exec(QStringLiteral("delete from %1 where %2=:n")
                         .arg(step.kind.headerTable, numberColumn),
                     {{"n", number}});
        }
        if (step.action == Step::Action::Save) {
            // "a=1,b=2" becomes the column list "a,b" and the value list "1,2", kept in the same
            // order so that they pair up in the insert.
            const QStringList assignments = QString::fromUtf8(step.header).split(u',');
            QStringList columns, values;
            for (const QString &assignment : assignments) {
                columns << assignment.section(u'=', 0, 0);
                values << assignment.section(u'=', 1);
            }
            db->exec(QStringLiteral("insert into %1(%2,%3,shopid,%4) values (:n,:d,1,%5)")
                         .arg(step.kind.headerTable, numberColumn, step.kind.dateColumn,
                              columns.join(u','), values.join(u',')),
                     {{"n", number}, {"d", QDate(2024, 6, 11)}});
            // Each opening bracket gains the document number: "(2,10,8),(3,4,5)" becomes
            // "(:n,2,10,8),(:n,3,4,5)". A bracket inside a value would be changed as well.
            db->exec(QStringLiteral("insert into %1(单号,商品编号,数量,商品价格) values %2")
                         .arg(step.kind.lineTable,
                              QString::fromUtf8(step.lines).replace(u'(', QStringLiteral("(:n,"))),
                     {{"n", number}});
            postings.post(step.kind, number, 1000);
        }
        transaction.commit();
    }

    // Every goods' stock and average cost: "1|-2 2|10 …" and "1|50.00 …".
    QString goodsColumn(const char *column, int decimals)
    {
        // Ordered by goods number, since the result is compared as one string.
        QSqlQuery rows =
            db->exec(QStringLiteral("select 商品编号,%1 from 商品资料 order by 商品编号")
                         .arg(QString::fromUtf8(column)));
        QStringList result;
        while (rows.next())
            result << rows.value(0).toString() + u'|' +
                          Money::fromSql(rows.value(1)).toString(decimals);
        return result.join(u' ');
    }

    // Stock, per goods and per warehouse, is the signed sum of the flow rows.
    void expectStockIsTheSumOfTheFlows()
    {
        // Lists the goods that disagree, so an empty result is the pass. The coalesce makes goods
        // without flow rows count as 0 instead of null, which would never compare as different.
        EXPECT_EQ(QueryRows(*db, QStringLiteral(
                                     "select g.商品编号 from 商品资料 g where g.现有库存<>"
                                     "(select coalesce(sum(进数量-出数量),0) from 商品流通表 f "
                                     "where f.商品编号=g.商品编号)")),
                  QStringList());
        EXPECT_EQ(QueryRows(*db, QStringLiteral(
                                     "select s.商品编号 from 仓库库存 s where s.数量<>"
                                     "(select coalesce(sum(进数量-出数量),0) from 商品流通表 f "
                                     "where f.商品编号=s.商品编号 and f.进出仓=s.仓库编号)")),
                  QStringList());
    }

    DatabasePtr db;
};

TEST_P(ProductionPostingsTest, HeaderGoodsMoveWithTheLinesThroughSaveModifyAndDelete)
{
    using A = Step::Action;
    const char *split = "拆分仓库=1,拆分商品=1,拆分数量=2,成本价格=50,拆分金额=100";
    // Only the split quantity differs from the first save. Goods 1 must go from -2 to -3; it would
    // reach -5 if the rewrite did not take the old header movement back.
    const char *splitMore = "拆分仓库=1,拆分商品=1,拆分数量=3,成本价格=50,拆分金额=100";
    const char *parts = "(2,10,8),(3,4,5)";
    // Deleting the split empties the stock of 2 and 3, so their averages stay at 8 and 5 with
    // nothing left to value. Deleting the assembly leaves three of P, so its average is worked
    // backwards: (6·90 - 3·100) / 3 = 80. The parts going out at 20 and 25 do not change their own
    // averages.
    const Step steps[] = {
        {A::Save, SplitPosting(), "Q1", split, parts, "1|-2 2|10 3|4 4|0",
         "1|50.00 2|8.00 3|5.00 4|0.00"},
        {A::Save, SplitPosting(), "Q1", splitMore, parts, "1|-3 2|10 3|4 4|0",
         "1|50.00 2|8.00 3|5.00 4|0.00"},
        {A::Delete, SplitPosting(), "Q1", split, parts, "1|0 2|0 3|0 4|0",
         "1|50.00 2|8.00 3|5.00 4|0.00"},
        // 3 of P at 80 come in; an assembly of 3 more from parts worth 300.00 brings P in at
        // 100.00: the average of six is 90.
        {A::Save, StockInPosting(), "JC0110000001", "进仓仓库=1,进仓金额=240", "(4,3,80)",
         "1|0 2|0 3|0 4|3", "1|50.00 2|8.00 3|5.00 4|80.00"},
        {A::Save, AssemblyPosting(), "V1",
         "组装仓库=1,组装商品=4,组装数量=3,成本价格=100,组装金额=300", "(2,10,20),(3,4,25)",
         "1|0 2|-10 3|-4 4|6", "1|50.00 2|8.00 3|5.00 4|90.00"},
        {A::Delete, AssemblyPosting(), "V1", "", "", "1|0 2|0 3|0 4|3",
         "1|50.00 2|8.00 3|5.00 4|80.00"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.number) + " " + step.header);
        run(step);
        EXPECT_EQ(goodsColumn("现有库存", 0), QString::fromUtf8(step.stock));
        EXPECT_EQ(goodsColumn("平均价", 2), QString::fromUtf8(step.averages));
        expectStockIsTheSumOfTheFlows();
    }
    // Q1 and V1 were deleted on the way, so the receipt's approval row is the only one left.
    EXPECT_EQ(QueryRows(*db, QStringLiteral("select 业务编号,单号 from 财_审核 order by 单号")),
              QStringList{QStringLiteral("90402|JC0110000001")});
}

TEST_P(ProductionPostingsTest, AHeaderLegWithoutGoodsOrQuantityRefusesTheSaveWhole)
{
    using A = Step::Action;
    // The lines are the same kind that save well above; what is wrong is in the header: goods 0,
    // quantity 0, goods null, and warehouse 0.
    const Step refused[] = {
        {A::Save, SplitPosting(), "Q1", "拆分仓库=1,拆分商品=0,拆分数量=2", "(2,10,8)", "", ""},
        {A::Save, SplitPosting(), "Q1", "拆分仓库=1,拆分商品=1,拆分数量=0", "(2,10,8)", "", ""},
        {A::Save, AssemblyPosting(), "V1", "组装仓库=1,组装商品=null,组装数量=1", "(2,1,8)", "",
         ""},
        {A::Save, AssemblyPosting(), "V1", "组装仓库=0,组装商品=4,组装数量=1", "(2,1,8)", "", ""},
    };
    for (const Step &step : refused) {
        SCOPED_TRACE(std::string(step.number) + " " + step.header);
        // Numbers repeat between the cases, which works because the refused header is rolled back
        // too and the next case starts as a new document.
        EXPECT_THROW(run(step), DbError);
        EXPECT_EQ(QueryRows(*db, QStringLiteral("select 单号 from 商品流通表")), QStringList());
        EXPECT_EQ(goodsColumn("现有库存", 0), QStringLiteral("1|0 2|0 3|0 4|0"));
    }
}

// Each test runs once per engine that testEngines() returns; SetUp opens the account set on that
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, ProductionPostingsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
