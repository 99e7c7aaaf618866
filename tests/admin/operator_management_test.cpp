/*
 * Checks the two pages of the operator dialog: changing the own password and adding an operator.
 * Both take the typed boxes and a focus by reference, so a test reads four results from a call:
 * the return value, the message shown, the box to focus and what is left in the boxes. The
 * database is then read back to see that a refusal stored and logged nothing, while a success
 * wrote its data and one log row. Most refusals are table-driven, with messages replaced before
 * each case.
 */
#include "admin/operator_management.h"
#include "common/routines/passwords.h"
#include "core/data/db_error.h"
#include "tests/admin/admin_fixture.h"

namespace {

using Box = OperatorManagement::Box;

class OperatorManagementTest : public AdminTest {
protected:
    // Builds a new object for each call, so a test can change the session between two calls
    // without keeping an instance in step. Prefix must be the one that LegacyDigest gets, or an
    // old digest would not verify.
    OperatorManagement logic() { return OperatorManagement(session, *dm, messages, Prefix); }
    const QString Prefix = QStringLiteral("590417");
};

// One attempt: the password in the database, the three boxes as typed, and what the call must
// leave behind. An empty storedPassword means that the operator still has DefaultPassword.
struct PasswordCase {
    const char *rule;
    const char *storedPassword; // what the operator's password is
    const char *oldBox, *newBox, *confirmBox;
    bool saved;
    const char *message;
    Box focus;
    const char *oldAfter, *newAfter, *confirmAfter;
};

TEST_P(OperatorManagementTest, PasswordChangeChecksInOrderAndClearsTheRightBoxes)
{
    const QString Default = DefaultPassword;
    // An empty old box stands for the default password, so it passes in the first case and fails
    // in the second, where abc is stored. Empty boxes are reported before a mismatch: with new
    // empty and confirmation n1 the message asks for the new password. A wrong old password
    // empties all three boxes, a mismatch only the new two.
    const PasswordCase cases[] = {
        {"empty old box is the default password", "", "", "n1", "n1", true,
         "操作员密码修改成功，下次登陆就会生效!", Box::None, "", "n1", "n1"},
        {"empty old box fails for a set password", "abc", "", "n1", "n1", false,
         "旧密码错误,请重新输入正确密码!", Box::OldPassword, "", "", ""},
        {"wrong old password clears all three", "abc", "abd", "n1", "n1", false,
         "旧密码错误,请重新输入正确密码!", Box::OldPassword, "", "", ""},
        {"new password required", "abc", "abc", "", "n1", false, "请输入新密码!", Box::NewPassword,
         "abc", "", "n1"},
        {"confirmation required", "abc", "abc", "n1", "", false, "请确认密码!",
         Box::ConfirmPassword, "abc", "n1", ""},
        {"mismatch clears new and confirm", "abc", "abc", "n1", "n2", false,
         "确认新密码不对，请重新输入!", Box::NewPassword, "abc", "", ""},
        {"right old password", "abc", "abc", "n1", "n1", true,
         "操作员密码修改成功，下次登陆就会生效!", Box::None, "abc", "n1", "n1"},
    };
    for (const PasswordCase &c : cases) {
        SCOPED_TRACE(c.rule);
        const QString name = QStringLiteral("改密");
        // The same name is used in each round, so the operator of the round before has to go
        // first. His log rows stay, which is why the log is compared with logsBefore and not with
        // a fixed number.
        db->exec(QStringLiteral("delete from 操作员 where 操作员=:n"), {{"n", name}});
        const QString stored = QString::fromUtf8(c.storedPassword);
        const int id = addOperator(name, 1, HashPassword(stored.isEmpty() ? Default : stored));
        session.CurrentOperatorId = id;
        session.OperatorName = name;
        messages = RecordedMessages();
        const int logsBefore = logRows(QStringLiteral("修改密码"));

        OperatorManagement::PasswordBoxes boxes{QString::fromUtf8(c.oldBox),
                                                QString::fromUtf8(c.newBox),
                                                QString::fromUtf8(c.confirmBox)};
        Box focus = Box::None;
        EXPECT_EQ(logic().ChangePassword(boxes, focus), c.saved);
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(boxes.oldPassword, QString::fromUtf8(c.oldAfter));
        EXPECT_EQ(boxes.newPassword, QString::fromUtf8(c.newAfter));
        EXPECT_EQ(boxes.confirmPassword, QString::fromUtf8(c.confirmAfter));
        const QString after = storedText("密码", id);
        // No case starts with n1 as the stored password and each successful one types n1, so n1
        // verifies exactly when the change was saved.
        EXPECT_EQ(VerifyPassword(after, QStringLiteral("n1"), Prefix), c.saved);
        EXPECT_EQ(logRows(QStringLiteral("修改密码")), logsBefore + (c.saved ? 1 : 0));
    }
}

TEST_P(OperatorManagementTest, OldDigestStillOpensThePasswordChange)
{
    // Stores abc in the old digest form. The change must accept it as the old password and write
    // the new one in the argon2id form, so an operator leaves the old form with his first change.
    const int id =
        addOperator(QStringLiteral("老用户"), 1, LegacyDigest(Prefix, QStringLiteral("abc")));
    session.CurrentOperatorId = id;
    OperatorManagement::PasswordBoxes boxes{QStringLiteral("abc"), QStringLiteral("xyz"),
                                            QStringLiteral("xyz")};
    Box focus;
    EXPECT_TRUE(logic().ChangePassword(boxes, focus));
    EXPECT_TRUE(storedText("密码", id).startsWith(QStringLiteral("$argon2id$")));
}

// There is no saved field as in PasswordCase: each case here is a refusal.
struct NewOperatorCase {
    const char *rule;
    const char *branch, *name, *password, *confirm;
    const char *message;
    Box focus;
    const char *passwordAfter, *confirmAfter;
};

TEST_P(OperatorManagementTest, NewOperatorChecksInOrderAndRefusesADuplicateName)
{
    addOperator(QStringLiteral("张三"));
    // A mismatch puts the focus on the name, not on the password, and empties both password boxes;
    // the other refusals leave them as typed. The limit is 10 characters and the long name has 11.
    // A branch name that does not exist gets the same answer as an empty one.
    const NewOperatorCase cases[] = {
        {"branch required", "", "李四", "p", "p", "请选择所属企业机构名称!", Box::Branch, "p", "p"},
        {"name required", "第一分店", "", "p", "p", "请输入新操作员名字!", Box::Name, "p", "p"},
        {"password required", "第一分店", "李四", "", "p", "请输入操作员口令!", Box::Password, "",
         "p"},
        {"confirmation required", "第一分店", "李四", "p", "", "请确认口令!", Box::PasswordConfirm,
         "p", ""},
        {"mismatch clears both", "第一分店", "李四", "p", "q", "确认操作口令不对，请重新输入!",
         Box::Name, "", ""},
        {"duplicate name", "第一分店", "张三", "p", "p", "操作员名字相同，请重新更改!", Box::Name,
         "p", "p"},
        // Login trims what it is given, so "张三 " would be a second 张三 nobody can log in as.
        {"duplicate once trimmed", "第一分店", " 张三 ", "p", "p", "操作员名字相同，请重新更改!",
         Box::Name, "p", "p"},
        {"blank name", "第一分店", "   ", "p", "p", "请输入新操作员名字!", Box::Name, "p", "p"},
        {"name too long", "第一分店", "一二三四五六七八九十一", "p", "p",
         "操作员名字不能超过10个字!", Box::Name, "p", "p"},
        {"unknown branch", "无此机构", "李四", "p", "p", "请选择所属企业机构名称!", Box::Branch,
         "p", "p"},
    };
    const int operatorsBefore = count(QStringLiteral("select count(*) from 操作员"));
    for (const NewOperatorCase &c : cases) {
        SCOPED_TRACE(c.rule);
        messages = RecordedMessages();
        OperatorManagement::NewOperatorBoxes boxes{
            QString::fromUtf8(c.branch), QString::fromUtf8(c.name), QString::fromUtf8(c.password),
            QString::fromUtf8(c.confirm)};
        Box focus = Box::None;
        EXPECT_FALSE(logic().AddOperator(boxes, focus));
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(boxes.password, QString::fromUtf8(c.passwordAfter));
        EXPECT_EQ(boxes.confirmPassword, QString::fromUtf8(c.confirmAfter));
    }
    // Checked once after all the rounds: a single operator or log row written by any refused case
    // would show here.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作员")), operatorsBefore);
    EXPECT_EQ(logRows(QStringLiteral("新增操作员")), 0);
}

TEST_P(OperatorManagementTest, NewOperatorGetsTheBranchAHashAndNoRightsAndOneLogRow)
{
    // The quote in the name has to get through the insert and the lookup unchanged.
    OperatorManagement::NewOperatorBoxes boxes{QStringLiteral("第一分店"), QStringLiteral("O'Ne"),
                                               QStringLiteral("pw"), QStringLiteral("pw")};
    Box focus;
    ASSERT_TRUE(logic().AddOperator(boxes, focus));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("新增操作员成功!")});
    const int id = operatorId(QStringLiteral("O'Ne"));
    // 1000 is the system operator, so a new one must get a number above it.
    ASSERT_GT(id, 1000);
    EXPECT_EQ(storedText("shopid", id), QStringLiteral("2"));
    const QString stored = storedText("密码", id);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("pw"), Prefix));
    EXPECT_EQ(storedText("停用", id), QStringLiteral("0"));
    EXPECT_TRUE(grantedRights(id).empty());
    EXPECT_EQ(logRows(QStringLiteral("新增操作员")), 1);
}

