/*
 * Tests how account sets are created, deleted, backed up and restored, on each engine that
 * testEngines() offers. Most tests work through a fixture that makes a catalog and a server in a
 * temporary folder, adds sets through the catalog and then looks at the goods names, the catalog
 * rows and the list of databases. Failures are provoked by a wrapper server that throws at a named
 * step, by triggers on the catalog table, by open connections and by the progress callback. After
 * each failure the set must be whole or gone, never half of either.
 */
#include "common/routines/account_set_backup.h"
#include "common/routines/pg_tools.h"
#include "core/data/transaction.h"
#include "tests/common/routines/account_set_servers.h"
#include "tests/support/file_locks.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixed rather than read from the clock, so that codes and file names made from the day can be
// compared as literal text.
const QDate Day(2026, 12, 12);
const QDateTime Now(Day, QTime(9, 30));

TEST(AccountSetCode, IsNTheDayAndTheKeyOfItsCatalogRow)
{
    // The code is N, the day as yyyyMMdd and then the key: 20261212 followed by 15.
    EXPECT_EQ(NewAccountSetCode(Day, 15), QStringLiteral("N2026121215"));
    // Month and day are padded to two digits but the key is not: 20270102 followed by a bare 3.
    EXPECT_EQ(NewAccountSetCode(QDate(2027, 1, 2), 3), QStringLiteral("N202701023"));
}

TEST(ProposedBackupName, IsTheNameAndTheIsoDayWhateverTheLocale)
{
    for (const QLocale &locale : {QLocale(QLocale::Chinese, QLocale::China),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // The default locale is what a formatter without a locale of its own would use, so a day
        // written in a local form would show up here as a different name.
        QLocale::setDefault(locale);
        EXPECT_EQ(ProposedBackupName(QStringLiteral("总店"), Day),
                  QStringLiteral("总店2026-12-12.bak"));
    }
    // The default locale belongs to the whole process; without this line later tests would run
    // under the last one of the loop.
    QLocale::setDefault(QLocale::c());
    // A slash or a backslash would make the name point into another folder, so each becomes an
    // underscore; the Chinese characters stay as they are.
    EXPECT_EQ(ProposedBackupName(QStringLiteral("东/西\\店"), Day),
              QStringLiteral("东_西_店2026-12-12.bak"));
}

// The password of a server login reaches pg_dump and pg_restore only through their environment,
// and leaves their error output before it is shown.
TEST(PgTools, PasswordTravelsOnlyInTheChildsEnvironment)
{
    ConnectionSpec target;
    target.engine = Engine::PostgreSQL;
    target.host = QStringLiteral("db.example");
    target.port = 5440;
    target.user = QStringLiteral("shop");
    target.database = QStringLiteral("n2026121215");
    // The quote and the space would be the first to suffer if the password were quoted or split on
    // its way.
    target.password = QStringLiteral("pa'ss word");
    const PgToolCall call =
        PgToolCallFor(QStringLiteral("pg_dump"), target, {QStringLiteral("--format=custom")});
    // The whole list is compared, so an extra argument carrying the password would fail here. The
    // caller's own arguments come after the connection's.
    EXPECT_EQ(call.arguments,
              QStringList({"--host=db.example", "--port=5440", "--username=shop",
                           "--dbname=n2026121215", "--no-password", "--format=custom"}));
    EXPECT_EQ(call.environment.value(QStringLiteral("PGPASSWORD")), target.password);

    // The shell plays a tool that prints the password in its error output and ends with code 3,
    // which has to count as a failure.
    const PgToolCall failing{
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo \"login failed for pa'ss word\" >&2; exit 3")},
        call.environment};
    try {
        RunPgTool(failing, {}, QStringLiteral("备份失败"), target.password, {});
        FAIL() << "a failing tool passed";
    } catch (const AccountSetError &error) {
        const QString text = QString::fromUtf8(error.what());
        // The message is the caller's headline, a line break and the tool's error output, with the
        // password replaced by six asterisks.
        EXPECT_TRUE(text.startsWith(QStringLiteral("备份失败\nlogin failed for ******")))
            << error.what();
        EXPECT_FALSE(text.contains(target.password));
    }
}

