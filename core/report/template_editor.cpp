/*
 * Carries out the designer's edits on a template held in memory, with bands and items addressed by
 * index. An index that fits nothing is refused or, where an item is expected, falls back to the
 * band, so a stale selection does not reach outside the lists. properties() turns the selection
 * into names and texts and setProperty() takes the same names and texts back, so a property added
 * to one needs its counterpart in the other. Adding or removing shifts the indexes behind that
 * place, so callers must renew a selection they hold.
 */
#include "core/report/template_editor.h"

namespace {

// Six significant digits without trailing zeros: 210.0 gives "210" and 12.3456789 gives "12.3457".
// A value read back from its text can therefore differ slightly from the one stored.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Only the horizontal part is reported; whatever is neither right nor centred counts as left.
QString alignText(Qt::Alignment align)
{
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return align & Qt::AlignHCenter ? QStringLiteral("center") : QStringLiteral("left");
}

// The position of a text is the numeric value of its Aggregate: properties() indexes the list with
// the enum and setProperty() casts the index back. The order must follow the enum, and each of its
// values needs a text here.
const QStringList aggregateTexts = {QStringLiteral("sum"), QStringLiteral("count"),
                                    QStringLiteral("avg")};

} // namespace

// The numeric order of BandKind is the print order this relies on. With bands of kinds 0, 1 and 3,
// a new one of kind 1 goes in at index 2, behind the band of its own kind and ahead of kind 3.
int TemplateEditor::addBand(BandKind kind)
{
    ReportBand band;
    band.kind = kind;
    // Bands print in list order, so a new one goes where it prints.
    qsizetype at = m_report.bands.size();
    for (qsizetype i = 0; i < m_report.bands.size(); ++i)
        if (int(m_report.bands[i].kind) > int(kind)) {
            at = i;
            break;
        }
    m_report.bands.insert(at, band);
    return int(at);
}

// The item is appended, so its index is the last one of the band and the indexes of the others
// stay valid; a band that does not exist gives -1.
int TemplateEditor::addItem(int band, ItemKind kind)
{
    if (band < 0 || band >= m_report.bands.size())
        return -1;
    ReportItem newItem;
    newItem.kind = kind;
    newItem.font = m_report.font;
    // A line starts out horizontal, 40 long with no height, and 1 below the top of the band.
    newItem.rect = kind == ItemKind::Line ? QRectF(0, 1, 40, 0) : QRectF(0, 0, 40, 6);
    if (kind == ItemKind::Text)
        newItem.text = QStringLiteral("文字");
    // The height is set after the common rectangle, so only it differs from the default of 6.
    if (kind == ItemKind::Barcode)
        newItem.rect.setHeight(15);
    // Bound by reference, since an item appended to a copy of the list would never reach the
    // template.
    auto &items = m_report.bands[band].items;
    items.append(newItem);
    return int(items.size() - 1);
}

bool TemplateEditor::removeBand(int band)
{
    if (band < 0 || band >= m_report.bands.size())
        return false;
    m_report.bands.removeAt(band);
    return true;
}

bool TemplateEditor::removeItem(int band, int index)
{
    // item() serves as the check of both indexes here.
    if (!item(band, index))
        return false;
    m_report.bands[band].items.removeAt(index);
    return true;
}

// Shifts first and then clamps at the band's left and top edge: an item at x 5 moved by -8 passes
// through -3 and ends at 0. Nothing limits it to the right or downwards.
bool TemplateEditor::moveItem(int band, int index, double dx, double dy)
{
    ReportItem *target = item(band, index);
    if (!target)
        return false;
    target->rect.translate(dx, dy);
    // moveLeft and moveTop shift the whole rectangle, whereas setLeft and setTop would change its
    // size.
    target->rect.moveLeft(std::max(0.0, target->rect.left()));
    target->rect.moveTop(std::max(0.0, target->rect.top()));
    return true;
}

// The top left corner stays where it is and the size stops at zero, so a width of 10 changed by
// -15 becomes 0 rather than negative.
bool TemplateEditor::resizeItem(int band, int index, double dw, double dh)
{
    ReportItem *target = item(band, index);
    if (!target)
        return false;
    target->rect.setWidth(std::max(0.0, target->rect.width() + dw));
    target->rect.setHeight(std::max(0.0, target->rect.height() + dh));
    return true;
}

// The pointer leads into the band's own list, so use it at once: adding or removing bands or items
// can leave it dangling.
ReportItem *TemplateEditor::item(int band, int index)
{
    if (band < 0 || band >= m_report.bands.size())
        return nullptr;
    auto &items = m_report.bands[band].items;
    return index >= 0 && index < items.size() ? &items[index] : nullptr;
}

