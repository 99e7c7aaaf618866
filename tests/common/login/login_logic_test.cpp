/*
 * Checks the login from the shown dialog to the filled session, on each engine that testEngines()
 * returns. A parameterized test gets a new LoginFixture, may change its fields, then calls show()
 * followed by picks, logIn() or cancel(), and compares the outcome with the session, the messages
 * and the connection in use. Tests of a refused or cancelled login also look at what must have
 * stayed as it was. The two plain tests near the end need no fixture and pass values straight to
 * ReportFolderFor and MainWindowCaption.
 */
#include "login_fixture.h"

#include "common/login/machine_number.h"
#include "tests/support/older_account_set.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class LoginLogicTest : public ::testing::TestWithParam<Engine> {
protected:
    // Tests that loop over cases replace f, directly or by calling this again, so that no operator
    // or message carries over from one round to the next.
    void SetUp() override { f = std::make_unique<LoginFixture>(GetParam()); }
    // Logs in on a freshly shown dialog.
    LoginLogic::Result showAndLogIn(const QString &name, const QString &password)
    {
        // EXPECT_EQ and not ASSERT_EQ, because a fatal assertion returns without a value and
        // cannot stand in a function that has a result. The login is therefore still tried when
        // show() fails.
        EXPECT_EQ(f->logic().show(), LoginLogic::Prepared::Ready);
        return f->logic().logIn(name, password);
    }
    QString operatorPassword(const QString &name)
    {
        return f->sets["qoln"]
            ->scalar(QStringLiteral("select 密码 from 操作员 where 操作员=:a"), {{"a", name}})
            .toString();
    }

    std::unique_ptr<LoginFixture> f;
};

using Result = LoginLogic::Result;
using Prepared = LoginLogic::Prepared;

TEST_P(LoginLogicTest, LoginPathsByDeploymentCatalogAndOperator)
{
    // DateDiffers moves the local day one ahead of the server's; RemoteDown and BusinessDown make
    // the fixture's connect() throw for the catalog or for the account sets.
    enum class Catalog { Ok, DateDiffers, RemoteDown, BusinessDown };
    struct Case {
        const char *rule;
        QString type;
        Catalog catalog;
        QString name, password;
        Prepared prepared;
        // In a row that expects Terminate logIn() is not called; the value then only says that
        // nobody is logged in.
        Result result;
        QStringList messages;
    };
    const QString wrong = WrongPasswordText;
    // The clerk and gone share the password pw, so the refusal of gone comes from its disabled
    // flag and not from the password. The date messages print days without leading zeros: the
    // server's 2024-3-15 against the local 2024-3-16.
    const Case cases[] = {
        {"stand-alone, system operator, empty box",
         StandAlone,
         Catalog::Ok,
         QStringLiteral("系统管理员"),
         QString(),
         Prepared::Ready,
         Result::LoggedIn,
         {}},
        {"LAN, dates agree, clerk",
         Lan,
         Catalog::Ok,
         QStringLiteral("clerk"),
         QStringLiteral("pw"),
         Prepared::Ready,
         Result::LoggedIn,
         {}},
        {"LAN, wrong password",
         Lan,
         Catalog::Ok,
         QStringLiteral("clerk"),
         QStringLiteral("px"),
         Prepared::Ready,
         Result::WrongPassword,
         {wrong}},
        {"LAN, disabled operator by name",
         Lan,
         Catalog::Ok,
         QStringLiteral("gone"),
         QStringLiteral("pw"),
         Prepared::Ready,
         Result::WrongPassword,
         {wrong}},
        {"LAN, server date differs",
         Lan,
         Catalog::DateDiffers,
         QStringLiteral("clerk"),
         QStringLiteral("pw"),
         Prepared::Ready,
         Result::Refused,
         {QStringLiteral("主机服务器日期是:2024-3-15, 本机日期是：2024-3-16 两机日期不相符，"
                         "为免操作错误，请退出软件校对本机与主机时间!")}},
        {"empty operator box",
         StandAlone,
         Catalog::Ok,
         QString(),
         QString(),
         Prepared::Ready,
         Result::NoOperator,
         {QStringLiteral("请选择操作人员或输入通行代码!")}},
        {"internet, all answers",
         Internet,
         Catalog::Ok,
         QStringLiteral("clerk"),
         QStringLiteral("pw"),
         Prepared::Ready,
         Result::LoggedIn,
         {}},
        {"internet, server date differs",
         Internet,
         Catalog::DateDiffers,
         QStringLiteral("clerk"),
         QStringLiteral("pw"),
         Prepared::Ready,
         Result::Refused,
         {QStringLiteral("远程服务器日期是:2024-3-15, 本机日期是：2024-3-16 日期不相符，"
                         "为免操作错误，请退出软件校对本机与主机时间!")}},
        {"internet, remote catalog down",
         Internet,
         Catalog::RemoteDown,
         {},
         {},
         Prepared::Terminate,
         Result::Refused,
         {QStringLiteral("获取主机时间错误~!请联系我们技术人员。")}},
        {"internet, account-set server down",
         Internet,
         Catalog::BusinessDown,
         {},
         {},
         Prepared::Terminate,
         Result::Refused,
         {QStringLiteral("连接远程服务器错误~!请联系我们技术人员。")}},
    };
    for (const Case &c : cases) {
        f = std::make_unique<LoginFixture>(GetParam());
        f->session.DeploymentType = c.type;
        // The fixture's computer is PC1, so another server name makes this machine a client and
        // not the server itself.
        if (c.type != StandAlone)
            f->session.ServerName = QStringLiteral("db-server");
        if (c.catalog == Catalog::DateDiffers)
            f->today = LoginFixture::ServerDay.addDays(1);
        // Both flags are set before logic() is first called, as show() already makes the
        // connections that these rows expect to fail.
        f->catalogDown = c.catalog == Catalog::RemoteDown;
        f->businessDown = c.catalog == Catalog::BusinessDown;
        f->session.AccountSetHost = QStringLiteral("shop-db");

        ASSERT_EQ(f->logic().show(), c.prepared) << c.rule;
        if (c.prepared == Prepared::Ready) {
            EXPECT_EQ(f->logic().logIn(c.name, c.password), c.result) << c.rule;
        }
        EXPECT_EQ(f->messages.shown, c.messages) << c.rule;
        // Only a completed login may name the operator and change the caption. In the other rows
        // the name must still be empty, as the fixture is new.
        const bool in = c.result == Result::LoggedIn;
        EXPECT_EQ(f->session.OperatorName, in ? c.name : QString()) << c.rule;
        EXPECT_EQ(f->logic().caption(), in ? ChangeOperatorCaption : LoginCaption) << c.rule;
    }
}

