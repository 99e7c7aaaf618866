/*
 * Collects the figures of a business overview: the present standing of each branch, and the
 * income, outgoings and cost of a date range by kind of business. RequestBusinessOverview first
 * commits a record of the request, then under one snapshot lists the branches, has readStandings
 * fill them in place and has readLines add up the period. Both work through an OverviewReader,
 * which holds the branch filter and the names of the existing sources, so a figure whose source is
 * absent keeps its default. A shopid of 0 stands for all branches throughout.
 */
#include "schema/business_overview.h"

#include "core/data/dialect.h"
#include "core/data/read_snapshot.h"
#include "core/data/transaction.h"
#include "schema/stock_value.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

// Callers write the SQL, with branch() for the filter, and hand it to grouped or sums, which check
// that the source exists and bind :shop themselves.
class OverviewReader {
public:
    OverviewReader(Database &db, int shopid)
        : m_db(db)
        , m_shopid(shopid)
    {
        // Views count as sources too. The names are read once, so a table created later goes
        // unnoticed by this reader.
        for (QSql::TableType type : {QSql::Tables, QSql::Views})
            for (const QString &name : db.handle().tables(type))
                m_existing.insert(name.toLower());
    }

    bool exists(const char *source) const
    {
        return m_existing.contains(QString::fromUtf8(source).toLower());
    }

    // " and <column>=:shop" when one branch is asked for.
    QString branch(const char *column) const
    {
        // The text begins with " and ", so it can only follow an existing condition; statements
        // without one of their own use "where 1=1".
        return m_shopid == 0 ? QString()
                             : QStringLiteral(" and %1=:shop").arg(QString::fromUtf8(column));
    }

    // One pass over a source grouped by branch: `select shopid, figures… from … group by`.
    void grouped(const char *source, const QString &sql, const SqlParams &extra,
                 const std::function<void(BranchStanding &, const QSqlQuery &)> &take)
    {
        if (!exists(source))
            return;
        SqlParams params = extra;
        // Bound under the same test that branch() uses, so the parameter is present exactly when
        // the text names it.
        if (m_shopid != 0)
            params.insert(QStringLiteral("shop"), m_shopid);
        QSqlQuery rows = m_db.exec(sql, params);
        // Column 0 must be the shopid. A row whose branch is not in `m_branches` yields a null
        // pointer and is skipped, and a branch without rows keeps its defaults.
        while (m_db.next(rows))
            if (BranchStanding *standing = m_branches.value(rows.value(0).toInt()))
                take(*standing, rows);
    }

    // A period sum: the figures of one statement (0 while its source does not exist).
    QList<Money> sums(const char *source, const QString &sql, const SqlParams &days, int count)
    {
        // Sized up front, so callers can index up to count - 1 even when the source is missing.
        QList<Money> all(count);
        if (!exists(source))
            return all;
        SqlParams params = days;
        if (m_shopid != 0)
            params.insert(QStringLiteral("shop"), m_shopid);
        QSqlQuery row = m_db.exec(sql, params);
        // An aggregate without "group by" returns one row even when nothing matches, and a null
        // sum then reads as 0.
        if (m_db.next(row))
            for (int i = 0; i < count; ++i)
                all[i] = Money::fromUnits(row.value(i).toLongLong());
        return all;
    }

    // Points into the caller's list and owns nothing. readStandings fills it before its first call
    // of grouped, which would drop every row if the map were empty.
    QHash<int, BranchStanding *> m_branches;
    Database &db() const { return m_db; }
    int shopid() const { return m_shopid; }

private:
    Database &m_db;
    int m_shopid;
    QSet<QString> m_existing;
};

// For columns built with SqlSumInUnits, whose sums are read as whole integers.
Money unitsOf(const QSqlQuery &row, int column)
{
    return Money::fromUnits(row.value(column).toLongLong());
}

