/*
 * Generates a year of payroll data from row indexes alone, so the same pieceEntries gives the same
 * values on each run. fillPayroll calls fillEmployees first for departments and employees, then
 * adds operations with their prices and the piece, time, penalty and award entries. Nothing is
 * read back from the database in between: an entry works out its employee's name and department
 * again from his number. The formulas for names, departments and wages in the two functions
 * therefore have to change together.
 */
#include "bench/goods_data.h"

#include <QDate>

namespace {

// The twelve months of the data end with the month measured, June 2026.
const QDate FirstDay(2025, 7, 1);
constexpr int Days = 365;

// Spreads `count` rows evenly over the 365 days, in index order. With count 36000, index 0 gives
// 2025-07-01 and index 35999 gives offset 364, which is 2026-06-30. The product is taken in 64
// bits because index * 365 leaves the range of int from about 5.9 million rows on. count must not
// be zero.
QDate DayOf(int index, int count)
{
    return FirstDay.addDays(static_cast<qint64>(index) * Days / count);
}

// The name fillEmployees gives employee `number` (1..550), which his entries keep.
QString EmployeeName(int number)
{
    return QStringLiteral("员工%1").arg(number);
}

// Takes whole cents and returns text with two decimals, so 12000 becomes "120.00" and 10 becomes
// "0.10".
QString Money2(int cents)
{
    return QString::number(cents / 100.0, 'f', 2);
}

} // namespace

void fillEmployees(Database &db)
{
    // The lambdas below capture nothing and can still read these values because they are
    // constexpr.
    constexpr int departments = 20, employees = 550, current = 500;
    insertGeneratedRows(
        db, QStringLiteral("部门资料"), {"编号", "所属部门", "部门名称", "shopid"}, departments,
        [](int i) {
            return QVariantList{101 + i, 0, QStringLiteral("车间%1").arg(i + 1), 1 + i % 5};
        });
    insertGeneratedRows(
        db, QStringLiteral("雇员资料"),
        {"编号", "名字", "部门代码", "离职", "基本工资", "日薪", "时薪", "加班费", "shopid"},
        employees, [](int i) {
            // Employee n gets department 101 + (n - 1) % 20, the rule that fillPayroll repeats for
            // its entries. The first 500 have 离职 0 and the last 50 have 1. Base pay rises by 1.00
            // per employee, from 3000.00 to 3549.00.
            return QVariantList{i + 1,
                                EmployeeName(i + 1),
                                101 + i % departments,
                                i < current ? 0 : 1,
                                Money2(300000 + i * 100),
                                Money2(12000),
                                Money2(1500),
                                Money2(2250),
                                1 + i % 5};
        });
    // The register the finder searches holds 5,000 employees: the others left long ago, so the
    // sheet and the analysis keep the 550 above.
    insertGeneratedRows(
        db, QStringLiteral("雇员资料"), {"编号", "名字", "部门代码", "离职", "shopid"},
        5000 - employees, [](int i) {
            // Numbering goes on where the first batch stopped, so these 4,450 rows take 551 to
            // 5000 without a clash. Their wage columns are left out of the insert.
            return QVariantList{employees + i + 1, QStringLiteral("旧员工%1").arg(i + 1),
                                101 + i % departments, 1, 1 + i % 5};
        });
}

void fillPayroll(Database &db, int pieceEntries)
{
    // departments and employees must equal the values in fillEmployees, or entries would name
    // employees and departments that were not inserted.
    constexpr int departments = 20, employees = 550, operations = 2000;
    fillEmployees(db);
    insertGeneratedRows(
        db, QStringLiteral("工序价格"), {"编号", "工种代码", "工序名称", "计件价格", "助记码"},
        operations, [](int i) {
            return QVariantList{i + 1, 101 + i % departments, QStringLiteral("工序%1").arg(i + 1),
                                Money2(10 + i % 500), QStringLiteral("GX%1").arg(i + 1)};
        });
    insertGeneratedRows(db, QStringLiteral("计件数据表"),
                        {"录入单号", "输入日期", "日期", "工号", "员工姓名", "部门", "工序", "数量",
                         "单件工价", "操作人员", "单位1", "单位2"},
                        pieceEntries, [pieceEntries](int i) {
                            // Row i = 100 of 100,000 falls on the first day and goes to employee 1
                            // + 700 % 550 = 151, department 101 + 150 % 20 = 111 and operation 1 +
                            // 1300 % 2000 = 1301, with quantity 30 at 1.10.
                            const QDate day = DayOf(i, pieceEntries);
                            // 7 shares no factor with 550, so any 550 rows in a row reach each
                            // employee once. In the same way 13 and 2000 let the operations take
                            // turns.
                            const int employee = 1 + (i * 7) % employees;
                            return QVariantList{i + 1,
                                                day,
                                                day,
                                                employee,
                                                EmployeeName(employee),
                                                101 + (employee - 1) % departments,
                                                1 + (i * 13) % operations,
                                                10 + i % 40,
                                                Money2(10 + i % 500),
                                                1000,
                                                1,
                                                10 + i % 40};
                        });
    // Entries per month for time work, penalties and awards, in that order. Times twelve they make
    // 240,000, 36,000 and 36,000 rows.
    const int perMonth[] = {20000, 3000, 3000};
    insertGeneratedRows(db, QStringLiteral("计工数据表"),
                        {"录入单号", "输入日期", "工作日期", "雇员编号", "雇员姓名", "部门", "岗位",
                         "类别", "数量", "单位", "工资", "操作人员"},
                        perMonth[0] * 12, [&](int i) {
                            const QDate day = DayOf(i, perMonth[0] * 12);
                            const int employee = 1 + (i * 11) % employees;
                            // The kinds 1, 2 and 3 take turns. Kind 1 is one day at 120.00, the
                            // others two hours at 15.00, the same day and hour wages that
                            // fillEmployees gives.
                            const int kind = 1 + i % 3;
                            return QVariantList{i + 1,
                                                day,
                                                day,
                                                employee,
                                                EmployeeName(employee),
                                                101 + (employee - 1) % departments,
                                                0,
                                                kind,
                                                kind == 1 ? 1 : 2,
                                                kind == 1 ? QStringLiteral("天")
                                                          : QStringLiteral("小时"),
                                                Money2(kind == 1 ? 12000 : 1500),
                                                1000};
                        });
    // Both tables take rows of the same layout, so one lambda serves them; only the table, two
    // column names and the code 1 or 7 differ. The order of values must follow the column list,
    // with the two dates last.
    for (const bool penalty : {true, false}) {
        const int count = perMonth[penalty ? 1 : 2] * 12;
        insertGeneratedRows(
            db, penalty ? QStringLiteral("计罚数据表") : QStringLiteral("计奖数据表"),
            {"录入号", "工号", "雇员名字", "部门", "类别", "项目", "数量", "单位",
             penalty ? "扣罚" : "奖励", "操作人员", "输入日期", penalty ? "扣罚日期" : "奖励日期"},
            count, [&](int i) {
                const QDate day = DayOf(i, count);
                const int employee = 1 + (i * 17) % employees;
                return QVariantList{i + 1,
                                    employee,
                                    EmployeeName(employee),
                                    101 + (employee - 1) % departments,
                                    penalty ? 1 : 7,
                                    penalty ? 1 : 7,
                                    1,
                                    QStringLiteral("次"),
                                    Money2(1000),
                                    1000,
                                    day,
                                    day};
            });
    }
}
