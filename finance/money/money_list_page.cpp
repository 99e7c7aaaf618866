/*
 * Builds a read-only listing page from a Setup: a tool row with the print menu and the quit
 * button, a grid over a dataset owned elsewhere, and a totals line. The page reads no rows when it
 * is built. Its owner fills the dataset, then calls showRows and setTotals, while the menu
 * commands work on whatever the dataset holds when they are chosen.
 */
#include "finance/money/money_list_page.h"

#include "common/frame/named_button.h"
#include "common/grid/data_grid.h"
#include "common/login/rights.h"
#include "common/report/grid_print_widget.h"
#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "core/data/dataset_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// Context and rows are kept by reference and must outlive the page. The setup is moved into the
// member, so the body reads m_setup and not the emptied parameter.
MoneyListPage::MoneyListPage(const WindowContext &context, Dataset &rows, Setup setup)
    : m_context(context)
    , m_rows(rows)
    , m_setup(std::move(setup))
{
    auto *layout = new QVBoxLayout(this);
    m_tools = new QHBoxLayout;
    auto *print = NamedToolButton("print", QStringLiteral("打印"));
    m_menu = new QMenu(this);
    Messages &messages = m_context.messages;
    // The wrapper lives on in the connections after the constructor has ended, so it copies the
    // action and refers only to the context's Messages, never to a local object.
    const auto guarded = [&messages](const std::function<void()> &action) {
        return [&messages, action] { RunGuarded(messages, action); };
    };
    for (const Report &report : m_setup.reports)
        connect(m_menu->addAction(report.caption), &QAction::triggered, this,
                guarded([this, job = report.job] {
                    // The job is built after the check for empty data and only on the click, so it
                    // prints the current rows.
                    if (IsEmptyData(m_context.messages, m_rows))
                        return;
                    PrintDocument(
                        m_context.report, m_context.session,
                        [this](int right) {
                            return CheckRight(m_context.session, *m_context.dm.Connection1(),
                                              m_context.messages, right);
                        },
                        job());
                }));
    connect(m_menu->addAction(QStringLiteral("打印页面报表")), &QAction::triggered, this, [this] {
        QWidget *form = OwnForm(this);
        PreviewForm(form, form->windowTitle());
    });
    // The order matches exportCaptions: entry 0 is the spreadsheet, entry 1 the web page. A
    // missing caption gives an empty menu text, not a failure.
    const ExportKind kinds[] = {ExportKind::Spreadsheet, ExportKind::WebPage};
    for (int i = 0; i < 2; ++i)
        connect(m_menu->addAction(m_setup.exportCaptions.value(i)), &QAction::triggered, this,
                guarded([this, kind = kinds[i]] {
                    exportRows(kind, InteractiveExport(this, &m_context.messages));
                }));
    print->setMenu(m_menu);
    // The button has no action of its own; a click opens the menu at once.
    print->setPopupMode(QToolButton::InstantPopup);
    m_tools->addWidget(print);
    auto *quit = NamedToolButton("b0", QStringLiteral("退出"));
    connect(quit, &QToolButton::clicked, this, [this] { CloseOwnWindow(this); });
    m_tools->addWidget(quit);
    layout->addLayout(m_tools);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("g1"));
    m_model = new DatasetModel(&m_rows, this);
    m_model->setColumnFields(m_setup.columns);
    m_model->setReadOnly(true);
    m_grid->setModel(m_model);
    m_grid->setReadOnly(true);
    QList<GridColumn> columns;
    for (const QString &field : m_setup.columns) {
        GridColumn shown;
        shown.fieldName = field;
        // The widths start at 0 here; showRows fits them once there are contents to measure.
        shown.width = 0;
        columns << shown;
    }
    m_grid->setColumns(columns);
    layout->addWidget(m_grid, 1);
    m_totals = new QLabel;
    m_totals->setObjectName(QStringLiteral("totals"));
    layout->addWidget(m_totals);
}

void MoneyListPage::setTotals(const QString &text)
{
    m_totals->setText(text);
}

void MoneyListPage::setFlagFields(const QStringList &fields)
{
    m_model->setFlagFields(fields);
}

QString MoneyListPage::exportRows(ExportKind kind, const ExportInteraction &interaction)
{
    // The export reads the pages not read yet before it writes (ExportModelToFile).
    return ExportGrid(*m_grid->model(), m_grid->exportColumns(), int(kind), m_setup.exportTitle,
                      m_context.session.TodayText, interaction);
}

// Refits the column widths only. The rows have to be in the dataset before this call, or the
// widths are measured on the old contents.
void MoneyListPage::showRows()
{
    m_grid->fitColumnsToContents();
}
