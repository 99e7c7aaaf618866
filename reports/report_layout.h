#pragma once

#include "common/report/report_template.h"

struct ReportMember;

// A report's default print layout, made from its member row: the title variable, the query
// label (查询内容), the shown columns with their captions, a group header per grouped field,
// the sums under the amount columns and the member's own variables (the totals) at the end.
// `form` is the print of the menu (ReportMember::printForm). Withheld columns are left out.
ReportTemplate MemberLayout(const ReportMember &member, int form = 0,
                            const QStringList &withheld = {});
// The default layout without the withheld columns, for an operator who may not see them, where
// the report folder holds the default layout; none where it holds one the operator designed.
std::optional<ReportTemplate> MemberLayoutWithout(const QString &folder, const ReportMember &member,
                                                  int form, const QStringList &withheld);

// Writes the member's default layout into the report folder where the folder lacks it: no file
// of the template's name, or only the plain layout every name starts with. A layout the
// operator designed is kept. False when the file could not be written.
bool InstallMemberLayout(const QString &folder, const ReportMember &member, int form = 0);
