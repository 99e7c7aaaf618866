#pragma once

class Database;

// The upgrade steps that only make, replace or drop indexes (and, for the cash journal, its
// storage setting): a set works without them, slower. Each brings an older set's indexes to
// what the schema files make for a new one.
void addGoodsFlowDayIndex(Database &db);
void addTradeReportIndexes(Database &db);
void addUnsettledItemsIndex(Database &db);
void dropDuplicateCashFlowAccountIndex(Database &db);
void addBusinessOverviewIndexes(Database &db);
void addStockHoldingIndexes(Database &db);
void indexCashFlowForClosing(Database &db);
void addWarehouseNameIndex(Database &db);
void indexQuoteSearch(Database &db);
void addGoodsFlowIndexes(Database &db);
void carryFlowDaySumsInGoodsIndex(Database &db);
void carrySaleLineAmountsInIndex(Database &db);
void carrySaleAmountsInDateIndexes(Database &db);
void orderGoodsCategoryIndexByKey(Database &db);
void indexSettlementPartiesAndNumbers(Database &db);
void addMoneyReportIndexes(Database &db);
void carryBranchAndAmountsInMoneyReportIndexes(Database &db);
void carryGoodsInTillDayIndex(Database &db);
void addOpenItemPartyIndexes(Database &db);
void indexSettlementSearchesAndOpenItemsByBranch(Database &db);
void addGoodsNameByKeyIndex(Database &db);
void carryNumberInGoodsFlowDayIndex(Database &db);
