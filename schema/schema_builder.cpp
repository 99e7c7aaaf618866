/*
 * Builds whole databases from SQL files compiled in as Qt resources. Each file is cut into
 * statements, the dialect's tokens are replaced, and the results run inside one transaction per
 * database. For an account set the order matters: tables and other objects first, then the views
 * held back on the way, search indexes, seed rows, identity sequences and last the version mark.
 * createMissing also serves a database that already has objects, by comparing names with its
 * catalogue, and leaves the transaction to its caller. The definition lookups touch no database;
 * they parse the same files again on every call.
 */
#include "schema/schema_builder.h"

#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/schema_upgrade.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Account-set files in creation order: a subsystem's tables, then the seed rows.
const QStringList accountSetFiles = {
    QStringLiteral("core.sql"),    QStringLiteral("masterdata.sql"),
    QStringLiteral("stock.sql"),   QStringLiteral("finance.sql"),
    QStringLiteral("trade.sql"),   QStringLiteral("service.sql"),
    QStringLiteral("payroll.sql"), QStringLiteral("office.sql"),
    QStringLiteral("reports.sql"), QStringLiteral("payroll_amounts.sql")};
const QStringList accountSetSeedFiles = {
    QStringLiteral("core_seed.sql"), QStringLiteral("rights_seed.sql"),
    QStringLiteral("payroll_seed.sql"), QStringLiteral("service_seed.sql"),
    QStringLiteral("reports_seed.sql")};
