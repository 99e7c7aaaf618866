#include "common/login/login_logic.h"
#include "common/routines/standalone_installation.h"
#include "common/routines/startup.h"
#include "tests/support/recorded_messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a start of the installation tells a user who may not enter `folder`: as root, the start
// runs in a child process of the user nobody, to whom the rest of the installation is given
// (root may enter every folder); otherwise here, with the folder's rights taken away meanwhile.
QString shownToUserLockedOutOf(const Installation &installation, const QString &folder)
{
    const auto startUp = [&] {
        Session session;
        RecordedMessages messages;
        StartUp(installation, session, messages).run();
        return messages.shown.join(u'\n');
    };
    if (::geteuid() != 0) {
        const QFile::Permissions rights = QFile::permissions(folder);
        QFile::setPermissions(folder, {});
        const QString shown = startUp();
        QFile::setPermissions(folder, rights);
        return shown;
    }
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return QStringLiteral("no user nobody");
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    QStringList given = {installation.root(), installation.pritFiles()};
    for (const QString &name : QDir(installation.pritFiles()).entryList(QDir::Files))
        given << installation.pritFiles() + u'/' + name;
    for (const QString &path : given)
        if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
            return QStringLiteral("cannot give ") + path;
    int ends[2];
    if (::pipe(ends) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(1);
        const QByteArray shown = startUp().toUtf8();
        const bool written =
            ::write(ends[1], shown.constData(), size_t(shown.size())) == ssize_t(shown.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray shown;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(shown);
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A missing, damaged or unreadable database file of a stand-alone installation ends the start
// (or, for the catalog, the login) with one message that names the file, what it is and the
// likely cause; the file is left exactly as it was, and a missing one is not made anew.
TEST(DatabaseFiles, MissingOrDamagedAreNamedWithTheirCauseAndLeftAsTheyWere)
{
    enum class Damage { Missing, Empty, Garbage, Truncated, Unreadable };
    const struct {
        const char *what;
        std::function<QString(const Installation &)> file;
    } files[] = {
        {"本机设置文件", [](const Installation &i) { return i.localSettingsFile(); }},
        {"账套目录", [](const Installation &i) { return i.catalogFile(); }},
        {"账套“QOLN”的数据库",
         [](const Installation &i) { return i.accountSetFile(MainAccountSetCode); }},
    };
    const struct {
        Damage damage;
        const char *name;
        const char *cause;
    } damages[] = {{Damage::Missing, "missing", "找不到"},
                   {Damage::Empty, "empty", "已损坏"},
                   {Damage::Garbage, "garbage", "已损坏"},
                   {Damage::Truncated, "truncated", "已损坏"},
                   {Damage::Unreadable, "unreadable", "权限"}};
    for (const auto &f : files) {
        for (const auto &d : damages) {
            if (d.damage == Damage::Unreadable && ::geteuid() == 0)
                continue; // root reads and writes every file whatever its mode
            const std::string name = std::string(f.what) + ", " + d.name + ": ";
            QTemporaryDir dir;
            const Installation installation(dir.path());
            ASSERT_TRUE(CreateStandaloneInstallation(installation));
            const QString path = f.file(installation);
            {
                QFile file(path);
                const qint64 size = file.size();
                switch (d.damage) {
                case Damage::Missing:
                    file.remove();
                    break;
                case Damage::Empty:
                    file.resize(0);
                    break;
                case Damage::Garbage:
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write("this is no database, only a few words");
                    break;
                case Damage::Truncated:
                    file.resize(size / 2);
                    break;
                case Damage::Unreadable:
                    break;
                }
            }
            const QByteArray before = contentsOf(path);
            if (d.damage == Damage::Unreadable)
                QFile::setPermissions(path, {});
            const QFile::Permissions permissionsBefore = QFile::permissions(path);

            Session session;
            RecordedMessages messages;
            StartUp startUp(installation, session, messages);
            if (startUp.run()) {
                DataModule dm(session, startUp.businessConnection(), startUp.localConnection());
                LoginLogic login(installation, session, dm, messages,
                                 LoginSettings::read(installation), LoginEnvironment::system());
                login.show();
            }

            ASSERT_EQ(messages.shown.size(), 1) << name << messages.shown.join(u'\n').toStdString();
            const QString shown = messages.shown.first();
            EXPECT_TRUE(shown.contains(path)) << name << shown.toStdString();
            EXPECT_TRUE(shown.contains(QString::fromUtf8(f.what))) << name << shown.toStdString();
            EXPECT_TRUE(shown.contains(QString::fromUtf8(d.cause))) << name << shown.toStdString();
            EXPECT_EQ(QFile::exists(path), d.damage != Damage::Missing) << name;
            EXPECT_EQ(QFile::permissions(path), permissionsBefore) << name;
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            EXPECT_EQ(contentsOf(path), before) << name;
        }
    }
}

// A settings file without its settings table (一般数据表) is told as such, with what helps,
// not as a failed database operation.
TEST(DatabaseFiles, ASettingsFileWithoutItsTableIsToldWhatItLacks)
{
    QTemporaryDir dir;
    const Installation installation(dir.path());
    ASSERT_TRUE(CreateStandaloneInstallation(installation));
    {
        ConnectionSpec settings;
        settings.sqlitePath = installation.localSettingsFile();
        Database::open(settings)->execDirect(QStringLiteral("drop table 一般数据表"));
    }
    Session session;
    RecordedMessages messages;
    StartUp startUp(installation, session, messages);
    EXPECT_FALSE(startUp.run());
    EXPECT_EQ(
        messages.shown,
        QStringList{QStringLiteral("本机设置文件 %1 中没有设置表“一般数据表”。")
                        .arg(installation.localSettingsFile()) +
                    QStringLiteral("单机使用时可把它移到别处，再运行 qoln-install（scripts/run "
                                   "启动时会自动运行它），建立新的本机设置；已有的账套不受影"
                                   "响。")});
}

// A data folder this user may not enter (another user installed it, mode 700) hides the account
// set: the start names the set's file and the rights to check, and never calls the set missing
// or advises to put a backup in its place, which would throw away everything since.
TEST(DatabaseFiles, AFolderThatMayNotBeEnteredIsToldAsMissingRights)
{
    QTemporaryDir dir;
    const Installation installation(dir.path());
    ASSERT_TRUE(CreateStandaloneInstallation(installation));
    const QString shown = shownToUserLockedOutOf(installation, installation.dataFolder());
    EXPECT_TRUE(shown.contains(installation.accountSetFile(MainAccountSetCode)))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("权限"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("找不到"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("备份"))) << shown.toStdString();
}

// What the messages advise for a stand-alone installation works: with the damaged settings file
// (and the damaged catalog) moved away, qoln-install makes fresh ones, the account set keeps its
// data and the login lists it.
TEST(DatabaseFiles, MovingTheDamagedFilesAwayGivesFreshOnesAndKeepsTheAccountSet)
{
    for (const bool catalogDamaged : {false, true}) {
        QTemporaryDir dir;
        const Installation installation(dir.path());
        ASSERT_TRUE(CreateStandaloneInstallation(installation));
        {
            ConnectionSpec accountSet;
            accountSet.sqlitePath = installation.accountSetFile(MainAccountSetCode);
            Database::open(accountSet)->exec(QStringLiteral("update 基本资料 set 公司='老店'"));
        }
        QStringList damaged = {installation.localSettingsFile()};
        if (catalogDamaged)
            damaged << installation.catalogFile();
        for (const QString &path : damaged) {
            QFile file(path);
            file.resize(0);
            ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".damaged")));
        }

        ASSERT_TRUE(CreateStandaloneInstallation(installation));
        Session session;
        RecordedMessages messages;
        StartUp startUp(installation, session, messages);
        ASSERT_TRUE(startUp.run()) << messages.shown.join(u'\n').toStdString();
        DataModule dm(session, startUp.businessConnection(), startUp.localConnection());
        LoginLogic login(installation, session, dm, messages, LoginSettings::read(installation),
                         LoginEnvironment::system());
        login.show();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        ASSERT_EQ(login.accountSets().size(), 1);
        EXPECT_EQ(login.accountSets().first().code, MainAccountSetCode);
        EXPECT_EQ(startUp.businessConnection()->scalar(QStringLiteral("select 公司 from 基本资料")),
                  QStringLiteral("老店"));
    }
}

} // namespace
