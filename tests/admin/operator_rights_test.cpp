/*
 * Checks the window that assigns rights to operators and maintains the operators themselves. A
 * test opens the window, places the cursors of its public datasets (groups, operators, catalogue,
 * rights) and calls an action, which works on the rows under those cursors. Questions are answered
 * from messages.answers, and the outcome is read both from the datasets and from the database. Who
 * presses the button comes from the session at that moment, and session.FormMode moves from 1 to 0
 * while an operator is modified and to 2 for a new one.
 */
#include "admin/operator_rights.h"
#include "common/routines/passwords.h"
#include "tests/admin/admin_fixture.h"

#include <functional>

namespace {

// The answer to a refused change of operator 1000, and to deleting it even when 1000 itself asks.
const QString SystemData = QStringLiteral("系统数据,不能删除或修改！");

class OperatorRightsTest : public AdminTest {
protected:
    // Opens under whatever operator the session holds now, so call actAs before it when the viewer
    // matters. Without actAs the tests run as the system operator.
    std::unique_ptr<OperatorRights> openWindow()
    {
        auto window = std::make_unique<OperatorRights>(session, *dm, messages);
        window->Open();
        return window;
    }
    // Moves the cursors and proves that the window follows them. A failing ASSERT leaves only this
    // helper, not the calling test, which then goes on with the wrong row selected.
    void select(OperatorRights &window, int operatorId, int group = 1)
    {
        ASSERT_TRUE(window.groups.locate(QStringLiteral("权限组别"), group));
        ASSERT_TRUE(window.operators.locate(QStringLiteral("编号"), operatorId));
        ASSERT_EQ(window.selectedOperatorId(), operatorId);
        ASSERT_EQ(window.selectedGroup(), group);
    }
    // Computes the expected rights from the catalogue table instead of a fixed list, so a right
    // added to a group does not break the tests. With withoutExcluded the rights that may only be
    // granted one by one are left out, as the bulk grants must do.
    std::set<int> catalogueRights(int group, bool withoutExcluded)
    {
        std::set<int> rights;
        // Group 0 stands for the whole catalogue.
        QSqlQuery query = group
                              ? db->exec(QStringLiteral("select 编号 from 权限明细 where 组别=:g"),
                                         {{"g", group}})
                              : db->exec(QStringLiteral("select 编号 from 权限明细"));
        while (query.next()) {
            const int right = query.value(0).toInt();
            if (!withoutExcluded || !OperatorRights::RightsGrantedOneByOne().contains(right))
                rights.insert(right);
        }
        return rights;
    }
    // Collects one column of the rows a dataset currently shows. As a set it ignores order and
    // would hide a row that appears twice.
    std::set<int> visible(Dataset &dataset, const char *field)
    {
        std::set<int> values;
        for (int row = 0; row < dataset.recordCount(); ++row)
            values.insert(dataset.valueAt(row, QString::fromUtf8(field)).toInt());
        return values;
    }
    // Changes the session only; no operator is created. The name is the same for any number, even
    // 1000, so what the window allows has to depend on the number.
    void actAs(int operatorId)
    {
        session.CurrentOperatorId = operatorId;
        session.OperatorName = QStringLiteral("管理员乙");
    }
};

TEST_P(OperatorRightsTest, ListShowsTheOwnBranchActiveOperatorsAndTheChosenBranch)
{
    const int head = addOperator(QStringLiteral("总部甲"), 1);
    // The last argument sets 停用. This operator must stay out of the list until
    // SetIncludeDisabled(true) brings him in.
    const int stopped = addOperator(QStringLiteral("总部停"), 1, {}, {}, 1);
    const int branch = addOperator(QStringLiteral("分店甲"), 2);
    auto window = openWindow();
    EXPECT_EQ(visible(window->operators, "编号"), (std::set<int>{1000, head}));

    window->ChooseBranch(QStringLiteral("无此机构"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("没有此企业机构，操作取消")});
    // An unknown branch name must leave the list as it was, not empty it.
    EXPECT_EQ(visible(window->operators, "编号"), (std::set<int>{1000, head}));

    window->ChooseBranch(QStringLiteral("第一分店"));
    EXPECT_EQ(visible(window->operators, "编号"), (std::set<int>{branch}));
    window->ChooseBranch(QStringLiteral("企业总部"));
    window->SetIncludeDisabled(true);
    EXPECT_EQ(visible(window->operators, "编号"), (std::set<int>{1000, head, stopped}));
}

TEST_P(OperatorRightsTest, CatalogueHidesTheReservedRightsFromAllButTheSystemOperator)
{
    const std::set<int> hidden{11, 234, 40};
    // 1001 was never added here: being someone other than 1000 is enough to lose the reserved
    // rights. Right 25 is the counter-check, visible to both viewers.
    for (int viewer : {1000, 1001}) {
        actAs(viewer);
        auto window = openWindow();
        ASSERT_TRUE(window->groups.locate(QStringLiteral("权限组别"), 1));
        const std::set<int> shown = visible(window->catalogue, "编号");
        for (int right : hidden)
            EXPECT_EQ(shown.count(right), viewer == 1000 ? 1u : 0u) << viewer << " " << right;
        EXPECT_EQ(shown.count(25), 1u);
    }
}

TEST_P(OperatorRightsTest, GroupGrantReplacesTheGroupAndSkipsTheOneByOneRights)
{
    const int id = addOperator(QStringLiteral("张三"));
    // 11, 38 and 25 belong to group 1 and 51 to another, so the rights list for group 1 shows
    // three of the four.
    grant(id, {11, 38, 25, 51});
    auto window = openWindow();
    select(*window, id, 1);
    EXPECT_EQ(visible(window->rights, "权限编号"), (std::set<int>{11, 38, 25}));

    messages.answers << Messages::Answer::Yes;
    ASSERT_TRUE(window->GrantGroup());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是添加操作员-张三 本组操作权限？")});
    // The grant replaces the group rather than adding to it: 11 and 38 were held before, but as
    // rights granted one by one they are gone afterwards and have to be given again singly.
    std::set<int> expected = catalogueRights(1, true);
    expected.insert(51); // another group's right stays
    EXPECT_EQ(grantedRights(id), expected);
    for (int right : {11, 44, 234, 38, 39, 235, 40})
        EXPECT_EQ(grantedRights(id).count(right), 0u) << right;
    EXPECT_EQ(visible(window->rights, "权限编号").size(), catalogueRights(1, true).size());

    messages.answers << Messages::Answer::Yes;
    ASSERT_TRUE(window->RevokeGroup());
    // Revoking takes away group 1 and nothing else, so 51 is left from the four rights granted at
    // the start.
    EXPECT_EQ(grantedRights(id), std::set<int>{51});
    EXPECT_EQ(messages.log.last().caption, QStringLiteral("警告!"));
}

// A sales clerk given the 销售管理 group can print the sales returns he writes; the owner who
// grants the sales and till reports reads in the catalogue that they show cost and profit.
TEST_P(OperatorRightsTest, TheCatalogueGroupsTheReturnsPrintWithSalesAndWarnsOfCostInReports)
{
    const int id = addOperator(QStringLiteral("销售员"));
    auto window = openWindow();
    select(*window, id, 4);
    ASSERT_TRUE(window->GrantGroup());
    for (int right : {31, 32, 30})
        EXPECT_EQ(grantedRights(id).count(right), 1u) << right;

    // Only the group cursor has to move here: the catalogue shows the rights of the chosen group,
    // and 170 and 172 can be located only under group 9.
    select(*window, id, 9);
    for (int right : {170, 172}) {
        ASSERT_TRUE(window->catalogue.locate(QStringLiteral("编号"), right));
        EXPECT_TRUE(window->catalogue.asString(QStringLiteral("说明"))
                        .contains(QStringLiteral("显示进货成本和利润")))
            << right;
    }
}

TEST_P(OperatorRightsTest, GrantAllReplacesEverythingAndRevokeAllEmptiesIt)
{
    const int id = addOperator(QStringLiteral("张三"));
    grant(id, {38, 44, 1});
    auto window = openWindow();
    // The chosen group must not matter, because the next actions cover the whole catalogue.
    select(*window, id, 3);

    messages.answers << Messages::Answer::No;
    EXPECT_FALSE(window->GrantAll());
    EXPECT_EQ(grantedRights(id), (std::set<int>{38, 44, 1}));

    // Replacing the object empties the recorded texts and the queued answers together. With no
    // answer queued a question counts as agreed to, so GrantAll goes through this time.
    messages = RecordedMessages();
    ASSERT_TRUE(window->GrantAll());
    EXPECT_EQ(grantedRights(id), catalogueRights(0, true));
    // 38 and 44 were held before and are lost: granting everything also leaves out the rights
    // given one by one, and the message tells the user to assign those by hand.
    EXPECT_EQ(grantedRights(id).count(38), 0u);
    EXPECT_EQ(grantedRights(id).count(44), 0u);
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是添加操作员-张三 所有操作权限？")});
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral(
                  "操作员-张三 增加所有的权限成功,高级权限几个比够重要功能需人手分配！")});

    messages = RecordedMessages();
    ASSERT_TRUE(window->RevokeAll());
    EXPECT_TRUE(grantedRights(id).empty());
    EXPECT_EQ(messages.asked, QStringList{QStringLiteral("是否删除操作员-张三 所有操作权限？")});
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("删除操作员-张三 所有操作权限成功！")});
}

