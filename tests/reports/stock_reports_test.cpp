/*
 * Checks the stock reports: the goods flow list, the summaries per goods, per holding and per
 * warehouse, and the limit alarm. SetUp posts six movements through the fixture's move, and the
 * tests open a report, set its filter, ticks or branch, run Query and compare rows, totals,
 * footers and labels. Larger tests add enough rows to fill several pages and check that paging
 * loses or repeats nothing. The expected figures are worked by hand, summed from the listed rows,
 * or computed by separate SQL over the holdings or the flow rows.
 */
#include "reports/stock_reports.h"
#include "tests/reports/report_fixture.h"

#include "core/data/display_mask.h"
#include "core/data/transaction.h"
#include "schema/stock_value.h"
#include "tests/support/stock_balance.h"

#include <algorithm>

namespace {

// Flows: J1 10 螺丝 into 总仓 today 08:00, J2 4 螺丝 into 分仓'%_ today 23:59:59, J5 one 螺丝
// in and out of 总仓 today 12:00, J3 5 of the disabled 螺母 into 总仓 and J4/X4 2 垫片 in and
// out of 总仓 on 1 and 2 June.
class StockReportsTest : public ReportFixture {
protected:
    // The arguments after the moment are goods, warehouse, quantity in, quantity out and unit
    // price, then a movement type where the default does not fit. What remains is 螺丝 10 and 4 at
    // price 2, the disabled 螺母 5 at price 3, and 垫片 at zero, since X4 takes out what J4 brought
    // in.
    void SetUp() override
    {
        ReportFixture::SetUp();
        const QDate today(2024, 6, 11);
        move("J1", QDateTime(today, QTime(8, 0)), 1, 1, 10, 0, 2);
        move("J2", QDateTime(today, QTime(23, 59, 59)), 1, 2, 4, 0, 2);
        move("J5", QDateTime(today, QTime(12, 0)), 1, 1, 1, 1, 2, "商品拆零");
        move("J3", QDateTime(QDate(2024, 6, 1), QTime(9, 0)), 2, 1, 5, 0, 3);
        move("J4", QDateTime(QDate(2024, 6, 1), QTime(9, 0)), 3, 1, 2, 0, 1);
        move("X4", QDateTime(QDate(2024, 6, 2), QTime(9, 0)), 3, 1, 0, 2, 1, "销售出仓");
    }
};

// J2, one second before midnight, must still count as today. J1 and J2 only go in and show their
// unit price of 2 under 进金额; J5 goes in and out at once and shows neither price, and its net
// change is 0.
TEST_P(StockReportsTest, GoodsFlowOpensOnTodayWholeNewestFirst)
{
    auto frame = open(GoodsFlowReport());
    EXPECT_EQ(values(*frame, "单号", true), (QStringList{"J2", "J5", "J1"}));
    EXPECT_EQ(values(*frame, "变动数量", true), (QStringList{"4", "0", "10"}));
    EXPECT_EQ(values(*frame, "进金额", true), (QStringList{"2", "null", "2"}));
    EXPECT_EQ(values(*frame, "出金额", true), (QStringList{"null", "null", "null"}));
    EXPECT_EQ(values(*frame, "商品名称", true), (QStringList{"螺丝", "螺丝", "螺丝"}));
    QStringList totals;
    for (int box = 0; box < 6; ++box)
        totals << frame->totalText(box);
    // In the order change, value, in, out, value in, value out: 15 in less 1 out leaves 14, and at
    // price 2 that is 30 less 2, or 28.
    EXPECT_EQ(totals, (QStringList{"14", "￥28.00", "15", "1", "￥30.00", "￥2.00"}));
    EXPECT_EQ(frame->bandCaption(),
              QStringLiteral("仓库库存变动明细表【商品名称=】【仓库=】【变动类型=】"
                             "【开始日期：2024-06-11-结束日期：2024-06-11】"));
    EXPECT_EQ(frame->list(2).size(), 20);
    EXPECT_EQ(frame->list(2).value(0), QStringLiteral("pos销售"));
}

// Typed text matches by part, with its special characters taken literally: a lone % finds only J2,
// whose warehouse has one in its name, where a wildcard would list all three flows of the day. The
// start day counts whole, so a range from 2 June takes in X4 of that morning but not J3 and J4 of
// the day before.
TEST_P(StockReportsTest, GoodsFlowFiltersFindWhatWasTyped)
{
    auto frame = open(GoodsFlowReport());
    const struct {
        const char *goods, *warehouse, *type;
        int branch;
        QDate from;
        QStringList found;
    } rows[] = {
        {"", "'%_", "", 0, QDate(2024, 6, 11), {"J2"}},
        {"", "%", "", 0, QDate(2024, 6, 11), {"J2"}},
        {"", "", "拆零", 0, QDate(2024, 6, 11), {"J5"}},
        {"'", "", "", 0, QDate(2024, 6, 11), {}},
        {"螺", "", "", 1, QDate(2024, 6, 11), {"J1", "J5"}},
        {"螺母", "", "", 0, QDate(2024, 6, 1), {"J3"}},
        {"螺", "", "", 0, QDate(2024, 1, 1), {"J1", "J2", "J3", "J5"}},
        {"", "", "", 0, QDate(2024, 6, 2), {"J1", "J2", "J5", "X4"}},
    };
    // Then with as many more goods named 螺… as make a typed name walk the date range.
    for (const bool manyNamed : {false, true}) {
        if (manyNamed) {
            Transaction transaction(*business);
            // The added goods have no flows, so the second pass must find exactly the same
            // documents as the first. Their numbers start at 10, clear of the goods already there.
            for (int goods = 10; goods < 10 + ReportRequest::ManyNamedGoods; ++goods)
                business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别) values "
                                              "(:g,:name,'五金')"),
                               {{"g", goods}, {"name", QStringLiteral("螺栓%1").arg(goods)}});
            transaction.commit();
        }
        for (const auto &row : rows) {
            SCOPED_TRACE(row.goods + std::string("|") + row.warehouse + "|" + row.type +
                         (manyNamed ? "|many named" : ""));
            frame->filter.texts = {QString::fromUtf8(row.goods), QString::fromUtf8(row.warehouse),
                                   QString::fromUtf8(row.type)};
            frame->setBranch({row.branch, {}});
            frame->filter.from = row.from;
            ASSERT_TRUE(frame->Query());
            EXPECT_EQ(values(*frame, "单号"), row.found);
            // The footers come from the daily totals and equal the listed rows' sums.
            for (const char *column :
                 {"变动数量", "变动金额", "出数量", "进数量", "出总金额", "进总金额"}) {
                // Cells without a value count as zero. These lists hold five rows at most, so the
                // rows already read are the whole list.
                Money sum;
                for (int r = 0; r < frame->rows().recordCount(); ++r)
                    sum += Money::fromValue(frame->rows().valueAt(r, QString::fromUtf8(column)))
                               .value_or(Money());
                EXPECT_EQ(PlainNumberText(frame->footer(QString::fromUtf8(column))),
                          PlainNumberText(sum))
                    << column;
            }
        }
    }
}

