#pragma once

#include <QString>

#include <functional>
#include <optional>

class DataModule;
class DocumentFrame;
class Messages;
class QWidget;
struct Session;

// The buttons beside a sales bill's order box, usable while editing: "..." picks an open order
// of the branch through the finder (`caller`: 3, or 31 for the enterprise bill) and runs
// `picked`; SB2 "导入订单" brings the order's open lines in (ImportSalesOrderLines).
QWidget *SalesOrderButtons(Session &session, DataModule &dm, Messages &messages,
                           DocumentFrame &frame, int caller, bool deliveryData,
                           const std::function<void()> &picked);

// The customer's open order lines of a goods in a list ("显示订单"); a double click on a line
// hands its 客户订单号 back. Nothing when there is none or the list was closed.
std::optional<QString> PickOpenOrderLine(DataModule &dm, int customer, int goods, QWidget *parent);
