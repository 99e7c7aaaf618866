#pragma once

#include "common/report/print_document.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/data/money.h"

#include <optional>

class Messages;

// The weight tally of Tzljsfrm ("重量计算功能"): the pieces of a weighing, numbered in the
// order they were weighed, kept in the local file's 临时重量计算表. A deleted piece's number
// is never given again. Weights are exact decimals, so the totals are too.
class WeightTally {
public:
    explicit WeightTally(DatabasePtr local);

    Dataset &pieces() { return m_pieces; }
    // "清空重来" (and every opening): an empty tally numbered from 1.
    void Clear();
    // "请输入重量": the typed weight becomes the next piece. Empty text, a non-number, 0 and
    // less are refused ("请输入重量!", told).
    bool Add(Messages &messages, const QString &typed);

    struct Totals {
        Money weight;   // 总重量
        int pieces = 0; // 总件数
        Money average;  // 均重量, four decimals
    };
    Totals totals() const;
    // "打印数据": the weighing sheet 重量计算表 with the pieces as "重量计算"; nothing for an
    // empty tally.
    std::optional<PrintJob> PrintJobOf(const QString &companyName, bool design) const;

private:
    DatabasePtr m_local;
    Dataset m_pieces;
    int m_next = 1;
};
