#include "core/data/direct_rows.h"

#include "core/data/sqlite_handles.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <memory>

namespace {

// The type numbers of the built-in types the driver gives other than as text.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The placeholders of `sql` numbered in their first order: ":name" becomes "$n", the same name
// the same number. Literals, quoted names and casts ("::") are left as they are.
QByteArray PositionalSql(const QString &sql, QStringList &names)
{
    QString positional;
    positional.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u':' && i + 1 < sql.size() && sql[i + 1] == u':') {
            positional += QLatin1String("::");
            ++i;
            continue;
        } else if (c == u':' && i + 1 < sql.size() &&
                   (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_')) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            qsizetype number = names.indexOf(name);
            if (number < 0) {
                number = names.size();
                names << name;
            }
            positional += u'$' + QString::number(number + 1);
            i = end - 1;
            continue;
        }
        positional += c;
    }
    return positional.toUtf8();
}

// The values bound to a statement's placeholders, as the server reads them: texts, and byte
// arrays' bytes as they are.
class BoundValues {
public:
    // False when a placeholder has no value in `params`; `missing` names it.
    bool bind(const QStringList &names, const SqlParams &params, QString &missing)
    {
        m_bytes.reserve(names.size());
        for (const QString &name : names) {
            const auto found = params.constFind(name);
            if (found == params.constEnd()) {
                missing = name;
                return false;
            }
            const QVariant value = toSqlValue(*found);
            m_bytes.push_back(bytesOf(value));
            m_texts.push_back(value.isNull() ? nullptr : m_bytes.back().constData());
            m_lengths.push_back(int(m_bytes.back().size()));
            m_formats.push_back(value.typeId() == QMetaType::QByteArray ? 1 : 0);
        }
        return true;
    }

    bool send(PGconn *connection, const QByteArray &sql) const
    {
        return PQsendQueryParams(connection, sql.constData(), int(m_texts.size()), nullptr,
                                 m_texts.data(), m_lengths.data(), m_formats.data(), 0) == 1;
    }

private:
    static QByteArray bytesOf(const QVariant &value)
    {
        switch (value.typeId()) {
        case QMetaType::QByteArray:
            return value.toByteArray();
        case QMetaType::Bool:
            return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        case QMetaType::Double:
            return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        default:
            return value.toString().toUtf8();
        }
    }

    std::vector<QByteArray> m_bytes;
    std::vector<const char *> m_texts;
    std::vector<int> m_lengths, m_formats;
};

void DiscardResults(PGconn *connection)
{
    while (PGresult *left = PQgetResult(connection))
        PQclear(left);
}

QSqlError ErrorOf(PGconn *connection, const PGresult *result)
{
    const char *message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(message),
                     QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
}