// The selection is narrowed step by step: a negative band lists the page, a band past the end
// lists nothing, and an item index that fits no item lists the band.
QList<QPair<QString, QString>> TemplateEditor::properties(int band, int index) const
{
    if (band < 0) {
        const ReportPage &page = m_report.page;
        return {{"title", m_report.title},
                {"size", page.size},
                {"landscape", flag(page.landscape)},
                {"width", number(page.customSize.width())},
                {"height", number(page.customSize.height())},
                {"marginLeft", number(page.margins.left())},
                {"marginTop", number(page.margins.top())},
                {"marginRight", number(page.margins.right())},
                {"marginBottom", number(page.margins.bottom())},
                {"fontFamily", m_report.font.family},
                {"fontSize", number(m_report.font.size)}};
    }
    if (band >= m_report.bands.size())
        return {};
    const ReportBand &b = m_report.bands[band];
    if (index < 0 || index >= b.items.size())
        return {{"kind", BandKindName(b.kind)},
                {"height", number(b.height)},
                {"dataset", b.dataset},
                {"groupField", b.groupField},
                {"autoColumns", flag(b.autoColumns)}};
    const ReportItem &i = b.items[index];
    // The kind is listed for display only; setProperty() has no branch for it and refuses it, as
    // it does for a band.
    return {{"kind", ItemKindName(i.kind)},
            {"x", number(i.rect.x())},
            {"y", number(i.rect.y())},
            {"width", number(i.rect.width())},
            {"height", number(i.rect.height())},
            {"text", i.text},
            {"dataset", i.dataset},
            {"field", i.field},
            {"variable", i.variable},
            {"aggregate", aggregateTexts.at(int(i.aggregate))},
            {"file", i.file},
            {"format", i.format},
            {"symbology", i.symbology},
            {"fontFamily", i.font.family},
            {"fontSize", number(i.font.size)},
            {"bold", flag(i.font.bold)},
            {"italic", flag(i.font.italic)},
            {"align", alignText(i.align)},
            {"border", flag(i.border)},
            {"penWidth", number(i.penWidth)}};
}

// Each branch tests the name together with the value, so a known name with an unfit value falls
// through to the final else just like an unknown name, before anything is written.
bool TemplateEditor::setProperty(int band, int index, const QString &name, const QString &value)
{
    bool ok = true;
    const double n = value.toDouble(&ok);
    const bool isNumber = ok && n >= 0;
    // Flags take exactly the texts that flag() writes; "true" is refused.
    const bool isFlag = value == QLatin1String("0") || value == QLatin1String("1");
    const bool on = value == QLatin1String("1");
    // Page width, page height and font size must be above zero, while margins may be zero.
    if (band < 0) {
        ReportPage &page = m_report.page;
        QMarginsF &m = page.margins;
        if (name == QLatin1String("title"))
            m_report.title = value;
        else if (name == QLatin1String("size"))
            page.size = value;
        else if (name == QLatin1String("landscape") && isFlag)
            page.landscape = on;
        else if (name == QLatin1String("width") && isNumber && n > 0)
            page.customSize.setWidth(n);
        else if (name == QLatin1String("height") && isNumber && n > 0)
            page.customSize.setHeight(n);
        else if (name == QLatin1String("marginLeft") && isNumber)
            m.setLeft(n);
        else if (name == QLatin1String("marginTop") && isNumber)
            m.setTop(n);
        else if (name == QLatin1String("marginRight") && isNumber)
            m.setRight(n);
        else if (name == QLatin1String("marginBottom") && isNumber)
            m.setBottom(n);
        else if (name == QLatin1String("fontFamily") && !value.isEmpty())
            m_report.font.family = value;
        else if (name == QLatin1String("fontSize") && isNumber && n > 0)
            m_report.font.size = n;
        else
            return false;
        return true;
    }
    // Must come before the item lookup: item() gives null for a bad band as well as a bad index,
    // and the branch for null goes on to index the band.
    if (band >= m_report.bands.size())
        return false;
    ReportItem *i = item(band, index);
    // The band is known to exist here, so null means that the index selects no item and the
    // property belongs to the band.
    if (!i) {
        ReportBand &b = m_report.bands[band];
        if (name == QLatin1String("height") && isNumber)
            b.height = n;
        else if (name == QLatin1String("dataset"))
            b.dataset = value;
        else if (name == QLatin1String("groupField"))
            b.groupField = value;
        else if (name == QLatin1String("autoColumns") && isFlag)
            b.autoColumns = on;
        else
            return false;
        return true;
    }
    // Position and size are independent: moveLeft and moveTop keep the size, setWidth and
    // setHeight keep the corner. As n is not negative, an item cannot be placed left of or above
    // the band, the same limit moveItem() keeps.
    if (name == QLatin1String("x") && isNumber)
        i->rect.moveLeft(n);
    else if (name == QLatin1String("y") && isNumber)
        i->rect.moveTop(n);
    else if (name == QLatin1String("width") && isNumber)
        i->rect.setWidth(n);
    else if (name == QLatin1String("height") && isNumber)
        i->rect.setHeight(n);
    else if (name == QLatin1String("text"))
        i->text = value;
    else if (name == QLatin1String("dataset"))
        i->dataset = value;
    else if (name == QLatin1String("field"))
        i->field = value;
    else if (name == QLatin1String("variable"))
        i->variable = value;
    else if (name == QLatin1String("aggregate") && aggregateTexts.contains(value))
        i->aggregate = Aggregate(aggregateTexts.indexOf(value));
    else if (name == QLatin1String("file"))
        i->file = value;
    else if (name == QLatin1String("format"))
        i->format = value;
    else if (name == QLatin1String("symbology") && !value.isEmpty())
        i->symbology = value;
    else if (name == QLatin1String("fontFamily") && !value.isEmpty())
        i->font.family = value;
    else if (name == QLatin1String("fontSize") && isNumber && n > 0)
        i->font.size = n;
    else if (name == QLatin1String("bold") && isFlag)
        i->font.bold = on;
    else if (name == QLatin1String("italic") && isFlag)
        i->font.italic = on;
    else if (name == QLatin1String("align") &&
             (value == QLatin1String("left") || value == QLatin1String("center") ||
              value == QLatin1String("right")))
        i->align = value == QLatin1String("right")    ? Qt::AlignRight | Qt::AlignVCenter
                   : value == QLatin1String("center") ? Qt::AlignHCenter | Qt::AlignVCenter
                                                      : Qt::AlignLeft | Qt::AlignVCenter;
    else if (name == QLatin1String("border") && isFlag)
        i->border = on;
    else if (name == QLatin1String("penWidth") && isNumber)
        i->penWidth = n;
    else
        return false;
    return true;
}
