#pragma once

class QTableView;

// The width that shows every shown column of a table whole: its columns, its frame, its row
// header and room for a vertical scroll bar. A stretched column counts as wide as its title.
int WholeColumnsWidth(const QTableView &view);
