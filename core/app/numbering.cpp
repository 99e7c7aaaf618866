#include "core/app/numbering.h"

#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "core/text/gbk.h"

#include <algorithm>

namespace {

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

    SqlParams key() const { return {{"t", table}, {"c", column}, {"s", stem}}; }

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
// uses the number column's unique index.
qlonglong largestStored(Database &db, const Series &series)
{
    const QString largest =
        db.scalar(QStringLiteral("select max(%1) from %2 where %1>=:lo and %1<=:hi and "
                                 "length(%1)=:w")
                      .arg(SqlName(series.column), SqlName(series.table)),
                  {{"lo", series.stem + QString(series.serialWidth, u'0')},
                   {"hi", series.stem + QString(series.serialWidth, u'9')},
                   {"w", series.stem.size() + series.serialWidth}})
            .toString();
    return series.serialOf(largest);
}

const QString CounterKey = QStringLiteral("表名=:t and 字段名=:c and 编号前缀=:s");

// The last serial the series' counter gave, 0 when it has none yet. `lock`: inside the saving
// transaction, the counter row is made where missing and locked until the transaction ends,
// so every other saver of the series waits here for this one's commit.
qlonglong counterSerial(Database &db, const Series &series, bool lock)
{
    const QString select = QStringLiteral("select 流水号 from 编号计数 where ") + CounterKey +
                           (lock ? db.dialect().forUpdate() : QString());
    const QVariant serial = db.scalar(select, series.key());
    if (serial.isValid() || !lock)
        return serial.toLongLong();
    // A saver making the same row at once waits for this transaction and then makes nothing.
    db.exec(QStringLiteral("insert into 编号计数(表名,字段名,编号前缀,流水号) values "
                           "(:t,:c,:s,0) on conflict (表名,字段名,编号前缀) do nothing"),
            series.key());
    return db.scalar(select, series.key()).toLongLong();
}

// The series' next serial: past the counter and past any number stored without it (typed,
// imported, saved before the counter existed). A stored serial below the first ("0001")
// would give a number too short to be found again, so the first is the least.
qlonglong nextSerial(Database &db, const Series &series, qlonglong counter)
{
    return std::max({series.firstSerial, counter + 1, largestStored(db, series) + 1});
}

bool numberTaken(Database &db, const QString &number, const QString &table, const QString &column)
{
    return db
        .scalar(QStringLiteral("select 1 from %1 where %2=:a").arg(SqlName(table), SqlName(column)),
                {{"a", number}})
        .isValid();
}

QString proposeNumber(Database &db, const Series &series)
{
    return series.number(nextSerial(db, series, counterSerial(db, series, false)));
}

// Inside the saving transaction: `proposed` when it is free, else the series' next number;
// the counter moves on to the number given when that lies in the series above it.
QString takeNumber(Database &db, const Series &series, const QString &proposed)
{
    const qlonglong counter = counterSerial(db, series, true);
    QString number = proposed;
    qlonglong serial = series.serialOf(proposed);
    if (proposed.isEmpty() || numberTaken(db, proposed, series.table, series.column)) {
        serial = nextSerial(db, series, counter);
        number = series.number(serial);
    }
    if (serial > counter) {
        SqlParams params = series.key();
        params.insert(QStringLiteral("n"), serial);
        db.exec(QStringLiteral("update 编号计数 set 流水号=:n where ") + CounterKey, params);
    }
    return number;
}

Series billSeries(const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    return {table, column,
            prefix + machinePart(session) +
                session.CurrentDate.toString(QStringLiteral("yyyyMMdd")),
            4, 1001};
}

Series codeSeries(const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    return {table, column, prefix + machinePart(session), 8, 10000001};
}

} // namespace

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