// Matches only at the start of the statement, which works because statementsOf has dropped comment
// lines. CREATE OR REPLACE VIEW does not match, so such a statement would run in place among the
// tables.
bool isView(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+VIEW\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

// The name ends at the first blank or opening bracket: "CREATE TABLE t(a int)" gives "t". It has
// to follow TABLE directly, and a statement that creates no table gives an empty string.
QString createdTableName(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+([^\\s(]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

void run(Database &db, const QStringList &statements)
{
    for (const QString &statement : statements)
        db.execDirect(db.dialect().applyTokens(statement));
}

// A statement the server may refuse: tried on its own, and left out (false) when refused.
bool runOptional(Database &db, const QString &statement)
{
    // PostgreSQL refuses all further work in a transaction after an error. The savepoint confines
    // a refusal to this one statement, so the caller's transaction can go on and still commit what
    // came before.
    db.execDirect(QStringLiteral("SAVEPOINT optional_step"));
    try {
        db.execDirect(statement);
        db.execDirect(QStringLiteral("RELEASE SAVEPOINT optional_step"));
        return true;
    } catch (const DbError &) {
        // Undoes the statement but keeps the savepoint itself, which lasts until the transaction
        // ends. The next call's savepoint of the same name simply hides it.
        db.execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT optional_step"));
        return false;
    }
}

// "CREATE UNIQUE INDEX IF NOT EXISTS i ON t(a)" gives "i". Kinds not listed, such as CREATE
// EXTENSION, give an empty name, and createMissing relies on that to run them without looking them
// up.
QString createdObjectName(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:VIRTUAL\\s+|UNIQUE\\s+)?"
            "(?:TABLE|INDEX|TRIGGER|FUNCTION|VIEW)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString insertedTableName(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO\\s+([^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QStringList SchemaBuilder::statementsOf(const QString &fileName)
{
    // Splitting goes by lines, not by SQL grammar: a statement ends where a line's last character
    // is a semicolon. A semicolon in mid-line does not split, one followed by a trailing comment
    // does not end the statement, and a function body must not have a line ending in one.
    QFile file(QStringLiteral(":/schema/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("schema file %1 is missing").arg(fileName));
    QStringList statements;
    QString current;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            // Trimming first makes the semicolon the last character, so the chop removes exactly
            // that.
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    // Keeps a last statement that has no closing semicolon.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QStringList SchemaBuilder::searchIndexStatements(Engine engine)
{
    // Only where the server or library offers them; the searches work without them, slower.
    return statementsOf(engine == Engine::PostgreSQL ? QStringLiteral("postgres_search.sql")
                                                     : QStringLiteral("sqlite_search.sql"));
}

QStringList SchemaBuilder::createMissing(Database &db, const QStringList &statements,
                                         Refused refused)
{
    QSet<QString> existing;
    QSqlQuery names = db.exec(db.dialect().schemaObjectNames());
    // Lower case on both sides makes the later lookup ignore case, since PostgreSQL folds unquoted
    // names while the schema text keeps its own spelling.
    while (db.next(names))
        existing.insert(names.value(0).toString().toLower());
    names.finish();
    QStringList made;
    for (const QString &statement : statements) {
        const QString sql = db.dialect().applyTokens(statement);
        // Tested before the object lookup because an INSERT creates nothing and would otherwise
        // pass as an unnamed statement that always runs. A table that was already there, or whose
        // creation was refused, is not in `made`, so its filling is skipped. The filling must
        // therefore come after its CREATE in the list.
        if (const QString filled = insertedTableName(statement); !filled.isEmpty()) {
            if (made.contains(filled, Qt::CaseInsensitive))
                db.execDirect(sql);
            continue;
        }
        const QString object = createdObjectName(statement);
        if (!object.isEmpty() && existing.contains(object.toLower()))
            continue;
        // With LeftOut a refused object is not recorded in `made`, so the caller does not see it
        // reported and INSERTs into it are passed over as well.
        if (refused == Refused::LeftOut) {
            if (!runOptional(db, sql))
                continue;
        } else {
            db.execDirect(sql);
        }
        if (!object.isEmpty())
            made << object;
    }
    return made;
}

void SchemaBuilder::moveIdentitySequences(Database &db)
{
    // Explicit identity values do not advance a PostgreSQL sequence, so without this the first
    // generated number could collide with a seeded row.
    if (db.engine() != Engine::PostgreSQL)
        return;
    QSqlQuery columns =
        db.exec(QStringLiteral("select table_name, column_name from information_schema.columns "
                               "where table_schema = current_schema() and is_identity = 'YES'"));
    QStringList statements;
    while (db.next(columns)) {
        const QString table = columns.value(0).toString();
        const QString column = columns.value(1).toString();
        // The false makes the given value itself the next one handed out. A column whose largest
        // value is 7 continues with 8, and an empty table starts at 0 + 1 = 1.
        statements << QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), "
                                     "coalesce((select max(%2) from %1), 0) + 1, false)")
                          .arg(table, column);
    }
    for (const QString &statement : statements)
        db.execDirect(statement);
}

void SchemaBuilder::createAccountSet(Database &db)
{
    Transaction transaction(db);
    // A view may read tables from a later file, so views wait until every file has been run. They
    // keep their file order, so a view that reads another view must stand after it.
    QStringList views;
    for (const QString &file : accountSetFiles) {
        for (const QString &statement : statementsOf(file)) {
            if (isView(statement))
                views << statement;
            else
                db.execDirect(db.dialect().applyTokens(statement));
        }
    }
    run(db, views);
    // Refused indexes are skipped here, whereas a failure in any other step throws before the
    // commit.
    createMissing(db, searchIndexStatements(db.engine()), Refused::LeftOut);
    for (const QString &file : accountSetSeedFiles)
        run(db, statementsOf(file));
    // Has to follow the seed rows, because it reads the largest value each identity column holds.
    moveIdentitySequences(db);
    // The files already describe the newest layout, so a new set is stamped with the newest
    // version and no upgrade step is pending when it is opened.
    SetAccountSetVersion(db, NewestAccountSetVersion());
    transaction.commit();
}

void SchemaBuilder::createCatalog(Database &db)
{
    Transaction transaction(db);
    // Nothing is held back here as it is for an account set: the statements run exactly as
    // written, so a view must stand below the tables it reads.
    run(db, statementsOf(QStringLiteral("catalog.sql")));
    run(db, statementsOf(QStringLiteral("catalog_seed.sql")));
    moveIdentitySequences(db);
    transaction.commit();
}

void SchemaBuilder::createLocalSettings(Database &db)
{
    Transaction transaction(db);
    run(db, statementsOf(QStringLiteral("local.sql")));
    moveIdentitySequences(db);
    transaction.commit();
}

// Returns the text with its dialect tokens still in place. Whoever runs it must pass it through
// applyTokens first, as SetAccountSetVersion does.
QString SchemaBuilder::accountSetTableDefinition(const QString &table)
{
    for (const QString &file : accountSetFiles) {
        for (const QString &statement : statementsOf(file)) {
            if (createdTableName(statement).compare(table, Qt::CaseInsensitive) == 0)
                return statement;
        }
    }
    return {};
}

QString SchemaBuilder::localTableDefinition(const QString &table)
{
    for (const QString &statement : statementsOf(QStringLiteral("local.sql"))) {
        if (createdTableName(statement).compare(table, Qt::CaseInsensitive) == 0)
            return statement;
    }
    return {};
}

// The names come in creation order and in the spelling of the schema text. Tables made by the
// search index files are not listed, as those files are not among accountSetFiles.
QStringList SchemaBuilder::accountSetTables()
{
    QStringList tables;
    for (const QString &file : accountSetFiles) {
        for (const QString &statement : statementsOf(file)) {
            const QString name = createdTableName(statement);
            if (!name.isEmpty())
                tables << name;
        }
    }
    return tables;
}
