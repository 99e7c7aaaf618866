#pragma once

#include "common/report/report.h"

#include <functional>
#include <optional>

class QCheckBox;

// Asks for a right by number; the checker shows its own message when it refuses.
using RightChecker = std::function<bool(int right)>;

// The right that allows designing print layouts.
constexpr int ReportDesignRight = 42;

enum class PrintMode { WithDialog, WithoutDialog, Preview };

// A print without a right of its own: whoever may open its window prints it.
constexpr int NoPrintRight = 0;

// One print command of a window: its print right, template, data items by data name (the
// line dataset first) and its own variables.
struct PrintJob {
    int right = NoPrintRight;
    QString templateName; // without ".apt"
    QList<ReportData::Item> data;
    QList<QPair<QString, QVariant>> variables;
    // A layout made for this print (without what the operator may not see), printed in place of
    // the template file's; a design still edits the file.
    std::optional<ReportTemplate> layout;
    bool design = false; // the window's "打印格式设计" switch
    PrintMode mode = PrintMode::WithDialog;
    bool commonVariables = true; // SetPrintVars before the window's own
};

enum class PrintOutcome { Denied, NoTemplate, Designed, Printed, NotPrinted };

// Every print command goes through here: the right (where the print has one), the template
// from the report folder, the data items, the variables, then the designer when the switch is
// on, else the printer.
PrintOutcome PrintDocument(Report &report, const Session &session, const RightChecker &checkRight,
                           const PrintJob &job);

// Whether a just-ticked design switch may stay ticked.
bool MayKeepReportDesignSwitch(const RightChecker &checkRight, bool ticked);
// Unticks the box when the operator lacks the right to design layouts. Windows call it when
// the box changes.
void GuardReportDesignBox(const RightChecker &checkRight, QCheckBox *box);
