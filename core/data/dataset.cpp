#include "core/data/dataset.h"

#include "core/data/db_error.h"
#include "core/data/value_types.h"

#include <QScopeGuard>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include <algorithm>

namespace {

// PostgreSQL's type id of NUMERIC; its float types share the same QMetaType and are not money.
constexpr int PgNumericOid = 1700;

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Condition {
    QString field;
    Op op = Op::Equal;
    QString text;
    std::optional<Money> number; // set for an unquoted literal
};

int compareValues(const QVariant &value, const QString &text, std::optional<Money> number)
{
    if (number) {
        if (const auto own = Money::fromValue(value))
            return *own < *number ? -1 : (*own > *number ? 1 : 0);
    }
    return value.toString().compare(text);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    return compareValues(a, b.toString(), Money::fromValue(b)) == 0;
}

bool holds(Op op, int comparison)
{
    switch (op) {
    case Op::Equal:
        return comparison == 0;
    case Op::NotEqual:
        return comparison != 0;
    case Op::Less:
        return comparison < 0;
    case Op::LessEqual:
        return comparison <= 0;
    case Op::Greater:
        return comparison > 0;
    case Op::GreaterEqual:
        return comparison >= 0;
    }
    return false;
}

class FilterParser {
public:
    explicit FilterParser(const QString &text)
        : m_text(text)
    {
    }

    std::vector<Condition> parse()
    {
        std::vector<Condition> conditions;
        skipSpaces();
        while (m_pos < m_text.size()) {
            if (!conditions.empty())
                expectAnd();
            conditions.push_back(condition());
            skipSpaces();
        }
        return conditions;
    }

private:
    [[noreturn]] void fail() const
    {
        throw DbError(QStringLiteral("The filter \"%1\" cannot be read.").arg(m_text));
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipSpaces()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    void expectAnd()
    {
        if (QStringView(m_text).mid(m_pos, 3).compare(u"and", Qt::CaseInsensitive) != 0 ||
            m_pos + 3 >= m_text.size() || !m_text[m_pos + 3].isSpace())
            fail();
        m_pos += 3;
        skipSpaces();
    }

    Condition condition()
    {
        Condition c;
        const int start = m_pos;
        while (!atEnd() && !m_text[m_pos].isSpace() &&
               !QStringView(u"=<>'").contains(m_text[m_pos]))
            ++m_pos;
        c.field = m_text.mid(start, m_pos - start);
        skipSpaces();
        c.op = readOperator();
        if (c.field.isEmpty())
            fail();
        skipSpaces();
        if (!atEnd() && m_text[m_pos] == u'\'') {
            c.text = quoted();
        } else {
            const int from = m_pos;
            while (!atEnd() && !m_text[m_pos].isSpace())
                ++m_pos;
            c.text = m_text.mid(from, m_pos - from);
            c.number = Money::parse(c.text);
            if (!c.number)
                fail();
        }
        return c;
    }

    Op readOperator()
    {
        static const std::pair<QStringView, Op> tokens[] = {
            {u"<>", Op::NotEqual}, {u"<=", Op::LessEqual}, {u">=", Op::GreaterEqual},
            {u"=", Op::Equal},     {u"<", Op::Less},       {u">", Op::Greater},
        };
        for (const auto &[token, kind] : tokens) {
            if (QStringView(m_text).mid(m_pos).startsWith(token)) {
                m_pos += token.size();
                return kind;
            }
        }
        fail();
    }

    QString quoted()
    {
        QString value;
        for (++m_pos; !atEnd(); ++m_pos) {
            if (m_text[m_pos] != u'\'') {
                value += m_text[m_pos];
            } else if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                value += u'\'';
                ++m_pos;
            } else {
                ++m_pos;
                return value;
            }
        }
        fail();
    }

    const QString &m_text;
    int m_pos = 0;
};

} // namespace

struct Dataset::Private {
    struct Column {
        QString name;
        bool numeric = false;
        bool money = false;
    };
    // A calculated field (calculation set) or a lookup field.
    struct Extra {
        QString name;
        Calculation calculation;
        QString keyField;
        const Dataset *lookup = nullptr;
        QString lookupKeyField;
        QString resultField;
    };

