/*
 * Keeps the list, the draft and the lines of income or expense documents for a window, without
 * touching widgets. Lines live in m_lines with their display names while being edited, and
 * draftWithLines copies the bare lines into the draft at saving. Outside editing m_lines is merely
 * a copy of what readLines last fetched. The m_lineRows dataset behind it also feeds the print
 * job.
 */
#include "finance/money/income_expense_window_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/dialect.h"

IncomeExpenseWindowRules::IncomeExpenseWindowRules(Session &session, DataModule &dm,
                                                   Messages &messages, bool income)
    : MoneyWindowRules(session, dm, messages,
                       income ? Rights{111, 112, 113, 114} : Rights{106, 107, 108, 109})
    , m_income(income)
    , m_lineRows(dm.Connection1())
{
}

const MoneyDocumentKind &IncomeExpenseWindowRules::kind() const
{
    return m_income ? IncomeKind() : ExpenseKind();
}

void IncomeExpenseWindowRules::setListSql(Dataset &list)
{
    const SqlParams params{{"s", m_session.CurrentBranchId},
                           {"k", m_income ? 1 : 0},
                           {"t", Dialect::likeContains(m_search)}};
    // Without a search, the inner query picks the 100 highest 流水号 of this kind and the outer one
    // puts them back in ascending order. A search has no such limit and matches any part of 单号.
    if (m_search.isEmpty())
        list.setSql(
            QStringLiteral("select * from 财_收支主表 where shopid=:s and 流水号 in (select "
                           "流水号 from 财_收支主表 where 收支=:k order by 流水号 desc "
                           "limit 100) order by 流水号"),
            params);
    else
        list.setSql(QStringLiteral("select * from 财_收支主表 where shopid=:s and 收支=:k and 单号 "
                                   "%1 :t%2 order by 流水号")
                        .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(m_search),
                             Dialect::likeEscape()),
                    params);
}

// Returns true only when the list was reopened. Blank text is refused and leaves the former search
// in place.
bool IncomeExpenseWindowRules::Search(const QString &text)
{
    if (isEditing()) {
        MsgInProgress(m_messages);
        return false;
    }
    if (text.trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入查找单号~！"));
        return false;
    }
    // Must be set before Open, as setListSql builds its query from it.
    m_search = text.trimmed();
    Open();
    return true;
}

// Replaces m_lines entirely, so unsaved lines are lost. The dataset stays open afterwards for
// printing.
void IncomeExpenseWindowRules::readLines(const QString &number)
{
    m_lineRows.setSql(QStringLiteral("select * from 收支明细视图 where 单号=:n order by 编号"),
                      {{"n", number}});
    m_lineRows.open();
    m_lines.clear();
    for (m_lineRows.first(); !m_lineRows.eof(); m_lineRows.next())
        m_lines.append(
            {{m_lineRows.asInt(QStringLiteral("类别")), m_lineRows.asInt(QStringLiteral("部门")),
              m_lineRows.asString(QStringLiteral("说明")),
              m_lineRows.asMoney(QStringLiteral("金额"))},
             m_lineRows.asString(QStringLiteral("科目名称")),
             m_lineRows.asString(QStringLiteral("部门名称"))});
}

QList<IncomeExpenseWindowRules::ShownLine> IncomeExpenseWindowRules::lines()
{
    // While editing, the working lines are returned untouched; reading again here would discard
    // what AddLine and RemoveLine did.
    if (!isEditing())
        readLines(currentNumber());
    return m_lines;
}

std::optional<InputRefusal> IncomeExpenseWindowRules::AddLine(const ShownLine &shown)
{
    const auto refuse = [](const char *text, const char *field) {
        return InputRefusal{QString::fromUtf8(text), QString::fromUtf8(field)};
    };
    if (shown.line.item <= 0)
        return m_income ? refuse("请选择收入类别!", "s1") : refuse("请选择开支类别!", "l1");
    // Department 0 passes if it has a name: 0 with an empty name is refused, 0 with a name is
    // kept. Negative amounts pass the next test, which stops only zero.
    if (shown.line.department <= 0 && shown.departmentName.isEmpty())
        return m_income ? refuse("请选择所属部门!", "s2") : refuse("请选择开支部门!", "l2");
    if (shown.line.amount.isZero())
        return m_income ? refuse("请输入收入金额!", "s4") : refuse("请输入开支金额!", "l4");
    m_lines.append(shown);
    return std::nullopt;
}

