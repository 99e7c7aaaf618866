/*
 * Runs one print job on the shared report: checks the right, loads the template, binds data and
 * variables, then passes on to the designer, the preview or the printer. Loading resets the
 * report, so anything set before it would be lost.
 */
#include "common/report/print_document.h"

#include "common/routines/session.h"

#include <QCheckBox>

PrintOutcome PrintDocument(Report &report, const Session &session, const RightChecker &checkRight,
                           const PrintJob &job)
{
    if (job.right != NoPrintRight && !checkRight(job.right))
        return PrintOutcome::Denied;
    report.reset();
    if (!report.load(session.ReportFolder, job.templateName))
        return PrintOutcome::NoTemplate;
    // Left out for a design, because the designer would save this cut-down layout over the
    // template file.
    if (job.layout && !job.design)
        report.setTemplate(*job.layout);
    report.clearData();
    for (const ReportData::Item &item : job.data)
        report.setData(item.name, item.source);
    // Has to run before the job's own variables, since it clears the list; a job variable of the
    // same name then wins.
    if (job.commonVariables)
        SetPrintVars(report, session);
    for (const auto &[name, value] : job.variables)
        report.setVariable(name, value);
    if (job.design) {
        report.design();
        return PrintOutcome::Designed;
    }
    switch (job.mode) {
    case PrintMode::Preview:
        report.preview();
        return PrintOutcome::Printed;
    case PrintMode::WithoutDialog:
        return report.print(false) ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
    case PrintMode::WithDialog:
        break;
    }
    return report.print(true) ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
}

bool MayKeepReportDesignSwitch(const RightChecker &checkRight, bool ticked)
{
    return !ticked || checkRight(ReportDesignRight);
}

void GuardReportDesignBox(const RightChecker &checkRight, QCheckBox *box)
{
    if (box && !MayKeepReportDesignSwitch(checkRight, box->isChecked()))
        box->setChecked(false);
}
