/*
 * Takes a warehouse count from entry and saving to applying, which makes the stock what was
 * counted, on each engine the tests run against. Input goes through the document frame that the
 * rules object hands out; results are read from the recorded messages, from the frame's lines and
 * totals, and by SQL from the tables. An unapplied count blocks the next new one of its branch, so
 * the test that makes two counts applies the first before it starts the second. Further tests
 * cover long counts and the printed count sheet, including their reading by pages.
 */
#include "common/report/report_source.h"
#include "common/routines/data_module.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "schema/flow_day_summary.h"
#include "schema/posting_service.h"
#include "stock/stocktaking.h"
#include "tests/stock/stock_fixture.h"
#include "tests/support/query_rows.h"
#include "tests/support/stock_balance.h"

// Each test starts with 10 螺丝 (goods 1) in warehouse 1 at cost 2, and the expected stocks and
// amounts are worked from these figures.
class StocktakingTest : public StockFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the database, the session and the data module used
        // below come from it.
        StockFixture::SetUp();
        // The seeded stock of 螺丝 as a flow row, so the journal explains every stock row.
        business->exec(QStringLiteral("insert into 商品流通表(单号,商品编号,日期,类型,进出仓,"
                                      "进数量,出数量,价格) values ('J0',1,:d,'采购进仓',1,10,0,2)"),
                       {{"d", QDateTime(QDate(2024, 6, 1), QTime(0, 0))}});
        // The flow row above went in by plain SQL, not through the posting service, so the summary
        // by day is rebuilt after it; rebuilt earlier, it would lack that row.
        RebuildFlowDaySummary(*business);
        rules = std::make_unique<StocktakingRules>(session, *dm, messages);
        rules->frame().Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    void chooseWarehouse(int warehouse)
    {
        // Setting the field is only half of the choice. WarehouseChosen takes no argument and goes
        // by the header, so the field has to be set before the call.
        frame().header().setValue(QStringLiteral("盘点仓库"), warehouse);
        rules->WarehouseChosen();
    }
    // A new count of warehouse 1 by 钱七, dated 2024-06-01, with `quantity` 螺丝 counted.
    void enter(const char *quantity)
    {
        // A failed ASSERT leaves only this helper and the calling test goes on, so the messages
        // shown are printed to tell why New was refused.
        ASSERT_TRUE(frame().New()) << messages.shown.join(u'|').toStdString();
        frame().header().setValue(QStringLiteral("点算员工"), 21);
        frame().header().setValue(QStringLiteral("盘点日期"), QDate(2024, 6, 1));
        chooseWarehouse(1);
        addScrews(frame(), quantity);
    }
    QString saved(const char *quantity)
    {
        enter(quantity);
        // EXPECT and not ASSERT: GoogleTest's fatal assertions can stand only in functions that
        // return void.
        EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        return frame().number();
    }
    QVariant header(const char *column, const QString &number)
    {
        // A column name cannot be a bound parameter, so it is put into the statement's text, while
        // the number is bound. The value comes from the table, not from the frame, so it shows
        // what was really written.
        return value(QStringLiteral("select %1 from 仓库盘点主表 where 盘点单号=:n")
                         .arg(QString::fromUtf8(column)),
                     {{"n", number}});
    }

    std::unique_ptr<StocktakingRules> rules;
};

