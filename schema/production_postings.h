#pragma once

#include "core/data/money.h"
#include "schema/posting_kind.h"

// What production posts (rows of PostingKinds()). Production moves no stock and no money:
// materials leave by requisition and products come in by stock-in.
//
// A formula (成品配方, lines by 配方编号) has no approval row; its posting writes every line's
// 实际数量, the quantity of the material for one batch as the budgets read it. A budget
// (成品计算) posts nothing. A production order (生产管理主表, lines by 生产单号) gets an open
// approval row of item 90409 for its 成本总计, and every line's 总数量 is written.
const PostingKind &ProductionFormulaPosting();
const PostingKind &MaterialBudgetPosting();
const PostingKind &ProductionOrderPosting();

// A material quantity with its production loss in percent (5 means 5 %): quantity × (1 + loss ÷
// 100), rounded once to four decimals.
Money QuantityWithLoss(Money quantity, Money lossPercent);
// quantity × times ÷ over, rounded once to four decimals; `over` must not be zero.
Money ScaledQuantity(Money quantity, Money times, Money over);
