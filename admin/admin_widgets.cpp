/*
 * Two building helpers for the administration windows: one creates a captioned tool button and
 * puts it on a toolbar, the other wraps a dataset in a model that is made read-only before its
 * grid is built.
 */
#include "admin/admin_widgets.h"

#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QToolBar>
#include <QToolButton>

QToolButton *AddToolButton(QToolBar *bar, const char *name, const char *caption)
{
    QToolButton *button = TextToolButton(name, caption);
    bar->addWidget(button);
    return button;
}

DataGrid *ReadOnlyGrid(const char *name, Dataset *dataset, QObject *modelParent)
{
    auto *model = new DatasetModel(dataset, modelParent);
    model->setReadOnly(true);
    return ReadOnlyRowGrid(name, model);
}
