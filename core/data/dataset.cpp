/*
 * Holds a query result in memory as rows of QVariants and moves a current row over those the
 * filter shows. open() reads the rows, d->select() picks the visible ones into d->visible, and
 * navigation works on indexes into that list, posting a pending edit through leaveRow() before it
 * moves. Values come from fieldValue(), which reads a column directly and works out calculated and
 * lookup fields on each call. Inside a transaction, joinTransaction() must run before rows or
 * position are replaced: it fills the journal from which transactionEnded() rebuilds the old state
 * after a rollback.
 */
#include "core/data/dataset_private.h"

#include "core/data/sql_name.h"

#include <QScopeGuard>
#include <QtDebug>

#include <algorithm>
#include <limits>

Dataset::Dataset(DatabasePtr db, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(*this))
    , m_db(std::move(db))
{
}

Dataset::~Dataset()
{
    // A journal exists only while the dataset is enlisted with the connection, so it must be taken
    // off the list before the object goes; otherwise the end of the transaction would call a
    // destroyed participant.
    if (d->journal && m_db)
        m_db->delist(this);
}

void Dataset::setConnection(DatabasePtr db)
{
    // This must come before the journal test and while m_db is still the old connection: close()
    // calls joinTransaction(), which can itself create a journal and enlist there.
    close();
    // Rows of another connection cannot come back with its rollback.
    if (d->journal) {
        m_db->delist(this);
        d->journal.reset();
    }
    m_db = std::move(db);
    // The description of the update table belongs to the database just left.
    d->tableColumns.clear();
}

void Dataset::setSql(const QString &sql, const SqlParams &params)
{
    m_sql = sql;
    m_params = params;
    // The paging of the previous list ends here, but the rows held stay until open() replaces
    // them. The grouping fields are deliberately left alone.
    m_firstRest.clear();
    m_pageQuery = {};
    m_pageSize = 0;
    m_sortField.clear();
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name, value);
}

void Dataset::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_updateTable = table;
    d->keyFieldsGiven = keyFields;
    d->tableColumns.clear();
}

void Dataset::open()
{
    if (!m_db)
        throw ProgramFault(QStringLiteral("The dataset has no connection."));
    // The update table tells which column is its identity; a table that is not there (yet)
    // only matters when the dataset writes, which then says so.
    if (!m_updateTable.isEmpty()) {
        try {
            d->describeTable();
        } catch (const DbError &) {
        }
    }
    // The rows come in before the rows held go: a read that fails (the server went away, a
    // statement the engine refused) leaves the list as it was, rows, current row and edit
    // alike, and the next open() or refresh() reads the list asked for again. Only its further
    // pages stop: the query they would come from may no longer be the one its rows came from.
    QVector<ResultColumn> columns;
    std::vector<std::unique_ptr<Row>> rows;
    try {
        QSqlQuery query = m_db->exec(m_sql, m_params);
        columns = DescribeResult(query, m_db->engine());
        std::swap(d->columns, columns); // the rows are read as wide as the result
        // The guard swaps back on success as well as on a throw, so the old rows keep their own
        // columns. After the block the new description is in the local variable again, ready to be
        // moved in below.
        const auto heldColumns = qScopeGuard([&] { std::swap(d->columns, columns); });
        std::optional<QSqlQuery> restQuery;
        rows = m_firstRest.isEmpty()
                   ? readRows(query)
                   : readPage({m_sql, m_params, m_firstRest}, query, restQuery, m_pageSize);
    } catch (...) {
        m_morePages = false;
        throw;
    }
    // The order matters: the journal must copy the edit buffers before dropEdit() clears them and
    // note the row pointers before releaseRows() hands the rows over.
    joinTransaction();
    dropEdit();
    releaseRows();
    d->columns = std::move(columns);
    d->rows = std::move(rows);
    m_rowsRead = 0;
    notePageEnd(d->rows);
    m_state = State::Browse;
    try {
        d->visible = d->select(d->conditions);
    } catch (const DbError &) {
        // The old list has already been replaced here, so when the filter does not fit the new
        // result the dataset closes instead of showing rows it could not select.
        close();
        throw;
    }
    // Set ahead of the signal, so that a handler of afterOpen already finds the first row current.
    m_current = isEmpty() ? -1 : 0;
    emit afterOpen();
    showRows(m_current, true, isEmpty());
}

void Dataset::close()
{
    // A dataset closed inside a transaction must be able to reopen with its rows on rollback, so
    // the journal is taken first. The filter and its conditions are not cleared; the next open()
    // applies them again.
    joinTransaction();
    dropEdit();
    releaseRows();
    d->visible.clear();
    d->columns.clear();
    m_morePages = false;
    m_state = State::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    emit afterClose();
    emit rowsReset();
}

