/*
 * Builds report layouts in code, for a grid's rows or for a picture of a form, and puts them with
 * their data into a Report. For a grid, the model's columns are wrapped as a source; where the
 * model holds group rows, a second source hides them and offers their texts as extra trailing
 * fields. The layout is then generated from that same source, so its field names, captions and
 * types match the data it prints. Positions and sizes are in mm, font sizes in points.
 */
#include "common/report/grid_print.h"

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
constexpr double gridFontSize = 9;
constexpr double smallestFontSize = 5;
// About the width of one character of the grid's font per point of its size, mm (a Chinese
// character counts two).
constexpr double characterWidth = 0.18;
// A grouped grid's rows print with one field per group level holding the group's text.
const QString groupFieldPrefix = QStringLiteral("#group");

// The data rows of a model whose group rows head their groups: each data row also carries the
// texts of the groups it lies in, so that the report's group bands print them.
class GroupedSource : public ReportSource {
public:
    // Walks the model once, keeping in texts the headings open at the current row. Row numbers and
    // texts are fixed here, so the model's rows must not be added, removed or moved while this
    // source is in use.
    GroupedSource(ReportSourcePtr rows, const QAbstractItemModel &model)
        : m_rows(std::move(rows))
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            const QVariant level = index.data(GridGroupLevelRole);
            if (!level.isValid()) {
                m_dataRows << row;
                m_texts << texts;
                continue;
            }
            // A heading closes the groups at its own level and deeper before it opens: with A, B
            // open, a level 1 heading C leaves A, C, and a level 0 heading D leaves D alone.
            texts = texts.mid(0, level.toInt());
            texts << index.data(GridGroupTextRole).toString();
            m_levels = std::max(m_levels, int(texts.size()));
        }
    }
    int levels() const { return m_levels; }
    int rowCount() const override { return int(m_dataRows.size()); }
    QStringList fieldNames() const override
    {
        // Group fields come last, so the wrapped source's field numbers stay valid and
        // GridReportTemplate can take them off the end.
        QStringList fields = m_rows->fieldNames();
        for (int level = 0; level < m_levels; ++level)
            fields << groupFieldPrefix + QString::number(level);
        return fields;
    }
    QVariant value(int row, int field) const override
    {
        // The row counts data rows only and is mapped back to the model: with headings in rows 0
        // and 3, row 2 here reads model row 4. A data row under fewer groups than m_levels gives
        // an empty text for the deeper fields.
        const int own = int(m_rows->fieldNames().size());
        return field < own ? m_rows->value(m_dataRows[row], field)
                           : QVariant(m_texts[row].value(field - own));
    }
    FieldType fieldType(int field) const override
    {
        return field < m_rows->fieldNames().size() ? m_rows->fieldType(field) : FieldType{};
    }
    QString caption(int field) const override { return m_rows->caption(field); }

private:
    ReportSourcePtr m_rows;
    QList<int> m_dataRows;
    QList<QStringList> m_texts; // per data row, outermost group first
    int m_levels = 0;
};

ReportFont gridFont(double size, bool bold)
{
    ReportFont font;
    font.size = size;
    font.bold = bold;
    return font;
}

// The weights are proportions, not mm. Screen widths count only when there is one for each field;
// otherwise a caption character counts two and a value character one, so a three-character caption
// over a longest value of 12 gives 12.
QList<double> columnWeights(const ReportSource &source, const GridPrintOptions &options, int fields)
{
    QList<double> weights;
    for (int f = 0; f < fields; ++f) {
        if (options.columnWidths.size() == fields) {
            weights << std::max(options.columnWidths[f], 10);
            continue;
        }
        qsizetype width = source.caption(f).size() * 2;
        // Only the first 50 rows are measured; a longer value further down does not widen its
        // column.
        for (int r = 0; r < std::min(source.rowCount(), 50); ++r)
            width =
                std::max(width, FormatFieldValue(source.value(r, f), source.fieldType(f)).size());
        // The limits keep an empty column visible and stop one long text from taking the page.
        weights << std::clamp<double>(double(width), 4, 40);
    }
    return weights;
}

