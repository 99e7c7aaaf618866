/*
 * Applies edits to one in-memory report template and translates its values to and from the Chinese
 * text the operator sees. Targets are addressed by position, a band index and an item index, so
 * adding or removing something shifts the indexes of whatever follows it. properties() turns
 * stored values into text through number(), flag(), alignText() and caption(); setProperty() goes
 * the other way, matching typed text against the captions of the short key lists, whose order ties
 * each word to its stored value. The methods that change or remove an item share item() as their
 * index check.
 */
#include "common/report/template_editor.h"

#include <QHash>

namespace {

// Shop staff read only Chinese, while stored templates must keep their English keys.
const QHash<QString, QString> captions = {
    {QStringLiteral("page"), QStringLiteral("页面")},
    {QStringLiteral("reportHeader"), QStringLiteral("报表头")},
    {QStringLiteral("pageHeader"), QStringLiteral("页眉")},
    {QStringLiteral("groupHeader"), QStringLiteral("分组头")},
    {QStringLiteral("detail"), QStringLiteral("明细")},
    {QStringLiteral("groupFooter"), QStringLiteral("分组尾")},
    {QStringLiteral("pageFooter"), QStringLiteral("页脚")},
    {QStringLiteral("summary"), QStringLiteral("报表尾")},
    {QStringLiteral("text"), QStringLiteral("文本")},
    {QStringLiteral("field"), QStringLiteral("字段")},
    {QStringLiteral("variable"), QStringLiteral("变量")},
    {QStringLiteral("expression"), QStringLiteral("表达式")},
    {QStringLiteral("line"), QStringLiteral("线")},
    {QStringLiteral("box"), QStringLiteral("框")},
    {QStringLiteral("picture"), QStringLiteral("图片")},
    {QStringLiteral("barcode"), QStringLiteral("条码")},
    {QStringLiteral("variableList"), QStringLiteral("变量列表")},
    {QStringLiteral("title"), QStringLiteral("标题")},
    {QStringLiteral("size"), QStringLiteral("纸张")},
    {QStringLiteral("landscape"), QStringLiteral("横向")},
    {QStringLiteral("width"), QStringLiteral("宽度")},
    {QStringLiteral("height"), QStringLiteral("高度")},
    {QStringLiteral("marginLeft"), QStringLiteral("左边距")},
    {QStringLiteral("marginTop"), QStringLiteral("上边距")},
    {QStringLiteral("marginRight"), QStringLiteral("右边距")},
    {QStringLiteral("marginBottom"), QStringLiteral("下边距")},
    {QStringLiteral("fontFamily"), QStringLiteral("字体")},
    {QStringLiteral("fontSize"), QStringLiteral("字号")},
    {QStringLiteral("kind"), QStringLiteral("类型")},
    {QStringLiteral("dataset"), QStringLiteral("数据集")},
    {QStringLiteral("groupField"), QStringLiteral("分组字段")},
    {QStringLiteral("autoColumns"), QStringLiteral("自动列")},
    {QStringLiteral("x"), QStringLiteral("左位置")},
    {QStringLiteral("y"), QStringLiteral("上位置")},
    {QStringLiteral("aggregate"), QStringLiteral("汇总")},
    {QStringLiteral("file"), QStringLiteral("图片文件")},
    {QStringLiteral("format"), QStringLiteral("格式")},
    {QStringLiteral("symbology"), QStringLiteral("条码类型")},
    {QStringLiteral("bold"), QStringLiteral("粗体")},
    {QStringLiteral("italic"), QStringLiteral("斜体")},
    {QStringLiteral("align"), QStringLiteral("对齐")},
    {QStringLiteral("border"), QStringLiteral("边框")},
    {QStringLiteral("penWidth"), QStringLiteral("线宽")},
    {QStringLiteral("sum"), QStringLiteral("合计")},
    {QStringLiteral("count"), QStringLiteral("计数")},
    {QStringLiteral("avg"), QStringLiteral("平均")},
    {QStringLiteral("left"), QStringLiteral("靠左")},
    {QStringLiteral("center"), QStringLiteral("居中")},
    {QStringLiteral("right"), QStringLiteral("靠右")},
    {QStringLiteral("false"), QStringLiteral("否")},
    {QStringLiteral("true"), QStringLiteral("是")},
};

// Enum-like values in enum order, so a key's index is the value it stands for.
const QStringList flagKeys = {QStringLiteral("false"), QStringLiteral("true")};
const QStringList alignKeys = {QStringLiteral("left"), QStringLiteral("center"),
                               QStringLiteral("right")};
// Entry i belongs to alignKeys[i]: alignText() picks a key by that index and setProperty() picks a
// flag by it. Reorder or extend both together, or the operator's choice is stored as a different
// alignment.
constexpr Qt::AlignmentFlag alignFlags[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
// The order must follow Aggregate (Sum 0, Count 1, Avg 2), because properties() indexes this list
// with the enum value and setProperty() casts the index back to the enum. A new enumerator needs
// its key here too, or at() is called out of range.
const QStringList aggregateKeys = {QStringLiteral("sum"), QStringLiteral("count"),
                                   QStringLiteral("avg")};

// Index of the key among keys whose caption the operator typed, or -1.
qsizetype captionIndex(const QStringList &keys, const QString &text)
{
    // Captions are compared, not keys: for flagKeys "是" gives 1, while the English "true" gives
    // -1.
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (TemplateEditor::caption(keys[i]) == text)
            return i;
    return -1;
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}
QString flag(bool value)
{
    // A bool converts to 0 or 1, which is its position in flagKeys.
    return TemplateEditor::caption(flagKeys.at(int(value)));
}

QString alignText(Qt::Alignment align)
{
    // Only the horizontal bits matter here. Right is tested first, then centre; any other
    // alignment, justified included, is shown as left.
    const int index = align & Qt::AlignRight ? 2 : align & Qt::AlignHCenter ? 1 : 0;
    return TemplateEditor::caption(alignKeys.at(index));
}

} // namespace

// Adds an empty band of the given kind with the default height of 8 mm and returns the position it
// got, which need not be the last.
int TemplateEditor::addBand(BandKind kind)
{
    ReportBand band;
    band.kind = kind;
    // Bands print in list order, so a new one goes where it prints.
    qsizetype at = m_report.bands.size();
    // Stops at the first band whose kind comes later in BandKind. With ReportHeader (0), Detail
    // (3) and Summary (6) present, a PageHeader (1) goes to index 1 and a second Detail to index
    // 2, after the existing one. If no later kind is found, the band goes to the end.
    for (qsizetype i = 0; i < m_report.bands.size(); ++i)
        if (int(m_report.bands[i].kind) > int(kind)) {
            at = i;
            break;
        }
    // Bands from this position on move up by one, so a band index held from before the call may
    // now mean its neighbour.
    m_report.bands.insert(at, band);
    return int(at);
}

// Appends an item with a starting shape for its kind, so existing item indexes on the band stay
// valid. Returns -1 when the band does not exist, which includes the page selection.
int TemplateEditor::addItem(int band, ItemKind kind)
{
    if (band < 0 || band >= m_report.bands.size())
        return -1;
    ReportItem newItem;
    newItem.kind = kind;
    // The font is copied, not referenced: changing the report font later leaves the items already
    // placed as they are.
    newItem.font = m_report.font;
    // A line has no height of its own: it starts as 40 mm of horizontal line, 1 mm below the top
    // of the band. Other kinds start as a 40 by 6 mm box in the corner.
    newItem.rect = kind == ItemKind::Line ? QRectF(0, 1, 40, 0) : QRectF(0, 0, 40, 6);
    if (kind == ItemKind::Text)
        newItem.text = QStringLiteral("文字");
    if (kind == ItemKind::Barcode)
        newItem.rect.setHeight(15);
    auto &items = m_report.bands[band].items;
    items.append(newItem);
    return int(items.size() - 1);
}

bool TemplateEditor::removeBand(int band)
{
    if (band < 0 || band >= m_report.bands.size())
        return false;
    // The band's items go with it, and later bands move down by one index.
    m_report.bands.removeAt(band);
    return true;
}

bool TemplateEditor::removeItem(int band, int index)
{
    // An item index of -1 fails here, so a call made while the band itself is selected removes
    // nothing.
    if (!item(band, index))
        return false;
    m_report.bands[band].items.removeAt(index);
    return true;
}

// Shifts an item by a distance in mm and keeps its size. It stops at the left and top edges of the
// band, but there is no limit to the right or below.
bool TemplateEditor::moveItem(int band, int index, double dx, double dy)
{
    ReportItem *target = item(band, index);
    if (!target)
        return false;
    target->rect.translate(dx, dy);
    // moveLeft() shifts the whole rectangle, so clamping does not change the width: an item at x 3
    // moved by -5 reaches -2 and is put back to 0.
    target->rect.moveLeft(std::max(0.0, target->rect.left()));
    target->rect.moveTop(std::max(0.0, target->rect.top()));
    return true;
}

bool TemplateEditor::resizeItem(int band, int index, double dw, double dh)
{
    ReportItem *target = item(band, index);
    if (!target)
        return false;
    // The left and top edges stay put and a size stops at zero: a width of 6 changed by -10
    // becomes 0, not -4. Zero has to be allowed because a horizontal line has height 0.
    target->rect.setWidth(std::max(0.0, target->rect.width() + dw));
    target->rect.setHeight(std::max(0.0, target->rect.height() + dh));
    return true;
}

QString TemplateEditor::caption(const QString &key)
{
    // A key without an entry comes back unchanged, so a missing translation shows up as the
    // English key.
    return captions.value(key, key);
}

// Returns null when either index is out of range. The pointer leads into m_report itself, so it
// must not be kept across a call that adds or removes bands or items or replaces the template.
ReportItem *TemplateEditor::item(int band, int index)
{
    if (band < 0 || band >= m_report.bands.size())
        return nullptr;
    auto &items = m_report.bands[band].items;
    // Non-const access makes the implicitly shared list detach first, so writing through this
    // pointer leaves other copies of the template unchanged.
    return index >= 0 && index < items.size() ? &items[index] : nullptr;
}

QList<QPair<QString, QString>> TemplateEditor::properties(int band, int index) const
{
    // A negative band means the page, whatever the item index is. The custom width and height are
    // listed for every paper size, although only "custom" uses them.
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
    // Any item index that is out of range, not just -1, selects the band. setProperty() falls back
    // in the same way, so both methods agree on what a selection means.
    if (index < 0 || index >= b.items.size())
        return {{"kind", caption(BandKindName(b.kind))},
                {"height", number(b.height)},
                {"dataset", b.dataset},
                {"groupField", b.groupField},
                {"autoColumns", flag(b.autoColumns)}};
    const ReportItem &i = b.items[index];
    return {{"kind", caption(ItemKindName(i.kind))},
            {"x", number(i.rect.x())},
            {"y", number(i.rect.y())},
            {"width", number(i.rect.width())},
            {"height", number(i.rect.height())},
            {"text", i.text},
            {"dataset", i.dataset},
            {"field", i.field},
            {"variable", i.variable},
            {"aggregate", caption(aggregateKeys.at(int(i.aggregate)))},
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

// Parses the value in every form it could have, then lets the property name decide which form
// counts. A known name with an unfit value fails its branch condition, falls through the remaining
// comparisons and ends at "return false" before anything is written. "kind" has no branch, so it
// is refused: properties() shows the kind, but it is fixed once the band or item is added.
bool TemplateEditor::setProperty(int band, int index, const QString &name, const QString &value)
{
    bool ok = true;
    const double n = value.toDouble(&ok);
    // Zero passes here; properties that must be larger, such as paper and font sizes, also test n
    // > 0.
    const bool isNumber = ok && n >= 0;
    const qsizetype flagIndex = captionIndex(flagKeys, value);
    const bool isFlag = flagIndex >= 0;
    const bool on = flagIndex == 1;
    const qsizetype alignIndex = captionIndex(alignKeys, value);
    const qsizetype aggregateIndex = captionIndex(aggregateKeys, value);
    if (band < 0) {
        ReportPage &page = m_report.page;
        QMarginsF &m = page.margins;
        // The title and paper size take any text, even empty, while the font family must not be
        // empty.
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
    if (band >= m_report.bands.size())
        return false;
    // Fetched only after the page and out-of-range cases have returned, so null here can only mean
    // that the item index selects no item.
    ReportItem *i = item(band, index);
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
    // The move calls keep the size, and the size calls keep the left and top edges, so the four
    // geometry values can be edited independently. A negative position is refused here, while
    // moveItem() clamps it to 0. Setting the alignment replaces all its flags: the chosen
    // horizontal one is combined with vertical centring.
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
    else if (name == QLatin1String("aggregate") && aggregateIndex >= 0)
        i->aggregate = Aggregate(aggregateIndex);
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
    else if (name == QLatin1String("align") && alignIndex >= 0)
        i->align = alignFlags[alignIndex] | Qt::AlignVCenter;
    else if (name == QLatin1String("border") && isFlag)
        i->border = on;
    else if (name == QLatin1String("penWidth") && isNumber)
        i->penWidth = n;
    else
        return false;
    return true;
}
