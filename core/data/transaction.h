#pragma once

#include "core/data/database.h"

// One unit of work: everything between construction and commit() is saved together or not at
// all. A Transaction made while another is open on the same connection joins it; the
// outermost one commits. Leaving the scope without commit() (an exception, an early return)
// rolls the whole unit back.
class Transaction {
public:
    explicit Transaction(Database &db)
        : m_db(db)
    {
        m_db.begin();
    }
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit()
    {
        m_done = true;
        m_db.commit();
    }

private:
    Database &m_db;
    bool m_done = false;
};
