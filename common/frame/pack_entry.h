#pragma once

#include <QString>

class Dataset;

// Lines entered by packs: 件数量 packs of 件规格 each make the line's 数量. The boxes of the
// entry panel hold the texts the operator typed; the defaults are an empty panel's.
struct PackEntry {
    QString perPack = QStringLiteral("1"); // 每件数量 (件规格)
    QString unit;                          // 件单位
    QString packs = QStringLiteral("0");   // 件数 (件数量)

    // 总数量: packs × per pack, two decimals.
    QString quantity() const;
    // The pack columns of a line being added.
    void writeLine(Dataset &lines) const;
};

// A grid edit of a stored or scratch line (not one being inserted): 数量 := 件数量 × 件规格,
// rounded to `decimals`.
void RecomputePackQuantity(Dataset &lines, int decimals);
