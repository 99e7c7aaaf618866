#pragma once

#include "core/data/money.h"

#include <QString>

// The one costing of material lines and batches, shared by formulas and production orders.

// A material line: 总数量 = 数量 × (1 + 损耗 × 0.01) and 所需成本 = price × 总数量, both to four
// decimals.
struct MaterialCost {
    Money quantityWithLoss; // 总数量
    Money cost;             // 所需成本
};
MaterialCost CostMaterial(Money quantity, Money price, Money lossPercent);

// When 单件成本 is 0 besides an empty or "0" quantity box: a formula when 成本总计 is 0, an
// order when its materials (基本成本) cost 0.
enum class UnitCostZero { WithoutTotal, WithoutMaterials };

// A batch: 成本总计 = labour + 基本成本 + other, 单件成本 = 成本总计 ÷ quantity (0 for a quantity
// left empty or typed as 0).
struct BatchCost {
    Money materials; // 基本成本
    Money total;     // 成本总计
    Money unit;      // 单件成本
};
BatchCost CostBatch(Money labour, Money materials, Money other, Money quantity, UnitCostZero zero);