void Dataset::refresh()
{
    requireOpen();
    // A pending edit is posted before the key is read, so the key looked for afterwards is the one
    // written.
    leaveRow();
    QVariant key;
    if (!isEmpty() && !m_updateTable.isEmpty()) {
        d->describeTable();
        if (d->keys.size() == 1 && hasField(d->keys[0]))
            key = value(d->keys[0]);
    }
    const int row = m_current;
    open();
    // Reads on until the old position exists again. With pages of 100 rows, no filter and row
    // index 250, open() gives 100 rows and two more pages bring 300, which ends the loop.
    while (recordCount() <= row && canFetchMore())
        fetchMore();
    // The key stays null unless the table has exactly one key field and the result contains it;
    // only then is d->keys[0] used. Without a key the old index is taken, cut to the last row if
    // the list became shorter.
    if (key.isNull())
        setRecNo(row);
    else if (!locate(d->keys[0], key)) {
        // A list read page by page finds the row on a page not read yet.
        bool found = false;
        while (!found && canFetchMore()) {
            fetchMore();
            found = locate(d->keys[0], key);
        }
        if (!found)
            setRecNo(row);
    }
}

void Dataset::first()
{
    leaveRow();
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void Dataset::last()
{
    // Posting comes first because no further rows can be fetched while a row is being edited.
    leaveRow();
    fetchAll();
    moveTo(recordCount() - 1, isEmpty(), true);
}

// Eof is set by the step past the last row, not by reaching it. With three rows, the third next()
// after first() leaves index 2 current and sets Eof, so a loop until eof() handles the last row
// too.
void Dataset::next()
{
    leaveRow();
    if (m_eof)
        moveTo(m_current, m_bof, m_eof);
    else if (m_current + 1 < recordCount())
        moveTo(m_current + 1, false, false);
    else if (canFetchMore()) {
        // A page may add no visible row when the filter hides all of it, so one fetch is not
        // enough to know that the end is reached.
        while (m_current + 1 >= recordCount() && canFetchMore())
            fetchMore();
        if (m_current + 1 < recordCount())
            moveTo(m_current + 1, false, false);
        else
            moveTo(m_current, false, true);
    } else
        moveTo(m_current, false, true);
}

// The mirror of next(), without reading: Bof is set only by a step up from index 0, and the
// current row stays there.
void Dataset::prior()
{
    leaveRow();
    if (m_bof)
        moveTo(m_current, m_bof, m_eof);
    else if (m_current > 0)
        moveTo(m_current - 1, false, false);
    else
        moveTo(m_current, true, false);
}

int Dataset::recordCount() const
{
    return d->visible.size();
}

void Dataset::setRecNo(int visibleRow)
{
    leaveRow();
    // The test for an empty list is also needed by std::clamp, whose upper bound would be -1,
    // below the lower one.
    if (!isEmpty())
        moveTo(std::clamp(visibleRow, 0, recordCount() - 1), false, false);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    // The name is resolved before leaveRow(), so an unknown field fails without posting the edit.
    // When nothing matches, the row stays but a pending edit has been posted.
    const int index = d->requireField(field);
    leaveRow();
    for (int i = 0; i < recordCount(); ++i) {
        if (SameFieldValue(fieldValue(*d->visible[i], index), value)) {
            moveTo(i, false, false);
            return true;
        }
    }
    return false;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto &column : d->columns)
        names << column.name;
    for (const auto &extra : d->extras)
        names << extra.name;
    return names;
}

