/*
 * Takes production orders through entry, saving, modification and deletion on each engine, and
 * follows what that leaves in the order's header and lines, its approval row in 财_审核 and the log
 * in 操作流程. Helpers enter an order through the document frame; the tests then read the tables with
 * SQL, or change them behind the frame to play another user. Such a change can also be hung on the
 * confirmation question, which places it between the first check and the write. Modifying and
 * deleting depend on branch, operator right and approval, so several tests set these up before
 * acting.
 */
#include "stock/production/production_order.h"
#include "tests/stock/production/production_fixture.h"
#include "tests/support/refusing_table.h"

namespace {

class ProductionOrderTest : public ProductionFixture {
protected:
    // The rules need the data module made by the base SetUp. Refresh then loads the list of
    // orders, empty at this point.
    void SetUp() override
    {
        ProductionFixture::SetUp();
        rules = std::make_unique<ProductionOrderRules>(session, *dm, messages);
        rules->Refresh();
    }
    DocumentFrame &frame() { return rules->frame(); }
    Dataset &header() { return frame().header(); }
    // Department 5 and product 1 are rows of the base fixture. The warehouse isn't set, so the
    // default that New fills in is what gets saved.
    void enterHeader(const char *project = "一号机箱")
    {
        header().setValue(QStringLiteral("生产项目"), QString::fromUtf8(project));
        header().setValue(QStringLiteral("生产部门"), 5);
        header().setValue(QStringLiteral("产品号"), 1);
        header().setValue(QStringLiteral("生产数量"), QStringLiteral("4"));
        header().setValue(QStringLiteral("人工成本"), QStringLiteral("30"));
    }
    // No price is passed: picking the goods supplies it. For an order that is the average cost, 8
    // for 钢板, where a formula takes 10.
    bool addMaterial(const char *goods, const char *quantity, const char *loss = "0")
    {
        frame().GoodsTyped(QString::fromLatin1(goods));
        frame().GoodsEnter(QString::fromLatin1(goods));
        frame().entry().quantity = QString::fromLatin1(quantity);
        rules->loss = QString::fromLatin1(loss);
        return rules->AddMaterial();
    }
    // The order costs 46.8: labour of 30 and 2 钢板 with 5 % loss, 2.1 × 8 = 16.8. The number is
    // read after the save because saving can replace the one proposed by New.
    QString saveOrder(const char *project = "一号机箱")
    {
        EXPECT_TRUE(frame().New());
        enterHeader(project);
        EXPECT_TRUE(addMaterial("GB", "2", "5"));
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
        return frame().number();
    }
    std::unique_ptr<ProductionOrderRules> rules;
};

TEST_P(ProductionOrderTest, ASavedOrderStoresItsLinesWithLossAndAnOpenApprovalRow)
{
    ASSERT_TRUE(frame().New());
    // A new order: department 0, nothing produced yet, the default warehouse, the operator.
    EXPECT_EQ(header().asInt(QStringLiteral("生产部门")), 0);
    EXPECT_TRUE(header().asMoney(QStringLiteral("生产数量")).isZero());
    EXPECT_EQ(header().asInt(QStringLiteral("生产仓")), 1);
    EXPECT_EQ(header().asInt(QStringLiteral("录入人员")), 1000);
    EXPECT_EQ(rules->focus(), QStringLiteral("w2"));
    // Cancelling uses up no number: the order saved next still gets the first one of the day.
    frame().Cancel();
    const QString number = saveOrder();
    EXPECT_EQ(number, QStringLiteral("601202601151001"));
    // The price is the goods' average cost; 总数量 is stored.
    EXPECT_EQ(rows(QStringLiteral("select 数量,最新进价,损耗,总数量 from 生产管理明细 where "
                                  "生产单号=:n"),
                   {{"n", number}}),
              QStringList{QStringLiteral("2.0000|8.0000|5.0000|2.1000")});
    // 30 labour + 16.8 materials for 4 units.
    EXPECT_EQ(rows(QStringLiteral("select 成本总计,单件成本 from 生产管理主表")),
              QStringList{QStringLiteral("46.8000|11.7000")});
    // Saving also opens the approval: a row under the order's number with the order's total as its
    // amount and 审核 at 0.
    EXPECT_EQ(rows(QStringLiteral("select 业务编号,金额,审核,说明 from 财_审核 where 单号=:n"),
                   {{"n", number}}),
              QStringList{QStringLiteral("90409.0000|46.8000|0.0000|生产业务")});
    EXPECT_EQ(rules->ApprovalLabel(), QStringLiteral("本单未审核"));
    // The row is changed directly and nothing is reloaded, so the label has to come from the table
    // at each call. Without a row it is empty, which differs from not approved.
    business->exec(QStringLiteral("update 财_审核 set 审核=1 where 单号=:n"), {{"n", number}});
    EXPECT_EQ(rules->ApprovalLabel(), QStringLiteral("本单已审核"));
    business->exec(QStringLiteral("delete from 财_审核 where 单号=:n"), {{"n", number}});
    EXPECT_EQ(rules->ApprovalLabel(), QString());
}

// Each table a save, modify or delete writes refuses in turn: the action fails, every table is
// as before and the input is kept; then each succeeds.
TEST_P(ProductionOrderTest, AFailureAtAnyStepOfSaveModifyOrDeleteWritesNothing)
{
    const QString number = saveOrder();
    // The snapshot includes the approval amount, since a modification rewrites that too and it
    // must not change when a later step fails.
    const auto stored = [this] {
        return rows(QStringLiteral("select 生产单号,生产项目,成本总计 from 生产管理主表")) +
               rows(QStringLiteral(
                   "select 商品编号,数量,总数量 from 生产管理明细 order by 商品编号")) +
               rows(QStringLiteral("select 单号,金额 from 财_审核")) +
               rows(QStringLiteral("select 操作流程 from 操作流程 order by 操作流程"));
    };
    const QStringList before = stored();
    for (const char *table : {"生产管理主表", "生产管理明细", "财_审核", "操作流程"}) {
        SCOPED_TRACE(table);
        const RefusingTable refusing(*business, QString::fromUtf8(table));
        ASSERT_TRUE(frame().New());
        enterHeader("二号机箱");
        ASSERT_TRUE(addMaterial("LS", "10"));
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(frame().Save());
        // The text of a database failure tells this refusal from one by the checks before the
        // save, which would also return false.
        EXPECT_TRUE(messages.shown.last().contains(u"数据库操作失败"));
        EXPECT_TRUE(frame().editing());
        EXPECT_EQ(frame().lines().recordCount(), 1);
        // Cancel has to come before Refresh, which refuses to run while the frame is editing.
        frame().Cancel();
        rules->Refresh();
        ASSERT_TRUE(frame().Modify());
        ASSERT_TRUE(addMaterial("LS", "10"));
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(frame().Save());
        // The frame must still hold the order under its own number, with the stored line and the
        // added one, so that the operator can try again.
        EXPECT_EQ(header().asString(QStringLiteral("生产单号")), number);
        EXPECT_EQ(frame().lines().recordCount(), 2);
        frame().Cancel();
        messages.answers = {Answer::Yes};
        EXPECT_FALSE(frame().Delete());
        EXPECT_EQ(stored(), before);
    }
    // With no table refusing any more, the same modification and deletion go through. This shows
    // that the failures above came from the refused writes and not from a guard.
    ASSERT_TRUE(frame().Modify());
    ASSERT_TRUE(addMaterial("LS", "10"));
    messages.answers = {Answer::Yes};
    EXPECT_TRUE(frame().Save());
    messages.answers = {Answer::Yes};
    EXPECT_TRUE(frame().Delete());
}

TEST_P(ProductionOrderTest, TheSaveChecksComeInTheirOrder)
{
    // Labour isn't part of the table, so the cost comes from the material line alone. The last row
    // has no line, its total is 0 and the cost check answers. Warehouse 99 doesn't exist: the
    // check refuses an unknown warehouse, not just an empty one.
    const struct {
        const char *project;
        int department;
        int product;
        int warehouse;
        const char *quantity;
        bool lines;
        const char *message;
        const char *focus;
    } cases[] = {
        {"", 5, 1, 1, "4", true, "请输入生产项目!", "w20"},
        {"一号", 0, 1, 1, "4", true, "请选择生产部门!", "w2"},
        {"一号", 5, 0, 1, "4", true, "请选择产出产品!", "w5"},
        {"一号", 5, 1, 99, "4", true, "请选择生产仓库!", "w19"},
        {"一号", 5, 1, 1, "0", true, "产出数量不能为零!", "w6"},
        {"一号", 5, 1, 1, "-4", true, "产出数量不能为零!", "w6"},
        {"一号", 5, 1, 1, "4", false, "成本金额不能为零!", "w14"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(frame().New());
        header().setValue(QStringLiteral("生产项目"), QString::fromUtf8(c.project));
        header().setValue(QStringLiteral("生产部门"), c.department);
        header().setValue(QStringLiteral("产品号"), c.product);
        header().setValue(QStringLiteral("生产仓"), c.warehouse);
        header().setValue(QStringLiteral("生产数量"), QString::fromLatin1(c.quantity));
        if (c.lines)
            ASSERT_TRUE(addMaterial("GB", "1"));
        // Adding the line may have shown something; after clearing, the list must hold exactly the
        // one message of the first failed check.
        messages.shown.clear();
        EXPECT_FALSE(frame().Save());
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)}) << c.message;
        EXPECT_EQ(frame().focus(), QString::fromLatin1(c.focus)) << c.message;
        frame().Cancel();
    }
    // Labour alone passes the cost check; the lines come last.
    ASSERT_TRUE(frame().New());
    // This header brings labour of 30, so the total is nonzero without materials and the save gets
    // as far as the check for lines.
    enterHeader();
    messages.shown.clear();
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有数据可以进行操作,请先输入数据!")});
    EXPECT_EQ(rules->batch().unit, Money()); // no materials: 0 a unit
    EXPECT_TRUE(addMaterial("GB", "0") == false);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择物料数量!"));
    frame().Cancel();
    ASSERT_TRUE(frame().New());
    EXPECT_FALSE(rules->AddMaterial());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择生产原料!"));
}