TEST_P(LoginLogicTest, SuccessfulLoginFillsTheSession)
{
    f->session.DeploymentType = Lan;
    f->session.ServerName = QStringLiteral("db-server");
    ASSERT_EQ(showAndLogIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::LoggedIn);
    const Session &s = f->session;
    // The fixture gave the clerk shopid 2, and the two filters below carry the same number.
    EXPECT_EQ(s.CurrentBranchId, 2);
    EXPECT_EQ(s.CurrentBranchName, QStringLiteral("第一分店"));
    // Both filters bring their own blanks so that they can be appended to a statement. The
    // comparison is exact, down to the two blanks after where.
    EXPECT_EQ(s.BranchAndFilter, QStringLiteral(" and shopid=2 "));
    EXPECT_EQ(s.BranchWhereFilter, QStringLiteral(" where  shopid=2 "));
    EXPECT_EQ(s.CompanyName, QStringLiteral("第一分店"));
    EXPECT_EQ(s.CompanyTitle, QStringLiteral("第一分店"));
    EXPECT_EQ(s.ReceiptTermDays, 30);
    EXPECT_EQ(s.RepairTermDays, 7);
    EXPECT_EQ(s.AutoMnemonicFlag, 1);
    EXPECT_EQ(s.CustomerShareFilter, QString()); // the seed branches share everything
    EXPECT_EQ(s.AccountSetCode, QStringLiteral("QOLN"));
    EXPECT_EQ(s.AccountSetName, QStringLiteral("正式账套"));
    EXPECT_EQ(s.ServerDate, LoginFixture::ServerDay);
    EXPECT_EQ(s.MachineNo, 1); // first computer of the register
    // The settings began with comid 42, so reading 1 here shows that the new machine number was
    // saved as well as put into the session.
    EXPECT_EQ(f->comid(), 1);
    EXPECT_EQ(s.ReportFolder, f->installation->pritFiles()); // the branch shares no templates
    // The caption joins the branch name, the session's EditionName and the wording for the LAN
    // deployment, in this order.
    EXPECT_EQ(f->logic().mainWindowCaption(), QStringLiteral("【第一分店】所有功能局域网多用户-"));
    EXPECT_EQ(f->logic().statusText(), QStringLiteral("     登陆用户: clerk"));
    EXPECT_TRUE(f->dm->Q_Warehouse.isOpen());
    EXPECT_TRUE(f->dm->Q_Customer.isOpen());
}

