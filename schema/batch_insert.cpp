#include "schema/batch_insert.h"

#include "core/data/sql_name.h"

namespace {

// Rows per SQLite statement: one bound text of a few hundred rows.
constexpr int sqliteRowsPerStatement = 500;

void appendJsonText(QString &json, const QString &text)
{
    json += u'"';
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c != u'"' && c != u'\\' && c >= 0x20)
            continue;
        json += QStringView(text).sliced(copied, i - copied);
        if (c < 0x20) {
            json += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        } else {
            json += u'\\';
            json += QChar(c);
        }
        copied = i + 1;
    }
    json += QStringView(text).sliced(copied);
    json += u'"';
}

// Appends the value as the JSON that SQLite's json_extract turns back into what binding the
// value would have stored: null, an integer or a text. False for any other value (a floating
// number, a blob, a text with a surrogate), which is bound as it is instead.
bool appendJsonValue(QString &json, const QVariant &value)
{
    if (value.isNull()) {
        json += QStringLiteral("null");
        return true;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        json += QString::number(value.toLongLong());
        return true;
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.isNull()) {
            json += QStringLiteral("null");
            return true;
        }
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
            return false;
        appendJsonText(json, text);
        return true;
    }
    default: {
        // Money, dates and date-times go as the text they are bound as.
        const QVariant bound = toSqlValue(value);
        return bound.typeId() == QMetaType::QString && appendJsonValue(json, bound);
    }
    }
}

// The rows [first, first + count) as one JSON array of arrays, or a null string when a value
// has no JSON form.
QString jsonRows(const QList<QVariantList> &rows, qsizetype first, qsizetype count)
{
    QString json;
    json.reserve(count * 64);
    json += u'[';
    for (qsizetype r = first; r < first + count; ++r) {
        json += r == first ? u"[" : u",[";
        const QVariantList &row = rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                json += u',';
            if (!appendJsonValue(json, row.at(c)))
                return {};
        }
        json += u']';
    }
    json += u']';
    return json;
}

// SQLite: the rows travel as one JSON text, unpacked by json_each, so that a statement prepared
// once writes a few hundred rows in one run. The WHERE clause parts the SELECT from an ON
// CONFLICT tail. Rows a JSON text cannot carry run through one row statement, prepared once.
void insertSqliteRows(Database &db, const QString &head, const QStringList &columns,
                      const QList<QVariantList> &rows, const QString &tail)
{
    QStringList extracted;
    for (int c = 0; c < columns.size(); ++c)
        extracted << QStringLiteral("json_extract(value,'$[%1]')").arg(c);
    const QString fromJson = head + QStringLiteral("select ") + extracted.join(u',') +
                             QStringLiteral(" from json_each(:rows) where 1") + tail;
    QStringList placeholders;
    for (int c = 0; c < columns.size(); ++c)
        placeholders << QStringLiteral(":c%1").arg(c);
    const QString oneRow =
        head + QStringLiteral("values (") + placeholders.join(u',') + u')' + tail;
    for (qsizetype first = 0; first < rows.size(); first += sqliteRowsPerStatement) {
        const qsizetype count = std::min<qsizetype>(sqliteRowsPerStatement, rows.size() - first);
        const QString json = jsonRows(rows, first, count);
        if (!json.isNull()) {
            db.exec(fromJson, {{QStringLiteral("rows"), json}});
            continue;
        }
        QList<SqlParams> paramSets;
        for (qsizetype r = first; r < first + count; ++r) {
            SqlParams params;
            for (int c = 0; c < rows.at(r).size(); ++c)
                params.insert(placeholders.at(c).mid(1), rows.at(r).at(c));
            paramSets.append(params);
        }
        db.execEach(oneRow, paramSets);
    }
}

} // namespace

void InsertRows(Database &db, const QString &table, const QStringList &columns,
                const QList<QVariantList> &rows, const QString &tail)
{
    constexpr int batchRows = 100;
    QStringList names;
    for (const QString &column : columns)
        names << SqlName(column);
    const QString head =
        QStringLiteral("insert into %1(%2) ").arg(SqlName(table), names.join(u','));
    if (rows.isEmpty())
        return;
    if (db.engine() == Engine::SQLite) {
        insertSqliteRows(db, head, columns, rows, tail);
        return;
    }
    for (int start = 0; start < rows.size(); start += batchRows) {
        const int count = std::min(batchRows, int(rows.size()) - start);
        SqlParams params;
        QStringList tuples;
        for (int r = 0; r < count; ++r) {
            const QVariantList &row = rows.at(start + r);
            QStringList placeholders;
            for (int c = 0; c < row.size(); ++c) {
                const QString name = QStringLiteral("r%1_%2").arg(r).arg(c);
                placeholders << u':' + name;
                params.insert(name, row.at(c));
            }
            tuples << u'(' + placeholders.join(u',') + u')';
        }
        db.exec(head + QStringLiteral("values ") + tuples.join(u',') + tail, params);
    }
}