TEST_P(OperatorRightsTest, SingleRightsAreAddedOnceAndWithdrawnFromEitherList)
{
    const int id = addOperator(QStringLiteral("张三"));
    auto window = openWindow();
    select(*window, id, 1);
    // AddRight and RemoveRight act on the catalogue row under the cursor, which stays on 36 for
    // the rest of this test.
    ASSERT_TRUE(window->catalogue.locate(QStringLiteral("编号"), 36));

    EXPECT_TRUE(window->AddRight());
    EXPECT_EQ(grantedRights(id), std::set<int>{36});
    EXPECT_FALSE(window->AddRight());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("本权限已添加，操作取消！")});
    EXPECT_EQ(visible(window->rights, "权限编号"), std::set<int>{36});

    EXPECT_TRUE(window->RemoveRight());
    EXPECT_TRUE(grantedRights(id).empty());

    // Written to the table behind the window's back. The next AddRight has to reload the rights
    // list, or locate would not find 25 in it.
    grant(id, {25});
    EXPECT_TRUE(window->AddRight());
    ASSERT_TRUE(window->rights.locate(QStringLiteral("权限编号"), 25));
    // Works on the row of the rights list, not of the catalogue: 25 goes while 36, still under the
    // catalogue cursor, stays.
    EXPECT_TRUE(window->RemoveGrantedRight());
    EXPECT_EQ(grantedRights(id), std::set<int>{36});
}

