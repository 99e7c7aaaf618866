#pragma once

#include "core/data/database.h"

#include <QStringList>

// Creates the databases of an installation from the one schema text in schema/sql, for
// whichever engine the connection runs on.
class SchemaBuilder {
public:
    // Tables, indexes, views and seed rows of a new account set, in one transaction.
    static void createAccountSet(Database &db);
    // The catalog QOSX (account-set list and the server date view).
    static void createCatalog(Database &db);
    // The local settings file: settings and reseller rows (not the scratch line tables).
    static void createLocalSettings(Database &db);

    // The CREATE TABLE text of an account-set table, empty when no subsystem defines it yet.
    // The local file's scratch line tables are made from these.
    static QString accountSetTableDefinition(const QString &table);
    // The CREATE TABLE text of a table of the local settings file (a scratch table without an
    // account-set twin), empty when local.sql has none.
    static QString localTableDefinition(const QString &table);
    // Names of every table a new account set holds.
    static QStringList accountSetTables();

    // Statements of one schema file (comment lines dropped), for tests and tools.
    static QStringList statementsOf(const QString &fileName);
    // The search indexes of an account set that each engine builds its own way
    // (postgres_search.sql or sqlite_search.sql).
    static QStringList searchIndexStatements(Engine engine);

    // What a statement the server refuses does in createMissing: fail the call, or be left out
    // as the optional search indexes are (a missing extension or library feature).
    enum class Refused { Fails, LeftOut };
    // Runs those of `statements` (in a transaction the caller holds) whose table, index,
    // trigger, function or view the database lacks, in their order. An INSERT runs only into a
    // table made here (it fills the new table from the rows it indexes) and always counts, whatever
    // `refused` says: a table left empty would answer wrongly. Other statements (CREATE
    // EXTENSION IF NOT EXISTS) always run. Returns the names of the objects made.
    static QStringList createMissing(Database &db, const QStringList &statements, Refused refused);
    // Seed rows may carry explicit identity values: moves every PostgreSQL identity sequence
    // past the largest value its column holds (nothing to do on SQLite).
    static void moveIdentitySequences(Database &db);
};
