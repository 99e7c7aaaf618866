/*
 * Reads and writes report templates as JSON and works out their paper and body sizes.
 * TemplateToJson goes from page to bands to items, and TemplateFromJson takes the same path back.
 * Values equal to a default are mostly left out when writing, and reading fills them in again, so
 * a default changed on one side must be changed on the other. An unknown band or item kind fails
 * the whole template, while other missing values fall back to defaults. The file functions add
 * opening, atomic saving and messages for the operator.
 */
#include "common/report/report_template.h"

#include "common/routines/whole_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QSaveFile>

namespace {

// Indexed by the enum's number, so the names must stand in the order of ItemKind. The same holds
// for the two lists below with BandKind and Aggregate. These names are what saved files contain,
// so renaming one makes older templates unreadable.
const QStringList itemKindNames = {
    QStringLiteral("text"),       QStringLiteral("field"),   QStringLiteral("variable"),
    QStringLiteral("expression"), QStringLiteral("line"),    QStringLiteral("box"),
    QStringLiteral("picture"),    QStringLiteral("barcode"), QStringLiteral("variableList"),
};
const QStringList bandKindNames = {
    QStringLiteral("reportHeader"), QStringLiteral("pageHeader"),  QStringLiteral("groupHeader"),
    QStringLiteral("detail"),       QStringLiteral("groupFooter"), QStringLiteral("pageFooter"),
    QStringLiteral("summary"),
};
const QStringList aggregateNames = {QStringLiteral("sum"), QStringLiteral("count"),
                                    QStringLiteral("avg")};

// Stores the horizontal side only; alignFromName adds vertical centring when reading.
QString alignName(Qt::Alignment align)
{
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

// An unknown or missing name gives left, which is why itemToJson can leave left out.
Qt::Alignment alignFromName(const QString &name)
{
    if (name == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (name == QLatin1String("center"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QJsonObject fontToJson(const ReportFont &font)
{
    return {
        {"family", font.family}, {"size", font.size}, {"bold", font.bold}, {"italic", font.italic}};
}

// Without an object the whole fallback is taken. In an object, a missing family or size comes from
// the fallback but a missing bold or italic is false: {"size": 9} over a bold 12 point font gives
// its family at 9 points, not bold.
ReportFont fontFromJson(const QJsonValue &value, const ReportFont &fallback)
{
    if (!value.isObject())
        return fallback;
    const QJsonObject o = value.toObject();
    ReportFont font;
    font.family = o.value("family").toString(fallback.family);
    font.size = o.value("size").toDouble(fallback.size);
    font.bold = o.value("bold").toBool();
    font.italic = o.value("italic").toBool();
    return font;
}

QJsonArray rectToJson(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// Order is x, y, width, height. Missing or non-numeric entries read as 0, so a missing rect
// becomes an empty one at the band's corner.
QRectF rectFromJson(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble()};
}

QJsonObject itemToJson(const ReportItem &item, const ReportFont &defaultFont)
{
    QJsonObject o{{"kind", ItemKindName(item.kind)}, {"rect", rectToJson(item.rect)}};
    // Empty texts are left out; reading a missing key gives an empty string again.
    auto put = [&o](const char *key, const QString &value) {
        if (!value.isEmpty())
            o.insert(QLatin1String(key), value);
    };
    put("text", item.text);
    put("dataset", item.dataset);
    put("field", item.field);
    put("variable", item.variable);
    put("file", item.file);
    put("format", item.format);
    // An expression names its aggregate even when it is the default sum; other kinds do so only
    // when it differs. The symbology of barcodes is treated the same way.
    if (item.kind == ItemKind::Expression || item.aggregate != Aggregate::Sum)
        o.insert("aggregate", aggregateNames.at(int(item.aggregate)));
    if (item.kind == ItemKind::Barcode || item.symbology != ReportItem().symbology)
        o.insert("symbology", item.symbology);
    // An item in the report's font stores none, so after loading it follows whatever font the
    // template has.
    if (!(item.font == defaultFont))
        o.insert("font", fontToJson(item.font));
    if (alignName(item.align) != QLatin1String("left"))
        o.insert("align", alignName(item.align));
    if (item.border)
        o.insert("border", true);
    if (item.penWidth != ReportItem().penWidth)
        o.insert("penWidth", item.penWidth);
    return o;
}

std::optional<ReportItem> itemFromJson(const QJsonObject &o, const ReportFont &defaultFont)
{
    // The kind is the one key an item cannot do without.
    const auto kind = ItemKindFromName(o.value("kind").toString());
    if (!kind)
        return std::nullopt;
    ReportItem item;
    item.kind = *kind;
    item.rect = rectFromJson(o.value("rect"));
    item.text = o.value("text").toString();
    item.dataset = o.value("dataset").toString();
    item.field = o.value("field").toString();
    item.variable = o.value("variable").toString();
    item.file = o.value("file").toString();
    item.format = o.value("format").toString();
    // An unknown name is found at -1, which is raised to 0, the index of "sum"; a missing one
    // reads as "sum" directly.
    item.aggregate = Aggregate(std::max<qsizetype>(
        0, aggregateNames.indexOf(o.value("aggregate").toString(QStringLiteral("sum")))));
    item.symbology = o.value("symbology").toString(item.symbology);
    item.font = fontFromJson(o.value("font"), defaultFont);
    item.align = alignFromName(o.value("align").toString());
    item.border = o.value("border").toBool();
    item.penWidth = o.value("penWidth").toDouble(item.penWidth);
    return item;
}

// Case does not matter, so "a4" is A4. A name not listed, or an empty one, means a custom size.
QPageSize::PageSizeId pageSizeId(const QString &name)
{
    static const QList<QPair<QString, QPageSize::PageSizeId>> sizes = {
        {QStringLiteral("A4"), QPageSize::A4},         {QStringLiteral("A5"), QPageSize::A5},
        {QStringLiteral("A3"), QPageSize::A3},         {QStringLiteral("B5"), QPageSize::B5},
        {QStringLiteral("Letter"), QPageSize::Letter}, {QStringLiteral("Legal"), QPageSize::Legal},
    };
    for (const auto &[text, id] : sizes)
        if (name.compare(text, Qt::CaseInsensitive) == 0)
            return id;
    return QPageSize::Custom;
}

} // namespace

// The kind must be one of the enum's values, as the list is indexed without a check.
QString ItemKindName(ItemKind kind)
{
    return itemKindNames.at(int(kind));
}
QString BandKindName(BandKind kind)
{
    return bandKindNames.at(int(kind));
}
QStringList ItemKindNames()
{
    return itemKindNames;
}
QStringList BandKindNames()
{
    return bandKindNames;
}

// Unlike page sizes, kinds must match in case: "Text" is not found.
std::optional<ItemKind> ItemKindFromName(const QString &name)
{
    const qsizetype i = itemKindNames.indexOf(name);
    return i < 0 ? std::nullopt : std::optional(ItemKind(i));
}

std::optional<BandKind> BandKindFromName(const QString &name)
{
    const qsizetype i = bandKindNames.indexOf(name);
    return i < 0 ? std::nullopt : std::optional(BandKind(i));
}

// Gives millimetres, turned for landscape: A4 becomes 297 by 210. A custom size is turned too, so
// it is stored as it is before turning.
QSizeF ReportTemplate::paperSize() const
{
    const QPageSize::PageSizeId id = pageSizeId(page.size);
    QSizeF size =
        id == QPageSize::Custom ? page.customSize : QPageSize(id).size(QPageSize::Millimeter);
    return page.landscape ? size.transposed() : size;
}

// Margins apply to the paper as already turned: landscape A4 with 10 on each side leaves 277 by
// 190.
QSizeF ReportTemplate::bodySize() const
{
    const QSizeF paper = paperSize();
    return {paper.width() - page.margins.left() - page.margins.right(),
            paper.height() - page.margins.top() - page.margins.bottom()};
}

QByteArray TemplateToJson(const ReportTemplate &report)
{
    const QMarginsF &m = report.page.margins;
    // Margins are written as left, top, right, bottom, the order in which TemplateFromJson hands
    // them to QMarginsF.
    QJsonObject page{{"size", report.page.size},
                     {"orientation", report.page.landscape ? "landscape" : "portrait"},
                     {"margins", QJsonArray{m.left(), m.top(), m.right(), m.bottom()}}};
    // Written for any size name that pageSizeId does not know, since paperSize then needs the
    // numbers.
    if (pageSizeId(report.page.size) == QPageSize::Custom)
        page.insert("customSize",
                    QJsonArray{report.page.customSize.width(), report.page.customSize.height()});
    QJsonArray bands;
    for (const ReportBand &band : report.bands) {
        QJsonObject b{{"kind", BandKindName(band.kind)}, {"height", band.height}};
        if (!band.dataset.isEmpty())
            b.insert("dataset", band.dataset);
        if (!band.groupField.isEmpty())
            b.insert("groupField", band.groupField);
        if (band.autoColumns)
            b.insert("autoColumns", true);
        QJsonArray items;
        for (const ReportItem &item : band.items)
            items.append(itemToJson(item, report.font));
        b.insert("items", items);
        bands.append(b);
    }
    const QJsonObject root{{"format", "qoln-report"},         {"version", 1},
                           {"title", report.title},           {"page", page},
                           {"font", fontToJson(report.font)}, {"bands", bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportTemplate> TemplateFromJson(const QByteArray &json, QString *error)
{
    // The error pointer may be null; the reason is then dropped and only the empty result tells of
    // the failure.
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Covers both text that does not parse and valid JSON whose root is an array; in the second
    // case the parser reports no error, hence the separate log text.
    if (!doc.isObject()) {
        // The parser's words are for the log; the operator learns that the file is damaged.
        qWarning().noquote() << "report template not read:"
                             << (parseError.error == QJsonParseError::NoError
                                     ? QStringLiteral("not an object")
                                     : parseError.errorString())
                             << "at" << parseError.offset;
        return fail(DamagedTemplateText);
    }
    const QJsonObject root = doc.object();
    // Checked before anything else is read, so other JSON files get their own message and not one
    // about an unknown band.
    if (root.value("format").toString() != QLatin1String("qoln-report"))
        return fail(QStringLiteral("不是报表格式文件"));

    ReportTemplate report;
    report.title = root.value("title").toString();
    // Read before the bands, because items without a font take this one.
    report.font = fontFromJson(root.value("font"), ReportFont());
    const QJsonObject page = root.value("page").toObject();
    report.page.size = page.value("size").toString(report.page.size);
    report.page.landscape = page.value("orientation").toString() == QLatin1String("landscape");
    // Without the key the default margins stay; an array that is too short gives 0 for the missing
    // sides.
    if (page.contains("margins")) {
        const QJsonArray m = page.value("margins").toArray();
        report.page.margins = {m.at(0).toDouble(), m.at(1).toDouble(), m.at(2).toDouble(),
                               m.at(3).toDouble()};
    }
    if (page.contains("customSize")) {
        const QJsonArray s = page.value("customSize").toArray();
        report.page.customSize = {s.at(0).toDouble(), s.at(1).toDouble()};
    }
    // An entry that is not an object reads as an empty one, so its missing kind fails the template
    // too.
    for (const QJsonValue &value : root.value("bands").toArray()) {
        const QJsonObject b = value.toObject();
        const auto kind = BandKindFromName(b.value("kind").toString());
        if (!kind)
            return fail(QStringLiteral("未知的区域类型: ") + b.value("kind").toString());
        ReportBand band;
        band.kind = *kind;
        band.height = b.value("height").toDouble(band.height);
        band.dataset = b.value("dataset").toString();
        band.groupField = b.value("groupField").toString();
        band.autoColumns = b.value("autoColumns").toBool();
        // Items keep their order from the file, and the first one with an unknown kind ends the
        // reading with no partial result.
        for (const QJsonValue &itemValue : b.value("items").toArray()) {
            const auto item = itemFromJson(itemValue.toObject(), report.font);
            if (!item)
                return fail(QStringLiteral("未知的项目类型: ") +
                            itemValue.toObject().value("kind").toString());
            band.items << *item;
        }
        report.bands << band;
    }
    return report;
}

std::optional<ReportTemplate> LoadTemplateFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "report template not opened:" << path << file.errorString();
        if (error)
            *error = QStringLiteral("文件打不开，可能没有读取它的权限。");
        return std::nullopt;
    }
    // An empty file opens well but is no JSON object, so it is reported as damaged.
    return TemplateFromJson(file.readAll(), error);
}

QString TemplateNotReadText(const QString &path, const QString &reason)
{
    return QStringLiteral("打印格式文件无法读取: ") + QDir::toNativeSeparators(path) +
           QLatin1Char('\n') + reason;
}

bool SaveTemplateFile(const ReportTemplate &report, const QString &path, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure leaves the
    // existing template as it was.
    QSaveFile file(path);
    // The steps run from left to right and stop at the first failure, so commit is reached only
    // after a successful write.
    if (!file.open(QIODevice::WriteOnly) || file.write(TemplateToJson(report)) < 0 ||
        !file.commit()) {
        if (error)
            *error = FileNotWrittenText(path, file.errorString());
        return false;
    }
    return true;
}
