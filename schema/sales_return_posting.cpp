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
        return back;
    }();
    return kind;
}