TEST_P(OperatorRightsTest, OnlyTheSystemOperatorChangesTheSystemOperator)
{
    const int admin = addOperator(QStringLiteral("管理员乙"));
    // With the window's own right in hand, this operator can be refused only because the target is
    // 1000.
    grant(admin, {OperatorRights::RightsWindowRight});
    actAs(admin);
    auto window = openWindow();
    select(*window, 1000, 1);
    const std::pair<const char *, std::function<bool()>> actions[] = {
        {"modify", [&] { return window->BeginModify(); }},
        {"reset password", [&] { return window->ResetPassword(); }},
        {"pass code", [&] { return window->MayAssignPassCode(); }},
        {"delete", [&] { return window->DeleteOperator(); }},
        {"grant all", [&] { return window->GrantAll(); }},
        {"add right", [&] { return window->AddRight(); }},
    };
    for (const auto &[name, action] : actions) {
        messages = RecordedMessages();
        EXPECT_FALSE(action()) << name;
        EXPECT_EQ(messages.shown, QStringList{SystemData}) << name;
        // The refusal has to come before the question, so that nobody confirms something that will
        // not happen.
        EXPECT_TRUE(messages.asked.isEmpty()) << name;
    }
    EXPECT_FALSE(window->isModifying());
    EXPECT_EQ(storedText("密码", 1000), QString());
    EXPECT_TRUE(grantedRights(1000).empty());
}

