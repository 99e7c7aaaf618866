#pragma once

#include "core/data/dialect.h"
#include "core/data/statement_cache.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

class DbError;
class ServerWatch;
class SqliteBackgroundCheckpoint;
class SqliteFileUse;
class StreamedRows;
struct Utf8Texts;

// Where a connection goes. For SQLite only `sqlitePath` counts.
struct ConnectionSpec {
    Engine engine = Engine::SQLite;
    QString sqlitePath;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password; // never logged or shown
    int connectTimeoutSeconds = 10;
    // How long a call waits on a server whose network stopped answering before it fails as a
    // lost connection (ServerWatch, the socket's keepalives), and at most how long connecting
    // again after a loss waits.
    int serverWaitSeconds = 30;
};

// Keeps state held in memory in step with a transaction it wrote in (a dataset's rows): told
// once when the outermost transaction has committed or rolled back. Must not throw.
class TransactionParticipant {
public:
    virtual void transactionEnded(bool committed) = 0;

protected:
    ~TransactionParticipant() = default;
};

class Database;

// Work that runs last inside the outermost transaction, just before it commits: a total that
// many savers move (a row per branch) is written then, after every other lock the transaction
// takes, so its rows stay locked only for the commit and never wait in a cycle. The steps run by
// their rank, not in the order a transaction first asked for them, so any two transactions lock
// the rows of several steps in one order.
class CommitStep {
public:
    virtual ~CommitStep() = default;
    virtual int rank() const = 0;
    virtual void run(Database &db) = 0;
};

// Named parameters of a statement, keyed without the colon: {{"a", 1}} binds ":a".
using SqlParams = QVariantMap;

// One open connection. Statements fail with DbError carrying the engine's text; every value
// is bound, never pasted into the text.
//
// Statements are prepared once and kept for their next run (StatementCache), where that is safe:
// statements that return no rows, and the reads of scalar() and firstRow(). A SELECT that exec()
// hands to its caller is prepared for that caller alone, so the caller's rows are never reset under
// it. A statement that fails leaves the cache; a schema change (CREATE, ALTER, DROP, and the
// statistics that plans come from) empties it.
class Database {
public:
    static std::shared_ptr<Database> open(const ConnectionSpec &target);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Engine engine() const { return m_dialect.engine(); }
    const Dialect &dialect() const { return m_dialect; }
    const ConnectionSpec &target() const { return m_spec; }
    // The driver's connection. The rows of a statement still being read (exec()) are read into
    // memory first: the server sends one statement's rows at a time, and whatever runs on the
    // connection next would otherwise drop them.
    QSqlDatabase handle() const;

