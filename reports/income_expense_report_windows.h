#pragma once

#include "reports/report_frame_window.h"

// A report of other income or expense: the kind selector com1 lists that kind's subjects in f1,
// empties f1 and f2 and captions the amount column.
class IncomeExpenseReportWindow : public ReportFrameWindow {
    Q_OBJECT
public:
    IncomeExpenseReportWindow(const WindowContext &context, const ReportMember &member,
                              const QString &expenseCaption, const QString &incomeCaption,
                              QWidget *parent = nullptr);

private:
    void applyKind(bool income);

    QString m_amountField;
    QString m_expenseCaption, m_incomeCaption;
};

// "其它收支明细报表": the lines of other income or expense, by day and document.
class TYkzmxfrm : public IncomeExpenseReportWindow {
    Q_OBJECT
public:
    explicit TYkzmxfrm(const WindowContext &context, QWidget *parent = nullptr);
};

// "其它收支汇总报表": other income or expense per subject and department.
class TYkzhzfrm : public IncomeExpenseReportWindow {
    Q_OBJECT
public:
    explicit TYkzhzfrm(const WindowContext &context, QWidget *parent = nullptr);
};
