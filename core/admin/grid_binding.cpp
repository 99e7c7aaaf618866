/*
 * Ties the two current rows together with signals in both directions. A move in the dataset or a
 * model reset selects the dataset's row in the view; a move in the view sets the dataset's record
 * number, or is undone when it is refused or fails. A shared flag stops the first direction from
 * setting off the second.
 */
#include "core/admin/grid_binding.h"

#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/db_error.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <memory>

void BindGridToDataset(QTableView *view, DatasetModel *model, std::function<bool()> mayMove)
{
    // Must come before the connection to selectionModel() below, because setModel gives the view a
    // new selection model.
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    Dataset *dataset = model->dataset();
    // Shared by pointer because each connection holds its own copy of the lambda, and all copies
    // must see one flag.
    auto syncing = std::make_shared<bool>(false);

    const auto showDatasetRow = [view, model, dataset, syncing] {
        if (*syncing)
            return;
        *syncing = true;
        const int row = dataset->recNo();
        // With no current cell the column is -1, so column 0 is used.
        const int column = qMax(0, view->currentIndex().column());
        if (row >= 0 && row < model->rowCount())
            view->setCurrentIndex(model->index(row, column));
        *syncing = false;
    };
    QObject::connect(dataset, &Dataset::afterScroll, view, showDatasetRow);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, showDatasetRow);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [dataset, mayMove, showDatasetRow, syncing](const QModelIndex &current) {
                         if (*syncing || !current.isValid() || current.row() == dataset->recNo())
                             return;
                         if (mayMove && !mayMove()) {
                             showDatasetRow();
                             return;
                         }
                         try {
                             dataset->setRecNo(current.row());
                         } catch (const DbError &) {
                             // Qt cannot carry the error out of a view signal; the view
                             // returns to the row the dataset kept.
                             showDatasetRow();
                         }
                     });
}
