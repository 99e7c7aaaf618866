/*
 * Presents a query that is already running as a QSqlResult, passing each row on as it is fetched.
 * The object marks itself in the Database as its current reader; readRest copies the rows still to
 * come into memory and ends the query, after which the same calls serve the copies.
 */
#include "core/data/streamed_rows.h"

#include "core/data/database.h"

#include <QSqlDriver>

#include <utility>

StreamedRows::StreamedRows(QSqlQuery &&running, const Database &db)
    : QSqlResult(running.driver())
    , m_running(std::move(running))
    , m_db(&db)
    , m_record(m_running.record())
{
    setQuery(m_running.lastQuery());
    setSelect(true);
    setForwardOnly(true);
    setActive(true);
    m_db->m_reading = this;
}

StreamedRows::~StreamedRows()
{
    release();
}

void StreamedRows::release()
{
    // Another reader may have taken the place since; its mark must stay.
    if (m_db && m_db->m_reading == this)
        m_db->m_reading = nullptr;
}

void StreamedRows::readRest()
{
    release();
    if (m_held)
        return;
    m_held = true;
    const int columns = m_record.count();
    const auto values = [&] {
        QVector<QVariant> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = m_running.value(i);
        return row;
    };
    if (isValid())
        m_row = values();
    while (m_running.next())
        m_rest.push_back(values());
    // Saved before finish and reported only once the held rows are used up, where the caller would
    // have met it.
    m_restError = m_running.lastError();
    m_running.finish();
}

QVariant StreamedRows::data(int field)
{
    return m_held ? m_row.value(field) : m_running.value(field);
}

bool StreamedRows::isNull(int field)
{
    return m_held ? m_row.value(field).isNull() : m_running.isNull(field);
}

bool StreamedRows::fetch(int row)
{
    // Before the first row at() is -1, so only row 0 can be fetched.
    return row == at() + 1 && fetchNext();
}

bool StreamedRows::fetchFirst()
{
    return at() == QSql::BeforeFirstRow && fetchNext();
}

bool StreamedRows::fetchNext()
{
    if (m_held) {
        if (m_rest.empty()) {
            if (m_restError.isValid())
                setLastError(std::exchange(m_restError, {}));
            return false;
        }
        m_row = std::move(m_rest.front());
        m_rest.pop_front();
    } else if (!m_running.next()) {
        if (m_running.lastError().isValid())
            setLastError(m_running.lastError());
        release();
        return false;
    }
    setAt(at() + 1);
    return true;
}

void StreamedRows::detachFromResultSet()
{
    release();
    // Makes later fetches end at the empty list instead of stepping the finished query.
    m_held = true;
    m_rest.clear();
    m_restError = {};
    m_running.finish();
}
