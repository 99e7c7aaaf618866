/*
 * Decides what may happen to transfers between accounts and keeps the list, the draft and the edit
 * state that the window shows. New() and Modify() fill the draft and enter an edit; Save() checks
 * it, asks, stores it and reloads the list, while Cancel() only leaves the edit. Modify() and
 * Delete() share one chain of refusals, and a failed save stays in the edit.
 */
#include "finance/transfer_window_rules.h"

#include "core/app/data_module.h"
#include "core/app/document_guards.h"
#include "core/app/messages.h"
#include "core/app/session.h"
#include "core/app/standard_messages.h"
#include "core/login/rights.h"
#include "finance/settlement.h"

namespace {

constexpr int NewRight = 123, ModifyRight = 124, DeleteRight = 125;
const QString Caption = QStringLiteral("操作提示!");

} // namespace

TransferWindowRules::TransferWindowRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_list(dm.Connection1())
{
    m_list.setUpdateTable(QStringLiteral("财_转账业务"), {QStringLiteral("单号")});
}

bool TransferWindowRules::mayUseEveryBranch() const
{
    // Branch 1 is treated as head office.
    return m_session.CurrentBranchId == 1;
}

QList<TransferWindowRules::Account> TransferWindowRules::accounts(bool everyBranch) const
{
    const bool all = everyBranch;
    // The parameter is passed only when the where clause is present. Branch 3 without everyBranch
    // gets "where shopid=:s" with s = 3; with everyBranch both are left out.
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select 账户编号,账户名称 from 财_账户%1 order by shopid,账户编号")
            .arg(all ? QString() : QStringLiteral(" where shopid=:s")),
        all ? SqlParams() : SqlParams{{"s", m_session.CurrentBranchId}});
    QList<Account> accounts;
    while (rows.next())
        accounts.append({rows.value(0).toInt(), rows.value(1).toString()});
    return accounts;
}

void TransferWindowRules::Open()
{
    // The inner query takes the 30 highest 流水号 that touch the branch through either account or
    // shopid, and the outer one puts them back in ascending order. Of matching rows 1 to 45 it
    // keeps 16 to 45, and last() then stands on 45, the newest.
    m_list.setSql(
        QStringLiteral(
            "select * from 财_转账业务 where 流水号 in (select 流水号 from 财_转账业务 "
            "where 转入账户 in (select 账户编号 from 财_账户 where shopid=:s) or 转出账户 "
            "in (select 账户编号 from 财_账户 where shopid=:s) or shopid=:s order by "
            "流水号 desc limit 30) order by 流水号"),
        {{"s", m_session.CurrentBranchId}});
    m_list.open();
    m_list.last();
}

bool TransferWindowRules::New()
{
    if (isEditing() || !CheckRight(m_session, *m_dm.Connection1(), m_messages, NewRight))
        return false;
    m_draft = TransferDraft();
    m_draft.number = NewMoneyDocumentNumber(*m_dm.Connection1(), m_session, TransferKind());
    m_draft.date = m_session.CurrentDate;
    m_state = EditState::New;
    return true;
}

// Returns true when the change is refused. The checks stop at the first refusal, so later ones are
// not run, and the empty-list check comes first because the others read the current record.
bool TransferWindowRules::refusesChange(int right)
{
    if (isEditing() || IsEmptyData(m_messages, m_list))
        return true;
    DocumentGuards guards(m_session, m_dm);
    const QString number = m_list.asString(QStringLiteral("单号"));
    if (guards.BranchGuard(m_messages, m_list) ||
        !CheckRight(m_session, *m_dm.Connection1(), m_messages, right) ||
        guards.AuditGuard(m_messages, number))
        return true;
    if (CashFlowClosed(*m_dm.Connection1(), number)) {
        m_messages.Inform(CashClosedText, Caption);
        return true;
    }
    return false;
}

bool TransferWindowRules::Modify()
{
    if (refusesChange(ModifyRight))
        return false;
    // The draft is a copy; the list record stays untouched until a save reloads it.
    m_draft = TransferDraft();
    m_draft.isNew = false;
    m_draft.number = m_list.asString(QStringLiteral("单号"));
    m_draft.date = m_list.value(QStringLiteral("转账日期")).toDate();
    m_draft.from = m_list.asInt(QStringLiteral("转出账户"));
    m_draft.to = m_list.asInt(QStringLiteral("转入账户"));
    m_draft.handler = m_list.asInt(QStringLiteral("经手人"));
    m_draft.amount = m_list.asMoney(QStringLiteral("金额"));
    m_draft.note = m_list.asString(QStringLiteral("备注"));
    m_state = EditState::Modify;
    return true;
}

bool TransferWindowRules::Save(QString &focus)
{
    if (!isEditing())
        return false;
    // Only this refusal names a field to focus; a declined question or a failed save leaves the
    // focus argument alone.
    if (const std::optional<InputRefusal> refused = CheckTransfer(m_draft)) {
        m_messages.Inform(refused->text, Caption);
        focus = refused->field;
        return false;
    }
    // Remembered now because the state is already back to Browse when the success message needs
    // it.
    const bool isNew = m_state == EditState::New;
    if (m_messages.Ask(isNew ? QStringLiteral("是否新增转账业务!")
                             : QStringLiteral("是否修改转账业务!"),
                       QStringLiteral("询问!")) == Messages::Answer::No)
        return false;
    QString number;
    try {
        number = SaveTransfer(*m_dm.Connection1(), m_session, m_draft);
    } catch (const SettlementRefused &refused) {
        // A refusal by the business rules is shown as a plain notice; other exceptions go to
        // ShowError(). In both cases the edit continues.
        m_messages.Inform(QString::fromUtf8(refused.what()), Caption);
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    m_state = EditState::Browse;
    m_messages.Inform(
        number + (isNew ? QStringLiteral(" 转账单新增成功!") : QStringLiteral(" 转账单修改成功!")),
        Caption);
    Open();
    // Open() leaves the cursor on the last record, so a modified older transfer has to be found
    // again. The number used is the one SaveTransfer() returned.
    m_list.locate(QStringLiteral("单号"), number);
    return true;
}

void TransferWindowRules::Cancel()
{
    m_state = EditState::Browse;
}

bool TransferWindowRules::Delete()
{
    // The refusals come before the question, so the operator is not asked to confirm a delete that
    // would be turned down.
    if (refusesChange(DeleteRight) || !ConfirmDeleteRecord(m_messages))
        return false;
    try {
        DeleteTransfer(*m_dm.Connection1(), m_session, m_list.asString(QStringLiteral("单号")));
    } catch (const SettlementRefused &refused) {
        m_messages.Inform(QString::fromUtf8(refused.what()), Caption);
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    MsgDeleted(m_messages);
    // Reloading removes the deleted record from view and moves the cursor to the last remaining
    // one.
    Open();
    return true;
}
