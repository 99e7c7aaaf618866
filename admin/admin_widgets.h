#pragma once

// RunGuarded and the other helpers all windows share.
#include "common/ui/form_helpers.h"

class DataGrid;
class Dataset;
class QObject;
class QToolBar;
class QToolButton;

// Pieces the administration windows share.

// A named tool button with its caption, added to the bar.
QToolButton *AddToolButton(QToolBar *bar, const char *name, const char *caption);
// A named list over the dataset that selects whole rows and edits nothing.
DataGrid *ReadOnlyGrid(const char *name, Dataset *dataset, QObject *modelParent);
