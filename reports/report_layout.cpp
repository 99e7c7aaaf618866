/*
 * Turns a member row into a print template and decides when that template may replace or stand in
 * for the one on disk. MemberColumns presents the columns to the grid printer as a source without
 * rows, and MemberLayout adds the query label, group headers and totals to the bands that come
 * back. The two file functions recognise an untouched layout by comparing the file's whole
 * content, so any edit by the operator makes it count as a design to keep.
 */
#include "reports/report_layout.h"
#include "reports/report_frame.h"

#include "common/report/grid_print.h"
#include "common/report/report.h"
#include "common/report/report_source.h"

#include <QFile>

namespace {

constexpr double kLineHeight = 6;

// The member's shown columns as a source without rows, so the grid printer lays them out.
class MemberColumns : public ReportSource {
public:
    // Filters once, so every field index used below refers to the kept columns and not to the
    // member's full list.
    MemberColumns(const ReportMember &member, const QStringList &withheld)
    {
        for (const ReportColumn &column : member.columns)
            if (!column.hidden && !withheld.contains(column.field))
                m_columns << column;
    }
    int rowCount() const override { return 0; }
    QStringList fieldNames() const override
    {
        QStringList names;
        for (const ReportColumn &column : m_columns)
            names << column.field;
        return names;
    }
    QVariant value(int, int) const override { return {}; }
    FieldType fieldType(int field) const override
    {
        // A column without a declared type is laid out as text.
        return m_columns.value(field).type.value_or(FieldType{FieldType::Kind::Text, 0});
    }
    QString caption(int field) const override
    {
        const ReportColumn &column = m_columns.at(field);
        return column.caption.isEmpty() ? column.field : column.caption;
    }

private:
    QList<ReportColumn> m_columns;
};

ReportItem textItem(const QString &text, const QRectF &rect)
{
    ReportItem item;
    item.text = text;
    item.rect = rect;
    return item;
}

} // namespace

// The result depends only on the arguments. MemberLayoutWithout relies on that when it builds the
// layout again to compare it with the file.
ReportTemplate MemberLayout(const ReportMember &member, int form, const QStringList &withheld)
{
    const ReportPrintForm &print = member.printForm(form);
    GridPrintOptions options;
    // Yields a placeholder, so a title variable named 单据标题 becomes ${单据标题}.
    options.title = QStringLiteral("${%1}").arg(print.titleVariable);
    options.page = member.pagePrint;
    ReportTemplate layout = GridReportTemplate(MemberColumns(member, withheld), options);
    layout.title = print.templateName;
    const double width = layout.bodySize().width();

    ReportBand opening{BandKind::ReportHeader, kLineHeight, {}, {}, false, {}};
    opening.items << textItem(QStringLiteral("${查询内容}"), {0, 0, width, kLineHeight});
    QList<ReportBand> bands{opening};
    for (ReportBand &band : layout.bands) {
        if (band.kind == BandKind::Detail) {
            band.dataset = print.dataName;
            // The headers go in just before the detail band, in the order of member.groups, so the
            // first field is the outermost group.
            for (const QString &field : member.groups) {
                ReportBand group{
                    BandKind::GroupHeader, kLineHeight, print.dataName, field, false, {}};
                ReportItem value;
                value.kind = ItemKind::Field;
                value.field = field;
                value.rect = {0, 0, width, kLineHeight};
                value.font.bold = true;
                group.items << value;
                bands << group;
            }
        }
        if (band.kind == BandKind::Summary) {
            ReportItem totals;
            totals.kind = ItemKind::VariableList;
            // The list starts at the band's old lower edge and the band then grows by the same
            // amount: a height of 6 puts the list at 6 and makes the band 24 high.
            totals.rect = {0, band.height, width, 3 * kLineHeight};
            band.items << totals;
            band.height += 3 * kLineHeight;
        }
        bands << band;
    }
    layout.bands = bands;
    return layout;
}

bool InstallMemberLayout(const QString &folder, const ReportMember &member, int form)
{
    const QString path = ReportTemplatePath(folder, member.printForm(form).templateName);
    QFile plain(QStringLiteral(":/report/document.apt"));
    QFile present(path);
    if (present.exists()) {
        // A file that cannot be read, or that differs from the plain layout, is kept and counts as
        // success. Only an exact match goes on to be overwritten.
        if (!plain.open(QIODevice::ReadOnly) || !present.open(QIODevice::ReadOnly) ||
            present.readAll() != plain.readAll())
            return true;
    }
    return SaveTemplateFile(MemberLayout(member, form), path);
}

std::optional<ReportTemplate> MemberLayoutWithout(const QString &folder, const ReportMember &member,
                                                  int form, const QStringList &withheld)
{
    QFile present(ReportTemplatePath(folder, member.printForm(form).templateName));
    // The file must equal the full default layout byte for byte. An unreadable or edited one gives
    // nullopt.
    if (!present.open(QIODevice::ReadOnly) ||
        present.readAll() != TemplateToJson(MemberLayout(member, form)))
        return std::nullopt;
    return MemberLayout(member, form, withheld);
}
