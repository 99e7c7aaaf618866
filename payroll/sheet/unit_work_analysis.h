#pragma once

#include "core/app/messages.h"
#include "core/data/dataset.h"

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
    static QString BandCaption(const AnalysisFilter &filter);

private:
    Messages &m_messages;
    Dataset m_result;
};
