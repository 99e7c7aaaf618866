/*
 * Lays out two printed reports: a table taken from an item model, and a single picture under a
 * title. For the table, column weights share out the page width and can decide its direction;
 * captions, cells and sums take their place from the same running x, so they line up. The picture
 * becomes a one-row data source that the layout finds again by dataset and field name.
 */
#include "core/report/grid_print.h"

#include "core/data/field_format.h"

#include <QAbstractItemModel>
#include <QBuffer>

QString GridTitleText(const QString &title, const QString &todayText)
{
    QString text = title;
    return text.replace(QStringLiteral("%[Today]"), todayText);
}

namespace {

constexpr double rowHeight = 6;
constexpr double titleHeight = 10;

ReportFont gridFont(double size, bool bold)
{
    ReportFont font;
    font.size = size;
    font.bold = bold;
    return font;
}

// Returns one relative width per field. Given widths are used when their number matches the
// fields; otherwise the width is estimated from the text.
QList<double> columnWeights(const ReportSource &source, const GridPrintOptions &options)
{
    QList<double> weights;
    const int fields = int(source.fieldNames().size());
    for (int f = 0; f < fields; ++f) {
        if (options.columnWidths.size() == fields) {
            weights << std::max(options.columnWidths[f], 10);
            continue;
        }
        qsizetype width = source.caption(f).size() * 2;
        // Looks at 50 rows at most, so the cost does not grow with the table; a longer text
        // further down does not widen its column.
        for (int r = 0; r < std::min(source.rowCount(), 50); ++r)
            width =
                std::max(width, FormatFieldValue(source.value(r, f), source.fieldType(f)).size());
        // A caption of 3 characters counts as 6, so a longest value of 12 makes the weight 12. The
        // limits keep an empty column visible and stop one long text from squeezing the others.
        weights << std::clamp<double>(double(width), 4, 40);
    }
    return weights;
}

} // namespace

ReportTemplate GridReportTemplate(const ReportSource &source, const GridPrintOptions &options)
{
    ReportTemplate report;
    report.font = gridFont(9, false);
    report.title = GridTitleText(options.title, options.todayText);
    const QList<double> weights = columnWeights(source, options);
    double total = 0;
    for (double weight : weights)
        total += weight;
    // An explicit page wins, then an explicit direction; otherwise nine columns, or weights adding
    // up to more than 160, turn the page. This must come before bodySize, whose width depends on
    // the page.
    if (options.page)
        report.page = *options.page;
    else
        report.page.landscape = options.landscape.value_or(weights.size() > 8 || total > 160);
    const double width = report.bodySize().width();

    ReportBand header{BandKind::PageHeader, titleHeight + rowHeight, {}, {}, false, {}};
    ReportItem title;
    title.rect = {0, 0, width, titleHeight - 2};
    title.text = report.title;
    title.font = gridFont(14, true);
    title.align = Qt::AlignHCenter | Qt::AlignVCenter;
    header.items << title;
    ReportBand detail{BandKind::Detail, rowHeight, {}, {}, false, {}};
    ReportBand summary{BandKind::Summary, rowHeight, {}, {}, false, {}};
    const QStringList fields = source.fieldNames();
    double x = 0;
    for (int f = 0; f < fields.size(); ++f) {
        // On a body 180 wide, weights 10, 20 and 30 become widths 30, 60 and 90, at x = 0, 30 and
        // 90.
        const double w = total > 0 ? width * weights[f] / total : 0;
        const FieldType type = source.fieldType(f);
        const Qt::Alignment align =
            type.isNumber() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        ReportItem caption;
        caption.rect = {x, titleHeight, w, rowHeight};
        caption.text = source.caption(f);
        caption.font = gridFont(9, true);
        caption.align = align;
        caption.border = true;
        header.items << caption;
        ReportItem cell = caption;
        cell.kind = ItemKind::Field;
        cell.text.clear();
        cell.field = fields[f];
        // The caption sits below the title in its band, while the cell starts at the top of its
        // own; left edge and size stay the same.
        cell.rect.moveTop(0);
        cell.font = report.font;
        detail.items << cell;
        // The sum copies the cell with its field name, so it adds up the column it stands under.
        // Numbers that are not decimal are right-aligned but get no sum.
        if (type.isDecimal()) {
            ReportItem sum = cell;
            sum.kind = ItemKind::Expression;
            sum.aggregate = Aggregate::Sum;
            sum.font.bold = true;
            summary.items << sum;
        }
        x += w;
    }
    // Sums under their columns, the row count on a line of its own below them.
    summary.height = 2 * rowHeight;
    ReportItem label;
    label.rect = {0, rowHeight, 20, rowHeight};
    label.text = QStringLiteral("记录数：");
    label.font = gridFont(9, true);
    ReportItem count = label;
    count.kind = ItemKind::Expression;
    count.aggregate = Aggregate::Count;
    count.text.clear();
    count.rect = {20, rowHeight, 40, rowHeight};
    summary.items << label << count;
    ReportBand footer{BandKind::PageFooter, 7, {}, {}, false, {}};
    ReportItem pageNo;
    pageNo.rect = {0, 1, width, 5};
    pageNo.text = QStringLiteral("第 ${页码} 页 / 共 ${总页数} 页");
    pageNo.font = gridFont(8, false);
    pageNo.align = Qt::AlignHCenter | Qt::AlignVCenter;
    footer.items << pageNo;
    report.bands = {header, detail, summary, footer};
    return report;
}

void PrepareGridReport(Report &report, const QAbstractItemModel *model,
                       const GridPrintOptions &options)
{
    report.reset();
    const ReportSourcePtr source = ModelSource(model, options.columns);
    // Layout and data share one source, so the template's field names match the data.
    report.setTemplate(GridReportTemplate(*source, options));
    report.setData(QStringLiteral("表格"), source);
}

void PrepareFormReport(Report &report, const QImage &picture, const QString &title)
{
    report.reset();
    // The picture travels as JPEG data in a blob field, the way stored pictures do.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    // These two names must equal image.dataset and image.field below, which refer to this row.
    report.setData(QStringLiteral("窗体"),
                   std::make_shared<TableSource>(QStringList{QStringLiteral("图片")},
                                                 QList<QVariantList>{{jpeg}}));
    ReportTemplate layout;
    layout.title = title;
    const QSizeF body = layout.bodySize();
    // Full width in the picture's proportions, capped by what the title leaves: on a body of 180
    // by 250, 1800 by 900 pixels give 90, while 1000 by 3000 would need 540 and get 240. A null
    // picture has width 0, so the fixed height also avoids dividing by it.
    const double height = picture.isNull()
                              ? 10
                              : std::min(body.height() - titleHeight,
                                         body.width() * picture.height() / picture.width());
    ReportBand band{BandKind::ReportHeader, titleHeight + height, {}, {}, false, {}};
    ReportItem caption;
    caption.rect = {0, 0, body.width(), titleHeight - 2};
    caption.text = title;
    caption.font = gridFont(14, true);
    caption.align = Qt::AlignHCenter | Qt::AlignVCenter;
    ReportItem image;
    image.kind = ItemKind::Picture;
    image.rect = {0, titleHeight, body.width(), height};
    image.dataset = QStringLiteral("窗体");
    image.field = QStringLiteral("图片");
    band.items = {caption, image};
    layout.bands = {band};
    report.setTemplate(layout);
}
