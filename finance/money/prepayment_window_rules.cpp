/*
 * Supplies the list statement, the draft and the texts that MoneyWindowRules asks for when it
 * handles customer prepayments. startNew and startModify replace the draft, the window edits it
 * through draft(), and the prepayment functions check and store it. The search text stays set
 * between calls, so the reopening after a save or delete lists by the same search until another
 * one replaces it.
 */
#include "finance/money/prepayment_window_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/dialect.h"
#include "core/data/field_format.h"

namespace {

// The amount without sign and without trailing zeros, as the voucher prints it.
QString PlainAmount(Money amount)
{
    // Relies on the fixed four decimals: -1250.5 becomes 1250.5000 and then 1250.5, while 300
    // becomes 300.0000, then "300." and 300. Without a decimal point the loop would eat the zeros
    // of 300 itself.
    QString text = (amount < Money() ? -amount : amount).toString(4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

// The four numbers fill Rights in field order: add, modify, remove, print.
PrepaymentWindowRules::PrepaymentWindowRules(Session &session, DataModule &dm, Messages &messages)
    : MoneyWindowRules(session, dm, messages, {116, 117, 118, 119})
{
}

void PrepaymentWindowRules::setListSql(Dataset &list)
{
    const SqlParams branch{{"s", m_session.CurrentBranchId}};
    // The inner descending order picks the newest rows and the outer one sorts them ascending, so
    // that the move to the last row in Open lands on the newest.
    if (m_search.isEmpty()) {
        list.setSql(QStringLiteral("select * from 财_客户预收 where 类别=0 and shopid=:s and 编号 "
                                   "in (select 编号 from 财_客户预收 order by 编号 desc limit "
                                   "30) order by 编号"),
                    branch);
        return;
    }
    // There is no filter on 类别 here, so deduction rows appear too; ownRefusal keeps them from
    // being changed. The search text itself is bound as :t, and only the operator and the escape
    // clause are put into the statement.
    list.setSql(QStringLiteral("select * from 财_客户预收 where shopid=:s and 客户编号 in (select "
                               "编号 from Zorvik_客户资料 where 名称 %1 :t%2) order by 编号")
                    .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(m_search),
                         Dialect::likeEscape()),
                {{"s", m_session.CurrentBranchId}, {"t", Dialect::likeContains(m_search)}});
}

void PrepaymentWindowRules::Search(const QString &text)
{
    // Text of blanks only trims to empty and brings the latest rows back.
    m_search = text.trimmed();
    Open();
}

bool PrepaymentWindowRules::SetCustomer(int customer)
{
    m_draft.customerName = nameOf(Named::Customer, customer);
    // An empty name means the number was not found. Customer 0 then makes CheckPrepayment refuse,
    // even if a valid customer had been picked before.
    m_draft.customer = m_draft.customerName.isEmpty() ? 0 : customer;
    return m_draft.customer != 0;
}

void PrepaymentWindowRules::startNew(const QString &number)
{
    // Starts from a fresh draft so that nothing of the previous document, such as its customer or
    // note, carries over.
    m_draft = PrepaymentDraft();
    m_draft.number = number;
    m_draft.date = m_session.CurrentDate;
    m_draft.account = m_session.DefaultBankId;
}

void PrepaymentWindowRules::startModify()
{
    const Dataset &row = list();
    m_draft = PrepaymentDraft();
    m_draft.isNew = false;
    m_draft.number = row.asString(QStringLiteral("单号"));
    // Looks the name up again from the customer's number; if the customer is gone, the draft has
    // none and cannot be saved until one is picked.
    SetCustomer(row.asInt(QStringLiteral("客户编号")));
    m_draft.account = row.asInt(QStringLiteral("转入账户"));
    m_draft.handler = row.asInt(QStringLiteral("经手人员"));
    m_draft.amount = row.asMoney(QStringLiteral("预收金额"));
    m_draft.note = row.asString(QStringLiteral("备注"));
    m_draft.date = row.value(QStringLiteral("预收日期")).toDate();
}

std::optional<InputRefusal> PrepaymentWindowRules::check()
{
    return CheckPrepayment(*m_dm.Connection1(), m_draft);
}

std::optional<QString> PrepaymentWindowRules::ownRefusal()
{
    // Rows written by SavePrepayment have 类别 0; any other value marks a deduction, which is
    // refused for both Modify and Delete.
    if (list().asInt(QStringLiteral("类别")) != 0)
        return DeductionRowText;
    return std::nullopt;
}

QString PrepaymentWindowRules::saveQuestion(bool isNew) const
{
    return (isNew ? QStringLiteral("是否新增客户预收款单-")
                  : QStringLiteral("是否修改客户预收款单-")) +
           m_draft.number;
}

QString PrepaymentWindowRules::savedText(const QString &number, bool isNew) const
{
    // Uses the number actually saved, but takes the sign from the draft, which still holds the
    // saved amount at this point.
    return QStringLiteral("客户预收款%1单-%2 %3")
        .arg(m_draft.amount < Money() ? QStringLiteral("退款") : QString(), number,
             isNew ? QStringLiteral("新增成功!") : QStringLiteral("修改成功!"));
}

QString PrepaymentWindowRules::saveDraft()
{
    return SavePrepayment(*m_dm.Connection1(), m_session, m_draft);
}

void PrepaymentWindowRules::deleteDocument(const QString &number)
{
    DeletePrepayment(*m_dm.Connection1(), m_session, number);
}

PrintJob PrepaymentWindowRules::printJob()
{
    const Dataset &row = list();
    const Money amount = row.asMoney(QStringLiteral("预收金额"));
    // The sign selects the template and the title, so the amount itself is printed without it: -80
    // gives a refund voucher over 80.
    const bool received = amount > Money();
    PrintJob job;
    job.templateName = received ? QStringLiteral("客户预付款") : QStringLiteral("客户预付款退款");
    job.variables = {
        {QStringLiteral("预付单号"), row.asString(QStringLiteral("单号"))},
        {QStringLiteral("预付日期"), dateText(QStringLiteral("预收日期"))},
        {QStringLiteral("客户名称"),
         nameOf(Named::Customer, row.asInt(QStringLiteral("客户编号")))},
        {QStringLiteral("转入账户"), nameOf(Named::Account, row.asInt(QStringLiteral("转入账户")))},
        {QStringLiteral("经手人"), nameOf(Named::Employee, row.asInt(QStringLiteral("经手人员")))},
        {QStringLiteral("预付金额"), PlainAmount(amount)},
        {QStringLiteral("备注"), row.asString(QStringLiteral("备注"))},
        {QStringLiteral("单据标题"),
         m_session.CompanyName +
             (received ? QStringLiteral("客户预付款凭证") : QStringLiteral("客户预付款退款凭证"))}};
    return job;
}
