#include "core/data/database.h"

#include "core/data/db_error.h"
#include "core/data/money.h"
#include "core/data/program_fault.h"
#include "core/data/server_wait.h"
#include "core/data/sqlite_checkpoint.h"
#include "core/data/sqlite_file_use.h"
#include "core/data/sqlite_handles.h"
#include "core/data/sqlite_readahead.h"
#include "core/data/sqlite_round.h"
#include "core/data/streamed_rows.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QTimeZone>

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <atomic>

namespace {

// How long a SQLite statement waits for another connection's write lock before it fails as
// Busy. A save here holds the lock for well under a second, so 5 s outlasts any queue of
// savers on one file, yet an operator whose file is held much longer (a backup, a stuck
// program) hears of it soon. A constant: nobody has reason to tune it.
constexpr int SqliteBusyTimeoutMs = 5000;
// Page cache per connection, in KiB (SQLite's negative cache_size). SQLite's own 2 MB holds
// too little of a busy account set: a save's look-ups (a goods' purchase lines and their
// headers, stock rows) then read their pages from the operating system again each time. The
// cache grows only as pages are read.
constexpr int SqliteCacheKiB = 65536;
// The write-ahead log is copied into the file on a thread of its own once it holds 4,000 pages
// (SQLite's own 1000; about 16 MB). A 20-line stock document dirties some 160 pages, so at 1000
// every sixth save or so asked for a copy-back and its two syncs; at 4,000 the pages saved
// again and again (counters, totals, index pages of busy goods) are copied once per 25 saves.
// A saver that never pauses leaves that copy-back always behind; at 8,000 pages (about 33 MB)
// the save that reaches them copies the rest itself and starts the log over, so it stays well
// under 64 MB.
constexpr SqliteLogBounds SqliteLog{4000, 8000};

// How many prepared statements a connection keeps: the statements of the largest saves (a
// document, its postings, its log) and the look-ups around them, without holding a server's
// memory for every text a session ever ran.
constexpr int KeptStatements = 128;

// Connecting again after a loss waits at most this long (or the server wait, when shorter):
// every press of an operator whose server is away would otherwise cost the whole first connect
// timeout, which allows for a slow internet link.
constexpr int ReconnectSeconds = 10;
// The client library waits at least this long for a connection, whatever it is asked.
constexpr int LeastConnectSeconds = 2;

// The client library's options of a server connection. Keepalives and the socket's user timeout
// give up a connection whose network drops what is sent within about the server wait; the
// watchdog (ServerWatch) covers a network that stops answering while it still takes the bytes.
QString pgConnectOptions(const ConnectionSpec &target, int connectSeconds)
{
    const int bound = std::max(target.serverWaitSeconds, 3);
    const int idle = bound / 3;
    const int probes = 3;
    const int interval = std::max((bound - idle) / probes, 1);
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;"
                          "keepalives_interval=%3;keepalives_count=%4;tcp_user_timeout=%5")
        .arg(std::max(connectSeconds, LeastConnectSeconds))
        .arg(idle)
        .arg(interval)
        .arg(probes)
        .arg(bound * 1000);
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("qoln-%1").arg(++counter);
}

QString errorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    return db.isEmpty() ? driver : db;
}

// The server's own date functions (current_date, the schema's @TODAY@) answer for the
// operator's zone, as SQLite's date('now','localtime') does, whatever zone the server runs in.
// Stored date-times do not depend on it: they are bound as wall-clock text.
void useClientTimeZone(Database &db)
{
    try {
        db.exec(QStringLiteral("select set_config('TimeZone',:zone,false)"),
                {{"zone", QString::fromLatin1(QTimeZone::systemTimeZoneId())}});
    } catch (const DbError &) {
        // A zone name the server does not know: its offset today (ISO sign, east positive).
        const int minutes = QDateTime::currentDateTime().offsetFromUtc() / 60;
        db.execDirect(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                          .arg(minutes < 0 ? u'-' : u'+')
                          .arg(qAbs(minutes) / 60, 2, 10, QLatin1Char('0'))
                          .arg(qAbs(minutes) % 60, 2, 10, QLatin1Char('0')));
    }
}

