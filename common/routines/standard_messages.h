#pragma once

#include "common/routines/messages.h"
#include "core/data/database.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataModule;
class Dataset;

// The fixed messages every window shows. They are information boxes with the caption
// "操作提示", like ShowInfo.
void MsgInProgress(Messages &messages);
void MsgRecordUsed(Messages &messages);
void MsgAudited(Messages &messages);
void MsgPaid(Messages &messages);
void MsgSystemData(Messages &messages);
void MsgDeleted(Messages &messages);
void MsgUnsaved(Messages &messages);
// After a file was written (an export, a PDF, a print layout): where it went.
void MsgFileSaved(Messages &messages, const QString &path);
// A help page was asked for while no help site is set: what the operator can do about it (the
// setting itself is for whoever installs the program; README describes it).
void MsgNoHelpSite(Messages &messages);

// The deletion question with its fixed text; true when the operator answered Yes.
bool ConfirmDeleteRecord(Messages &messages);

// True, after telling the operator, when the dataset is open and has no rows. A closed
// dataset is not "empty data": nothing was asked for yet, so nothing is said.
bool IsEmptyData(Messages &messages, const Dataset &dataset);

// Record stepping as the windows' arrow buttons do it: the step off the last (first) row
// only reaches the end, silently; the step after that tells the operator.
void NextRecord(Messages &messages, Dataset &dataset);
void PriorRecord(Messages &messages, Dataset &dataset);

// The texts of `field` of every row the SQL returns, in order, read through the data
// module's Query. The caller's SQL must bind any typed value through `params`.
QStringList FillCombo(DataModule &dm, const QString &sql, const QString &field,
                      const SqlParams &params = {});

// What a bill search ended in; the window focuses its search box on NeedsText.
enum class SearchOutcome { RefusedWhileEditing, NeedsText, NotFound, Found };

// Runs a bill search on `query` for a document window. `stateCaption` is the caption of the
// window's state button: "确定" means a document is being entered or changed. On success the
// query stands on its last row.
SearchOutcome SearchBills(Messages &messages, DataModule &dm, const QString &stateCaption,
                          const QString &searchText, Dataset &query, const QString &sql,
                          const SqlParams &params = {});
// The same, with the matches read by `readMatches`, which fills `query` (all matches, or the
// newest of them) and returns how many match in all.
SearchOutcome SearchBills(Messages &messages, const QString &stateCaption,
                          const QString &searchText, Dataset &query,
                          const std::function<int()> &readMatches);
