#pragma once

#include "reports/report_frame.h"

class Database;

// The other income and expense reports, members of the report frame. Their kind selector com1
// (其它开支 / 其它收入) starts on 其它开支 whatever another window left in FormMode; a new kind
// empties the subject and department boxes and lists that kind's subjects.
const ReportMember &IncomeExpenseDetailReport();  // TYkzmxfrm
const ReportMember &IncomeExpenseSummaryReport(); // TYkzhzfrm

// The kind selector's choices: 0 其它开支, 1 其它收入.
inline bool IsIncomeKind(const ReportFilter &filter)
{
    return filter.choice(0) == 1;
}

// The subject names of the kind (expense items 508…, income items 502…).
QStringList IncomeExpenseSubjects(Database &db, bool income);