TEST_P(StocktakingTest, GoodsWaitForTheWarehouseAndTheSameGoodsAddsToItsFirstLine)
{
    ASSERT_TRUE(frame().New());
    frame().GoodsTyped(QStringLiteral("LS"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请先选择盘点仓库~！"));
    EXPECT_EQ(frame().focus(), QStringLiteral("a1"));
    chooseWarehouse(1);
    addScrews(frame(), "3");
    // The stock changes between two entries of the same goods, so a line that read it again would
    // show 12 and not the 10 of the first entry.
    business->exec(QStringLiteral("update 仓库库存 set 数量=12 where 商品编号=1"));
    addScrews(frame(), "2");
    Dataset &lines = frame().lines();
    ASSERT_EQ(lines.recordCount(), 1);
    lines.setRecNo(0);
    // The first entry's recorded stock and cost stay.
    EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), Money::fromInt(5));
    EXPECT_EQ(lines.asMoney(QStringLiteral("现存数量")), Money::fromInt(10));
    EXPECT_EQ(lines.asMoney(QStringLiteral("平均价")), Money::fromInt(2));
    EXPECT_EQ(frame().totals().amount, Money::fromInt(-10)); // (5 − 10) × 2

    // A count of 0 is a line; the goods gets its stock row at once.
    frame().GoodsTyped(QStringLiteral("LM"));
    frame().GoodsEnter(QStringLiteral("LM"));
    frame().entry().quantity = QStringLiteral("0");
    ASSERT_TRUE(frame().AddLine()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 仓库库存 where 商品编号=2")).toInt(), 1);
    // The note counts lines, not pieces: 螺丝 with 5 and the goods counted as 0 make 2.
    EXPECT_EQ(rules->statusNotes().s2, QStringLiteral("            【盘点种类 】2"));

    // Choosing the same warehouse again keeps the lines; another one drops them.
    chooseWarehouse(1);
    EXPECT_EQ(lines.recordCount(), 2);
    chooseWarehouse(2);
    EXPECT_EQ(lines.recordCount(), 0);
}

TEST_P(StocktakingTest, TheHeaderIsCheckedInOrderAndANewCountWaitsForTheOpenOne)
{
    ASSERT_TRUE(frame().New());
    // No warehouse or employee has been entered either, so this refusal shows that missing lines
    // are reported ahead of them.
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入盘点明细数据！"));
    chooseWarehouse(1);
    addScrews(frame(), "3");
    // Date and employee are now both missing, so the first refusal shows that the date is checked
    // before the employee. Each step expects its refusal and then fills its column, which lets the
    // next Save get one check further.
    frame().header().setValue(QStringLiteral("盘点日期"), QVariant());
    const struct {
        const char *column;
        QVariant value;
        const char *refusal;
    } steps[] = {
        {"盘点日期", QDate(2024, 6, 1), "盘点日期不能为空,请重新输入"},
        {"点算员工", 21, "盘点人员不能为空,请重新输入"},
    };
    for (const auto &step : steps) {
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(step.refusal));
        frame().header().setValue(QString::fromUtf8(step.column), step.value);
    }
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增仓库盘点单!"));
    // 3 counted against 10 in stock at cost 2: (3 − 10) × 2 = −14.
    EXPECT_EQ(money(QStringLiteral("select 盈亏金额 from 仓库盘点主表")), Money::fromInt(-14));

    EXPECT_FALSE(frame().New());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("上一张盘点单尚未更新库品，请修改或删除!"));
    // Another branch's open count does not block.
    business->exec(QStringLiteral("update 仓库盘点主表 set shopid=2"));
    EXPECT_TRUE(frame().New());
}