// The window may have been opened by another operator: whoever presses a button needs the
// window's right at that moment. Without it every action is refused with the missing right
// and nothing changes; the right alone is enough for all of them.
TEST_P(OperatorRightsTest, EveryActionNeedsTheWindowsRightOfWhoeverPressesIt)
{
    const int cashier = addOperator(QStringLiteral("收银员"));
    const int clerk = addOperator(QStringLiteral("张三"), 1, HashPassword(QStringLiteral("abc")));
    // Gives the removing actions something to remove. With both cursors on 36 as well, an action
    // that skipped the check would find a row to work on and change the data.
    grant(clerk, {36});
    auto window = openWindow();
    select(*window, clerk, 1);
    ASSERT_TRUE(window->catalogue.locate(QStringLiteral("编号"), 36));
    ASSERT_TRUE(window->rights.locate(QStringLiteral("权限编号"), 36));
    const std::pair<const char *, std::function<bool()>> actions[] = {
        {"new operator", [&] { return window->PrepareNewOperator(); }},
        {"modify", [&] { return window->BeginModify(); }},
        {"delete", [&] { return window->DeleteOperator(); }},
        {"reset password", [&] { return window->ResetPassword(); }},
        {"pass code", [&] { return window->MayAssignPassCode(); }},
        {"machine numbers", [&] { return window->ClearMachineNumbers(); }},
        {"add right", [&] { return window->AddRight(); }},
        {"remove right", [&] { return window->RemoveRight(); }},
        {"withdraw granted", [&] { return window->RemoveGrantedRight(); }},
        {"grant group", [&] { return window->GrantGroup(); }},
        {"revoke group", [&] { return window->RevokeGroup(); }},
        {"grant all", [&] { return window->GrantAll(); }},
        {"revoke all", [&] { return window->RevokeAll(); }},
    };
    actAs(cashier); // the operator changed while the window stayed open
    for (const auto &[name, action] : actions) {
        messages = RecordedMessages();
        EXPECT_FALSE(action()) << name;
        // ASSERT and not EXPECT, because the next check reads shown[0] and an empty list has no
        // such element.
        ASSERT_EQ(messages.shown.size(), 1) << name;
        EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("需增加权限：")) &&
                    messages.shown[0].contains(QStringLiteral("【权限编号：25】")))
            << name << " " << messages.shown[0].toStdString();
        EXPECT_TRUE(messages.asked.isEmpty()) << name;
    }
    EXPECT_EQ(grantedRights(clerk), std::set<int>{36});
    EXPECT_TRUE(grantedRights(cashier).empty());
    EXPECT_TRUE(VerifyPassword(storedText("密码", clerk), QStringLiteral("abc"), {}));
    EXPECT_FALSE(window->isModifying());
    // 1 is the resting value. PrepareNewOperator would have left 2 and BeginModify 0, so this
    // shows that neither got past the check.
    EXPECT_EQ(session.FormMode, 1);

    // The window is not reopened: the right granted just now counts at the next press, which shows
    // that rights are not remembered from the time of opening.
    grant(cashier, {OperatorRights::RightsWindowRight});
    messages = RecordedMessages();
    EXPECT_TRUE(window->GrantGroup());
    EXPECT_EQ(grantedRights(clerk), catalogueRights(1, true));
}

TEST_P(OperatorRightsTest, TheSystemOperatorMayChangeItselfButNeverDeleteItself)
{
    auto window = openWindow();
    select(*window, 1000, 1);
    EXPECT_TRUE(window->MayAssignPassCode());
    // The one action that stays closed to the system operator on its own row; the others here go
    // through.
    EXPECT_FALSE(window->DeleteOperator());
    EXPECT_EQ(messages.shown, QStringList{SystemData});
    EXPECT_TRUE(window->BeginModify());
    EXPECT_EQ(session.FormMode, 0);
    window->CancelModify();
    EXPECT_EQ(session.FormMode, 1);
}

