#include "finance/settlement/open_items.h"

#include "common/routines/quick_settlement.h"
#include "core/data/sql_name.h"
#include "finance/settlement/settlement.h"

#include <QHash>

#include <algorithm>

namespace {

// Documents per statement: a settlement of a party's every open item stays a few statements
// and far below each engine's limit of bound values.
constexpr qsizetype DocumentsPerStatement = 400;

QList<SettleFollower> &followers()
{
    static QList<SettleFollower> list = {
        {QStringLiteral("财_客户挂账"), QStringLiteral("单号"), QStringLiteral("结算金额"),
         QStringLiteral("结算")},
        // A service ticket's fee is collected through the open item of its completion number.
        {QStringLiteral("Zorvik_维护资料"), QStringLiteral("维护单号"), QStringLiteral("收款金额"),
         QStringLiteral("收款")},
    };
    return list;
}

// One document's move of its settled total: the change, and whether it is paid in full after.
struct SettledMove {
    QString document;
    Money change;
    bool closes = false;
};

// The bound list ":<prefix>0,:<prefix>1,…" of the documents, their parameters added.
QString boundList(const QString &prefix, const QStringList &documents, SqlParams &params)
{
    QStringList names;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << u':' + name;
        params.insert(name, documents[i]);
    }
    return names.join(u',');
}

// A few hundred documents' moves bound once for the statements of every table they move:
// each document is `:d<i>` and its change `:a<i>`, named again in the statement's list and its
// closing list, so each table's update binds two values per document, and the text and values
// are made once for the target and its followers.
struct BoundMoves {
    SqlParams params;
    QString changes;   // " when :d0 then cast(:a0 as numeric)…"
    QString documents; // ":d0,:d1,…"
    QString closing;   // the documents the move pays in full, empty when none
};

BoundMoves BindMoves(const QList<SettledMove> &moves)
{
    BoundMoves bound;
    for (qsizetype i = 0; i < moves.size(); ++i) {
        const QString index = QString::number(i);
        const QString document = QStringLiteral(":d") + index;
        bound.changes += QStringLiteral(" when ") + document + QStringLiteral(" then cast(:a") +
                         index + QStringLiteral(" as numeric)");
        bound.documents += (i == 0 ? QString() : QStringLiteral(",")) + document;
        if (moves[i].closes)
            bound.closing += (bound.closing.isEmpty() ? QString() : QStringLiteral(",")) + document;
        bound.params.insert(QStringLiteral("d") + index, moves[i].document);
        bound.params.insert(QStringLiteral("a") + index, moves[i].change.toSqlText());
    }
    return bound;
}

// Moves the settled total and flag of each bound document's rows in `table`: `amountColumn`
// grows by the change, `flagColumn` is 1 where the move pays the rest and 0 elsewhere. No
// document is numbered '-' (a service ticket's 维护单号 before its completion): said in the
// statement, so that an index of the numbered rows alone serves it instead of a scan of the
// table.
void MoveSettled(Database &db, const QString &table, const QString &numberColumn,
                 const QString &amountColumn, const QString &flagColumn, const BoundMoves &bound)
{
    const QString number = SqlName(numberColumn);
    const QString flag =
        bound.closing.isEmpty()
            ? QStringLiteral("0")
            : QStringLiteral("case when %1 in (%2) then 1 else 0 end").arg(number, bound.closing);
    db.exec(QStringLiteral("update %1 set %2=%2+case %3%4 end,%5=%6 where %3 in (%7) and %3<>'-'")
                .arg(SqlName(table), SqlName(amountColumn), number, bound.changes,
                     SqlName(flagColumn), flag, bound.documents),
            bound.params);
}

// The target's and its followers' settled totals and flags, a few hundred documents per
// statement.
void MoveTargetAndFollowers(Database &db, const SettleTarget &target,
                            const QList<SettledMove> &moves)
{
    for (qsizetype first = 0; first < moves.size(); first += DocumentsPerStatement) {
        const BoundMoves bound = BindMoves(moves.mid(first, DocumentsPerStatement));
        MoveSettled(db, target.table, target.numberColumn, target.settledColumn, target.flagColumn,
                    bound);
        if (!target.followers)
            continue;
        for (const SettleFollower &f : *target.followers)
            MoveSettled(db, f.table, f.numberColumn, f.amountColumn, f.flagColumn, bound);
    }
}

// What the locked row of an item holds.
struct LockedItem {
    Money full;
    Money settled;
    bool closed = false;
};

// Locks the items' rows in number order (`documents` sorted) and reads them; the first row of a
// number stands for it.
QHash<QString, LockedItem> LockItems(Database &db, const SettleTarget &target,
                                     const QStringList &documents)
{
    QHash<QString, LockedItem> locked;
    for (qsizetype first = 0; first < documents.size(); first += DocumentsPerStatement) {
        SqlParams params;
        const QString list =
            boundList(QStringLiteral("n"), documents.mid(first, DocumentsPerStatement), params);
        // Read on a kept statement: the next settlement of as many items runs it again rather
        // than preparing it anew.
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("select %1,%2,%3,%4 from %5 where %1 in (%6) order by %1%7")
                        .arg(SqlName(target.numberColumn), target.amountExpression,
                             SqlName(target.settledColumn), SqlName(target.flagColumn),
                             SqlName(target.table), list, db.dialect().forUpdate()),
                    params);
        for (const QVariantList &row : rows) {
            const QString document = row[0].toString();
            if (!locked.contains(document))
                locked.insert(document, {Money::fromSql(row[1]), Money::fromSql(row[2]),
                                         row[3].toInt() != 0});
        }
    }
    return locked;
}

} // namespace