    explicit Private(Dataset &owner)
        : q(owner)
    {
    }

    Dataset &q;
    QVector<Column> columns;
    QVector<Extra> extras;
    std::vector<std::unique_ptr<Row>> rows; // every row read, in the query's order
    QVector<Row *> visible;
    QHash<QString, QString> labels; // by lower-case field name
    std::vector<Condition> conditions;

    Row original;          // the row as it was when edit() began
    QVector<bool> changed; // columns set since edit() or append()

    // The row a calculated field is computed for; value() reads it instead of the current row.
    mutable const Row *reading = nullptr;

    // The update table as the database describes it, read at the first write.
    QStringList keyFieldsGiven;
    QHash<QString, QString> tableColumns; // lower-case name → the table's spelling
    QStringList keys;
    QString identity;

    int fieldCount() const { return columns.size() + extras.size(); }
    bool isColumn(int index) const { return index >= 0 && index < columns.size(); }

    const Extra *extra(int index) const
    {
        return index >= columns.size() ? &extras[index - columns.size()] : nullptr;
    }

    int requireField(const QString &name) const
    {
        const int index = q.fieldIndex(name);
        if (index < 0)
            throw DbError(QStringLiteral("The field %1 does not exist.").arg(name));
        return index;
    }

    void readColumns(const QSqlRecord &record, Engine engine)
    {
        columns.clear();
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField field = record.field(i);
            const bool decimal = engine == Engine::PostgreSQL
                                     ? field.typeID() == PgNumericOid
                                     : field.metaType().id() == QMetaType::Double;
            columns.push_back(
                {field.name(), decimal || IsIntegerType(field.metaType().id()), decimal});
        }
    }

    bool matches(const Row &row, const std::vector<Condition> &filter) const
    {
        return std::all_of(filter.begin(), filter.end(), [&](const Condition &c) {
            const QVariant value = q.fieldValue(row, requireField(c.field));
            return holds(c.op, compareValues(value, c.text, c.number));
        });
    }

    QVector<Row *> select(const std::vector<Condition> &filter) const
    {
        QVector<Row *> result;
        for (const auto &row : rows) {
            if (matches(*row, filter))
                result.push_back(row.get());
        }
        return result;
    }

    QString identityColumn() const
    {
        Database &db = *q.m_db;
        const SqlParams table{{QStringLiteral("t"), q.m_updateTable}};
        if (db.engine() == Engine::PostgreSQL) {
            return db
                .scalar(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                       "WHERE table_schema = current_schema() AND table_name = "
                                       "lower(:t) AND (is_identity = 'YES' OR column_default "
                                       "LIKE 'nextval(%')"),
                        table)
                .toString();
        }
        // Only a lone INTEGER primary key is SQLite's rowid, which the engine numbers itself.
        QSqlQuery query = db.exec(
            QStringLiteral("SELECT name, upper(type) FROM pragma_table_info(:t) WHERE pk > 0"),
            table);
        if (!query.next() || query.value(1).toString() != u"INTEGER")
            return {};
        const QString name = query.value(0).toString();
        return query.next() ? QString() : name;
    }

    void describeTable()
    {
        if (q.m_updateTable.isEmpty())
            throw DbError(QStringLiteral("The dataset has no update table."));
        if (!tableColumns.isEmpty())
            return;
        const QSqlDatabase handle = q.m_db->handle();
        const QSqlRecord record = handle.record(q.m_updateTable);
        if (record.isEmpty())
            throw DbError(QStringLiteral("The table %1 does not exist.").arg(q.m_updateTable));
        keys = keyFieldsGiven;
        if (keys.isEmpty()) {
            const QSqlIndex primary = handle.primaryIndex(q.m_updateTable);
            for (int i = 0; i < primary.count(); ++i)
                keys << primary.fieldName(i);
        }
        if (keys.isEmpty())
            keys << record.fieldName(0);
        const QString numbered = identityColumn();
        identity = keys.size() == 1 && keys[0].compare(numbered, Qt::CaseInsensitive) == 0
                       ? numbered
                       : QString();
        for (int i = 0; i < record.count(); ++i)
            tableColumns.insert(record.fieldName(i).toLower(), record.fieldName(i));
    }

    QString tableColumn(int index) const
    {
        return tableColumns.value(columns[index].name.toLower());
    }

    QString keyCondition(const Row &row, SqlParams &params) const
    {
        QStringList parts;
        for (int k = 0; k < keys.size(); ++k) {
            const int index = q.fieldIndex(keys[k]);
            if (!isColumn(index))
                throw DbError(
                    QStringLiteral("The key field %1 is not in the result.").arg(keys[k]));
            const QString name = QStringLiteral("k%1").arg(k);
            parts << keys[k] + QStringLiteral(" = :") + name;
            params.insert(name, row[index]);
        }
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    }

    // The columns set by the caller that the table has, as "column" and ":placeholder".
    QVector<std::pair<QString, QString>> assignments(const Row &row, SqlParams &params) const
    {
        QVector<std::pair<QString, QString>> result;
        for (int i = 0; i < columns.size(); ++i) {
            const QString column = tableColumn(i);
            if (!changed[i] || column.isEmpty())
                continue;
            const QString name = QStringLiteral("v%1").arg(i);
            params.insert(name, row[i]);
            result.push_back({column, u':' + name});
        }
        return result;
    }

    static void requireOneRow(const QSqlQuery &query)
    {
        if (query.numRowsAffected() == 0)
            throw DbError(QStringLiteral("The row was changed or deleted by another user."));
    }

    void writeInsert(Row &row)
    {
        SqlParams params;
        QStringList names, values;
        bool identitySet = false;
        for (const auto &[column, placeholder] : assignments(row, params)) {
            names << column;
            values << placeholder;
            identitySet = identitySet || column.compare(identity, Qt::CaseInsensitive) == 0;
        }
        QString sql =
            QStringLiteral("INSERT INTO ") + q.m_updateTable +
            (names.isEmpty()
                 ? QStringLiteral(" DEFAULT VALUES")
                 : QStringLiteral(" (%1) VALUES (%2)").arg(names.join(u", "), values.join(u", ")));
        const int identityIndex = identity.isEmpty() || identitySet ? -1 : q.fieldIndex(identity);
        const bool returning = q.m_db->engine() == Engine::PostgreSQL && isColumn(identityIndex);
        if (returning)
            sql += QStringLiteral(" RETURNING ") + identity;
        QSqlQuery query = q.m_db->exec(sql, params);
        if (!isColumn(identityIndex))
            return;
        row[identityIndex] =
            returning ? (query.next() ? query.value(0) : QVariant()) : query.lastInsertId();
    }

    void writeUpdate(const Row &row)
    {
        SqlParams params;
        QStringList sets;
        for (const auto &[column, placeholder] : assignments(row, params))
            sets << column + QStringLiteral(" = ") + placeholder;
        if (sets.isEmpty())
            return;
        requireOneRow(q.m_db->exec(QStringLiteral("UPDATE ") + q.m_updateTable +
                                       QStringLiteral(" SET ") + sets.join(u", ") +
                                       keyCondition(original, params),
                                   params));
    }

    void writeDelete(const Row &row)
    {
        SqlParams params;
        const QString where = keyCondition(row, params);
        requireOneRow(
            q.m_db->exec(QStringLiteral("DELETE FROM ") + q.m_updateTable + where, params));
    }
};

