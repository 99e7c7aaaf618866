#include "common/routines/numbering.h"

#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "core/text/gbk.h"

#include <algorithm>

namespace {

// Advisory locks of the shared series, one per prefix and machine.
constexpr qint64 SharedSeriesLockBase = 0x5345524900000000LL;

QString machinePart(const Session &session)
{
    if (session.MachineNo < 1 || session.MachineNo > 99)
        throw NumberingError(QStringLiteral("本机机器号%1不在1到99之间，不能产生单据编号。")
                                 .arg(session.MachineNo)
                                 .toStdString());
    return QStringLiteral("%1").arg(session.MachineNo, 2, 10, QLatin1Char('0'));
}

// One number series: the numbers of `column` that are `stem` followed by a serial of
// `serialWidth` digits from `firstSerial`.
struct Series {
    QString table;
    QString column;
    QString stem;
    int serialWidth = 0;
    qlonglong firstSerial = 0;
    // Every column of the series: its own, and those it shares its prefix with. The counter
    // is the first one's.
    QList<NumberedColumn> columns{{table, column}};

    SqlParams key() const
    {
        return {{"t", columns.first().table}, {"c", columns.first().column}, {"s", stem}};
    }

    QString number(qlonglong serial) const
    {
        const QString text = QString::number(serial);
        if (text.size() > serialWidth)
            throw NumberingError(
                QStringLiteral("编号%1的流水号已经用完。").arg(stem).toStdString());
        return stem + text;
    }

    // The serial of a number of this series; 0 for any other number.
    qlonglong serialOf(const QString &number) const
    {
        if (number.size() != stem.size() + serialWidth || !number.startsWith(stem))
            return 0;
        bool ok = false;
        const qlonglong serial = number.mid(stem.size()).toLongLong(&ok);
        return ok ? serial : 0;
    }
};

// The largest serial stored in the series' table, 0 when there is none. Numbers are plain
// ASCII letters and digits, so the range test selects exactly the stem on both engines and
// uses the number column's unique index. The index is walked down from the range's top and
// stops at the first number of the series' width: a max() over the range would read every
// number of the day on each save.
qlonglong largestStored(Database &db, const Series &series)
{
    qlonglong largest = 0;
    for (const NumberedColumn &numbered : series.columns) {
        const QString stored =
            db.scalar(QStringLiteral("select %1 from %2 where %1>=:lo and %1<=:hi and "
                                     "length(%1)=:w order by %1 desc limit 1")
                          .arg(SqlName(numbered.column), SqlName(numbered.table)),
                      {{"lo", series.stem + QString(series.serialWidth, u'0')},
                       {"hi", series.stem + QString(series.serialWidth, u'9')},
                       {"w", series.stem.size() + series.serialWidth}})
                .toString();
        largest = std::max(largest, series.serialOf(stored));
    }
    return largest;
}

const QString CounterKey = QStringLiteral("表名=:t and 字段名=:c and 编号前缀=:s");

// The last serial the series' counter gave, 0 when it has none yet.
qlonglong counterSerial(Database &db, const Series &series)
{
    return db
        .scalar(QStringLiteral("select 流水号 from 编号计数 where ") + CounterKey, series.key())
        .toLongLong();
}

// Inside the saving transaction: moves the series' counter on to one past its last serial, or
// to `floor` where that is more, and returns the serial given; the series' first number makes
// its row, at `floor` (never below the first serial). The upsert locks the counter row until
// the transaction ends, so every other saver of the series waits there for this one's commit
// (one making the row at the same time waits for this transaction and then moves this one's
// row); it is the only statement that holds the lock before the commit.
qlonglong moveCounter(Database &db, const Series &series, qlonglong floor)
{
    SqlParams params = series.key();
    params.insert(QStringLiteral("f"), floor);
    return db
        .scalar(QStringLiteral("insert into 编号计数(表名,字段名,编号前缀,流水号) values "
                               "(:t,:c,:s,:f) on conflict (表名,字段名,编号前缀) do update set "
                               "流水号=case when 编号计数.流水号>=:f then 编号计数.流水号+1 else "
                               ":f end returning 流水号"),
                params)
        .toLongLong();
}

// The least serial the series may give next: past any number stored without the counter
// (typed, imported, saved before the counter existed). A stored serial below the first
// ("0001") would give a number too short to be found again, so the first is the least.
qlonglong floorSerial(Database &db, const Series &series)
{
    return std::max(series.firstSerial, largestStored(db, series) + 1);
}

bool numberTaken(Database &db, const QString &number, const Series &series)
{
    return std::any_of(series.columns.begin(), series.columns.end(),
                       [&](const NumberedColumn &numbered) {
                           return db
                               .scalar(QStringLiteral("select 1 from %1 where %2=:a")
                                           .arg(SqlName(numbered.table), SqlName(numbered.column)),
                                       {{"a", number}})
                               .isValid();
                       });
}

QString proposeNumber(Database &db, const Series &series)
{
    return series.number(std::max(floorSerial(db, series), counterSerial(db, series) + 1));
}

// The lock of a shared bill series: its prefix and machine (the stem without its date).
qint64 sharedSeriesLock(const Series &series)
{
    const QString prefixAndMachine = series.stem.chopped(8);
    qint64 key = 0;
    for (const QChar c : prefixAndMachine)
        key = (key * 131 + c.unicode()) % 0x10000000000LL;
    return SharedSeriesLockBase + key;
}

// Inside the saving transaction: `proposed` when nobody has taken it or a number past it in
// its series, else the series' next number. A free number outside the series is given as it
// is and leaves the counter alone. The stored numbers are read before the counter is locked:
// whatever the read misses of the counter's own numbers lies at or below the counter, and a
// number stored meanwhile without it is refused by the unique index (RunNumberedSave).
QString takeNumber(Database &db, const Series &series, const QString &proposed)
{
    const qlonglong proposedSerial = series.serialOf(proposed);
    if (!proposed.isEmpty() && proposedSerial == 0 && !numberTaken(db, proposed, series))
        return proposed;
    if (series.columns.size() > 1) {
        // Savers of the other tables of the series queue here too, before any of them reads
        // what is stored.
        const QString lock = db.dialect().transactionLock(sharedSeriesLock(series));
        if (!lock.isEmpty())
            db.exec(lock);
    }
    return series.number(
        moveCounter(db, series, std::max(floorSerial(db, series), proposedSerial)));
}

Series billSeries(const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    Series series{table, column,
                  prefix + machinePart(session) +
                      session.CurrentDate.toString(QStringLiteral("yyyyMMdd")),
                  4, 1001};
    const QList<NumberedColumn> shared = SharedPrefixColumns().value(prefix);
    const bool member = std::any_of(shared.begin(), shared.end(), [&](const NumberedColumn &c) {
        return c.table == table && c.column == column;
    });
    if (member)
        series.columns = shared;
    return series;
}

Series codeSeries(const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    return {table, column, prefix + machinePart(session), 8, 10000001};
}

} // namespace