QMetaType TypeOf(Oid type)
{
    switch (type) {
    case BoolOid:
        return QMetaType::fromType<bool>();
    case ByteaOid:
        return QMetaType::fromType<QByteArray>();
    case Int8Oid:
        return QMetaType::fromType<qlonglong>();
    case Int2Oid:
    case Int4Oid:
        return QMetaType::fromType<int>();
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QMetaType::fromType<double>();
    case DateOid:
        return QMetaType::fromType<QDate>();
    case TimeOid:
        return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::fromType<QDateTime>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// A column's values as the driver makes them from the server's text.
class ColumnReader {
public:
    explicit ColumnReader(Oid type)
        : m_type(type)
        , m_null(TypeOf(type))
    {
    }

    // Whether the column's values are texts, made from the server's UTF-8.
    bool holdsText() const { return m_null == QMetaType::fromType<QString>(); }

    QVariant value(const PGresult *result, int row, int column)
    {
        if (PQgetisnull(result, row, column))
            return QVariant(m_null);
        const char *text = PQgetvalue(result, row, column);
        const int length = PQgetlength(result, row, column);
        switch (m_type) {
        case BoolOid:
            return QVariant(text[0] == 't');
        case ByteaOid: {
            size_t size = 0;
            unsigned char *bytes =
                PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
            QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return QVariant(value);
        }
        case Int8Oid:
            // The driver reads a value without a sign as unsigned.
            if (text[0] == '-')
                return QVariant(qlonglong(std::strtoll(text, nullptr, 10)));
            return QVariant(qulonglong(std::strtoull(text, nullptr, 10)));
        case Int2Oid:
        case Int4Oid:
            return QVariant(std::atoi(text));
        case NumericOid:
            return QVariant(QString::fromLatin1(text, length));
        case Float4Oid:
        case Float8Oid: {
            double number = 0;
            if (std::from_chars(text, text + length, number).ec != std::errc())
                return QVariant();
            return QVariant(number);
        }
        case DateOid:
            return QVariant(QDate::fromString(QLatin1String(text, length), Qt::ISODate));
        case TimeOid:
            return QVariant(QTime::fromString(QLatin1String(text, length), Qt::ISODate));
        case TimestampOid:
        case TimestampTzOid:
            return dateTime(text, length);
        default:
            return QVariant(QString::fromUtf8(text, length));
        }
    }

private:
    // A list's rows come in order and share their times often (a document's lines): the time
    // read last is kept, since making a local time costs the system's time zone rules.
    QVariant dateTime(const char *text, int length)
    {
        const QByteArrayView seen(text, length);
        if (seen != m_lastText) {
            QDateTime value = QDateTime::fromString(QLatin1String(text, length), Qt::ISODate);
            if (m_type == TimestampTzOid)
                value = value.toLocalTime();
            m_lastText = seen.toByteArray();
            m_last = QVariant(value);
        }
        return m_last;
    }

    Oid m_type;
    QMetaType m_null;
    QByteArray m_lastText;
    QVariant m_last;
};

} // namespace

std::optional<RowsEnd> ReadPgRows(const QSqlDatabase &db, const QString &sql,
                                  const SqlParams &params, QVector<QVariant> &values,
                                  const std::function<bool()> &take, Utf8Texts *utf8)
{
    PGconn *connection = db.driver() ? PgConnectionOf(*db.driver()) : nullptr;
    if (!connection)
        return std::nullopt;
    // A forward-only statement the driver ran stays busy with its rows until its next statement,
    // which first takes what is left of them: so does this one.
    DiscardResults(connection);

    QStringList names;
    const QByteArray positional = PositionalSql(sql, names);
    BoundValues bound;
    if (QString missing; !bound.bind(names, params, missing))
        return RowsEnd{false, QSqlError(QStringLiteral("Unable to fetch row"),
                                        QStringLiteral("No value bound for :%1").arg(missing),
                                        QSqlError::StatementError)};
    // Whichever way the read ends (its last row, a stop, a failure, a reader that throws), the
    // rows not read are taken and dropped, as the driver drops them, so that the connection
    // takes the next statement: cancelling this one would doom a transaction it ran in. A
    // connection the server dropped is closed instead, as the driver closes it: the next
    // statement connects again.
    bool closed = false;
    const auto dropRest = qScopeGuard([&] {
        if (!closed)
            DiscardResults(connection);
    });
    const auto failed = [&](const PGresult *result) {
        RowsEnd end{false, ErrorOf(connection, result)};
        if (PQstatus(connection) == CONNECTION_BAD) {
            QSqlDatabase(db).close();
            closed = true;
        }
        return end;
    };
    if (!bound.send(connection, positional) || !PQsetSingleRowMode(connection))
        return failed(nullptr);

    std::vector<ColumnReader> readers;
    for (;;) {
        const Result row(PQgetResult(connection), PQclear);
        if (!row)
            return RowsEnd{};
        switch (PQresultStatus(row.get())) {
        case PGRES_SINGLE_TUPLE:
            break;
        case PGRES_TUPLES_OK: // the statement's end, after its last row
            continue;
        default:
            return failed(row.get());
        }
        const int columns = std::min<int>(int(values.size()), PQnfields(row.get()));
        if (readers.empty())
            for (int c = 0; c < columns; ++c)
                readers.emplace_back(PQftype(row.get(), c));
        for (int c = 0; c < columns; ++c) {
            ColumnReader &reader = readers[size_t(c)];
            if (utf8 && utf8->columns[c]) {
                // The row's result holds the text until the next row is read.
                if (reader.holdsText() && !PQgetisnull(row.get(), 0, c)) {
                    utf8->texts[c] =
                        QByteArrayView(PQgetvalue(row.get(), 0, c), PQgetlength(row.get(), 0, c));
                    values[c] = QVariant();
                    continue;
                }
                utf8->texts[c] = QByteArrayView();
            }
            values[c] = reader.value(row.get(), 0, c);
        }
        if (!take())
            return RowsEnd{true, {}};
    }
}