Dataset::Dataset(DatabasePtr db, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(*this))
    , m_db(std::move(db))
{
}

Dataset::~Dataset() = default;

void Dataset::setConnection(DatabasePtr db)
{
    close();
    m_db = std::move(db);
    d->tableColumns.clear();
}

void Dataset::setSql(const QString &sql, const SqlParams &params)
{
    m_sql = sql;
    m_params = params;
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
        throw DbError(QStringLiteral("The dataset has no connection."));
    QSqlQuery query = m_db->exec(m_sql, m_params);
    dropEdit();
    const QSqlRecord record = query.record();
    d->readColumns(record, m_db->engine());
    d->rows.clear();
    while (query.next()) {
        auto row = std::make_unique<Row>(record.count());
        for (int i = 0; i < record.count(); ++i)
            (*row)[i] = query.value(i);
        d->rows.push_back(std::move(row));
    }
    m_state = State::Browse;
    try {
        d->visible = d->select(d->conditions);
    } catch (const DbError &) {
        close();
        throw;
    }
    emit afterOpen();
    emit rowsReset();
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void Dataset::close()
{
    dropEdit();
    d->rows.clear();
    d->visible.clear();
    d->columns.clear();
    m_state = State::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    emit afterClose();
    emit rowsReset();
}

void Dataset::refresh()
{
    requireOpen();
    leaveRow();
    QVariant key;
    if (!isEmpty() && !m_updateTable.isEmpty()) {
        d->describeTable();
        if (d->keys.size() == 1 && hasField(d->keys[0]))
            key = value(d->keys[0]);
    }
    const int row = m_current;
    open();
    if (key.isNull() || !locate(d->keys[0], key))
        setRecNo(row);
}

void Dataset::first()
{
    leaveRow();
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void Dataset::last()
{
    leaveRow();
    moveTo(recordCount() - 1, isEmpty(), true);
}

void Dataset::next()
{
    leaveRow();
    if (m_eof)
        moveTo(m_current, m_bof, m_eof);
    else if (m_current + 1 < recordCount())
        moveTo(m_current + 1, false, false);
    else
        moveTo(m_current, false, true);
}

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
    if (!isEmpty())
        moveTo(std::clamp(visibleRow, 0, recordCount() - 1), false, false);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int index = d->requireField(field);
    leaveRow();
    for (int i = 0; i < recordCount(); ++i) {
        if (sameValue(fieldValue(*d->visible[i], index), value)) {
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

bool Dataset::isNumericField(const QString &field) const
{
    const int index = fieldIndex(field);
    if (d->isColumn(index))
        return d->columns[index].numeric;
    const Private::Extra *extra = index < 0 ? nullptr : d->extra(index);
    return extra && extra->lookup && extra->lookup->isNumericField(extra->resultField);
}

bool Dataset::isMoneyField(const QString &field) const
{
    const int index = fieldIndex(field);
    if (d->isColumn(index))
        return d->columns[index].money;
    const Private::Extra *extra = index < 0 ? nullptr : d->extra(index);
    return extra && extra->lookup && extra->lookup->isMoneyField(extra->resultField);
}

QVariant Dataset::value(const QString &field) const
{
    const int index = d->requireField(field);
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
    if (fieldIndex < 0 || fieldIndex >= d->fieldCount())
        throw DbError(QStringLiteral("The field number %1 does not exist.").arg(fieldIndex));
    if (visibleRow < 0 || visibleRow >= recordCount())
        return {};
    return fieldValue(*d->visible[visibleRow], fieldIndex);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int index = d->requireField(field);
    if (!isEditing())
        throw DbError(QStringLiteral("The dataset is not being edited."));
    if (!d->isColumn(index))
        throw DbError(QStringLiteral("The field %1 is computed and cannot be set.").arg(field));
    // Money is kept as its exact text, the way numeric columns arrive from the database.
    currentRow()[index] = toSqlValue(value);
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
    if (isEditing())
        return;
    if (isEmpty())
        throw DbError(QStringLiteral("There is no row to edit."));
    d->original = currentRow();
    d->changed.fill(false, d->columns.size());
    m_state = State::Edit;
}

void Dataset::post()
{
    if (!isEditing())
        return;
    d->describeTable();
    if (m_state == State::Insert)
        d->writeInsert(currentRow());
    else
        d->writeUpdate(currentRow());
    m_state = State::Browse;
    emit rowChanged(m_current);
    emit afterPost();
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == State::Insert;
    dropEdit();
    if (inserting) {
        emit rowsReset();
        moveTo(m_current, isEmpty(), isEmpty());
    } else {
        emit rowChanged(m_current);
    }
    emit afterCancel();
}

void Dataset::remove()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireOpen();
    dropEdit();
    if (isEmpty())
        throw DbError(QStringLiteral("There is no row to delete."));
    d->describeTable();
    d->writeDelete(currentRow());
    removeCurrentRow();
    emit afterDelete();
    emit rowsReset();
    moveTo(m_current, isEmpty(), isEmpty());
}

void Dataset::addCalculatedField(const QString &name, Calculation calculation)
{
    d->extras.push_back({name, std::move(calculation), {}, nullptr, {}, {}});
}

void Dataset::addLookupField(const QString &name, const QString &keyField, const Dataset *lookup,
                             const QString &lookupKeyField, const QString &resultField)
{
    d->extras.push_back({name, {}, keyField, lookup, lookupKeyField, resultField});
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

void Dataset::leaveRow()
{
    if (isEditing())
        post();
}

void Dataset::moveTo(int visibleRow, bool bof, bool eof)
{
    m_current = visibleRow;
    m_bof = bof;
    m_eof = eof;
    emit afterScroll();
}

void Dataset::dropEdit()
{
    if (m_state == State::Insert)
        removeCurrentRow();
    else if (m_state == State::Edit)
        currentRow() = d->original;
    if (isEditing())
        m_state = State::Browse;
}

void Dataset::removeCurrentRow()
{
    const Row *row = d->visible.takeAt(m_current);
    d->rows.erase(std::find_if(d->rows.begin(), d->rows.end(),
                               [row](const auto &held) { return held.get() == row; }));
    m_current = std::min(m_current, recordCount() - 1);
}

void Dataset::insertRow(bool atEnd)
{
    requireOpen();
    leaveRow();
    const int position = atEnd || isEmpty() ? recordCount() : m_current;
    auto row = std::make_unique<Row>(d->columns.size());
    const auto before =
        position < recordCount()
            ? std::find_if(d->rows.begin(), d->rows.end(),
                           [&](const auto &held) { return held.get() == d->visible[position]; })
            : d->rows.end();
    d->visible.insert(position, row.get());
    d->rows.insert(before, std::move(row));
    d->changed.fill(false, d->columns.size());
    m_state = State::Insert;
    emit rowsReset();
    moveTo(position, false, false);
}

void Dataset::applyFilter(const QString &expression, bool on)
{
    std::vector<Condition> conditions;
    if (on)
        conditions = FilterParser(expression).parse();
    leaveRow();
    if (isOpen())
        d->visible = d->select(conditions);
    m_filter = expression;
    m_filtered = on;
    d->conditions = std::move(conditions);
    if (!isOpen())
        return;
    emit rowsReset();
    moveTo(isEmpty() ? -1 : 0, true, isEmpty());
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("The dataset is not open."));
}

Dataset::Row &Dataset::currentRow() const
{
    return *d->visible[m_current];
}

QVariant Dataset::fieldValue(const Row &row, int fieldIndex) const
{
    const Private::Extra *extra = d->extra(fieldIndex);
    if (!extra)
        return row[fieldIndex];
    if (extra->calculation) {
        const Row *outer = std::exchange(d->reading, &row);
        const auto restore = qScopeGuard([&] { d->reading = outer; });
        return extra->calculation(*this);
    }
    const Dataset *lookup = extra->lookup;
    const QVariant key = fieldValue(row, d->requireField(extra->keyField));
    if (!lookup || !lookup->isOpen() || key.isNull())
        return {};
    const int lookupKey = lookup->d->requireField(extra->lookupKeyField);
    const int result = lookup->d->requireField(extra->resultField);
    for (const auto &candidate : lookup->d->rows) {
        if (sameValue(lookup->fieldValue(*candidate, lookupKey), key))
            return lookup->fieldValue(*candidate, result);
    }
    return {};
}