// The name matches anywhere and regardless of letter case, so ph finds 十字螺丝刀PH2. SZL and 6901
// stand only in its mnemonic and barcode and therefore find nothing.
TEST_P(StockReportsTest, GoodsFlowNameFilterFindsNamesOnly)
{
    // The goods are found through the goods search first; what it finds beyond the name (a
    // mnemonic, a barcode) stays out.
    business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,条码助记,条形码,类别) values "
                                  "(4,'十字螺丝刀PH2','SZLSD','6901','工具')"));
    move("J6", QDateTime(QDate(2024, 6, 11), QTime(9, 0)), 4, 1, 3, 0, 5);
    auto frame = open(GoodsFlowReport());
    const struct {
        const char *goods;
        QStringList found;
    } rows[] = {
        {"螺丝刀", {"J6"}}, {"字螺", {"J6"}}, {"螺丝", {"J1", "J2", "J5", "J6"}},
        {"ph", {"J6"}},     {"pH2", {"J6"}}, // letter case aside
        {"SZL", {}},        {"6901", {}},     {"螺丝刀'", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.goods);
        frame->filter.texts = {QString::fromUtf8(row.goods), QString(), QString()};
        ASSERT_TRUE(frame->Query());
        EXPECT_EQ(values(*frame, "单号"), row.found);
    }
    // The last search found nothing, and its total has to read 0 rather than stay empty or keep an
    // earlier sum.
    EXPECT_EQ(frame->totalText(0), QStringLiteral("0"));
}

