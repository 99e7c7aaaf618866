#pragma once

#include "common/routines/session.h"
#include "core/data/database.h"
#include "core/data/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The pages of the payroll entry window, in tab order.
enum class EntryPage { TimeWork, PieceWork, Bonus, Penalty };

// What a page holds: the picked employee and the entry being typed. Quantities are kept in the
// same fixed point as money (1/10000), so a product is exactly what the page shows.
struct EntryDraft {
    int employee = 0;
    QString employeeName;
    QString departmentName;
    int department = 0; // 部门代码 taken with the employee
    int jobType = 0;    // 工种代码 taken with the employee (time work)
    Money basePay;      // 基本工资 taken with the employee (penalty item 3)
    QDate date;
    int kind = 1;      // time work: 1 计日, 2 计时, 3 加班
    int operation = 0; // piece work
    QString operationName;
    Money pieces = Money::fromInt(1); // 件单位
    Money perPiece;                   // 数量/每件
    Money quantity;                   // 计件数量, hours or days, number of times
    Money price;                      // 单件工价, rate, amount per unit
    int category = 0;                 // penalties and bonuses
    QString categoryName;
    int item = 0;
    QString itemName;
    QString note;
    bool keep = false; // 自动复制资料 (time work: 批量录入)
    int number = 0;    // the entry number last taken
};

// The penalty item priced from the employee's base pay: one day's pay.
inline constexpr int BasePayPenaltyItem = 3;

// 计件数量 from 件单位 × 数量/每件, rounded half away from zero to the two decimals shown, so
// that what is saved and priced is what the page shows.
Money PieceQuantity(Money pieces, Money perPiece);
// What the page shows as this entry's pay ("本次录入雇员工资" and the like).
Money EntryAmount(const EntryDraft &draft);
// The unit stored with an entry: time work by kind, penalties by category, bonuses "次".
QString EntryUnit(EntryPage page, const EntryDraft &draft);
// The time-work labels beside hours and rate, by kind.
QString TimeWorkRateLabel(int kind);
// One day's base pay: 基本工资 ÷ 30.
Money DayOfBasePay(Money basePay);
// Where a penalty item is chosen: item 3 is priced from the page's own employee.
void ChoosePenaltyOrBonusItem(EntryPage page, EntryDraft &draft, int item, const QString &name,
                              Money amount, const QString &note);

// One row of the employee list (员工资料视图) as the pages copy it.
struct EmployeeRow {
    int number = 0;
    QString name;
    QString departmentName;
    int department = 0;
    int jobType = 0;
    Money daily, hourly, overtime, basePay;
};

// Copies the picked employee into a page: what each page takes and what it clears.
void CopyEmployeeToPage(EntryPage page, const EmployeeRow &employee, EntryDraft &draft);
// Time work: a change of kind clears hours and rate (the rate comes with the next pick).
void ChangeTimeWorkKind(EntryDraft &draft, int kind);

// A check of a save: the message shown and the field focused when it fails.
struct EntryCheck {
    QString message;
    QString focus;
    std::function<bool(const EntryDraft &)> fails;
};

// Everything in which the four saves differ.
struct EntryPageRule {
    EntryPage page;
    QString table;
    QString numberColumn;
    QString insertSql;
    QList<EntryCheck> checks;
    // The insert's parameters (without the number, bound as :number).
    std::function<SqlParams(const EntryDraft &, const Session &)> params;
    QString logText; // followed by the employee's name
    // The catalogue row the entry is priced from, locked while saving: table and key.
    QString catalogueTable;
    std::function<int(const EntryDraft &)> catalogueKey;
    // Clears the page after a save.
    std::function<void(EntryDraft &)> clearAfterSave;
    QString focusAfterSave; // empty: unchanged
};

const EntryPageRule &PageRule(EntryPage page);