    // Prepares, binds and runs one statement; the returned query is positioned before the
    // first row and reads numeric columns exactly (as text). Its rows keep coming while other
    // statements run on the connection (those not read yet are read into memory first, on
    // PostgreSQL). For a statement without rows it
    // holds what the run did (numRowsAffected(); lastInsertId() on SQLite: PostgreSQL statements
    // read a new key with RETURNING), and the statement itself is kept for its next run.
    QSqlQuery exec(const QString &sql, const SqlParams &params = {});
    // Runs one statement that returns no rows once per parameter set, prepared once.
    void execEach(const QString &sql, const QList<SqlParams> &paramSets);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const SqlParams &params = {});
    // Every column of the first row, or an empty list when there is no row.
    QVariantList firstRow(const QString &sql, const SqlParams &params = {});
    // Every column of every row, read on a statement kept for its next run: for the few rows a
    // save reads each time (a document's lines, flows and goods), which exec() would compile
    // anew for each save. Rows are held in memory: not for a report's or a rebuild's rows.
    QList<QVariantList> rows(const QString &sql, const SqlParams &params = {});
    // Moves `query` (one of this connection's) to its next row: false after the last. A
    // statement that fails while its rows are read (a damaged page, a failing disk) throws as
    // one that fails to start does, rather than end its rows early.
    bool next(QSqlQuery &query) const;
    // Runs `sql` and fills `values` (as many columns as it has room for, as QSqlQuery::value
    // gives them) with one row after another, handing each to `take` until it answers false;
    // false then. For a whole list read once front to back: on SQLite the rows after the first
    // come straight from the engine's statement, without the driver's copy of each row, and on
    // PostgreSQL from the client library, without the driver's conversions of each value.
    // `utf8` (sized as `values`) marks columns whose texts may come as UTF-8 instead (Utf8Texts).
    bool readEach(const QString &sql, const SqlParams &params, QVector<QVariant> &values,
                  const std::function<bool()> &take, Utf8Texts *utf8 = nullptr);
    // Runs a statement without parameters and without preparing it (DDL, several engines
    // refuse to prepare some of it).
    void execDirect(const QString &sql);
    // Gathers the planner's statistics of `tables` (names as the catalogue spells them) the way
    // the engine advises after their indexes or rows changed in bulk: PostgreSQL samples them,
    // SQLite samples each index.
    void analyse(const QStringList &tables);
    // How many prepared statements the connection keeps for their next run.
    int keptStatements() const { return m_statements.size(); }
    // Outside a transaction, connects again when the driver closed the connection after the
    // server dropped it (a restarted server, a broken network), or when the server ended it while
    // it was idle (its end waits unread on the socket), with the settings open() makes but a
    // connect timeout of at most 10 s and the server wait; the statements kept for the old
    // connection went with it. Every statement and every outermost transaction asks first, so
    // whoever holds this connection (the windows, the data module) works again once the server
    // is back. Inside a transaction nothing is reopened: its work went with the old connection,
    // and only its rollback may follow. Throws as open() does while the server is still away.
    void reopenIfClosed();

    // Transactions are counted so that nested helpers join the outermost one (see Transaction).
    int transactionDepth() const { return m_depth; }
    // Transactions committed on this connection so far: what a cache of its rows compares to
    // learn that what it holds may have been written since.
    quint64 commitCount() const { return m_commits; }
    // Inside a transaction: the participant hears how the outermost one ends. Enlisting twice
    // counts once; delist() before the participant goes away. A participant is never told of a
    // transaction whose COMMIT went unanswered until the server has said how it ended.
    // While participants hear of a rollback, no statement runs on the connection: one that is
    // tried fails at once (a ProgramFault) without reaching the server.
    void enlist(TransactionParticipant *participant);
    void delist(TransactionParticipant *participant);
    // Inside a transaction: the step of type `Step` that runs when the outermost one commits,
    // made on first use; it is dropped when the transaction ends. A step that throws rolls the
    // transaction back.
    template <class Step> Step &commitStep();

    // The number of the last transaction whose COMMIT went unanswered while the server could not
    // be asked how it ended (its COMMIT failed as DbError::Kind::OutcomeUnknown); none once the
    // server has said. Its participants hear the end when it is known: the next statement or
    // transaction on this connection asks first, and fails as a lost connection while the
    // server still cannot say.
    std::optional<qlonglong> transactionInDoubt() const;
    // Whether transaction `transactionId` of this connection committed, asked of the server (an
    // ended one that did not is aborted); the participants of the one in doubt hear it. Throws
    // DbError::Kind::OutcomeUnknown while the server cannot say.
    bool committedOnServer(qlonglong transactionId);

