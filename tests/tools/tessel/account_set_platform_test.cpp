#include "common/routines/account_set_backup.h"
#include "common/routines/standalone_installation.h"
#include "tests/tools/tessel/platform_fixture.h"

#include <QFile>

namespace {

using PlatformTest = PlatformFixture;

const QString ListGuard = QStringLiteral("请先打开账套~!");

// The commands of the platform that work on the listed sets.
const std::pair<const char *, void (AccountSetPlatform::*)()> ListCommands[] = {
    {"new", &AccountSetPlatform::NewSet},       {"rename", &AccountSetPlatform::RenameSet},
    {"delete", &AccountSetPlatform::DeleteSet}, {"backup", &AccountSetPlatform::BackUp},
    {"restore", &AccountSetPlatform::Restore},
};

// The query is declared after the connection and so is destroyed before it, as Qt requires of a
// query on a connection that is going away.
QStringList goodsOf(AccountSetServer &server, const QString &code)
{
    const DatabasePtr db = server.openDatabase(code);
    QSqlQuery rows = db->exec(QStringLiteral("select 品名 from 商品资料"));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    names.sort(); // by code point, whatever the server's collation
    return names;
}

// Opens its own connection for the one statement. The name is bound, so quotes in it need no
// escaping.
void addGoods(AccountSetServer &server, const QString &code, const QString &name)
{
    server.openDatabase(code)->exec(QStringLiteral("insert into 商品资料(品名) values (:a)"),
                                    {{"a", name}});
}

TEST_P(PlatformTest, ShowReadsTitleAndDeploymentFromTheLocalSettings)
{
    AccountSetPlatform platform(installation, messages, dialogs, environment());
    ASSERT_TRUE(platform.Show());
    EXPECT_EQ(platform.title(), QStringLiteral("星河软件数据库操作管理平台"));
    // Without an argument, environment() gives the deployment that fits the engine: stand-alone
    // for SQLite, local network for PostgreSQL.
    EXPECT_EQ(platform.deploymentText(), GetParam() == Engine::SQLite
                                             ? QStringLiteral("本软件版本是单机版")
                                             : QStringLiteral("本软件版本是局域网"));
}

// The list guard comes first for every command; 新增账套 looks for the name before it refuses
// an empty one.
TEST_P(PlatformTest, CommandsNeedTheOpenListAndNewChecksAnExistingNameBeforeAnEmptyOne)
{
    AccountSetPlatform platform(installation, messages, dialogs, environment());
    ASSERT_TRUE(platform.Show());
    // Attach is left out of this table because it also works while the list is closed.
    for (const auto &[name, command] : ListCommands) {
        (platform.*command)();
        // value() gives an empty string for index -1, so a command that shows nothing fails the
        // comparison, where last() on an empty list would be invalid.
        EXPECT_EQ(messages.shown.value(messages.shown.size() - 1), ListGuard) << name;
        EXPECT_EQ(platform.takeFocus(), AccountSetPlatform::Focus::OpenButton) << name;
    }
    EXPECT_TRUE(messages.asked.isEmpty());

    // X1 gets the same name that the box will hold, so NewSet meets both reasons to refuse at once
    // and its message shows which check runs first.
    catalog->exec(QStringLiteral("insert into SJKNAME(账套代码,账套名称) values ('X1','')"));
    platform.OpenList();
    ASSERT_EQ(platform.rows().size(), 2u); // QOLN and X1; 网上提交 is never listed
    platform.setNameBox({});
    platform.NewSet();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("账套名称已存在,请重新输入!"));
    EXPECT_EQ(platform.takeFocus(), AccountSetPlatform::Focus::NameBox);

    // The row goes from the catalog while the list is not opened again. NewSet must now give the
    // other message, so its duplicate check has to follow the catalog and not the rows loaded
    // earlier.
    catalog->exec(QStringLiteral("delete from SJKNAME where 账套代码='X1'"));
    platform.NewSet();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("账套名称不能为空,请重新输入!"));
    platform.RenameSet();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("账套名称不能为空,请重新输入!"));
    EXPECT_TRUE(messages.asked.isEmpty());
}

