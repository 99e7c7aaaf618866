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
};
