#pragma once

#include <functional>

class Dataset;
class DatasetModel;
class QTableView;

// Keeps a table view's current row and its dataset's current row together, both ways. While
// `mayMove` answers false the view may not leave the dataset's row (a row being edited is
// posted by the dataset as soon as it is left).
void BindGridToDataset(QTableView *view, DatasetModel *model, std::function<bool()> mayMove = {});
