/*
 * Checks CommandDispatch, which looks a command up by name, checks the operator's right and then
 * opens a window or carries out the command's own action. The recording host stands in for the
 * main window and notes windows made, brought to front or invoked, addresses opened and the
 * screen's own commands. A test prepares the operator, rights, session fields and tables, runs
 * commands, then reads the host, the messages, the session and the database. Rights granted to the
 * clerk live in gyqxmx, so deleting its rows takes them away again.
 */
#include "app/main_window/command_table.h"
#include "common/login/rights.h"
#include "common/routines/connection_rules.h"
#include "common/routines/standard_messages.h"
#include "tests/app/main_window/ui_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

class CommandDispatchTest : public UiTest {
protected:
    // Registers both window classes of a command, the usual one and the factory edition's. The
    // registrations live in the host, so this has to be called again whenever host is replaced by
    // a new RecordingHost.
    void registerEveryWindow()
    {
        for (const Command &command : Commands()) {
            host.registered.insert(command.windowClass);
            host.registered.insert(command.factoryEditionWindowClass);
        }
    }
    // Fills places before building a new dispatch from it, so the constructor sees the new help
    // site and program folder.
    void useHelpSite(const QString &site, const QString &programFolder = {})
    {
        places.helpSite = site;
        places.programFolder = programFolder;
        dispatch = std::make_unique<CommandDispatch>(session, *dm, messages, host, places);
    }
};

// Marks a mode field that nobody has written. It works while no command in the table has 99 as its
// own mode value.
constexpr int Untouched = 99;

bool opensWindow(const Command &command)
{
    // The stock anomaly has an action of its own, but it too ends in a window, so it goes through
    // the same checks.
    return command.action == CommandAction::OpenWindow ||
           command.action == CommandAction::StockAnomaly;
}

// Every window command of the table: refused without its right (or by anybody but the system
// operator), it makes nothing; allowed, it makes its window once and brings it forward the
// second time; its mode is handed over before the right check, or after it, and is in force when
// the window is made.
TEST_P(CommandDispatchTest, EveryWindowCommandChecksItsRightThenOpensOneWindowOfItsClass)
{
    registerEveryWindow();
    for (const Command &command : Commands()) {
        if (!opensWindow(command))
            continue;
        SCOPED_TRACE(command.name.toStdString());
        // Each command starts from a new host and recorder, the clerk logged in and no rights
        // held, so nothing carries over from the command before.
        host = RecordingHost();
        registerEveryWindow();
        messages = RecordedMessages();
        logInAs(clerk);
        db->exec(QStringLiteral("delete from gyqxmx"));
        // The administrator's commands refuse a clerk whatever rights he holds.
        if (!command.administratorRefusal.isEmpty())
            grantEveryCommandRight(clerk);
        // The table names the session field through a pointer to member; a null pointer means that
        // the command has no mode to hand over.
        int *mode = command.mode.field ? &(session.*command.mode.field) : nullptr;
        const int wanted = command.mode.value;
        if (mode)
            *mode = Untouched;

        dispatch->run(command.name);
        // A command with neither an administrator refusal nor a right is open to the clerk at
        // once; its window already comes from the run above.
        const bool refused = !command.administratorRefusal.isEmpty() || !command.rights.isEmpty();
        if (refused) {
            EXPECT_TRUE(host.made.isEmpty());
            EXPECT_EQ(messages.shown.size(), 1);
            if (!command.administratorRefusal.isEmpty())
                EXPECT_EQ(messages.shown.value(0), command.administratorRefusal);
            // With timing Before, the mode is written even though the command is then refused.
            // Otherwise the refused run must leave the field at 99.
            if (mode)
                EXPECT_EQ(*mode, command.mode.timing == ModeTiming::Before ? wanted : Untouched);
            host = RecordingHost();
            registerEveryWindow();
            // The second run gets what the first one lacked: the listed rights for an ordinary
            // command, or the system operator's login for one that no right can open.
            if (command.administratorRefusal.isEmpty())
                grant(clerk, command.rights);
            else
                logInAs(SystemOperatorId);
            // Reset again, so the value found later was written by the allowed run and not left
            // over from the refused one.
            if (mode)
                *mode = Untouched;
            dispatch->run(command.name);
        }

        ASSERT_EQ(host.made.size(), 1);
        EXPECT_EQ(host.made[0].windowClass, command.windowClass);
        EXPECT_EQ(host.made[0].kind, command.kind);
        if (!command.helpPage.isEmpty())
            EXPECT_EQ(session.HelpPageName, command.helpPage);
        if (mode) {
            EXPECT_EQ(*mode, wanted);
            // Reading the field after the run can't tell whether it was set in time. The callback
            // samples it while the window is being made, so a mode written just afterwards would
            // fail here.
            int whenMade = 0;
            host.whenMade = [&] { whenMade = *mode; };
            // Forgetting the open windows makes the dispatch create the window once more instead
            // of bringing it forward; otherwise the callback would not run.
            host.open.clear();
            *mode = Untouched;
            dispatch->run(command.name);
            EXPECT_EQ(whenMade, wanted);
        }
        // Modal windows are left out of the reuse check. For the other kinds, a further run must
        // leave the number made unchanged and bring the open window forward.
        if (command.kind != WindowKind::Modal) {
            // The count is taken here rather than assumed to be 1, because the mode check above
            // makes a second window.
            const qsizetype made = host.made.size();
            dispatch->run(command.name);
            EXPECT_EQ(host.made.size(), made);
            EXPECT_EQ(host.broughtToFront.value(0), command.windowClass);
        }
    }
}

