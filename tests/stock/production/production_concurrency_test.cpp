#include "core/data/transaction.h"
#include "stock/production/material_budget.h"
#include "stock/production/production_formula.h"
#include "stock/production/production_order.h"
#include "tests/stock/production/production_fixture.h"
#include "tests/support/rendezvous.h"

#include <QScopeGuard>

#include <atomic>
#include <thread>

namespace {

// A document's rules with a meeting point inside the first attempt of a save: every saver has
// passed the checks made before the transaction when they go on.
template <class Rules> class Meeting : public Rules {
public:
    using Rules::Rules;
    void saving(Database &db, const Dataset &header, bool creating) override
    {
        if (meeting) {
            meeting->arriveAndWait();
            meeting = nullptr;
        }
        Rules::saving(db, header, creating);
    }
    Rendezvous *meeting = nullptr;
};

// One operator's machine: its own connection to the account set and its own local file.
struct ProductionDesk {
    ProductionDesk(const DatabasePtr &business, int machine)
    {
        local = ProductionFixture::Desk(session, machine);
        dm = std::make_unique<DataModule>(session, Database::open(business->target()), local);
        dm->Q_Product.open();
    }
    bool addMaterial(MaterialDocument &rules, const char *quantity)
    {
        rules.frame().GoodsTyped(QStringLiteral("GB"));
        rules.frame().GoodsEnter(QStringLiteral("GB"));
        rules.frame().entry().quantity = QString::fromLatin1(quantity);
        return rules.AddMaterial();
    }
    // Begins a document of the rules' kind with its header and one line of `quantity`.
    bool begin(ProductionFormulaRules &rules, const char *quantity)
    {
        rules.Open();
        if (!rules.frame().New())
            return false;
        Dataset &header = rules.frame().header();
        header.setValue(QStringLiteral("配方名称"), QStringLiteral("标准机箱"));
        header.setValue(QStringLiteral("商品编号"), 1);
        header.setValue(QStringLiteral("配制数量"), 10);
        return addMaterial(rules, quantity);
    }
    bool begin(ProductionOrderRules &rules, const char *quantity)
    {
        rules.Refresh();
        if (!rules.frame().New())
            return false;
        Dataset &header = rules.frame().header();
        header.setValue(QStringLiteral("生产项目"), QStringLiteral("一号"));
        header.setValue(QStringLiteral("生产部门"), 5);
        header.setValue(QStringLiteral("产品号"), 1);
        header.setValue(QStringLiteral("生产数量"), 4);
        return addMaterial(rules, quantity);
    }
    bool begin(MaterialBudgetRules &rules, const char *quantity)
    {
        rules.Open();
        if (!rules.frame().New())
            return false;
        Dataset &header = rules.frame().header();
        header.setValue(QStringLiteral("配方编号"), QStringLiteral("PF1"));
        header.setValue(QStringLiteral("产品编号"), 1);
        header.setValue(QStringLiteral("生产数量"), QString::fromLatin1(quantity));
        return rules.Calculate();
    }

    Session session;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};

class ProductionConcurrencyTest : public ProductionFixture {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        ProductionFixture::SetUp();
        business->exec(QStringLiteral("insert into 成品配方(配方编号,配方名称,商品编号,配制数量) "
                                      "values ('PF1','标准机箱',1,10)"));
        business->exec(QStringLiteral("insert into 成品配方明细(配方编号,商品编号,数量,实际数量) "
                                      "values ('PF1',2,25,25)"));
    }

    // Two desks (machines `first` and `second`) save a new document of the kind at once.
    template <class Rules> QStringList saveAtOnce(int first, int second)
    {
        Rendezvous bothChecked(2);
        QString numbers[2];
        QStringList told[2];
        const auto enter = [&](int who) {
            ProductionDesk desk(business, who == 0 ? first : second);
            Meeting<Rules> rules(desk.session, *desk.dm, desk.messages);
            if (!desk.begin(rules, "2")) {
                bothChecked.arrive();
                return;
            }
            rules.meeting = &bothChecked;
            if (rules.frame().Save())
                numbers[who] = rules.frame().number();
            told[who] = desk.messages.shown;
        };
        {
            std::jthread a(enter, 0);
            std::jthread b(enter, 1);
        }
        for (int who = 0; who < 2; ++who)
            EXPECT_FALSE(numbers[who].isEmpty()) << told[who].join(u'|').toStdString();
        EXPECT_NE(numbers[0], numbers[1]);
        // With one proposed number, the saver that lost it is told the number it got.
        if (first == second) {
            const int later = numbers[0] > numbers[1] ? 0 : 1;
            EXPECT_TRUE(told[later].join(u'|').contains(numbers[later]))
                << told[later].join(u'|').toStdString();
        }
        return {numbers[0], numbers[1]};
    }
};

TEST_P(ProductionConcurrencyTest, DocumentsSavedAtOnceGetDistinctNumbers)
{
    saveAtOnce<ProductionOrderRules>(1, 2);
    saveAtOnce<ProductionOrderRules>(1, 1);
    saveAtOnce<ProductionFormulaRules>(1, 1);
    saveAtOnce<MaterialBudgetRules>(1, 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 生产管理主表")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 成品配方")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 成品计算")).toInt(), 2);
}