// More flows than a page, grouped as the window groups them: the pages follow one another
// newest first, each document's rows together, every row once; the footers cover the rows not
// read yet, from the daily totals per goods or per warehouse, whatever the filter.
TEST_P(StockReportsTest, GoodsFlowPagesGroupedNewestFirstWithFootersOfEveryRow)
{
    // Every fifth movement takes 3 out, the others bring 1 to 7 in. Movement 75, for example,
    // takes 3 垫片 out of 分仓'%_ at 09:15:01. Minute and second come from i % 60 and i / 60, so no
    // two share a moment, and their time order differs from the order of posting: M060 falls
    // between M000 and M001.
    for (int i = 0; i < 140; ++i)
        move(QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(),
             QDateTime(QDate(2024, 6, 11), QTime(9, i % 60, i / 60)), i % 4 ? 3 : 1,
             i % 10 < 8 ? 2 : 1, i % 5 == 0 ? 0 : i % 7 + 1, i % 5 == 0 ? 3 : 0, 2,
             i % 5 == 0 ? "销售出仓" : "采购进仓");
    auto frame = open(GoodsFlowReport());
    frame->rows().setGroupOrder(GoodsFlowReport().groups);
    const struct {
        const char *goods, *warehouse, *type;
        int branch, listed;
    } rows[] = {{"", "", "", 0, 143}, {"", "分仓", "", 0, 113}, {"", "", "采购", 0, 114},
                {"", "", "", 2, 113}, {"垫片", "", "", 0, 105}, {"", "总仓", "", 0, 30}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.goods + std::string("|") + row.warehouse + "|" + row.type);
        frame->filter.texts = {QString::fromUtf8(row.goods), QString::fromUtf8(row.warehouse),
                               QString::fromUtf8(row.type)};
        frame->setBranch({row.branch, {}});
        ASSERT_TRUE(frame->Query());
        // A list of over 100 rows must open only partly read, and the one of 30 must be whole at
        // once. The footer check then reads the remaining pages, which is why the full count is
        // expected only after it.
        EXPECT_EQ(frame->rows().recordCount() < row.listed, row.listed > 100);
        expectFootersOfTheListedRows(*frame);
        ASSERT_EQ(frame->rows().recordCount(), row.listed);
        // ISO dates have a fixed width, so sorting these keys as text sorts them by time, with the
        // document number deciding between equal moments.
        QStringList keys;
        for (int r = 0; r < row.listed; ++r)
            keys << frame->rows()
                            .valueAt(r, QStringLiteral("日期"))
                            .toDateTime()
                            .toString(Qt::ISODate) +
                        frame->rows().valueAt(r, QStringLiteral("单号")).toString();
        QStringList newestFirst = keys;
        std::sort(newestFirst.begin(), newestFirst.end(), std::greater<>());
        EXPECT_EQ(keys, newestFirst);
    }
}

// The call takes a goods number and a warehouse number, 0 meaning any warehouse, and fills in the
// names as filter texts. It also runs the query itself, as rows are read with no Query in between,
// and widens the dates: J3 is from 1 June, while the report opens on today.
TEST_P(StockReportsTest, TheGoodsRegistersDrillDownListsOneGoods)
{
    auto frame = open(GoodsFlowReport());
    TrackGoodsFlow(*frame, *dm, 2, 0);
    EXPECT_EQ(frame->filter.text(0), QStringLiteral("螺母"));
    EXPECT_EQ(values(*frame, "单号"), QStringList{"J3"});
    TrackGoodsFlow(*frame, *dm, 1, 2);
    EXPECT_EQ(frame->filter.text(1), QStringLiteral("分仓'%_"));
    EXPECT_EQ(values(*frame, "单号"), QStringList{"J2"});
    EXPECT_EQ(frame->totalText(0), QStringLiteral("4"));
}