TEST_P(OperatorRightsTest, AnOperatorWithCashFlowIsKeptOneWithRightsIsDeleted)
{
    const int busy = addOperator(QStringLiteral("收银甲"));
    const int idle = addOperator(QStringLiteral("收银乙"));
    // One row in the cash flow table is enough to make the operator undeletable. He is refused
    // before any question is asked.
    db->exec(QStringLiteral("insert into 财_现金流量表(单号,操作员编号) values ('SK1',:a)"),
             {{"a", busy}});
    grant(idle, {25, 36});
    auto window = openWindow();

    select(*window, busy);
    EXPECT_FALSE(window->DeleteOperator());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("本操作员已产生业务数据,不能删除!")});
    EXPECT_TRUE(messages.asked.isEmpty());

    select(*window, idle);
    messages = RecordedMessages();
    messages.answers << Messages::Answer::No;
    EXPECT_FALSE(window->DeleteOperator());
    EXPECT_NE(operatorId(QStringLiteral("收银乙")), 0);

    EXPECT_TRUE(window->DeleteOperator());
    EXPECT_EQ(operatorId(QStringLiteral("收银乙")), 0);
    // Deleting removes the operator but leaves his rights rows under the old number. Code that
    // gives out operator numbers must not reuse one, or the new operator would inherit these
    // rights.
    EXPECT_EQ(grantedRights(idle), (std::set<int>{25, 36}));
    EXPECT_EQ(logRows(QStringLiteral("操作员删除")), 1);
    EXPECT_FALSE(window->operators.locate(QStringLiteral("编号"), idle));
}

TEST_P(OperatorRightsTest, ResetStoresTheDefaultPasswordAndTellsIt)
{
    const int id = addOperator(QStringLiteral("张三"), 1, HashPassword(QStringLiteral("abc")));
    auto window = openWindow();
    select(*window, id);

    messages.answers << Messages::Answer::No;
    EXPECT_FALSE(window->ResetPassword());
    EXPECT_EQ(messages.asked,
              QStringList{QStringLiteral("是否恢复操作员-张三 的密码为系统默认值？")});
    // After a No the old password must still be the stored one.
    EXPECT_TRUE(VerifyPassword(storedText("密码", id), QStringLiteral("abc"), {}));

    messages = RecordedMessages();
    EXPECT_TRUE(window->ResetPassword());
    const QString stored = storedText("密码", id);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(VerifyPassword(stored, DefaultPassword, {}));
    EXPECT_FALSE(VerifyPassword(stored, QStringLiteral("abc"), {}));
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("修改操作员-张三 的密码为系统默认值成功,密码是：") +
                          DefaultPassword});
}

TEST_P(OperatorRightsTest, RenameIsCheckedForUniquenessWhenPosted)
{
    const int id = addOperator(QStringLiteral("张三"));
    addOperator(QStringLiteral("李四"));
    auto window = openWindow();
    select(*window, id);
    ASSERT_TRUE(window->BeginModify());
    // While an operator is being modified the rights list is closed and the window refuses to
    // close; PostModify or CancelModify ends that state.
    EXPECT_FALSE(window->rights.isOpen());
    EXPECT_FALSE(window->CanClose());
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("业务正在进行,请先保存或取消-操作员管理!")});

    // Names are compared after trimming, so 李四 with spaces around it is still a duplicate and two
    // blanks count as empty.
    const std::pair<const char *, const char *> refused[] = {
        {"李四", "操作员名字相同，请重新更改!"},
        {" 李四 ", "操作员名字相同，请重新更改!"},
        {"", "请输入新操作员名字!"},
        {"  ", "请输入新操作员名字!"},
    };
    for (const auto &[name, message] : refused) {
        messages = RecordedMessages();
        window->operators.setValue(QStringLiteral("操作员"), QString::fromUtf8(name));
        EXPECT_FALSE(window->PostModify()) << name;
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(message)});
        // A refused post keeps the edit open, which is why the loop can type the next name without
        // another BeginModify.
        EXPECT_TRUE(window->isModifying());
    }
    EXPECT_EQ(storedText("操作员", id), QStringLiteral("张三"));

    // Stored without the surrounding blanks. The same post also disables the operator, so the
    // reloaded list no longer contains him.
    window->operators.setValue(QStringLiteral("操作员"), QStringLiteral(" 张三丰 "));
    window->operators.setValue(QStringLiteral("停用"), 1);
    EXPECT_TRUE(window->PostModify());
    EXPECT_FALSE(window->isModifying());
    EXPECT_EQ(session.FormMode, 1);
    EXPECT_EQ(storedText("操作员", id), QStringLiteral("张三丰"));
    EXPECT_EQ(storedText("停用", id), QStringLiteral("1"));
    EXPECT_FALSE(window->operators.locate(QStringLiteral("编号"), id)) << "disabled: filtered out";
    EXPECT_TRUE(window->CanClose());
}