void AddSettleFollower(const SettleFollower &follower)
{
    followers().append(follower);
}

const SettleTarget &OpenItemTarget()
{
    static const SettleTarget target = {
        QStringLiteral("财_借贷表"),
        QStringLiteral("单号"),
        QStringLiteral(
            "case when 类别='贷' or (类别='退' and 单位编号1=-1) then 贷款 else 借款 end"),
        QStringLiteral("结算金额"),
        QStringLiteral("结算"),
        [](Database &db, const QList<SettleLine> &lines) {
            for (qsizetype first = 0; first < lines.size(); first += DocumentsPerStatement) {
                SqlParams params;
                QStringList rows;
                const qsizetype last = std::min(lines.size(), first + DocumentsPerStatement);
                for (qsizetype i = first; i < last; ++i) {
                    const SettleLine &line = lines[i];
                    const QString n = QString::number(i);
                    rows << QStringLiteral("(:a") + n + QStringLiteral(",:b") + n +
                                QStringLiteral(",:c") + n + QStringLiteral(",:d") + n +
                                QStringLiteral(",:e") + n + u')';
                    params.insert(u'a' + n, line.settlement);
                    params.insert(u'b' + n, line.document);
                    params.insert(u'c' + n, line.full.toSqlText());
                    params.insert(u'd' + n, line.before.toSqlText());
                    params.insert(u'e' + n, line.amount.toSqlText());
                }
                db.exec(QStringLiteral("insert into 财_结算明细(单号,单据号,总金额,结算金额,"
                                       "本次款项) values %1")
                            .arg(rows.join(u',')),
                        params);
            }
        },
        [](Database &db, const QString &settlement, const QStringList &documents) {
            for (qsizetype first = 0; first < documents.size(); first += DocumentsPerStatement) {
                SqlParams params{{QStringLiteral("s"), settlement}};
                const QString list = boundList(QStringLiteral("n"),
                                               documents.mid(first, DocumentsPerStatement), params);
                db.exec(QStringLiteral("delete from 财_结算明细 where 单号=:s and 单据号 in (%1)")
                            .arg(list),
                        params);
            }
        },
        &followers(),
    };
    return target;
}

QList<SettleLine> SettleItems(Database &db, const SettleTarget &target, const QString &settlement,
                              QList<SettleItem> items)
{
    items.removeIf([](const SettleItem &item) { return item.amount.isZero(); });
    // One order for every saver, so two receipts over the same items never deadlock.
    std::stable_sort(items.begin(), items.end(), [](const SettleItem &a, const SettleItem &b) {
        return a.document < b.document;
    });
    QStringList documents;
    for (const SettleItem &item : items) {
        if (item.amount < Money())
            throw SettlementRefused(
                QStringLiteral("单据%1：结算金额不能为负数!").arg(item.document));
        if (documents.isEmpty() || documents.last() != item.document)
            documents << item.document;
    }
    QHash<QString, LockedItem> locked = LockItems(db, target, documents);
    QList<SettleLine> lines;
    QList<SettledMove> moves;
    for (const SettleItem &item : items) {
        const auto row = locked.find(item.document);
        if (row == locked.end())
            throw SettlementRefused(
                QStringLiteral("单据%1：%2").arg(item.document, NoOpenItemText));
        if (row->closed)
            throw SettlementRefused(
                QStringLiteral("单据%1已结清款项，操作取消!").arg(item.document));
        SettleLine line{settlement, item.document, row->full, row->settled, item.amount};
        const Money due = line.full - line.before;
        if (item.amount > due)
            throw SettlementRefused(
                QStringLiteral("单据%1：%2").arg(item.document, OverSettleText));
        line.closes = item.amount == due;
        // A second line of the same document settles what the first left.
        row->settled += item.amount;
        row->closed = line.closes;
        if (!moves.isEmpty() && moves.last().document == item.document) {
            moves.last().change += item.amount;
            moves.last().closes = line.closes;
        } else {
            moves.append({item.document, item.amount, line.closes});
        }
        lines.append(line);
    }
    if (lines.isEmpty())
        return lines;
    target.writeLines(db, lines);
    MoveTargetAndFollowers(db, target, moves);
    return lines;
}

void ReverseSettleLines(Database &db, const SettleTarget &target, const QString &settlement,
                        const QList<SettleItem> &lines)
{
    if (lines.isEmpty())
        return;
    QList<SettledMove> moves;
    QStringList documents;
    QHash<QString, qsizetype> seen;
    for (const SettleItem &line : lines) {
        if (const auto same = seen.constFind(line.document); same != seen.cend()) {
            moves[*same].change -= line.amount;
            continue;
        }
        seen.insert(line.document, moves.size());
        moves.append({line.document, -line.amount, false});
        documents << line.document;
    }
    MoveTargetAndFollowers(db, target, moves);
    target.deleteLines(db, settlement, documents);
}
