#include "schema/sales_return_posting.h"

const PostingKind &SalesReturnPosting()
{
    static const PostingKind kind = [] {
        constexpr int code = 90106;
        PostingKind back;
        back.title = QStringLiteral("销售退货");
        back.headerTable = QStringLiteral("销售退货主表");
        back.numberColumn = QStringLiteral("单号");
        back.lineTable = QStringLiteral("销售退货明细");
        back.dateColumn = QStringLiteral("退货日期");
        back.flowType = QStringLiteral("销售退货");
        back.warehouseColumn = QStringLiteral("仓号");
        back.totalColumn = QStringLiteral("金额");
        back.approvalCode = code;
        back.approvalAmountColumn = QStringLiteral("金额");
        back.openItem = OpenItemRule{QStringLiteral("贷"),
                                     OpenItemRule::Side::Credit,
                                     OpenItemRule::Partner::Customer,
                                     QStringLiteral("编号"),
                                     QStringLiteral("金额"),
                                     code,
                                     QStringLiteral("付款期限"),
                                     QString()};
        // The finance total's return profit and the decision centre's return cost, by branch:
        // the cost in the units the lines' sum takes it (each line's 数量 × 进价 rounded to four
        // decimals), the profit as the line view works it.
        back.lineDaySummaries = {LineDaySummary{
            QStringLiteral("销售退货店日汇总"),
            QStringLiteral("退货日期"),
            {},
            {{QStringLiteral("退货金额"), QStringLiteral("round(l.数量*l.商品价格,4)")},
             {QStringLiteral("退货成本"),
              QStringLiteral("cast(round((l.数量*l.进价)*10000) as bigint)/10000.0")},
             {QStringLiteral("退货利润"),
              QStringLiteral(
                  "(select v.退货利润 from 退货明细视图 v where v.自动编号=l.自动编号)")}}}};
        return back;
    }();
    return kind;
}
