/*
 * Loads one ticket by its report number into a Ticket and fetches the department's name with a
 * second query. Columns and members are matched by position alone, so the select list and the
 * assignments must be changed together.
 */
#include "service/tickets/ticket.h"

#include "core/data/database.h"

#include <QSqlQuery>

bool LoadTicket(Database &db, const QString &reportNo, Ticket &ticket)
{
    QSqlQuery row = db.exec(
        QStringLiteral(
            "select 报障单号,维护单号,报障日期,规定日期,完成日期,型号品牌,机器编号,本店购买,"
            "保修期,软件维护,硬件维护,上门,回执单号,客户编号,客户名称,公_私,联系人,电话,"
            "地址,贵宾号,故障原因,解决办法,备注,服务单位,维护员ID,维护员,上门服务费,"
            "人工收费,配件收费,销售单号,收款金额,收款 from Zorvik_维护资料 "
            "where 报障单号=:n"),
        {{QStringLiteral("n"), reportNo}});
    // Returns before the first assignment, so the caller's ticket is left as it was.
    if (!db.next(row))
        return false;
    // Each reader below takes the current column and moves c on, so there must be one call per
    // column in select order: 0 is 报障单号, 7 is 本店购买.
    int c = 0;
    const auto text = [&] { return row.value(c++).toString(); };
    const auto number = [&] { return row.value(c++).toInt(); };
    const auto flag = [&] { return row.value(c++).toInt() != 0; };
    const auto moment = [&] { return row.value(c++).toDateTime(); };
    const auto money = [&] { return Money::fromSql(row.value(c++)); };
    ticket.reportNo = text();
    ticket.completionNo = text();
    ticket.reportedAt = moment();
    ticket.dueAt = moment();
    // A null date reads as an invalid QDateTime, the mark of a ticket not yet completed.
    ticket.completedAt = moment();
    ticket.model = text();
    ticket.machineNo = text();
    ticket.boughtHere = flag();
    ticket.underWarranty = flag();
    ticket.softwareFault = flag();
    ticket.hardwareFault = flag();
    ticket.onSite = flag();
    ticket.receiptNo = text();
    ticket.customerId = number();
    ticket.customerName = text();
    ticket.company = flag();
    ticket.contact = text();
    ticket.phone = text();
    ticket.address = text();
    ticket.vipNo = number();
    ticket.faultCause = text();
    ticket.remedy = text();
    ticket.remark = text();
    ticket.departmentId = number();
    ticket.technicianId = number();
    ticket.technician = text();
    ticket.callOutFee = money();
    ticket.labourFee = money();
    ticket.partsFee = money();
    ticket.partsSaleNo = text();
    ticket.received = money();
    ticket.collected = flag();
    // Needs departmentId from the row above; an empty name is turned down later by the ticket
    // checks.
    ticket.departmentName = db.scalar(QStringLiteral("select 部门名称 from 部门资料 where 编号=:d"),
                                      {{QStringLiteral("d"), ticket.departmentId}})
                                .toString();
    return true;
}