// The first tick adds goods with nothing in stock, the second disabled ones. Worked from the
// movements, 螺丝 is worth 14 × 2 = 28, the disabled 螺母 adds 5 × 3 to make 43, and the warehouse '%_
// alone holds 4 × 2 = 8. The second choice makes the second text a category (0) or a goods name
// (1). The rows with a quote or a percent sign must come out empty, as no goods name contains
// either.
TEST_P(StockReportsTest, StockSummaryCountsDisabledAndZeroHoldingsWhenTicked)
{
    auto frame = open(StockSummaryReport());
    const struct {
        const char *name;
        bool zero, disabled;
        int choice;
        const char *warehouse, *goods;
        QStringList names;
        const char *value;
    } rows[] = {
        {"default", false, false, 0, "", "", {"螺丝"}, "￥28.00"},
        {"zero holdings", true, false, 0, "", "", {"垫片", "螺丝"}, "￥28.00"},
        {"disabled goods", false, true, 0, "", "", {"螺丝", "螺母"}, "￥43.00"},
        {"warehouse", false, false, 0, "'%_", "", {"螺丝"}, "￥8.00"},
        {"category", true, false, 0, "", "杂项", {"垫片"}, "￥0.00"},
        {"a quote in a name", true, true, 1, "", "'", {}, "￥0.00"},
        {"a % in a name", true, true, 1, "", "%", {}, "￥0.00"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        frame->filter.ticks = {row.zero, row.disabled};
        frame->filter.choices = {0, row.choice};
        frame->filter.texts = {QString::fromUtf8(row.warehouse), QString::fromUtf8(row.goods)};
        ASSERT_TRUE(frame->Query());
        EXPECT_EQ(values(*frame, "品名"), row.names);
        EXPECT_EQ(frame->totalText(1), QString::fromUtf8(row.value));
        EXPECT_EQ(frame->totalText(0), QString::number(row.names.size()));
    }
    // A disabled goods can be found by name only with its tick set. The label names the two texts
    // but not the ticks.
    frame->filter.ticks = {false, true};
    frame->filter.texts = {QString(), QStringLiteral("螺母")};
    frame->filter.choices = {0, 1};
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(values(*frame, "单位"), QStringList{"只"});
    EXPECT_EQ(values(*frame, "平均价"), QStringList{"3"});
    EXPECT_EQ(frame->queryLabel(), QStringLiteral("【仓库名称=】【商品名称=螺母】"));
}

// Here each holding is a row of its own, so 螺丝 appears once per warehouse with 10 and 4. The group
// summary covers one warehouse, 10 × 2 = 20 for 总仓, while the boxes cover both. Branch 2 leaves
// only 分仓'%_.
TEST_P(StockReportsTest, StockByWarehouseSummarisesEachWarehouse)
{
    auto frame = open(StockByWarehouseReport());
    EXPECT_EQ(values(*frame, "库存总数量"), (QStringList{"10", "4"}));
    EXPECT_EQ(frame->totalText(1), QStringLiteral("14"));
    EXPECT_EQ(frame->totalText(2), QStringLiteral("￥28.00"));
    EXPECT_EQ(frame->groupSummary({QStringLiteral("所属仓库")}, {QStringLiteral("总仓")}),
              QStringLiteral("（商品种类= 1 项）, 库存总额=￥20.00"));
    frame->setBranch({2, QStringLiteral("【第一分店】")});
    ASSERT_TRUE(frame->Query());
    EXPECT_EQ(values(*frame, "所属仓库"), QStringList{"分仓'%_"});
}

// More holdings than a page in every warehouse, grouped by warehouse as the window groups them:
// goods 10..109 (every tenth disabled, a quarter of their holdings zero) in 仓库3 (branch 1, first
// by name), 分仓'%_ and 总仓. Page after page the rows come in the list's order, each once, a
// page going on within its warehouse and past its end (仓库3 holds exactly a page with zero and
// disabled holdings ticked); each group's summary covers its whole warehouse.
TEST_P(StockReportsTest, StockByWarehousePagesGoOnWithinAndPastEachWarehouse)
{
    business->exec(
        QStringLiteral("insert into 仓库资料(仓库编号,仓库名字,shopid) values (3,'仓库3',1)"));
    {
        Transaction transaction(*business);
        // Names and categories run against the goods numbers, so a list ordered by number would
        // show up as wrong: goods 10 is named g310, in category k1. Its quantities are 3, 0 and 1
        // in warehouses 1, 2 and 3, from (goods + warehouse) % 4.
        for (int goods = 10; goods < 110; ++goods) {
            business->exec(QStringLiteral("insert into 商品资料(商品编号,品名,类别,平均价,停用) "
                                          "values (:g,:name,:kind,:cost,:off)"),
                           {{"g", goods},
                            {"name", QStringLiteral("g%1").arg(goods % 7 * 100 + goods)},
                            {"kind", QStringLiteral("k%1").arg(goods % 3)},
                            {"cost", goods % 5 + 1},
                            {"off", goods % 10 == 0 ? 1 : 0}});
            for (const int warehouse : {1, 2, 3})
                business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) "
                                              "values (:g,:w,:n)"),
                               {{"g", goods}, {"w", warehouse}, {"n", (goods + warehouse) % 4}});
        }
        transaction.commit();
    }
    RebuildStockValue(*business); // the kept stock of rows written outside the postings
    auto frame = open(StockByWarehouseReport());
    const QStringList byWarehouse{QStringLiteral("所属仓库")};
    frame->rows().setGroupOrder(byWarehouse);
    const struct {
        bool zero, disabled;
        int branch;
    } cases[] = {{true, true, 0}, {false, false, 0}, {false, true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("zero %1 disabled %2 branch %3")
                         .arg(c.zero)
                         .arg(c.disabled)
                         .arg(c.branch)
                         .toStdString());
        frame->filter.ticks = {c.zero, c.disabled};
        frame->setBranch({c.branch, {}});
        ASSERT_TRUE(frame->Query());
        // The same filter and order, written directly over the holdings. The warehouse and goods
        // numbers at the end of each sort level settle equal names, without which rows could
        // repeat or go missing between pages.
        QSqlQuery expected = business->exec(
            QStringLiteral("select w.仓库名字,h.商品编号 from 仓库库存 h join 商品资料 g on "
                           "g.商品编号=h.商品编号 join 仓库资料 w on w.仓库编号=h.仓库编号 where "
                           "(:zero=1 or h.数量<>0) and (:disabled=1 or g.停用=0) and (:branch=0 "
                           "or w.shopid=:branch) order by w.仓库名字,w.仓库编号,g.类别,g.品名,"
                           "g.商品编号"),
            {{"zero", int(c.zero)}, {"disabled", int(c.disabled)}, {"branch", c.branch}});
        QStringList wanted;
        while (expected.next())
            wanted << expected.value(0).toString() + u'/' + expected.value(1).toString();
        ASSERT_GT(wanted.size(), 100);
        QStringList listed;
        // After each step the count must have grown by a full page or reached the end: a list of
        // 304 rows would count 100, 200, 300, 304. Only the rows of the new page are appended, so
        // a repeated or skipped one shows in the comparison. A page that falls short ends the test
        // at the ASSERT instead of looping on.
        for (int page = 0; listed.size() < wanted.size(); ++page) {
            ASSERT_EQ(frame->rows().recordCount(),
                      std::min<qsizetype>((page + 1) * 100, wanted.size()));
            for (int row = page * 100; row < frame->rows().recordCount(); ++row)
                listed << frame->rows().valueAt(row, QStringLiteral("所属仓库")).toString() + u'/' +
                              frame->rows().valueAt(row, QStringLiteral("商品编号")).toString();
            frame->rows().fetchMore();
        }
        EXPECT_FALSE(frame->rows().canFetchMore());
        EXPECT_EQ(listed, wanted);
        expectGroupRowsOfTheListedRows(*frame);
        expectFootersOfTheListedRows(*frame);
        // Ungrouped and sorted by a column, the whole list is read anew: every row once,
        // largest first.
        frame->rows().setGroupOrder({});
        frame->rows().setSortOrder(QStringLiteral("库存总数量"), true);
        QList<int> quantities;
        for (const QString &quantity : values(*frame, "库存总数量", true))
            quantities << quantity.toInt();
        ASSERT_EQ(quantities.size(), wanted.size());
        // Walking backwards, the quantities must not fall, which means largest first in list
        // order; equal quantities are allowed.
        EXPECT_TRUE(std::is_sorted(quantities.rbegin(), quantities.rend()));
        // Sort and grouping are put back, since the next case again compares page by page in
        // warehouse order.
        frame->rows().setSortOrder({}, false);
        frame->rows().setGroupOrder(byWarehouse);
    }
}

