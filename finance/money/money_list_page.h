#pragma once

#include "common/grid/grid_export.h"
#include "common/report/print_document.h"
#include "common/ui/window_registry.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class Dataset;
class DataGrid;
class DatasetModel;
class QHBoxLayout;
class QLabel;
class QMenu;

// A listing page of the money windows (statistics, settlements, the cash journal): a tool row
// the window fills, the grid over the rules' rows, a totals line, and the print menu: the
// page's report, the page print and the two exports under the page's title, and 退出.
class MoneyListPage : public QWidget {
    Q_OBJECT
public:
    struct Report {
        QString caption;
        std::function<PrintJob()> job;
    };
    struct Setup {
        QStringList columns;
        QString exportTitle;
        QList<Report> reports;
        QStringList exportCaptions = {QStringLiteral("导出Excel数据"),
                                      QStringLiteral("导出WEB页面")};
    };
    MoneyListPage(const WindowContext &context, Dataset &rows, Setup setup);

    QHBoxLayout *tools() const { return m_tools; }
    DataGrid *grid() const { return m_grid; }
    // The print menu, for a window's own further commands.
    QMenu *menu() const { return m_menu; }
    void setTotals(const QString &text);
    // The page's 0/1 columns (结算), shown as tick boxes.
    void setFlagFields(const QStringList &fields);
    // After the rows were read again.
    void showRows();
    // The export commands: the whole list under the page's title (a list read page by page
    // with its remaining pages), meeting the operator through `interaction`.
    QString exportRows(ExportKind kind, const ExportInteraction &interaction);

private:
    const WindowContext &m_context;
    Dataset &m_rows;
    Setup m_setup;
    QHBoxLayout *m_tools;
    DataGrid *m_grid;
    DatasetModel *m_model;
    QLabel *m_totals;
    QMenu *m_menu;
};
