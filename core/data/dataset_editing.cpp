/*
 * Takes one row at a time through being edited or inserted, then written or dropped. insertRow()
 * and edit() leave Browse, setValue() fills the current row in memory, and post() writes it or
 * cancel() undoes it. The visible list points at rows owned by d->rows, so both change together,
 * between the signals that announce the change. Methods that alter rows call joinTransaction()
 * before the first alteration.
 */
#include "core/data/dataset_private.h"

#include <algorithm>

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int index = d->requireField(field);
    if (!isEditing())
        throw ProgramFault(QStringLiteral("The dataset is not being edited."));
    if (!d->isColumn(index))
        throw ProgramFault(
            QStringLiteral("The field %1 is computed and cannot be set.").arg(field));
    // What the column cannot hold is refused here, on both engines alike, before the row
    // changes. Money is kept as its exact text, the way numeric columns arrive from the
    // database; other values keep their type (a date stays a QDate) and are turned into SQL
    // text when written.
    QVariant kept = d->columns[index].rule.stored(value, displayLabel(field));
    if (kept.metaType() == QMetaType::fromType<Money>())
        kept = kept.value<Money>().toSqlText();
    joinTransaction();
    changeRow(currentRow())[index] = kept;
    d->changed[index] = true;
    emit fieldChanged(d->columns[index].name);
    emit rowChanged(m_current);
}

void Dataset::append()
{
    insertRow(true);
}

void Dataset::insert()
{
    insertRow(false);
}

void Dataset::edit()
{
    requireOpen();
    // A second call must not copy the row again: the half-edited values would replace the original
    // that dropEdit() puts back.
    if (isEditing())
        return;
    if (isEmpty())
        throw ProgramFault(QStringLiteral("There is no row to edit."));
    joinTransaction();
    d->original = currentRow();
    d->changed.fill(false, d->columns.size());
    m_state = State::Edit;
}

void Dataset::post()
{
    if (!isEditing())
        return;
    runHook(m_beforePost);
    d->describeTableForWriting();
    joinTransaction();
    std::optional<QVariant> identity;
    {
        Transaction transaction(*m_db);
        if (m_state == State::Insert)
            identity = d->writeInsert(currentRow());
        else
            d->writeUpdate(currentRow());
        transaction.commit();
    }
    // The new key enters the row only after the commit. A write that throws skips this and the
    // state change below, so the row stays in editing.
    if (identity)
        changeRow(currentRow())[fieldIndex(d->identity)] = *identity;
    m_state = State::Browse;
    emit rowChanged(m_current);
    emit afterPost();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    joinTransaction();
    // Read before dropEdit(), which sets the state back to Browse.
    const bool inserting = m_state == State::Insert;
    dropEdit();
    if (inserting)
        moveTo(m_current, isEmpty(), isEmpty());
    emit afterCancel();
}

void Dataset::remove()
{
    // An inserted row has not been written yet, so dropping it needs no delete statement and runs
    // no delete hook.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireOpen();
    if (isEmpty())
        throw ProgramFault(QStringLiteral("There is no row to delete."));
    runHook(m_beforeDelete);
    d->describeTableForWriting();
    joinTransaction();
    // Puts the original values back first, so writeDelete() does not see unposted ones.
    dropEdit();
    d->writeDelete(currentRow());
    removeCurrentRow();
    emit afterDelete();
    moveTo(m_current, isEmpty(), isEmpty());
}

void Dataset::leaveRow()
{
    if (isEditing())
        post();
}

void Dataset::dropEdit()
{
    if (m_state == State::Insert)
        removeCurrentRow();
    else if (m_state == State::Edit) {
        changeRow(currentRow()) = d->original;
        emit rowChanged(m_current);
    }
    // Changed last: listeners to the signals above still find the dataset editing.
    if (isEditing())
        m_state = State::Browse;
}

void Dataset::removeCurrentRow()
{
    const int position = m_current;
    emit rowAboutToBeRemoved(position);
    const Row *row = d->visible.takeAt(position);
    const auto held = std::find_if(d->rows.begin(), d->rows.end(),
                                   [row](const auto &owned) { return owned.get() == row; });
    // The journal takes over the row and keeps it alive; without one, the erase below destroys it.
    if (d->journal)
        d->journal->released.push_back(std::move(*held));
    d->rows.erase(held);
    d->keyIndexes.clear();
    // Removing row 4 of rows 0 to 4 gives min(4, 3) = 3; removing the only row gives -1, no
    // current row.
    m_current = std::min(m_current, recordCount() - 1);
    emit rowRemoved(position);
}

void Dataset::insertRow(bool atEnd)
{
    requireOpen();
    leaveRow();
    runHook(m_beforeInsert);
    joinTransaction();
    // With three rows and row 1 current, insert() takes position 1 and append() position 3.
    const int position = atEnd || isEmpty() ? recordCount() : m_current;
    auto row = std::make_unique<Row>(d->columns.size());
    // Rows hidden by the filter make positions in the two lists differ, so the owner is looked up
    // by pointer.
    const auto before =
        position < recordCount()
            ? std::find_if(d->rows.begin(), d->rows.end(),
                           [&](const auto &held) { return held.get() == d->visible[position]; })
            : d->rows.end();
    emit rowAboutToBeInserted(position);
    d->visible.insert(position, row.get());
    d->rows.insert(before, std::move(row));
    d->keyIndexes.clear();
    d->changed.fill(false, d->columns.size());
    m_state = State::Insert;
    emit rowInserted(position);
    moveTo(position, false, false);
    // Runs last, when the new row is current and in Insert state, so the callback can call
    // setValue().
    if (m_onNewRecord)
        m_onNewRecord(*this);
}