// Option 0 lists all goods, 1 those above their upper limit and 2 those below their lower one; the
// limit column that plays no part is hidden. The disabled 螺母 stays out in each case, as the label
// says.
TEST_P(StockReportsTest, StockAlarmListsByLimit)
{
    auto frame = open(StockAlarmReport());
    const struct {
        int option;
        QStringList names;
        QStringList hidden;
        const char *label;
    } rows[] = {
        {0, {"垫片", "螺丝"}, {}, "【查询内容：全部商品】【商品类别=】【不包括停用商品】"},
        {1, {"螺丝"}, {"下限"}, "【查询内容：超上限商品】【商品类别=】【不包括停用商品】"},
        {2, {"垫片"}, {"上限"}, "【查询内容：超下限商品】【商品类别=】【不包括停用商品】"},
    };
    for (const auto &row : rows) {
        frame->filter.option = row.option;
        ASSERT_TRUE(frame->Query());
        EXPECT_EQ(values(*frame, "品名"), row.names);
        EXPECT_EQ(frame->member().hiddenColumns(frame->filter), row.hidden);
        EXPECT_EQ(frame->queryLabel(), QString::fromUtf8(row.label));
    }
    // No Query runs after this change, so the printed title has to follow the option itself and
    // not the rows last read.
    frame->filter.option = 1;
    const PrintJob job = frame->printJob();
    EXPECT_EQ(job.variables.value(1).second.toString(), QStringLiteral("上限查询"));
}

