#pragma once

#include "common/report/grid_print.h"

class QTableView;
class QWidget;

// The columns the grid shows, in the order and proportions on screen.
GridPrintOptions GridViewOptions(const QTableView *grid, const QString &title,
                                 const QString &todayText);

// Print preview of a grid's rows through the report engine.
void PreviewGrid(QTableView *grid, const QString &title, const QString &todayText);
// The same with options a window has adjusted (GridViewOptions of the grid, its page).
void PreviewGrid(QTableView *grid, const GridPrintOptions &options);
void PreviewGrid(QAbstractItemModel *model, const QString &title, const QString &todayText,
                 QWidget *parent = nullptr);
// Print preview of a control as it looks on screen.
void PreviewForm(QWidget *control, const QString &title);

bool PrintGrid(QTableView *grid, const QString &title, const QString &todayText,
               bool withDialog = true);
// Asks for the file when path is empty (see SaveDialogFolder); progress is shown and a
// cancelled run writes nothing. A message names the file written.
bool SaveGridPdf(QTableView *grid, const QString &title, const QString &todayText,
                 QString path = {});
