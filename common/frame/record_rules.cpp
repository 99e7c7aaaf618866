/*
 * Holds a record window's list and takes its current row through browse, new and modify, with the
 * window's differences coming from its RecordKind and the virtual hooks. New and Modify start an
 * edit; Save and Cancel end it, and the other actions first look at the edit state where an open
 * entry would be in their way. Save and Delete write inside runs, so a failure becomes a message
 * and a false answer. The session's FormMode is set along with the state: 0 when an edit starts, 1
 * when it ends.
 */
#include "common/frame/record_rules.h"

#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/document_guards.h"
#include "common/routines/messages.h"
#include "common/routines/numbering.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"

// The answer points into `checks`, so that list must outlive it; Save passes the kind's own list.
// When several checks fail, the first in the table is the one told.
const RecordCheck *FirstRefusal(const QList<RecordCheck> &checks, const Dataset &row)
{
    for (const RecordCheck &check : checks)
        if (check.refuses(row))
            return &check;
    return nullptr;
}

bool IsBlank(const Dataset &row, const QString &field)
{
    // A text of spaces only counts as blank.
    return row.asString(field).trimmed().isEmpty();
}

bool HasNoDate(const Dataset &row, const QString &field)
{
    return !row.value(field).toDate().isValid();
}

bool NoEmployee(const Dataset &row, const QString &field)
{
    return row.asInt(field) == 0;
}

RecordCheck RequireText(const QString &field, const QString &message)
{
    // The field name is captured by value, because the check lives on in the kind's table after
    // this call.
    return {[field](const Dataset &row) { return IsBlank(row, field); }, message, field};
}

RecordCheck RequireDate(const QString &field, const QString &message)
{
    return {[field](const Dataset &row) { return HasNoDate(row, field); }, message, field};
}

RecordCheck RequireEmployee(const QString &field, const QString &message)
{
    return {[field](const Dataset &row) { return NoEmployee(row, field); }, message, field};
}

RecordRules::RecordRules(Session &session, DataModule &dm, Messages &messages, RecordKind kind)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_kind(std::move(kind))
    , m_list(dm.Connection1())
{
    m_list.setKeepsRowsOnFailedRead(true);
}

// Empty for a kind without numbers and for a closed or empty list, so the texts built from it need
// no check of their own.
QString RecordRules::number() const
{
    return m_kind.numberColumn.isEmpty() || !m_list.isOpen() || m_list.isEmpty()
               ? QString()
               : m_list.asString(m_kind.numberColumn);
}

void RecordRules::Open()
{
    const RecordQuery query = openingQuery();
    m_list.setUpdateTable(m_kind.table, {m_kind.key});
    // The presence of keys decides how the list is read: with them page by page, without them the
    // whole statement at once.
    if (query.keys.isEmpty())
        m_dm.RunSql(m_list, query.sql, query.params);
    else
        m_dm.OpenPagedList(m_list, query.sql, query.params, query.keys, query.orderFields,
                           query.descending);
}

bool RecordRules::Search(const RecordQuery &query)
{
    if (isEditing()) {
        MsgInProgress(m_messages);
        return false;
    }
    m_list.setUpdateTable(m_kind.table, {m_kind.key});
    if (query.keys.isEmpty())
        m_dm.RunSql(m_list, query.sql, query.params);
    else
        m_dm.OpenPagedList(m_list, query.sql, query.params, query.keys, query.orderFields,
                           query.descending);
    return true;
}

bool RecordRules::New()
{
    if (isEditing())
        return false;
    if (!m_list.isOpen())
        Open();
    m_list.append();
    // This number is only a proposal; Save confirms it inside the transaction, since another
    // machine may take it meanwhile.
    if (!m_kind.numberColumn.isEmpty())
        m_list.setValue(m_kind.numberColumn,
                        NewBillNo(*m_dm.Connection1(), m_session, m_kind.numberPrefix, m_kind.table,
                                  m_kind.numberColumn));
    if (!m_kind.entryDateColumn.isEmpty())
        m_list.setValue(m_kind.entryDateColumn, m_session.CurrentDate);
    m_list.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
    // Runs after the common defaults, so a window can replace them.
    fillNew(m_list);
    m_state = EditState::New;
    m_session.FormMode = 0;
    return true;
}

bool RecordRules::refusesChange()
{
    // An open edit refuses silently and the guard is not asked; BranchGuard answers true when it
    // refuses.
    return isEditing() || DocumentGuards(m_session, m_dm).BranchGuard(m_messages, m_list);
}

bool RecordRules::Modify()
{
    if (refusesChange())
        return false;
    m_list.edit();
    m_state = EditState::Modify;
    m_session.FormMode = 0;
    return true;
}

QString RecordRules::saveQuestion(bool isNew) const
{
    return (isNew ? QStringLiteral("是否新增") : QStringLiteral("是否修改")) + m_kind.documentName +
           u'-' + number();
}

QString RecordRules::saveLog(bool isNew) const
{
    return (isNew ? QStringLiteral("新增") : QStringLiteral("修改")) + m_kind.documentName + u'-' +
           number();
}