// A name is what it holds besides the spaces around it: one of spaces only is no name.
TEST_P(PlatformTest, NamesAreTrimmedAndANameOfSpacesIsRefused)
{
    AccountSetPlatform platform(installation, messages, dialogs, environment());
    ASSERT_TRUE(platform.Show());
    platform.OpenList();
    const auto sets = [&] {
        return catalog->scalar(QStringLiteral("select count(*) from SJKNAME")).toInt();
    };
    const int before = sets();
    for (void (AccountSetPlatform::*command)() :
         {&AccountSetPlatform::NewSet, &AccountSetPlatform::RenameSet}) {
        // U+3000 is the full-width space of Chinese text; trimming only ASCII spaces would leave
        // it behind as a name.
        platform.setNameBox(QStringLiteral(" \u3000 "));
        (platform.*command)();
        EXPECT_EQ(messages.shown.last(), QStringLiteral("账套名称不能为空,请重新输入!"));
        EXPECT_EQ(platform.takeFocus(), AccountSetPlatform::Focus::NameBox);
    }
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(sets(), before);

    platform.setNameBox(QStringLiteral("  分店  "));
    // No answer is queued, yet the set is made: the recorder agrees by default. The new set
    // becomes the current row, which RenameSet below then changes.
    platform.NewSet();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增账套-分店?"));
    EXPECT_EQ(platform.rows().at(std::size_t(platform.currentRow())).name, QStringLiteral("分店"));
    platform.setNameBox(QStringLiteral(" 总店 "));
    platform.RenameSet();
    EXPECT_EQ(platform.rows().at(std::size_t(platform.currentRow())).name, QStringLiteral("总店"));
}

TEST_P(PlatformTest, AnInternetInstallationListsNothing)
{
    AccountSetPlatform platform(installation, messages, dialogs, environment(Internet));
    ASSERT_TRUE(platform.Show());
    EXPECT_EQ(platform.deploymentText(), QStringLiteral("本软件版本是互联网版"));
    platform.OpenList();
    EXPECT_FALSE(platform.listOpen());
    platform.BackUp();
    // Comparing the whole list of messages also proves that Show and OpenList said nothing
    // themselves.
    EXPECT_EQ(messages.shown, QStringList{ListGuard});
}

// "QOLN" is checked before the system rows 1 and 2; neither asks a question.
TEST_P(PlatformTest, SystemSetsAreRefusedWithoutAQuestion)
{
    // Row 2 is not listed under its usual code. Another code brings it into the list, which gives
    // a system row that only its number protects.
    catalog->exec(QStringLiteral("update SJKNAME set 账套代码='WEB' where 编号=2"));
    AccountSetPlatform platform(installation, messages, dialogs, environment());
    ASSERT_TRUE(platform.Show());
    platform.OpenList();
    ASSERT_EQ(platform.rows().size(), 2u);
    const struct {
        int row;
        const char *message;
    } cases[] = {{0, "系统必需账套，不能删除!"}, {1, "系统数据，不能删除!"}};
    for (const auto &c : cases) {
        platform.SelectRow(c.row);
        platform.DeleteSet();
        EXPECT_EQ(messages.log.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.log.last().caption, PlatformTitle);
    }
    // Without the code QOLN, row 1 falls through to the check by number and gets the second
    // message. The list is opened again so that the platform works with the changed row.
    catalog->exec(QStringLiteral("update SJKNAME set 账套代码='OLD' where 编号=1"));
    platform.OpenList();
    platform.SelectRow(0);
    platform.DeleteSet();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("系统数据，不能删除!"));
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(catalog->scalar(QStringLiteral("select count(*) from SJKNAME")).toInt(), 2);
}

