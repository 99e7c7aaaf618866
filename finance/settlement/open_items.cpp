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

// Moves the settled total and flag of each document's rows in `table`, a few hundred documents
// per statement: `amountColumn` grows by the change, `flagColumn` is 1 where the move pays the
// rest and 0 elsewhere.
void MoveSettled(Database &db, const QString &table, const QString &numberColumn,
                 const QString &amountColumn, const QString &flagColumn,
                 const QList<SettledMove> &moves)
{
    for (qsizetype first = 0; first < moves.size(); first += DocumentsPerStatement) {
        const QList<SettledMove> chunk = moves.mid(first, DocumentsPerStatement);
        SqlParams params;
        QStringList documents, changes, closing;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            documents << chunk[i].document;
            changes << QStringLiteral(" when :d%1 then cast(:a%1 as numeric)").arg(i);
            params.insert(QStringLiteral("d%1").arg(i), chunk[i].document);
            params.insert(QStringLiteral("a%1").arg(i), chunk[i].change.toSqlText());
            if (chunk[i].closes)
                closing << chunk[i].document;
        }
        const QString flag =
            closing.isEmpty()
                ? QStringLiteral("0")
                : QStringLiteral("case when %1 in (%2) then 1 else 0 end")
                      .arg(SqlName(numberColumn), boundList(QStringLiteral("c"), closing, params));
        db.exec(QStringLiteral("update %1 set %2=%2+case %3%4 end,%5=%6 where %3 in (%7)")
                    .arg(SqlName(table), SqlName(amountColumn), SqlName(numberColumn),
                         changes.join(QString()), SqlName(flagColumn), flag,
                         boundList(QStringLiteral("n"), documents, params)),
                params);
    }
}

void MoveTargetAndFollowers(Database &db, const SettleTarget &target,
                            const QList<SettledMove> &moves)
{
    if (moves.isEmpty())
        return;
    MoveSettled(db, target.table, target.numberColumn, target.settledColumn, target.flagColumn,
                moves);
    if (!target.followers)
        return;
    for (const SettleFollower &f : *target.followers)
        MoveSettled(db, f.table, f.numberColumn, f.amountColumn, f.flagColumn, moves);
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
        QSqlQuery rows = db.exec(QStringLiteral("select %1,%2,%3,%4 from %5 where %1 in (%6) "
                                                "order by %1%7")
                                     .arg(SqlName(target.numberColumn), target.amountExpression,
                                          SqlName(target.settledColumn), SqlName(target.flagColumn),
                                          SqlName(target.table), list, db.dialect().forUpdate()),
                                 params);
        while (rows.next()) {
            const QString document = rows.value(0).toString();
            if (!locked.contains(document))
                locked.insert(document,
                              {Money::fromSql(rows.value(1)), Money::fromSql(rows.value(2)),
                               rows.value(3).toInt() != 0});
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
                    rows << QStringLiteral("(:a%1,:b%1,:c%1,:d%1,:e%1)").arg(i);
                    params.insert(QStringLiteral("a%1").arg(i), line.settlement);
                    params.insert(QStringLiteral("b%1").arg(i), line.document);
                    params.insert(QStringLiteral("c%1").arg(i), line.full.toSqlText());
                    params.insert(QStringLiteral("d%1").arg(i), line.before.toSqlText());
                    params.insert(QStringLiteral("e%1").arg(i), line.amount.toSqlText());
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