TEST_P(CommandDispatchTest, SalesOutOpensTheEnterpriseWindowInTheFactoryEdition)
{
    registerEveryWindow();
    logInAs(SystemOperatorId);
    session.EditionName = QStringLiteral("工厂企业管理");
    dispatch->run(QStringLiteral("k3_4"));
    // The second run must find the open window under the factory class; a search for the usual
    // class would miss it and make another.
    dispatch->run(QStringLiteral("k3_4"));
    ASSERT_EQ(host.made.size(), 1);
    EXPECT_EQ(host.made[0].windowClass, QStringLiteral("TSellQY_frm"));
    EXPECT_EQ(host.broughtToFront, QStringList{QStringLiteral("TSellQY_frm")});
    // The same dispatch is kept, so the edition has to be read from the session at each run.
    session.EditionName = QStringLiteral("零售批发行业版");
    dispatch->run(QStringLiteral("k3_4"));
    EXPECT_EQ(host.made.last().windowClass, QStringLiteral("TSell_frm"));
}

TEST_P(CommandDispatchTest, ReportsWithTwoRightsNeedBoth)
{
    registerEveryWindow();
    for (const char *name : {"MenuItem37", "MenuItem47"}) {
        const Command &command = *FindCommand(QString::fromLatin1(name));
        db->exec(QStringLiteral("delete from gyqxmx"));
        // Just the first of the two rights is granted, so a dispatch that stopped after one
        // successful check would open the report.
        grant(clerk, {command.rights[0]});
        dispatch->run(command.name);
        EXPECT_TRUE(host.made.isEmpty()) << name;
        EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("234"))) << name;
    }
}

TEST_P(CommandDispatchTest, ACommandWhoseWindowIsNotBuiltYetIsUnavailableAndDoesNothing)
{
    // One window class is registered, which makes k1_4 available. k2_5 needs another class, so
    // running it has no effect and shows neither a message nor a question.
    host.registered = {QStringLiteral("Tuserqxfrm")};
    EXPECT_TRUE(dispatch->isAvailable(QStringLiteral("k1_4")));
    EXPECT_FALSE(dispatch->isAvailable(QStringLiteral("k2_5")));
    dispatch->run(QStringLiteral("k2_5"));
    EXPECT_TRUE(host.made.isEmpty());
    EXPECT_TRUE(messages.log.isEmpty());
}