// PostgreSQL compiles (JIT) a statement it costs high before its first row, in every parallel
// worker again: reading 100,000 goods-flow rows whole took 0.5-0.8 s so, 0.3-0.4 s without.
// Servers before version 11 have no such setting and compile nothing.
void compileNoStatements(Database &db)
{
    try {
        db.execDirect(QStringLiteral("SET jit = off"));
    } catch (const DbError &) {
    }
}

// Readies a SQLite file before SQLite touches it. A new file is made owner-only (it holds
// password hashes and business data, whatever the umask); SQLite gives the -wal, -shm and
// journal files it creates later the mode of the database file. A new file starts without the
// -wal, -shm and journal left by a file of that name that was moved away: SQLite would replay
// them into it. An existing empty file is refused as SQLite refuses a file without its header,
// but untouched: SQLite would turn it into a new database at the first write.
//
// An existing file is only looked at here, never opened: closing any handle of a file drops every
// lock its process holds on it, those of the connections already open on it too. Another
// program on the file would then take it for unused, fold the write-ahead log into it and delete
// the log under them. A file without SQLite's header SQLite refuses itself, untouched.
void prepareSqliteFile(const QString &path)
{
    if (path.isEmpty() || path == u":memory:")
        return;
    QFile file(path);
    // Fails without opening anything when the file exists.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        return;
    }
    const QFileInfo existing(path);
    if (existing.isFile() && existing.size() == 0)
        throw DbError::fromEngine(QStringLiteral("file is not a database"), {},
                                  DbError::Kind::Damaged);
}

// Each index's statistics come from a sample of this many rows, as SQLite advises for a
// connection that gathers them as it goes: a set of millions of rows is analysed in moments.
const QString SqliteAnalysisLimit = QStringLiteral("PRAGMA analysis_limit=400");

// SQLite plans by guesses where it has no statistics. As SQLite advises, a connection gathers
// them when it closes, for the tables its statements read that lack them or have grown far since
// (mostly nothing). It waits for no other writer: a file busy, read-only or full only keeps the
// statistics it had.
void refreshSqliteStatisticsAtClose(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const QString &sql : {QStringLiteral("PRAGMA busy_timeout=0"), SqliteAnalysisLimit,
                               QStringLiteral("PRAGMA optimize")})
        if (!query.exec(sql))
            return;
}

// Statements after which no prepared statement may run again unchanged: they change tables (a
// PostgreSQL statement whose result columns changed is refused, not prepared anew) or the
// statistics that plans come from.
bool changesSchema(const QString &sql)
{
    static const QLatin1String words[] = {QLatin1String("create"), QLatin1String("alter"),
                                          QLatin1String("drop"),   QLatin1String("analyze"),
                                          QLatin1String("vacuum"), QLatin1String("reindex"),
                                          QLatin1String("cluster")};
    const QStringView text = QStringView(sql).trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    const QStringView first = text.first(end);
    return std::any_of(std::begin(words), std::end(words), [&](QLatin1String word) {
        return first.compare(word, Qt::CaseInsensitive) == 0;
    });
}

QStringList placeholdersOf(const SqlParams &params)
{
    QStringList placeholders;
    placeholders.reserve(params.size());
    for (auto it = params.keyBegin(); it != params.keyEnd(); ++it)
        placeholders << u':' + *it;
    return placeholders;
}

// Binds the parameters by the placeholders (":name") of their names, in their order, and runs.
bool bindAndRun(QSqlQuery &query, const SqlParams &params, const QStringList &placeholders)
{
    auto placeholder = placeholders.cbegin();
    for (auto it = params.constBegin(); it != params.constEnd(); ++it, ++placeholder)
        query.bindValue(*placeholder, toSqlValue(it.value()));
    return query.exec();
}

