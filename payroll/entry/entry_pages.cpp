/*
 * Holds the table-driven part of payroll entry: one rule for each page, plus the small
 * calculations and draft updates the pages share. PageRule hands out a rule with the insert
 * statement, ordered checks, parameter builder and clearing step, and EntrySaver::Save runs it the
 * same way for each page. A draft is filled by CopyEmployeeToPage and ChoosePenaltyOrBonusItem,
 * checked and turned into parameters by the lambdas here, then emptied after the save. The
 * parameter builders leave out :number and :name, which Save adds itself, so the SQL texts and
 * Save must agree on those two names.
 */
#include "payroll/entry/entry_pages.h"

namespace {

QVariant Amount(Money value)
{
    return QVariant::fromValue(value);
}

// Zero counts as not entered: cleared drafts hold Money(), so this one test rejects both an
// untouched box and a negative value.
bool NotAboveZero(Money value)
{
    return value <= Money();
}

// Takes away what came with the picked employee, base pay included. The first check of each page
// then fails on the empty name until someone is picked again.
void ClearEmployee(EntryDraft &draft)
{
    draft.employee = 0;
    draft.employeeName.clear();
    draft.departmentName.clear();
    draft.department = 0;
    draft.jobType = 0;
    draft.basePay = Money();
}

// Penalties and bonuses: the same fields, checks and parameters, their own texts and columns.
EntryPageRule ItemPageRule(EntryPage page)
{
    const bool penalty = page == EntryPage::Penalty;
    const QString word = penalty ? QStringLiteral("扣罚") : QStringLiteral("奖励");
    // Focus names are built from this letter, so the date field is m7 for penalties and n7 for
    // bonuses. TJjsjfrm::Save finds the widget by its object name, so the two must match.
    const QString prefix = penalty ? QStringLiteral("m") : QStringLiteral("n");
    const QString table = penalty ? QStringLiteral("计罚数据表") : QStringLiteral("计奖数据表");
    const QString amountColumn = penalty ? QStringLiteral("扣罚") : QStringLiteral("奖励");
    const QString dayColumn = word + QStringLiteral("日期");
    // The three-argument arg fills %1 to %3 in one pass; for penalties the day column becomes
    // 扣罚日期. The price check must stay last, because Save borrows the focus of the last check when
    // quantity × price is out of range. The same goes for the lists of the other pages.
    EntryPageRule rule{
        page,
        table,
        QStringLiteral("录入号"),
        QStringLiteral(
            "insert into %1(录入号,工号,雇员名字,部门,类别,项目,备注,数量,单位,%2,操作人员,"
            "输入日期,%3)values(:number,:employee,:name,:department,:category,:item,:note,"
            ":quantity,:unit,:price,:operator,:today,:day)")
            .arg(table, amountColumn, dayColumn),
        {
            {QStringLiteral("请选择雇员!"), QStringLiteral("f2"),
             [](const EntryDraft &d) { return d.employeeName.isEmpty(); }},
            {QStringLiteral("请选择%1日期!").arg(word), prefix + QStringLiteral("7"),
             [](const EntryDraft &d) { return !d.date.isValid(); }},
            {QStringLiteral("请选择%1类别!").arg(word), prefix + QStringLiteral("8"),
             [](const EntryDraft &d) { return d.categoryName.isEmpty(); }},
            {QStringLiteral("请选择%1项目!").arg(word), prefix + QStringLiteral("9"),
             [](const EntryDraft &d) { return d.itemName.isEmpty(); }},
            {QStringLiteral("请输入%1数量!").arg(word), prefix + QStringLiteral("11"),
             [](const EntryDraft &d) { return NotAboveZero(d.quantity); }},
            {QStringLiteral("请输入%1金额!").arg(word), prefix + QStringLiteral("12"),
             [](const EntryDraft &d) { return NotAboveZero(d.price); }},
        },
        [page](const EntryDraft &d, const Session &s) {
            // The unit is worked out at save time from page and category, which is why the lambda
            // captures the page.
            return SqlParams{{"employee", d.employee},
                             {"department", d.department},
                             {"category", d.category},
                             {"item", d.item},
                             {"note", SqlText(d.note)},
                             {"quantity", Amount(d.quantity)},
                             {"unit", EntryUnit(page, d)},
                             {"price", Amount(d.price)},
                             {"operator", s.CurrentOperatorId},
                             {"today", s.CurrentDate},
                             {"day", d.date}};
        },
        QStringLiteral("录入%1工资-").arg(word),
        QStringLiteral("工资项目表"),
        [](const EntryDraft &d) { return d.item; },
        [](EntryDraft &d) {
            // With keep on, only the employee goes, and date, category, item, note, quantity and
            // price stay for the next person. Without it the whole entry is emptied and each check
            // fails until its field is filled anew.
            ClearEmployee(d);
            if (d.keep)
                return;
            d.date = QDate();
            d.category = 0;
            d.categoryName.clear();
            d.item = 0;
            d.itemName.clear();
            d.note.clear();
            d.quantity = Money();
            d.price = Money();
        },
        {},
    };
    return rule;
}

// Time work is priced from the employee's own rates, so it names no catalogue table. Save tests
// that name before it calls catalogueKey, which is an empty std::function here and would throw if
// called.
EntryPageRule TimeWorkRule()
{
    return {
        EntryPage::TimeWork,
        QStringLiteral("计工数据表"),
        QStringLiteral("录入单号"),
        QStringLiteral(
            "insert into 计工数据表(录入单号,输入日期,工作日期,雇员编号,雇员姓名,部门,岗位,类别,"
            "数量,单位,工资,操作人员)values(:number,:today,:day,:employee,:name,:department,"
            ":job,:kind,:quantity,:unit,:price,:operator)"),
        {
            {QStringLiteral("请选择雇员!"), QStringLiteral("f2"),
             [](const EntryDraft &d) { return d.employeeName.isEmpty(); }},
            {QStringLiteral("请选择工作日期!"), QStringLiteral("k3"),
             [](const EntryDraft &d) { return !d.date.isValid(); }},
            {QStringLiteral("请输入工作工时!"), QStringLiteral("k4"),
             [](const EntryDraft &d) { return NotAboveZero(d.quantity); }},
            {QStringLiteral("请输入计工工值!"), QStringLiteral("k5"),
             [](const EntryDraft &d) { return NotAboveZero(d.price); }},
        },
        // 部门 and 岗位 are the page's own employee's, taken with him.
        [](const EntryDraft &d, const Session &s) {
            return SqlParams{{"today", s.CurrentDate},
                             {"day", d.date},
                             {"employee", d.employee},
                             {"department", d.department},
                             {"job", d.jobType},
                             {"kind", d.kind},
                             {"quantity", Amount(d.quantity)},
                             {"unit", EntryUnit(EntryPage::TimeWork, d)},
                             {"price", Amount(d.price)},
                             {"operator", s.CurrentOperatorId}};
        },
        QStringLiteral("录入计工工资-"),
        {},
        {},
        [](EntryDraft &d) {
            // Hours and rate go even with keep on, as the rate belongs to the employee just
            // cleared; keep preserves only the date. The kind is untouched, so the next pick is
            // priced by the same one.
            ClearEmployee(d);
            d.quantity = Money();
            d.price = Money();
            if (!d.keep)
                d.date = QDate();
        },
        QStringLiteral("G_1"),
    };
}

EntryPageRule PieceWorkRule()
{
    return {
        EntryPage::PieceWork,
        QStringLiteral("计件数据表"),
        QStringLiteral("录入单号"),
        QStringLiteral(
            "insert into 计件数据表(录入单号,输入日期,日期,工号,员工姓名,部门,工序,数量,单件工价,"
            "操作人员,单位1,单位2)values(:number,:today,:day,:employee,:name,:department,"
            ":operation,:quantity,:price,:operator,:pieces,:perPiece)"),
        {
            {QStringLiteral("请选择计件员工!"), QStringLiteral("f2"),
             [](const EntryDraft &d) { return d.employeeName.isEmpty(); }},
            {QStringLiteral("请选择计件员工所属部门!"), QStringLiteral("G_1"),
             [](const EntryDraft &d) { return d.departmentName.isEmpty(); }},
            {QStringLiteral("请选择工作日期!"), QStringLiteral("e3"),
             [](const EntryDraft &d) { return !d.date.isValid(); }},
            {QStringLiteral("请选择计件工序!"), QStringLiteral("e5"),
             [](const EntryDraft &d) { return d.operationName.isEmpty(); }},
            {QStringLiteral("请输入计件数量!"), QStringLiteral("e21"),
             [](const EntryDraft &d) { return NotAboveZero(d.quantity); }},
            {QStringLiteral("工序价格有误,请重新输入!"), QStringLiteral("e7"),
             [](const EntryDraft &d) { return NotAboveZero(d.price); }},
        },
        [](const EntryDraft &d, const Session &s) {
            return SqlParams{{"today", s.CurrentDate},     {"day", d.date},
                             {"employee", d.employee},     {"department", d.department},
                             {"operation", d.operation},   {"quantity", Amount(d.quantity)},
                             {"price", Amount(d.price)},   {"operator", s.CurrentOperatorId},
                             {"pieces", Amount(d.pieces)}, {"perPiece", Amount(d.perPiece)}};
        },
        QStringLiteral("录入计件工资-"),
        QStringLiteral("工序价格"),
        [](const EntryDraft &d) { return d.operation; },
        [](EntryDraft &d) {
            ClearEmployee(d);
            d.quantity = Money();
            // One is also the draft's starting value, so typing only the second factor gives it as
            // the quantity: 1 × 25 = 25. Zero would make the product zero and fail the quantity
            // check.
            d.pieces = Money::fromInt(1);
            d.perPiece = Money();
            // The date stays in both cases; keep decides only whether the operation and its price
            // survive.
            if (d.keep)
                return;
            d.operation = 0;
            d.operationName.clear();
            d.price = Money();
        },
        QStringLiteral("f2"),
    };
}

} // namespace

