/*
 * Supplies the fixed XML of a one-sheet workbook and builds its style table, so that a sheet
 * writer has to add nothing but rows. A reader goes from the root relationships to the workbook,
 * from there by relationship id to the sheet and the styles, and from a cell's style number to an
 * entry of the style table. Paths, ids and positions therefore have to agree across the strings
 * here, and a change to one usually needs its counterpart changed too.
 */
#include "common/grid/xlsx_parts.h"

namespace {

// Macros, not constants, because the compiler joins only adjacent literals into one string; they
// are undefined again at the end.
#define XML_DECLARATION "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
#define MAIN_NAMESPACE "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
#define RELATIONSHIP "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
#define PACKAGE_RELATIONSHIPS "http://schemas.openxmlformats.org/package/2006/relationships"
#define OFFICE_TYPE "application/vnd.openxmlformats-officedocument.spreadsheetml."

// Parts are listed by absolute name, while a relationship's target is relative to the folder of
// its owner. Moving the sheet means changing the name here, the target in BookRelations and
// XlsxSheetName together.
constexpr char ContentTypes[] = XML_DECLARATION
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" OFFICE_TYPE "sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"" OFFICE_TYPE "worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" ContentType=\"" OFFICE_TYPE "styles+xml\"/>"
    "</Types>";

constexpr char RootRelations[] =
    XML_DECLARATION "<Relationships xmlns=\"" PACKAGE_RELATIONSHIPS "\">"
                    "<Relationship Id=\"rId1\" Type=\"" RELATIONSHIP "/officeDocument\" "
                    "Target=\"xl/workbook.xml\"/></Relationships>";

// The ids are local to the workbook: its sheet element asks for rId1, which has to stay the
// worksheet. The targets are relative to xl/, so styles.xml here is the part xl/styles.xml.
constexpr char BookRelations[] =
    XML_DECLARATION "<Relationships xmlns=\"" PACKAGE_RELATIONSHIPS "\">"
                    "<Relationship Id=\"rId1\" Type=\"" RELATIONSHIP "/worksheet\" "
                    "Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"" RELATIONSHIP "/styles\" "
                    "Target=\"styles.xml\"/></Relationships>";

constexpr char Book[] = XML_DECLARATION
    "<workbook xmlns=\"" MAIN_NAMESPACE "\" xmlns:r=\"" RELATIONSHIP "\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

// Custom number formats are numbered from 164; the lower numbers are the built-in ones.
constexpr int FirstCustomNumberFormat = 164;

// A value inside double quotes: Qt's escape covers the quote too.
QByteArray Attribute(const QString &value)
{
    // A pattern such as 0.0"kg" becomes 0.0&quot;kg&quot;, so its quotes do not end the attribute.
    return value.toHtmlEscaped().toUtf8();
}

// A cell names its format by position in cellXfs, so the entries are written in the order of
// `styles`, one for each, with none skipped or merged.
QByteArray Styles(const std::vector<XlsxCellStyle> &styles,
                  const std::vector<QString> &numberFormats)
{
    QByteArray text = XML_DECLARATION "<styleSheet xmlns=\"" MAIN_NAMESPACE "\">";
    // Left out when there are no patterns, as the schema wants at least one numFmt inside numFmts.
    if (!numberFormats.empty()) {
        text += "<numFmts count=\"" + QByteArray::number(numberFormats.size()) + "\">";
        for (size_t i = 0; i < numberFormats.size(); ++i)
            text += "<numFmt numFmtId=\"" +
                    QByteArray::number(FirstCustomNumberFormat + qsizetype(i)) +
                    "\" formatCode=\"" + Attribute(numberFormats[i]) + "\"/>";
        text += "</numFmts>";
    }
    // Font 0 is the cells' default, font 1 its bold; the two fills are those every book holds.
    text += "<fonts count=\"2\">"
            "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
            "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
            "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
            "</borders><cellStyleXfs count=\"1\">"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    text += "<cellXfs count=\"" + QByteArray::number(qsizetype(styles.size())) + "\">";
    for (const XlsxCellStyle &style : styles) {
        // Format 0 is the built-in general one, which -1 selects. Pattern 0 gets 164 and pattern 1
        // gets 165, the same ids the numFmts loop above gave them.
        const int format =
            style.numberFormat < 0 ? 0 : FirstCustomNumberFormat + style.numberFormat;
        text += "<xf numFmtId=\"" + QByteArray::number(format) + "\" fontId=\"" +
                (style.bold ? "1" : "0") + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (style.bold)
            text += " applyFont=\"1\"";
        if (format != 0)
            text += " applyNumberFormat=\"1\"";
        text += "/>";
    }
    // Normal refers to the single cellStyleXfs entry, the one each cell format above names as its
    // base with xfId 0.
    text += "</cellXfs><cellStyles count=\"1\">"
            "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
            "</styleSheet>";
    return text;
}

} // namespace

// Leaves sheetData open for the rows; XlsxSheetTail closes it. View 0 is the one workbookView
// declared in Book.
const char XlsxSheetHead[] =
    XML_DECLARATION "<worksheet xmlns=\"" MAIN_NAMESPACE "\" xmlns:r=\"" RELATIONSHIP "\">"
                    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                    "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";

const char XlsxSheetTail[] =
    "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
    "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// The sheet is declared in these parts but not returned, so the caller has to add it under
// XlsxSheetName for the package to be complete.
std::vector<XlsxPart> XlsxBookParts(const std::vector<XlsxCellStyle> &styles,
                                    const std::vector<QString> &numberFormats)
{
    return {
        {"[Content_Types].xml", ContentTypes},
        {"_rels/.rels", RootRelations},
        {"xl/workbook.xml", Book},
        {"xl/_rels/workbook.xml.rels", BookRelations},
        {"xl/styles.xml", Styles(styles, numberFormats)},
    };
}

#undef XML_DECLARATION
#undef MAIN_NAMESPACE
#undef RELATIONSHIP
#undef PACKAGE_RELATIONSHIPS
#undef OFFICE_TYPE