// Catches what derives from std::exception; anything else passes on to the caller.
bool RecordRules::runs(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    return false;
}

bool RecordRules::Save(QString &focus)
{
    if (!isEditing())
        return false;
    if (const RecordCheck *refused = FirstRefusal(m_kind.checks, m_list)) {
        m_messages.ShowInfo(refused->message);
        focus = refused->focus;
        return false;
    }
    const bool isNew = m_state == EditState::New;
    // The question comes before the transaction: no lock waits for the operator's answer.
    const QString question = saveQuestion(isNew);
    // AskYesNoIsNo is true when the operator declines. An empty question skips the asking and the
    // save goes on.
    if (!question.isEmpty() && m_messages.AskYesNoIsNo(question))
        return false;
    Database &db = *m_dm.Connection1();
    // Read once before the writing starts: the block below may run again after the field has taken
    // another number, and each run has to confirm from the same proposal.
    const QString proposed = number();
    const bool saved = runs([&] {
        // Started again when another machine took the number meanwhile: the next one is taken.
        RunNumberedSave(db, [&] {
            // A modified record keeps the number it was stored under.
            if (isNew && !m_kind.numberColumn.isEmpty())
                m_list.setValue(m_kind.numberColumn,
                                ConfirmBillNo(db, m_session, proposed, m_kind.numberPrefix,
                                              m_kind.table, m_kind.numberColumn));
            // The hook comes after the confirmation so that it sees the final number, and the log
            // text is built after the post so that it can name a number given by the database.
            beforeWrite(m_list);
            m_list.post();
            const QString log = saveLog(isNew);
            if (!log.isEmpty())
                LogOperation(db, m_session, log);
        });
    });
    if (!saved)
        return false; // the input stays: a failed write keeps the row in its edit state
    // Left until the write has succeeded, so after a failure the operator is still editing and can
    // save again or cancel.
    m_state = EditState::Browse;
    m_session.FormMode = 1;
    return true;
}

void RecordRules::Cancel()
{
    // Without an open edit nothing changes, FormMode included.
    if (!isEditing())
        return;
    m_list.cancel();
    m_state = EditState::Browse;
    m_session.FormMode = 1;
}

bool RecordRules::Delete()
{
    if (refusesChange())
        return false;
    if (const std::optional<QString> refused = deleteRefusal()) {
        m_messages.ShowInfo(*refused);
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    Database &db = *m_dm.Connection1();
    const bool removed = runs([&] {
        Transaction transaction(db);
        // The log text is taken while the row is still current; after the remove the list no
        // longer stands on it.
        const QString log = deleteLog();
        if (!log.isEmpty())
            LogOperation(db, m_session, log);
        // Dependent rows go before the row they belong to, and the commit comes last, so an
        // exception on the way commits nothing.
        deleteDependents(db);
        m_list.remove();
        transaction.commit();
    });
    // The hook runs after the transaction has ended, so a message it shows holds no locks.
    if (removed)
        deleted();
    return removed;
}

QString RecordRules::closingRefusal() const
{
    return isEditing() && !m_kind.busyName.isEmpty()
               ? QStringLiteral("业务正在进行,请先保存或取消-%1!").arg(m_kind.busyName)
               : QString();
}

bool RecordRules::Clear(const QStringList &fields)
{
    if (!isEditing())
        return false;
    for (const QString &field : fields)
        m_list.setValue(field, 0);
    return true;
}

bool RecordRules::TakePick(const FinderPick &pick, const QString &datasetName,
                           const QList<QPair<QString, QString>> &boxFields)
{
    if (!isEditing())
        return false;
    pick.applyFields(datasetName, m_list);
    // Box values are written last, so they win over applyFields where both set the same field.
    for (const auto &[name, field] : boxFields)
        m_list.setValue(field, pick.box(name));
    return true;
}

PrintJob RecordRules::printJob(int index)
{
    // The index must lie within the kind's prints; `at` does no recovery for one outside.
    const RecordPrint &print = m_kind.prints.at(index);
    // A paged list holds only the pages read so far, and the print would end with them.
    if (m_list.isPaged())
        m_list.fetchAll();
    PrintJob job;
    job.right = print.right;
    job.templateName = print.templateName;
    // The source gets the address of the list, so the job must not outlive these rules.
    job.data.append({print.dataName, DatasetSource(&m_list)});
    job.data.append(morePrintData(index));
    job.variables = printVariables(index);
    return job;
}

PrintOutcome RecordRules::Print(Report &report, int index, bool design)
{
    if (isEditing()) {
        MsgInProgress(m_messages);
        return PrintOutcome::NotPrinted;
    }
    // Checked before the job is built, so the hooks for variables and further data can count on a
    // current row.
    if (IsEmptyData(m_messages, m_list))
        return PrintOutcome::NotPrinted;
    PrintJob job = printJob(index);
    job.design = design;
    return PrintDocument(
        report, m_session,
        [this](int right) { return CheckRight(m_session, *m_dm.Connection1(), m_messages, right); },
        job);
}
