#include "common/routines/sqlite_account_sets.h"

#include "common/routines/connection_rules.h"
#include "common/routines/database_file.h"
#include "common/routines/owner_only.h"
#include "common/routines/whole_file.h"
#include "core/data/db_error.h"
#include "core/data/sqlite_handles.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDriver>

#include <filesystem>
#include <memory>
#include <optional>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// Pages copied between two progress reports: 4 MB of the default page size.
constexpr int PagesPerStep = 1024;
constexpr qint64 BytesPerRead = 4 << 20;

const QString StagedFileSuffix = QStringLiteral(".restore");
const QString AsideFileSuffix = QStringLiteral(".deleted");

// Replaces `to` by `from` in one step (rename(2)); a file of that name is overwritten.
void renameOver(const QString &from, const QString &to)
{
    std::error_code failure;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), failure);
    if (failure)
        throw AccountSetError(QStringLiteral("不能把 %1 改名为 %2：%3")
                                  .arg(from, to, QString::fromLocal8Bit(failure.message())));
}

sqlite3 *sqliteHandle(Database &db)
{
    sqlite3 *connection = SqliteConnectionOf(*db.handle().driver());
    if (!connection)
        throw AccountSetError(QStringLiteral("SQLite 驱动没有提供数据库句柄。"));
    return connection;
}

DbError sqliteFailure(int code, sqlite3 *db)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    return DbError::fromEngine(text, {}, Dialect(Engine::SQLite).errorKind(QString::number(code)));
}

int percentOf(qint64 done, qint64 total)
{
    return total > 0 ? int(done * 100 / total) : 100;
}

void report(const BackupProgress &progress, const QString &step, int percent)
{
    if (progress && !progress(step, percent))
        throw OperationCancelled();
}