// The backup and the restore advice are the main window's own: always there, behind their
// rights.
TEST_P(CommandDispatchTest, BackupAndRestoreAdviceCheckTheirRights)
{
    for (const char *name : {"k1_5", "k1_6"}) {
        SCOPED_TRACE(name);
        const Command &command = *FindCommand(QString::fromLatin1(name));
        messages = RecordedMessages();
        db->exec(QStringLiteral("delete from gyqxmx"));
        // No window class was registered in this test, so availability here does not depend on
        // one.
        EXPECT_TRUE(dispatch->isAvailable(command.name));
        dispatch->run(command.name);
        EXPECT_EQ(messages.shown.size(), 1); // the right check's refusal
        EXPECT_TRUE(host.backup.proposed.isEmpty());
        EXPECT_EQ(host.backup.ended, 0);

        grant(clerk, command.rights);
        // The recorder is renewed in each round, so after the loop it holds just what the allowed
        // run of k1_6, the restore advice, showed.
        messages = RecordedMessages();
        session.DeploymentType = StandAlone;
        dispatch->run(command.name);
        if (command.action == CommandAction::Backup) {
            EXPECT_EQ(host.backup.proposed.size(), 1); // asks for the file (cancelled here)
            // Emptied for the next round, which begins by checking that a refused command proposes
            // no file.
            host.backup.proposed.clear();
        }
    }
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(
        QStringLiteral("请运行数据库管理平台程序恢复你需要恢复的数据!")));
}

// A page step hands its mode over, runs the menu command and continues in the window opened.
TEST_P(CommandDispatchTest, AStepSetsItsModeRunsTheCommandAndContinuesInItsWindow)
{
    registerEveryWindow();
    logInAs(SystemOperatorId);
    // A step holds a command name, an optional mode and an optional method to call in the window.
    // This one sets the mode without a method; the next calls a method without setting a mode.
    dispatch->run(CommandStep{QStringLiteral("k4_6"), 2, {}});
    EXPECT_EQ(session.FormMode, 2);
    EXPECT_EQ(host.made.last().windowClass, QStringLiteral("TMLoanfrm"));
    dispatch->run(CommandStep{QStringLiteral("MenuItem51"), {}, QStringLiteral("b10Click")});
    // The host notes a call as window class, dot, method, which shows that the step reached the
    // window its command opened.
    EXPECT_EQ(host.invoked, QStringList{QStringLiteral("TEmpfrm.b10Click")});
}

TEST_P(CommandDispatchTest, StockAnomalyRemovesStockOfNoWarehouseOnceTheRightPasses)
{
    registerEveryWindow();
    // One stock row without a warehouse and one in warehouse 1. The refused run must leave both,
    // and the allowed run may remove just the first.
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (7,null,3)"));
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (7,1,3)"));
    dispatch->run(QStringLiteral("MenuItem11"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 仓库库存")), 2);

    grant(clerk, {11});
    dispatch->run(QStringLiteral("MenuItem11"));
    EXPECT_EQ(session.AnomalyBranchId, 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 仓库库存")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 仓库库存 where 仓库编号 is null")), 0);
    // The clean-up also writes an entry to 操作流程 stating how many rows it removed, here 1.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程 where 操作流程=:a"),
                    {{"a", QStringLiteral("清除无仓库的库存记录1条")}}),
              1);
}

