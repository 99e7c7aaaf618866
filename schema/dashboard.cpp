#include "schema/dashboard.h"

#include "core/data/transaction.h"

#include <string>

namespace {

// One figure of a page. `sql` counts for every branch; `branchCondition` narrows it to the
// branch :shop. A subsystem adds the counts of its documents here.
struct DashboardCount {
    int showId;
    const char *column;
    const char *table; // the count is 0 while this table does not exist
    const char *sql;
    const char *branchCondition;
};

// Goods whose stock in a warehouse went below zero, or that lie in no warehouse at all.
const std::string StockAnomalyCount =
    std::string("select count(distinct 商品编号) from 仓库库存 where (") + StockAnomalyRows + ")";
const char *const StockAnomalies = StockAnomalyCount.c_str();
constexpr const char *StockOfBranch =
    " and 仓库编号 in (select 仓库编号 from 仓库资料 where shopid=:shop)";
constexpr const char *OfBranch = " and shopid=:shop";
// Open items not settled yet, by the kind of document that opened them: its number prefix
// (a one-letter prefix makes a 15-character number, so "JC…" numbers are not receipts).
constexpr const char *OpenSalesOut = "select count(*) from 财_借贷表 where 结算=0 and "
                                     "length(单号)=15 and 单号 like 'X%'";
constexpr const char *OpenSalesReturns = "select count(*) from 财_借贷表 where 结算=0 and "
                                         "length(单号)=15 and 单号 like 'T%'";
constexpr const char *OpenPurchaseReceipts = "select count(*) from 财_借贷表 where 结算=0 and "
                                             "length(单号)=15 and 单号 like 'J%'";
constexpr const char *OpenPurchaseReturns = "select count(*) from 财_借贷表 where 结算=0 and "
                                            "length(单号)=15 and 单号 like 'L%'";

// Orders neither completed nor stopped, and the lines still to deliver on them.
constexpr const char *OpenPurchaseOrders =
    "select count(*) from 进货订单主表 where 完成=0 and 终止=0";
constexpr const char *OpenPurchaseOrderLines =
    "select count(*) from 进货订单明细 l inner join 进货订单主表 h on h.订单号=l.单号 "
    "where l.完成=0 and h.完成=0 and h.终止=0";
constexpr const char *OpenSalesOrders = "select count(*) from 销售订单主表 where 完成=0 and 终止=0";
constexpr const char *OpenSalesOrderLines =
    "select count(*) from 销售订单明细 l inner join 销售订单主表 h on h.订单号=l.单号 "
    "where l.完成=0 and h.完成=0 and h.终止=0";
constexpr const char *OfOrderBranch = " and h.shopid=:shop";

const DashboardCount Counts[] = {
    {1, "l1", "进货订单主表", OpenPurchaseOrders, OfBranch},
    {1, "l2", "进货订单明细", OpenPurchaseOrderLines, OfOrderBranch},
    {1, "l3", "财_借贷表", OpenPurchaseReceipts, OfBranch},
    {1, "l4", "财_借贷表", OpenPurchaseReturns, OfBranch},
    {1, "l5", "仓库库存", StockAnomalies, StockOfBranch},
    {2, "l1", "销售订单主表", OpenSalesOrders, OfBranch},
    {2, "l2", "销售订单明细", OpenSalesOrderLines, OfOrderBranch},
    {2, "l3", "财_借贷表", OpenSalesOut, OfBranch},
    {2, "l4", "财_借贷表", OpenSalesReturns, OfBranch},
    {2, "l5", "仓库库存", StockAnomalies, StockOfBranch},
    {4, "l1", "财_借贷表", OpenSalesOut, OfBranch},
    {4, "l2", "财_借贷表", OpenSalesReturns, OfBranch},
    {4, "l3", "财_借贷表", OpenPurchaseReceipts, OfBranch},
    {4, "l4", "财_借贷表", OpenPurchaseReturns, OfBranch},
    // Stock documents waiting for approval, by their business code in the approval register.
    {3, "l2", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90402", OfBranch},
    {3, "l3", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90403", OfBranch},
    {3, "l4", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90404", OfBranch},
    {3, "l5", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90405", OfBranch},
    {3, "l6", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90406", OfBranch},
    {3, "l7", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90407", OfBranch},
    {3, "l8", "财_审核", "select count(*) from 财_审核 where 审核=0 and 业务编号=90408", OfBranch},
    // Counts of the branch whose stock is not applied yet.
    {3, "l1", "仓库盘点主表", "select count(*) from 仓库盘点主表 where 更新=0", OfBranch},
    // Service tickets not completed, and completed ones not collected.
    {5, "l2", "Zorvik_维护资料", "select count(*) from Zorvik_维护资料 where 完成=0", OfBranch},
    {5, "l3", "Zorvik_维护资料", "select count(*) from Zorvik_维护资料 where 完成<>0 and 收款=0",
     OfBranch},
    // Assembly quotes still quoted, returns for repair still open, follow-ups not made.
    {5, "l1", "Zorvik_配置", "select count(*) from Zorvik_配置 where 状态='报价' and 类别=1",
     OfBranch},
    {5, "l4", "Zorvik_返修管理", "select count(*) from Zorvik_返修管理 where 完成=0", OfBranch},
    {5, "l6", "Zorvik_业务跟进", "select count(*) from Zorvik_业务跟进 where 完成=0", OfBranch},
};

} // namespace

DashboardFigures RequestDashboard(Database &db, int showId, int shopId)
{
    Transaction transaction(db);
    db.exec(QStringLiteral("insert into showrunning (showid,shopid) values (:a,:b)"),
            {{QStringLiteral("a"), showId}, {QStringLiteral("b"), shopId}});
    const QStringList existing = db.handle().tables();
    DashboardFigures figures;
    for (const DashboardCount &count : Counts) {
        if (count.showId != showId)
            continue;
        if (!existing.contains(QString::fromUtf8(count.table), Qt::CaseInsensitive)) {
            figures.insert(QString::fromLatin1(count.column), 0);
            continue;
        }
        QString sql = QString::fromUtf8(count.sql);
        SqlParams params;
        if (shopId != 0) {
            sql += QString::fromUtf8(count.branchCondition);
            params.insert(QStringLiteral("shop"), shopId);
        }
        figures.insert(QString::fromLatin1(count.column), db.scalar(sql, params).toInt());
    }
    transaction.commit();
    return figures;
}
