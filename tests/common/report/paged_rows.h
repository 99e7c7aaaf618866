#pragma once

#include "common/report/report_pager.h"

#include <QSet>

// Templates and rows for the pager and the preview: numbered rows, one to a band, on a square
// page.
namespace paged_rows {

// A square page with a 80 mm body: a 10 mm page header and footer leave room for six 10 mm
// bands.
inline ReportTemplate squarePage(QList<ReportBand> bands)
{
    ReportTemplate report;
    report.page.size = QStringLiteral("custom");
    report.page.customSize = {100, 100};
    ReportItem number;
    number.rect = {0, 0, 40, 10};
    number.text = QStringLiteral("第${页码}页/共${总页数}页");
    ReportItem footer = number;
    footer.text = QStringLiteral("页脚");
    bands.prepend({BandKind::PageHeader, 10, {}, {}, false, {number}});
    bands.append({BandKind::PageFooter, 10, {}, {}, false, {footer}});
    report.bands = bands;
    return report;
}

inline ReportItem item(ItemKind kind, const QString &field)
{
    ReportItem result;
    result.kind = kind;
    result.rect = {0, 0, 40, 10};
    result.field = field;
    return result;
}

inline ReportBand detail()
{
    return {BandKind::Detail, 10, {}, {}, false, {item(ItemKind::Field, QStringLiteral("编号"))}};
}

// Numbered rows, four to a category: 1-4 "A", 5-8 "B" and so on.
inline QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({i, QString(QChar(u'A' + (i - 1) / 4))});
    return rows;
}

// Counts the rows read, so a test sees what laying out a page reads.
class CountingSource : public TableSource {
public:
    using TableSource::TableSource;
    QVariant value(int row, int field) const override
    {
        rowsRead.insert(row);
        return TableSource::value(row, field);
    }
    mutable QSet<int> rowsRead;
};

inline std::shared_ptr<CountingSource> lines(QList<QVariantList> rows)
{
    return std::make_shared<CountingSource>(
        QStringList{QStringLiteral("编号"), QStringLiteral("类别")}, std::move(rows),
        QList<FieldType>{{FieldType::Kind::Integer, 0}, {}});
}

inline ReportData dataOf(ReportSourcePtr source)
{
    ReportData data;
    data.items = {{QStringLiteral("明细"), std::move(source)}};
    return data;
}

inline QStringList texts(const QList<PlacedElement> &page)
{
    QStringList result;
    for (const PlacedElement &element : page)
        result << element.text;
    return result;
}

} // namespace paged_rows
