#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The parts of a one-sheet .xlsx package beside the sheet's own cells: what a spreadsheet
// program needs to find the sheet and the cell formats its cells name.

struct XlsxCellStyle {
    bool bold = false;
    int numberFormat = -1; // into the book's number format patterns; -1 the general format
};

struct XlsxPart {
    QByteArray name;
    QByteArray text;
};

// Every part but the sheet; styles[0] is the cells' default.
std::vector<XlsxPart> XlsxBookParts(const std::vector<XlsxCellStyle> &styles,
                                    const std::vector<QString> &numberFormats);

inline constexpr char XlsxSheetName[] = "xl/worksheets/sheet1.xml";
// The sheet's text before its rows and after them.
extern const char XlsxSheetHead[];
extern const char XlsxSheetTail[];