int Dataset::fieldIndex(const QString &name) const
{
    // Columns are searched first, so a column hides an added field of the same name. Added fields
    // are numbered after the columns: with four columns the second one is 5. An index therefore
    // holds only until the next open() changes the columns.
    for (int i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < d->extras.size(); ++i) {
        if (d->extras[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return d->columns.size() + i;
    }
    return -1;
}

void Dataset::setDisplayLabel(const QString &field, const QString &label)
{
    d->labels.insert(field.toLower(), label);
}

QString Dataset::displayLabel(const QString &field) const
{
    return d->labels.value(field.toLower(), field);
}

FieldType Dataset::fieldType(const QString &field) const
{
    return fieldType(fieldIndex(field));
}

// The first answer wins: a type set by setFieldType(), then the identity column, then the column's
// declaration, then the lookup source. A calculated field without a type set gets the default
// FieldType.
FieldType Dataset::fieldType(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= d->fieldCount())
        return {};
    const QString &name =
        d->isColumn(fieldIndex) ? d->columns[fieldIndex].name : d->extra(fieldIndex)->name;
    if (!d->typesGiven.isEmpty()) {
        if (const auto given = d->typesGiven.constFind(name.toLower());
            given != d->typesGiven.cend())
            return *given;
    }
    if (d->isColumn(fieldIndex)) {
        if (!d->identity.isEmpty() && name.compare(d->identity, Qt::CaseInsensitive) == 0)
            return {FieldType::Kind::AutoIncrement, 0};
        return d->columns[fieldIndex].type;
    }
    const Private::Extra *extra = d->extra(fieldIndex);
    return extra->lookup ? extra->lookup->lookupFieldType(extra->resultField) : FieldType();
}

ColumnRule Dataset::columnRule(const QString &field) const
{
    const int index = fieldIndex(field);
    return d->isColumn(index) ? d->columns[index].rule : ColumnRule();
}

void Dataset::setFieldType(const QString &field, FieldType type)
{
    d->typesGiven.insert(field.toLower(), type);
}

QVariant Dataset::value(const QString &field) const
{
    const int index = d->requireField(field);
    // While a calculation runs, fieldValue() points d->reading at the row being calculated. A grid
    // painting row 7 while row 2 is current thus gets a result made of row 7's values.
    if (d->reading)
        return fieldValue(*d->reading, index);
    return m_current < 0 ? QVariant() : fieldValue(currentRow(), index);
}

QVariant Dataset::valueAt(int visibleRow, const QString &field) const
{
    return valueAt(visibleRow, d->requireField(field));
}

QVariant Dataset::valueAt(int visibleRow, int fieldIndex) const
{
    // A wrong field number is a programming error and throws, while a row outside the visible ones
    // just gives null.
    if (fieldIndex < 0 || fieldIndex >= d->fieldCount())
        throw ProgramFault(QStringLiteral("The field number %1 does not exist.").arg(fieldIndex));
    if (visibleRow < 0 || visibleRow >= recordCount())
        return {};
    return fieldValue(*d->visible[visibleRow], fieldIndex);
}

void Dataset::addCalculatedField(const QString &name, Calculation calculation)
{
    d->extras.push_back({name, std::move(calculation), {}, nullptr, {}, {}});
}

void Dataset::addLookupField(const QString &name, const QString &keyField,
                             const LookupSource *lookup, const QString &lookupKeyField,
                             const QString &resultField)
{
    // The source is kept as a plain pointer and not owned, so it must live as long as this field
    // can be read.
    d->extras.push_back({name, {}, keyField, lookup, lookupKeyField, resultField});
}

QVariant Dataset::lookupValue(const QString &keyField, const QVariant &key,
                              const QString &resultField) const
{
    // A closed source answers null, so a list with lookup fields can be shown before its sources
    // are open.
    if (!isOpen() || key.isNull())
        return {};
    const Row *row = d->keyIndex(d->requireField(keyField)).value(FieldValueKey(key));
    return row ? fieldValue(*row, d->requireField(resultField)) : QVariant();
}

void Dataset::setFilter(const QString &expression)
{
    if (m_filtered)
        applyFilter(expression, true);
    else
        m_filter = expression;
}

void Dataset::setFiltered(bool on)
{
    applyFilter(m_filter, on);
}

void Dataset::moveTo(int visibleRow, bool bof, bool eof)
{
    m_current = visibleRow;
    m_bof = bof;
    m_eof = eof;
    emit afterScroll();
}

void Dataset::showRows(int visibleRow, bool bof, bool eof)
{
    // The position is set first: grids and controls read the current row when told.
    m_current = visibleRow;
    m_bof = bof;
    m_eof = eof;
    emit rowsReset();
    emit afterScroll();
}

// Whatever can fail comes before the filter is stored: parsing, posting the edit and selecting the
// rows. An expression that cannot be parsed therefore leaves the old filter, its rows and a
// pending edit as they were.
void Dataset::applyFilter(const QString &expression, bool on)
{
    std::vector<FilterCondition> conditions;
    if (on)
        conditions = ParseFilter(expression);
    leaveRow();
    joinTransaction();
    if (isOpen())
        d->visible = d->select(conditions);
    m_filter = expression;
    m_filtered = on;
    d->conditions = std::move(conditions);
    if (isOpen())
        showRows(isEmpty() ? -1 : 0, true, isEmpty());
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw ProgramFault(QStringLiteral("The dataset is not open."));
}

void Dataset::runHook(const Hook &hook)
{
    if (hook && !hook(*this))
        throw DatasetAbort();
}

Dataset::Row &Dataset::currentRow() const
{
    // The caller makes sure that there is a current row; an index of -1 is not caught here.
    return *d->visible[m_current];
}

QVariant Dataset::fieldValue(const Row &row, int fieldIndex) const
{
    const Private::Extra *extra = d->extra(fieldIndex);
    if (!extra)
        return row[fieldIndex];
    if (extra->calculation) {
        // The previous row is kept because calculations nest: one that reads another calculated
        // field comes back here through value(). The guard restores it even when the calculation
        // throws.
        const Row *outer = std::exchange(d->reading, &row);
        const auto restore = qScopeGuard([&] { d->reading = outer; });
        return extra->calculation(*this);
    }
    // The key field may itself be calculated or looked up, so this call can recurse. A field that
    // depends on itself would never end.
    const QVariant key = fieldValue(row, d->requireField(extra->keyField));
    if (!extra->lookup || key.isNull())
        return {};
    return extra->lookup->lookupValue(extra->lookupKeyField, key, extra->resultField);
}

void Dataset::joinTransaction()
{
    // Only the first call in a transaction records anything; later ones must not overwrite the
    // state from before it with a changed one.
    if (d->journal || !m_db || m_db->transactionDepth() == 0)
        return;
    auto journal = std::make_unique<Journal>(Journal{m_state,
                                                     m_current,
                                                     m_bof,
                                                     m_eof,
                                                     d->original,
                                                     d->changed,
                                                     d->columns,
                                                     {},
                                                     d->visible,
                                                     d->conditions,
                                                     m_filter,
                                                     m_filtered,
                                                     {},
                                                     {},
                                                     m_pageAfter,
                                                     m_morePages,
                                                     m_rowsRead});
    journal->rows.reserve(d->rows.size());
    // Only the addresses and their order are noted. The rows stay owned by d->rows or, once
    // released, by the journal, so they must never be freed while it exists.
    for (const auto &row : d->rows)
        journal->rows.push_back(row.get());
    m_db->enlist(this);
    d->journal = std::move(journal);
}

Dataset::Row &Dataset::changeRow(Row &row)
{
    // Copies the values only the first time a row changes: if a field goes from 5 to 7 to 9 in one
    // transaction, rollback gives back 5. The call must come before the change, with the journal
    // already made.
    if (d->journal)
        d->journal->valuesBefore.try_emplace(&row, row);
    // The indexes find rows by their field values, so a changed value would leave them wrong; they
    // are built again when next asked for.
    d->keyIndexes.clear();
    return row;
}

void Dataset::releaseRows()
{
    // The journal refers to these rows by address, so inside a transaction they move to it instead
    // of being destroyed. In either case d->visible still points at them, and the caller must
    // replace it.
    if (d->journal) {
        for (auto &row : d->rows)
            d->journal->released.push_back(std::move(row));
    }
    d->rows.clear();
    d->keyIndexes.clear();
}

void Dataset::transactionEnded(bool committed)
{
    // Taken out of the dataset first, so the next transaction starts a new journal. On commit it
    // is destroyed here, with the released rows and old values in it.
    std::unique_ptr<Journal> journal = std::move(d->journal);
    if (committed || !journal)
        return;
    // Every row the dataset held before is either still held or was released meanwhile.
    std::unordered_map<const Row *, std::unique_ptr<Row>> owned;
    for (auto &row : d->rows)
        owned.emplace(row.get(), std::move(row));
    for (auto &row : journal->released)
        owned.emplace(row.get(), std::move(row));
    d->rows.clear();
    for (Row *row : journal->rows) {
        // at() throws for a row that was destroyed instead of released. If A and B were held, B
        // was removed and C added, A and B go back into d->rows and C is freed with the map.
        std::unique_ptr<Row> &held = owned.at(row);
        if (const auto before = journal->valuesBefore.find(row);
            before != journal->valuesBefore.end())
            *held = std::move(before->second);
        d->rows.push_back(std::move(held));
    }
    d->keyIndexes.clear();
    d->columns = std::move(journal->columns);
    // These pointers are valid again because the same row objects were put back, not copies of
    // them.
    d->visible = std::move(journal->visible);
    d->conditions = std::move(journal->conditions);
    d->original = std::move(journal->original);
    d->changed = std::move(journal->changed);
    m_filter = journal->filter;
    m_filtered = journal->filtered;
    m_pageAfter = std::move(journal->pageAfter);
    m_morePages = journal->morePages;
    m_rowsRead = journal->rowsRead;
    // The state may be Edit or Insert again; the edit buffers restored above belong to it.
    m_state = journal->state;
    m_current = journal->current;
    m_bof = journal->bof;
    m_eof = journal->eof;
    // Grids and bound controls show the rows given back from memory. What follows a move is not
    // run (afterScroll): it may read the server the rollback is unwinding from, which may be
    // gone; the next step reads what it needs. Nothing leaves the rollback.
    try {
        emit rowsReset();
    } catch (const std::exception &error) {
        qWarning().noquote() << "after a rollback:" << error.what();
    }
}
