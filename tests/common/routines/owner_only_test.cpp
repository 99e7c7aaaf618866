#include "common/routines/standalone_installation.h"
#include "common/routines/startup.h"
#include "core/data/transaction.h"
#include "tests/support/recorded_messages.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : -1;
}

// Every entry under `root` (itself included), with its mode.
QList<std::pair<QString, int>> modesUnder(const QString &root)
{
    QList<std::pair<QString, int>> modes = {{root, modeOf(root)}};
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        modes.append({path, modeOf(path)});
    }
    return modes;
}

void expectOwnerOnly(const QString &root)
{
    for (const auto &[path, mode] : modesUnder(root))
        EXPECT_EQ(mode, QFileInfo(path).isDir() ? 0700 : 0600) << path.toStdString();
}

// Restores the test process's umask however the test ends.
class Umask {
public:
    explicit Umask(mode_t mask)
        : m_previous(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

// The account sets hold every operator's password hash and all business data: under a lax umask
// a new installation, and the -wal and -shm files SQLite makes at the first save, are still
// readable by their owner only.
TEST(OwnerOnlyFiles, NewInstallationAndItsSavesWhateverTheUmask)
{
    const Umask lax(022);
    QTemporaryDir dir;
    const Installation installation(dir.path() + QStringLiteral("/qoln"));
    ASSERT_TRUE(CreateStandaloneInstallation(installation));
    expectOwnerOnly(installation.root());

    Session session;
    RecordedMessages messages;
    StartUp startUp(installation, session, messages);
    ASSERT_TRUE(startUp.run()) << messages.shown.join(u'\n').toStdString();
    Database &business = *startUp.businessConnection();
    Transaction save(business);
    business.exec(QStringLiteral("update 基本资料 set 公司=:a"), {{"a", QStringLiteral("新公司")}});
    save.commit();
    ASSERT_TRUE(QFile::exists(installation.accountSetFile(MainAccountSetCode) + "-wal"));
    ASSERT_TRUE(QFile::exists(installation.localSettingsFile() + "-shm"));
    expectOwnerOnly(installation.root());
}

// An installation an older version made under a lax umask becomes owner-only at the next start;
// rights its owner took away are not given back.
TEST(OwnerOnlyFiles, StartTightensAnOlderInstallation)
{
    QTemporaryDir dir;
    const Installation installation(dir.path());
    ASSERT_TRUE(CreateStandaloneInstallation(installation));
    const QString keptFromOwner = installation.dataFolder() + QStringLiteral("/old.bak");
    QFile(keptFromOwner).open(QIODevice::WriteOnly);
    for (const QString &folder : {installation.dataFolder(), installation.pritFiles()})
        for (const auto &[path, mode] : modesUnder(folder))
            ::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644);
    ::chmod(QFile::encodeName(keptFromOwner).constData(), 0444);

    Session session;
    RecordedMessages messages;
    ASSERT_TRUE(StartUp(installation, session, messages).run())
        << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(modeOf(keptFromOwner), 0400);
    QFile::remove(keptFromOwner);
    expectOwnerOnly(installation.dataFolder());
    expectOwnerOnly(installation.pritFiles());
}

} // namespace
