#pragma once

class QSqlDriver;
class QSqlQuery;
struct pg_conn;
struct sqlite3;
struct sqlite3_stmt;

// The SQLite connection behind a driver: nullptr for another engine's, or before it opened.
sqlite3 *SqliteConnectionOf(const QSqlDriver &driver);

// The SQLite statement behind a query: nullptr for another engine's, or before it was prepared.
sqlite3_stmt *SqliteStatementOf(const QSqlQuery &query);

// The PostgreSQL client library's connection behind a driver: nullptr for another engine's, or
// before it opened.
pg_conn *PgConnectionOf(const QSqlDriver &driver);
