#include "core/data/database.h"

#include "core/data/db_error.h"
#include "core/data/money.h"

#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <atomic>

namespace {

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

} // namespace

QVariant toSqlValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toSqlText();
    return value;
}

Database::Database(const ConnectionSpec &target, QString name)
    : m_spec(target)
    , m_dialect(target.engine)
    , m_name(std::move(name))
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_depth > 0)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::shared_ptr<Database> Database::open(const ConnectionSpec &target)
{
    const QString name = nextConnectionName();
    std::shared_ptr<Database> result(new Database(target, name));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(result->m_dialect.driverName(), name);
        if (target.engine == Engine::SQLite) {
            db.setDatabaseName(target.sqlitePath);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            db.setHostName(target.host);
            db.setPort(target.port);
            db.setDatabaseName(target.database);
            db.setUserName(target.user);
            db.setPassword(target.password);
            db.setConnectOptions(
                QStringLiteral("connect_timeout=%1").arg(target.connectTimeoutSeconds));
        }
        if (!db.open())
            throw DbError(errorText(db.lastError()));
    }
    if (target.engine == Engine::SQLite) {
        result->execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
        result->execDirect(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    return result;
}

QSqlQuery Database::exec(const QString &sql, const SqlParams &params)
{
    QSqlQuery query(handle());
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Results are read once, front to back; a forward-only query is not cached twice.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DbError(errorText(query.lastError()), sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.bindValue(u':' + it.key(), toSqlValue(it.value()));
    if (!query.exec())
        throw DbError(errorText(query.lastError()), sql);
    return query;
}

QVariant Database::scalar(const QString &sql, const SqlParams &params)
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

void Database::execDirect(const QString &sql)
{
    QSqlQuery query(handle());
    if (!query.exec(sql))
        throw DbError(errorText(query.lastError()), sql);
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
}

void Database::endTransaction(bool committed)
{
    // A participant may start the next transaction from its handler; it gets a fresh list.
    const std::vector<TransactionParticipant *> participants = std::exchange(m_participants, {});
    for (TransactionParticipant *participant : participants)
        participant->transactionEnded(committed);
}

void Database::begin()
{
    if (m_depth++ > 0)
        return;
    m_rollbackOnly = false;
    if (!handle().transaction()) {
        m_depth = 0;
        throw DbError(errorText(handle().lastError()));
    }
}

void Database::commit()
{
    if (--m_depth > 0)
        return;
    if (m_rollbackOnly) {
        handle().rollback();
        endTransaction(false);
        throw DbError(QStringLiteral("a nested step failed; nothing was saved"));
    }
    if (!handle().commit()) {
        const QString text = errorText(handle().lastError());
        handle().rollback();
        endTransaction(false);
        throw DbError(text);
    }
    endTransaction(true);
}

void Database::rollback()
{
    if (--m_depth > 0) {
        m_rollbackOnly = true;
        return;
    }
    handle().rollback();
    endTransaction(false);
}
