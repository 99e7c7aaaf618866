/*
 * Writes the scratch lines and the header under their final number, or removes a stored document.
 * In save the checks and questions come first, the writing runs inside RunNumberedSave, and
 * finishSave brings the window back to browsing. If the end of a save is not known, m_doubtfulSave
 * keeps its transaction and all that finishSave needs, and the next save asks the server about it
 * before storing anything. Delete goes the same way from guards to question to one transaction.
 */
#include "common/frame/document_frame.h"

#include "common/frame/document_frame_boxes.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "core/data/db_error.h"
#include "core/data/transaction.h"
#include "schema/batch_insert.h"
#include "schema/posting_service.h"

#include <QScopedValueRollback>

// The document frame's writes: saving a new or changed document and deleting one, each in one
// transaction with its postings, approval row and log.

// ---- 8. Save -----------------------------------------------------------------------------

bool DocumentFrame::ask(const QString &question, const QString &subject)
{
    // A true result of AskYesNoIsNo counts as no, hence the negation. The question ends with the
    // subject or, if that is empty, with the document number.
    if (m_kind.texts.questionWithNumber)
        return !m_messages.AskYesNoIsNo(question + (subject.isEmpty() ? number() : subject));
    return m_messages.Ask(question, QStringLiteral("询问!")) == Messages::Answer::Yes;
}

// Copies the lines in the column order of lineColumns, which InsertRows gets as well, so the two
// cannot fall out of step.
void DocumentFrame::storeScratchLines(const QString &number)
{
    QList<QVariantList> rows;
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        QVariantList values;
        for (const QString &column : m_kind.lineColumns) {
            QVariant value = m_lines->valueAt(row, column);
            // SQLite hands decimals back as floating values: they travel as exact text.
            if (m_lines->fieldType(column).isDecimal())
                value = Money::fromSql(value).toSqlText();
            // The number comes from the argument, not from the line: lines entered under a
            // proposed number must be stored under the one confirmed in the save.
            values << (column == m_kind.posting.lineNumberColumn ? QVariant(number) : value);
        }
        rows.append(values);
    }
    InsertRows(*m_dm.Connection1(), m_kind.posting.lineTable, m_kind.lineColumns, rows);
}

bool DocumentFrame::Save()
{
    bool saved = false;
    Guarded([&] { saved = save(); });
    return saved;
}

bool DocumentFrame::earlierSaveStored()
{
    if (!m_doubtfulSave)
        return false;
    const bool committed = m_dm.Connection1()->committedOnServer(m_doubtfulSave->transaction);
    // The doubt is cleared only after the server has answered. If the question itself throws, it
    // stays, and the next try asks again.
    const FinishedSave earlier = std::exchange(m_doubtfulSave, std::nullopt)->save;
    if (committed)
        finishSave(earlier);
    return committed;
}

// Also runs for a save confirmed later, so numbers, subject and texts come from the record and not
// from the window's present state.
void DocumentFrame::finishSave(const FinishedSave &save)
{
    m_loadedNumber = save.saved;
    returnToBrowse();
    // Guarded on its own, because the document is already stored: a failed reload must not keep
    // back the messages and the hook below.
    if (m_kind.reloadedAfterSave)
        Guarded([this] { ReloadDocument(); });
    if (save.saved != save.proposed)
        m_messages.ShowInfo(QStringLiteral("单号%1已被其他单据使用，本单据已保存为%2。")
                                .arg(save.proposed, save.saved));
    m_messages.ShowInfo((save.subject.isEmpty() ? QString() : save.subject + u' ') +
                        (save.creating ? save.texts.newSuccess : save.texts.modifySuccess));
    m_hooks.saved(save.saved);
}