// Materials are used, never given back: a quantity below zero is refused in the panel and,
// where a line holds one all the same, at save.
TEST_P(ProductionOrderTest, AMaterialBelowZeroIsRefusedAsEnteredAndAtSave)
{
    ASSERT_TRUE(frame().New());
    enterHeader();
    EXPECT_FALSE(addMaterial("GB", "-2"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择物料数量!"));
    EXPECT_EQ(rules->focus(), QStringLiteral("e2"));
    EXPECT_TRUE(frame().lines().isEmpty());
    ASSERT_TRUE(addMaterial("GB", "2"));
    // Writes the quantity into the line itself, past the panel that has just refused -2. The save
    // must therefore check the lines again and can't rely on how they were entered.
    Dataset &lines = frame().lines();
    lines.edit();
    lines.setValue(QStringLiteral("数量"), QVariant::fromValue(Money::fromInt(-2)));
    lines.post();
    messages.shown.clear();
    EXPECT_FALSE(frame().Save());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请选择物料数量!")});
    // The refusal comes before anything is stored, so not even a header exists.
    EXPECT_EQ(value(QStringLiteral("select count(*) from 生产管理主表")).toInt(), 0);
}

TEST_P(ProductionOrderTest, ModifyAndDeleteAreGuardedByBranchRightAndApproval)
{
    const QString number = saveOrder();
    // The cases build on each other and must stay in this order. The second sets the branch back
    // to 1, so that only the missing right of operator 5 can refuse; the fourth removes the
    // approval row, and a missing row blocks like an approved one. The last inserts an open row,
    // and its deletion then removes the order itself.
    const struct {
        const char *what;
        const char *change; // run before the attempt
        int operatorId;
        bool allowed;
    } cases[] = {
        {"another branch", "update 生产管理主表 set shopid=2", 1000, false},
        {"no right", "update 生产管理主表 set shopid=1", 5, false},
        {"approved", "update 财_审核 set 审核=1", 1000, false},
        {"no approval row", "delete from 财_审核", 1000, false},
        {"open",
         "insert into 财_审核(单号,业务编号,审核,shopid) select 生产单号,90409,0,1 from "
         "生产管理主表",
         1000, true},
    };
    for (const auto &c : cases) {
        business->exec(QString::fromUtf8(c.change));
        // Reloads the order so that the frame works with the row as just changed.
        rules->Refresh();
        session.CurrentOperatorId = c.operatorId;
        messages.answers = {Answer::Yes};
        EXPECT_EQ(frame().Modify(), c.allowed) << c.what;
        // An allowed Modify leaves the frame editing, which has to end before the deletion is
        // tried.
        if (frame().editing())
            frame().Cancel();
        messages.answers = {Answer::Yes};
        EXPECT_EQ(frame().Delete(), c.allowed) << c.what;
        session.CurrentOperatorId = 1000;
    }
    EXPECT_FALSE(value(QStringLiteral("select 1 from 生产管理主表")).isValid());
    EXPECT_FALSE(value(QStringLiteral("select 1 from 生产管理明细")).isValid());
    EXPECT_FALSE(
        value(QStringLiteral("select 1 from 财_审核 where 单号=:n"), {{"n", number}}).isValid());
    EXPECT_TRUE(value(QStringLiteral("select 1 from 操作流程 where 操作流程=:t"),
                      {{"t", QStringLiteral("删除生产单-") + number}})
                    .isValid());
}

TEST_P(ProductionOrderTest, SaveAndDeleteRecheckBranchAndRightInsideTheirTransaction)
{
    const QString number = saveOrder();
    // Each change takes away one condition that held when the action began: the operator's right,
    // or the order's branch.
    const char *const changes[] = {"delete from gyqxmx where gyno=5",
                                   "update 生产管理主表 set shopid=2"};
    session.CurrentOperatorId = 5;
    for (const char *change : changes) {
        // Both conditions are put in place afresh for each pass. The old right is deleted first so
        // that the insert doesn't leave it there twice.
        business->exec(QStringLiteral("update 生产管理主表 set shopid=1"));
        business->exec(QStringLiteral("delete from gyqxmx where gyno=5"));
        business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (5,208)"));
        rules->Refresh();
        // Run by the recorded messages when a question is asked. By then the check at the start of
        // the action has passed, so just a second check at the time of writing can notice the
        // change.
        const auto meanwhile = [this, change] { business->exec(QString::fromUtf8(change)); };
        // Must succeed, as it proves that operator 5 is allowed to modify before the change
        // happens.
        ASSERT_TRUE(frame().Modify()) << change;
        header().setValue(QStringLiteral("生产项目"), QStringLiteral("改后"));
        messages.onAsk = meanwhile;
        EXPECT_FALSE(frame().Save()) << change;
        EXPECT_TRUE(frame().editing()) << change;
        // The new project name stays in the frame for another try, while the stored order still
        // has the old one.
        EXPECT_EQ(header().asString(QStringLiteral("生产项目")), QStringLiteral("改后"));
        frame().Cancel();
        EXPECT_EQ(value(QStringLiteral("select 生产项目 from 生产管理主表")).toString(),
                  QStringLiteral("一号机箱"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from 生产管理明细")).toInt(), 1);

        business->exec(QStringLiteral("update 生产管理主表 set shopid=1"));
        // Only the first change removed the right. After the second it is still there, and the
        // condition keeps it from being inserted again.
        business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) select 5,208 where not "
                                      "exists (select 1 from gyqxmx where gyno=5)"));
        rules->Refresh();
        messages.onAsk = meanwhile;
        EXPECT_FALSE(frame().Delete()) << change;
        EXPECT_TRUE(
            value(QStringLiteral("select 1 from 生产管理主表 where 生产单号=:n"), {{"n", number}})
                .isValid())
            << change;
    }
    session.CurrentOperatorId = 1000;
}

TEST_P(ProductionOrderTest, AModificationIsAskedLoggedAndToldByTheOrdersTexts)
{
    const QString number = saveOrder();
    ASSERT_TRUE(frame().Modify());
    ASSERT_TRUE(addMaterial("LS", "10"));
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Save());
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否修改生产单-") + number);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("生产单据修改成功!"));
    EXPECT_TRUE(value(QStringLiteral("select 1 from 操作流程 where 操作流程=:t"),
                      {{"t", QStringLiteral("修改生产单-") + number}})
                    .isValid());
    EXPECT_EQ(value(QStringLiteral("select count(*) from 生产管理明细")).toInt(), 2);
    // The approval amount follows the new total: 30 labour, 16.8 for 钢板 and 10 × 0.4 = 4 for 螺丝.
    EXPECT_EQ(money(QStringLiteral("select 金额 from 财_审核 where 单号=:n"), {{"n", number}}),
              m("50.8"));
}