TEST_P(LoginLogicTest, InternetLoginUpdatesTheCatalogAndFallsBackWhenTheWebIsSilent)
{
    f->session.DeploymentType = Internet;
    f->session.HostedFlag = 1;
    // This 17 and the stored 42 differ on purpose of the checks below: after the login each must
    // still have its own value, so neither was copied over the other and no new number was given.
    f->session.MachineNo = 17;
    f->remoteAnswers = false;
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    // The port is dropped: remote.example:6543 is probed as remote.example. The whole list is
    // compared, so exactly one probe is allowed.
    EXPECT_EQ(f->probed, QStringList{QStringLiteral("http://remote.example/cs.htm")});
    EXPECT_EQ(f->logic().prompt(), QStringLiteral("正式账套-欢迎回来"));
    EXPECT_FALSE(f->logic().accountSetsVisible());
    // Checked before logIn(), so the time of last use must already be in the catalog once the
    // dialog is shown.
    EXPECT_FALSE(
        f->catalog->scalar(QStringLiteral("select 最近上机 from SJKNAME where 账套代码='QOLN'"))
            .isNull());
    ASSERT_EQ(f->logic().logIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::LoggedIn);
    // The probe got no answer, so the address comes from the fallbackRemoteHost that the fixture
    // puts into the settings.
    EXPECT_EQ(f->session.RemoteServerAddress, QStringLiteral("fallback.example"));
    EXPECT_EQ(f->session.AccountSetHost, QStringLiteral("fallback.example")); // hosted
    EXPECT_EQ(f->session.MachineNo, 17);                                      // keeps comid
    EXPECT_EQ(f->comid(), 42);
    EXPECT_EQ(f->session.ReportFolder, f->installation->pritFiles());
    // The last target asked for is the account set's, which shows that the fallback host is used
    // for connecting and not just noted in the session.
    EXPECT_EQ(f->connected.back().host, QStringLiteral("fallback.example"));
}

TEST_P(LoginLogicTest, PickingTheAdministratorAndCancellingLeavesTheSession)
{
    ASSERT_EQ(showAndLogIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::LoggedIn);
    // A copy, because the login works on f->session itself and the values to compare with would
    // change along with it.
    const Session before = f->session;
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    EXPECT_EQ(f->logic().caption(), ChangeOperatorCaption);
    // A pick and a found pass code choose the operator inside the dialog only. The session may
    // change in logIn() alone, so cancel() has to leave the clerk in place.
    EXPECT_TRUE(f->logic().pickOperator(QStringLiteral("系统管理员")));
    EXPECT_EQ(f->logic().lookUpPassCode(QStringLiteral("1000")), LoginLogic::PassCode::Found);
    f->logic().cancel();
    EXPECT_EQ(f->session.OperatorName, QStringLiteral("clerk"));
    EXPECT_EQ(f->session.CurrentOperatorId, before.CurrentOperatorId);
    // An administrator's login sets this flag to 1, so 0 shows that choosing the administrator did
    // not widen the clerk's view to all branches.
    EXPECT_EQ(f->session.AllBranchesFlag, 0);
    EXPECT_EQ(f->session.BranchAndFilter, QStringLiteral(" and shopid=2 "));
    // Nor can a wrong password take the administrator on.
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    EXPECT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QStringLiteral("x")),
              Result::WrongPassword);
    EXPECT_EQ(f->session.CurrentOperatorId, before.CurrentOperatorId);
}

