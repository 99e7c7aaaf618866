#include "core/app/numbering.h"

#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "core/text/gbk.h"

namespace {

QString machinePart(const Session &session)
{
    if (session.MachineNo < 1 || session.MachineNo > 99)
        throw NumberingError(QStringLiteral("本机机器号%1不在1到99之间，不能产生单据编号。")
                                 .arg(session.MachineNo)
                                 .toStdString());
    return QStringLiteral("%1").arg(session.MachineNo, 2, 10, QLatin1Char('0'));
}

// The largest number of `width` characters that starts with `stem`. Numbers are plain ASCII
// letters and digits, so the range test selects exactly that prefix on both engines and
// uses the number column's unique index.
QString largestWithStem(Database &db, const QString &table, const QString &column,
                        const QString &stem, int width)
{
    const int serialWidth = width - stem.size();
    return db
        .scalar(QStringLiteral("select max(%1) from %2 where %1>=:lo and %1<=:hi and "
                               "length(%1)=:w")
                    .arg(SqlName(column), SqlName(table)),
                {{"lo", stem + QString(serialWidth, u'0')},
                 {"hi", stem + QString(serialWidth, u'9')},
                 {"w", width}})
        .toString();
}

QString nextNumber(Database &db, const QString &table, const QString &column, const QString &stem,
                   int serialWidth, int firstSerial)
{
    const QString largest = largestWithStem(db, table, column, stem, stem.size() + serialWidth);
    // A number entered by hand or brought from elsewhere may carry a serial below the first
    // ("0001"): counting on from it would give a number too short to be found again.
    const qlonglong serial =
        largest.isEmpty()
            ? firstSerial
            : std::max<qlonglong>(firstSerial, largest.mid(stem.size()).toLongLong() + 1);
    const QString text = QString::number(serial);
    if (text.size() > serialWidth)
        throw NumberingError(QStringLiteral("编号%1的流水号已经用完。").arg(stem).toStdString());
    return stem + text;
}

QString billStem(const Session &session, const QString &prefix)
{
    return prefix + machinePart(session) + session.CurrentDate.toString(QStringLiteral("yyyyMMdd"));
}

bool numberTaken(Database &db, const QString &number, const QString &table, const QString &column)
{
    return db
        .scalar(QStringLiteral("select 1 from %1 where %2=:a").arg(SqlName(table), SqlName(column)),
                {{"a", number}})
        .isValid();
}

} // namespace

QString NewBillNo(Database &db, const Session &session, const QString &prefix, const QString &table,
                  const QString &column)
{
    return nextNumber(db, table, column, billStem(session, prefix), 4, 1001);
}

QString ConfirmBillNo(Database &db, const Session &session, const QString &proposed,
                      const QString &prefix, const QString &table, const QString &column)
{
    return numberTaken(db, proposed, table, column) ? NewBillNo(db, session, prefix, table, column)
                                                    : proposed;
}

QString ConfirmCodeNo(Database &db, const Session &session, const QString &proposed,
                      const QString &prefix, const QString &table, const QString &column)
{
    return numberTaken(db, proposed, table, column) ? NewCodeNo(db, session, prefix, table, column)
                                                    : proposed;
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
    return nextNumber(db, table, column, prefix + machinePart(session), 8, 10000001);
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
