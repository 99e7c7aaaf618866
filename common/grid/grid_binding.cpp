/*
 * Ties a view's current row to a dataset's. When the dataset scrolls or is reset, showDatasetRow()
 * maps its record up through the proxies and makes it current in the view, with m_showing set so
 * that this is not taken for the operator's move. When the view's row changes, followView() is
 * queued; it maps the row down and moves the dataset, or puts the view back if the move is refused
 * or fails.
 */
#include "common/grid/grid_binding.h"

#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/db_error.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

namespace {

// The column the current row is shown in: the current one, else the first one shown.
int ShownColumn(const QTableView *view)
{
    if (view->currentIndex().isValid())
        return view->currentIndex().column();
    const QHeaderView *header = view->horizontalHeader();
    // Goes by visual position, since the operator may have dragged columns out of their logical
    // order.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

} // namespace

GridBinding::GridBinding(QTableView *view, QAbstractProxyModel *proxy, DatasetModel *model,
                         std::function<bool()> mayLeaveRow)
    : QObject(view)
    , m_view(view)
    , m_proxy(proxy)
    , m_model(model)
    , m_mayLeaveRow(std::move(mayLeaveRow))
{
    // A rollback gives rows back without a move: the grid's model is reset.
    for (auto signal : {&Dataset::afterScroll, &Dataset::rowsReset})
        connect(model->dataset(), signal, this, &GridBinding::showDatasetRow);
    // Listens to the selection model the view has now. Setting another model on the view replaces
    // it, so the view must have its model before the binding is made.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_showing || m_followPending)
            return;
        // Several changes before the queued call runs lead to one call, which reads the row
        // current by then.
        m_followPending = true;
        QMetaObject::invokeMethod(this, &GridBinding::followView, Qt::QueuedConnection);
    });
    showDatasetRow();
}

QModelIndex GridBinding::datasetIndex(QModelIndex index) const
{
    // Down through the grid's proxies (its filter, its groups); a group row has no row there.
    while (index.isValid() && index.model() != m_model.data()) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
        if (!proxy)
            return {};
        index = proxy->mapToSource(index);
    }
    return index;
}

QModelIndex GridBinding::shownIndex(const QModelIndex &datasetIndex) const
{
    // Gathered from the top proxy down and prepended, so that mapping starts with the one nearest
    // the dataset.
    QList<const QAbstractProxyModel *> proxies;
    for (const QAbstractProxyModel *proxy = m_proxy; proxy;
         proxy = qobject_cast<const QAbstractProxyModel *>(proxy->sourceModel()))
        proxies.prepend(proxy);
    QModelIndex index = datasetIndex;
    for (const QAbstractProxyModel *proxy : std::as_const(proxies))
        index = proxy->mapFromSource(index);
    return index;
}

void GridBinding::showDatasetRow()
{
    const Dataset *dataset = m_model ? m_model->dataset() : nullptr;
    if (!dataset)
        return;
    // Puts back the value it found, so a nested call does not end the outer one's guard.
    const QScopedValueRollback showing(m_showing, true);
    QItemSelectionModel *selection = m_view->selectionModel();
    const int row = dataset->recNo();
    const int shownRow = row < 0 ? -1 : shownIndex(m_model->index(row, 0)).row();
    // A row the grid's filter hides is current in no row of the grid.
    if (shownRow < 0) {
        selection->clear();
        return;
    }
    const QModelIndex shown = m_proxy->index(shownRow, ShownColumn(m_view));
    selection->setCurrentIndex(shown,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(shown);
}

void GridBinding::followView()
{
    // Cleared first, so that a later change of row can queue another call even if this one returns
    // early.
    m_followPending = false;
    Dataset *dataset = m_model ? m_model->dataset() : nullptr;
    const QModelIndex current = m_view->currentIndex();
    if (!dataset || !current.isValid())
        return;
    // A group row maps to an invalid index, whose row is -1, and leaves the dataset where it is.
    const int row = datasetIndex(current).row();
    if (row < 0 || row == dataset->recNo())
        return;
    if (m_mayLeaveRow && !m_mayLeaveRow()) {
        showDatasetRow();
        return;
    }
    try {
        dataset->setRecNo(row);
    } catch (const DatasetAbort &) {
        showDatasetRow();
    } catch (const std::exception &error) {
        showDatasetRow();
        emit m_model->editFailed(OperatorText(error));
    }
}