// The earlier operator's windows are closed only at a change of operator whose password is
// right; while one of them stays open the earlier operator stays logged in.
TEST_P(LoginLogicTest, AChangeOfOperatorClosesTheEarlierWindowsOrKeepsTheEarlierOperator)
{
    int asked = 0;
    bool windowsClose = false;
    // Captured by reference, so the test can change the answer between two logins and count how
    // often the login asked.
    f->logic().setCloseEarlierWindows([&] {
        ++asked;
        return windowsClose;
    });
    ASSERT_EQ(showAndLogIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::LoggedIn);
    // A first login has no earlier operator, so there are no windows to close.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(showAndLogIn(QStringLiteral("系统管理员"), QStringLiteral("x")),
              Result::WrongPassword);
    // The password is checked before the windows are asked to close; a mistyped one must not cost
    // the clerk any open work.
    EXPECT_EQ(asked, 0);

    // There is no new show() here: after a failed attempt the same dialog accepts another. The
    // password is right this time, so the callback is asked and its false keeps the clerk logged
    // in.
    EXPECT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QString()), Result::WindowsKept);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f->session.OperatorName, QStringLiteral("clerk"));
    EXPECT_EQ(f->session.AllBranchesFlag, 0);
    EXPECT_EQ(f->logic().statusText(), QStringLiteral("     登陆用户: clerk"));

    windowsClose = true;
    // The refusal is not remembered. The callback is asked a second time, and its true lets the
    // change go through.
    EXPECT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QString()), Result::LoggedIn);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f->session.CurrentOperatorId, 1000);
}

TEST_P(LoginLogicTest, DisabledOperatorCannotComeInByPassCode)
{
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    EXPECT_FALSE(f->logic().operators().contains(QStringLiteral("gone")));
    // 888 is the pass code of gone. The code exists in the table, yet a disabled operator gets the
    // same answer as an unknown code.
    EXPECT_EQ(f->logic().lookUpPassCode(QStringLiteral("888")), LoginLogic::PassCode::NotFound);
    EXPECT_FALSE(f->logic().pickOperator(QStringLiteral("gone")));
    // Neither the failed code nor the failed pick has chosen anybody, so there is nothing to
    // confirm yet.
    EXPECT_FALSE(f->logic().okEnabled());
    EXPECT_EQ(f->logic().lookUpPassCode(QStringLiteral("777")), LoginLogic::PassCode::Found);
    EXPECT_EQ(f->logic().pickedOperator(), QStringLiteral("clerk"));
    EXPECT_EQ(f->logic().prompt(), QStringLiteral("clerk所属机构：第一分店"));
    // Of the two failed tries only the pass code is told to the user; the refused pick by name
    // adds no message.
    EXPECT_EQ(f->messages.shown, QStringList{QStringLiteral("不正确的通行代码，请重新输入!")});
}

TEST_P(LoginLogicTest, PassCodeWithAQuoteIsOnlyAWrongCode)
{
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    // Joined into the statement, these texts would change what it does: the first would match
    // every operator, the second would empty the table. Treated as a value, each is just a code
    // that nobody has.
    const QString attacks[] = {QStringLiteral("' or '1'='1"),
                               QStringLiteral("x'; delete from 操作员; --")};
    for (const QString &code : attacks)
        EXPECT_EQ(f->logic().lookUpPassCode(code), LoginLogic::PassCode::NotFound);
    EXPECT_EQ(f->logic().lookUpPassCode(QString()), LoginLogic::PassCode::Empty);
    EXPECT_EQ(f->messages.shown.last(), QStringLiteral("请输入操作员通行代码~!"));
    // The system operator that comes with the set, plus clerk and gone from the fixture, make
    // three; any fewer would mean that a code had run as SQL.
    EXPECT_EQ(f->sets["qoln"]->scalar(QStringLiteral("select count(*) from 操作员")).toInt(), 3);
}

TEST_P(LoginLogicTest, DateMismatchKeepsOkDisabledWhateverOperatorIsPicked)
{
    f->session.DeploymentType = Lan;
    f->session.ServerName = QStringLiteral("db-server");
    // A local day behind the server's, 2024-3-14 against 2024-3-15, counts as a mismatch just as a
    // day ahead does.
    f->today = LoginFixture::ServerDay.addDays(-1);
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    EXPECT_TRUE(f->logic().dateMismatch());
    for (const QString &name : {QStringLiteral("clerk"), QStringLiteral("系统管理员")}) {
        // The pick itself succeeds; it is the date that holds OK back, so a later pick must not
        // enable the button again.
        EXPECT_TRUE(f->logic().pickOperator(name));
        EXPECT_FALSE(f->logic().okEnabled()) << name.toStdString();
    }
    // Called although OK is disabled, so the refusal has to come from logIn() itself and not from
    // the state of the button.
    EXPECT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QString()), Result::Refused);
    EXPECT_TRUE(f->session.OperatorName.isEmpty());
}

