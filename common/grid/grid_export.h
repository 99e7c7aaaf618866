#pragma once

#include "core/data/field_type.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Messages;
class QAbstractItemModel;
class QWidget;

// Grid export: kind 1 a spreadsheet (.xlsx), kind 2 a web page (.htm). The whole model is
// written, every row, not only the selected ones.
enum class ExportKind { Spreadsheet = 1, WebPage = 2 };

// What the save dialog proposes for an export.
struct ExportTarget {
    ExportKind kind = ExportKind::Spreadsheet;
    QString defaultExtension;
    QString filter;
    QString proposedFileName; // base name + TodayText + extension
};
// None for a kind that is neither 1 nor 2.
std::optional<ExportTarget> ExportTargetFor(int kind, const QString &baseName,
                                            const QString &todayText);
// The chosen name with the default extension added when it has none.
QString WithDefaultExtension(const QString &fileName, const QString &extension);

// Number columns go to a spreadsheet as numbers, everything else as the text the grid shows.
struct ExportColumn {
    int modelColumn = 0;
    QString caption;
    FieldType type;
    QString displayFormat; // the grid column's, as its cells show it
};
// Every column of the model with its header caption; the types come from the dataset behind
// the model, else from the values of the first row.
QList<ExportColumn> ExportColumnsOf(const QAbstractItemModel &model);

// Called every few hundred rows with the rows written so far; false cancels the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

enum class ExportStatus { Done, Cancelled, Failed };
struct ExportOutcome {
    ExportStatus status = ExportStatus::Done;
    QString error;
};

// Writes the file, every row: a list read page by page reads its remaining pages here, written
// as they come when the model shows the dataset's rows one for one (the progress hears a total
// of 0 while rows are read). Everything goes to a temporary file in the same folder
// that replaces the target only when complete, so a cancelled or failed export leaves no half file
// behind and an older file of that name stays as it was. A value that cannot be read as its
// column's type fails the export, naming its row and column.
ExportOutcome ExportModelToFile(const QAbstractItemModel &model, const QList<ExportColumn> &columns,
                                ExportKind kind, const QString &path,
                                const ExportProgress &progress = {});

// How the export meets the operator: the save dialog (returns the chosen file, empty when
// cancelled), the progress display and the message boxes. Tests fill it without widgets.
struct ExportInteraction {
    std::function<QString(const ExportTarget &)> askFileName;
    std::function<ExportProgress(qint64 total)> startProgress;
    Messages *messages = nullptr;
};
// The save dialog (opening in SaveDialogFolder, remembering the chosen folder) and a
// cancellable progress dialog over the parent window.
ExportInteraction InteractiveExport(QWidget *parent, Messages *messages);

// Runs the save dialog with the target's proposal and exports to the confirmed file. Returns
// the file written, which the messages name; empty when the operator cancelled or the export
// failed (failures are told through messages).
QString RunSaveDialog(const QString &defaultExtension, const QString &filter, ExportKind exporter,
                      const QAbstractItemModel &model, const QList<ExportColumn> &columns,
                      const QString &defaultFileName, const ExportInteraction &interaction);

// The export command of a grid: proposes base name + TodayText with the kind's extension.
QString ExportGrid(const QAbstractItemModel &model, const QList<ExportColumn> &columns, int kind,
                   const QString &baseName, const QString &todayText,
                   const ExportInteraction &interaction);
