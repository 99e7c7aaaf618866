#pragma once

#include <QMap>
#include <QString>
#include <QXmlStreamReader>

// A sheet's cells by their place ("C3") as a spreadsheet program places them: a cell without
// a place follows the one before it in its row. Each holds its number's or its text's XML
// content (entities read, the spreadsheet's own `_xHHHH_` escapes as they are written).
inline QMap<QString, QString> SheetCells(const QString &sheetXml)
{
    const auto columnName = [](int column) {
        QString letters;
        for (++column; column > 0; column = (column - 1) / 26)
            letters.prepend(QChar(u'A' + (column - 1) % 26));
        return letters;
    };
    const auto columnOf = [](QStringView place) {
        int column = 0;
        for (const QChar c : place) {
            if (!c.isUpper())
                break;
            column = column * 26 + (c.unicode() - u'A' + 1);
        }
        return column - 1;
    };
    QMap<QString, QString> cells;
    QXmlStreamReader xml(sheetXml);
    QString row;
    int column = -1;
    QString place;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == u"row") {
            row = xml.attributes().value(QStringLiteral("r")).toString();
            column = -1;
        } else if (xml.name() == u"c") {
            const QStringView named = xml.attributes().value(QStringLiteral("r"));
            column = named.isEmpty() ? column + 1 : columnOf(named);
            place = columnName(column) + row;
        } else if (xml.name() == u"v" || xml.name() == u"t") {
            cells[place] = xml.readElementText();
        }
    }
    return cells;
}