// What a write that ran on a kept statement did, for its caller: the kept statement runs again
// for the next one.
class WriteOutcome final : public QSqlResult {
public:
    explicit WriteOutcome(const QSqlQuery &ran)
        : QSqlResult(ran.driver())
        , m_rowsAffected(ran.numRowsAffected())
        // PostgreSQL's driver would ask the server for lastval(), which fails (and dooms the
        // transaction) unless a sequence was used.
        , m_insertId(ran.driver()->dbmsType() == QSqlDriver::SQLite ? ran.lastInsertId()
                                                                    : QVariant())
    {
        setQuery(ran.lastQuery());
        setSelect(false);
        setActive(true);
    }

protected:
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    bool reset(const QString &) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QVariant lastInsertId() const override { return m_insertId; }

private:
    int m_rowsAffected;
    QVariant m_insertId;
};

} // namespace

QVariant toSqlValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toSqlText();
    // Dates and date-times go in as the wall-clock text the operator saw, the form SQLite's
    // literals and date functions use. A QDateTime would be shifted to UTC by the PostgreSQL
    // driver and then into the server's zone, and stored with milliseconds and a "T" by SQLite.
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        const bool dateOnly = value.typeId() == QMetaType::QDate;
        const QString text =
            dateOnly ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                     : value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
    }
    return value;
}

Database::Database(const ConnectionSpec &target, QString name)
    : m_spec(target)
    , m_dialect(target.engine)
    , m_name(std::move(name))
    , m_statements(KeptStatements)
{
}

Database::~Database()
{
    if (m_reading)
        m_reading->forgetConnection();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            m_failedStatements.clear();
            m_statements.clear();
            if (engine() == Engine::SQLite)
                refreshSqliteStatisticsAtClose(db);
            m_checkpoint.reset();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::shared_ptr<Database> Database::open(const ConnectionSpec &target)
{
    if (target.engine == Engine::SQLite) {
        UseSqliteReadahead();
        prepareSqliteFile(target.sqlitePath);
    }
    const QString name = nextConnectionName();
    std::shared_ptr<Database> result(new Database(target, name));
    if (target.engine == Engine::SQLite)
        result->m_fileUse =
            std::make_unique<SqliteFileUse>(QFile::encodeName(target.sqlitePath).toStdString());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(result->m_dialect.driverName(), name);
        if (target.engine == Engine::SQLite) {
            db.setDatabaseName(target.sqlitePath);
            db.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyTimeoutMs));
        } else {
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setDatabaseName(target.database);
            db.setUserName(target.user);
            db.setPassword(target.password);
            db.setConnectOptions(pgConnectOptions(target, target.connectTimeoutSeconds));
            result->m_watch = std::make_unique<ServerWatch>(target);
        }
        result->m_driver = db.driver();
    }
    const ServerCall call(*result);
    result->connect();
    return result;
}

void Database::connect()
{
    m_checkpoint.reset(); // of a connection closed underneath
    {
        QSqlDatabase db = handle();
        if (!db.open())
            throw failure(db.lastError());
    }
    watchConnection();
    if (engine() == Engine::SQLite) {
        execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
        // A save is told as saved only once its commit is on the disk: the log is synced at
        // every commit, as a server's synchronous commit does. NORMAL synced it only at the
        // copy-backs, and a power cut or a failing disk lost the saves confirmed since.
        execDirect(QStringLiteral("PRAGMA synchronous=FULL"));
        m_checkpoint =
            std::make_unique<SqliteBackgroundCheckpoint>(*m_driver, SqliteLog, SqliteBusyTimeoutMs);
        execDirect(QStringLiteral("PRAGMA cache_size=-%1").arg(SqliteCacheKiB));
        UseFastSqliteRound(*m_driver);
    } else {
        useClientTimeZone(*this);
        compileNoStatements(*this);
    }
}

QSqlDatabase Database::handle() const
{
    finishReading();
    return QSqlDatabase::database(m_name, false);
}

void Database::finishReading() const
{
    if (!m_reading)
        return;
    const ServerCall call(*this);
    m_reading->readRest();
}

void Database::beforeStatement()
{
    // A handler of the rollback would otherwise wait on a server that may be gone, and what it
    // met would replace the failure being unwound.
    if (m_tellingRollback)
        throw ProgramFault(QStringLiteral("A statement was tried while a rollback was told."));
    finishReading();
    if (m_inDoubt && m_depth == 0 && !settleInDoubt())
        throw DbError(OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost)), {},
                      DbError::Kind::ConnectionLost);
    reopenIfClosed();
}