TEST_P(LoginLogicTest, ChangingOperatorKeepsTheAccountSet)
{
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    ASSERT_TRUE(f->logic().accountSetsVisible());
    ASSERT_EQ(f->logic().accountSets().size(), 2); // "网上提交" is never listed
    EXPECT_EQ(f->logic().currentAccountSet(), 0);
    // Index 1 is SHOP2, as 0 is the current set QOLN. The pick is only a choice until logIn()
    // succeeds; then the session's code and the data module's connection both change to the new
    // set.
    f->logic().pickAccountSet(1);
    ASSERT_EQ(f->logic().logIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::LoggedIn);
    EXPECT_EQ(f->session.AccountSetCode, QStringLiteral("SHOP2"));
    EXPECT_EQ(f->dm->Connection1(), f->sets["shop2"]);

    // Somebody is logged in now, so this dialog changes the operator within the open set and does
    // not offer the sets.
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    EXPECT_FALSE(f->logic().accountSetsVisible());
    f->logic().pickAccountSet(0); // the grid is hidden: no switch
    ASSERT_EQ(f->logic().logIn(QStringLiteral("系统管理员"), QString()), Result::LoggedIn);
    EXPECT_EQ(f->session.AccountSetCode, QStringLiteral("SHOP2"));
    EXPECT_EQ(f->dm->Connection1(), f->sets["shop2"]);
    EXPECT_EQ(f->session.AllBranchesFlag, 1);
}

TEST_P(LoginLogicTest, CancelledFirstChoiceOfAnotherAccountSetKeepsTheConnection)
{
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    f->logic().pickAccountSet(1);
    f->logic().cancel();
    // With no login completed the data module must still hold the set it was started with, and the
    // session, which began without an account-set code, must not have gained one.
    EXPECT_EQ(f->dm->Connection1(), f->sets["qoln"]);
    EXPECT_TRUE(f->session.AccountSetCode.isEmpty());
}

TEST_P(LoginLogicTest, MachineRegisterFullRefusesTheLoginAndKeepsTheSession)
{
    f->session.DeploymentType = Lan;
    f->session.ServerName = QStringLiteral("db-server");
    // Takes every number from 1 to HighestMachineNo for other machines, so none is left to give to
    // this one.
    for (int n = 1; n <= HighestMachineNo; ++n)
        f->sets["qoln"]->exec(QStringLiteral("insert into jywjh(jqname,autoid) values(:a,:b)"),
                              {{"a", QStringLiteral("pc%1").arg(n)}, {"b", n}});
    // The password is right, so the refusal comes from the full register. It must come before the
    // session is filled, or a refused clerk would be left standing as the operator.
    EXPECT_EQ(showAndLogIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::Refused);
    EXPECT_EQ(f->messages.shown, QStringList{MachineRegisterFullText});
    EXPECT_TRUE(f->session.OperatorName.isEmpty());
    EXPECT_EQ(f->logic().caption(), LoginCaption);
}

TEST_P(LoginLogicTest, AccountSetThatCannotOpenItsListsLeavesSessionAndConnection)
{
    // Only shop2 loses the table. The login then fails on the set it is changing to, while qoln
    // stays whole and must still be the connected one afterwards.
    f->sets["shop2"]->execDirect(QStringLiteral("DROP TABLE 工作种类")); // a look-up's table
    ASSERT_EQ(f->logic().show(), Prepared::Ready);
    f->logic().pickAccountSet(1);
    EXPECT_EQ(f->logic().logIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::Refused);
    EXPECT_TRUE(f->session.OperatorName.isEmpty());
    EXPECT_EQ(f->dm->Connection1(), f->sets["qoln"]);
    EXPECT_EQ(f->logic().caption(), LoginCaption);
}