// The copy only reads the account set: a step fails for the set when one of its pages cannot
// be read, and for the backup file otherwise (its disk is full, above all).
bool failedReading(int code)
{
    return code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ ||
           (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

// The backup file `file` could not be written: told as the file's failure, since the account
// set is fine.
AccountSetError backupFileFailure(const QString &file, int code, sqlite3 *db)
{
    const DbError failure = sqliteFailure(code, db);
    LogEngineFailure(failure);
    QString why;
    switch (failure.kind()) {
    case DbError::Kind::DiskFull:
        why = QStringLiteral("备份文件所在磁盘的空间已满。账套没有受到影响；"
                             "请清理该磁盘的空间或另选位置后再备份。");
        break;
    case DbError::Kind::DiskError:
        why = QStringLiteral("备份文件所在的磁盘读写出错。账套没有受到影响；"
                             "请检查该磁盘或另选位置后再备份。");
        break;
    case DbError::Kind::NoAccess:
        why = QStringLiteral("备份文件所在的磁盘或文件夹是只读的（例如磁盘出错后），"
                             "或者没有写入它的权限。账套没有受到影响；请另选位置后再备份。");
        break;
    default:
        why = QStringLiteral("写入出错。账套没有受到影响；请另选位置后再备份。");
        break;
    }
    return AccountSetError(QStringLiteral("不能写入备份文件 %1：%2").arg(file, why));
}

// Copies the database `source` is open on into the empty file `target` with SQLite's online
// backup, page by page; `file` is the backup as the operator named it. The copy is one
// consistent state: a read transaction held on the source for the whole copy keeps its
// snapshot while other programs go on saving (in WAL mode readers and writers do not wait for
// each other).
void copyDatabase(Database &source, const QString &target, const QString &file, const QString &step,
                  const BackupProgress &progress)
{
    sqlite3 *rawTarget = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(target).constData(), &rawTarget,
                                       SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> targetDb(rawTarget, sqlite3_close);
    if (opened != SQLITE_OK)
        throw backupFileFailure(file, opened, rawTarget);

    source.execDirect(QStringLiteral("BEGIN"));
    struct EndRead {
        Database &db;
        ~EndRead()
        {
            try {
                db.execDirect(QStringLiteral("ROLLBACK"));
            } catch (const DbError &) {
                // the read transaction ends with the connection at the latest
            }
        }
    } endRead{source};
    source.scalar(QStringLiteral("select count(*) from sqlite_master"));

    sqlite3_backup *backup =
        sqlite3_backup_init(targetDb.get(), "main", sqliteHandle(source), "main");
    if (!backup)
        throw backupFileFailure(file, sqlite3_errcode(targetDb.get()), targetDb.get());
    int result = SQLITE_OK;
    bool cancelled = false;
    do {
        result = sqlite3_backup_step(backup, PagesPerStep);
        const int total = sqlite3_backup_pagecount(backup);
        const int done = total - sqlite3_backup_remaining(backup);
        if (progress && !progress(step, percentOf(done, total)))
            cancelled = true;
        else if (result == SQLITE_BUSY || result == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (!cancelled &&
             (result == SQLITE_OK || result == SQLITE_BUSY || result == SQLITE_LOCKED));
    sqlite3_backup_finish(backup);
    if (cancelled)
        throw OperationCancelled();
    if (result != SQLITE_DONE && failedReading(result))
        throw sqliteFailure(result, nullptr);
    if (result != SQLITE_DONE)
        throw backupFileFailure(file, result, nullptr);
}

// `file` opened for reading.
void openToRead(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw AccountSetError(
            QStringLiteral("不能读取文件 %1：%2").arg(file.fileName(), file.errorString()));
}

// The bytes of the file `in` (open for reading) into the file `to` (owner-only when new), flushed
// to the disk. `in` stays open: the caller closes it.
void copyFile(QFile &in, const QString &to, const QString &step, const BackupProgress &progress)
{
    const QString from = in.fileName();
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, OwnerOnlyFile))
        throw AccountSetError(QStringLiteral("不能建立文件 %1：%2").arg(to, out.errorString()));
    const qint64 size = in.size();
    qint64 done = 0;
    report(progress, step, 0);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(BytesPerRead);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw AccountSetError(
                QStringLiteral("不能读取文件 %1：%2").arg(from, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throw AccountSetError(QStringLiteral("不能写入文件 %1：%2").arg(to, out.errorString()));
        done += chunk.size();
        report(progress, step, percentOf(done, size));
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw AccountSetError(QStringLiteral("不能写入文件 %1：%2").arg(to, out.errorString()));
}

// Holds a database file for this program alone: while it lives no other connection has the file
// open and none can read or write it (SQLite's exclusive locking mode keeps the lock until the
// connection closes). A file SQLite cannot read as a database is nobody's to use: it is held
// without a connection.
class ExclusiveUse {
public:
    ExclusiveUse(const QString &path, const QString &code)
    {
        try {
            m_db = Database::open(sqliteAt(path));
            // Another program's connection answers at once instead of after the busy timeout.
            m_db->execDirect(QStringLiteral("PRAGMA busy_timeout=0"));
            m_db->execDirect(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            m_db->execDirect(QStringLiteral("BEGIN EXCLUSIVE"));
            m_db->scalar(QStringLiteral("select count(*) from sqlite_master"));
            m_db->execDirect(QStringLiteral("COMMIT"));
            // Every saved page is in the file itself and the -wal left beside it is empty, so
            // nothing of this database can be replayed into a file that takes its name.
            m_db->execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const DbError &error) {
            m_db.reset();
            if (error.kind() == DbError::Kind::Busy)
                throw AccountSetError(
                    QStringLiteral("账套“%1”正在使用中，请先在所有电脑上退出使用它的程序再操作。")
                        .arg(code));
            if (error.kind() != DbError::Kind::Damaged)
                throw;
        }
    }
    // Held without a connection: SQLite cannot read the file as a database.
    bool damaged() const { return !m_db; }

private:
    DatabasePtr m_db;
};

// The -wal, -shm and journal beside a database file that nobody can have open (it is missing or
// damaged): they must not be replayed into the file that takes its name.
void removeCompanions(const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// A database file that exists: SQLite would make a missing one an empty database. What is
// wrong with it is told as DatabaseFile tells it.
DatabasePtr openExisting(const DatabaseFile &file)
{
    if (const QString why = file.whyUnusable(); !why.isEmpty())
        throw AccountSetError(why);
    try {
        return Database::open(sqliteAt(file.path()));
    } catch (const DbError &error) {
        throw AccountSetError(file.problem(error));
    }
}

// A database file with the -wal, -shm and journal files SQLite keeps beside it.
void removeWithCompanions(const QString &path)
{
    QFile::remove(path);
    removeCompanions(path);
}

} // namespace

QString SqliteAccountSetServer::fileOf(const QString &code) const
{
    RequireValidAccountSetCode(code);
    return m_installation.accountSetFile(code);
}

bool SqliteAccountSetServer::hasCatalog()
{
    return QFileInfo::exists(m_installation.catalogFile());
}

DatabasePtr SqliteAccountSetServer::openCatalog()
{
    return openExisting(DatabaseFile::catalog(m_installation));
}

DatabasePtr SqliteAccountSetServer::createCatalogDatabase()
{
    MakeOwnerOnlyFolder(m_installation.dataFolder());
    if (hasCatalog())
        throw AccountSetError(
            QStringLiteral("账套目录 %1 已经存在。").arg(m_installation.catalogFile()));
    return Database::open(sqliteAt(m_installation.catalogFile()));
}

bool SqliteAccountSetServer::hasDatabase(const QString &code)
{
    return QFileInfo::exists(fileOf(code));
}

DatabasePtr SqliteAccountSetServer::openDatabase(const QString &code)
{
    RequireValidAccountSetCode(code);
    return openExisting(DatabaseFile::accountSet(m_installation, code));
}

DatabasePtr SqliteAccountSetServer::createDatabase(const QString &code)
{
    const QString path = fileOf(code);
    MakeOwnerOnlyFolder(m_installation.dataFolder());
    if (QFile::exists(path))
        throw AccountSetError(QStringLiteral("账套“%1”的数据库已经存在。").arg(code));
    return Database::open(sqliteAt(path));
}

void SqliteAccountSetServer::dropDatabase(const QString &code)
{
    if (IsValidAccountSetCode(code))
        removeWithCompanions(fileOf(code));
}

void SqliteAccountSetServer::setAside(const QString &code)
{
    const QString path = fileOf(code);
    if (!QFileInfo::exists(path))
        return;
    removeWithCompanions(path + AsideFileSuffix);
    {
        ExclusiveUse held(path, code);
        renameOver(path, path + AsideFileSuffix);
    }
    // The -wal (empty) and -shm of the file set aside: nobody can open them without it.
    removeCompanions(path);
}

void SqliteAccountSetServer::bringBack(const QString &code)
{
    const QString path = fileOf(code);
    if (QFileInfo::exists(path + AsideFileSuffix) && !QFileInfo::exists(path))
        renameOver(path + AsideFileSuffix, path);
}

void SqliteAccountSetServer::destroySetAside(const QString &code)
{
    const QString path = fileOf(code) + AsideFileSuffix;
    removeWithCompanions(path);
    if (QFileInfo::exists(path))
        throw AccountSetError(QStringLiteral("不能删除文件 %1。").arg(path));
}

void SqliteAccountSetServer::backUp(const QString &code, const QString &file,
                                    const BackupProgress &progress)
{
    const DatabasePtr source = openDatabase(code);
    const QString step = QStringLiteral("正在备份账套“%1”").arg(code);
    QString error;
    const bool written = WriteWholeFile(
        file,
        [&](const QString &part, QString *) {
            // SQLite leaves the journal of a copy that failed beside it, under a name of its own.
            const auto journal = qScopeGuard([&] { removeCompanions(part); });
            try {
                copyDatabase(*source, part, file, step, progress);
            } catch (const DbError &failure) {
                throw AccountSetError(
                    DatabaseFile::accountSet(m_installation, code).problem(failure));
            }
            return true;
        },
        &error, OwnerOnlyFile);
    if (!written)
        throw AccountSetError(QStringLiteral("不能写入备份文件 %1：%2").arg(file, error));
}

void SqliteAccountSetServer::stage(const QString &code, const QString &file, const QString &staged,
                                   const BackupProgress &progress)
{
    const auto refused = [&](const QString &why) {
        return AccountSetError(
            QStringLiteral("不能用文件 %1 还原账套“%2”：%3").arg(file, code, why));
    };
    // The chosen file is read, never opened as a database: opening would change it (WAL mode).
    QFile chosen(file);
    openToRead(chosen);
    copyFile(chosen, staged, QStringLiteral("正在读取备份文件"), progress);
    report(progress, QStringLiteral("正在检查备份文件"), -1);
    try {
        const DatabasePtr db = Database::open(sqliteAt(staged));
        const QString integrity = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != u"ok")
            throw refused(QStringLiteral("文件已损坏（%1）。").arg(integrity));
        if (!IsAccountSet(*db))
            throw refused(QStringLiteral("文件中没有账套数据。"));
    } catch (const DbError &error) {
        throw refused(error.kind() == DbError::Kind::Damaged
                          ? QStringLiteral("文件已损坏或不是账套备份。")
                          : error.engineText());
    }
}

void SqliteAccountSetServer::restore(const QString &code, const QString &file,
                                     const QString &safetyFile, const BackupProgress &progress)
{
    const QString path = fileOf(code);
    const QString staged = path + StagedFileSuffix;
    removeWithCompanions(staged);
    try {
        std::optional<ExclusiveUse> held;
        // Read through a handle that stays open until the set is replaced: closing a handle of
        // the file would drop every lock this process holds on it, the held connection's too,
        // and other programs could then write to the set being replaced.
        QFile current(path);
        if (QFileInfo::exists(path)) {
            held.emplace(path, code);
            openToRead(current);
        }
        // The backup is checked before anything is written for it: a file that is refused
        // leaves no safety copy behind.
        stage(code, file, staged, progress);
        if (held) {
            // Held, checkpointed file: its bytes are the whole set, even when SQLite can no
            // longer read it (a damaged set is what a restore is for).
            QString error;
            if (!WriteWholeFile(
                    safetyFile,
                    [&](const QString &part, QString *) {
                        copyFile(current, part, QStringLiteral("正在备份当前账套"), progress);
                        return true;
                    },
                    &error, OwnerOnlyFile))
                throw AccountSetError(
                    QStringLiteral("不能写入还原前的备份 %1：%2").arg(safetyFile, error));
        }
        if (!held || held->damaged())
            removeCompanions(path);
        renameOver(staged, path);
    } catch (...) {
        removeWithCompanions(staged);
        throw;
    }
}
