#pragma once

#include "tests/common/frame/account_set_fixture.h"
#include "tests/support/query_rows.h"

#include <QTemporaryDir>

// An account set on the day 2024-06-11 for operator 1000 of branch 1; `actAs` switches to
// another operator and branch holding the rights given.
class OfficeFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentBranchId = 1;
        session.CurrentDate = QDate(2024, 6, 11);
        session.MonthStartDate = QDate(2024, 6, 1);
        ASSERT_TRUE(dir.isValid());
    }

    void actAs(int operatorId, int branch, std::initializer_list<int> rights = {})
    {
        session.CurrentOperatorId = operatorId;
        session.CurrentBranchId = branch;
        for (int right : rights)
            business->exec(QStringLiteral("insert into gyqxmx(gyno,qxno) values (:a,:b)"),
                           {{"a", operatorId}, {"b", right}});
    }

    int count(const QString &sql, const SqlParams &params = {})
    {
        return business->scalar(sql, params).toInt();
    }
    QStringList rows(const QString &sql, const SqlParams &params = {})
    {
        return QueryRows(*business, sql, params);
    }
    // The values of a field over the list's visible rows, in order.
    static QStringList column(const Dataset &list, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < list.recordCount(); ++row)
            values << list.valueAt(row, field).toString();
        return values;
    }
    // A file of `bytes` bytes in the test folder.
    QString file(const QString &name, qsizetype bytes, char fill = 'x')
    {
        const QString path = dir.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(bytes, fill));
        return path;
    }

    QTemporaryDir dir;
};