// An empty list brings a message, while an index out of range, such as -1 for no selection, is
// silently ignored.
void IncomeExpenseWindowRules::RemoveLine(int index)
{
    if (m_lines.isEmpty()) {
        IsEmptyData(m_messages, m_lineRows);
        return;
    }
    if (index >= 0 && index < m_lines.size())
        m_lines.removeAt(index);
}

void IncomeExpenseWindowRules::startNew(const QString &number)
{
    // Starting from a default draft leaves method, account and handler at 0, which
    // CheckIncomeExpense refuses until they are chosen.
    m_draft = IncomeExpenseDraft();
    m_draft.income = m_income;
    m_draft.number = number;
    m_draft.date = m_session.CurrentDate;
    m_lines.clear();
}

void IncomeExpenseWindowRules::startModify()
{
    const Dataset &row = list();
    m_draft = IncomeExpenseDraft();
    m_draft.income = m_income;
    m_draft.isNew = false;
    m_draft.number = row.asString(QStringLiteral("单号"));
    m_draft.date = row.value(QStringLiteral("日期")).toDate();
    m_draft.method = row.asInt(QStringLiteral("方式"));
    m_draft.account = row.asInt(QStringLiteral("来源"));
    m_draft.handler = row.asInt(QStringLiteral("经手人"));
    m_draft.voucher = row.asString(QStringLiteral("票号"));
    // Called directly instead of through lines(), so the stored lines are loaded whether or not
    // isEditing() is already true.
    readLines(m_draft.number);
}

// Clearing first makes repeated calls harmless: without it, a second save attempt would turn two
// lines into four.
IncomeExpenseDraft &IncomeExpenseWindowRules::draftWithLines()
{
    m_draft.lines.clear();
    for (const ShownLine &shown : m_lines)
        m_draft.lines.append(shown.line);
    return m_draft;
}

QString IncomeExpenseWindowRules::saveQuestion(bool isNew) const
{
    if (m_income)
        return (isNew ? QStringLiteral("是否新增收入单-") : QStringLiteral("是否修改收单据-")) +
               m_draft.number;
    return isNew ? QStringLiteral("是否新增开支单?")
                 : QStringLiteral("是否修改开支单-") + m_draft.number;
}

QString IncomeExpenseWindowRules::savedText(const QString &, bool isNew) const
{
    if (m_income)
        return isNew ? QStringLiteral("其它收支单据新增成功!")
                     : QStringLiteral("收入单据修改成功!");
    return isNew ? QStringLiteral("开支费用单据新增成功!")
                 : QStringLiteral("其它收支单据修改成功!");
}

QString IncomeExpenseWindowRules::saveDraft()
{
    return SaveIncomeExpense(*m_dm.Connection1(), m_session, draftWithLines());
}

// Passes m_income because the number alone doesn't tell DeleteIncomeExpense the document kind.
void IncomeExpenseWindowRules::deleteDocument(const QString &number)
{
    DeleteIncomeExpense(*m_dm.Connection1(), m_session, number, m_income);
}

PrintJob IncomeExpenseWindowRules::printJob()
{
    Dataset &row = list();
    // Brings m_lineRows to the current document before the job refers to it. The job is given the
    // addresses of both datasets, so they must stay open and in position until it has printed.
    readLines(currentNumber());
    const QString method =
        m_dm.Connection1()
            ->scalar(QStringLiteral("select 类别名字 from 公共数据表 where 类别=6 and 排列编号=:m"),
                     {{"m", row.asInt(QStringLiteral("方式"))}})
            .toString();
    PrintJob job;
    job.templateName = m_income ? QStringLiteral("其它收入明细") : QStringLiteral("其它开支明细");
    job.data = {{QStringLiteral("开支收入主表"), DatasetSource(&row)},
                {QStringLiteral("开支收入明细"), DatasetSource(&m_lineRows)}};
    job.variables = {
        {QStringLiteral("流水号"), row.asString(QStringLiteral("流水号"))},
        {m_income ? QStringLiteral("收款方式") : QStringLiteral("付款方式"), method},
        {m_income ? QStringLiteral("收款账户") : QStringLiteral("付款账户"),
         nameOf(Named::Account, row.asInt(QStringLiteral("来源")))},
        {QStringLiteral("业务日期"), dateText(QStringLiteral("日期"))},
        {QStringLiteral("单据标题"),
         m_session.CompanyName + (m_income ? QStringLiteral("收入单") : QStringLiteral("开支单"))}};
    return job;
}