// Only the product is rounded, not the factors: 2.5 × 1.25 = 3.125 becomes 3.13.
Money PieceQuantity(Money pieces, Money perPiece)
{
    return pieces.times(perPiece).rounded(2);
}

// No rounding to two decimals is asked for here; the window does that when it shows the figure.
// 7.5 hours at 18.50 give 138.75.
Money EntryAmount(const EntryDraft &draft)
{
    return draft.quantity.times(draft.price);
}

QString EntryUnit(EntryPage page, const EntryDraft &draft)
{
    // Kinds 2 and 3 are both counted in hours, so only kind 1 yields 天. Piece work breaks out to
    // the empty text: its insert fills 单位1 and 单位2 with the two factors instead.
    switch (page) {
    case EntryPage::TimeWork:
        return draft.kind == 1 ? QStringLiteral("天") : QStringLiteral("小时");
    case EntryPage::Penalty:
        return draft.category == 3 || draft.category == 4 ? QStringLiteral("天")
                                                          : QStringLiteral("次");
    case EntryPage::Bonus:
        return QStringLiteral("次");
    case EntryPage::PieceWork:
        break;
    }
    return {};
}

QString TimeWorkRateLabel(int kind)
{
    return kind == 1 ? QStringLiteral("每天/元") : QStringLiteral("每小时/元");
}

