/*
 * Carries one money document through browsing, editing, saving, deleting and printing, while
 * derived rules supply the statements, the draft and the texts. New and Modify start a draft and
 * leave the browse state; a successful Save or a Cancel returns to it. Modify and Delete share the
 * guards of refusesChange, and Save and Delete do their database work inside runs, which turns an
 * exception into a message and a false answer. Guards and printing read the current row of the
 * list, so an empty list stops them first.
 */
#include "finance/money/money_window_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/document_guards.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "finance/settlement/settlement.h"

namespace {

} // namespace

MoneyWindowRules::MoneyWindowRules(Session &session, DataModule &dm, Messages &messages,
                                   Rights rights)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_rights(rights)
    , m_list(dm.Connection1())
{
}

QString MoneyWindowRules::currentNumber() const
{
    return m_list.isEmpty() ? QString() : m_list.asString(numberColumn());
}

void MoneyWindowRules::Open()
{
    setListSql(m_list);
    m_list.open();
    m_list.last();
}

void MoneyWindowRules::Refresh()
{
    // Taken before Open, which reloads the list and leaves it on the last row.
    const QString number = currentNumber();
    Open();
    if (!number.isEmpty())
        m_list.locate(numberColumn(), number);
}

QString MoneyWindowRules::numberSelect() const
{
    const PostingKind &p = kind().posting;
    return QStringLiteral("select * from %1 where %2=:n")
        .arg(SqlName(p.headerTable), SqlName(p.numberColumn));
}

void MoneyWindowRules::ShowNumber(const QString &number)
{
    // Replaces only the statement now in the list; the next Open puts the one from setListSql
    // back.
    m_list.setSql(numberSelect(), {{"n", number}});
    m_list.open();
}

bool MoneyWindowRules::New()
{
    if (isEditing() || !CheckRight(m_session, *m_dm.Connection1(), m_messages, m_rights.add))
        return false;
    // The state changes only after startNew has returned, so an exception from it or from the
    // numbering leaves the window browsing.
    startNew(NewMoneyDocumentNumber(*m_dm.Connection1(), m_session, kind()));
    m_state = EditState::New;
    return true;
}

bool MoneyWindowRules::refusesChange(int right)
{
    // The empty test must come first, since ownRefusal and the guards below read the shown row.
    if (isEditing() || IsEmptyData(m_messages, m_list))
        return true;
    if (const std::optional<QString> refused = ownRefusal()) {
        m_messages.Inform(*refused, MoneyPromptCaption);
        return true;
    }
    DocumentGuards guards(m_session, m_dm);
    const QString number = currentNumber();
    if (guards.BranchGuard(m_messages, m_list) ||
        !CheckRight(m_session, *m_dm.Connection1(), m_messages, right) ||
        guards.AuditGuard(m_messages, number))
        return true;
    // The kind's settlement and the cash closing, read as the save reads them.
    return !runs([&] {
        // The guard answers by throwing. runs has told the user by then and returns false, which
        // the negation turns into "refused".
        Database &db = *m_dm.Connection1();
        Transaction transaction(db);
        GuardMoneyDocument(db, kind(), number);
    });
}

bool MoneyWindowRules::runs(const std::function<void()> &work)
{
    // A SettlementRefused is a business answer and is shown as information; its handler stands
    // first so that the general one does not show it as an error.
    try {
        work();
        return true;
    } catch (const SettlementRefused &refused) {
        m_messages.Inform(QString::fromUtf8(refused.what()), MoneyPromptCaption);
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    return false;
}

bool MoneyWindowRules::Modify()
{
    if (refusesChange(m_rights.modify))
        return false;
    startModify();
    m_state = EditState::Modify;
    return true;
}

bool MoneyWindowRules::Save(QString &focus)
{
    if (!isEditing())
        return false;
    // A failed check keeps the draft and the edit state, so the user can correct the named field
    // and save again.
    if (const std::optional<InputRefusal> refused = check()) {
        m_messages.Inform(refused->text, MoneyPromptCaption);
        focus = refused->field;
        return false;
    }
    // Read before the state goes back to Browse, because savedText needs it after the save.
    const bool isNew = m_state == EditState::New;
    if (m_messages.Ask(saveQuestion(isNew), QStringLiteral("询问!")) == Messages::Answer::No)
        return false;
    QString number;
    if (!runs([&] { number = saveDraft(); }))
        return false;
    // Reached only when saveDraft did not throw; a refused save stays in editing with its draft.
    m_state = EditState::Browse;
    m_messages.Inform(savedText(number, isNew), MoneyPromptCaption);
    Open();
    // Open has moved to the last row, so the saved document is looked up by the number saveDraft
    // returned.
    m_list.locate(numberColumn(), number);
    return true;
}

void MoneyWindowRules::Cancel()
{
    m_state = EditState::Browse;
}

bool MoneyWindowRules::Delete()
{
    if (refusesChange(m_rights.remove) || !ConfirmDeleteRecord(m_messages))
        return false;
    // Copied out before the question of which row is current changes with the deletion and the
    // reopening.
    const QString number = currentNumber();
    if (!runs([&] { deleteDocument(number); }))
        return false;
    MsgDeleted(m_messages);
    Open();
    return true;
}

PrintOutcome MoneyWindowRules::Print(Report &report, bool design)
{
    if (IsEmptyData(m_messages, m_list))
        return PrintOutcome::NotPrinted;
    PrintJob job = printJob();
    // Set after printJob, so the right and the design flag here override whatever the derived
    // rules put in the job.
    job.right = m_rights.print;
    job.design = design;
    return PrintDocument(
        report, m_session,
        [this](int right) { return CheckRight(m_session, *m_dm.Connection1(), m_messages, right); },
        job);
}

QString MoneyWindowRules::nameOf(Named what, int id) const
{
    static const QHash<Named, QString> sql = {
        {Named::Account, QStringLiteral("select 账户名称 from 财_账户 where 账户编号=:i")},
        {Named::Employee, QStringLiteral("select 名字 from 雇员资料 where 编号=:i")},
        {Named::Customer, QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:i")}};
    return m_dm.Connection1()->scalar(sql.value(what), {{"i", id}}).toString();
}

QString MoneyWindowRules::dateText(const QString &column) const
{
    // A null date gives an empty string.
    return m_list.value(column).toDate().toString(QStringLiteral("yyyy-MM-dd"));
}
