// A connection's transactions: begin, the commit with its steps and participants, rollback,
// and what a COMMIT whose answer was lost did.
#include "core/data/database.h"

#include "core/data/db_error.h"
#include "core/data/server_wait.h"
#include "core/data/sqlite_handles.h"

#include <QScopedValueRollback>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <thread>

QSqlError Database::startTransaction()
{
    if (engine() == Engine::PostgreSQL) {
        if (handle().transaction())
            return {};
        // A connection the server dropped refuses without an error of its own: the transaction
        // must not seem to have begun.
        const QSqlError error = handle().lastError();
        return error.isValid() ? error
                               : QSqlError(QStringLiteral("no connection to the server"), {},
                                           QSqlError::ConnectionError);
    }
    // SQLite's plain BEGIN takes the write lock only at the first write; a saver that read
    // first and then finds another writer ahead fails at once ("database is locked"), without
    // waiting. IMMEDIATE takes the lock at the start, so savers queue under the busy timeout.
    QSqlQuery query(handle());
    return query.exec(QStringLiteral("BEGIN IMMEDIATE")) ? QSqlError() : query.lastError();
}

QSqlError Database::commitTransaction()
{
    if (engine() == Engine::PostgreSQL)
        return handle().commit() ? QSqlError() : handle().lastError();
    // The driver's own COMMIT keeps SQLite's words but drops its code, and COMMIT is where a
    // full disk is met (the write-ahead log is written then): without the code it would be
    // told as an unexplained failure.
    QSqlQuery query(handle());
    return query.exec(QStringLiteral("COMMIT")) ? QSqlError() : query.lastError();
}

void Database::enlist(TransactionParticipant *participant)
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("enlist() outside a transaction"));
    if (std::find(m_participants.begin(), m_participants.end(), participant) ==
        m_participants.end())
        m_participants.push_back(participant);
}

void Database::delist(TransactionParticipant *participant)
{
    std::erase(m_participants, participant);
    if (m_inDoubt)
        std::erase(m_inDoubt->participants, participant);
}

CommitStep &Database::commitStep(std::type_index type,
                                 const std::function<std::unique_ptr<CommitStep>()> &make)
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("commitStep() outside a transaction"));
    for (auto &[kept, step] : m_commitSteps)
        if (kept == type)
            return *step;
    m_commitSteps.emplace_back(type, make());
    return *m_commitSteps.back().second;
}

void Database::endTransaction(bool committed)
{
    // Out of the transaction, the server releases them.
    m_failedStatements.clear();
    m_commitSteps.clear();
    tell(std::exchange(m_participants, {}), committed);
}

void Database::tell(std::vector<TransactionParticipant *> participants, bool committed)
{
    if (committed)
        ++m_commits;
    // A participant may start the next transaction from its handler of a commit; it gets a
    // fresh list. Nothing runs on the connection while a rollback is told.
    const QScopedValueRollback telling(m_tellingRollback, !committed);
    for (TransactionParticipant *participant : participants)
        participant->transactionEnded(committed);
}

void Database::begin()
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    const ServerCall call(*this);
    beforeStatement();
    m_rollbackOnly = false;
    if (const QSqlError error = startTransaction(); error.isValid()) {
        // Nothing was sent that could have changed data.
        if (!mayConnectAgain(failure(error)))
            throw failure(error);
        reconnect();
        if (const QSqlError again = startTransaction(); again.isValid())
            throw failure(again);
    }
    m_depth = 1;
    try {
        m_transactionId = transactionId();
    } catch (...) {
        rollback();
        throw;
    }
}