void Database::reopenIfClosed()
{
    if (m_depth > 0 || (m_driver->isOpen() && !connectionBroken() && !endedWhileIdle()))
        return;
    reconnect();
}

void Database::reconnect()
{
    const ServerCall call(*this);
    m_statements.clear();
    QSqlDatabase db = handle();
    if (engine() == Engine::PostgreSQL) {
        db.close();
        db.setConnectOptions(pgConnectOptions(
            m_spec,
            std::min({m_spec.connectTimeoutSeconds, m_spec.serverWaitSeconds, ReconnectSeconds})));
    }
    connect();
}

bool Database::endedWhileIdle() const
{
    // A SQLite file is never ended by anyone else; its statements skip the driver's handle.
    if (engine() != Engine::PostgreSQL)
        return false;
    PGconn *connection = PgConnectionOf(*m_driver);
    if (!connection || PQtransactionStatus(connection) != PQTRANS_IDLE)
        return false;
    // An idle connection has nothing to read but what the server says of its own accord: that
    // it ends the connection (and then the connection's end), a notice, a setting's new value.
    // The reads are bounded: a server that keeps talking is not ending anything.
    for (int read = 0; read < 4; ++read) {
        pollfd socket{PQsocket(connection), POLLIN, 0};
        if (::poll(&socket, 1, 0) <= 0)
            break;
        if (!PQconsumeInput(connection))
            break;
        PQisBusy(connection); // takes in what came
    }
    return PQstatus(connection) != CONNECTION_OK;
}

bool Database::mayConnectAgain(const DbError &error) const
{
    return m_depth == 0 && error.kind() == DbError::Kind::ConnectionLost && m_watch &&
           !m_watch->ended();
}

void Database::watchConnection() const
{
    if (!m_watch || m_serverCalls == 0)
        return;
    if (PGconn *connection = PgConnectionOf(*m_driver);
        connection && PQstatus(connection) == CONNECTION_OK)
        m_watch->watch(connection);
}

Database::ServerCall::ServerCall(const Database &db)
{
    if (db.engine() != Engine::PostgreSQL)
        return;
    m_db = &db;
    if (db.m_serverCalls++ > 0)
        return;
    if (ServerWaitObserver *observer = CurrentServerWaitObserver())
        observer->serverWaitStarted();
    db.watchConnection();
}

Database::ServerCall::~ServerCall()
{
    if (!m_db || --m_db->m_serverCalls > 0)
        return;
    m_db->m_watch->done();
    if (ServerWaitObserver *observer = CurrentServerWaitObserver())
        observer->serverWaitEnded();
}