// The decision centre's way in: the branch of its row, the menu row's right, the window made or
// told to list again, and the clean-up after; never the hidden row of the same class.
TEST_P(CommandDispatchTest, TheStockAnomalyOpenerSetsTheBranchAndAnOpenWindowListsIt)
{
    registerEveryWindow();
    db->exec(QStringLiteral("insert into 仓库库存(商品编号,仓库编号,数量) values (7,null,3)"));
    // Without the right the opener returns false before it makes a window or cleans up, so the
    // stock row is still there.
    EXPECT_FALSE(dispatch->openStockAnomaly(5));
    EXPECT_TRUE(host.made.isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 仓库库存")), 1);

    grant(clerk, {11});
    EXPECT_TRUE(dispatch->openStockAnomaly(5));
    EXPECT_EQ(session.AnomalyBranchId, 5);
    ASSERT_EQ(host.made.size(), 1);
    EXPECT_EQ(host.made.first().windowClass, QStringLiteral("TZQykffrm"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 仓库库存")), 0);

    // The window is already open, so no second one is made. It is told to list again through
    // listBranch, after the session has been given branch 3.
    EXPECT_TRUE(dispatch->openStockAnomaly(3));
    EXPECT_EQ(session.AnomalyBranchId, 3);
    EXPECT_EQ(host.made.size(), 1);
    EXPECT_EQ(host.invoked, QStringList{QStringLiteral("TZQykffrm.listBranch")});
}

// Three questions; a No to any of them stops the clearing with nothing deleted.
TEST_P(CommandDispatchTest, ClearingAsksThreeTimesAndStopsAtAnyNo)
{
    logInAs(SystemOperatorId);
    db->exec(QStringLiteral("insert into 供货商资料(名称,删除) values ('供应商甲',1)"));
    // The round number is the position of the No. In round 1 the answers are Yes, then No: two
    // questions are asked, the third never comes, and the supplier row stays.
    for (int no = 0; no < 3; ++no) {
        messages = RecordedMessages();
        for (int i = 0; i < no; ++i)
            messages.answers << Messages::Answer::Yes;
        messages.answers << Messages::Answer::No;
        dispatch->run(QStringLiteral("MenuItem64"));
        EXPECT_EQ(messages.asked.size(), no + 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from 供货商资料")), 1);
    }
    // With no answers queued, each question counts as Yes. The log then holds four entries: the
    // three questions and the success message.
    messages = RecordedMessages();
    dispatch->run(QStringLiteral("MenuItem64"));
    ASSERT_EQ(messages.log.size(), 4);
    EXPECT_EQ(messages.log[0].caption, QStringLiteral("警告!"));
    EXPECT_EQ(messages.log[1].caption, QStringLiteral("警告!"));
    EXPECT_EQ(messages.log[2].caption, QStringLiteral("严重警告!"));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("删除所有数据成功，可重新导入数据!")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 供货商资料")), 0);
}

TEST_P(CommandDispatchTest, ClearingNeedsRightElevenBeforeAnyQuestion)
{
    // The clerk has been granted nothing here. The one message is the refusal, and it must come
    // before the questions, so nobody confirms a clearing that is then denied.
    dispatch->run(QStringLiteral("MenuItem64"));
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(messages.shown.size(), 1);
}

// Only http and https addresses reach the browser.
TEST_P(CommandDispatchTest, TheContactPageOpensOnlyWebAddresses)
{
    // An address from the table is handed to the desktop, where a file address or a bare program
    // name could open something local. Such values, and an empty one, must give a message instead.
    const struct {
        const char *address;
        bool opened;
    } cases[] = {{"https://reseller.example/forum", true},
                 {"http://reseller.example", true},
                 {"file:///etc/passwd", false},
                 {"calc.exe", false},
                 {"", false}};
    for (const auto &c : cases) {
        host.urls.clear();
        messages = RecordedMessages();
        // The address is in the local database and is rewritten in each round, so the dispatch
        // must read it at the time of the click.
        local->exec(QStringLiteral("update dlzl set 交流园地=:a where 编号=2"),
                    {{"a", QString::fromUtf8(c.address)}});
        dispatch->run(QStringLiteral("MenuItem27"));
        EXPECT_EQ(host.urls.size(), c.opened ? 1 : 0) << c.address;
        EXPECT_EQ(messages.shown.size(), c.opened ? 0 : 1) << c.address;
    }
}

TEST_P(CommandDispatchTest, HelpOpensTheHelpSiteOrRefreshesTheListsOfAnInternetClient)
{
    dispatch->run(QStringLiteral("b20"));
    EXPECT_TRUE(host.urls.isEmpty());
    // No help site set: the operator reads what to do, not the settings file behind it.
    RecordedMessages expected;
    // The expected text is taken from the helper itself, so this test checks which message is
    // shown and does not repeat its wording.
    MsgNoHelpSite(expected);
    EXPECT_EQ(messages.shown, expected.shown);

    useHelpSite(QStringLiteral("https://help.example/qoln/"));
    // b20 opens the site address as it stands, while v4 appends the current help page: .../qoln/
    // and 24.htm give .../qoln/24.htm.
    session.HelpPageName = QStringLiteral("24.htm");
    dispatch->run(QStringLiteral("b20"));
    dispatch->run(QStringLiteral("v4"));
    ASSERT_EQ(host.urls.size(), 2);
    EXPECT_EQ(host.urls[0], QUrl(QStringLiteral("https://help.example/qoln/")));
    EXPECT_EQ(host.urls[1], QUrl(QStringLiteral("https://help.example/qoln/24.htm")));

    // For this deployment type the same b20 opens no address, so the count stays at 2, and the
    // customer list is opened instead.
    session.DeploymentType = QStringLiteral("互联网");
    dispatch->run(QStringLiteral("b20"));
    EXPECT_EQ(host.urls.size(), 2);
    EXPECT_TRUE(dm->Q_Customer.isOpen());
}

TEST_P(CommandDispatchTest, CustomerLabelsOpenTheLabelFileOnlyWhenItExists)
{
    QTemporaryDir folder;
    useHelpSite({}, folder.path());
    // The program folder is still empty, so the command must not hand a path without a file to the
    // desktop.
    dispatch->run(QStringLiteral("k6_10"));
    EXPECT_TRUE(host.urls.isEmpty());
    QDir(folder.path()).mkdir(QStringLiteral("条码格式"));
    QFile labels(folder.filePath(QStringLiteral("条码格式/客户标签.agx")));
    ASSERT_TRUE(labels.open(QIODevice::WriteOnly));
    // The file has no content; its existence at this path is enough for the command to open it.
    labels.close();
    dispatch->run(QStringLiteral("k6_10"));
    ASSERT_EQ(host.urls.size(), 1);
    EXPECT_EQ(host.urls[0], QUrl::fromLocalFile(labels.fileName()));
}

// The picture is copied beside the old one before it replaces it: a file that is no picture
// leaves the background as it was.
TEST_P(CommandDispatchTest, TheBackgroundIsReplacedOnlyByAPicture)
{
    QTemporaryDir folder;
    // The test does not create this folder, so the command has to make it before it can store the
    // picture.
    places.imagesFolder = folder.filePath(QStringLiteral("Images"));
    dispatch = std::make_unique<CommandDispatch>(session, *dm, messages, host, places);
    const QString target = QDir(places.imagesFolder).filePath(QStringLiteral("FM.JPG"));
    // The unusual size of 4 by 3 identifies the picture later: a target that still measures 4 by 3
    // is the one copied here.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString good = folder.filePath(QStringLiteral("new.jpg"));
    ASSERT_TRUE(picture.save(good, "JPG"));
    host.chosenPicture = good;
    dispatch->run(QStringLiteral("MenuItem60"));
    EXPECT_EQ(host.background, target);
    EXPECT_EQ(QImage(target).size(), QSize(4, 3));
    // The stored picture must not be readable by the group or by others.
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther), 0);

    // The name ends in .jpg but the content is plain text, so a check of the file name alone would
    // let it through.
    const QString bad = folder.filePath(QStringLiteral("bad.jpg"));
    QFile text(bad);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    host.chosenPicture = bad;
    // Cleared so that an empty value afterwards proves that the host was given no new background.
    host.background.clear();
    dispatch->run(QStringLiteral("MenuItem60"));
    EXPECT_TRUE(host.background.isEmpty());
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(QImage(target).size(), QSize(4, 3));
}

TEST_P(CommandDispatchTest, OwnCommandsGoToTheScreen)
{
    // These commands need no registered window; each goes straight to the host, which counts one
    // operator change and one close and notes M84 as horizontal tiling.
    dispatch->run(QStringLiteral("k1_2"));
    dispatch->run(QStringLiteral("k1_13"));
    dispatch->run(QStringLiteral("M84"));
    EXPECT_EQ(host.operatorChanges, 1);
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(host.arranged, QList<CommandAction>{CommandAction::TileHorizontally});
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandDispatchTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CommandDispatchTest);

} // namespace