ReportItem lineItem(double width, double top, const QString &text, double size, bool bold)
{
    ReportItem item;
    item.rect = {0, top, width, rowHeight};
    item.text = text;
    item.font = gridFont(size, bold);
    item.align = Qt::AlignHCenter | Qt::AlignVCenter;
    return item;
}

} // namespace

ReportTemplate GridReportTemplate(const ReportSource &source, const GridPrintOptions &options)
{
    ReportTemplate report;
    report.font = gridFont(gridFontSize, false);
    report.title = GridTitleText(options.title, options.todayText);
    QStringList fields = source.fieldNames();
    QStringList groupFields;
    // Taking from the end yields the innermost group first, so prepending restores the order. The
    // fields left are the printed columns, and their indexes still match the source.
    while (!fields.isEmpty() && fields.last().startsWith(groupFieldPrefix))
        groupFields.prepend(fields.takeLast());
    const QList<double> weights = columnWeights(source, options, int(fields.size()));
    double total = 0;
    for (double weight : weights)
        total += weight;
    // A page given by the window brings its own orientation; options.landscape is then not
    // consulted.
    if (options.page)
        report.page = *options.page;
    else
        report.page.landscape = options.landscape.value_or(weights.size() > 8 || total > 160);
    // The title and page number move out towards the paper's edge; the rows keep the margins.
    const double headerSpace =
        options.headerDistance > 0 ? report.page.margins.top() - options.headerDistance : 0;
    const double footerSpace =
        options.footerDistance > 0 ? report.page.margins.bottom() - options.footerDistance : 0;
    // Both spaces come from the old margins, so they must be worked out before this change. With a
    // top margin of 10 and a distance of 4, headerSpace is 6: the title starts at 4 mm, and the
    // captions, pushed down by 6, stay where they were.
    if (options.headerDistance > 0)
        report.page.margins.setTop(options.headerDistance);
    if (options.footerDistance > 0)
        report.page.margins.setBottom(options.footerDistance);
    const double width = report.bodySize().width();
    // Columns share the page width; where they need more, their font is made smaller.
    double fontSize = gridFontSize;
    // A total weight of 150 asks for 150 * 0.18 * 9 = 243 mm; on a 190 mm body the size becomes
    // 190 / 27, about 7. It stops at smallestFontSize even if the text needs less.
    if (options.shrinkToWidth && total * characterWidth * gridFontSize > width)
        fontSize = std::max(smallestFontSize, width / (total * characterWidth));
    report.font.size = fontSize;

    const double bandHeight = options.band.isEmpty() ? 0 : rowHeight;
    ReportBand header{
        BandKind::PageHeader, titleHeight + bandHeight + rowHeight, {}, {}, false, {}};
    ReportItem title = lineItem(width, 0, report.title, 14, true);
    title.rect.setHeight(titleHeight - 2);
    header.items << title;
    if (!options.band.isEmpty())
        header.items << lineItem(width, titleHeight, options.band, gridFontSize, true);
    const double headingTop = titleHeight + bandHeight + headerSpace;
    header.height += headerSpace;
    ReportBand detail{BandKind::Detail, rowHeight, {}, {}, false, {}};
    ReportBand summary{BandKind::Summary, rowHeight, {}, {}, false, {}};
    double x = 0;
    for (int f = 0; f < fields.size(); ++f) {
        // Each column gets its share of the width: weights 10, 20 and 20 on 190 mm give 38, 76 and
        // 76.
        const double w = total > 0 ? width * weights[f] / total : 0;
        const FieldType type = source.fieldType(f);
        const Qt::Alignment align =
            type.isNumber() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        ReportItem caption;
        caption.rect = {x, headingTop, w, rowHeight};
        caption.text = source.caption(f);
        caption.font = gridFont(fontSize, true);
        caption.align = align;
        caption.border = true;
        header.items << caption;
        // The data cell starts as a copy of its caption, so that position, width, alignment and
        // border agree and the grid lines run on. Its top returns to 0 because a rect is measured
        // from its own band.
        ReportItem cell = caption;
        cell.kind = ItemKind::Field;
        cell.text.clear();
        cell.field = fields[f];
        cell.rect.moveTop(0);
        cell.font = report.font;
        detail.items << cell;
        ReportItem sum = cell;
        sum.font.bold = true;
        // A footer list that is not empty replaces the automatic sums in every column. A column
        // whose text is empty or lies past the list's end gets no item.
        if (!options.footers.isEmpty()) {
            sum.kind = ItemKind::Text;
            sum.field.clear();
            sum.text = options.footers.value(f);
            if (!sum.text.isEmpty())
                summary.items << sum;
        } else if (type.isDecimal()) {
            sum.kind = ItemKind::Expression;
            sum.aggregate = Aggregate::Sum;
            summary.items << sum;
        }
        x += w;
    }
    // Sums under their columns, the row count on a line of its own below them.
    summary.height = 2 * rowHeight;
    ReportItem label;
    label.rect = {0, rowHeight, 20, rowHeight};
    label.text = QStringLiteral("记录数：");
    label.font = gridFont(gridFontSize, true);
    ReportItem count = label;
    count.kind = ItemKind::Expression;
    count.aggregate = Aggregate::Count;
    count.text.clear();
    count.rect = {20, rowHeight, 40, rowHeight};
    summary.items << label << count;
    // The extra space lies above the page number. With a bottom margin of 10 and a distance of 4,
    // the band is 13 high over a 4 mm margin, so the rows still end 17 mm above the paper's edge.
    ReportBand footer{BandKind::PageFooter, 7 + footerSpace, {}, {}, false, {}};
    ReportItem pageNo;
    pageNo.rect = {0, 1 + footerSpace, width, 5};
    pageNo.text = QStringLiteral("第 ${页码} 页 / 共 ${总页数} 页");
    pageNo.font = gridFont(8, false);
    pageNo.align = Qt::AlignHCenter | Qt::AlignVCenter;
    footer.items << pageNo;
    report.bands = {header};
    // One heading band per group level, outermost first, its text spanning the page.
    for (int level = 0; level < groupFields.size(); ++level) {
        ReportBand heading{BandKind::GroupHeader, rowHeight, {}, groupFields[level], false, {}};
        ReportItem text;
        text.kind = ItemKind::Field;
        text.field = groupFields[level];
        // Each level is indented by 4 mm and narrowed by as much, so the right edge stays within
        // the page.
        text.rect = {4.0 * level, 0, width - 4.0 * level, rowHeight};
        text.font = gridFont(fontSize, true);
        heading.items << text;
        report.bands << heading;
    }
    report.bands << detail << summary << footer;
    return report;
}

void PrepareGridReport(Report &report, const QAbstractItemModel *model,
                       const GridPrintOptions &options)
{
    report.reset();
    ReportSourcePtr source = ModelSource(model, options.columns);
    // The grouped source is built in any case, as its walk over the model tells whether there are
    // group rows; with none, the plain source is kept.
    if (const auto grouped = std::make_shared<GroupedSource>(source, *model); grouped->levels() > 0)
        source = grouped;
    // The layout must come from the source chosen above, or the group fields would get no heading
    // bands.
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
    // The save above has written through the buffer into jpeg, which must be complete before it
    // goes into the table.
    report.setData(QStringLiteral("窗体"),
                   std::make_shared<TableSource>(QStringList{QStringLiteral("图片")},
                                                 QList<QVariantList>{{jpeg}}));
    ReportTemplate layout;
    layout.title = title;
    const QSizeF body = layout.bodySize();
    // A null picture has width 0, so it gets a fixed height instead of a division by zero.
    // Otherwise the height follows the picture's proportions: 1200 by 800 pixels on a 190 mm wide
    // body give about 127 mm, capped at what the title leaves of the page.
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