void readStandings(OverviewReader &r, QList<BranchStanding> &branches)
{
    // The addresses stay valid only while the list is neither resized nor detached, so nothing may
    // be appended to it while the reader is in use.
    for (BranchStanding &standing : branches)
        r.m_branches.insert(standing.shopid, &standing);
    // Stock as the finance total's row 21 reads it, and the dashboard's anomalies, as the
    // postings keep them per branch.
    if (r.exists("库存金额汇总")) {
        const QHash<int, StockStanding> stock = ReadStockStanding(r.db(), r.shopid());
        // The result is keyed by shopid, and entries for branches outside the list are passed
        // over, as in grouped.
        for (auto it = stock.cbegin(); it != stock.cend(); ++it)
            if (BranchStanding *standing = r.m_branches.value(it.key())) {
                standing->stockValue = it.value().value;
                standing->stockQuantity = it.value().quantity;
                standing->anomalies = it.value().anomalies;
                standing->anomalyValue = it.value().anomalyValue;
            }
    }
    r.grouped("财_账户",
              QStringLiteral("select shopid,%1,count(*) from 财_账户 where 1=1%2 group by shopid")
                  .arg(SqlSumInUnits(QStringLiteral("金额")), r.branch("shopid")),
              {}, [](BranchStanding &b, const QSqlQuery &q) {
                  b.accounts = unitsOf(q, 1);
                  b.accountCount = q.value(2).toInt();
              });
    // The rows of 客户结算视图 and 供应商结算视图 (the open items of customers and of
    // suppliers) in one pass over their table's unsettled amounts.
    r.grouped(
        "财_借贷表",
        QStringLiteral("select shopid,%1,%2 from 财_借贷表 where 结算=0%3 group by shopid")
            .arg(SqlSumInUnits(
                     QStringLiteral("case when 单位编号<>-1 then 借款-结算金额 else 0 end")),
                 SqlSumInUnits(QStringLiteral("case when 单位编号1<>-1 then 贷款-结算金额 else 0 "
                                              "end")),
                 r.branch("shopid")),
        {}, [](BranchStanding &b, const QSqlQuery &q) {
            b.receivable = unitsOf(q, 1);
            // Payables are shown negated: a 贷款 of 500 with 200 settled gives -300. A row where
            // both 单位编号 and 单位编号1 differ from -1 counts in both sums.
            b.payable = -unitsOf(q, 2);
        });
    // Each loan by its own kind: 结算金额 is what was collected of a lent loan or repaid of a
    // borrowed one, never to be taken off the other kind's amount.
    r.grouped("财_借贷业务",
              QStringLiteral("select shopid,%1,%2 from 财_借贷业务 where 1=1%3 group by shopid")
                  .arg(SqlSumInUnits(QStringLiteral(
                           "case when 借贷类别<>0 then 借出金额-结算金额 else 0 end")),
                       SqlSumInUnits(QStringLiteral(
                           "case when 借贷类别=0 then 借入金额-结算金额 else 0 end")),
                       r.branch("shopid")),
              {}, [](BranchStanding &b, const QSqlQuery &q) {
                  b.lent = unitsOf(q, 1);
                  // Negated like the payables: 1000 borrowed with 400 repaid gives -600.
                  b.borrowed = -unitsOf(q, 2);
              });
    struct Count {
        const char *table;
        const char *condition;
        // A pointer to member lets the one loop below write each count into its own field.
        int BranchStanding::*field;
    };
    // Table and condition are pasted into the SQL as they are, so only fixed literals belong here.
    // A condition needs its leading " and " because it follows "where 1=1".
    const Count counts[] = {
        {"雇员资料", " and 离职=0", &BranchStanding::employees},
        {"Zorvik_客户资料", "", &BranchStanding::customers},
        {"供货商资料", "", &BranchStanding::suppliers},
        {"部门资料", " and 编号<>0", &BranchStanding::departments},
        {"仓库资料", "", &BranchStanding::warehouses},
        {"商品资料", "", &BranchStanding::goods},
    };
    for (const Count &count : counts)
        r.grouped(count.table,
                  QStringLiteral("select shopid,count(*) from %1 where 1=1%2%3 group by shopid")
                      .arg(QString::fromUtf8(count.table), QString::fromUtf8(count.condition),
                           r.branch("shopid")),
                  {}, [&count](BranchStanding &b, const QSqlQuery &q) {
                      // Capturing `count` by reference holds because grouped runs the lambda
                      // before it returns.
                      b.*count.field = q.value(1).toInt();
                  });
}