// The server dropped the business connection while a clerk worked, and a window's statement
// found out. Logging in again while the server is away is refused with the reason in words;
// once it is back the login connects again, and the connection the windows hold saves.
TEST_P(LoginLogicTest, LoggingInAgainAfterALostServerConnectionConnectsAgain)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only a server connection can be lost";
    const QString clerk = QStringLiteral("clerk"), password = QStringLiteral("pw");
    f->session.DeploymentType = Lan;
    f->session.ServerName = QStringLiteral("db-server");
    ASSERT_EQ(showAndLogIn(clerk, password), Result::LoggedIn);
    // Held here as an open window would hold it. The later checks need this same object to work
    // again, not a new connection put in its place.
    const DatabasePtr business = f->dm->Connection1();
    takeServerAway(*business);
    // Runs a statement before the next login, so that the connection has already met the loss when
    // the login comes to use it.
    EXPECT_THROW(business->scalar(QStringLiteral("select 1")), DbError);

    // Cleared so that the count below covers the next login alone.
    f->messages.shown.clear();
    EXPECT_EQ(showAndLogIn(clerk, password), Result::Refused);
    ASSERT_EQ(f->messages.shown.size(), 1);
    const QString refused = QStringLiteral("不能连接账套数据库：");
    EXPECT_TRUE(f->messages.shown.first().startsWith(refused));
    // Something must follow the fixed opening words, since the refusal has to give a reason and
    // not only state the fact.
    EXPECT_FALSE(f->messages.shown.first().mid(refused.size()).trimmed().isEmpty());
    // In words: the engine's text goes to the log.
    EXPECT_FALSE(f->messages.shown.first().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << f->messages.shown.first().toStdString();

    bringServerBack(*business);
    f->messages.shown.clear();
    ASSERT_EQ(showAndLogIn(clerk, password), Result::LoggedIn);
    EXPECT_TRUE(f->messages.shown.isEmpty());
    EXPECT_EQ(f->dm->Connection1(), business);
    // A write in a transaction shows more than a query would: the code 777 becomes 779 through the
    // data module and is then read back through the pointer held since before the loss.
    f->dm->ExecInTransaction(QStringLiteral("update 操作员 set 代码='779' where 操作员='clerk'"));
    EXPECT_EQ(business->scalar(QStringLiteral("select 代码 from 操作员 where 操作员='clerk'")),
              QStringLiteral("779"));
}

// The server ended the idle business connection (an administrator, a restart): logging in
// again works at the first try, on the connection the windows hold.
TEST_P(LoginLogicTest, LoggingInAfterTheServerEndedAnIdleConnectionWorksAtTheFirstTry)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only a server connection can be ended";
    const QString clerk = QStringLiteral("clerk"), password = QStringLiteral("pw");
    f->session.DeploymentType = Lan;
    f->session.ServerName = QStringLiteral("db-server");
    ASSERT_EQ(showAndLogIn(clerk, password), Result::LoggedIn);
    const DatabasePtr business = f->dm->Connection1();
    // A second connection, because the business connection cannot end its own server process and
    // then watch it go.
    const DatabasePtr administrator = Database::open(business->target());
    // The second argument lets the call wait up to 30000 milliseconds for the process to end, so
    // the login below meets a connection that is really gone. No statement runs on it in between,
    // which makes the login the first to find out.
    administrator->scalar(QStringLiteral("select pg_terminate_backend(:p, 30000)"),
                          {{"p", business->scalar(QStringLiteral("select pg_backend_pid()"))}});

    f->messages.shown.clear();
    EXPECT_EQ(showAndLogIn(clerk, password), Result::LoggedIn);
    EXPECT_TRUE(f->messages.shown.isEmpty()) << f->messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(f->dm->Connection1(), business);
}

TEST_P(LoginLogicTest, AnOlderAccountSetIsBroughtUpToDateBeforeTheLoginUsesIt)
{
    // Done before logic() is first called, so the login meets the older set from the start. The
    // fixture puts nothing into env.upgradeAccountSet, so the upgrade here is the default one.
    MakeLikeAnOlderAccountSet(*f->sets["qoln"]);
    ASSERT_EQ(showAndLogIn(QStringLiteral("clerk"), QStringLiteral("pw")), Result::LoggedIn);
    // Read from the database, because the login's result alone would not tell whether the upgrade
    // had run. A successful upgrade also gives no message.
    EXPECT_EQ(AccountSetVersion(*f->sets["qoln"]), NewestAccountSetVersion());
    EXPECT_TRUE(f->messages.shown.isEmpty());
}

