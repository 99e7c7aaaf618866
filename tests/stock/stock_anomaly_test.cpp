/*
 * Seeds stock below zero in two branches and checks which rows the anomaly list shows for a
 * branch, a search and a trace. Each test first sets the session's branch flag, then calls
 * SetBranch(), which reads it, and only then searches or traces. The result is compared as plain
 * strings through rows(), so the order of the list is checked as well.
 */
#include "stock/stock_anomaly.h"
#include "tests/stock/stock_fixture.h"

// Below zero: 螺母 in 总仓 of branch 1, and a disabled goods with a name full of search
// characters in 总仓 of branch 2.
class StockAnomalyTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // The doubled quote is SQL for a single one, so the name is stored as O'Neil. The 4 of 螺丝
        // in warehouse 2 are not below zero and must appear only when a search asks for all stock.
        for (const char *sql :
             {"insert into 商品资料(商品编号,品名,类别,单位,停用) values "
              "(3,'O''Neil 50%_螺','杂项','个',1)",
              "insert into 仓库库存(商品编号,仓库编号,数量) values (2,1,-3),(3,2,-2),(1,2,4)"})
            business->exec(QString::fromUtf8(sql));
        anomalies = std::make_unique<StockAnomalyList>(session, *dm);
    }
    // One string for each listed row, name, warehouse and quantity without decimals, such as "螺母 1
    // -3". All rows are fetched before they are counted.
    QStringList rows()
    {
        Dataset &stock = anomalies->stock();
        stock.fetchAll();
        QStringList result;
        for (int row = 0; row < stock.recordCount(); ++row)
            result
                << QStringLiteral("%1 %2 %3")
                       .arg(stock.valueAt(row, QStringLiteral("品名")).toString(),
                            stock.valueAt(row, QStringLiteral("仓库编号")).toString(),
                            Money::fromSql(stock.valueAt(row, QStringLiteral("数量"))).toString(0));
        return result;
    }

    std::unique_ptr<StockAnomalyList> anomalies;
};

TEST_P(StockAnomalyTest, EveryBranchIsListedOnlyForAnOperatorWhoMaySeeThemAll)
{
    session.AllBranchesFlag = 0;
    // Asking for all branches (0) without the right to them falls back to branch 1.
    EXPECT_TRUE(anomalies->SetBranch(0));
    EXPECT_EQ(anomalies->branch(), 1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("螺母 1 -3")});
    // The list already stands on branch 1, so nothing changes and the answer is false.
    EXPECT_FALSE(anomalies->SetBranch(1));
    // The decision centre asks for another branch: the open list follows.
    EXPECT_TRUE(anomalies->SetBranch(2));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("O'Neil 50%_螺 2 -2")});

    // The same list object follows the changed flag at the next SetBranch(), without being built
    // again.
    session.AllBranchesFlag = 1;
    EXPECT_TRUE(anomalies->SetBranch(0));
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("螺母 1 -3"), QStringLiteral("O'Neil 50%_螺 2 -2")}));
}

TEST_P(StockAnomalyTest, TheSearchBindsAndEscapesWhatIsTyped)
{
    session.AllBranchesFlag = 1;
    anomalies->SetBranch(0);
    // Unescaped, % and _ would match every name and a bare quote would break the statement; only
    // the third goods has these characters in its name. The category is held to the same rule, so
    // % finds none. Searching 螺 in 五金 leaves out O'Neil, which is in 杂项, and the negative-only
    // search drops the 10 and the 4 of 螺丝.
    const struct {
        const char *name, *category;
        bool negativeOnly;
        QStringList found;
    } cases[] = {
        {"'", "", false, {QStringLiteral("O'Neil 50%_螺 2 -2")}},
        {"%", "", false, {QStringLiteral("O'Neil 50%_螺 2 -2")}},
        {"_", "", false, {QStringLiteral("O'Neil 50%_螺 2 -2")}},
        {"螺",
         "五金",
         false,
         {QStringLiteral("螺丝 1 10"), QStringLiteral("螺母 1 -3"), QStringLiteral("螺丝 2 4")}},
        {"螺", "", true, {QStringLiteral("螺母 1 -3"), QStringLiteral("O'Neil 50%_螺 2 -2")}},
        {"", "%", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.category);
        anomalies->Search(QString::fromUtf8(c.name), QString::fromUtf8(c.category), c.negativeOnly);
        EXPECT_EQ(rows(), c.found);
    }
    // The category is offered although its goods are disabled.
    EXPECT_TRUE(anomalies->Categories().contains(QStringLiteral("杂项")));
}

TEST_P(StockAnomalyTest, ATraceFollowsTheCurrentRowInTheListedBranch)
{
    session.AllBranchesFlag = 0;
    anomalies->SetBranch(2);
    // With a single row in the list, the trace below can only be about the third goods.
    ASSERT_EQ(anomalies->stock().recordCount(), 1);
    const StockTrace trace = anomalies->Trace();
    // The stock of −2 was inserted without any flow, so the trace has no rows to show and its one
    // check disagrees.
    EXPECT_TRUE(trace.rows.isEmpty());
    ASSERT_EQ(trace.checks.size(), 1);
    EXPECT_FALSE(trace.checks.first().agrees());
    // The trace is stored under the listed branch 2, not under branch 1, where this operator's
    // list starts.
    EXPECT_EQ(value(QStringLiteral("select shopid from prorunning where proid=3")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockAnomalyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
