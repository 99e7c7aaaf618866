#include "admin/backup_command.h"
#include "common/routines/account_set_backup.h"
#include "common/routines/connection_rules.h"
#include "common/routines/data_module.h"
#include "schema/schema_builder.h"
#include "tests/admin/scripted_backup_screen.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

// An account set where the backup finds it (a file in the installation's data folder, or a
// database on the test server) and the session of its administrator.
class BackupCommandTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        QDir().mkpath(installation.dataFolder());
        db = openEmptySharedDatabase(GetParam(), installation.dataFolder());
        SchemaBuilder::createAccountSet(*db);
        local = openEmptyDatabase(Engine::SQLite);
        SchemaBuilder::createLocalSettings(*local);
        dm = std::make_unique<DataModule>(session, db, local);
        session.DeploymentType = StandAlone;
        session.AccountSetCode =
            GetParam() == Engine::SQLite ? QStringLiteral("test") : db->target().database;
        session.AccountSetName = QStringLiteral("总店");
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentOperatorId = 1000;
        session.setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    }
    bool backUp() { return BackUpAccountSet(session, *dm, messages, installation, screen); }
    int backupLogRows()
    {
        return db
            ->scalar(
                QStringLiteral("select count(*) from 操作流程 where 操作流程='管理软件系统备份'"))
            .toInt();
    }
    // What identifies an account set's contents: its operators, branches and company.
    static QStringList contentsOf(Database &set)
    {
        QStringList rows;
        for (const char *sql :
             {"select 操作员 from 操作员 order by 编号",
              "select shop from 企业体系 order by autoid", "select 公司 from 基本资料",
              "select 品名 from 商品资料 order by 品名"}) {
            QSqlQuery query = set.exec(QString::fromUtf8(sql));
            while (query.next())
                rows << query.value(0).toString();
        }
        return rows;
    }

    QTemporaryDir dir;
    Installation installation{dir.filePath(QStringLiteral("home"))};
    Session session;
    DatabasePtr db, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
    ScriptedBackupScreen screen;
};

TEST_P(BackupCommandTest, TheFileMadeOpensAsTheSameAccountSet)
{
    db->exec(QStringLiteral("insert into 商品资料(品名) values ('甲''乙')"));
    db->exec(QStringLiteral("insert into 操作员(操作员,密码,shopid) values ('clerk','',2)"));
    // A name that would break a statement built by concatenation.
    screen.file = dir.filePath(QStringLiteral("o'k; drop.bak"));

    ASSERT_TRUE(backUp());
    EXPECT_EQ(screen.proposed, QStringList{QStringLiteral("总店2024-03-05.bak")});
    EXPECT_EQ(screen.ended, 1);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("数据库备份成功!")});
    EXPECT_EQ(backupLogRows(), 1);
    EXPECT_EQ(QFileInfo(screen.file).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // Restored as another set of the same server, it holds what the set held.
    const std::unique_ptr<AccountSetServer> server = AccountSetServerOf(installation, db->target());
    const QString copy = QStringLiteral("restored_%1").arg(QDateTime::currentMSecsSinceEpoch());
    RestoreAccountSet(*server, copy, screen.file, installation.backupFolder(),
                      QDateTime::currentDateTime());
    {
        const DatabasePtr restored = server->openDatabase(copy);
        EXPECT_TRUE(IsAccountSet(*restored));
        QStringList expected = contentsOf(*db);
        EXPECT_EQ(contentsOf(*restored), expected);
    }
    server->dropDatabase(copy);
}

// A backup never goes over a database of the installation, by whatever path the operator names
// it: the set, the catalog and the local settings file (and the files SQLite keeps beside
// them) stay as they were, and the operator hears why.
TEST_P(BackupCommandTest, ADatabaseOfTheInstallationIsNoBackupTarget)
{
    db->exec(QStringLiteral("insert into 商品资料(品名) values ('甲')"));
    const QStringList before = contentsOf(*db);
    const QString data = installation.dataFolder();
    // The local settings file, as the engine's own files would have it.
    QDir().mkpath(installation.pritFiles());
    const QByteArray settings = "the settings of this computer";
    {
        QFile file(installation.localSettingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::link(data, elsewhere + QStringLiteral("/data link")));
    ASSERT_TRUE(QFile::link(installation.localSettingsFile(),
                            elsewhere + QStringLiteral("/settings link.bak")));
    const QString targets[] = {
        data + QStringLiteral("/test.db"),
        data + QStringLiteral("/QOSX.db"),
        data + QStringLiteral("/NEW.db"),
        data + QStringLiteral("/test.db-wal"),
        installation.pritFiles() + QStringLiteral("/QOLN.db"),
        installation.pritFiles() + QStringLiteral("/qoln.DB-journal"),
        installation.pritFiles() + QStringLiteral("/../Data/Test.DB"),
        elsewhere + QStringLiteral("/data link/test.db"),
        elsewhere + QStringLiteral("/settings link.bak"),
    };
    for (const QString &target : targets) {
        messages = RecordedMessages();
        screen.file = target;
        EXPECT_FALSE(backUp()) << target.toStdString();
        ASSERT_EQ(messages.shown.size(), 1) << target.toStdString();
        EXPECT_TRUE(messages.shown[0].startsWith(
            QStringLiteral("数据库备份失败!\n不能把备份写到 %1：").arg(target)))
            << messages.shown[0].toStdString();
        EXPECT_EQ(contentsOf(*db), before) << target.toStdString();
    }
    // No file took the name of a database.
    EXPECT_EQ(QDir(data).entryList({QStringLiteral("*.db")}, QDir::Files),
              GetParam() == Engine::SQLite ? QStringList{QStringLiteral("test.db")}
                                           : QStringList());
    EXPECT_EQ(QDir(installation.pritFiles()).entryList(QDir::Files),
              QStringList{QStringLiteral("QOLN.db")});
    QFile file(installation.localSettingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), settings);
    EXPECT_EQ(backupLogRows(), 0);

    // Beside them a backup file is fine.
    screen.file = data + QStringLiteral("/test.bak");
    EXPECT_TRUE(backUp());
}

