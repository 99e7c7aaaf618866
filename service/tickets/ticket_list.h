#pragma once

#include "core/data/database.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class Dialect;

// The list window's filters, in the order of its radio buttons.
enum class TicketFilter { Overdue, Unfinished, Uncollected, All };
// The search box's fields: 客户名称 (also the contact), 业务单号 (either number), 机器编号,
// 回执编号.
enum class TicketSearchField { Customer, Number, MachineNo, ReceiptNo };

struct TicketSearch {
    TicketSearchField field = TicketSearchField::Customer;
    QString text;
};

// What the list reads: a select up to its where clause for DataModule::OpenPagedList, its
// values, the page keys (newest report first, the ticket number as tie) and the band caption.
struct TicketListQuery {
    QString select;
    SqlParams params;
    QStringList keys = {QStringLiteral("报障日期"), QStringLiteral("报障单号")};
    QString caption;
};

inline constexpr int RecentTicketCount = 500;
inline const QString TicketCaptionSuffix = QStringLiteral("-双击数据可进入业务详细内容");

// The list of a filter, or a search within it (a search with 超时未完成 searches 未完成; the
// caller switches the radio button). `branchAndFilter` is the session's " and shopid=…"; `now`
// marks overdue tickets. Every typed text is bound; 所有业务 without a search stops at the
// newest 500.
TicketListQuery BuildTicketList(const Dialect &dialect, TicketFilter filter,
                                const std::optional<TicketSearch> &search,
                                const QString &branchAndFilter, const QDateTime &now);

// Overdue tickets for the alert 3 s after opening, whole (not paged), earliest deadline
// first: 客户名称, 型号品牌, 故障原因, 上门, 备注.
TicketListQuery OverdueTicketsQuery(const QString &branchAndFilter, const QDateTime &now);
// One alert text per row of that query, in its order.
QString OverdueAlertText(const QString &customer, const QString &model, const QString &fault,
                         bool onSite, const QString &remark);
