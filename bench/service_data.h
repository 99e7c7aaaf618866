#pragma once

#include "core/data/database.h"

// Fills Zorvik_维护资料 with `count` service tickets of branches 1..5 over five years before
// 2026-06-30: 90% completed (their follow-up, receivable and statement line with them), 80%
// collected; customers 1..1000, machine numbers, receipt numbers and fault texts that searches
// find in a few or in many rows ("联想" is common, "Z9" rare). Every third ticket has a parts sale
// (A…) of 1 to 5 lines of goods 1..goodsCount out of warehouse 1 of its branch, its 配件收费
// and 利润 with it. The same count gives the same rows.
void fillServiceTickets(Database &db, int count, int goodsCount);