TEST_P(StocktakingTest, EachPathAppliesInOneTransactionWithItsOwnTexts)
{
    using Path = StocktakingRules::ApplyPath;
    // `again` is the refusal of a second apply. `state` is what is left in 更新: 1 by the stamp, −1
    // by the toolbar, and both count as applied. Only the stamp moves the count's date, from
    // 2024-06-01 as entered to 2024-06-11.
    const struct {
        Path path;
        const char *question, *caption, *done, *again;
        int state;
        QDate date;
    } cases[] = {
        {Path::Stamp, "是否将盘点数量更新库存系统数量!", "询问!", "已成功更新库存",
         "本单库存已更新，请新增盘点单~！", 1, QDate(2024, 6, 11)},
        {Path::Toolbar, "是否执行此库存更新操作,库存更新后将无法恢复!", "警告!", "更新库存完毕!",
         "此次盘点已更新,请重新录入!", -1, QDate(2024, 6, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.done);
        const QString number = saved("7");
        EXPECT_FALSE(rules->applied());
        // A sale after the line was entered: the correction starts from what is there now.
        PostingService(*business).addMovements(
            QStringLiteral("X1"), QDateTime(QDate(2024, 6, 11), QTime(9, 0)),
            {{1, 1, {}, Money::fromInt(1), {}, QStringLiteral("销售出仓")}});
        // Round one: 10 − 1 = 9, so the correction is −2 and the amount (7 − 9) × 2 = −4. Round
        // two begins with the 7 just applied, so its line shows no difference when entered; the
        // sale leaves 6, the correction is +1 and the amount 2. A correction taken from the line
        // as saved would miss the sale in both rounds.
        const Money before = stock(1);
        // The window reads this count's lines again, and no other count's on the way.
        QStringList loaded;
        // The number is taken at the moment of each loading, so a detour over another count, or a
        // second reading, would add an entry to the list.
        const QMetaObject::Connection loading = QObject::connect(
            &frame(), &DocumentFrame::linesLoaded, [&] { loaded << frame().number(); });
        ASSERT_TRUE(rules->Apply(c.path)) << messages.shown.join(u'|').toStdString();
        // `loaded` is captured by reference and ends with this round, so the connection must end
        // first; otherwise the next round's loading would write to a list that is gone.
        QObject::disconnect(loading);
        EXPECT_EQ(loaded, QStringList{number});
        EXPECT_EQ(messages.asked.last(), QString::fromUtf8(c.question));
        // The last entry of the log is the closing message, so the question is the one before it.
        EXPECT_EQ(messages.log.at(messages.log.size() - 2).caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.done));
        EXPECT_EQ(header("更新", number).toInt(), c.state);
        EXPECT_EQ(header("盘点日期", number).toDate(), c.date);
        EXPECT_EQ(stock(1), Money::fromInt(7));
        EXPECT_EQ(money(QStringLiteral("select 现存数量 from 仓库盘点明细 where 单号=:n"),
                        {{"n", number}}),
                  before);
        // The window shows the lines and total as the apply rewrote them.
        frame().lines().setRecNo(0);
        EXPECT_EQ(frame().lines().asMoney(QStringLiteral("现存数量")), before);
        EXPECT_EQ(frame().totals().amount, (Money::fromInt(7) - before).times(Money::fromInt(2)));
        EXPECT_EQ(flows(number), 1);
        expectStockFollowsFlows(*business);
        EXPECT_TRUE(rules->applied());
        EXPECT_EQ(rules->applyMarkPicture(), QStringLiteral("ygx.bmp"));

        // Applying again is refused in the path's own words, while Modify and Delete share one
        // text. The single flow row checked at the end shows that none of the three posted or
        // removed anything.
        EXPECT_FALSE(rules->Apply(c.path));
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.again));
        EXPECT_FALSE(frame().Modify());
        EXPECT_EQ(messages.shown.last(), QStringLiteral("本单已更新库存,不能更改或删除,!"));
        EXPECT_FALSE(frame().Delete());
        EXPECT_EQ(messages.shown.last(), QStringLiteral("本单已更新库存,不能更改或删除,!"));
        EXPECT_EQ(flows(number), 1);
    }
}

TEST_P(StocktakingTest, AFailingStatementLeavesTheCountOpenAndTheStockAsItWas)
{
    const QString number = saved("7");
    // Each table in turn is out of reach, so the statement that writes it fails.
    for (const char *table : {"仓库库存", "商品资料", "商品流通表", "仓库盘点明细", "财_审核"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromUtf8(table);
        business->execDirect(QStringLiteral("ALTER TABLE %1 RENAME TO 暂停表").arg(name));
        // Cleared in each round, so the size checked below counts only what this failure showed.
        messages.shown.clear();
        EXPECT_FALSE(rules->Apply(StocktakingRules::ApplyPath::Stamp));
        // Named back before the checks, which read some of these tables themselves, and before the
        // next round, which gives another table the same temporary name.
        business->execDirect(QStringLiteral("ALTER TABLE 暂停表 RENAME TO %1").arg(name));
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(header("更新", number).toInt(), 0);
        EXPECT_EQ(stock(1), Money::fromInt(10));
        EXPECT_EQ(flows(number), 0);
        // Still the stock recorded at entry: the apply's rewriting of the line is undone with the
        // rest.
        EXPECT_EQ(money(QStringLiteral("select 现存数量 from 仓库盘点明细")), Money::fromInt(10));
    }
    // The five failures left the count open, so it applies once all the tables are back.
    EXPECT_TRUE(rules->Apply(StocktakingRules::ApplyPath::Stamp));
}

TEST_P(StocktakingTest, ACountAppliedMeanwhileRefusesTheModifyAndKeepsTheInput)
{
    const QString number = saved("7");
    ASSERT_TRUE(frame().Modify());
    addScrews(frame(), "1");
    // The count becomes applied after Modify has already let the edit begin, so only a fresh look
    // at the table during Save can notice it.
    business->exec(QStringLiteral("update 仓库盘点主表 set 更新=-1"));
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("本单已更新库存,不能更改或删除,!"));
    EXPECT_TRUE(frame().editing());
    // The edit stays open with its input, but the 1 added is not written: the table keeps 7.
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库盘点明细 where 单号=:n"), {{"n", number}}),
              Money::fromInt(7));
}

