/*
 * Turns the typed pack texts into decimal amounts for the total and the line's columns.
 */
#include "common/frame/pack_entry.h"

#include "core/data/dataset.h"
#include "core/data/field_format.h"
#include "core/data/money.h"

namespace {

Money packNumber(const QString &text)
{
    // Text that does not parse counts as zero instead of raising an error.
    return Money::parse(text.trimmed()).value_or(Money());
}

} // namespace

QString PackEntry::quantity() const
{
    return QuantityText(packNumber(perPack).times(packNumber(packs)), 2);
}

void PackEntry::writeLine(Dataset &lines) const
{
    lines.setValue(QStringLiteral("件规格"), packNumber(perPack).toSqlText());
    // Trimmed first, so leading spaces do not use up the four characters.
    lines.setValue(QStringLiteral("件单位"), unit.trimmed().left(4));
    lines.setValue(QStringLiteral("件数量"), packNumber(packs).toSqlText());
}

void RecomputePackQuantity(Dataset &lines, int decimals)
{
    // Lines in another state stay untouched; 3 packs of 12 give 36.
    if (lines.state() == Dataset::State::Edit)
        lines.setValue(QStringLiteral("数量"), lines.asMoney(QStringLiteral("件数量"))
                                                   .times(lines.asMoney(QStringLiteral("件规格")))
                                                   .rounded(decimals)
                                                   .toSqlText());
}