QHash<QString, QList<NumberedColumn>> &SharedPrefixColumns()
{
    static QHash<QString, QList<NumberedColumn>> columns = {
        {QStringLiteral("V"),
         {{QStringLiteral("产品组装主表"), QStringLiteral("单号")},
          {QStringLiteral("财_借贷结算表"), QStringLiteral("结算单号")}}},
    };
    return columns;
}

QString NewBillNo(Database &db, const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    return proposeNumber(db, billSeries(session, prefix, table, column));
}

QString TakeBillNo(Database &db, const Session &session, const QString &prefix,
                   const QString &table, const QString &column)
{
    return takeNumber(db, billSeries(session, prefix, table, column), {});
}

QString ConfirmBillNo(Database &db, const Session &session, const QString &proposed,
                      const QString &prefix, const QString &table, const QString &column)
{
    return takeNumber(db, billSeries(session, prefix, table, column), proposed);
}

QString ConfirmCodeNo(Database &db, const Session &session, const QString &proposed,
                      const QString &prefix, const QString &table, const QString &column)
{
    return takeNumber(db, codeSeries(session, prefix, table, column), proposed);
}

void RunNumberedSave(Database &db, const std::function<void()> &save)
{
    constexpr int attempts = 5;
    // A joined transaction is already doomed by the failure (PostgreSQL refuses every further
    // statement in it), so only the outermost one starts over.
    const bool outermost = db.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(db);
            save();
            transaction.commit();
            return;
        } catch (const DbError &error) {
            const bool collision = error.kind() == DbError::Kind::UniqueViolation ||
                                   error.kind() == DbError::Kind::SerializationFailure;
            if (!collision || !outermost || attempt == attempts)
                throw;
        }
    }
}

QString NewCodeNo(Database &db, const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    return proposeNumber(db, codeSeries(session, prefix, table, column));
}

int NextIntId(Database &db, const QString &table, const QString &column)
{
    const QVariant largest =
        db.scalar(QStringLiteral("select max(%1) from %2").arg(SqlName(column), SqlName(table)));
    return largest.isNull() || !largest.isValid() ? 1 : largest.toInt() + 1;
}

void LogOperation(Database &db, const Session &session, const QString &action)
{
    db.exec(QStringLiteral("insert into 操作流程(操作员,操作流程,操作时间) values (:a,:b,:c)"),
            {{"a", SqlText(session.OperatorName)},
             {"b", CutToGbkBytes(action, 40)},
             {"c", session.currentDateTime()}});
}