TEST_P(OperatorManagementTest, FailedInsertLeavesNoLogRow)
{
    addOperator(QStringLiteral("分店甲"), 2);
    // One operator per branch from now on, so the next insert fails inside the save.
    db->execDirect(QStringLiteral("CREATE UNIQUE INDEX ux_one_per_branch ON 操作员 (shopid)"));
    // 第一分店 is branch 2, where 分店甲 already sits, so the input passes the checks and only the index
    // stops the insert. The error must reach the caller, with neither a log row nor a success
    // message before it.
    OperatorManagement::NewOperatorBoxes boxes{QStringLiteral("第一分店"), QStringLiteral("分店乙"),
                                               QStringLiteral("pw"), QStringLiteral("pw")};
    Box focus;
    EXPECT_THROW(logic().AddOperator(boxes, focus), DbError);
    EXPECT_EQ(operatorId(QStringLiteral("分店乙")), 0);
    EXPECT_EQ(logRows(QStringLiteral("新增操作员")), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_P(OperatorManagementTest, OperatorOfOneBranchAddsOnlyToTheOwnBranch)
{
    session.AllBranchesFlag = 0;
    session.CurrentBranchId = 2;
    session.CurrentBranchIdText = QStringLiteral("2");
    EXPECT_EQ(logic().branchNames(), QStringList{QStringLiteral("第一分店")});

    // 企业总部 exists but lies outside the own branch. Leaving it out of branchNames() is not enough:
    // a name handed in directly must be refused as well.
    OperatorManagement::NewOperatorBoxes boxes{QStringLiteral("企业总部"), QStringLiteral("李四"),
                                               QStringLiteral("p"), QStringLiteral("p")};
    Box focus;
    EXPECT_FALSE(logic().AddOperator(boxes, focus));
    EXPECT_EQ(focus, Box::Branch);
    EXPECT_EQ(operatorId(QStringLiteral("李四")), 0);

    session.AllBranchesFlag = 1;
    EXPECT_EQ(logic().branchNames(),
              (QStringList{QStringLiteral("企业总部"), QStringLiteral("第一分店")}));
}

TEST_P(OperatorManagementTest, TheOpenerChoosesThePageThroughFormMode)
{
    // The opener leaves the page number in session.FormMode. Only 2 opens the new operator page
    // here; 0 falls back to the password page like 1.
    const std::pair<int, OperatorManagement::Page> cases[] = {
        {1, OperatorManagement::Page::ChangePassword},
        {2, OperatorManagement::Page::NewOperator},
        {0, OperatorManagement::Page::ChangePassword},
    };
    for (auto [mode, page] : cases) {
        session.FormMode = mode;
        EXPECT_EQ(logic().page(), page) << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OperatorManagementTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// Without this, googletest reports a failure for a suite that ends up with no parameter values, as
// it would if testEngines() returned an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OperatorManagementTest);

} // namespace