void Database::commit()
{
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    const ServerCall call(*this);
    // The depth stays until COMMIT has been answered: the commit steps' statements belong to
    // the transaction, and none of them may connect again.
    const auto end = [this](bool committed) {
        m_depth = 0;
        if (!committed)
            handle().rollback();
        endTransaction(committed);
    };

    if (m_rollbackOnly) {
        end(false);
        throw DbError(QStringLiteral("a nested step failed; nothing was saved"));
    }
    try {
        std::stable_sort(
            m_commitSteps.begin(), m_commitSteps.end(),
            [](const auto &a, const auto &b) { return a.second->rank() < b.second->rank(); });
        for (auto &[type, step] : m_commitSteps)
            step->run(*this);
    } catch (...) {
        end(false);
        throw;
    }
    const PGconn *connection = PgConnectionOf(*m_driver);
    const int backendPid = connection ? PQbackendPID(connection) : 0;
    if (const QSqlError failed = commitTransaction(); failed.isValid()) {
        const DbError error = failure(failed);
        if (error.kind() != DbError::Kind::ConnectionLost || !m_transactionId) {
            end(false);
            throw error;
        }
        // The answer went with the connection: the server says how the transaction ended before
        // its participants hear it. Without a way to the server there is nobody to ask.
        m_depth = 0;
        m_failedStatements.clear();
        m_commitSteps.clear();
        const std::optional<bool> committed =
            m_watch->ended() ? std::nullopt : askOutcome(*m_transactionId, backendPid);
        if (!committed) {
            // Neither end is told: a rollback would give the datasets back what was saved, and
            // saving it again would store it twice.
            m_inDoubt = InDoubt{*m_transactionId, backendPid, std::exchange(m_participants, {})};
            throw DbError(OperatorText(DbError::fromEngine({}, {}, DbError::Kind::OutcomeUnknown)),
                          {}, DbError::Kind::OutcomeUnknown);
        }
        tell(std::exchange(m_participants, {}), *committed);
        if (!*committed)
            throw DbError(OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost)),
                          {}, DbError::Kind::ConnectionLost);
        return;
    }
    end(true);
}

void Database::rollback()
{
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return;
    }
    const ServerCall call(*this);
    m_depth = 0;
    handle().rollback();
    endTransaction(false);
}

std::optional<qlonglong> Database::transactionId()
{
    const PGconn *connection = PgConnectionOf(*m_driver);
    if (!connection || PQserverVersion(connection) < 100000)
        return std::nullopt;
    return scalar(QStringLiteral("select txid_current()")).toLongLong();
}

std::optional<qlonglong> Database::transactionInDoubt() const
{
    return m_inDoubt ? std::optional(m_inDoubt->transactionId) : std::nullopt;
}

std::optional<bool> Database::settleInDoubt()
{
    // Taken out while the server is asked: the asking runs statements of its own.
    InDoubt doubt = std::move(*m_inDoubt);
    m_inDoubt.reset();
    const std::optional<bool> committed = askOutcome(doubt.transactionId, doubt.backendPid);
    if (!committed)
        m_inDoubt = std::move(doubt);
    else
        tell(std::move(doubt.participants), *committed);
    return committed;
}

bool Database::committedOnServer(qlonglong transactionId)
{
    const ServerCall call(*this);
    const std::optional<bool> committed = m_inDoubt && m_inDoubt->transactionId == transactionId
                                              ? settleInDoubt()
                                              : askOutcome(transactionId, 0);
    if (!committed)
        throw DbError(OperatorText(DbError::fromEngine({}, {}, DbError::Kind::OutcomeUnknown)), {},
                      DbError::Kind::OutcomeUnknown);
    return *committed;
}

std::optional<bool> Database::askOutcome(qlonglong transactionId, int backendPid)
{
    const auto askUntil =
        std::chrono::steady_clock::now() + std::chrono::seconds(m_spec.serverWaitSeconds);
    QString status;
    try {
        if (connectionBroken())
            reconnect();
        const SqlParams id{{"x", transactionId}};
        for (;;) {
            status = scalar(QStringLiteral("select txid_status(:x)"), id).toString();
            if (status != u"in progress" || std::chrono::steady_clock::now() > askUntil)
                break;
            // The old connection's server side has not noticed yet that it is gone. Ended, it
            // rolls its transaction back, unless it is committing it already; a connection of
            // anybody else is never met (its transaction would be another).
            try {
                scalar(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                      "where pid=:p and backend_xid::text=:x"),
                       {{"p", backendPid}, {"x", QString::number(transactionId % (1LL << 32))}});
            } catch (const DbError &) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const DbError &) {
        return std::nullopt;
    }
    if (status == u"committed")
        return true;
    if (status == u"aborted")
        return false;
    return std::nullopt;
}
