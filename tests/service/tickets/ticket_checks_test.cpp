/*
 * Fixes the order, numbers, texts and focus fields of the checks that FirstFailingTicketCheck
 * makes before a ticket is stored. The first test starts from a ticket that passes and breaks it
 * step by step from the last check to the first, without repairing anything between steps. The
 * second covers the technician, whose check depends on the department and on whether the ticket is
 * being completed.
 */
#include "service/tickets/ticket_checks.h"
#include "tests/service/tickets/ticket_fixture.h"

namespace {

class TicketChecksTest : public TicketFixture {};

// Each case breaks its check and every later one: the first failing is its own, so the checks
// run in this order.
TEST_P(TicketChecksTest, TheChecksRunInTheirOrder)
{
    using F = TicketField;
    bool partsEditing = false;
    TicketEntryMode mode = TicketEntryMode::Complete;
    Ticket ticket = received();
    ticket.completionNo = QStringLiteral("W01202406111001");
    ticket.technicianId = 11;
    ticket.technician = QStringLiteral("李工");
    // The starting ticket must pass, or the first case could report a failure it did not cause.
    ASSERT_FALSE(FirstFailingTicketCheck(*business, mode, ticket, partsEditing));
    // The table runs backwards, from check 15 (no technician name) down to check 1 (a parts sale
    // still in editing).
    const struct {
        // The lambdas change the locals by reference, so a break lasts through the following
        // cases.
        std::function<void()> breakIt;
        const char *text;
        TicketField focus;
    } cases[] = {
        {[&] { ticket.technician.clear(); }, "维护员不能为空,请重新输入!", F::Technician},
        {[&] { ticket.departmentName.clear(); }, "维护单位不能为空,请重新输入!", F::Department},
        {[&] { ticket.softwareFault = false; }, "故障类别未选择,请重新选择!", F::SoftwareFault},
        {[&] { ticket.faultCause.clear(); }, "故障原因不能为空,请重新输入!", F::FaultCause},
        {[&] { ticket.phone.clear(); }, "联系人电话不能为空,请重新输入!", F::Phone},
        {[&] { ticket.contact.clear(); }, "联系人不能为空,请重新输入!", F::Contact},
        {[&] { ticket.customerName.clear(); }, "客户名称不能为空,请重新输入!", F::CustomerName},
        {[&] { ticket.customerId = 0; },
         "客户编号不能为- 0 -请选择关联客户,普通客户或其它重要客户!", F::CustomerName},
        {[&] { ticket.dueAt = {}; }, "规定完成时间不能为空,请重新输入!", F::DueAt},
        {[&] { ticket.machineNo.clear(); }, "机器识别编号不能为空,请重新输入!", F::MachineNo},
        {[&] { ticket.model.clear(); }, "机器品牌型号不能为空,请重新输入!", F::Model},
        {[&] { ticket.technicianId = 0; }, "维护员工输入不正确,请重新输入!", F::Technician},
        {[&] {
             // The fixture already has 12 王工 in department 3, so this row makes two of that name
             // in the ticket's department.
             business->exec(QStringLiteral("insert into 雇员资料(编号,名字,部门代码) values "
                                           "(14,'王工',3)"));
             // The first case cleared the name, so there would be no namesake to find without a
             // new one. This repairs check 15, which does no harm because check 3 comes earlier.
             ticket.technician = QStringLiteral("王工");
         },
         "员工资料库有超过两个员工同名，为了保持数据完整请检查员工库资料~!", F::Technician},
        {[&] { ticket.departmentId = 0; }, "维护单位不正确,请重新输入!", F::Department},
        {[&] { partsEditing = true; }, "请先保存产品销售单据，操作取消!", F::GoodsEntry},
    };
    // Lowered before use, so the first case expects 15 and the last expects 1.
    int number = 16;
    for (const auto &c : cases) {
        --number;
        c.breakIt();
        const std::optional<TicketCheckFailure> failure =
            FirstFailingTicketCheck(*business, mode, ticket, partsEditing);
        // An ASSERT, because the lines below read through the optional.
        ASSERT_TRUE(failure) << number;
        EXPECT_EQ(failure->number, number);
        EXPECT_EQ(failure->text, QString::fromUtf8(c.text));
        EXPECT_EQ(failure->focus, c.focus) << number;
    }
}

TEST_P(TicketChecksTest, TheTechnicianIsCheckedWithinItsDepartmentAndOnlyWhenNamed)
{
    Ticket ticket = received();
    // 李工 of department 3 has a namesake in department 4: no harm.
    ticket.technicianId = 11;
    ticket.technician = QStringLiteral("李工");
    EXPECT_FALSE(FirstFailingTicketCheck(*business, TicketEntryMode::Edit, ticket, false));
    // No technician yet: an edit of a received ticket needs none, a completion does.
    ticket.technicianId = 0;
    ticket.technician.clear();
    EXPECT_FALSE(FirstFailingTicketCheck(*business, TicketEntryMode::Edit, ticket, false));
    ticket.completionNo = QStringLiteral("W01202406111001");
    // Id and name are both missing. The id's check, number 4, answers before the name's, number
    // 15.
    EXPECT_EQ(FirstFailingTicketCheck(*business, TicketEntryMode::Complete, ticket, false)->number,
              4);
}

INSTANTIATE_TEST_SUITE_P(Engines, TicketChecksTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// GoogleTest fails a parameterized suite that ends up with no instances. This lets the suite pass
// when testEngines() returns an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TicketChecksTest);

} // namespace
