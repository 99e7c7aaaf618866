#pragma once

#include "trade/sales/sales_bill.h"

// The sales bills' side of the sales orders: lines carry the order's 客户订单号, and every
// save, modify and delete of a bill counts again, inside its transaction, what the orders its
// lines named before and after the change have been delivered (the bill's postings do the
// same with its lines; this recount is the window's own step and changes nothing further).
class SalesOrderPick : public SalesOrderLink {
public:
    bool active() const override { return true; }
    QString customerOrderNumber(Database &db, const QString &orderNumber) override;
    void MarkSalesOrderDone(Database &db, const QStringList &customerOrderNumbers) override;
};

// Question before imported lines replace lines typed already.
inline const QString ReplaceLinesQuestion =
    QStringLiteral("导入订单将替换已输入的销售明细，是否继续?");

// The open lines of the bill's order (订单编号) into the bill, replacing its lines after a
// question when it has any: each with what is left to deliver (数量 − 完成数量), the order's
// unit, price, remark, packs and 客户订单号, at the goods' current cost in that unit. With
// `deliveryData` the order's telephone, address and prepayment come into the header too.
// False when there is no order, nothing open or the operator declined.
bool ImportSalesOrderLines(DocumentFrame &frame, DataModule &dm, Messages &messages,
                           bool deliveryData);

// The customer's open order lines of one goods (newest customer order number first), for the
// enterprise bill's "显示订单": 订货客商, 客户订单号, 交货日期, 数量, 完成数量, 单位, 商品价格.
void OpenOrderLinesOfGoods(DataModule &dm, Dataset &rows, int customer, int goods);
