#include "common/grid/data_grid.h"

#include "common/grid/column_chooser.h"
#include "common/grid/grid_layout.h"
#include "common/grid/group_rows_model.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/user_settings.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>

// The grid's options menu: printing, the operator's saved layouts, the column chooser and the
// filter row.

void DataGrid::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("OptionsMenu"));
    addMenuAction(QStringLiteral("打印表格"), &DataGrid::OptionsMenuPrint);
    m_menu->addSeparator();
    addMenuAction(QStringLiteral("恢复表格格式"), &DataGrid::OptionsMenuRestore);
    addMenuAction(QStringLiteral("保存表格格式"), &DataGrid::OptionsMenuSave);
    m_menu->addSeparator();
    addMenuAction(QStringLiteral("显示/隐藏列"), &DataGrid::OptionsMenuColumns);
    m_menu->addSeparator();
    addMenuAction(QStringLiteral("显示/隐藏过滤行"), &DataGrid::OptionsMenuFilterRow);
    addMenuAction(QStringLiteral("清除过滤条件"), &DataGrid::OptionsMenuClearFilter);
}

void DataGrid::addMenuAction(const QString &caption, void (DataGrid::*action)())
{
    m_menu->addAction(caption, this, action);
}

std::unique_ptr<QSettings> DataGrid::layoutSettings() const
{
    if (!m_layoutFile.isEmpty())
        return std::make_unique<QSettings>(m_layoutFile, QSettings::IniFormat);
    return UserSettings();
}

bool DataGrid::handleMenuClick(GridClickPlace place, Qt::MouseButton button,
                               const QPoint &globalPos)
{
    if (!OptionsMenuOpens(m_settings.UseMenu, isDataOpen(), verticalHeader()->isVisible(), place,
                          button))
        return false;
    m_menu->popup(globalPos);
    return true;
}

QString DataGrid::ownWindowTitle() const
{
    // A work-area window is no top-level window: its title is its own, never the main window's.
    for (const QWidget *widget = this; widget; widget = widget->parentWidget()) {
        if (IsFormWidget(widget))
            return widget->windowTitle();
    }
    return QString();
}

void DataGrid::OptionsMenuPrint()
{
    // A list read page by page prints whole, every group open: the pages not read yet come
    // first, and the groups are placed as they arrive. A page that cannot be read (the model
    // tells why) ends the reading.
    m_groups->expandAll();
    while (m_source && m_source->canFetchMore({})) {
        const int before = m_source->rowCount();
        m_source->fetchMore({});
        if (m_source->rowCount() == before)
            break;
    }
    // A window may print its own way; otherwise the grid's visible columns go to the preview.
    if (m_printHook)
        m_printHook(m_proxy, ownWindowTitle());
    else
        PreviewGrid(this, ownWindowTitle(),
                    QDate::currentDate().toString(QStringLiteral("yyyy-M-d")));
    emit afterGridMenu(QStringLiteral("打印表格"));
}

void DataGrid::OptionsMenuRestore()
{
    RestoreGridLayout(this);
    emit afterGridMenu(QStringLiteral("恢复表格格式"));
}

void DataGrid::OptionsMenuSave()
{
    SaveGridLayout(this);
    emit afterGridMenu(QStringLiteral("保存表格格式"));
}

void DataGrid::OptionsMenuColumns()
{
    TFrmSetColumn chooser(this, window());
    chooser.exec();
    emit afterGridMenu(QStringLiteral("显示/隐藏列"));
}

void DataGrid::OptionsMenuFilterRow()
{
    setFilterRowVisible(!isFilterRowVisible());
    emit afterGridMenu(QStringLiteral("显示/隐藏过滤行"));
}

void DataGrid::OptionsMenuClearFilter()
{
    clearFilter();
    emit afterGridMenu(QStringLiteral("清除过滤条件"));
}

namespace {

QString KeyFor(const DataGrid *grid, const QString &keyName)
{
    return keyName.trimmed().isEmpty() ? GridLayoutKeyName(grid) : keyName.trimmed();
}

// The hourglass for the length of a save or restore.
auto WaitCursor()
{
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] {
        if (qApp)
            QApplication::restoreOverrideCursor();
    });
}

} // namespace

void SaveGridLayout(DataGrid *grid, const QString &keyName)
{
    // The layout is the operator's arrangement of the columns, which the column chooser changes
    // on a list whose cells are read-only as well: it is kept there too.
    const auto cursor = WaitCursor();
    const std::unique_ptr<QSettings> settings = grid->layoutSettings();
    WriteGridLayout(*settings, KeyFor(grid, keyName), grid->columns(),
                    QDateTime::currentDateTime());
}

void RestoreGridLayout(DataGrid *grid, const QString &keyName)
{
    const auto cursor = WaitCursor();
    const std::unique_ptr<QSettings> settings = grid->layoutSettings();
    const QStringList values = ReadGridLayoutValues(*settings, KeyFor(grid, keyName));
    if (values.isEmpty())
        return;
    LayoutRestoreContext context;
    context.gridWidth = grid->width();
    context.datasetOpen = grid->isDataOpen();
    context.hasFooter = grid->settings().FooterRowCount > 0;
    context.AutoSetFooterWhenRestore = grid->settings().AutoSetFooterWhenRestore;
    context.SumFieldNotInclude = grid->settings().SumFieldNotInclude;
    context.fieldType = [grid](const QString &field) { return grid->fieldType(field); };
    context.gridColor = grid->palette().color(QPalette::Base);
    context.windowColor = QApplication::palette().color(QPalette::Base);
    QList<GridColumn> restored = RestoreColumns(values, context);
    // Ledger-cell settings belong to the window, not to the operator's layout: keep them.
    for (GridColumn &column : restored) {
        if (const GridColumn *old =
                grid->columnForModelColumn(grid->modelColumnOf(column.fieldName))) {
            column.IsCurrency = old->IsCurrency;
            column.CurSymbol = old->CurSymbol;
            column.CurDeciNumBer = old->CurDeciNumBer;
        }
    }
    grid->setColumns(restored);
}

bool HasSavedGridLayout(DataGrid *grid, const QString &keyName)
{
    const std::unique_ptr<QSettings> settings = grid->layoutSettings();
    return HasGridLayout(*settings, KeyFor(grid, keyName));
}