// Gives each test a catalog and a server of its own, over a temporary folder and, on PostgreSQL, a
// fresh name prefix. The helpers open a set only for the length of one call, because restoring and
// deleting refuse a set that is in use.
class AccountSetsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The folder "home" is not there yet in the new temporary folder, and SQLite creates a
        // missing file but not a missing folder.
        QDir().mkpath(installation.root());
        catalog = EnsureCatalog(*server);
    }

    int catalogRows()
    {
        return catalog->scalar(QStringLiteral("select count(*) from SJKNAME")).toInt();
    }
    // The goods names of a set, in order: what a backup and a restore must keep.
    QStringList goodsOf(const QString &code)
    {
        // The connection ends with this call; one kept open would make the next restore or
        // deletion of the set refuse.
        const DatabasePtr db = server->openDatabase(code);
        QSqlQuery rows = db->exec(QStringLiteral("select 品名 from 商品资料 order by 品名"));
        QStringList names;
        while (rows.next())
            names << rows.value(0).toString();
        return names;
    }
    void addGoods(const QString &code, const QString &name)
    {
        const DatabasePtr db = server->openDatabase(code);
        db->exec(QStringLiteral("insert into 商品资料(品名) values (:a)"), {{"a", name}});
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // A set with one goods row "甲", backed up into backup.bak.
    QString setWithBackup()
    {
        // The goods row goes in before the backup, so a restore of backup.bak always gives exactly
        // "甲", whatever a test has added since.
        const QString code = AddAccountSet(*catalog, *server, QStringLiteral("分店"), Day);
        addGoods(code, QStringLiteral("甲"));
        server->backUp(code, path(QStringLiteral("backup.bak")), {});
        return code;
    }
    QString restore(const QString &code, const QString &file, const BackupProgress &progress = {})
    {
        // Returns the path of the safety copy. Every restore of a test runs at the same Now, so
        // two in a row cannot rely on the time to tell their safety copies apart.
        return RestoreAccountSet(*server, code, file, installation.backupFolder(), Now, progress);
    }

    // The order of these members matters: each is built from the ones above it and destroyed
    // before them, so the catalog connection is let go before the server, and the folder is
    // removed last.
    QTemporaryDir dir;
    Installation installation{dir.filePath(QStringLiteral("home"))};
    TestAccountSetServer testServer{GetParam(), installation};
    // Borrowed from testServer, which owns the object.
    AccountSetServer *server = testServer.server.get();
    DatabasePtr catalog;
};