TEST_P(BackupCommandTest, AFailureIsToldAsAFailureAndLeavesNoFile)
{
    screen.file = dir.filePath(QStringLiteral("no such folder/backup.bak"));
    EXPECT_FALSE(backUp());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("数据库备份失败!\n")));
    EXPECT_FALSE(QFileInfo::exists(screen.file));
    EXPECT_EQ(backupLogRows(), 0);
    EXPECT_EQ(screen.ended, 1);
}

// The chosen folder is on a disk too small for the backup: the operator hears that the backup
// file could not be written for lack of space, not that the account set failed; the folder is
// left as it was, an earlier backup of the same name unchanged.
TEST_P(BackupCommandTest, ABackupOntoAFullDiskBlamesTheDiskAndLeavesTheFolderAsItWas)
{
    const QString folder = dir.filePath(QStringLiteral("small disk"));
    const QByteArray mountPoint = QFile::encodeName(folder);
    QDir().mkpath(folder);
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no small disk can be mounted here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    screen.file = folder + QStringLiteral("/总店2024-03-05.bak");
    const QByteArray earlier = "the morning's backup";
    {
        QFile file(screen.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const QString told = GetParam() == Engine::SQLite
                             ? QStringLiteral("数据库备份失败!\n不能写入备份文件 %1：备份文件所在"
                                              "磁盘的空间已满。账套没有受到影响；请清理该磁盘的"
                                              "空间或另选位置后再备份。")
                                   .arg(screen.file)
                             : QStringLiteral("数据库备份失败!\n");

    EXPECT_FALSE(backUp());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(told)) << messages.shown[0].toStdString();
    EXPECT_EQ(QDir(folder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .join(u' ')
                  .toStdString(),
              QFileInfo(screen.file).fileName().toStdString());
    QFile file(screen.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
    EXPECT_EQ(backupLogRows(), 0);
}

TEST_P(BackupCommandTest, CancellingTheDialogOrTheCopyWritesNothingAndSaysNothing)
{
    EXPECT_FALSE(backUp()); // no file chosen
    screen.file = dir.filePath(QStringLiteral("backup.bak"));
    screen.cancel = true;
    EXPECT_FALSE(backUp());
    EXPECT_FALSE(QFileInfo::exists(screen.file));
    EXPECT_TRUE(messages.log.isEmpty());
    EXPECT_EQ(backupLogRows(), 0);
}

TEST_P(BackupCommandTest, AnInternetClientIsToldItsHostBacksUpAndSeesNoDialog)
{
    session.DeploymentType = Internet;
    EXPECT_FALSE(backUp());
    EXPECT_TRUE(screen.proposed.isEmpty());
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("互联网主机会每天自动备份,请客户放心使用~！!")});
}

TEST_P(BackupCommandTest, RestoreAdviceFollowsTheDeploymentType)
{
    // Where the computer restores for itself, the advice names the program that does it, in
    // the user's words: the tool and its button, no command line.
    const QString Tessel =
        QStringLiteral("\n数据库管理平台程序即账套管理工具 Tessel（窗口标题为“数据库操作平台”），"
                       "打开它，选择账套后按“还原数据库”。");
    local->exec(QStringLiteral("update dlzl set 联系QQ='12345' where 编号=2"));
    const struct {
        QString type;
        QString advice;
    } cases[] = {
        {StandAlone, QStringLiteral("请运行数据库管理平台程序恢复你需要恢复的数据!") + Tessel},
        {Lan, QStringLiteral("请到主机空间运行数据库管理平台程序恢复你需要恢复的数据,"
                             "恢复时请退出所有软件的连接!") +
                  Tessel},
        {Internet, QStringLiteral("请联系Q57技术人员帮你恢复数据!联系QQ：12345")},
    };
    for (const auto &c : cases) {
        messages = RecordedMessages();
        session.DeploymentType = c.type;
        ShowRestoreAdvice(session, *dm, messages);
        EXPECT_EQ(messages.shown, QStringList{c.advice}) << c.type.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupCommandTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
