/*
 * Computes line and batch costs with Money arithmetic alone, touching no database and keeping no
 * state.
 */
#include "stock/production/production_costing.h"

#include "schema/production_postings.h"

// Quantity 10 with 5 percent loss becomes 10.5; at price 2 the cost is 21.
MaterialCost CostMaterial(Money quantity, Money price, Money lossPercent)
{
    const Money withLoss = QuantityWithLoss(quantity, lossPercent);
    return {withLoss, price.times(withLoss)};
}

BatchCost CostBatch(Money labour, Money materials, Money other, Money quantity, UnitCostZero zero)
{
    BatchCost batch;
    batch.materials = materials;
    batch.total = labour + materials + other;
    const bool noCost =
        zero == UnitCostZero::WithoutTotal ? batch.total.isZero() : materials.isZero();
    // The quantity is the divisor, so zero leaves the unit cost at its default.
    if (!quantity.isZero() && !noCost)
        batch.unit = batch.total.dividedBy(quantity);
    return batch;
}
