#pragma once

#include "schema/service_posting.h"

#include <optional>

class Database;

inline const QString TicketCompletedText = QStringLiteral("本维护单据已完成，不能删除!");
inline const QString TicketHasPartsText =
    QStringLiteral("本维护单据已开配件销售单，请先删除配件销售单据!");
inline const QString TicketCollectedText = QStringLiteral("本维护单据已收款，不能删除!");
inline const QString NotCompletedText = QStringLiteral("业务未完成，请完成后再执行收款~!");

// Why a ticket may not be deleted, in the order the list asks: completed, a parts sale,
// collected. Nothing when it may.
std::optional<QString> TicketDeleteRefusal(const LockedTicket &ticket);

// Deletes the ticket in one transaction, its row locked and the refusals asked again there (a
// ticket completed or given a parts sale meanwhile stays). Returns the refusal, or nothing when
// deleted; a ticket gone already counts as deleted.
std::optional<QString> DeleteTicket(Database &db, const QString &reportNo);

// Marks a completed ticket with nothing due as collected (the fee waived), in one transaction
// with its row locked. Returns the refusal (not completed, something due after all), or nothing.
std::optional<QString> WaiveTicketFee(Database &db, const QString &reportNo);
