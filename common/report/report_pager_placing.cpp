/*
 * Turns one measured page into positioned lines, boxes, images and texts. layOut walks the page's
 * placements and place handles a band's items, getting their content from itemText, picture or
 * placeVariableList. Field values go through itemScope, which picks the source and rows, and
 * fieldIndex, which finds the column. Fonts, cell room, field indexes and picture files are looked
 * up once and kept; the first three are keyed by addresses inside the template, so it must not
 * move or change while the layouter is in use.
 */
#include "common/report/report_pager_layouter.h"

#include "common/report/barcode.h"
#include "common/report/cell_text.h"
#include "core/data/field_format.h"
#include "core/text/jpeg.h"

#include <QRegularExpression>

namespace {

const QString pageNumberToken = QStringLiteral("${页码}");
const QString pageCountToken = QStringLiteral("${总页数}");

// A size of zero or less becomes 10 points, since QFont takes only sizes above zero.
QFont toQFont(const ReportFont &font)
{
    QFont result(font.family);
    result.setPointSizeF(font.size > 0 ? font.size : 10);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

} // namespace

// The index counts from 0 and must lie within m_pages. The page number is set before any band is
// placed, because substitute prints it: index 0 prints as 1.
QList<PlacedElement> ReportPager::Layouter::layOut(int index)
{
    m_pageNumber = index + 1;
    QList<PlacedElement> page;
    for (const Placement &placement : std::as_const(m_pages[index]))
        place(page, *placement.band, placement.scope, placement.y);
    return page;
}

void ReportPager::Layouter::place(QList<PlacedElement> &page, const ReportBand &band,
                                  const Scope &scope, double y)
{
    for (const ReportItem &item : band.items) {
        PlacedElement element;
        // Item rects are relative to their band: an item at 3 in a band placed at 50 stands at 53.
        element.rect = item.rect.translated(0, y);
        element.align = item.align;
        element.border = item.border;
        element.penWidth = item.penWidth;
        switch (item.kind) {
        case ItemKind::Line:
            element.kind = PlacedElement::Line;
            break;
        case ItemKind::Box:
            element.kind = PlacedElement::Box;
            break;
        case ItemKind::Picture:
            element.kind = PlacedElement::Image;
            element.image = picture(item, scope);
            break;
        case ItemKind::Barcode:
            element.kind = PlacedElement::Image;
            element.image = BarcodeImage(item.symbology, itemText(item, scope));
            break;
        case ItemKind::VariableList:
            placeVariableList(item, element.rect.topLeft(), page);
            // The list has appended its own elements, so this skips the append below.
            continue;
        default:
            element.text = itemText(item, scope);
            element.font = font(item.font);
            FitTextInCell(element, roomBeside(band, item));
        }
        page.append(std::move(element));
    }
}

void ReportPager::Layouter::placeVariableList(const ReportItem &item, QPointF origin,
                                              QList<PlacedElement> &page)
{
    const QStringList lines = listedVariables();
    const double width = item.rect.width() / variableColumns;
    const double height = lineHeight(item.font);
    for (int i = 0; i < lines.size(); ++i) {
        PlacedElement element;
        element.rect = {origin.x() + (i % variableColumns) * width,
                        origin.y() + (i / variableColumns) * height, width, height};
        element.text = lines[i];
        element.font = font(item.font);
        element.align = Qt::AlignLeft | Qt::AlignVCenter;
        FitTextInCell(element);
        page.append(std::move(element));
    }
}

CellRoom ReportPager::Layouter::roomBeside(const ReportBand &band, const ReportItem &item)
{
    auto it = m_rooms.find(&item);
    if (it == m_rooms.end())
        it = m_rooms.insert(&item, RoomBeside(band, item, m_body.width()));
    return *it;
}

QFont ReportPager::Layouter::font(const ReportFont &font)
{
    // Found by address, not by content: pass the font held in the template, as a temporary's
    // address may be used again by another font.
    auto it = m_fonts.find(&font);
    if (it == m_fonts.end())
        it = m_fonts.insert(&font, toQFont(font));
    return *it;
}

ReportPager::Layouter::Scope ReportPager::Layouter::itemScope(const ReportItem &item,
                                                              const Scope &bandScope) const
{
    // An item without a dataset, or with the band's own, reads the band's current row and range.
    if (item.dataset.isEmpty())
        return bandScope;
    const ReportSource *source = m_data.source(item.dataset);
    if (source == bandScope.source)
        return bandScope;
    // Another dataset gives its first row to a field and its whole range to an aggregate.
    return {source, 0, 0, source ? source->rowCount() : 0};
}

int ReportPager::Layouter::fieldIndex(const ReportSource *source, const ReportItem &item) const
{
    // The -1 of a missing field is kept too, so its name is not searched again for each row.
    const std::pair key(source, &item);
    auto it = m_fieldIndexes.find(key);
    if (it == m_fieldIndexes.end())
        it = m_fieldIndexes.insert(key, source->fieldIndex(item.field));
    return *it;
}

std::optional<ReportPager::Layouter::FieldValue>
ReportPager::Layouter::fieldValue(const ReportItem &item, const Scope &bandScope) const
{
    const Scope scope = itemScope(item, bandScope);
    // Row 0 of an empty source is stopped here as well; without a value the item prints empty.
    if (!scope.source || scope.row >= scope.source->rowCount())
        return std::nullopt;
    const int field = fieldIndex(scope.source, item);
    if (field < 0)
        return std::nullopt;
    return FieldValue{scope.source->value(scope.row, field), scope.source->fieldType(field),
                      scope.source, scope.row, field};
}

QString ReportPager::Layouter::itemText(const ReportItem &item, const Scope &bandScope)
{
    switch (item.kind) {
    case ItemKind::Field:
    case ItemKind::Picture:
    case ItemKind::Barcode: {
        if (item.field.isEmpty())
            return item.kind == ItemKind::Barcode && !item.variable.isEmpty()
                       ? m_data.variable(item.variable).toString()
                       : substitute(item.text);
        const auto value = fieldValue(item, bandScope);
        if (!value)
            return QString();
        if (const auto text = FieldValueText(value->value, value->type, item.format))
            return *text;
        // The problem names the row counting from 1, while the cell gets the mark.
        noteProblem(UnreadableValueText(value->row + 1, value->source->caption(value->field),
                                        value->value));
        return UnreadableMark();
    }
    case ItemKind::Variable:
        return FormatFieldValue(m_data.variable(item.variable), FieldType(), item.format);
    case ItemKind::Expression:
        return aggregate(item, itemScope(item, bandScope));
    default:
        return substitute(item.text);
    }
}

QString ReportPager::Layouter::substitute(QString text) const
{
    if (!text.contains(QLatin1String("${")))
        return text;
    // Page tokens go first, or the pattern below would look them up as variables. The count is the
    // size of m_pages, so the pages must be measured before any is laid out.
    text.replace(pageNumberToken, QString::number(m_pageNumber));
    text.replace(pageCountToken, QString::number(m_pages.size()));
    static const QRegularExpression name(QStringLiteral("\\$\\{([^}]*)\\}"));
    QString result;
    qsizetype last = 0;
    // Copies the text between matches and puts in the values: with x printing as 7, "A${x}B" gives
    // "A", "7" and then "B" from offset 5. Inserted values are not searched again, and a "${"
    // never closed stays as it is.
    for (auto it = name.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        result += text.mid(last, match.capturedStart() - last);
        result += FormatFieldValue(m_data.variable(match.captured(1)), FieldType());
        last = match.capturedEnd();
    }
    return result + text.mid(last);
}

QString ReportPager::Layouter::aggregate(const ReportItem &item, const Scope &scope)
{
    if (!scope.source)
        return {};
    // Counts rows, not filled values, and needs no field: rows 10 up to but not including 14 give
    // 4.
    if (item.aggregate == Aggregate::Count)
        return QString::number(scope.to - scope.from);
    const int field = fieldIndex(scope.source, item);
    if (field < 0)
        return {};
    const FieldType type = scope.source->fieldType(field);
    FieldTotal total(type);
    for (int row = scope.from; row < scope.to && total.isReadable(); ++row) {
        const QVariant value = scope.source->value(row, field);
        if (!total.add(value))
            noteProblem(UnreadableValueText(row + 1, scope.source->caption(field), value));
    }
    if (!total.isReadable())
        noteProblem(QStringLiteral("“%1”的合计超出范围").arg(scope.source->caption(field)));
    return FormatFieldTotal(total,
                            item.aggregate == Aggregate::Sum ? TotalKind::Sum : TotalKind::Average,
                            type, item.format);
}

QImage ReportPager::Layouter::picture(const ReportItem &item, const Scope &bandScope) const
{
    if (!item.field.isEmpty()) {
        const auto value = fieldValue(item, bandScope);
        if (!value)
            return {};
        // Bytes before the JPEG start are cut off; with a start of 0 or less the whole blob is
        // decoded.
        const QByteArray blob = value->value.toByteArray();
        const qsizetype start = FindJpegStart(blob);
        return QImage::fromData(start > 0 ? blob.mid(start) : blob);
    }
    const QString path = ReportFolderFile(m_data.folder, item.file);
    if (path.isEmpty())
        return {};
    // A file that does not load is kept as a null image, so it is not tried again for each page.
    auto it = m_pictures.find(path);
    if (it == m_pictures.end())
        it = m_pictures.insert(path, QImage(path));
    return *it;
}