// A long count shows its first page of lines at once, with the totals of all of them.
TEST_P(StocktakingTest, ALongCountIsReadPageByPageWithTheTotalsOfAllItsLines)
{
    // Has to be more than DataModule::GoodsPageSize; otherwise the first page would hold the whole
    // count and the totals would prove nothing about unread lines.
    constexpr int kLines = 250;
    QList<QVariantList> lines;
    for (int line = 0; line < kLines; ++line)
        lines.append({QStringLiteral("G1"), 1 + line % 2, QStringLiteral("1.125"),
                      QStringLiteral("0.5"), QStringLiteral("2.5")});
    {
        Transaction transaction(*business);
        // The header is written by hand, so its amount must agree with the lines: each gives
        // (1.125 − 0.5) × 2.5 = 1.5625, and 250 of them 390.625.
        business->exec(QStringLiteral(
            "insert into "
            "仓库盘点主表(盘点单号,盘点仓库,盘点日期,输入日期,点算员工,盈亏金额,shopid) "
            "values ('G1',1,'2024-06-01','2024-06-01',21,390.625,1)"));
        InsertRows(*business, QStringLiteral("仓库盘点明细"),
                   {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("数量"),
                    QStringLiteral("现存数量"), QStringLiteral("平均价")},
                   lines);
        transaction.commit();
    }
    // SetUp opened the frame before G1 existed, so it is opened again to read it.
    frame().Open();
    ASSERT_EQ(frame().number(), QStringLiteral("G1"));
    Dataset &shown = frame().lines();
    EXPECT_EQ(shown.recordCount(), DataModule::GoodsPageSize);
    const DocumentFrame::Totals paged = frame().totals();
    EXPECT_EQ(paged.lines, kLines);
    // 250 × 1.125 = 281.25, the sum of all lines although only one page is loaded. The amount
    // below is likewise not rounded line by line: 1.56 for each would give 390.
    EXPECT_EQ(paged.quantity, Money::fromSql(QStringLiteral("281.25")));
    EXPECT_EQ(paged.amount, Money::fromSql(QStringLiteral("390.625"))); // 250 × 0.625 × 2.5
    EXPECT_EQ(rules->statusNotes().s2, QStringLiteral("            【盘点种类 】250"));
    // Read whole, the lines give the same totals.
    shown.fetchAll();
    ASSERT_EQ(shown.recordCount(), kLines);
    const DocumentFrame::Totals read = frame().totals();
    EXPECT_EQ(read.lines, paged.lines);
    EXPECT_EQ(read.quantity, paged.quantity);
    EXPECT_EQ(read.amount, paged.amount);
}