TEST_P(LoginLogicTest, AFailedUpgradeIsToldAndTheSetOpensOnlyWhereTheProgramWorksWithoutIt)
{
    for (const bool setUsable : {true, false}) {
        // The first round ends with the clerk logged in and a message shown, so the second needs a
        // fixture of its own.
        SetUp();
        MakeLikeAnOlderAccountSet(*f->sets["qoln"]);
        // Replaces the upgrade by a single step, number 1, whose action throws. The flag setUsable
        // says whether the program can work without that step, and so decides between opening the
        // set and refusing the login.
        f->env.upgradeAccountSet = [setUsable](const DatabasePtr &set) {
            return UpgradeAccountSet(
                *set, {{1, QStringLiteral("建立查找索引"), setUsable,
                        [](Database &) { throw DbError(QStringLiteral("磁盘已满")); }}});
        };
        EXPECT_EQ(showAndLogIn(QStringLiteral("clerk"), QStringLiteral("pw")),
                  setUsable ? Result::LoggedIn : Result::Refused);
        EXPECT_EQ(f->session.OperatorName.isEmpty(), !setUsable);
        // The version stays 0 in both rounds: a failed step is not counted as done, even where the
        // set is opened all the same.
        EXPECT_EQ(AccountSetVersion(*f->sets["qoln"]), 0);
        ASSERT_EQ(f->messages.shown.size(), 1);
        const QString told = f->messages.shown.first();
        // The one message has to name the step that failed, say whether the set opens, and give
        // the error's own text on a new line.
        for (const QString &part :
             {QStringLiteral("的升级没有完成（建立查找索引），账套没有改动。"),
              setUsable ? QStringLiteral("账套照旧打开") : QStringLiteral("现在不能登录"),
              QStringLiteral("\n磁盘已满")})
            EXPECT_TRUE(told.contains(part)) << told.toStdString();
    }
}

TEST(ReportFolderRule, SharedFolderOnlyForALanClientThatIsNotTheServer)
{
    struct Case {
        const char *rule;
        QString type;
        int shared;
        QString computer;
        QString expected;
    };
    // The server is SRV in each row, so PC2 is a client and SRV is the server itself. The last row
    // shows that the rule excludes stand-alone and internet instead of asking for LAN: another
    // deployment type still gets the shared folder.
    const Case cases[] = {
        {"LAN client, branch shares", Lan, 1, QStringLiteral("PC2"), QStringLiteral("shared")},
        {"LAN server itself, branch shares", Lan, 1, QStringLiteral("SRV"), QStringLiteral("own")},
        {"LAN client, branch does not share", Lan, 0, QStringLiteral("PC2"), QStringLiteral("own")},
        {"stand-alone", StandAlone, 1, QStringLiteral("PC2"), QStringLiteral("own")},
        {"internet", Internet, 1, QStringLiteral("PC2"), QStringLiteral("own")},
        {"other client kind, branch shares", QStringLiteral("客户端"), 1, QStringLiteral("PC2"),
         QStringLiteral("shared")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReportFolderFor(c.type, c.shared, QStringLiteral("SRV"), c.computer,
                                  QStringLiteral("own"), QStringLiteral("shared")),
                  c.expected)
            << c.rule;
    // The same input as the first row but for the empty shared folder, which alone turns the
    // answer from shared to own.
    EXPECT_EQ(ReportFolderFor(Lan, 1, QStringLiteral("SRV"), QStringLiteral("PC2"),
                              QStringLiteral("own"), QString()),
              QStringLiteral("own")); // no share set up
}

TEST(MainWindowCaption, NamesBranchEditionAndDeployment)
{
    EXPECT_EQ(MainWindowCaption(QStringLiteral("总部"), QStringLiteral("进销存财务"), StandAlone),
              QStringLiteral("【总部】进销存财务单机-"));
    // An empty edition leaves no gap or placeholder: the deployment's wording follows the
    // bracketed branch name directly.
    EXPECT_EQ(MainWindowCaption(QStringLiteral("总部"), QString(), Internet),
              QStringLiteral("【总部】互联网连锁机构-"));
}

// Runs each TEST_P above once for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, LoginLogicTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest reports a parameterized suite that yields no tests as a failure; this line accepts
// that outcome when the list of engines is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LoginLogicTest);

} // namespace
