/*
 * Builds the posting descriptions of the money documents. Each function makes its row once, on
 * first call, in a function-local static and returns a reference to that same object afterwards.
 * The shared helper fills what the kinds have in common, and the kinds that need more add it in a
 * lambda before the static is set.
 */
#include "schema/money_postings.h"

namespace {

PostingKind MoneyKind(const char *title, const char *table, const char *dateColumn, int code,
                      const char *amountColumn)
{
    // flowType and flowTypeChoice stay unset, so movesStock() is false for each kind built here;
    // the branch column keeps its default, shopid.
    PostingKind kind;
    kind.title = QString::fromUtf8(title);
    kind.headerTable = QString::fromUtf8(table);
    kind.numberColumn = QStringLiteral("单号");
    kind.dateColumn = QString::fromUtf8(dateColumn);
    kind.approvalCode = code;
    kind.approvalAmountColumn = QString::fromUtf8(amountColumn);
    return kind;
}

} // namespace

const PostingKind &PrepaymentPosting()
{
    static const PostingKind kind =
        MoneyKind("客户预收款", "财_客户预收", "预收日期", 90201, "预收金额");
    return kind;
}

const PostingKind &LoanPosting()
{
    static const PostingKind kind = [] {
        PostingKind k = MoneyKind("外部借贷", "财_借贷业务", "业务日期", 0, "");
        // The order of the two terms matters: the first is for a flag that is not 0, the second
        // for 0. Code 0 above does not suppress the row, since writesApproval() also accepts
        // approvalByFlag.
        k.approvalByFlag =
            PostingKind::ApprovalByFlag{QStringLiteral("借贷类别"),
                                        {k.title, 90301, QStringLiteral("借出金额")},
                                        {k.title, 90301, QStringLiteral("借入金额")}};
        return k;
    }();
    return kind;
}

const PostingKind &CustomerCreditPosting()
{
    static const PostingKind kind = [] {
        PostingKind k = MoneyKind("客户挂账", "财_客户挂账", "业务日期", 90202, "借出金额");
        // Side and partner keep their defaults, Debit and Customer; termColumn stays empty because
        // the due date is read directly from 收款期限.
        OpenItemRule item;
        item.category = QStringLiteral("借");
        item.partnerColumn = QStringLiteral("单位编号");
        item.amountColumn = QStringLiteral("借出金额");
        item.code = 90202;
        item.dueDateColumn = QStringLiteral("收款期限");
        k.openItem = item;
        return k;
    }();
    return kind;
}

const PostingKind &TransferPosting()
{
    static const PostingKind kind = MoneyKind("银行转账", "财_转账业务", "转账日期", 90305, "金额");
    return kind;
}

const PostingKind &IncomeExpensePosting()
{
    static const PostingKind kind = [] {
        PostingKind k = MoneyKind("其它收支", "财_收支主表", "日期", 0, "");
        k.lineTable = QStringLiteral("财_收支明细");
        k.approvalByFlag = PostingKind::ApprovalByFlag{
            QStringLiteral("收支"),
            {QStringLiteral("其它收入"), 90306, QStringLiteral("金额")},
            {QStringLiteral("费用开支"), 90307, QStringLiteral("金额")}};
        return k;
    }();
    return kind;
}
