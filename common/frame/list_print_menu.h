#pragma once

#include "common/report/print_document.h"

#include <QString>

#include <functional>
#include <optional>

class DataGrid;
class DataModule;
class Messages;
class QAction;
class QMenu;
class QToolButton;
class QWidget;
struct Session;

// The print button of a list window (reports, the overview, the reconciliation): its drop-down
// of template prints, page prints and the grid exports. Every item runs guarded, so a failure is
// told through the messages, and template prints check the operator's rights on his connection.
// The menu belongs to the window; this object may go once the items are added.
class ListPrintMenu {
public:
    ListPrintMenu(QWidget *window, Session &session, DataModule &dm, Messages &messages,
                  Report &report);

    QMenu *menu() const { return m_menu; }
    QAction *add(const QString &caption, std::function<void()> action);
    // A template print; a job of none prints nothing (the rules refused it and said why).
    QAction *addTemplatePrint(const QString &caption, std::function<std::optional<PrintJob>()> job);
    // "导出Excel数据" and the web export (its caption as the window words it): each writes every
    // row of the list, the pages not read yet read as it writes, in the shown columns of the
    // grid under the title and today.
    void addExports(std::function<DataGrid *()> grid, std::function<QString()> title,
                    const QString &webCaption = QStringLiteral("导出WEB页面"));
    // The tool button that opens the menu.
    QToolButton *button(const char *name, const QString &caption = QStringLiteral("打印")) const;

private:
    QWidget *m_window;
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    QMenu *m_menu;
};
