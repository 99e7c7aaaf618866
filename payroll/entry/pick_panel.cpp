/*
 * Shows the rows of one query in a grid and reports the row the user takes. Load fills m_rows; a
 * pick then makes the clicked row current, hides the panel and emits taken, after which the
 * listener reads that row through rows(). Picks on a list that is closed or empty are dropped.
 */
#include "payroll/entry/pick_panel.h"

#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/keyboard_rules.h"
#include "core/data/dataset_model.h"

#include <QBoxLayout>

PickPanel::PickPanel(DataModule &dm, Messages &messages, const QString &gridName,
                     const QList<Column> &columns, bool takesOnClick, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_messages(messages)
    , m_rows(dm.Connection1())
{
    QStringList fields;
    for (const Column &column : columns) {
        fields << QString::fromUtf8(column.field);
        m_rows.setDisplayLabel(fields.last(), QString::fromUtf8(column.caption));
    }
    auto *model = new DatasetModel(&m_rows, this);
    model->setColumnFields(fields);
    model->setReadOnly(true);
    grid = new DataGrid;
    grid->setObjectName(gridName);
    grid->setModel(model);
    grid->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    setFixedHeight(120);
    // An explicit hide keeps the panel shut when its page is shown.
    hide();
    // The clicked row is taken: the grid hands its current row to the list only after the
    // click, and a click arrives whole before that.
    const auto take = [this](const QModelIndex &clicked) {
        const int row = grid->sourceRow(clicked);
        if (!m_rows.isOpen() || m_rows.isEmpty() || row < 0)
            return;
        RunGuarded(m_messages, [this, row] {
            if (row != m_rows.recNo())
                m_rows.setRecNo(row);
            // taken comes last, so listeners find the right row current and can move the focus to
            // a box.
            hide();
            emit taken();
        });
    };
    if (takesOnClick) {
        connect(grid, &QAbstractItemView::clicked, this, take);
        connect(PickKeys::of(grid), &PickKeys::picked, this, take);
    } else {
        OnPick(grid, this, take);
    }
}

// A failed read is reported here, so the caller only has to look at the result.
bool PickPanel::Load(const QString &sql, const SqlParams &params)
{
    try {
        m_dm.RunSql(m_rows, sql, params);
        return true;
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return false;
    }
}