// Returns the same six lines in the same order whatever the data, since a missing source only
// leaves zeros. With shopid 0 the sums take in every row of the range, without the match against
// the branch list that grouped makes.
QList<PeriodLine> readLines(OverviewReader &r, const QDate &from, const QDate &to)
{
    // One set of parameters serves all the statements below, while `dated` puts the matching
    // condition on the date column of each.
    const SqlParams days = Dialect::dayRangeParams(from, to);
    const auto dated = [](const char *column) {
        return Dialect::dayRange(QString::fromUtf8(column));
    };
    QList<PeriodLine> lines;
    // The sales bills' and till sales' amounts from their daily totals per branch, one row per
    // day and branch instead of every bill of the range.
    QList<Money> s = r.sums("销售单据日汇总",
                            QStringLiteral("select %1,%2 from 销售单据日汇总 where %3%4")
                                .arg(SqlSumInUnits(QStringLiteral("实收金额")),
                                     SqlSumInUnits(QStringLiteral("销售成本")), dated("日期"),
                                     r.branch("shopid")),
                            days, 2);
    // The values after the caption are money in, money out and cost. Sales of 1000 that cost 700
    // give 1000, 0 and 700.
    lines.push_back({QStringLiteral("销售出仓"), s[0], Money(), s[1]});
    const QList<Money> till = r.sums(
        "销售pos单据日汇总",
        QStringLiteral("select %1 from 销售pos单据日汇总 where %2%3")
            .arg(SqlSumInUnits(QStringLiteral("实收金额")), dated("日期"), r.branch("shopid")),
        days, 1);
    // The till lines' cost from their daily totals per branch (kept to four decimals, as the
    // lines are), one row per day and branch instead of every line with its sale.
    const QList<Money> tillCost = r.sums(
        "销售pos店日汇总",
        QStringLiteral("select %1 from 销售pos店日汇总 where %2%3")
            .arg(SqlSumInUnits(QStringLiteral("进货金额")), dated("日期"), r.branch("shopid")),
        days, 1);
    // Amount and cost come from two sources that are checked separately, so one can be zero while
    // the other is not.
    lines.push_back({QStringLiteral("POS销售"), till[0], Money(), tillCost[0]});
    const QList<Money> returned = r.sums(
        "销售退货主表",
        QStringLiteral("select %1 from 销售退货主表 where %2%3")
            .arg(SqlSumInUnits(QStringLiteral("金额")), dated("退货日期"), r.branch("shopid")),
        days, 1);
    // The return lines' cost (each line's 数量 × 进价 to four decimals) from their daily totals
    // per branch.
    const QList<Money> returnedCost = r.sums(
        "销售退货店日汇总",
        QStringLiteral("select %1 from 销售退货店日汇总 where %2%3")
            .arg(SqlSumInUnits(QStringLiteral("退货成本")), dated("日期"), r.branch("shopid")),
        days, 1);
    // Both figures are negated, so adding up the lines takes returns off the sales: goods returned
    // for 200 that cost 150 give 0, -200 and -150.
    lines.push_back({QStringLiteral("销售退货"), Money(), -returned[0], -returnedCost[0]});
    s = r.sums("Zorvik_维护资料",
               QStringLiteral("select %1,%2 from Zorvik_维护资料 where 完成<>0 and %3%4")
                   .arg(SqlSumInUnits(QStringLiteral("人工收费+配件收费+上门服务费")),
                        SqlSumInUnits(QStringLiteral("利润")), dated("完成日期"),
                        r.branch("shopid")),
               days, 2);
    // The table is summed for profit, not cost, so the cost is derived: charges of 300 with a 利润
    // of 120 give 180.
    lines.push_back({QStringLiteral("维修服务"), s[0], Money(), s[0] - s[1]});
    s = r.sums("财_收支主表",
               QStringLiteral("select %1,%2 from 财_收支主表 where %3%4")
                   .arg(SqlSumInUnits(QStringLiteral("case when 收支<>0 then 金额 else 0 end")),
                        SqlSumInUnits(QStringLiteral("case when 收支=0 then 金额 else 0 end")),
                        dated("日期"), r.branch("shopid")),
               days, 2);
    // One pass over the table feeds this line and the next: rows with a nonzero 收支 are income,
    // those with 0 are expenses, which are negated.
    lines.push_back({QStringLiteral("其它收入"), s[0], Money(), Money()});
    lines.push_back({QStringLiteral("其它支出"), Money(), -s[1], Money()});
    return lines;
}

} // namespace

BusinessOverview RequestBusinessOverview(Database &db, const QDate &from, const QDate &to,
                                         int shopid, const QString &operatorName)
{
    {
        // Committed in a block of its own, so the record stays even if a read below fails, and the
        // transaction object is gone before the snapshot opens.
        Transaction record(db);
        // A null operator name is replaced by a non-null empty string, and a longer one is cut to
        // its first 10 characters.
        db.exec(QStringLiteral("insert into jytjb (begindate,enddate,shopid,操作员,请求时间) "
                               "values (:a,:b,:c,:d,:e)"),
                {{QStringLiteral("a"), from},
                 {QStringLiteral("b"), to},
                 {QStringLiteral("c"), shopid},
                 {QStringLiteral("d"),
                  operatorName.isNull() ? QStringLiteral("") : operatorName.left(10)},
                 {QStringLiteral("e"),
                  QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec())}});
        record.commit();
    }
    // Lives until the function returns, so the branch list, the standings and the period lines are
    // all read under it.
    ReadSnapshot snapshot(db);
    BusinessOverview overview;
    // The shopid is bound twice: as :all, where 0 lets every branch through, and as :shop. An id
    // without a row in 企业体系 gives an empty branch list, though the period lines are still
    // computed.
    QSqlQuery branches =
        db.exec(QStringLiteral("select autoid,shop from 企业体系 where (:all=0 or autoid=:shop) "
                               "order by autoid"),
                {{QStringLiteral("all"), shopid}, {QStringLiteral("shop"), shopid}});
    while (db.next(branches)) {
        BranchStanding standing;
        standing.shopid = branches.value(0).toInt();
        standing.name = branches.value(1).toString();
        overview.branches << standing;
    }
    // Comes after the loop because readStandings stores the addresses of the list's elements,
    // which a later append could move.
    OverviewReader reader(db, shopid);
    readStandings(reader, overview.branches);
    overview.lines = readLines(reader, from, to);
    return overview;
}
