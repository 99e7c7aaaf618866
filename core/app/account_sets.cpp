/*
 * Creates and drops account-set databases on SQLite or PostgreSQL and enters new ones in the
 * catalog. CreateAccountSet drives a server object: it makes the database, fills it, lets go of it
 * and only then writes the catalog row, so the catalog does not list a half-made set.
 */
#include "core/app/account_sets.h"

#include "core/app/owner_only.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

bool IsValidAccountSetCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,30}$"));
    return re.match(code).hasMatch();
}

namespace {

// Both servers call this before anything else, because the code becomes part of a file name or of
// SQL text.
void requireValidCode(const QString &code)
{
    if (!IsValidAccountSetCode(code))
        throw DbError(
            QStringLiteral("账套代码“%1”不正确：只能用字母、数字和下划线，最多30位。").arg(code));
}

} // namespace

QString SqliteAccountSetServer::fileOf(const QString &code) const
{
    return m_folder + u'/' + code + QStringLiteral(".db");
}

DatabasePtr SqliteAccountSetServer::createDatabase(const QString &code)
{
    requireValidCode(code);
    MakeOwnerOnlyFolder(m_folder);
    const QString path = fileOf(code);
    // Checked before opening, since the same path would otherwise open the existing account set as
    // if it were new.
    if (QFile::exists(path))
        throw DbError(QStringLiteral("账套“%1”的数据库已经存在。").arg(code));
    ConnectionSpec target;
    target.sqlitePath = path;
    return Database::open(target);
}

void SqliteAccountSetServer::dropDatabase(const QString &code)
{
    // SQLite keeps the "-wal" and "-shm" files beside a database in WAL mode; removing one that
    // does not exist does nothing.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(fileOf(code) + QLatin1String(suffix));
}

// m_spec is declared before m_admin and so is filled first, which the Database::open call depends
// on.
PostgresAccountSetServer::PostgresAccountSetServer(ConnectionSpec maintenance)
    : m_spec(std::move(maintenance))
    , m_admin(Database::open(m_spec))
{
}

DatabasePtr PostgresAccountSetServer::createDatabase(const QString &code)
{
    requireValidCode(code);
    const QString name = m_admin->dialect().databaseName(code);
    // The code is checked above; CREATE DATABASE takes no parameters.
    m_admin->execDirect(QStringLiteral("CREATE DATABASE ") + name);
    ConnectionSpec target = m_spec;
    target.database = name;
    return Database::open(target);
}

void PostgresAccountSetServer::dropDatabase(const QString &code)
{
    // An invalid code is passed over without an error, because a throw here would replace the one
    // CreateAccountSet is about to rethrow.
    if (IsValidAccountSetCode(code))
        m_admin->execDirect(QStringLiteral("DROP DATABASE IF EXISTS ") +
                            m_admin->dialect().databaseName(code));
}

void CreateAccountSet(Database &catalog, AccountSetServer &server, const NewAccountSet &set)
{
    // Stays outside the try: when the code already has a database this throws, and the handler
    // below would drop that existing database.
    DatabasePtr db = server.createDatabase(set.code);
    try {
        SchemaBuilder::createAccountSet(*db);
        db->exec(QStringLiteral("update 基本资料 set 建账日期=:a"), {{"a", set.created}});
        db.reset();
        Transaction transaction(catalog);
        const SqlParams params{{"code", set.code},
                               {"name", SqlText(set.name)},
                               {"day", set.created},
                               {"kind", SqlText(set.category)},
                               {"address", SqlText(set.address)}};
        const QSqlQuery updated = catalog.exec(
            QStringLiteral("update SJKNAME set 账套名称=:name, 建账日期=:day, 类别=:kind, "
                           "IP地址=:address where 账套代码=:code"),
            params);
        // No row updated means the code is not listed yet; a code already in the catalog keeps its
        // one row with new values.
        if (updated.numRowsAffected() == 0)
            catalog.exec(
                QStringLiteral("insert into SJKNAME(账套代码,账套名称,建账日期,类别,IP地址) "
                               "values (:code,:name,:day,:kind,:address)"),
                params);
        transaction.commit();
    } catch (...) {
        // Let go before the drop, as PostgreSQL refuses to drop a database that still has
        // connections.
        db.reset();
        server.dropDatabase(set.code);
        throw;
    }
}
