/*
 * Splits one moment into the session's clock values.
 */
#include "common/routines/session.h"

QDate MonthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

void Session::setClock(const QDateTime &now)
{
    CurrentDate = now.date();
    CurrentTime = QTime(now.time().hour(), now.time().minute(), now.time().second());
    TodayText = CurrentDate.toString(QStringLiteral("yyyy-M-d"));
    NowTimeText = CurrentTime.toString(QStringLiteral("HH:mm:ss"));
    // Filled once: later clock refreshes keep the month start already there, even after the month
    // changes.
    if (!MonthStartDate.isValid())
        MonthStartDate = MonthStart(CurrentDate);
}
