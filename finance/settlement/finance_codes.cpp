/*
 * Holds the fixed table of codes, texts and signs for the finance writers and looks up a row by
 * its enumerator. Posting code reads the row to choose prefix, amount column and sign.
 */
#include "finance/settlement/finance_codes.h"

#include <QList>

#include <stdexcept>

namespace {

const QList<FinanceCode> &FinanceCodes()
{
    using W = FinanceWriter;
    // Values are given by position, so they must follow the field order of FinanceCode. Similar
    // business can differ by route: Payment has sign -1 and QuickPurchase has 1, so paying 100
    // registers -100 for the former and 100 for the latter.
    static const QList<FinanceCode> codes = {
        {W::Receipt, 10901, QStringLiteral("-收款"), true, QStringLiteral("S"), 0, 90502, 1},
        {W::Payment, 20301, QStringLiteral("-付款"), false, QStringLiteral("F"), 1, 90503, -1},
        {W::SupplierRefund, 10901, QStringLiteral("采购退货收款"), true, QStringLiteral("S"), 2,
         90502, 1},
        {W::CustomerRefund, 20301, QStringLiteral("销售退货付款"), false, QStringLiteral("F"), 3,
         90503, -1},
        {W::QuickSale, 10901, QStringLiteral("销售收款"), true, QStringLiteral("S"), 0, 90502, 1},
        {W::QuickPurchase, 20301, QStringLiteral("进货付款"), false, QStringLiteral("F"), 1, 90503,
         1},
        {W::QuickSalesReturn, 20302, QStringLiteral("销售退货付款"), false, QStringLiteral("F"), 3,
         90503, 1},
        {W::QuickPurchaseReturn, 10903, QStringLiteral("采购退货收款"), true, QStringLiteral("S"),
         2, 90502, 1},
        {W::QuickTicket, 10902, QStringLiteral("维护收费"), true, QStringLiteral("S"), 0, 90502, 1},
        {W::PrepaymentDeduction, 113, QStringLiteral("抵扣预付款"), false, QString(), -1, 90506,
         -1},
        {W::Prepayment, 204, QStringLiteral("客户预收款"), true, QStringLiteral("YF"), -1, 90201,
         1},
        {W::CustomerCredit, 0, QString(), false, QStringLiteral("4"), -1, 90202, 1},
        {W::Loan, 0, QString(), true, QString(), -1, 90301, 1},
        {W::LoanCollection, 10904, QStringLiteral("借贷借出收款"), true, QStringLiteral("V"), -1,
         90303, 1},
        {W::LoanRepayment, 20303, QStringLiteral("借入还款"), false, QStringLiteral("V"), -1, 90304,
         1},
        {W::Transfer, 104, QStringLiteral("转账转出"), false, QString(), -1, 90305, 1},
        {W::OtherIncome, 90306, QStringLiteral("其它收入"), true, QString(), -1, 90306, 1},
        {W::OtherExpense, 90307, QStringLiteral("费用开支"), false, QString(), -1, 90307, 1},
    };
    return codes;
}

} // namespace

// The reference points into the static table and may be kept. An enumerator added without a row
// still compiles and throws at its first lookup; if two rows share a writer, the first one wins.
const FinanceCode &FinanceCodeOf(FinanceWriter writer)
{
    for (const FinanceCode &code : FinanceCodes()) {
        if (code.writer == writer)
            return code;
    }
    throw std::invalid_argument("finance writer without a code row");
}
