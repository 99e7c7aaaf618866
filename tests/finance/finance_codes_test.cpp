/*
 * Pins the table of codes that the finance writers put into their cash and approval rows, and the
 * quick settlement's choice of writer. Both tests only look values up, through FinanceCodeOf and
 * FindSettleMode, so they need no database. A changed code fails here before it reaches stored
 * rows.
 */
#include "finance/settlement/finance_codes.h"
#include "finance/settlement/settlement.h"

#include <gtest/gtest.h>

namespace {

// The codes, texts, directions and approval signs every finance writer keeps.
TEST(FinanceCodesTest, EachWriterKeepsItsCodesAndSigns)
{
    using W = FinanceWriter;
    // The writer alone does not follow from its codes: Payment and QuickPurchase share 20301,
    // 90503 and direction 1, yet their approval signs are -1 and 1. Each writer therefore has a
    // full row of its own.
    const struct {
        W writer;
        int cashCode;
        const char *kindText;
        bool moneyIn;
        const char *prefix;
        int direction, approvalCode, approvalSign;
    } cases[] = {
        {W::Receipt, 10901, "-收款", true, "S", 0, 90502, 1},
        {W::Payment, 20301, "-付款", false, "F", 1, 90503, -1},
        {W::SupplierRefund, 10901, "采购退货收款", true, "S", 2, 90502, 1},
        {W::CustomerRefund, 20301, "销售退货付款", false, "F", 3, 90503, -1},
        {W::QuickSale, 10901, "销售收款", true, "S", 0, 90502, 1},
        {W::QuickPurchase, 20301, "进货付款", false, "F", 1, 90503, 1},
        {W::QuickSalesReturn, 20302, "销售退货付款", false, "F", 3, 90503, 1},
        {W::QuickPurchaseReturn, 10903, "采购退货收款", true, "S", 2, 90502, 1},
        {W::QuickTicket, 10902, "维护收费", true, "S", 0, 90502, 1},
        {W::PrepaymentDeduction, 113, "抵扣预付款", false, "", -1, 90506, -1},
        {W::CustomerCredit, 0, "", false, "4", -1, 90202, 1},
        {W::Loan, 0, "", true, "", -1, 90301, 1},
        {W::LoanCollection, 10904, "借贷借出收款", true, "V", -1, 90303, 1},
        {W::LoanRepayment, 20303, "借入还款", false, "V", -1, 90304, 1},
    };
    // EXPECT, not ASSERT, lets one run report all differing fields of all writers.
    for (const auto &c : cases) {
        const FinanceCode &code = FinanceCodeOf(c.writer);
        SCOPED_TRACE(c.kindText);
        EXPECT_EQ(code.cashCode, c.cashCode);
        EXPECT_EQ(code.kindText, QString::fromUtf8(c.kindText));
        EXPECT_EQ(code.moneyIn, c.moneyIn);
        EXPECT_EQ(code.prefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(code.direction, c.direction);
        EXPECT_EQ(code.approvalCode, c.approvalCode);
        EXPECT_EQ(code.approvalSign, c.approvalSign);
    }
}

TEST(FinanceCodesTest, QuickSettlementModesUseTheirWriters)
{
    const std::pair<int, FinanceWriter> modes[] = {
        {1, FinanceWriter::QuickTicket},         {3, FinanceWriter::QuickSale},
        {4, FinanceWriter::QuickPurchase},       {6, FinanceWriter::QuickSalesReturn},
        {7, FinanceWriter::QuickPurchaseReturn}, {8, FinanceWriter::LoanCollection},
        {9, FinanceWriter::LoanRepayment},
    };
    // The null check must be an ASSERT, because the next line dereferences the mode found.
    for (const auto &[mode, writer] : modes) {
        ASSERT_NE(FindSettleMode(mode), nullptr) << mode;
        EXPECT_EQ(FindSettleMode(mode)->writer, writer) << mode;
    }
    // The gaps in the numbering are part of the rule: 2 and 5 must answer null, not a neighbouring
    // mode.
    for (int mode : {2, 5})
        EXPECT_EQ(FindSettleMode(mode), nullptr) << mode;
}

} // namespace
