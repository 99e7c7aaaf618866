#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// A report layout as kept in a "<name>.apt" file: a page, bands and the items on them.
// Every length is in millimetres so a template prints the same on any printer.

struct ReportFont {
    QString family = QStringLiteral("WenQuanYi Micro Hei"); // shows Chinese in PDFs too
    double size = 10;                                       // points
    bool bold = false;
    bool italic = false;
    bool operator==(const ReportFont &) const = default;
};

enum class ItemKind {
    Text,       // static text; "${name}" is replaced by the variable of that name
    Field,      // a field of a dataset (the band's own dataset when none is named)
    Variable,   // a variable by name
    Expression, // sum, count or avg of a dataset field over the band's scope
    Line,
    Box,
    Picture, // a file in the report folder, or a blob field
    Barcode,
    VariableList, // every variable the window set beside the common ones, in rows
};

enum class Aggregate { Sum, Count, Avg };

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;     // on its band, mm
    QString text;    // static text, or barcode text when no field/variable is named
    QString dataset; // data name; empty means the band's dataset
    QString field;
    QString variable;
    Aggregate aggregate = Aggregate::Sum;
    QString file; // picture file in the report folder
    QString symbology = QStringLiteral("code128");
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString format; // "0.00", "#,##0.00", "yyyy-MM-dd" ...
    bool border = false;
    double penWidth = 0.2; // mm
    bool operator==(const ReportItem &) const = default;
};

enum class BandKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    Summary
};

struct ReportBand {
    BandKind kind = BandKind::Detail;
    double height = 8;  // mm
    QString dataset;    // detail and group bands: data name; empty means the first data item
    QString groupField; // group bands: a new group starts where this field changes
    // Detail bands only: lay out every field of the dataset as a column, captions above.
    bool autoColumns = false;
    QList<ReportItem> items;
    bool operator==(const ReportBand &) const = default;
};

struct ReportPage {
    QString size = QStringLiteral("A4"); // A4, A5, B5, Letter, Legal, or "custom"
    QSizeF customSize{210, 297};         // mm, used for "custom"
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10}; // mm
    bool operator==(const ReportPage &) const = default;
};

struct ReportTemplate {
    QString title;
    ReportPage page;
    ReportFont font;
    QList<ReportBand> bands;
    bool operator==(const ReportTemplate &) const = default;

    // Size of the printable area inside the margins, mm.
    QSizeF bodySize() const;
    QSizeF paperSize() const;
};

// The JSON text of a template, and back. Unknown keys are ignored so that older programs read
// templates saved by newer ones; a text that is not a template gives nullopt and a reason.
QByteArray TemplateToJson(const ReportTemplate &report);
// The reason given for a text that is not even a readable layout (cut short, overwritten).
inline const QString DamagedTemplateText = QStringLiteral(
    "文件已损坏，内容不是完整的打印格式。请放回备份的格式文件，或重新设计这个格式。");
std::optional<ReportTemplate> TemplateFromJson(const QByteArray &json, QString *error = nullptr);

std::optional<ReportTemplate> LoadTemplateFile(const QString &path, QString *error = nullptr);
// What the operator is told of a template at `path` that LoadTemplateFile refused for `reason`.
QString TemplateNotReadText(const QString &path, const QString &reason);
// Written through a temporary file, so a failed save keeps the old template.
bool SaveTemplateFile(const ReportTemplate &report, const QString &path, QString *error = nullptr);

QString ItemKindName(ItemKind kind);
QString BandKindName(BandKind kind);
QStringList ItemKindNames();
QStringList BandKindNames();
std::optional<ItemKind> ItemKindFromName(const QString &name);
std::optional<BandKind> BandKindFromName(const QString &name);