TEST_P(ProductionOrderTest, TheListAndSearchTakeTextAsTypedAndWaitWhileEditing)
{
    saveOrder("一号机箱");
    saveOrder("二号_机箱");
    // The second project has a real underscore, so _ must find that one alone; taken as a LIKE
    // wildcard it would find both. No project contains %, so it finds none.
    const struct {
        const char *text;
        int found;
    } cases[] = {{"机箱", 2}, {"_", 1}, {"%", 0}, {"'", 0}, {"二号", 1}};
    for (const auto &c : cases) {
        ASSERT_TRUE(rules->Search(QString::fromUtf8(c.text)));
        EXPECT_EQ(header().recordCount(), c.found) << c.text;
    }
    ASSERT_TRUE(rules->Refresh());
    EXPECT_EQ(header().recordCount(), 2);
    ASSERT_TRUE(frame().New());
    // Both calls load other rows into the header dataset that is being edited, so they return
    // false until the order is saved or cancelled.
    EXPECT_FALSE(rules->Refresh());
    EXPECT_FALSE(rules->Search(QStringLiteral("一号")));
}

TEST_P(ProductionOrderTest, NumbersOfTwoMachinesOnOneDayNeverMix)
{
    // Machine 02's numbers hold "601" further on: machine 01 still starts at its first.
    business->exec(QStringLiteral("insert into 生产管理主表(生产单号,生产日期,输入日期) values "
                                  "('602202601151001','2026-01-15','2026-01-15'),"
                                  "('602202601166012','2026-01-16','2026-01-16')"));
    // A number is 601 for machine 1, the date 20260115 and a count from 1001. The digits 601 also
    // occur inside 602202601151001, within its date, so the search for the last number has to
    // compare the beginning and not any position.
    EXPECT_EQ(saveOrder(), QStringLiteral("601202601151001"));
    // Another window took the proposed number: the next one is saved and the operator told.
    ASSERT_TRUE(frame().New());
    // New proposes a number without storing it. Here that is the one ending in 1002, and the
    // insert below takes it before the save, which must then move on to 1003.
    const QString proposed = frame().number();
    business->exec(QStringLiteral("insert into 生产管理主表(生产单号,生产日期,输入日期) values "
                                  "(:n,'2026-01-15','2026-01-15')"),
                   {{"n", proposed}});
    enterHeader();
    ASSERT_TRUE(addMaterial("GB", "1"));
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame().Save()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(frame().number(), QStringLiteral("601202601151003"));
    // The number differs from the one the operator saw on entry, so a message has to name the new
    // one.
    EXPECT_TRUE(messages.shown.join(u'|').contains(QStringLiteral("601202601151003")));
}

INSTANTIATE_TEST_SUITE_P(Engines, ProductionOrderTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
