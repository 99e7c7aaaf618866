#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"

#include <optional>

// A month of the wage sheet as chosen in the year and month boxes ("2024年", "3月").
struct WagePeriod {
    int year = 0;
    int month = 0;
    QDate first() const { return QDate(year, month, 1); }
    QDate next() const { return first().addMonths(1); }
};

// The boxes' texts as numbers: "年" and "月" are taken out as characters. No value for an
// empty box or a text that is no year or month.
std::optional<int> WageYear(const QString &yearText);
std::optional<int> WageMonth(const QString &monthText);

// Why a month may not be computed (empty: it may). Months compare as year × 12 + month; the
// current month passes unless `refuseCurrentMonth` (the single-employee print); an empty
// start date sets no lower bound.
QString PeriodRefusal(const WagePeriod &period, const QDate &current, const QDate &start,
                      bool refuseCurrentMonth);

// The monthly wage sheet (工资表): wage years, period checks, 生成 and 重新计算, the sheet and
// the piece-work detail of one employee. A month is computed in one transaction by one
// set-based insert carrying the four sums over the month's date range, so a failure leaves it
// not computed and two operators computing it at once give each employee one row.
class WageSheetRules {
public:
    WageSheetRules(const Session &session, DatabasePtr db, Messages &messages);

    // The loaded month, with `实发金额` calculated, and the piece-work detail query.
    Dataset &sheet() { return m_sheet; }
    Dataset &detail() { return m_detail; }

    // The wage years (公共数据表 类别 16), the current year added when the list lacks it.
    QStringList WageYears();
    // The month of the boxes after the checks of 生成 and 重新计算 (messages shown, `focus` set).
    std::optional<WagePeriod> CheckedPeriod(const QString &yearText, const QString &monthText,
                                            QString &focus, bool refuseCurrentMonth = false);
    bool IsComputed(const WagePeriod &period);
    // 生成 and 重新计算, with the boxes' texts for the questions. True when the month was
    // written.
    bool Compute(const QString &yearText, const QString &monthText, QString &focus);
    bool Recompute(const QString &yearText, const QString &monthText, QString &focus);

    // Loads every stored row of the month (an employee whose department is gone shows with an
    // empty department) or, with a department number, that department's employees.
    void LoadSheet(const WagePeriod &period, std::optional<int> department = {});
    // Net pay and 领取金额 over every loaded row, exact.
    std::pair<Money, Money> Totals() const;
    // One employee's piece-work entries of the month.
    void LoadPieceWorkDetail(const WagePeriod &period, int employee);

private:
    QDate StartDate();
    // The month's rows of every current employee with the four sums, inside the transaction.
    void InsertMonth(const WagePeriod &period);
    void LockMonth(const WagePeriod &period);
    bool Ask(const QString &start, const QString &yearText, const QString &monthText);

    const Session &m_session;
    Database &m_db;
    Messages &m_messages;
    Dataset m_sheet;
    Dataset m_detail;
};
