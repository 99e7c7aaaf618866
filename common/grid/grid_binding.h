#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>

#include <functional>

class DatasetModel;
class QAbstractProxyModel;
class QTableView;

// Keeps a grid's current row and its dataset's current row together, both ways, through the
// grid's sorting and filtering proxy. A move of the dataset (next, locate, append, ...) shows
// at once. A move in the grid reaches the dataset once the input event is done: Qt's views
// move their current row while rows are being removed (the dataset must not move in the middle
// of its own change), and a click selects its row after making it current (a refused move must
// be undone after that). While `mayLeaveRow` answers false the grid returns to the dataset's
// row; so does it when posting the row fails: a database error is told through the model's
// editFailed, a refusing hook (DatasetAbort) has told the operator already.
class GridBinding : public QObject {
    Q_OBJECT
public:
    GridBinding(QTableView *view, QAbstractProxyModel *proxy, DatasetModel *model,
                std::function<bool()> mayLeaveRow);

private:
    void showDatasetRow();
    QModelIndex datasetIndex(QModelIndex shown) const;
    QModelIndex shownIndex(const QModelIndex &datasetIndex) const;
    void followView();

    QTableView *m_view;
    QAbstractProxyModel *m_proxy;
    QPointer<DatasetModel> m_model;
    std::function<bool()> m_mayLeaveRow;
    bool m_showing = false;
    bool m_followPending = false;
};
