/*
 * Prepares databases and a session before each admin test and offers helpers that write and read
 * operators, rights and log rows in plain SQL, so a test can check stored results without going
 * through the code it tests. The helpers use db, so a derived fixture that overrides SetUp() has
 * to call this one before using them.
 */
#pragma once

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

// A seeded account set, a data module on it and a session of the system operator in the head
// office who sees every branch.
class AdminTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        db = openTestAccountSet(GetParam());
        local = openEmptyDatabase(Engine::SQLite);
        dm = std::make_unique<DataModule>(session, db, local);
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentOperatorId = 1000;
        session.CurrentBranchId = 1;
        session.CurrentBranchIdText = QStringLiteral("1");
        session.CurrentBranchName = QStringLiteral("企业总部");
        session.AllBranchesFlag = 1;
        // A fixed clock keeps results independent of the day the tests run.
        session.setClock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    }

    // Returns the new operator's number, looked up by name, so names should be unique within a
    // test. The password is not hashed with HashPassword here; a caller who needs a hash passes
    // one in.
    int addOperator(const QString &name, int branch = 1, const QString &password = {},
                    const QVariant &code = {}, int disabled = 0)
    {
        db->exec(
            QStringLiteral("insert into 操作员(操作员,密码,shopid,停用,代码) "
                           "values (:n,:p,:s,:d,:c)"),
            {{"n", name}, {"p", SqlText(password)}, {"s", branch}, {"d", disabled}, {"c", code}});
        return operatorId(name);
    }
    int operatorId(const QString &name)
    {
        return db->scalar(QStringLiteral("select 编号 from 操作员 where 操作员=:n"), {{"n", name}})
            .toInt();
    }
    QString storedText(const char *column, int id)
    {
        // The column name becomes part of the statement because only values can be bound.
        return db
            ->scalar(QStringLiteral("select %1 from 操作员 where 编号=:id")
                         .arg(QString::fromUtf8(column)),
                     {{"id", id}})
            .toString();
    }
    int count(const QString &sql, const SqlParams &params = {})
    {
        return db->scalar(sql, params).toInt();
    }
    int logRows(const QString &action)
    {
        return count(QStringLiteral("select count(*) from 操作流程 where 操作流程=:a"),
                     {{"a", action}});
    }
    std::set<int> grantedRights(int id)
    {
        // A set drops order and duplicates, so a right stored twice looks the same as one stored
        // once.
        std::set<int> rights;
        QSqlQuery query =
            db->exec(QStringLiteral("select qxno from gyqxmx where gyno=:a"), {{"a", id}});
        while (query.next())
            rights.insert(query.value(0).toInt());
        return rights;
    }
    void grant(int id, std::initializer_list<int> rights)
    {
        for (int right : rights)
            db->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (:a,:b)"),
                     {{"a", id}, {"b", right}});
    }

    // Members are destroyed in reverse order, so dm goes before the databases and the session it
    // was built with.
    Session session;
    DatabasePtr db, local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
};
