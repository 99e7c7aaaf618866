#pragma once

#include "tests/common/frame/account_set_fixture.h"

#include <QDateTime>

// The service record windows' session: the administrator of 星光电脑 at branch 1 on machine 1,
// 10:00 on 2024-06-11, the lists narrowed to the branch.
class ServiceRecordFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.setClock(QDateTime(QDate(2024, 6, 11), QTime(10, 0)));
        session.CurrentBranchId = 1;
        session.MachineNo = 1;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CompanyName = QStringLiteral("星光电脑");
        session.BranchAndFilter = QStringLiteral(" and shopid=1 ");
    }
    // Employees 11 李工 and 12 王工 of branch 1.
    void addBranchEmployees()
    {
        business->exec(QStringLiteral(
            "insert into 雇员资料(编号,名字,shopid) values (11,'李工',1),(12,'王工',1)"));
    }
};
