#pragma once

#include <QString>

// Every writer of the finance tables, each with the one row of codes and texts it writes.
enum class FinanceWriter {
    Receipt,             // receipt window, 收付 0
    Payment,             // payment windows, 收付 1
    SupplierRefund,      // refund window, refund received on a purchase return, 收付 2
    CustomerRefund,      // refund window, refund paid on a sales return, 收付 3
    QuickSale,           // quick settlement, mode 3
    QuickPurchase,       // mode 4
    QuickSalesReturn,    // mode 6
    QuickPurchaseReturn, // mode 7
    QuickTicket,         // mode 1, a service ticket's fee
    PrepaymentDeduction, // a receipt paid out of the customer's prepayment balance
    Prepayment,          // customer prepayments and their refunds
    CustomerCredit,      // customer credit documents, also the 项目 of their open item
    Loan,                // money lent or borrowed
    LoanCollection,      // a lent loan collected, quick settlement mode 8
    LoanRepayment,       // a borrowed loan repaid, mode 9
    Transfer,            // transfer between accounts
    OtherIncome,
    OtherExpense,
};

// What one writer puts into the finance tables. Receipts, payments and refunds of the windows
// register money paid out with a negative approval amount; the quick settlement registers
// every amount as a positive one.
struct FinanceCode {
    FinanceWriter writer;
    int cashCode = 0; // 财_现金流量表.类别编号 (0: the writer's own, e.g. a loan's category)
    QString kindText;    // 款项类别; for receipts and payments it follows the method's name
    bool moneyIn = true; // 收入金额, else 支出金额
    QString prefix;      // number prefix ("" where the writer numbers elsewhere)
    int direction = -1;  // 财_结账主表.收付; -1 for writers of no receipt or payment
    int approvalCode = 0; // 财_审核.业务编号 (the statement's 业务编号 too, where written)
    int approvalSign = 1; // sign of 财_审核.金额
};

const FinanceCode &FinanceCodeOf(FinanceWriter writer);