// An approval from the approval queue commits while the order is modified: the save is refused
// inside its transaction and the input stays; so is a delete.
TEST_P(ProductionConcurrencyTest, AnApprovalWhileModifyingRefusesSaveAndDelete)
{
    class ApprovedMeanwhile : public ProductionOrderRules {
    public:
        using ProductionOrderRules::ProductionOrderRules;
        void saving(Database &db, const Dataset &header, bool creating) override
        {
            approve();
            ProductionOrderRules::saving(db, header, creating);
        }
        bool refusesDelete(Messages &, const Dataset &) override
        {
            approve();
            return false;
        }
        void approve()
        {
            if (approver)
                approver->exec(QStringLiteral("update 财_审核 set 审核=1"));
            approver.reset();
        }
        DatabasePtr approver;
    };
    ProductionDesk desk(business, 1);
    ApprovedMeanwhile rules(desk.session, *desk.dm, desk.messages);
    ASSERT_TRUE(desk.begin(rules, "2"));
    ASSERT_TRUE(rules.frame().Save());
    const QString number = rules.frame().number();
    ASSERT_TRUE(rules.frame().Modify());
    ASSERT_TRUE(desk.addMaterial(rules, "5"));
    rules.approver = Database::open(business->target());
    desk.messages.answers = {Answer::Yes};
    EXPECT_FALSE(rules.frame().Save());
    EXPECT_EQ(desk.messages.shown.last(), QStringLiteral("单据%1已被审核，操作取消!").arg(number));
    EXPECT_TRUE(rules.frame().editing());
    EXPECT_EQ(rules.frame().lines().recordCount(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from 生产管理明细")).toInt(), 1);
    rules.frame().Cancel();
    business->exec(QStringLiteral("update 财_审核 set 审核=0"));
    rules.approver = Database::open(business->target());
    desk.messages.answers = {Answer::Yes};
    EXPECT_FALSE(rules.frame().Delete());
    EXPECT_TRUE(value(QStringLiteral("select 1 from 生产管理主表")).isValid());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 生产管理明细")).toInt(), 1);
}

// Two operators modify one formula at once: the stored lines are those of exactly one save.
TEST_P(ProductionConcurrencyTest, TwoModificationsOfOneFormulaLeaveOneSetOfLines)
{
    QString number;
    {
        ProductionDesk desk(business, 1);
        ProductionFormulaRules rules(desk.session, *desk.dm, desk.messages);
        ASSERT_TRUE(desk.begin(rules, "2"));
        ASSERT_TRUE(rules.frame().Save());
        number = rules.frame().number();
    }
    Rendezvous bothChecked(2);
    bool saved[2] = {};
    const auto modify = [&](int who) {
        ProductionDesk desk(business, 1);
        Meeting<ProductionFormulaRules> rules(desk.session, *desk.dm, desk.messages);
        rules.Open();
        ASSERT_TRUE(rules.frame().header().locate(QStringLiteral("配方编号"), number));
        if (!rules.frame().Modify() || !desk.addMaterial(rules, who == 0 ? "1" : "3")) {
            bothChecked.arrive();
            return;
        }
        rules.meeting = &bothChecked;
        saved[who] = rules.frame().Save();
    };
    {
        std::jthread a(modify, 0);
        std::jthread b(modify, 1);
    }
    EXPECT_TRUE(saved[0] || saved[1]);
    const QStringList lines =
        rows(QStringLiteral("select 数量 from 成品配方明细 where 配方编号=:n order by 自动编号"),
             {{"n", number}});
    EXPECT_TRUE(lines == QStringList({QStringLiteral("2.0000"), QStringLiteral("1.0000")}) ||
                lines == QStringList({QStringLiteral("2.0000"), QStringLiteral("3.0000")}))
        << lines.join(u',').toStdString();
}

// A formula saved again and again on another machine while a budget is calculated from it:
// every calculation reads one whole version, the batch and its lines together. Each version
// keeps the need per unit at 2.5 on each of its two lines, so a mix of two versions shows.
TEST_P(ProductionConcurrencyTest, ACalculationSeesOneWholeVersionOfTheFormula)
{
    const auto saveVersion = [](Database &db, int version) {
        Transaction transaction(db);
        db.exec(QStringLiteral("update 成品配方 set 配制数量=:b where 配方编号='PF1'"),
                {{"b", 10 * version}});
        db.exec(QStringLiteral("delete from 成品配方明细 where 配方编号='PF1'"));
        db.exec(QStringLiteral("insert into 成品配方明细(配方编号,商品编号,数量,实际数量) "
                               "values ('PF1',2,:q,:q),('PF1',3,:q,:q)"),
                {{"q", 25 * version}});
        transaction.commit();
    };
    // The first version stands before the writer starts: a calculation never sees the
    // fixture's one-line formula, however late the writer's first commit comes.
    saveVersion(*business, 1);
    std::atomic<bool> calculating = true;
    std::jthread writer([&] {
        const DatabasePtr other = Database::open(business->target());
        for (int version = 2; calculating; version = version % 7 + 1)
            saveVersion(*other, version);
    });
    // The writer stops however this test ends: a failed assertion returns early.
    const auto stopWriter = qScopeGuard([&calculating] { calculating = false; });
    ProductionDesk desk(business, 1);
    MaterialBudgetRules rules(desk.session, *desk.dm, desk.messages);
    ASSERT_TRUE(desk.begin(rules, "2"));
    for (int round = 0; round < 200; ++round) {
        ASSERT_TRUE(rules.Calculate()) << desk.messages.shown.join(u'|').toStdString();
        Dataset &lines = rules.frame().lines();
        ASSERT_EQ(lines.recordCount(), 2) << round;
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(Money::fromSql(lines.valueAt(row, QStringLiteral("配方用量"))), m("2.5"))
                << round;
            EXPECT_EQ(Money::fromSql(lines.valueAt(row, QStringLiteral("数量"))), m("5")) << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductionConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
