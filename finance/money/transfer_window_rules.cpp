/*
 * Supplies the transfer-specific steps of MoneyWindowRules: the list query, the draft, the message
 * texts and the print variables. startNew or startModify fills m_draft, the window edits it
 * through draft(), and saveDraft passes it to SaveTransfer. Deleting needs just the number, and
 * printing reads the current list row instead of the draft.
 */
#include "finance/money/transfer_window_rules.h"

#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "core/data/field_format.h"

TransferWindowRules::TransferWindowRules(Session &session, DataModule &dm, Messages &messages)
    : MoneyWindowRules(session, dm, messages, {123, 124, 125, 126})
{
    list().setUpdateTable(QStringLiteral("财_转账业务"), {QStringLiteral("单号")});
}

bool TransferWindowRules::mayUseEveryBranch() const
{
    return m_session.CurrentBranchId == 1;
}

// The where clause and its parameter are switched together, so :s is bound exactly when the text
// contains it. Sorting by shopid first keeps each branch's accounts next to each other. The right
// to see other branches is not tested here; a caller offering a choice has to combine it with
// mayUseEveryBranch.
QList<TransferWindowRules::Account> TransferWindowRules::accounts(bool everyBranch) const
{
    const bool all = everyBranch;
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select 账户编号,账户名称 from 财_账户%1 order by shopid,账户编号")
            .arg(all ? QString() : QStringLiteral(" where shopid=:s")),
        all ? SqlParams() : SqlParams{{"s", m_session.CurrentBranchId}});
    QList<Account> accounts;
    while (m_dm.Connection1()->next(rows))
        accounts.append({rows.value(0).toInt(), rows.value(1).toString()});
    return accounts;
}

void TransferWindowRules::setListSql(Dataset &list)
{
    // The inner query takes the newest 30 by descending 流水号 and the outer one turns them back to
    // ascending order, so the latest comes last. If 1 to 100 all match, the list holds 71 to 100.
    // A transfer between two branches matches through either account and so appears in the lists
    // of both.
    list.setSql(QStringLiteral(
                    "select * from 财_转账业务 where 流水号 in (select 流水号 from 财_转账业务 "
                    "where 转入账户 in (select 账户编号 from 财_账户 where shopid=:s) or 转出账户 "
                    "in (select 账户编号 from 财_账户 where shopid=:s) or shopid=:s order by "
                    "流水号 desc limit 30) order by 流水号"),
                {{"s", m_session.CurrentBranchId}});
}

void TransferWindowRules::startNew(const QString &number)
{
    // Starting from a fresh draft drops whatever an earlier edit left behind and leaves isNew at
    // its default of true.
    m_draft = TransferDraft();
    m_draft.number = number;
    m_draft.date = m_session.CurrentDate;
}

// Copies the current list row, so the list must stand on the transfer to be changed. isNew is
// cleared because SaveTransfer uses it to tell a change from an insertion.
void TransferWindowRules::startModify()
{
    const Dataset &row = list();
    m_draft = TransferDraft();
    m_draft.isNew = false;
    m_draft.number = row.asString(QStringLiteral("单号"));
    m_draft.date = row.value(QStringLiteral("转账日期")).toDate();
    m_draft.from = row.asInt(QStringLiteral("转出账户"));
    m_draft.to = row.asInt(QStringLiteral("转入账户"));
    m_draft.handler = row.asInt(QStringLiteral("经手人"));
    m_draft.amount = row.asMoney(QStringLiteral("金额"));
    m_draft.note = row.asString(QStringLiteral("备注"));
}

QString TransferWindowRules::saveQuestion(bool isNew) const
{
    return isNew ? QStringLiteral("是否新增转账业务!") : QStringLiteral("是否修改转账业务!");
}

QString TransferWindowRules::savedText(const QString &number, bool isNew) const
{
    return number +
           (isNew ? QStringLiteral(" 转账单新增成功!") : QStringLiteral(" 转账单修改成功!"));
}

QString TransferWindowRules::saveDraft()
{
    return SaveTransfer(*m_dm.Connection1(), m_session, m_draft);
}

void TransferWindowRules::deleteDocument(const QString &number)
{
    DeleteTransfer(*m_dm.Connection1(), m_session, number);
}

// The row stores ids, so the accounts and the employee are turned into names here; the template
// receives finished texts.
PrintJob TransferWindowRules::printJob()
{
    const Dataset &row = list();
    PrintJob job;
    job.templateName = QStringLiteral("转账凭证");
    job.variables = {
        {QStringLiteral("转出账户"), nameOf(Named::Account, row.asInt(QStringLiteral("转出账户")))},
        {QStringLiteral("转入账户"), nameOf(Named::Account, row.asInt(QStringLiteral("转入账户")))},
        {QStringLiteral("经手人"), nameOf(Named::Employee, row.asInt(QStringLiteral("经手人")))},
        {QStringLiteral("转账金额"), MoneyText(row.asMoney(QStringLiteral("金额")))},
        {QStringLiteral("转账日期"), dateText(QStringLiteral("转账日期"))},
        {QStringLiteral("转账单号"), row.asString(QStringLiteral("单号"))}};
    return job;
}