TEST_P(OperatorRightsTest, TheModifiedOperatorStaysSelectedAfterConfirmOrCancel)
{
    addOperator(QStringLiteral("张三"));
    // Added last, after 1000 and 张三, so a reload that simply fell back to the first row would be
    // noticed.
    const int id = addOperator(QStringLiteral("李四"));
    auto window = openWindow();
    select(*window, id);
    // The order matters: the confirming round stores 李四四, and the cancelling round expects to
    // return to that name.
    for (const bool confirm : {true, false}) {
        ASSERT_TRUE(window->BeginModify());
        window->operators.setValue(QStringLiteral("操作员"), QStringLiteral("李四四"));
        if (confirm)
            ASSERT_TRUE(window->PostModify());
        else
            window->CancelModify();
        EXPECT_EQ(window->operators.asInt(QStringLiteral("编号")), id) << confirm;
        EXPECT_EQ(window->selectedOperatorId(), id) << confirm;
        EXPECT_EQ(window->selectedOperatorName(), QStringLiteral("李四四")) << confirm;
    }
}

TEST_P(OperatorRightsTest, MachineNumbersAreClearedOnlyAfterTheQuestion)
{
    // Only the first element spells out std::pair; the type of the list is deduced from it and the
    // other braces convert to it.
    for (auto [name, number] : {std::pair{"server", 0}, {"pc-1", 1}, {"pc-2", 2}})
        db->exec(QStringLiteral("insert into jywjh(jqname,autoid) values (:a,:b)"),
                 {{"a", QString::fromUtf8(name)}, {"b", number}});
    auto window = openWindow();
    messages.answers << Messages::Answer::No;
    EXPECT_FALSE(window->ClearMachineNumbers());
    EXPECT_EQ(count(QStringLiteral("select count(*) from jywjh")), 3);
    ASSERT_EQ(messages.asked.size(), 1);
    EXPECT_TRUE(messages.asked[0].contains(QStringLiteral("重新登陆")));

    messages = RecordedMessages();
    EXPECT_TRUE(window->ClearMachineNumbers());
    // Of the three rows one has to survive, so clearing must not empty the whole table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from jywjh")), 1);
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral(
                  "清空系统机号记录成功，局域网内每台机器登陆系统后会重新分配机器代号~！")});
}

TEST_P(OperatorRightsTest, NewOperatorButtonTellsToReopenAndOpensTheNewOperatorPage)
{
    auto window = openWindow();
    window->PrepareNewOperator();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral(
                                  "新增操作员后请退出权限分配页面重新进入再分配使用权限~！")});
    // 2 is the value that makes OperatorManagement open its new operator page.
    EXPECT_EQ(session.FormMode, 2);
    addOperator(QStringLiteral("新来的"));
    // addOperator stands in for the dialog. Closing it has to put FormMode back to 1 and reload
    // the operators, or the new one could not be located.
    window->OperatorDialogClosed();
    EXPECT_EQ(session.FormMode, 1);
    EXPECT_TRUE(
        window->operators.locate(QStringLiteral("编号"), operatorId(QStringLiteral("新来的"))));
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatorRightsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OperatorRightsTest);

} // namespace