// 螺丝 lies in both warehouses and counts once in each, so the kinds add up to 2 although only one
// goods is listed. The values are 10 × 2 = 20 and 4 × 2 = 8.
TEST_P(StockReportsTest, WarehouseStockFootersEqualTheTotalBoxes)
{
    auto frame = open(WarehouseStockReport());
    EXPECT_EQ(values(*frame, "库存金额"), (QStringList{"20", "8"}));
    EXPECT_EQ(frame->footerText(QStringLiteral("商品种类")), QStringLiteral("商品种类=2"));
    EXPECT_EQ(frame->footerText(QStringLiteral("库存金额")),
              QStringLiteral("合共库存金额=￥28.00"));
    EXPECT_EQ(frame->totalText(0), QStringLiteral("2"));
    EXPECT_EQ(frame->totalText(1), QStringLiteral("￥28.00"));
}

// The stock summaries' footers equal the holdings summed from the flow rows, and the listed
// rows' sums, for every tick and scope: with the fixture's few holdings (read at once), then with
// more than a page of goods and holdings posted (read from the kept stock), average costs with
// four decimals.
TEST_P(StockReportsTest, StockSummariesAgreeWithTheFlows)
{
    // Works out a figure from the flow rows alone, without the kept stock the reports may read.
    // The caller's select has %1 where the joined tables and conditions go, and may use q for the
    // summed holding, g for the goods and w for the warehouse. Branch 0 adds no condition.
    const auto fromFlows = [&](const QString &select, bool zero, bool disabled, int branch) {
        QString where = QStringLiteral(" where 1=1");
        if (!zero)
            where += QStringLiteral(" and q.数量<>0");
        if (!disabled)
            where += QStringLiteral(" and g.停用=0");
        if (branch != 0)
            where += QStringLiteral(" and w.shopid=%1").arg(branch);
        return business
            ->scalar(select.arg(
                QStringLiteral(
                    "(select 商品编号,进出仓,sum(进数量-出数量) as 数量 from 商品流通表 group "
                    "by 商品编号,进出仓) q join 商品资料 g on g.商品编号=q.商品编号 join "
                    "仓库资料 w on w.仓库编号=q.进出仓") +
                where))
            .toString();
    };
    // Reads every page first, as a sum over the first page alone would fall short of the footer.
    const auto rowSum = [](ReportFrame &frame, const char *field) {
        frame.ReadAll();
        Money sum;
        for (int r = 0; r < frame.rows().recordCount(); ++r)
            sum += Money::fromValue(frame.rows().valueAt(r, QString::fromUtf8(field)))
                       .value_or(Money());
        return PlainNumberText(sum);
    };
    // Gives SQL results the same number format as the report totals; a sum over no rows, which
    // comes back empty, counts as zero.
    const auto plain = [](const QString &number) {
        return PlainNumberText(Money::fromValue(number).value_or(Money()));
    };
    auto perGoods = open(StockSummaryReport());
    auto perHolding = open(StockByWarehouseReport());
    auto perWarehouse = open(WarehouseStockReport());
    for (const bool many : {false, true}) {
        if (many) {
            business->exec(QStringLiteral(
                "insert into 仓库资料(仓库编号,仓库名字,shopid) values (3,'仓库3',1)"));
            QList<PostingService::Movement> in, out;
            for (int goods = 10; goods < 140; ++goods) {
                business->exec(
                    QStringLiteral("insert into 商品资料(商品编号,品名,类别,停用) values "
                                   "(:g,:name,'k',:off)"),
                    {{"g", goods},
                     {"name", QStringLiteral("g%1").arg(goods)},
                     {"off", goods % 10 == 0 ? 1 : 0}});
                for (const int warehouse : {1, 2, 3}) {
                    // Goods 10 in warehouse 2 gives 12 % 4 = 0, so one piece goes in here and out
                    // again below, leaving a holding that exists at zero.
                    const int held = (goods + warehouse) % 4;
                    // Prices run from 1.370 for goods 10 to 1.5143 for goods 139. The goods are
                    // inserted without an average cost, so it has to come from these postings.
                    const Money cost = *Money::parse(QStringLiteral("1.%1").arg(goods * 37 % 9999));
                    in.append({goods,
                               warehouse,
                               Money::fromInt(held ? held : 1),
                               {},
                               cost,
                               QStringLiteral("采购进仓")});
                    if (held == 0) // a holding brought to zero
                        out.append({goods,
                                    warehouse,
                                    {},
                                    Money::fromInt(1),
                                    {},
                                    QStringLiteral("销售出仓")});
                }
            }
            const QDateTime moment(QDate(2024, 6, 11), QTime(9, 0));
            // Both documents carry the same moment, so the goods are posted in before they are
            // posted out.
            PostingService(*business).addMovements(QStringLiteral("J9"), moment, in);
            PostingService(*business).addMovements(QStringLiteral("X9"), moment, out);
            // The holdings must agree with the flows before the reports are compared with them;
            // otherwise a mismatch below could not be pinned on the reports.
            expectStockFollowsFlows(*business);
        }
        for (const bool zero : {false, true})
            for (const bool disabled : {false, true})
                for (const int branch : {0, 1, 2}) {
                    SCOPED_TRACE(QStringLiteral("zero %1 disabled %2 branch %3")
                                     .arg(zero)
                                     .arg(disabled)
                                     .arg(branch)
                                     .toStdString());
                    for (ReportFrame *frame :
                         {perGoods.get(), perHolding.get(), perWarehouse.get()}) {
                        frame->filter.ticks = {zero, disabled};
                        frame->setBranch({branch, {}});
                        ASSERT_TRUE(frame->Query());
                    }
                    // Each holding's value is rounded to four decimals before adding, and both the
                    // list per holding and the list per warehouse must reach that same sum.
                    const QString value = plain(
                        fromFlows(QStringLiteral("select sum(round(q.数量*g.平均价,4)) from %1"),
                                  zero, disabled, branch));
                    EXPECT_EQ(PlainNumberText(perHolding->total(2)), value);
                    EXPECT_EQ(PlainNumberText(perWarehouse->total(1)), value);
                    EXPECT_EQ(PlainNumberText(perHolding->total(1)),
                              plain(fromFlows(QStringLiteral("select sum(q.数量) from %1"), zero,
                                              disabled, branch)));
                    // Counts holdings, so a goods in three warehouses counts three times; the list
                    // per goods further down counts it once.
                    EXPECT_EQ(PlainNumberText(perHolding->total(0)),
                              plain(fromFlows(QStringLiteral("select count(*) from %1"), zero,
                                              disabled, branch)));
                    // Per goods the quantities of all warehouses in scope are added first and the
                    // value is rounded once, not once per holding.
                    EXPECT_EQ(
                        PlainNumberText(perGoods->total(1)),
                        plain(fromFlows(QStringLiteral("select sum(v) from (select "
                                                       "round(sum(q.数量)*g.平均价,4) as v "
                                                       "from %1 group by g.商品编号,g.平均价) s"),
                                        zero, disabled, branch)));
                    EXPECT_EQ(
                        PlainNumberText(perGoods->total(0)),
                        plain(fromFlows(QStringLiteral("select count(distinct g.商品编号) from "
                                                       "%1"),
                                        zero, disabled, branch)));
                    // rowSum reads all pages of the list, and the row count compared next relies
                    // on that: before it, recordCount could cover just the first page.
                    EXPECT_EQ(PlainNumberText(perGoods->total(1)), rowSum(*perGoods, "商品总额"));
                    EXPECT_EQ(PlainNumberText(perGoods->total(0)),
                              QString::number(perGoods->rows().recordCount()));
                    if (many) {
                        expectFootersOfTheListedRows(*perHolding);
                        expectGroupRowsOfTheListedRows(*perHolding);
                    }
                }
    }
}

// The engine is the test parameter, so every comparison with hand-written SQL is repeated on each
// one.
INSTANTIATE_TEST_SUITE_P(Engines, StockReportsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