TEST_P(AccountSetsTest, BackupThenRestoreBringsBackTheRowsOfTheBackup)
{
    // Both kinds of quote are in the name, so it survives only if it is bound as a value and not
    // pasted into a statement.
    const QString name = QStringLiteral("分店'一\"");
    const QString code = AddAccountSet(*catalog, *server, name, Day);
    // The row just added has the highest key, and the code has to be made from that key.
    const qint64 id = catalog->scalar(QStringLiteral("select max(编号) from SJKNAME")).toLongLong();
    EXPECT_EQ(code, NewAccountSetCode(Day, id));
    EXPECT_EQ(catalog
                  ->scalar(QStringLiteral("select 账套名称 from SJKNAME where 账套代码=:a"),
                           {{"a", code}})
                  .toString(),
              name);
    ASSERT_TRUE(server->hasDatabase(code));

    addGoods(code, QStringLiteral("甲"));
    const QString backup = path(QStringLiteral("总店2026-12-12.bak"));
    server->backUp(code, backup, {});
    // Masks out the read rights of group and others; nothing may remain, since a backup holds all
    // the data of the set.
    EXPECT_EQ(QFile::permissions(backup) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // From here the set and the backup differ in both directions: the set loses "甲" and gains "乙",
    // so the restore has to bring one row back and remove the other.
    addGoods(code, QStringLiteral("乙"));
    server->openDatabase(code)->exec(QStringLiteral("delete from 商品资料 where 品名='甲'"));
    const QString safetyCopy = restore(code, backup);
    EXPECT_EQ(goodsOf(code), QStringList{QStringLiteral("甲")});

    // The safety copy holds the set as it was just before the restore.
    EXPECT_TRUE(safetyCopy.startsWith(installation.backupFolder()));
    // This restore reads the first safety copy while it makes another one at the same Now. Had the
    // new copy overwritten the old, "甲" would come back instead of "乙".
    restore(code, safetyCopy);
    EXPECT_EQ(goodsOf(code), QStringList{QStringLiteral("乙")});
}

// What the restore refuses leaves the set as it was and nothing of the attempt behind, not
// even a safety copy.
TEST_P(AccountSetsTest, DamagedOrForeignFilesAreRefusedAndTheSetStaysAsItWas)
{
    const QString code = setWithBackup();
    QFile backup(path(QStringLiteral("backup.bak")));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // Kept whole so that a truncated copy can be cut from a backup that is known to be good.
    const QByteArray whole = backup.readAll();

    // Databases of the same engine that a login could not open: one holds no account set, one
    // only the two tables by their names, one an account set whose operators are all gone.
    const struct {
        const char *name;
        const char *sql;
    } foreignSets[] = {
        {"foreign.bak", "create table 别的 (a integer)"},
        {"bare.bak", "create table 基本资料 (a integer); create table 操作员 (a integer)"},
    };
    for (const auto &set : foreignSets) {
        // The index in the array gives the names F0 and F1 before the code, so the two databases
        // do not clash with each other or with the set.
        const QString foreign = QStringLiteral("F") + QString::number(&set - foreignSets) + code;
        const DatabasePtr db = server->createDatabase(foreign);
        // The statements are run one by one. The texts do not end in a semicolon, so the split
        // gives no empty statement.
        for (const QString &sql : QString::fromUtf8(set.sql).split(u';'))
            db->execDirect(sql);
        server->backUp(foreign, path(QString::fromUtf8(set.name)), {});
    }
    // This one has the complete schema and fails only for its data: a check that looked at tables
    // and columns alone would let it through.
    const QString withoutOperators = AddAccountSet(*catalog, *server, QStringLiteral("空"), Day);
    server->openDatabase(withoutOperators)->exec(QStringLiteral("delete from 操作员"));
    server->backUp(withoutOperators, path(QStringLiteral("nobody.bak")), {});

    const struct {
        const char *name;
        QByteArray content;
    } files[] = {
        {"random.bak", QByteArray("not a backup at all").repeated(100)},
        {"half.bak", whole.left(whole.size() / 2)},
        {"empty.bak", QByteArray()},
    };
    for (const auto &file : files) {
        // The file object ends with each turn of the loop, which flushes and closes the file
        // before a restore reads it.
        QFile out(path(QString::fromUtf8(file.name)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.content);
    }
    // The last name, missing.bak, was never written, so a file that does not exist is refused in
    // the same way as a damaged one.
    for (const char *name : {"random.bak", "half.bak", "empty.bak", "foreign.bak", "bare.bak",
                             "nobody.bak", "missing.bak"}) {
        EXPECT_THROW(restore(code, path(QString::fromUtf8(name))), AccountSetError) << name;
        EXPECT_EQ(goodsOf(code), QStringList{QStringLiteral("甲")}) << name;
    }
    EXPECT_TRUE(QDir(installation.backupFolder()).isEmpty());
    // A restore could leave its work under two names: a database called after the code with
    // "_restore", or a file beside the set's own with ".restore". Both are looked for on either
    // engine.
    EXPECT_FALSE(server->hasDatabase(code + QStringLiteral("_restore")));
    EXPECT_FALSE(QFile::exists(installation.accountSetFile(code) + QStringLiteral(".restore")));
}

// A server whose next call of one step fails, as a full disk or a lost connection would make it.
class FailingServer : public AccountSetServer {
public:
    // The real server is only referred to and must outlive this object. The step is one of the
    // names given to fail(), or "schema"; any other text, such as "insert", matches nothing and
    // every call is passed on.
    FailingServer(AccountSetServer &real, QString failingStep)
        : m_real(real)
        , m_step(std::move(failingStep))
    {
    }
    Engine engine() const override { return m_real.engine(); }
    bool hasCatalog() override { return m_real.hasCatalog(); }
    DatabasePtr openCatalog() override { return m_real.openCatalog(); }
    DatabasePtr createCatalogDatabase() override { return m_real.createCatalogDatabase(); }
    bool hasDatabase(const QString &code) override { return m_real.hasDatabase(code); }
    DatabasePtr openDatabase(const QString &code) override { return m_real.openDatabase(code); }
    DatabasePtr createDatabase(const QString &code) override
    {
        // Throws before the real call, so at this step no database has come into being.
        fail("createDatabase");
        // For "schema" the database is really created first, so the caller has something to clean
        // up when its own table of that name is refused.
        DatabasePtr db = m_real.createDatabase(code);
        // A schema that cannot be built: one of its tables is there already.
        if (m_step == u"schema")
            db->execDirect(QStringLiteral("create table 基本资料 (x integer)"));
        return db;
    }
    void dropDatabase(const QString &code) override { m_real.dropDatabase(code); }
    void setAside(const QString &code) override
    {
        // Throws while the database is still in its place under its own code.
        fail("setAside");
        m_real.setAside(code);
    }
    void bringBack(const QString &code) override { m_real.bringBack(code); }
    void destroySetAside(const QString &code) override
    {
        // Throws with the database already set aside and not yet destroyed, so its remains stay
        // behind.
        fail("destroySetAside");
        m_real.destroySetAside(code);
    }
    void backUp(const QString &code, const QString &file, const BackupProgress &progress) override
    {
        m_real.backUp(code, file, progress);
    }
    void restore(const QString &code, const QString &file, const QString &safetyFile,
                 const BackupProgress &progress) override
    {
        m_real.restore(code, file, safetyFile, progress);
    }

private:
    void fail(const char *step)
    {
        // The text must match exactly, and the step fails on every call, not just on the first.
        if (m_step == QLatin1String(step))
            throw AccountSetError(QStringLiteral("injected failure at ") + m_step);
    }
    AccountSetServer &m_real;
    QString m_step;
};

// Makes the catalog refuse inserting or deleting rows of SJKNAME.
void refuseInCatalog(Database &catalog, const char *operation)
{
    // The operation becomes both the event and part of the trigger's name, as in refuse_insert,
    // which is the name the tests drop again. It is pasted into the statement, so it has to be a
    // plain SQL word.
    const QString op = QString::fromLatin1(operation);
    if (catalog.engine() == Engine::SQLite) {
        // SQLite's abort undoes the refused statement but leaves an open transaction for the
        // caller to roll back.
        catalog.execDirect(QStringLiteral("create trigger refuse_%1 before %1 on SJKNAME begin "
                                          "select raise(abort, 'refused'); end")
                               .arg(op));
        return;
    }
    // PostgreSQL triggers need a function. It is created without "or replace", so on one catalog
    // this helper can be called only once.
    catalog.execDirect(QStringLiteral("create function refuse_row() returns trigger language "
                                      "plpgsql as $$ begin raise exception 'refused'; end $$"));
    catalog.execDirect(
        QStringLiteral("create trigger refuse_%1 before %1 on SJKNAME for each row execute "
                       "function refuse_row()")
            .arg(op));
}

// The creation is stopped at three depths: at the catalog row, at the database, and while the
// schema is built in a database that exists already.
TEST_P(AccountSetsTest, AFailedCreationLeavesNeitherRowNorDatabase)
{
    const QString databases = testServer.databases();
    for (const char *step : {"insert", "createDatabase", "schema"}) {
        FailingServer failing(*server, QString::fromLatin1(step));
        if (QLatin1String(step) == "insert")
            refuseInCatalog(*catalog, "insert");
        const int rows = catalogRows();
        // The type is left open on purpose: the injected failure is an AccountSetError, while the
        // other two begin as statements the database refuses.
        EXPECT_ANY_THROW(AddAccountSet(*catalog, failing, QStringLiteral("新店"), Day)) << step;
        EXPECT_EQ(catalogRows(), rows) << step;
        // Compares all names and not just that of the new set, as the code of a failed creation is
        // not known here. In the "schema" turn this shows that the half-built database was
        // dropped.
        EXPECT_EQ(testServer.databases(), databases) << step;
        // The trigger has to go before the next turn, or that one would also stop at the insert
        // and never reach its own step. PostgreSQL drops a trigger only together with the name of
        // its table.
        if (QLatin1String(step) == "insert")
            catalog->execDirect(
                QStringLiteral("drop trigger refuse_insert") +
                (GetParam() == Engine::PostgreSQL ? QStringLiteral(" on SJKNAME") : QString()));
    }
    // The key of a rolled-back row is never given again (PostgreSQL) or given to the next row
    // (SQLite); either way the next set gets the code of its own row.
    const QString code = AddAccountSet(*catalog, *server, QStringLiteral("新店"), Day);
    EXPECT_TRUE(server->hasDatabase(code));
}

// Walks through a deletion from its first step to its last. Until the catalog row is gone a
// failure must leave everything in place; after that the set counts as deleted.
TEST_P(AccountSetsTest, AFailedDeletionKeepsRowAndDatabaseTogether)
{
    const QString code = AddAccountSet(*catalog, *server, QStringLiteral("分店"), Day);
    addGoods(code, QStringLiteral("甲"));
    // Asks the catalog afresh on every call, so it can be used after each attempt.
    const auto listed = [&] {
        return catalog
                   ->scalar(QStringLiteral("select count(*) from SJKNAME where 账套代码=:a"),
                            {{"a", code}})
                   .toInt() == 1;
    };

    {
        // In use: refused before anything changes.
        const DatabasePtr user = server->openDatabase(code);
        // The connection called user is what makes the set busy; it closes with this block, so the
        // attempts below get further.
        EXPECT_THROW(DeleteAccountSet(*catalog, *server, code), AccountSetError);
    }
    EXPECT_TRUE(listed());
    EXPECT_EQ(goodsOf(code), QStringList{QStringLiteral("甲")});

    FailingServer aside(*server, QStringLiteral("setAside"));
    EXPECT_THROW(DeleteAccountSet(*catalog, aside, code), AccountSetError);
    EXPECT_TRUE(listed());
    EXPECT_EQ(goodsOf(code), QStringList{QStringLiteral("甲")});

    // Now setting aside succeeds and the row is refused, so the deletion has to bring the database
    // back. That the goods can be read again under the code shows that it did.
    refuseInCatalog(*catalog, "delete");
    EXPECT_THROW(DeleteAccountSet(*catalog, *server, code), DbError);
    EXPECT_TRUE(listed());
    EXPECT_EQ(goodsOf(code), QStringList{QStringLiteral("甲")});
    catalog->execDirect(
        QStringLiteral("drop trigger refuse_delete") +
        (GetParam() == Engine::PostgreSQL ? QStringLiteral(" on SJKNAME") : QString()));

    // Ending the set-aside database fails after the row is gone: the set is gone for every
    // program (the failure is told; what is left no program opens).
    FailingServer end(*server, QStringLiteral("destroySetAside"));
    EXPECT_THROW(DeleteAccountSet(*catalog, end, code), AccountSetError);
    EXPECT_FALSE(listed());
    // Asks the real server: the set-aside remains must not answer to the code.
    EXPECT_FALSE(server->hasDatabase(code));

    // Without a failure both go.
    const QString databases = testServer.databases();
    const QString other = AddAccountSet(*catalog, *server, QStringLiteral("二店"), Day);
    DeleteAccountSet(*catalog, *server, other);
    // Compared with the list taken just before the second set was added, not with one from the
    // start, because the failed end above has left its remains on the server.
    EXPECT_EQ(testServer.databases(), databases);
    EXPECT_EQ(catalog
                  ->scalar(QStringLiteral("select count(*) from SJKNAME where 账套代码=:a"),
                           {{"a", other}})
                  .toInt(),
              0);
}

// Each step of a restore that fails or is cancelled leaves the set as it was.
TEST_P(AccountSetsTest, ARestoreThatFailsAtAnyStepLeavesTheSetAsItWas)
{
    const QString code = setWithBackup();
    // Added after the backup, so a restore that went through in spite of the failure would be
    // noticed by the loss of "乙".
    addGoods(code, QStringLiteral("乙"));
    const QStringList before = goodsOf(code);
    const QString backup = path(QStringLiteral("backup.bak"));

    {
        // In use: refused at once.
        const DatabasePtr user = server->openDatabase(code);
        EXPECT_THROW(restore(code, backup), AccountSetError);
    }
    EXPECT_EQ(goodsOf(code), before);

    // The safety copy cannot be written: its folder is a file.
    QDir(installation.backupFolder()).removeRecursively();
    // Opening the file creates it, and the temporary object closes it at once. A folder of that
    // name can then no longer be made.
    QFile(installation.backupFolder()).open(QIODevice::WriteOnly);
    EXPECT_THROW(restore(code, backup), AccountSetError);
    EXPECT_EQ(goodsOf(code), before);
    // The blocking file has to go, as the restores below need the folder for their safety copies.
    QFile::remove(installation.backupFolder());

    // Cancelled in each step the progress names.
    QStringList steps;
    // A run that succeeds and only collects the step names, each once, though a step may report
    // more than once. It leaves the set with "甲" alone.
    restore(code, backup, [&](const QString &step, int) {
        if (!steps.contains(step))
            steps << step;
        return true;
    });
    // Keeps the loop below from passing merely because there was little or nothing to cancel.
    EXPECT_GE(steps.size(), 3);
    // Makes the set differ from the backup again after the successful run, so that "甲" and "丙"
    // have to survive each cancelling.
    addGoods(code, QStringLiteral("丙"));
    const QStringList current = goodsOf(code);
    for (const QString &cancelled : steps) {
        EXPECT_THROW(
            restore(code, backup, [&](const QString &step, int) { return step != cancelled; }),
            OperationCancelled)
            << cancelled.toStdString();
        EXPECT_EQ(goodsOf(code), current) << cancelled.toStdString();
    }
    EXPECT_FALSE(QFile::exists(installation.accountSetFile(code) + QStringLiteral(".restore")));

    if (GetParam() == Engine::SQLite) {
        // Its safety copy read, the set is still held against other programs until replaced.
        bool heldAfterCopy = false;
        // The probe runs inside the callback, in the middle of the restore. If the step text never
        // came, the flag would stay false and the test would fail rather than pass unnoticed.
        restore(code, backup, [&](const QString &step, int) {
            if (step == QStringLiteral("正在检查备份文件"))
                heldAfterCopy = OtherProcessesSeeFileLocked(installation.accountSetFile(code));
            return true;
        });
        EXPECT_TRUE(heldAfterCopy);
    }

    if (GetParam() == Engine::PostgreSQL) {
        // A program connects while the backup is loaded: the swap is refused, the set kept.
        DatabasePtr latecomer;
        EXPECT_THROW(restore(code, backup,
                             [&](const QString &step, int) {
                                 // Only the beginning of the step text is compared, and the
                                 // connection is opened at the first such report only. It stays
                                 // open past the callback, so it is still there when the databases
                                 // are to be swapped.
                                 if (step.startsWith(QStringLiteral("正在还原")) && !latecomer)
                                     latecomer = server->openDatabase(code);
                                 return true;
                             }),
                     AccountSetError);
        latecomer.reset();
        EXPECT_EQ(goodsOf(code), current);
    }
}

// pg_dump refuses a server newer than itself: the client the program finds must be at least
// the test server's version.
TEST_P(AccountSetsTest, PostgresClientToolsMatchTheServer)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite needs no client tools";
    // The number holds the major version in front of four digits: 160004 / 10000 gives 16.
    const int server =
        catalog->scalar(QStringLiteral("select current_setting('server_version_num')")).toInt() /
        10000;
    for (const char *tool : {"pg_dump", "pg_restore"}) {
        QProcess process;
        process.start(PgToolPath(QString::fromLatin1(tool)), {QStringLiteral("--version")});
        // Also false if the tool could not be started at all.
        ASSERT_TRUE(process.waitForFinished()) << tool;
        // Takes the number after the closing bracket: "pg_dump (PostgreSQL) 16.4" gives 16.
        const QRegularExpressionMatch version =
            QRegularExpression(QStringLiteral("\\) (\\d+)"))
                .match(QString::fromLocal8Bit(process.readAllStandardOutput()));
        ASSERT_TRUE(version.hasMatch()) << tool;
        EXPECT_GE(version.captured(1).toInt(), server) << tool;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountSetsTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// With no engine to test, GoogleTest would otherwise report the suite itself as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AccountSetsTest);

} // namespace
