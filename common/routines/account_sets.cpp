/*
 * Creates, lists and deletes account sets so that the catalog row and the set's database appear
 * and vanish together. The catalog is changed inside a transaction, while the database is made,
 * dropped or set aside through an AccountSetServer, which no transaction covers; each catch block
 * therefore undoes the server's part by hand and rethrows. Creation goes through buildAccountSet,
 * which cleans up after itself. The two factory functions at the end choose the SQLite or
 * PostgreSQL server that the other functions are handed.
 */
#include "common/routines/account_sets.h"

#include "common/routines/connection_rules.h"
#include "common/routines/login_reads.h"
#include "common/routines/postgres_account_sets.h"
#include "common/routines/sqlite_account_sets.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/schema_builder.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The schema and seed rows of a new account set in a new database; the database is dropped
// again when any of it fails.
void buildAccountSet(AccountSetServer &server, const QString &code, const QDate &created)
{
    // Stays outside the try: when the code already has a database this call refuses, and the
    // handler below must not drop that existing one.
    DatabasePtr db = server.createDatabase(code);
    try {
        SchemaBuilder::createAccountSet(*db);
        db->exec(QStringLiteral("update 基本资料 set 建账日期=:a"), {{"a", created}});
    } catch (...) {
        // The connection is released before the drop, since PostgreSQL will not drop a database
        // with open sessions and Windows will not delete an open file.
        db.reset();
        server.dropDatabase(code);
        throw;
    }
}

} // namespace

bool IsValidAccountSetCode(const QString &code)
{
    // The code becomes part of file and database names, so path separators, quotes, spaces and the
    // empty text are refused here.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,30}$"));
    return re.match(code).hasMatch();
}

void RequireValidAccountSetCode(const QString &code)
{
    if (!IsValidAccountSetCode(code))
        throw AccountSetError(
            QStringLiteral("账套代码“%1”不正确：只能用字母、数字和下划线，最多30位。").arg(code));
}

QString NewAccountSetCode(const QDate &created, qint64 id)
{
    // The key follows the date without a separator: 2026-12-12 with id 7 gives N202612127. Even a
    // 19-digit key makes 28 characters, within the limit of 30.
    return u'N' + created.toString(QStringLiteral("yyyyMMdd")) + QString::number(id);
}

bool IsAccountSet(Database &db)
{
    static const QRegularExpression placeholder(QStringLiteral(":(\\w+)"));
    try {
        for (const LoginReads::Read &read : LoginReads::All) {
            // A null matches no row: the read only has to run.
            SqlParams nulls;
            // Each placeholder found in the statement gets a null, so a read added to
            // LoginReads::All needs no change here.
            for (const QRegularExpressionMatch &match : placeholder.globalMatch(read.sql))
                nulls.insert(match.captured(1), QVariant());
            QSqlQuery rows = db.exec(read.sql, nulls);
            if (read.needsRow && !db.next(rows))
                return false;
        }
        return true;
    } catch (const DbError &) {
        // A missing table or column arrives as a DbError and means "no"; other exceptions pass
        // through to the caller.
        return false;
    }
}

void CreateAccountSet(Database &catalog, AccountSetServer &server, const NewAccountSet &set)
{
    // A failure in here has already dropped the database, so it needs no handling in this
    // function.
    buildAccountSet(server, set.code, set.created);
    try {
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
        // No listed row had this code, so one is inserted. Both statements share the transaction
        // and the same parameters.
        if (updated.numRowsAffected() == 0)
            catalog.exec(
                QStringLiteral("insert into SJKNAME(账套代码,账套名称,建账日期,类别,IP地址) "
                               "values (:code,:name,:day,:kind,:address)"),
                params);
        transaction.commit();
    } catch (...) {
        server.dropDatabase(set.code);
        throw;
    }
}

QString AddAccountSet(Database &catalog, AccountSetServer &server, const QString &name,
                      const QDate &created)
{
    // The row and its code stay uncommitted until the database is complete, so neither another
    // program nor a failure can leave a listed set without a database. The code comes from the
    // key this insert was given, whatever other computers insert meanwhile.
    Transaction transaction(catalog);
    const qint64 id =
        catalog
            .scalar(QStringLiteral("insert into SJKNAME(账套名称,建账日期) values (:name,:day) "
                                   "returning 编号"),
                    {{"name", SqlText(name)}, {"day", created}})
            .toLongLong();
    const QString code = NewAccountSetCode(created, id);
    catalog.exec(QStringLiteral("update SJKNAME set 账套代码=:code where 编号=:id"),
                 {{"code", code}, {"id", id}});
    // If this throws, the commit below is not reached and the new row is not kept.
    buildAccountSet(server, code, created);
    try {
        transaction.commit();
    } catch (...) {
        // The database is complete by now, but without its row nobody could find it, so it goes
        // too.
        server.dropDatabase(code);
        throw;
    }
    return code;
}

void DeleteAccountSet(Database &catalog, AccountSetServer &server, const QString &code)
{
    server.setAside(code);
    try {
        Transaction transaction(catalog);
        catalog.exec(QStringLiteral("delete from SJKNAME where 账套代码=:a"), {{"a", code}});
        transaction.commit();
    } catch (...) {
        server.bringBack(code);
        throw;
    }
    // Runs after the commit and outside the try: once the row is gone the set is not brought back,
    // even if this step fails.
    server.destroySetAside(code);
}

DatabasePtr EnsureCatalog(AccountSetServer &server)
{
    // An existing catalog is opened as it is; the schema is built just for a new one.
    if (server.hasCatalog())
        return server.openCatalog();
    DatabasePtr catalog = server.createCatalogDatabase();
    SchemaBuilder::createCatalog(*catalog);
    return catalog;
}

std::unique_ptr<AccountSetServer> AccountSetServerFor(const Installation &installation,
                                                      const LocalSettings &settings)
{
    if (settings.type == StandAlone)
        return std::make_unique<SqliteAccountSetServer>(installation);
    return std::make_unique<PostgresAccountSetServer>(
        postgresAt(settings.web1, MaintenanceDatabaseName, settings.web2, settings.web3));
}

std::unique_ptr<AccountSetServer> AccountSetServerOf(const Installation &installation,
                                                     const ConnectionSpec &accountSet)
{
    if (accountSet.engine == Engine::SQLite)
        return std::make_unique<SqliteAccountSetServer>(installation);
    // Host, port and login are kept from the business connection and just the database name
    // changes, because a server-wide step such as a restore cannot run from inside the database it
    // replaces.
    ConnectionSpec maintenance = accountSet;
    maintenance.database = MaintenanceDatabaseName;
    return std::make_unique<PostgresAccountSetServer>(maintenance);
}
