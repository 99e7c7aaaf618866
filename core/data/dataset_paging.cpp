#include "core/data/dataset_private.h"

#include "core/data/sql_name.h"

#include <QScopeGuard>

#include <utility>

// Lists read a page at a time: the next page's statement, reading it, and ordering the whole
// list again from the database.

void Dataset::setPaging(int pageSize, const QStringList &orderFields, PageQuery query)
{
    m_pageQuery = std::move(query);
    m_orderFields = orderFields;
    m_pageSize = pageSize;
    m_sortField.clear();
    // A grouping is the grid's: it stays for the next list the grid shows.
    m_pageAfter.clear();
    m_rowsRead = 0;
    startWith(nextPage());
}

void Dataset::startWith(const Page &first)
{
    m_sql = first.sql;
    m_params = first.params;
    m_firstRest = first.rest;
}

bool Dataset::ordersBy(const QString &field) const
{
    const int index = fieldIndex(field);
    if (!m_pageQuery || !d->isColumn(index))
        return false;
    try {
        SqlName(d->columns[index].name);
        return true;
    } catch (const DbError &) {
        return false; // a column the database names itself (an unnamed expression)
    }
}

void Dataset::setSortOrder(const QString &field, bool descending)
{
    const bool same = field.isEmpty() ? m_sortField.isEmpty()
                                      : field.compare(m_sortField, Qt::CaseInsensitive) == 0 &&
                                            descending == m_sortDescending;
    if (same)
        return;
    if (!field.isEmpty() && !ordersBy(field))
        throw ProgramFault(QStringLiteral("The list cannot be ordered by %1.").arg(field));
    if (isEditing())
        throw ProgramFault(QStringLiteral("A list being edited cannot be ordered."));
    m_sortField = field.isEmpty() ? QString() : d->columns[fieldIndex(field)].name;
    m_sortDescending = descending;
    readAgainInOrder();
}

void Dataset::setGroupOrder(const QStringList &fields)
{
    if (fields == m_groupFields)
        return;
    // A list read at once is grouped by whoever shows it; its next paged list is grouped here.
    if (!m_pageQuery) {
        m_groupFields = fields;
        return;
    }
    for (const QString &field : fields)
        if (!ordersBy(field))
            throw ProgramFault(QStringLiteral("The list cannot be grouped by %1.").arg(field));
    // Rows read in the list's own order come group by group already when the grouping, before
    // and after, is by fields that order begins with: a new read would give the same rows.
    const bool sameRows = m_sortField.isEmpty() && leadOrder(m_groupFields) && leadOrder(fields);
    if (!sameRows && isEditing())
        throw ProgramFault(QStringLiteral("A list being edited cannot be grouped."));
    m_groupFields = fields;
    if (!sameRows)
        readAgainInOrder();
}

void Dataset::readAgainInOrder()
{
    m_pageAfter.clear();
    m_rowsRead = 0;
    startWith(nextPage());
    if (isOpen())
        open();
}

