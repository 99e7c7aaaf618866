/*
 * Adds to the report frame window what depends on the kind of income or expense: the subject list
 * in f1 and the caption of the amount column. The constructor and the selector com1 both go
 * through applyKind(), and the subclasses supply only their report member and two captions.
 */
#include "reports/income_expense_report_windows.h"
#include "reports/income_expense_reports.h"

#include "common/grid/data_grid.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"

#include <QComboBox>

// The amount column is taken from the member's second total, so the amount must stay at index 1
// there.
IncomeExpenseReportWindow::IncomeExpenseReportWindow(const WindowContext &context,
                                                     const ReportMember &member,
                                                     const QString &expenseCaption,
                                                     const QString &incomeCaption, QWidget *parent)
    : ReportFrameWindow(context, member, parent)
    , m_amountField(member.totals.value(1).column)
    , m_expenseCaption(expenseCaption)
    , m_incomeCaption(incomeCaption)
{
    // activated fires only on a user's choice, so the starting kind is applied by the direct call
    // below.
    if (auto *com1 = findChild<QComboBox *>(QStringLiteral("com1")))
        connect(com1, &QComboBox::activated, this, [this](int index) { applyKind(index == 1); });
    applyKind(false);
}

void IncomeExpenseReportWindow::applyKind(bool income)
{
    for (int selector : {0, 1}) {
        filterBox(selector)->setCurrentIndex(-1);
        filterBox(selector)->clearEditText();
    }
    QComboBox *f1 = filterBox(0);
    f1->clear();
    RunGuarded(messages(),
               [&] { f1->addItems(IncomeExpenseSubjects(*dataModule().Connection1(), income)); });
    // Filling an empty combo box makes its first item current, which would filter by a subject
    // nobody picked.
    f1->setCurrentIndex(-1);
    QList<GridColumn> columns = grid()->columns();
    for (GridColumn &column : columns)
        if (column.fieldName == m_amountField)
            column.caption = income ? m_incomeCaption : m_expenseCaption;
    grid()->setColumns(columns);
}

TYkzmxfrm::TYkzmxfrm(const WindowContext &context, QWidget *parent)
    : IncomeExpenseReportWindow(context, IncomeExpenseDetailReport(), QStringLiteral("开支金额"),
                                QStringLiteral("收入金额"), parent)
{
}

TYkzhzfrm::TYkzhzfrm(const WindowContext &context, QWidget *parent)
    : IncomeExpenseReportWindow(context, IncomeExpenseSummaryReport(), QStringLiteral("支出总额"),
                                QStringLiteral("收入总额"), parent)
{
}