Money DayOfBasePay(Money basePay)
{
    return basePay.dividedBy(Money::fromInt(30));
}

void ChoosePenaltyOrBonusItem(EntryPage page, EntryDraft &draft, int item, const QString &name,
                              Money amount, const QString &note)
{
    draft.item = item;
    draft.itemName = name;
    draft.note = note;
    // Both tests are needed: a bonus item numbered 3 still takes its catalogue amount. For the
    // penalty the passed amount is ignored, and with no employee picked the price is left alone
    // until CopyEmployeeToPage works it out. Base pay 3000 gives 3000 ÷ 30 = 100.
    if (page == EntryPage::Penalty && item == BasePayPenaltyItem) {
        if (draft.employee != 0)
            draft.price = DayOfBasePay(draft.basePay);
        return;
    }
    draft.price = amount;
}

void CopyEmployeeToPage(EntryPage page, const EmployeeRow &employee, EntryDraft &draft)
{
    draft.employee = employee.number;
    draft.employeeName = employee.name;
    draft.department = employee.department;
    draft.basePay = employee.basePay;
    switch (page) {
    case EntryPage::TimeWork:
        draft.jobType = employee.jobType;
        // Only the rate of the current kind is copied, so the kind must be set before the employee
        // is picked. Anything but 1 or 2 is paid at the overtime rate.
        draft.price = draft.kind == 1   ? employee.daily
                      : draft.kind == 2 ? employee.hourly
                                        : employee.overtime;
        return;
    case EntryPage::PieceWork:
        draft.departmentName = employee.departmentName;
        if (!draft.keep) {
            draft.operation = 0;
            draft.operationName.clear();
            draft.price = Money();
        }
        return;
    case EntryPage::Penalty:
    case EntryPage::Bonus:
        draft.departmentName = employee.departmentName;
        if (!draft.keep) {
            draft.quantity = Money();
            draft.price = Money();
        }
        // Runs after the clearing above and whatever keep says, since this price depends on the
        // person: going from base pay 3000 to 4500 changes it from 100 to 150.
        if (page == EntryPage::Penalty && draft.item == BasePayPenaltyItem)
            draft.price = DayOfBasePay(employee.basePay);
        return;
    }
}

// The zero price fails the rate check of the save, so an entry switched from days to hours cannot
// be stored with the daily rate left over.
void ChangeTimeWorkKind(EntryDraft &draft, int kind)
{
    draft.kind = kind;
    draft.quantity = Money();
    draft.price = Money();
}

// Indexed by the enum's value, so the rows must follow its order: 0 time work, 1 piece work, 2
// bonus, 3 penalty. The table is built on the first call and lives until the program ends, so
// callers may hold on to the reference.
const EntryPageRule &PageRule(EntryPage page)
{
    static const EntryPageRule rules[] = {TimeWorkRule(), PieceWorkRule(),
                                          ItemPageRule(EntryPage::Bonus),
                                          ItemPageRule(EntryPage::Penalty)};
    return rules[static_cast<int>(page)];
}