bool Dataset::leadOrder(const QStringList &fields) const
{
    if (fields.size() > m_orderFields.size())
        return false;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(m_orderFields[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

Dataset::Page Dataset::nextPage() const
{
    // A list grouped by the fields its own order begins with brings each group's rows together
    // already: it goes on page by page from the last row read, in its own direction.
    if (m_sortField.isEmpty() && leadOrder(m_groupFields))
        return m_pageQuery(m_pageAfter, m_pageSize);
    // The whole list in its own order, sorted again and read from the rows already read on.
    // Nulls come first ascending and last descending on both engines; the list's order fields
    // (its last one unique) break ties, so the pages follow one another without gap or repeat.
    Page page = m_pageQuery({}, AllRows);
    // A page's rows are its statement's, then its rest's.
    if (!page.rest.isEmpty())
        page.sql = QStringLiteral("select * from (%1) page_rows union all select * from (%2) "
                                  "rest_rows")
                       .arg(page.sql, std::exchange(page.rest, QString()));
    // Grouped fields first, ascending, so that each group's rows come together.
    QStringList order;
    for (const QString &field : m_groupFields)
        order << QStringLiteral("(%1 is null) desc").arg(SqlName(field)) << SqlName(field);
    const QString direction = m_sortDescending ? QStringLiteral(" desc") : QString();
    if (!m_sortField.isEmpty())
        order << QStringLiteral("(%1 is null) %2")
                     .arg(m_sortField,
                          m_sortDescending ? QStringLiteral("asc") : QStringLiteral("desc"))
              << m_sortField + direction;
    for (const QString &field : m_orderFields)
        if (field.compare(m_sortField, Qt::CaseInsensitive) != 0)
            order << SqlName(field);
    page.sql = QStringLiteral("select * from (%1) sorted_list order by %2 limit %3 offset %4")
                   .arg(page.sql, order.join(u','))
                   .arg(m_pageSize)
                   .arg(m_rowsRead);
    return page;
}

bool Dataset::canFetchMore() const
{
    return m_morePages && m_state == State::Browse && !m_readingRest;
}

namespace {

// Whether `value` is the same text as `before`, null or not alike.
bool SameText(const QVariant &value, const QVariant &before)
{
    const QMetaType text = QMetaType::fromType<QString>();
    if (value.metaType() != text || before.metaType() != text)
        return false;
    const auto &a = *static_cast<const QString *>(value.constData());
    const auto &b = *static_cast<const QString *>(before.constData());
    return a.isNull() == b.isNull() && a == b;
}

} // namespace

std::vector<std::unique_ptr<Dataset::Row>> Dataset::readRows(QSqlQuery &query, int limit) const
{
    std::vector<std::unique_ptr<Row>> rows;
    const int count = d->columns.size();
    // While the rest of a list is read whole, a text the row before holds in the same column is
    // shared with it rather than kept again: a list in its order repeats a document's number,
    // date and kind row after row, and 100,000 rows would otherwise hold each of them once per
    // row. A page is read without: it would pay a comparison and a copy per text for memory
    // that a page does not take.
    const bool shareTexts = m_readingRest;
    const Row *before = nullptr;
    while (int(rows.size()) < limit && m_db->next(query)) {
        auto row = std::make_unique<Row>(count);
        for (int i = 0; i < count; ++i) {
            QVariant &slot = (*row)[i];
            slot = query.value(i);
            if (before && SameText(slot, (*before)[i]))
                slot = (*before)[i];
        }
        if (shareTexts)
            before = row.get();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::unique_ptr<Dataset::Row>> Dataset::readPage(const Page &page, QSqlQuery &query,
                                                             std::optional<QSqlQuery> &restQuery,
                                                             int limit) const
{
    std::vector<std::unique_ptr<Row>> rows = readRows(query, limit);
    if (int(rows.size()) == limit || page.rest.isEmpty())
        return rows;
    if (!restQuery)
        restQuery = m_db->exec(page.rest, page.params);
    for (auto &row : readRows(*restQuery, limit - int(rows.size())))
        rows.push_back(std::move(row));
    return rows;
}

void Dataset::notePageEnd(const std::vector<std::unique_ptr<Row>> &page)
{
    m_rowsRead += int(page.size());
    m_morePages = m_pageQuery && int(page.size()) == m_pageSize;
    if (!m_morePages)
        return;
    m_pageAfter.clear();
    for (const QString &field : m_orderFields)
        m_pageAfter << (*page.back())[d->requireField(field)];
}

void Dataset::fetchMore()
{
    if (!canFetchMore())
        return;
    const Page page = nextPage();
    QSqlQuery query = m_db->exec(page.sql, page.params);
    std::optional<QSqlQuery> restQuery;
    joinTransaction();
    appendPage(readPage(page, query, restQuery, m_pageSize));
}

void Dataset::appendPage(std::vector<std::unique_ptr<Row>> rows)
{
    notePageEnd(rows);
    QVector<Row *> shown;
    for (const auto &row : rows) {
        if (d->matches(*row, d->conditions))
            shown.push_back(row.get());
    }
    for (auto &row : rows)
        d->rows.push_back(std::move(row));
    d->keyIndexes.clear();
    if (shown.isEmpty())
        return;
    const int first = recordCount();
    emit rowsAboutToBeAppended(first, first + shown.size() - 1);
    d->visible += shown;
    emit rowsAppended();
    if (m_current < 0)
        moveTo(0, true, false);
}

void Dataset::fetchAll()
{
    fetchAll({});
}

bool Dataset::fetchAll(const std::function<bool(int rowsRead)> &proceed)
{
    if (!canFetchMore())
        return true;
    // The rest from one statement (and its page's rest), taken a page at a time: a statement
    // per page would run the list's query (its joins, its sort) again for every page left.
    const int pageSize = std::exchange(m_pageSize, AllRows);
    const Page remaining = nextPage();
    m_pageSize = pageSize;
    QSqlQuery query = m_db->exec(remaining.sql, remaining.params);
    std::optional<QSqlQuery> restQuery;
    joinTransaction();
    // Views told of the rows, and the progress, read no page of their own meanwhile: it would
    // come again from this statement.
    m_readingRest = true;
    const auto readingDone = qScopeGuard([this] { m_readingRest = false; });
    do {
        // A full page leaves the list where a stop, or a later fetchMore(), goes on from.
        appendPage(readPage(remaining, query, restQuery, m_pageSize));
        if (proceed && !proceed(m_rowsRead))
            return false;
    } while (m_morePages && m_state == State::Browse);
    return true;
}

QVariant Dataset::PassingRow::value(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_dataset.d->fieldCount())
        throw ProgramFault(QStringLiteral("The field number %1 does not exist.").arg(fieldIndex));
    // A calculated or lookup field may read any column.
    if (m_utf8)
        for (int column = 0; column < m_values.size(); ++column)
            takeText(column);
    return m_dataset.fieldValue(m_values, fieldIndex);
}

std::optional<QByteArrayView> Dataset::PassingRow::utf8Text(int fieldIndex) const
{
    if (!m_utf8 || fieldIndex < 0 || fieldIndex >= m_utf8->texts.size() ||
        !m_utf8->texts[fieldIndex].data())
        return std::nullopt;
    return m_utf8->texts[fieldIndex];
}

void Dataset::PassingRow::takeText(int column) const
{
    if (!m_utf8 || column >= m_utf8->texts.size())
        return;
    QByteArrayView &text = m_utf8->texts[column];
    if (!text.data())
        return;
    m_values[column] = QString::fromUtf8(text);
    text = QByteArrayView();
}

bool Dataset::readOn(const std::function<bool(const PassingRow &row)> &take,
                     const QList<int> &utf8Fields)
{
    if (!canFetchMore())
        return true;
    // The statement fetchAll() reads the rest with.
    const int pageSize = std::exchange(m_pageSize, AllRows);
    const Page remaining = nextPage();
    m_pageSize = pageSize;
    // Views told of progress read no page of their own meanwhile: the connection is busy with
    // this statement's rows.
    m_readingRest = true;
    const auto readingDone = qScopeGuard([this] { m_readingRest = false; });
    // One row's values, filled again for every row: nothing is allocated per row but the
    // values' own texts.
    Row values(d->columns.size());
    // Texts as UTF-8 where asked for, unless the filter tests the rows' values.
    Utf8Texts utf8;
    Utf8Texts *texts = nullptr;
    if (!utf8Fields.isEmpty() && d->conditions.empty()) {
        utf8.columns.fill(false, values.size());
        for (const int field : utf8Fields)
            if (field >= 0 && field < values.size())
                utf8.columns[field] = true;
        texts = &utf8;
    }
    const PassingRow row(*this, values, texts);
    for (const QString &sql : {remaining.sql, remaining.rest}) {
        if (sql.isEmpty())
            continue;
        if (!m_db->readEach(
                sql, remaining.params, values,
                [&] { return !d->matches(values, d->conditions) || take(row); }, texts))
            return false;
    }
    return true;
}