// The count sheet lists the goods with stock in the warehouse chosen by id, of the categories
// matching what is typed (bound and escaped), in the default unit.
TEST_P(StocktakingTest, TheCountSheetListsTheWarehousesGoodsOfTheTypedCategory)
{
    EXPECT_FALSE(rules->CountSheet(0, {}, false));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择盘点仓库!"));
    // Goods 2 gets a row of 0 in warehouse 1 and is still expected on its sheet: the stock row
    // decides, not the quantity.
    business->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values "
                                  "(2,1,0),(2,2,5)"));
    // The category matches as a part of the name. Unescaped, % and _ would be wildcards and list
    // goods; an unbound ' would break the statement. As plain characters they match nothing, and
    // the sheet is still made, with no rows.
    const struct {
        int warehouse;
        const char *category;
        QStringList goods;
    } cases[] = {
        {1, "", {QStringLiteral("螺丝 个"), QStringLiteral("螺母 个")}},
        {1, "五", {QStringLiteral("螺丝 个"), QStringLiteral("螺母 个")}},
        {1, "%", {}},
        {1, "_", {}},
        {1, "'", {}},
        {2, "", {QStringLiteral("螺母 个")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        // The last argument asks for a preview; without it the job prints with the dialog.
        // Warehouse 2 stands in for the preview case.
        const std::optional<PrintJob> job =
            rules->CountSheet(c.warehouse, QString::fromUtf8(c.category), c.warehouse == 2);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->templateName, QStringLiteral("仓库盘点表"));
        EXPECT_EQ(job->mode, c.warehouse == 2 ? PrintMode::Preview : PrintMode::WithDialog);
        ASSERT_EQ(job->data.size(), 1);
        EXPECT_EQ(job->data[0].name, QStringLiteral("仓库盘点明细"));
        const ReportSource &rows = *job->data[0].source;
        QStringList goods;
        for (int row = 0; row < rows.rowCount(); ++row)
            goods << rows.value(row, rows.fieldIndex(QStringLiteral("品名"))).toString() + u' ' +
                         rows.value(row, rows.fieldIndex(QStringLiteral("单位"))).toString();
        goods.sort(); // the engines collate names differently
        EXPECT_EQ(goods, c.goods);
        EXPECT_TRUE(
            job->variables.contains({QStringLiteral("仓库编号"), QString::number(c.warehouse)}));
    }
    // Both warehouses are named 总仓; the sheet's list tells them apart by id.
    const QList<QPair<int, QString>> warehouses = rules->SheetWarehouses();
    EXPECT_TRUE(warehouses.contains({1, QStringLiteral("总仓")}));
}

// A sheet of more goods than a page of the list holds: counted at once (the print's page count
// comes from the count), read as its rows are asked for, in the order of category, name and key.
TEST_P(StocktakingTest, TheCountSheetOfManyGoodsIsReadPageByPageInItsOrder)
{
    constexpr int goods = 250;
    // Names repeat every 7 goods and categories every 3, so goods 21 apart share both: 1001 and
    // 1022 are each 货0 in 类0. Only the key then orders them, and without it rows could repeat or
    // go missing between pages.
    QList<QVariantList> rows;
    for (int i = 0; i < goods; ++i)
        rows.append(
            {1001 + i, QStringLiteral("货%1").arg(i % 7), QStringLiteral("类%1").arg(i % 3)});
    InsertRows(*business, QStringLiteral("商品资料"),
               {QStringLiteral("商品编号"), QStringLiteral("品名"), QStringLiteral("类别")}, rows);
    // Numbered past the fixture's own rows, which leave the PostgreSQL sequence where it was.
    business->exec(
        QStringLiteral("insert into 商品价格(编号,商品编号,单位,比例,销售价,默认单位) select "
                       "商品编号,商品编号,'个',1,0,1 from 商品资料 where 商品编号>1000"));
    // Warehouse 3 is used so that the sheet holds these 250 goods and no others.
    business->exec(
        QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) select 商品编号,3,1 "
                       "from 商品资料 where 商品编号>1000"));
    const std::optional<PrintJob> job = rules->CountSheet(3, {}, false);
    ASSERT_TRUE(job);
    const ReportSourcePtr sheet = job->data[0].source;
    EXPECT_TRUE(sheet->readsOnDemand());
    EXPECT_EQ(sheet->rowCount(), goods);

    QStringList read;
    const int key = sheet->fieldIndex(QStringLiteral("商品编号"));
    for (int row = 0; row < goods; ++row)
        read << sheet->value(row, key).toString();
    EXPECT_EQ(sheet->rowCount(), goods) << "every page read";
    // The expected order is asked of the same database, because engines may collate the names
    // differently.
    EXPECT_EQ(read,
              QueryRows(*business, QStringLiteral("select 商品编号 from 商品资料 where "
                                                  "商品编号>1000 order by 类别,品名,商品编号")));
}

INSTANTIATE_TEST_SUITE_P(Engines, StocktakingTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
