/*
 * Builds one popup menu of print and export entries that tool buttons can share. Each entry stores
 * callbacks that run when it is chosen, so job, grid and title reflect that moment. Entries go
 * through add(), which runs them under RunGuarded().
 */
#include "common/frame/list_print_menu.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/grid/grid_export.h"
#include "common/login/rights.h"
#include "common/routines/data_module.h"
#include "common/routines/session.h"
#include "common/ui/form_helpers.h"

#include <QMenu>
#include <QToolButton>

ListPrintMenu::ListPrintMenu(QWidget *window, Session &session, DataModule &dm, Messages &messages,
                             Report &report)
    : m_window(window)
    , m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_report(report)
    , m_menu(new QMenu(window))
{
}

QAction *ListPrintMenu::add(const QString &caption, std::function<void()> action)
{
    QAction *item = m_menu->addAction(caption);
    Messages &messages = m_messages;
    // The window is the connection's context, so the entry stops working once the window is
    // destroyed. Session, messages and the other captured references must live at least as long.
    QObject::connect(item, &QAction::triggered, m_window,
                     [&messages, action = std::move(action)] { RunGuarded(messages, action); });
    return item;
}

QAction *ListPrintMenu::addTemplatePrint(const QString &caption,
                                         std::function<std::optional<PrintJob>()> job)
{
    // The menu outlives this object: the items hold what they need themselves.
    Session &session = m_session;
    DataModule &dm = m_dm;
    Messages &messages = m_messages;
    Report &report = m_report;
    return add(caption, [&session, &dm, &messages, &report, job = std::move(job)] {
        // A job that returns nothing prints nothing.
        if (const std::optional<PrintJob> print = job())
            PrintDocument(
                report, session,
                [&](int right) { return CheckRight(session, *dm.Connection1(), messages, right); },
                *print);
    });
}

void ListPrintMenu::addExports(std::function<DataGrid *()> grid, std::function<QString()> title,
                               const QString &webCaption)
{
    const QList<QPair<QString, ExportKind>> exports{
        {QStringLiteral("导出Excel数据"), ExportKind::Spreadsheet},
        {webCaption, ExportKind::WebPage}};
    for (const auto &[caption, kind] : exports)
        add(caption,
            [window = m_window, &session = m_session, &messages = m_messages, grid, title, kind] {
                // Asked at each click, so a window can switch grids; it must not return null,
                // because the result is dereferenced at once.
                const DataGrid *shown = grid();
                ExportGrid(*shown->model(), shown->exportColumns(), int(kind), title(),
                           session.TodayText, InteractiveExport(window, &messages));
            });
}

QToolButton *ListPrintMenu::button(const char *name, const QString &caption) const
{
    QToolButton *button = NamedToolButton(name, caption);
    // setMenu() does not take ownership; the menu belongs to the window, so several buttons can
    // show it.
    button->setMenu(m_menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}
