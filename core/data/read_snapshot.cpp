#include "core/data/read_snapshot.h"

ReadSnapshot::ReadSnapshot(Database &db)
    : m_db(db)
{
    if (m_db.transactionDepth() > 0)
        return;
    m_db.execDirect(m_db.dialect().beginReadSnapshot());
    m_own = true;
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_own)
        return;
    try {
        m_db.execDirect(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        // Nothing was written; a connection that lost its transaction has nothing to end.
    }
}
