#pragma once

#include <functional>

class DataGrid;
class Messages;
class Dataset;
class QObject;
class QToolBar;
class QToolButton;

// Pieces the administration windows share.

// A named tool button with its caption, added to the bar.
QToolButton *AddToolButton(QToolBar *bar, const char *name, const char *caption);
// A named list over the dataset that selects whole rows and edits nothing.
DataGrid *ReadOnlyGrid(const char *name, Dataset *dataset, QObject *modelParent);
// Runs a button's action; what it throws is told, so no exception leaves the handler.
void RunGuarded(Messages &messages, const std::function<void()> &action);