// The steps build on each other: 甲 is added before the backup and 乙 after it, so a restore shows
// itself by 乙 disappearing.
TEST_P(PlatformTest, NewBackupRestoreRenameAndDeleteActOnTheListedSet)
{
    AccountSetServer &server = *servers.server;
    AccountSetPlatform platform(installation, messages, dialogs, environment());
    ASSERT_TRUE(platform.Show());
    platform.OpenList();
    // Both kinds of quote are in the name to catch SQL put together from unescaped text.
    const QString name = QStringLiteral("分店'一\"");
    platform.setNameBox(name);
    platform.NewSet();
    EXPECT_EQ(messages.asked.last(), QStringLiteral("是否新增账套-") + name + u'?');
    EXPECT_EQ(messages.shown.last(), QStringLiteral("新套账增设成功"));
    // Listed at once, with the code of its own row.
    const CatalogRow created = platform.rows().at(std::size_t(platform.currentRow()));
    EXPECT_EQ(created.name, name);
    // The code is computed from the fixture's day and the row's id, so the test reads the id back
    // instead of assuming one.
    EXPECT_EQ(created.code, NewAccountSetCode(PlatformDay, created.id));
    ASSERT_TRUE(server.hasDatabase(created.code));

    addGoods(server, created.code, QStringLiteral("甲"));
    dialogs.backupFile = dir.filePath(QStringLiteral("set.bak"));
    platform.BackUp();
    EXPECT_EQ(dialogs.proposed, name + QStringLiteral("2026-12-12.bak"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("账套备份成功~!"));
    // Never over a database of the installation: the local settings file stays.
    dialogs.backupFile = installation.localSettingsFile();
    platform.BackUp();
    EXPECT_TRUE(messages.shown.last().startsWith(QStringLiteral("账套备份失败~!")));
    EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("不能把备份写到")));
    EXPECT_EQ(LocalSettingsFile::read(*LocalSettingsFile::open(installation)).web1,
              QStringLiteral("db-server"));
    // Back to the good backup, because the restore below takes its path from this field and would
    // otherwise be given the settings file.
    dialogs.backupFile = dir.filePath(QStringLiteral("set.bak"));

    addGoods(server, created.code, QStringLiteral("乙"));
    dialogs.restoreFile = dialogs.backupFile;
    // One queued No stops the first Restore. It is used up by that question, so the second Restore
    // goes ahead.
    messages.answers = {Messages::Answer::No};
    platform.Restore();
    EXPECT_EQ(messages.asked.last(),
              QStringLiteral("是否还原-") + name + QStringLiteral(" 的账套数据"));
    // 乙 (U+4E59) sorts before 甲 (U+7532), though 甲 was added first. Both still being there shows
    // that the refused restore changed nothing.
    EXPECT_EQ(goodsOf(server, created.code), QStringList({"乙", "甲"}));
    platform.Restore();
    EXPECT_TRUE(messages.shown.last().startsWith(
        QStringLiteral("数据库恢复成功~!\n还原前的账套已备份到 ")));
    EXPECT_EQ(goodsOf(server, created.code), QStringList{QStringLiteral("甲")});

    platform.setNameBox(QStringLiteral("总店"));
    platform.RenameSet();
    EXPECT_EQ(platform.rows().at(std::size_t(platform.currentRow())).name, QStringLiteral("总店"));

    platform.DeleteSet();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("删除数据库成功"));
    // `created` is a copy taken before the rename, so its code still identifies the set after the
    // platform's rows have changed.
    EXPECT_FALSE(server.hasDatabase(created.code));
    EXPECT_EQ(catalog
                  ->scalar(QStringLiteral("select count(*) from SJKNAME where 账套代码=:a"),
                           {{"a", created.code}})
                  .toInt(),
              0);
}

// With the list closed or one listed set the catalog and the main set are attached (made where
// missing); with two or more the current set is.
TEST_P(PlatformTest, AttachFollowsTheNumberOfListedSets)
{
    AccountSetServer &server = *servers.server;
    // Puts a different day into the main set's row, so that finding PlatformDay there later proves
    // that Attach wrote it when it made the database.
    catalog->exec(QStringLiteral("update SJKNAME set 建账日期=:a where 编号=1"),
                  {{"a", QDate(2020, 1, 1)}});
    AccountSetPlatform platform(installation, messages, dialogs, environment());
    ASSERT_TRUE(platform.Show());

    platform.Attach(); // list closed, no main set yet
    EXPECT_EQ(messages.shown, QStringList({"文档数据库附加成功~!", "新套主账数据库成功"}));
    EXPECT_TRUE(server.hasDatabase(MainAccountSetCode));
    EXPECT_EQ(catalog->scalar(QStringLiteral("select 建账日期 from SJKNAME where 编号=1")).toDate(),
              PlatformDay);

    platform.OpenList(); // one listed set
    messages.shown.clear();
    platform.Attach();
    // The main database exists since the first Attach, so this time it is attached again instead
    // of made, and the second message differs.
    EXPECT_EQ(messages.shown, QStringList({"文档数据库附加成功~!", "重新附加正式帐数据库成功~!"}));
    EXPECT_FALSE(platform.listOpen());

    // Attach closed the list, so it has to be opened again before NewSet. The new set is the
    // second one listed, which turns Attach to the current set.
    platform.OpenList();
    platform.setNameBox(QStringLiteral("分店"));
    platform.NewSet();
    const QString code = platform.rows().at(std::size_t(platform.currentRow())).code;
    dialogs.backupFile = dir.filePath(QStringLiteral("set.bak"));
    platform.BackUp();
    messages.shown.clear();
    platform.Attach();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("数据库附加成功~!")});

    // Its database gone: a file cannot be made up; a server's is restored from a backup.
    server.dropDatabase(code);
    // The backup was taken while the set still had its database. Its catalog row is still listed,
    // so Attach keeps aiming at this code.
    dialogs.restoreFile = dialogs.backupFile;
    platform.Attach();
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(messages.shown.last().startsWith(QStringLiteral("数据库附加失败~!")));
        EXPECT_FALSE(server.hasDatabase(code));
    } else {
        EXPECT_EQ(messages.shown.last(), QStringLiteral("数据库附加成功~!"));
        EXPECT_TRUE(server.hasDatabase(code));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PlatformTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// testEngines() is empty when the selection cannot run, and googletest would otherwise report the
// suite without instances as a failed test of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PlatformTest);

} // namespace
