#pragma once

#include "common/routines/messages.h"
#include "core/data/dataset.h"

#include <functional>

// The piece-work analysis: the piece-work entries of a date range summed per department,
// employee and operation. Sums of money are exact (taken in 1/10000 units).
struct AnalysisFilter {
    bool byDepartment = false; // the name box holds a department name, else an employee name
    QString name;
    QString operation;
    QDate from, to;
};

class UnitWorkAnalysis {
public:
    UnitWorkAnalysis(DatabasePtr db, Messages &messages);

    Dataset &result() { return m_result; }
    // False, with the message shown, for a reversed range.
    bool Load(const AnalysisFilter &filter);
    // 件数量, 总数量 and 总金额 over the result.
    struct Totals {
        Money pieces, quantity, amount;
    };
    Totals totals() const;
    // The sums of one group of rows (the rows whose `fields` hold `values`), as a group row
    // shows them: "（件数量= #.## 件）, （总数量= #.##）, （总金额= ￥0.00）".
    QString GroupSummary(const QStringList &fields, const QVariantList &values) const;
    static QString BandCaption(const AnalysisFilter &filter);
    // The name an export or preview goes under.
    static QString ExportTitle() { return QStringLiteral("员工计件明细汇总分析"); }

private:
    Totals sumOf(const std::function<bool(int row)> &counts) const;

    Messages &m_messages;
    const Dialect m_dialect;
    Dataset m_result;
};
