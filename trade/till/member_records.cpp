/*
 * Reads members with their points totals, and the movements behind one card, as plain lists for a
 * window to show. TopMembers and Search each build a condition and pass it to read, which owns the
 * shared select and turns rows into MemberTotal values. Nothing here writes to the database.
 */
#include "trade/till/member_records.h"

#include "core/data/dialect.h"

MemberRecords::MemberRecords(Session &session, Database &db)
    : m_session(session)
    , m_db(db)
{
}

// The condition continues an existing where clause, so it is either empty or starts with "and" and
// ends with a space before the tail. Both texts go into the SQL as they stand; typed values must
// come through params. The inner join leaves out totals whose card has no customer row.
QList<MemberTotal> MemberRecords::read(const QString &condition, const SqlParams &params,
                                       const QString &tail) const
{
    QList<MemberTotal> members;
    QSqlQuery rows = m_db.exec(QStringLiteral("select m.贵宾号,n.名称,m.积分 from "
                                              "Zorvik_会员积分累计表 m join Zorvik_客户资料 n on "
                                              "n.卡号=m.贵宾号 where m.贵宾号<>0 ") +
                                   condition + tail,
                               params);
    while (m_db.next(rows))
        members.append(
            {rows.value(0).toInt(), rows.value(1).toString(), Money::fromSql(rows.value(2))});
    return members;
}

QList<MemberTotal> MemberRecords::TopMembers() const
{
    // An operator restricted to his branch sees its members only.
    const bool ownBranch = !m_session.BranchAndFilter.trimmed().isEmpty();
    // ":s" is supplied in both cases, though the statement names it only for a restricted
    // operator.
    return read(ownBranch ? QStringLiteral("and n.shopid=:s ") : QString(),
                {{"s", m_session.CurrentBranchId}},
                QStringLiteral("order by m.积分 desc limit 100"));
}

QList<MemberTotal> MemberRecords::Search(SearchBy by, const QString &text, int branch) const
{
    const QString typed = text.trimmed();
    if (typed.isEmpty() || typed == QStringLiteral("0"))
        return {};
    // The condition and its parameters grow together: each placeholder added to the text gets its
    // value in the same branch.
    SqlParams params;
    QString condition;
    if (by == SearchBy::Card) {
        bool number = false;
        const int card = typed.toInt(&number);
        if (!number)
            return {};
        condition = QStringLiteral("and m.贵宾号=:c ");
        params.insert(QStringLiteral("c"), card);
    } else {
        // Column, operator and escape clause come from code and the dialect; the typed text itself
        // is bound as ":t".
        condition =
            QStringLiteral("and %1 %2 :t%3 ")
                .arg(by == SearchBy::Name ? QStringLiteral("n.名称") : QStringLiteral("n.电话"),
                     m_db.dialect().caseInsensitiveLike(), Dialect::likeEscape());
        params.insert(QStringLiteral("t"), Dialect::likeContains(typed));
    }
    if (branch != 0) {
        condition += QStringLiteral("and n.shopid=:s ");
        params.insert(QStringLiteral("s"), branch);
    }
    return read(condition, params, QStringLiteral("order by m.积分 desc"));
}

// Rows come in the order of their own number; a card without movements gives an empty list.
QList<PointsRecord> MemberRecords::Movements(int card) const
{
    QList<PointsRecord> records;
    QSqlQuery rows = m_db.exec(QStringLiteral("select 单号,结算单号,金额,结算日期 from "
                                              "Zorvik_会员积分表 where 贵宾号=:a order by 编号"),
                               {{"a", card}});
    while (m_db.next(rows))
        records.append({rows.value(0).toString(), rows.value(1).toString(),
                        Money::fromSql(rows.value(2)), rows.value(3).toDateTime()});
    return records;
}

// Sums just the members handed in, so after TopMembers the total covers at most 100 of them.
QString MemberRecords::Caption(const QList<MemberTotal> &members)
{
    Money sum;
    for (const MemberTotal &member : members)
        sum += member.points;
    return QStringLiteral("【会员共计：%1人】【合共积分= %2】")
        .arg(members.size())
        .arg(sum.toString(2));
}
