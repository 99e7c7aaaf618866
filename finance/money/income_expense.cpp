/*
 * Checks, saves and deletes other-income and other-expense documents, which share one pair of
 * tables and one code path. The draft's income flag picks the document kind, the finance code, the
 * message texts and the side of the cash row. SaveIncomeExpense totals the lines once, then hands
 * SaveMoneyDocument one callback that writes header and lines and another that builds the cash
 * row. CheckIncomeExpense isn't called on the way, so it has to pass beforehand.
 */
#include "finance/money/income_expense.h"

#include "common/routines/session.h"
#include "core/data/sql_name.h"
#include "finance/settlement/finance_codes.h"
#include "schema/money_postings.h"

namespace {

// Supplies the cash code and the kind text that SaveIncomeExpense puts on the cash row.
const FinanceCode &IncomeExpenseCode(bool income)
{
    return FinanceCodeOf(income ? FinanceWriter::OtherIncome : FinanceWriter::OtherExpense);
}

} // namespace

// An empty list gives a default Money; negative lines reduce the sum, so 100 and -30 make 70.
Money IncomeExpenseDraft::total() const
{
    Money sum;
    for (const IncomeExpenseLine &line : lines)
        sum += line.amount;
    return sum;
}

const MoneyDocumentKind &ExpenseKind()
{
    // Expense and income use the same posting and differ in their prefix alone, so passing the
    // wrong kind would still address the same tables.
    static const MoneyDocumentKind kind{IncomeExpensePosting(), QStringLiteral("N")};
    return kind;
}

const MoneyDocumentKind &IncomeKind()
{
    static const MoneyDocumentKind kind{IncomeExpensePosting(), QStringLiteral("O")};
    return kind;
}

// The first failure ends the check. Lines come before the header fields, and a line still being
// edited is looked at last. The second text of each refusal is the object name of the input
// concerned, which differs between the two pages.
std::optional<InputRefusal> CheckIncomeExpense(const IncomeExpenseDraft &draft)
{
    // The expense page's texts end in "!", the income page's mostly not.
    const bool in = draft.income;
    const auto refuse = [&](const char *text, const char *field) {
        return InputRefusal{QString::fromUtf8(text), QString::fromUtf8(field)};
    };
    if (draft.lines.isEmpty())
        return in ? refuse("请输入收入明细数据！", "s1") : refuse("请输入开支明细数据!", "l1");
    if (draft.handler <= 0)
        return in ? refuse("经手人不能为空,请重新输入", "a1")
                  : refuse("经手人不能为空,请重新输入!", "e1");
    if (draft.voucher.trimmed().isEmpty())
        return in ? refuse("票号不能为空,请重新输入", "a2")
                  : refuse("票号不能为空,请重新输入!", "e2");
    if (draft.method <= 0)
        return in ? refuse("收款方式不能为空,请重新输入", "a3")
                  : refuse("付款方式不能为空,请重新输入!", "e3");
    if (!draft.date.isValid())
        return in ? refuse("收入日期不能为空,请重新输入", "a4")
                  : refuse("开支日期不能为空,请重新输入!", "e4");
    if (draft.account <= 0)
        return in ? refuse("收款去向不能为空,请重新输入", "a6")
                  : refuse("付款来源不能为空,请重新输入!", "e6");
    if (draft.lineBeingEdited)
        return refuse("更改数据没有提交,请刷新修改数据!", in ? "g2" : "g1");
    return std::nullopt;
}

QString SaveIncomeExpense(Database &db, const Session &session, const IncomeExpenseDraft &draft)
{
    const FinanceCode &code = IncomeExpenseCode(draft.income);
    // Taken once so that the header's 金额 and the cash row come from the same sum.
    const Money total = draft.total();
    MoneyDocumentSave save;
    save.proposedNumber = draft.number;
    save.isNew = draft.isNew;
    save.write = [&](Database &db, const QString &number) {
        WriteMoneyHeader(db, session, draft.income ? IncomeKind() : ExpenseKind(), number,
                         draft.isNew,
                         {{QStringLiteral("收支"), draft.income ? 1 : 0, true},
                          {QStringLiteral("日期"), draft.date},
                          {QStringLiteral("方式"), draft.method},
                          {QStringLiteral("来源"), draft.account},
                          {QStringLiteral("经手人"), draft.handler},
                          {QStringLiteral("票号"), SqlText(draft.voucher.left(30))},
                          {QStringLiteral("金额"), total.toSqlText()},
                          {QStringLiteral("开单员"), SqlText(session.OperatorName.left(10))},
                          {QStringLiteral("输入日期"), session.CurrentDate}});
        // Each line carries the number handed to the callback, not draft.number, so that lines and
        // header share the same key.
        QList<SqlParams> lines;
        for (const IncomeExpenseLine &line : draft.lines)
            lines.append({{"n", number},
                          {"c", line.item},
                          {"p", line.department},
                          {"x", SqlText(line.text.left(40))},
                          {"a", line.amount.toSqlText()}});
        db.execEach(QStringLiteral("insert into 财_收支明细(单号,类别,部门,说明,金额) values "
                                   "(:n,:c,:p,:x,:a)"),
                    lines);
    };
    save.cashRows = [&](const QString &number) {
        // Kind text fills both the category name and the party name, since this document has no
        // customer. The conditional below yields the member itself, so one assignment fills either
        // received or paidOut, rounded to four decimals, and leaves the other as it was.
        CashFlowEntry cash = MoneyCashRow(session, number, code.cashCode, code.kindText,
                                          code.kindText, draft.account, draft.date);
        (draft.income ? cash.received : cash.paidOut) = total.rounded(4);
        return QList<CashFlowEntry>{cash};
    };
    save.logText =
        draft.income
            ? (draft.isNew ? QStringLiteral("新增收入业务-") : QStringLiteral("修改收入费用-"))
            : (draft.isNew ? QStringLiteral("新增开支费用-") : QStringLiteral("修改开支费用-"));
    return SaveMoneyDocument(db, session, draft.income ? IncomeKind() : ExpenseKind(), save);
}

// The income argument must match the stored document, because it selects both the kind and the log
// text.
void DeleteIncomeExpense(Database &db, const Session &session, const QString &number, bool income)
{
    DeleteMoneyDocument(db, session, income ? IncomeKind() : ExpenseKind(), number,
                        income ? QStringLiteral("删除收入单据-") : QStringLiteral("删除开支单据-"));
}
