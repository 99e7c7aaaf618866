/*
 * Follows a warehouse transfer from entry to deletion: the order of the refusals, the stock and
 * flow rows each step leaves, which branches may see or change it, and how the search treats
 * special characters. SetUp opens a frame for every test, and enter() fills a new transfer without
 * saving it, so each test decides when to save. Stock is read back from the database rather than
 * from the frame.
 */
#include "stock/stock_transfer.h"
#include "tests/stock/stock_fixture.h"

class StockTransferTest : public StockFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the rules are built from the session, data module and
        // messages it provides.
        StockFixture::SetUp();
        rules = std::make_unique<StockTransferRules>(session, *dm, messages);
        rules->frame().Open();
    }
    DocumentFrame &frame() { return rules->frame(); }
    // A new transfer of `quantity` 螺丝 in `unit`, out of 1 and into `into`.
    void enter(int into, const char *quantity, const char *unit = nullptr)
    {
        ASSERT_TRUE(frame().New());
        Dataset &header = frame().header();
        header.setValue(QStringLiteral("调出仓"), 1);
        header.setValue(QStringLiteral("调入仓"), into);
        header.setValue(QStringLiteral("经手人"), 21);
        addScrews(frame(), quantity, unit);
    }

    std::unique_ptr<StockTransferRules> rules;
};

TEST_P(StockTransferTest, ChecksComeInTheirOrderAndTheSameWarehouseIsTheSameNumber)
{
    ASSERT_TRUE(frame().New());
    Dataset &header = frame().header();
    struct Step {
        const char *column;
        QVariant value;
        const char *refusal;
        const char *focus;
    };
    // Each row holds the refusal expected before its value is set. The second row sets 调入仓 to 1,
    // the same as 调出仓, which brings up the third row's refusal; that row then sets 2 and the check
    // passes.
    const Step steps[] = {
        {"调出仓", 1, "调出仓库不能为空,请重新输入!", "a1"},
        {"调入仓", 1, "调入仓库不能为空,请重新输入!", "a2"},
        // Both warehouses are named 总仓; only the number makes them the same.
        {"调入仓", 2, "调出调入仓库不能相同,请重新选择!", "a2"},
        {"经手人", 21, "经手人不能为空,请重新输入!", "a3"},
        {"日期", QDate(2024, 6, 11), "请输入调拨日期！", "d1"},
    };
    // The date is emptied so that its check, the last one on the header, has something to refuse.
    header.setValue(QStringLiteral("日期"), QVariant());
    for (const Step &step : steps) {
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(step.refusal));
        EXPECT_EQ(frame().focus(), QString::fromUtf8(step.focus));
        header.setValue(QString::fromUtf8(step.column), step.value);
    }
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请输入调拨明细数据！"));
}

TEST_P(StockTransferTest, BothLegsMoveMainUnitsAndAModificationLeavesTheStockOfOneSave)
{
    enter(2, "1", "箱"); // one 箱 of 12, at 12 × 平均价 2
    EXPECT_EQ(frame().lines().asMoney(QStringLiteral("商品价格")), Money::fromInt(24));
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增仓库调拨单-") + frame().number());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("新增仓库调拨单成功!"));
    const QString number = frame().number();
    // 10 - 12 = -2: the save goes through although the warehouse holds less than is sent.
    EXPECT_EQ(stock(1), Money::fromInt(-2));
    EXPECT_EQ(stock(2), Money::fromInt(12));
    EXPECT_EQ(flows(number), 2);
    // The goods' total stays at 10, since -12 in one warehouse and +12 in the other cancel out.
    EXPECT_EQ(money(QStringLiteral("select 现有库存 from 商品资料 where 商品编号=1")),
              Money::fromInt(10));
    EXPECT_EQ(value(QStringLiteral("select 业务编号 from 财_审核 where 单号=:n"), {{"n", number}})
                  .toInt(),
              90403);
    EXPECT_EQ(money(QStringLiteral("select 平均价 from 商品资料 where 商品编号=1")),
              Money::fromInt(2));

    // If a modification did not take back its earlier postings, the first round would already give
    // -14 and 24, with four flow rows. The second round shows that repeating it adds nothing
    // either.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(frame().Modify());
        ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    }
    EXPECT_EQ(stock(1), Money::fromInt(-2));
    EXPECT_EQ(stock(2), Money::fromInt(12));
    EXPECT_EQ(flows(number), 2);

    ASSERT_TRUE(frame().Delete());
    EXPECT_EQ(stock(1), Money::fromInt(10));
    EXPECT_EQ(stock(2), Money());
    EXPECT_EQ(flows(number), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 财_审核")).toInt(), 0);
}

TEST_P(StockTransferTest, ATransferIntoTheBranchIsListedThereButChangedOnlyBySender)
{
    enter(2, "3");
    ASSERT_TRUE(frame().Save());
    const QString number = frame().number();

    // The receiving branch lists it, and finds it by number, but may not change it.
    session.CurrentBranchId = 2;
    session.CurrentBranchIdText = QStringLiteral("2");
    // The branch filters are pieces of SQL text, so they are changed together with the branch
    // number before the second set of rules is opened.
    session.BranchWhereFilter = QStringLiteral(" where shopid=2");
    session.BranchAndFilter = QStringLiteral(" and shopid=2");
    StockTransferRules receiving(session, *dm, messages);
    receiving.frame().Open();
    EXPECT_EQ(receiving.frame().number(), number);
    // The last four characters of the number are enough to find the transfer.
    EXPECT_EQ(receiving.frame().Search(number.right(4)), SearchOutcome::Found);
    EXPECT_FALSE(receiving.frame().Modify());
    EXPECT_FALSE(receiving.frame().Delete());

    // A third branch sees nothing of it.
    session.CurrentBranchIdText = QStringLiteral("3");
    session.BranchWhereFilter = QStringLiteral(" where shopid=3");
    StockTransferRules other(session, *dm, messages);
    other.frame().Open();
    // An empty number means the frame opened with no document to show.
    EXPECT_EQ(other.frame().number(), QString());
}

TEST_P(StockTransferTest, TheSearchBindsWhatWasTyped)
{
    enter(2, "3");
    ASSERT_TRUE(frame().Save());
    // Pasted into the statement, a quote would end the string early, and % or _ would act as LIKE
    // wildcards and match the saved transfer. NotFound shows that they are taken as plain
    // characters.
    for (const char *typed : {"'", "%", "_"}) {
        EXPECT_EQ(frame().Search(QString::fromLatin1(typed)), SearchOutcome::NotFound) << typed;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockTransferTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
