#pragma once

#include "core/data/transaction.h"
#include "service/tickets/ticket.h"
#include "tests/common/frame/account_set_fixture.h"
#include "tests/support/query_rows.h"

// An account set with customer 7, department 3 (服务部) and its technicians 11 李工 and 12 王工,
// a 李工 of department 4 too, logged in on machine 1 of branch 1 on 2024-06-11 at 10:00.
class TicketFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        session.setClock(now);
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentBranchId = 1;
        session.MachineNo = 1;
        for (const char *sql :
             {"insert into Zorvik_客户资料(编号,名称,联系人,电话) values (7,'甲公司','王','138')",
              "insert into 部门资料(编号,部门名称) values (3,'服务部'),(4,'销售部')",
              "insert into 雇员资料(编号,名字,部门代码) values (11,'李工',3),(12,'王工',3),"
              "(13,'李工',4)"})
            business->exec(QString::fromUtf8(sql));
    }

    // A ticket that passes every check, as the dialog fills it at reception.
    Ticket received() const
    {
        Ticket ticket;
        ticket.reportNo = QStringLiteral("B01202406111001");
        ticket.reportedAt = now;
        ticket.dueAt = now.addDays(2);
        ticket.model = QStringLiteral("联想T490");
        ticket.machineNo = QStringLiteral("M1");
        ticket.softwareFault = true;
        ticket.customerId = 7;
        ticket.customerName = QStringLiteral("甲公司");
        ticket.contact = QStringLiteral("王");
        ticket.phone = QStringLiteral("138");
        ticket.faultCause = QStringLiteral("不能开机");
        ticket.departmentId = 3;
        ticket.departmentName = QStringLiteral("服务部");
        ticket.callOutFee = Money::fromInt(20);
        ticket.labourFee = Money::fromInt(80);
        return ticket;
    }

    QStringList rows(const QString &sql, const SqlParams &params = {})
    {
        return QueryRows(*business, sql, params);
    }

    // Every row a ticket's saves write, to see that a refused or failed one wrote none.
    QStringList written()
    {
        return rows(QStringLiteral("select * from Zorvik_维护资料 order by 报障单号")) +
               rows(QStringLiteral("select * from Zorvik_业务跟进 order by 业务单号")) +
               rows(QStringLiteral("select * from 财_借贷表 order by 单号")) +
               rows(QStringLiteral("select * from 财_客户对账表 order by 单号")) +
               rows(QStringLiteral("select * from 编号计数"));
    }

    const QDateTime now{QDate(2024, 6, 11), QTime(10, 0)};
};
