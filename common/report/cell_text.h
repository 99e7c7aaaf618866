#pragma once

#include "common/report/report_engine.h"

#include <QSizeF>

// Room a text keeps from its cell's sides, mm, so that numbers do not touch the grid lines.
constexpr double CellTextPadding = 0.8;

// Free width beside a cell, mm, that no other item of its band takes.
struct CellRoom {
    double left = 0;
    double right = 0;
};

// Where a band's item may grow: the width to the next item of the band that stands beside it
// (or to the body's edge) on either side. A ruled cell (one with a border) keeps its lines and
// does not grow.
CellRoom RoomBeside(const ReportBand &band, const ReportItem &item, double bodyWidth);

// Sets a text element so that the whole text shows inside its cell, on paper as on screen: a
// number or a code that is cut reads as another, plausible one. In this order: as it is where
// it fits; in a cell widened into the room beside it, as far as the text's alignment lets it
// grow; in a smaller font, down to two thirds of its size; else broken into lines (the text
// then holds them, joined by '\n') in the largest font whose lines fit the cell's height, or
// on its one line in a smaller font still where a low cell takes no more lines. Without a GUI
// (nothing to measure or draw with) the element stays as it is.
void FitTextInCell(PlacedElement &element, CellRoom room = {});

// The text's lines (split at '\n') in the font as a printer measures them: the widest line's
// width and the lines' height, mm.
QSizeF CellTextSize(const QString &text, const QFont &font);
