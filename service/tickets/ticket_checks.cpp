/*
 * Runs the save checks of the ticket dialog from top to bottom and returns the first failure with
 * its number, its text and the field to focus, or nothing when all pass.
 */
#include "service/tickets/ticket_checks.h"

#include "core/data/database.h"

#include <functional>

std::optional<TicketCheckFailure> FirstFailingTicketCheck(Database &db, TicketEntryMode mode,
                                                          const Ticket &ticket,
                                                          bool partsBeingEdited)
{
    using F = TicketField;
    // Counts employees with this name in the ticket's department: two or more fail, one or none
    // passes. An empty name skips the query.
    const auto namesakes = [&] {
        return !ticket.technician.isEmpty() &&
               db.scalar(QStringLiteral("select count(*) from 雇员资料 where 名字=:n and "
                                        "部门代码=:d"),
                         {{QStringLiteral("n"), ticket.technician},
                          {QStringLiteral("d"), ticket.departmentId}})
                       .toInt() > 1;
    };
    // The order of the entries decides which message the operator sees first, and the namesake
    // query runs only once the two checks before it have passed. A technician id is required only
    // when a completion number exists, so a ticket can be received without one.
    const struct {
        std::function<bool()> fails;
        const char *text;
        TicketField focus;
    } checks[] = {
        {[&] { return partsBeingEdited; }, "请先保存产品销售单据，操作取消!", F::GoodsEntry},
        {[&] { return ticket.departmentId == 0; }, "维护单位不正确,请重新输入!", F::Department},
        {namesakes, "员工资料库有超过两个员工同名，为了保持数据完整请检查员工库资料~!",
         F::Technician},
        {[&] { return ticket.technicianId == 0 && ticket.hasCompletionNo(); },
         "维护员工输入不正确,请重新输入!", F::Technician},
        {[&] { return ticket.model.isEmpty(); }, "机器品牌型号不能为空,请重新输入!", F::Model},
        {[&] { return ticket.machineNo.isEmpty(); }, "机器识别编号不能为空,请重新输入!",
         F::MachineNo},
        {[&] { return !ticket.dueAt.isValid(); }, "规定完成时间不能为空,请重新输入!", F::DueAt},
        {[&] { return ticket.customerId == 0; },
         "客户编号不能为- 0 -请选择关联客户,普通客户或其它重要客户!", F::CustomerName},
        {[&] { return ticket.customerName.isEmpty(); }, "客户名称不能为空,请重新输入!",
         F::CustomerName},
        {[&] { return ticket.contact.isEmpty(); }, "联系人不能为空,请重新输入!", F::Contact},
        {[&] { return ticket.phone.isEmpty(); }, "联系人电话不能为空,请重新输入!", F::Phone},
        {[&] { return ticket.faultCause.isEmpty(); }, "故障原因不能为空,请重新输入!",
         F::FaultCause},
        {[&] { return !ticket.softwareFault && !ticket.hardwareFault; },
         "故障类别未选择,请重新选择!", F::SoftwareFault},
        {[&] { return ticket.departmentName.isEmpty(); }, "维护单位不能为空,请重新输入!",
         F::Department},
        {[&] { return mode == TicketEntryMode::Complete && ticket.technician.isEmpty(); },
         "维护员不能为空,请重新输入!", F::Technician},
    };
    // The number is the position counted from 1, an empty model giving 5, so inserting an entry
    // renumbers those after it.
    int number = 0;
    for (const auto &check : checks) {
        ++number;
        if (check.fails())
            return TicketCheckFailure{number, QString::fromUtf8(check.text), check.focus};
    }
    return std::nullopt;
}
