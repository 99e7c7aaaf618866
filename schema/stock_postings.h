#pragma once

#include "schema/posting_kind.h"

// What the stock documents post (rows of PostingKinds()). Every line moves 数量 × 比例 main
// units; none of them bears a cost, so the average cost stays and the flow rows record it.
//
// A transfer takes its lines out of 调出仓 and brings them into 调入仓 (two flow rows a line). A
// loss takes them out of 所属仓库 and an overflow brings them in, as the header's 损溢类型 says.
// A requisition takes them out of 领料仓, a material return brings them into 退料仓. Each leaves
// an open approval row for its amount.
const PostingKind &StockTransferPosting();
const PostingKind &StockLossPosting();
const PostingKind &MaterialRequisitionPosting();
const PostingKind &MaterialReturnPosting();

// A stock-in from production brings its lines into 进仓仓库 at their cost. A split takes
// 拆分数量 of 拆分商品 out of 拆分仓库 and brings its lines in at their prices; an assembly
// takes its lines out of 组装仓库 and brings 组装数量 of 组装商品 in at 成本价格. The incoming
// movements of the three bear their cost.
const PostingKind &StockInPosting();
const PostingKind &SplitPosting();
const PostingKind &AssemblyPosting();
// A stocktaking count (仓库盘点主表, lines 仓库盘点明细): saving one moves nothing, it only
// leaves an open approval row for its 盈亏金额. Its stock is set when it is applied
// (PostingService::applyCount); an applied count (更新 not 0) cannot be deleted.
const PostingKind &StocktakingPosting();
