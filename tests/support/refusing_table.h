/*
 * Installs database triggers that make writes to one table fail for the length of a scope, and
 * removes them when the scope ends. Constructor and destructor walk the same list of operations,
 * so each trigger created is also dropped. The Database is held by reference and must outlive the
 * object.
 */
#pragma once

#include "core/data/database.h"

// While it lives, every insert, update and delete on the table fails with the message
// "测试拒绝" (a trigger of the test): a failure injected at one step of a save.
class RefusingTable {
public:
    RefusingTable(Database &db, const QString &table)
        : m_db(db)
        , m_table(table)
    {
        const bool sqlite = db.engine() == Engine::SQLite;
        // A PostgreSQL trigger can only run a function, so the raise lives in one; "or replace"
        // lets a later object define it again.
        if (!sqlite)
            db.execDirect(QStringLiteral("create or replace function 测试拒绝() returns trigger "
                                         "as $$ begin raise exception '测试拒绝'; end $$ "
                                         "language plpgsql"));
        for (const QString &operation : operations()) {
            // The trigger name leaves out the table, and SQLite wants trigger names unique per
            // database, so there only one such object can live at a time.
            db.execDirect(
                (sqlite ? QStringLiteral("create trigger 拒绝_%1 before %1 on %2 begin select "
                                         "raise(abort, '测试拒绝'); end")
                        : QStringLiteral("create trigger 拒绝_%1 before %1 on %2 for each row "
                                         "execute function 测试拒绝()"))
                    .arg(operation, table));
        }
    }
    ~RefusingTable()
    {
        for (const QString &operation : operations())
            m_db.execDirect(QStringLiteral("drop trigger 拒绝_%1%2")
                                .arg(operation, m_db.engine() == Engine::SQLite
                                                    ? QString()
                                                    : QStringLiteral(" on ") + m_table));
    }
    RefusingTable(const RefusingTable &) = delete;
    RefusingTable &operator=(const RefusingTable &) = delete;

private:
    static QStringList operations()
    {
        return {QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")};
    }
    Database &m_db;
    QString m_table;
};
