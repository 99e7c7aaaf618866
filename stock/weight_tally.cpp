/*
 * Sums weights typed in piece by piece, holding them in the local table 临时重量计算表. The constructor
 * only prepares the query; Clear empties the table and opens m_pieces, so it has to run before
 * Add, totals or PrintJobOf.
 */
#include "stock/weight_tally.h"

#include "common/report/report_source.h"
#include "common/routines/messages.h"

WeightTally::WeightTally(DatabasePtr local)
    : m_local(local)
    , m_pieces(local)
{
    m_pieces.setSql(QStringLiteral("select 编号,序号,重量 from 临时重量计算表 order by 编号"));
    m_pieces.setUpdateTable(QStringLiteral("临时重量计算表"), {QStringLiteral("编号")});
}

void WeightTally::Clear()
{
    m_pieces.close();
    m_local->exec(QStringLiteral("delete from 临时重量计算表"));
    m_next = 1;
    m_pieces.open();
}

bool WeightTally::Add(Messages &messages, const QString &typed)
{
    const std::optional<Money> weight = Money::parse(typed.trimmed());
    // Text that is no number is refused like 0 or -2, so each stored piece weighs more than zero.
    if (!weight || *weight <= Money()) {
        messages.ShowInfo(QStringLiteral("请输入重量!"));
        return false;
    }
    m_pieces.append();
    m_pieces.setValue(QStringLiteral("序号"), m_next);
    m_pieces.setValue(QStringLiteral("重量"), QVariant::fromValue(*weight));
    m_pieces.post();
    // Advanced only after post, so a piece that failed to post leaves its number free.
    ++m_next;
    return true;
}

WeightTally::Totals WeightTally::totals() const
{
    Totals totals;
    for (int row = 0; row < m_pieces.recordCount(); ++row) {
        totals.weight += Money::fromSql(m_pieces.valueAt(row, QStringLiteral("重量")));
        ++totals.pieces;
    }
    // Avoids dividing by zero when there are no pieces; 2.5 and 3.5 give weight 6, pieces 2 and
    // average 3.
    if (totals.pieces > 0)
        totals.average = totals.weight.dividedBy(Money::fromInt(totals.pieces));
    return totals;
}

// The job points at m_pieces, so the tally must outlive it.
std::optional<PrintJob> WeightTally::PrintJobOf(const QString &companyName, bool design) const
{
    if (m_pieces.recordCount() == 0)
        return std::nullopt;
    PrintJob job;
    job.templateName = QStringLiteral("重量计算表");
    job.data = {{QStringLiteral("重量计算"), DatasetSource(&m_pieces)}};
    job.variables = {{QStringLiteral("单据标题"), companyName + QStringLiteral("重量计算单")}};
    job.design = design;
    return job;
}