QSqlQuery *Database::run(const QString &sql, const SqlParams &params, bool rowsToCaller,
                         std::optional<QSqlQuery> &unkept)
{
    beforeStatement();
    try {
        return runOnce(sql, params, rowsToCaller, unkept);
    } catch (const DbError &error) {
        // A read changes nothing that its first run may have done.
        if (!mayConnectAgain(error) ||
            !QStringView(sql).trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            throw;
    }
    reconnect();
    return runOnce(sql, params, rowsToCaller, unkept);
}

QSqlQuery *Database::runOnce(const QString &sql, const SqlParams &params, bool rowsToCaller,
                             std::optional<QSqlQuery> &unkept)
{
    if (StatementCache::Statement *kept = m_statements.find(sql);
        kept && kept->takes(params) && !(rowsToCaller && kept->returnsRows)) {
        if (!bindAndRun(kept->query, params, kept->placeholders))
            throw failure(m_statements.take(sql), sql);
        return &kept->query;
    }
    QSqlQuery query(handle());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Results are read once, front to back: a forward-only query keeps no copy of its rows.
    query.setForwardOnly(true);
    QStringList placeholders = placeholdersOf(params);
    if (!query.prepare(sql) || !bindAndRun(query, params, placeholders))
        throw failure(std::move(query), sql);
    if (changesSchema(sql)) {
        m_statements.clear();
        unkept = std::move(query);
        return nullptr;
    }
    const bool returnsRows = query.isSelect();
    if (rowsToCaller && returnsRows) {
        unkept = std::move(query);
        return nullptr;
    }
    return &m_statements
                .keep(sql, {std::move(query), params.keys(), returnsRows, std::move(placeholders)})
                .query;
}

QSqlQuery Database::exec(const QString &sql, const SqlParams &params)
{
    const ServerCall call(*this);
    std::optional<QSqlQuery> unkept;
    QSqlQuery *kept = run(sql, params, true, unkept);
    if (!kept && engine() == Engine::PostgreSQL && unkept->isSelect())
        return QSqlQuery(new StreamedRows(std::move(*unkept), *this));
    if (!kept)
        return std::move(*unkept);
    QSqlQuery outcome(new WriteOutcome(*kept));
    kept->finish();
    return outcome;
}

void Database::execEach(const QString &sql, const QList<SqlParams> &paramSets)
{
    const ServerCall call(*this);
    // The statement is looked up once; the rows after the first that bring the same names run
    // on it directly.
    StatementCache::Statement *kept = nullptr;
    for (const SqlParams &params : paramSets) {
        if (kept && kept->takes(params)) {
            if (!bindAndRun(kept->query, params, kept->placeholders))
                throw failure(m_statements.take(sql), sql);
            kept->query.finish();
            continue;
        }
        std::optional<QSqlQuery> unkept;
        QSqlQuery *ran = run(sql, params, false, unkept);
        kept = nullptr;
        if (!ran)
            continue;
        ran->finish();
        kept = m_statements.find(sql);
    }
}

void Database::analyse(const QStringList &tables)
{
    if (tables.isEmpty())
        return;
    if (engine() == Engine::PostgreSQL) {
        QStringList quoted;
        for (const QString &table : tables)
            quoted << Dialect::quotedName(table);
        execDirect(QStringLiteral("ANALYZE ") + quoted.join(QLatin1Char(',')));
        return;
    }
    execDirect(SqliteAnalysisLimit);
    for (const QString &table : tables)
        execDirect(QStringLiteral("ANALYZE ") + Dialect::quotedName(table));
}

void Database::execDirect(const QString &sql)
{
    const ServerCall call(*this);
    beforeStatement();
    QSqlQuery query(handle());
    if (!query.exec(sql))
        throw failure(query.lastError(), sql);
    if (changesSchema(sql))
        m_statements.clear();
}

bool Database::connectionBroken() const
{
    if (engine() != Engine::PostgreSQL)
        return false;
    const PGconn *connection = PgConnectionOf(*m_driver);
    if (!m_driver->isOpen() || !connection || PQstatus(connection) != CONNECTION_OK)
        return true;
    // A socket the network gave up under the client library (its timeouts) can leave the
    // library's status as it was: the socket itself tells.
    pollfd socket{PQsocket(connection), 0, 0};
    return socket.fd < 0 || (::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR)));
}

DbError Database::failure(const QSqlError &error, const QString &sql) const
{
    // Once the server has dropped it, the connection is broken and later statements fail with
    // whatever code the driver has at hand (or none): they failed for the lost connection. A
    // failure of the driver's own on a sound connection (no SQLSTATE) is no lost connection.
    const bool lost = connectionBroken();
    const QString text = errorText(error);
    // A statement on the closed connection (the rest of a transaction that lost it) fails in
    // the driver, without a text of its own: it is told as the lost connection it is. So is a
    // wait this side gave up (ServerWatch): the driver's words would say the server closed it.
    if (lost && (text.isEmpty() || m_watch->ended()))
        return DbError(OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost)),
                       sql, DbError::Kind::ConnectionLost);
    return DbError::fromEngine(text, sql,
                               lost ? DbError::Kind::ConnectionLost
                                    : m_dialect.errorKind(error.nativeErrorCode()));
}

DbError Database::failure(QSqlQuery &&query, const QString &sql)
{
    DbError error = failure(query.lastError(), sql);
    if (engine() == Engine::PostgreSQL && m_depth > 0)
        m_failedStatements.push_back(std::move(query));
    return error;
}