bool DocumentFrame::save()
{
    if (!editing())
        return false;
    // A save told as not known is asked after first: saved, it is not stored again.
    if (earlierSaveStored())
        return true;
    if (m_lines->isEditing()) {
        m_messages.ShowInfo(m_kind.texts.lineUnwritten);
        return false;
    }
    // The hook adapts a copy, so the kind's own texts stay as they are for the next document.
    DocumentTexts texts = m_kind.texts;
    m_hooks.adaptTexts(texts, *m_header);
    // Used at one of two places: before the other checks, or after validate if the kind has
    // linesCheckedLast.
    const auto noLines = [this, &texts] {
        if (!m_lines->isEmpty())
            return false;
        m_messages.ShowInfo(texts.noLines);
        m_focus = DocumentFrameBoxes::GoodsBox;
        return true;
    };
    if (!m_kind.linesCheckedLast && noLines())
        return false;
    const Totals sums = totals();
    if (!sums.usable()) {
        m_messages.ShowInfo(sums.refusal);
        return false;
    }
    if (const std::optional<Refusal> refusal = m_hooks.validate(*m_header, *m_lines)) {
        m_messages.ShowInfo(refusal->message);
        m_focus = refusal->focus;
        return false;
    }
    if ((m_kind.linesCheckedLast && noLines()) || linesRefuseQuantity())
        return false;
    const bool creating = m_state == EditState::New;
    // A value means that the hook has already settled the question; without one the usual question
    // is asked.
    const std::optional<bool> own = m_hooks.askToSave(m_messages, *m_header, creating);
    const QString subject = m_hooks.subject(*m_header);
    if (!(own ? *own
              : ask(creating ? texts.newQuestion : texts.modifyQuestion,
                    creating ? QString() : subject)))
        return false;

    const QString proposed = number();
    const Money total = sums.amount;
    Database &db = *m_dm.Connection1();
    PostingService postings(db);
    QString saved;
    try {
        // Set back on every way out of the block, exceptions included.
        QScopedValueRollback saving(m_saving, true);
        RunNumberedSave(db, [&] {
            const PostingKind &posting = m_kind.posting;
            // A new document's number is confirmed only here, since another may have taken the
            // proposed one; a changed document keeps its number.
            saved = creating ? confirmNumber(proposed) : proposed;
            if (saved != proposed)
                m_header->setValue(posting.numberColumn, saved);
            if (!m_kind.amountColumn.isEmpty())
                m_header->setValue(m_kind.amountColumn, QVariant::fromValue(total));
            m_hooks.writeAmounts(*m_header, total);
            m_hooks.saving(db, *m_header, creating);
            if (!creating) {
                // The guards are asked again inside the save, as the document may have changed
                // since editing began. The old lines must go, because the scratch lines are all
                // inserted anew and would otherwise stand twice.
                recheckGuards(db, saved, m_kind.rights.modify);
                stampEntry();
                postings.removeLines(posting, saved);
            }
            m_header->post();
            LogOperation(db, m_session, (creating ? texts.logNew : texts.logModify) + saved);
            storeScratchLines(saved);
            // The posting gets only the kind and the number, not the lines, so they have to be
            // stored before it.
            postings.post(posting, saved, m_session.CurrentOperatorId);
            m_hooks.posted(db, saved, false);
            if (m_kind.serialNumbers)
                m_dm.Guards().RecheckSerials(db, saved, posting.lineTable, false);
        });
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        // Everything of the save was rolled back and the header holds the operator's input; or
        // the save's end is not known, and the window keeps the document as it was saved until
        // the server says (the next 确定 or 取消 asks).
        if (const auto *failure = dynamic_cast<const DbError *>(&error);
            failure && failure->kind() == DbError::Kind::OutcomeUnknown)
            if (const std::optional<qlonglong> transaction = db.transactionInDoubt())
                m_doubtfulSave =
                    DoubtfulSave{*transaction, {proposed, saved, subject, creating, texts}};
        m_messages.ShowError(error);
        return false;
    }
    // Outside the try block, so that an error while finishing is not reported as a save rolled
    // back.
    finishSave({proposed, saved, subject, creating, texts});
    return true;
}

// ---- 12. Delete ------------------------------------------------------------------------

bool DocumentFrame::Delete()
{
    if (editing() || guardsRefuseChange(m_kind.rights.remove))
        return false;
    const QString current = number();
    // These guards speak to the operator and run before the question; recheckGuards repeats the
    // check of the right inside the transaction.
    if ((m_kind.serialNumbers && m_dm.Guards().SerialGuard(m_messages, current)) ||
        m_hooks.refusesDelete(m_messages, *m_header))
        return false;
    const std::optional<bool> own = m_hooks.askToDelete(m_messages, *m_header);
    if (!(own ? *own : ConfirmDeleteRecord(m_messages)))
        return false;
    Database &db = *m_dm.Connection1();
    DocumentTexts texts = m_kind.texts;
    m_hooks.adaptTexts(texts, *m_header);
    try {
        Transaction transaction(db);
        m_hooks.deleting(db, *m_header);
        recheckGuards(db, current, m_kind.rights.remove);
        LogOperation(db, m_session, texts.logDelete + current);
        PostingService(db).removeDocument(m_kind.posting, current);
        m_header->remove();
        // The last argument tells the hook a deletion (true) from a save (false).
        m_hooks.posted(db, current, true);
        if (m_kind.serialNumbers)
            m_dm.Guards().RecheckSerials(db, current, m_kind.posting.lineTable, true);
        // Commit comes last: a step that throws leaves the block before it.
        transaction.commit();
    } catch (const DatasetAbort &) {
        return false;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
    MsgDeleted(m_messages);
    return true;
}
