#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>
#include <QVector>

#include <deque>

class Database;

// The rows of a PostgreSQL SELECT that Database::exec() hands to its caller, read from the server
// as the caller asks for them. The server sends one statement's rows at a time: before the
// connection runs anything else, the rows not read yet are read into memory (readRest()), and
// the caller reads on from there. Without that, the next statement dropped them and the caller
// read a failure where its rows had been.
class StreamedRows final : public QSqlResult {
public:
    // `running` has just run on `db`'s connection, its rows not read yet.
    StreamedRows(QSqlQuery &&running, const Database &db);
    ~StreamedRows() override;
    StreamedRows(const StreamedRows &) = delete;
    StreamedRows &operator=(const StreamedRows &) = delete;

    // Reads the rows not read yet (and a failure met on the way) into memory.
    void readRest();
    // The connection is going away: the rows are no longer its to tell.
    void forgetConnection() { m_db = nullptr; }

protected:
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool reset(const QString &) override { return false; }
    bool fetch(int row) override;
    bool fetchFirst() override;
    bool fetchNext() override;
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return m_record; }
    void detachFromResultSet() override;

private:
    // The connection no longer waits for this statement's rows.
    void release();

    QSqlQuery m_running;
    const Database *m_db;
    QSqlRecord m_record;
    bool m_held = false; // the rows come from memory
    QVector<QVariant> m_row;
    std::deque<QVector<QVariant>> m_rest;
    QSqlError m_restError;
};
