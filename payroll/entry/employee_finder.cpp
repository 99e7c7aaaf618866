/*
 * Builds the statements and bound values for two payroll searches, without running them: employees
 * who have not left, and the operations in use of one department. For employees, the trigger, tick
 * and deployment type decide whether to search at all and with which condition. Each condition
 * then goes through Finder, which completes the statement and binds the values that condition
 * names.
 */
#include "payroll/entry/employee_finder.h"

#include "core/data/dialect.h"

namespace {

// Looks for :text and :number in the condition and binds just those found, so a condition has to
// use exactly these names. " 42 " binds number 42, while "4a" binds -1. The condition and order
// are spliced in as they stand; only `text` may come from the user.
FinderQuery Finder(const QString &condition, const QString &order, const QString &text)
{
    // The condition follows an "and", so one containing "or" must bring its own parentheses;
    // otherwise its second half would also find employees who have left.
    FinderQuery query{QStringLiteral("select * from 员工资料视图 where 离职=0 and %1 order by %2")
                          .arg(condition, order),
                      {}};
    if (condition.contains(QStringLiteral(":text")))
        query.params.insert(QStringLiteral("text"), Dialect::likeContains(text));
    if (condition.contains(QStringLiteral(":number"))) {
        bool isNumber = false;
        const int number = text.trimmed().toInt(&isNumber);
        // No employee has number -1: a text that is no number finds nobody.
        query.params.insert(QStringLiteral("number"), isNumber ? number : -1);
    }
    return query;
}

// The column holds `text`, letter case aside, as the other search boxes match.
QString Like(const Dialect &dialect, const QString &column, const QString &text)
{
    // The escape part is joined directly to :text, so it has to bring its own leading space.
    return QStringLiteral("%1 %2 :text%3")
        .arg(column, dialect.caseInsensitiveLike(text), Dialect::likeEscape());
}

const QString ByNumber = QStringLiteral("编号 = :number");

FinderQuery ByTick(const Dialect &dialect, FinderTick tick, const QString &text)
{
    switch (tick) {
    case FinderTick::Number:
        return Finder(ByNumber, QStringLiteral("名字"), text);
    case FinderTick::Name:
        return Finder(Like(dialect, QStringLiteral("名字"), text), QStringLiteral("名字"), text);
    case FinderTick::Department:
        break;
    }
    return Finder(Like(dialect, QStringLiteral("入职部门"), text), QStringLiteral("入职部门,名字"),
                  text);
}

} // namespace

std::optional<FinderQuery> FinderStatement(const Dialect &dialect, FinderTick tick,
                                           FinderTrigger trigger, bool internet,
                                           const QString &text)
{
    const bool byNumber = tick == FinderTick::Number;
    switch (trigger) {
    case FinderTrigger::Typing:
        // Internet clients wait for Enter or the button when searching by number; names and
        // departments are still searched while typing.
        if (internet && byNumber)
            return std::nullopt;
        return ByTick(dialect, tick, text);
    case FinderTrigger::Enter:
        if (!internet)
            return std::nullopt;
        // Enter widens the number tick to names: "12" finds number 12 or a name containing "12".
        // For a text that is no number, the number half matches nobody and the name half decides.
        if (byNumber)
            return Finder(QStringLiteral("(%1 or %2)")
                              .arg(ByNumber, Like(dialect, QStringLiteral("名字"), text)),
                          QStringLiteral("名字"), text);
        return ByTick(dialect, tick, text);
    case FinderTrigger::Button:
        if (!internet || !byNumber)
            return std::nullopt;
        // Here the number is compared as text, so "12" also finds 112 and 120. Both halves share
        // the single :text value.
        return Finder(QStringLiteral("(%1 or %2)")
                          .arg(Like(dialect, QStringLiteral("cast(编号 as varchar(20))"), text),
                               Like(dialect, QStringLiteral("名字"), text)),
                      QStringLiteral("名字"), text);
    }
    // Each trigger above returns by itself; this serves only a value outside the enum.
    return std::nullopt;
}

FinderQuery OperationStatement(const Dialect &dialect, int department, const QString &text)
{
    FinderQuery query{QStringLiteral("select 编号,工序名称,计件价格 from 工序价格 where "
                                     "工种代码=:department and 停用=0"),
                      {{"department", department}}};
    // With an empty text both the condition and its :text value are left out, so the two always go
    // together. The parentheses keep the "or" within the department and in-use filter.
    if (!text.isEmpty()) {
        query.sql += QStringLiteral(" and (%1 or %2)")
                         .arg(Like(dialect, QStringLiteral("助记码"), text),
                              Like(dialect, QStringLiteral("工序名称"), text));
        query.params.insert(QStringLiteral("text"), Dialect::likeContains(text));
    }
    query.sql += QStringLiteral(" order by 工序名称");
    return query;
}
