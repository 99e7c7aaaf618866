#include "schema/sales_posting.h"

namespace {

constexpr int kSalesBillCode = 90105;

} // namespace

const PostingKind &SalesBillPosting()
{
    static const PostingKind kind = [] {
        PostingKind k;
        k.title = QStringLiteral("销售出仓");
        k.headerTable = QStringLiteral("销售主表");
        k.numberColumn = QStringLiteral("销售单号");
        k.lineTable = QStringLiteral("销售明细");
        k.dateColumn = QStringLiteral("销售日期");
        k.flowType = QStringLiteral("销售出仓");
        k.warehouseColumn = QStringLiteral("销售仓库");
        k.approvalCode = kSalesBillCode;
        k.approvalAmountColumn = QStringLiteral("实收金额");
        k.openItem = OpenItemRule{QStringLiteral("借"),
                                  OpenItemRule::Side::Debit,
                                  OpenItemRule::Partner::Customer,
                                  QStringLiteral("客户编号"),
                                  QStringLiteral("实收金额"),
                                  kSalesBillCode,
                                  QStringLiteral("收款期限"),
                                  QString()};
        // Lines deliver against the sales order whose 客户订单号 they carry.
        k.orderMatch = OrderMatchRule{QStringLiteral("客户订单号"), QStringLiteral("销售订单明细"),
                                      QStringLiteral("自动编号"),   QStringLiteral("销售订单主表"),
                                      QStringLiteral("客户订单号"), QStringLiteral("客户订单号")};
        // The lines' amount, and their profit as the line view works it (after the bill's
        // discount: a save takes the lines off before it rewrites the header, so they leave with
        // the discount they came with).
        const QList<QPair<QString, QString>> amountAndProfit{
            {QStringLiteral("销售金额"), QStringLiteral("round(l.数量*l.商品价格,4)")},
            {QStringLiteral("销售利润"),
             QStringLiteral(
                 "(select v.销售利润 from 销售明细视图 v where v.自动编号=l.自动编号)")}};
        // The goods sales summary's sums by goods and unit; the finance total's sales profit
        // by branch.
        k.lineDaySummaries = {
            LineDaySummary{
                QStringLiteral("销售日汇总"),
                QStringLiteral("销售日期"),
                {QStringLiteral("商品编号"), QStringLiteral("单位编号")},
                QList<QPair<QString, QString>>{{QStringLiteral("数量"), QStringLiteral("l.数量")}} +
                    amountAndProfit},
            LineDaySummary{
                QStringLiteral("销售店日汇总"), QStringLiteral("销售日期"), {}, amountAndProfit},
            // The bills' amounts due and costs by branch: the decision centre's and the finance
            // total's sales.
            LineDaySummary{QStringLiteral("销售单据日汇总"),
                           QStringLiteral("销售日期"),
                           {},
                           {{QStringLiteral("实收金额"), QStringLiteral("h.实收金额")},
                            {QStringLiteral("销售成本"), QStringLiteral("h.销售成本")}},
                           true},
            // The bills' amounts by customer: the customer sales sum.
            LineDaySummary{QStringLiteral("销售客户日汇总"),
                           QStringLiteral("销售日期"),
                           {QStringLiteral("客户编号")},
                           {{QStringLiteral("销售总额万分"), QStringLiteral("h.销售总额")},
                            {QStringLiteral("折扣金额万分"), QStringLiteral("h.折扣金额")},
                            {QStringLiteral("应交税金万分"), QStringLiteral("h.应交税金")},
                            {QStringLiteral("实收金额万分"), QStringLiteral("h.实收金额")},
                            {QStringLiteral("销售成本万分"), QStringLiteral("h.销售成本")}},
                           true,
                           true}};
        return k;
    }();
    return kind;
}