private:
    friend class StreamedRows;
    friend class Transaction;
    // Marks one call (outermost per connection) that waits on a PostgreSQL server: watched by
    // its ServerWatch and told to the ServerWaitObserver.
    class ServerCall {
    public:
        explicit ServerCall(const Database &db);
        ~ServerCall();
        ServerCall(const ServerCall &) = delete;
        ServerCall &operator=(const ServerCall &) = delete;

    private:
        const Database *m_db = nullptr;
    };

    Database(const ConnectionSpec &target, QString name);
    // Puts the open connection under the watch of the call under way.
    void watchConnection() const;
    // Closes and opens the connection again, with the shorter timeout of a reconnection.
    void reconnect();
    // On PostgreSQL, outside a transaction: whether the server ended the connection while it
    // was idle; its end is read off the socket, so the driver knows it closed.
    bool endedWhileIdle() const;
    // Whether a step that failed outside a transaction may run once more on a new connection:
    // the connection was lost, and not because this side gave up waiting on the server.
    bool mayConnectAgain(const DbError &error) const;
    // Before a statement or transaction of a caller: refused while a rollback is told; the rows
    // still being read are read into memory; the end of a transaction in doubt is learnt; a
    // closed connection is opened again.
    void beforeStatement();
    // Reads the rows of the statement still being read into memory (handle()).
    void finishReading() const;
    // How transaction `transactionId` ended, asked of the server on a new connection when the
    // old one is gone: committed (true), aborted (false), or nothing while it cannot say. One
    // still in progress on the old connection's backend `backendPid` is ended there first.
    std::optional<bool> askOutcome(qlonglong transactionId, int backendPid);
    // The transaction in doubt, settled when the server says how it ended: whether it
    // committed, or nothing while the server cannot say.
    std::optional<bool> settleInDoubt();
    // Tells the participants how the outermost transaction ended.
    void tell(std::vector<TransactionParticipant *> participants, bool committed);
    // Opens the registered connection and makes the engine's settings of this program.
    void connect();
    // On PostgreSQL: whether the connection is gone (closed, or its socket broken).
    bool connectionBroken() const;
    DbError failure(const QSqlError &error, const QString &sql = {}) const;
    // The failure of a prepared statement. A PostgreSQL statement that failed inside a
    // transaction is kept until the transaction ends: releasing it (DEALLOCATE) in the doomed
    // transaction would be refused, and the server would keep it for the connection's life.
    DbError failure(QSqlQuery &&query, const QString &sql);
    // Runs `sql` on the statement kept for it, else on a new one, which is kept unless it
    // changes the schema or its rows go to the caller (`rowsToCaller`). Returns the kept
    // statement after the run, or nullptr with the new one in `unkept`.
    QSqlQuery *run(const QString &sql, const SqlParams &params, bool rowsToCaller,
                   std::optional<QSqlQuery> &unkept);
    // run() on the connection as it is.
    QSqlQuery *runOnce(const QString &sql, const SqlParams &params, bool rowsToCaller,
                       std::optional<QSqlQuery> &unkept);
    // Up to `limit` rows (every row when negative) of `sql`, on the statement kept for it.
    QList<QVariantList> readRows(const QString &sql, const SqlParams &params, qsizetype limit);
    QSqlError startTransaction();
    // On PostgreSQL 10 and later: the server's number of the transaction just begun, asked at
    // its start, so that a COMMIT whose answer is lost can be looked up (askOutcome).
    std::optional<qlonglong> transactionId();
    QSqlError commitTransaction();
    void begin();
    void commit();
    void rollback();
    void endTransaction(bool committed);

    ConnectionSpec m_spec;
    Dialect m_dialect;
    QString m_name;
    QSqlDriver *m_driver = nullptr; // the connection's own, kept through a reopen
    int m_depth = 0;
    quint64 m_commits = 0;
    bool m_rollbackOnly = false;
    std::optional<qlonglong> m_transactionId;
    std::vector<TransactionParticipant *> m_participants;
    bool m_tellingRollback = false;
    // A transaction whose COMMIT went unanswered, and its participants, until the server says.
    struct InDoubt {
        qlonglong transactionId = 0;
        int backendPid = 0;
        std::vector<TransactionParticipant *> participants;
    };
    std::optional<InDoubt> m_inDoubt;
    // The rows a caller is still reading (PostgreSQL); read into memory before anything else runs.
    mutable StreamedRows *m_reading = nullptr;
    std::vector<QSqlQuery> m_failedStatements; // released once the transaction has ended
    StatementCache m_statements;
    // PostgreSQL's: bounds the waits on the server.
    std::unique_ptr<ServerWatch> m_watch;
    mutable int m_serverCalls = 0;
    // SQLite's: its log's copy-backs, off the saving thread.
    std::unique_ptr<SqliteBackgroundCheckpoint> m_checkpoint;
    // SQLite's file, held until the connection has closed (after the destructor's body).
    std::unique_ptr<SqliteFileUse> m_fileUse;
    std::vector<std::pair<std::type_index, std::unique_ptr<CommitStep>>> m_commitSteps;
    CommitStep &commitStep(std::type_index type,
                           const std::function<std::unique_ptr<CommitStep>()> &make);
};

using DatabasePtr = std::shared_ptr<Database>;

template <class Step> Step &Database::commitStep()
{
    return static_cast<Step &>(
        commitStep(std::type_index(typeid(Step)), [] { return std::make_unique<Step>(); }));
}

// Binds a value: Money as exact decimal text, QDate as "yyyy-MM-dd", QDateTime as its own wall
// time "yyyy-MM-dd HH:mm:ss" (whole seconds, its zone ignored). Read back, a DATE or TIMESTAMP
// is a QDate/QDateTime on PostgreSQL and that text on SQLite; toDate()/toDateTime() read both.
QVariant toSqlValue(const QVariant &value);

// A text for a NOT NULL column: a null QString would be bound as NULL.
inline QString SqlText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
