#include "common/grid/grid_export.h"

#include "common/routines/whole_file.h"

#include "common/grid/grid_filter_model.h"
#include "common/grid/grid_values.h"
#include "common/grid/xlsx_sheet_writer.h"
#include "common/routines/messages.h"
#include "common/routines/save_folder.h"
#include "common/routines/standard_messages.h"
#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "core/data/value_types.h"
#include "core/text/utf8_text.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTextStream>

namespace {

constexpr int ProgressStep = 500;

const DatasetModel *DatasetModelBehind(const QAbstractItemModel *model)
{
    // Sorting and filtering proxies keep the columns of the model they show.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<const DatasetModel *>(model);
}

// The dataset model whose rows `model` shows one for one, in their order: the model itself, or a
// grid's filter proxy over it that neither filters nor sorts.
const DatasetModel *DatasetRowsOf(const QAbstractItemModel &model)
{
    if (const auto *datasetModel = qobject_cast<const DatasetModel *>(&model))
        return datasetModel;
    const auto *filter = qobject_cast<const GridFilterModel *>(&model);
    if (!filter || !filter->keepsSourceRows())
        return nullptr;
    return qobject_cast<const DatasetModel *>(filter->sourceModel());
}

bool ReportProgress(const ExportProgress &progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

// A row of the export: one the model shows, or, past those, one its dataset reads on without
// keeping it (`passing`), numbered after them.
struct ExportRow {
    int number = 0;
    const Dataset::PassingRow *passing = nullptr;
};

// Writes one row; none when it was written, else why the export stops.
using RowWriter = std::function<std::optional<ExportOutcome>(const ExportRow &row)>;

// Hands every row of the model to `writeRow`, in order, with the progress every ProgressStep rows
// (and `atStep` there). When the model shows its dataset's rows one for one, the rows it holds
// are written and then those of a list not read yet, straight from its statement as they come:
// none of them is kept, so the export's memory does not grow with the list. Through any other
// model (filtered, sorted, grouped) every row is read into the dataset first, as the model's
// order needs them all. While rows are still being read the total is not known: the progress
// hears 0.
ExportOutcome WriteRows(const QAbstractItemModel &model, const ExportProgress &progress,
                        const std::function<void()> &atStep, const RowWriter &writeRow,
                        const QList<int> &utf8Fields = {})
{
    const DatasetModel *behind = DatasetModelBehind(&model);
    Dataset *dataset = behind ? behind->dataset() : nullptr;
    const bool streams = dataset && DatasetRowsOf(model) == behind;
    int next = 0;
    std::optional<ExportOutcome> stopped;
    const auto write = [&](const ExportRow &row, qint64 total) {
        if (next % ProgressStep == 0) {
            if (atStep)
                atStep();
            if (!ReportProgress(progress, next, total)) {
                stopped = ExportOutcome{ExportStatus::Cancelled, {}};
                return false;
            }
        }
        if ((stopped = writeRow(row)))
            return false;
        ++next;
        return true;
    };
    try {
        if (streams) {
            // The model's count is asked again: a page the grid reads meanwhile is written too.
            while (next < model.rowCount())
                if (!write({next}, dataset->canFetchMore() ? 0 : model.rowCount()))
                    return *stopped;
            if (!dataset->readOn(
                    [&](const Dataset::PassingRow &row) {
                        return write({next, &row}, 0);
                    },
                    utf8Fields))
                return stopped.value_or(ExportOutcome{ExportStatus::Cancelled, {}});
        } else if (dataset && !dataset->fetchAll([&](int rowsRead) {
                       return ReportProgress(progress, rowsRead, 0);
                   })) {
            return {ExportStatus::Cancelled, {}};
        }
    } catch (const DbError &error) {
        return {ExportStatus::Failed, QStringLiteral("读取数据失败：") + error.engineText()};
    }
    if (!streams) {
        const int rows = model.rowCount();
        while (next < rows)
            if (!write({next}, rows))
                return *stopped;
    }
    if (!ReportProgress(progress, next, next))
        return {ExportStatus::Cancelled, {}};
    return {};
}

// Reads the exported cells. A grid that shows its dataset's rows one for one is read from the
// dataset by field number, and its cells' texts are made from the values as its model makes
// them; other models are read through their roles.
class CellReader {
public:
    CellReader(const QAbstractItemModel &model, const QList<ExportColumn> &columns)
        : m_model(model)
        , m_columns(columns)
    {
        const DatasetModel *datasetModel = DatasetRowsOf(model);
        m_dataset = datasetModel ? datasetModel->dataset() : nullptr;
        for (const ExportColumn &column : columns) {
            const QString field =
                m_dataset ? datasetModel->columnField(column.modelColumn) : QString();
            const int index = m_dataset ? m_dataset->fieldIndex(field) : -1;
            m_fields << index;
            m_fieldTypes << (index >= 0 ? m_dataset->fieldType(index) : column.type);
            m_heldText << (index >= 0 && column.type.kind == FieldType::Kind::Text &&
                           m_fieldTypes.last().kind == FieldType::Kind::Text &&
                           column.displayFormat.isEmpty());
        }
    }

    // The cell's value: a column of a row read on as the row holds it, any other in `scratch`.
    const QVariant &value(const ExportRow &row, int c, QVariant &scratch) const
    {
        if (m_fields[c] < 0)
            return scratch = m_model.index(row.number, m_columns[c].modelColumn).data(Qt::EditRole);
        if (row.passing)
            if (const QVariant *held = row.passing->columnValue(m_fields[c]))
                return *held;
        // As the grid's model: a value that cannot be had reads as the mark.
        try {
            return scratch = row.passing ? row.passing->value(m_fields[c])
                                         : m_dataset->valueAt(row.number, m_fields[c]);
        } catch (const std::exception &) {
            return scratch = UnreadableMark();
        }
    }

    // The fields of the columns that show their text as it is: a row read on may hand those
    // texts over as the engine's UTF-8.
    QList<int> heldTextFields() const
    {
        QList<int> fields;
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_heldText[c])
                fields << m_fields[c];
        return fields;
    }

    // A cell of such a column as the engine's UTF-8, where the row read on holds it so.
    std::optional<QByteArrayView> utf8Text(const ExportRow &row, int c) const
    {
        if (!row.passing || !m_heldText[c])
            return std::nullopt;
        return row.passing->utf8Text(m_fields[c]);
    }

    // What the grid shows for the cell of `value`; none when a value in a column that is not
    // text cannot be read as its type.
    std::optional<QString> text(const ExportRow &row, int c, const QVariant &value) const
    {
        // A text column shows the text a row holds as it is, a blank one as nothing.
        if (m_heldText[c] && value.typeId() == QMetaType::QString)
            return IsEmptyFieldValue(value) ? QString()
                                            : *static_cast<const QString *>(value.constData());
        const ExportColumn &column = m_columns[c];
        std::optional<QString> own;
        if (column.type.kind != FieldType::Kind::Text) {
            own = FieldValueText(value, column.type);
            if (!own)
                return std::nullopt;
        }
        if (m_fields[c] < 0)
            return GridCellText(m_model.index(row.number, column.modelColumn), column.type,
                                column.displayFormat);
        if (!column.displayFormat.isEmpty())
            return FormatDisplayValue(value, column.type, column.displayFormat);
        if (own && column.type == m_fieldTypes[c])
            return own;
        return FormatFieldValue(value, m_fieldTypes[c]);
    }

private:
    const QAbstractItemModel &m_model;
    const QList<ExportColumn> &m_columns;
    const Dataset *m_dataset = nullptr;
    QList<int> m_fields;           // in the dataset; -1 read through the model
    QList<FieldType> m_fieldTypes; // the dataset's, which its model shows values by
    QList<bool> m_heldText;        // a text field shown as text without a format
};

ExportOutcome Unreadable(int row, const ExportColumn &column, const QVariant &value)
{
    return {ExportStatus::Failed, UnreadableValueText(row + 1, column.caption, value)};
}

// The spreadsheet's number format of a number column: a display format that is a number format,
// else two decimals for money and the scale for quantities; integers and ratios as they are.
QString SpreadsheetNumberFormat(const ExportColumn &column)
{
    if (IsNumberFormat(column.displayFormat))
        return column.displayFormat;
    if (column.type.kind == FieldType::Kind::Money)
        return QStringLiteral("0.00");
    if (column.type.kind != FieldType::Kind::Quantity)
        return QString();
    return column.type.scale > 0 ? QStringLiteral("0.") + QString(column.type.scale, u'0')
                                 : QStringLiteral("0");
}

// A number column's value: integers as they are, anything else exactly through Money; none
// when it cannot be read as a number (integer columns take whole numbers beyond Money's range).
// SQLite's REAL and INTEGER values, most cells of a long list, are read where they lie.
std::optional<double> SpreadsheetNumber(const QVariant &value, FieldType type)
{
    const bool integerColumn =
        type.kind == FieldType::Kind::Integer || type.kind == FieldType::Kind::AutoIncrement;
    if (value.typeId() == QMetaType::Double) {
        const std::optional<Money> number =
            Money::fromDouble(*static_cast<const double *>(value.constData()));
        if (!number)
            return std::nullopt;
        return double(number->units()) / double(Money::Scale);
    }
    if (value.typeId() == QMetaType::LongLong) {
        const qlonglong whole = *static_cast<const qlonglong *>(value.constData());
        if (!integerColumn && !Money::holdsWhole(whole))
            return std::nullopt;
        return double(whole);
    }
    const bool integer = IsIntegerType(value.typeId());
    if (integer && integerColumn)
        return double(value.toLongLong());
    const std::optional<Money> number = Money::fromValue(value);
    if (!number)
        return std::nullopt;
    return integer ? double(value.toLongLong()) : double(number->units()) / double(Money::Scale);
}

ExportOutcome WriteSpreadsheet(const QAbstractItemModel &model, const QList<ExportColumn> &columns,
                               const QString &path, const ExportProgress &progress)
{
    XlsxSheetWriter book(path);
    if (!book.isOpen())
        return {ExportStatus::Failed,
                FileNotWrittenText(path, QStringLiteral("the sheet file cannot be opened"))};
    const int header = book.boldFormat();
    QList<int> numberFormats;
    for (const ExportColumn &column : columns)
        numberFormats << book.numberFormat(SpreadsheetNumberFormat(column));
    for (int c = 0; c < columns.size(); ++c)
        book.text(0, c, columns[c].caption, header);
    const CellReader cells(model, columns);
    const ExportOutcome written = WriteRows(
        model, progress, [&book] { book.handOver(); },
        [&](const ExportRow &row) -> std::optional<ExportOutcome> {
            // Row 0 of the sheet is the header.
            if (row.number + 2 > XlsxSheetWriter::maxRows())
                return ExportOutcome{ExportStatus::Failed,
                                     QStringLiteral("表格行数超出电子表格的上限")};
            for (int c = 0; c < columns.size(); ++c) {
                const ExportColumn &column = columns[c];
                // A text as the engine handed it, unless it is too long or not UTF-8 that reads
                // the same again (the value's text then); a blank one, as the grid shows it,
                // is no cell.
                if (const std::optional<QByteArrayView> utf8 = cells.utf8Text(row, c);
                    utf8 && utf8->size() <= XlsxSheetWriter::MaxCellCharacters &&
                    Utf8TakenAsIs(*utf8)) {
                    if (!IsBlankUtf8(*utf8))
                        book.utf8Text(row.number + 1, c, *utf8);
                    continue;
                }
                QVariant scratch;
                const QVariant &value = cells.value(row, c, scratch);
                if (column.type.isNumber()) {
                    if (IsEmptyFieldValue(value))
                        continue;
                    const std::optional<double> number = SpreadsheetNumber(value, column.type);
                    if (!number)
                        return Unreadable(row.number, column, value);
                    book.number(row.number + 1, c, *number, numberFormats[c]);
                    continue;
                }
                const std::optional<QString> text = cells.text(row, c, value);
                if (!text)
                    return Unreadable(row.number, column, value);
                if (!text->isEmpty())
                    book.text(row.number + 1, c, *text);
            }
            return std::nullopt;
        },
        cells.heldTextFields());
    if (written.status != ExportStatus::Done)
        return written;
    if (const QString error = book.close(); !error.isEmpty())
        return {ExportStatus::Failed, error};
    return {};
}

ExportOutcome WriteWebPage(const QAbstractItemModel &model, const QList<ExportColumn> &columns,
                           const QString &path, const QString &title,
                           const ExportProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {ExportStatus::Failed, FileNotWrittenText(path, file.errorString())};
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n<title>"
        << title.toHtmlEscaped() << "</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>";
    for (const ExportColumn &column : columns)
        out << "<th>" << column.caption.toHtmlEscaped() << "</th>";
    out << "</tr>\n";
    const CellReader cells(model, columns);
    const ExportOutcome written =
        WriteRows(model, progress, {}, [&](const ExportRow &row) -> std::optional<ExportOutcome> {
            out << "<tr>";
            for (int c = 0; c < columns.size(); ++c) {
                const ExportColumn &column = columns[c];
                QVariant scratch;
                const QVariant &value = cells.value(row, c, scratch);
                const std::optional<QString> text = cells.text(row, c, value);
                if (!text)
                    return Unreadable(row.number, column, value);
                out << (column.type.isNumber() ? "<td align=\"right\">" : "<td>")
                    << text->toHtmlEscaped() << "</td>";
            }
            out << "</tr>\n";
            return std::nullopt;
        });
    if (written.status != ExportStatus::Done)
        return written;
    out << "</table>\n</body>\n</html>\n";
    out.flush();
    if (file.error() != QFileDevice::NoError)
        return {ExportStatus::Failed, FileNotWrittenText(path, file.errorString())};
    return {};
}

} // namespace

std::optional<ExportTarget> ExportTargetFor(int kind, const QString &baseName,
                                            const QString &todayText)
{
    ExportTarget target;
    if (kind == int(ExportKind::Spreadsheet)) {
        target.kind = ExportKind::Spreadsheet;
        target.defaultExtension = QStringLiteral("xlsx");
        target.filter = QStringLiteral("Microsoft Excel Workbook (*.xlsx)");
    } else if (kind == int(ExportKind::WebPage)) {
        target.kind = ExportKind::WebPage;
        target.defaultExtension = QStringLiteral("htm");
        target.filter = QStringLiteral("HTML File (*.htm *.html)");
    } else {
        return std::nullopt;
    }
    target.proposedFileName = baseName + todayText + QLatin1Char('.') + target.defaultExtension;
    return target;
}

QString WithDefaultExtension(const QString &fileName, const QString &extension)
{
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QLatin1Char('.') + extension;
}

QList<ExportColumn> ExportColumnsOf(const QAbstractItemModel &model)
{
    const DatasetModel *datasetModel = DatasetModelBehind(&model);
    const Dataset *dataset = datasetModel ? datasetModel->dataset() : nullptr;
    QList<ExportColumn> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        ExportColumn column;
        column.modelColumn = c;
        column.caption = model.headerData(c, Qt::Horizontal).toString();
        if (dataset)
            column.type = dataset->fieldType(datasetModel->columnField(c));
        else if (model.rowCount() > 0)
            column.type = FieldTypeOfValues(model.index(0, c).data(Qt::EditRole).metaType());
        columns << column;
    }
    return columns;
}

ExportOutcome ExportModelToFile(const QAbstractItemModel &model, const QList<ExportColumn> &columns,
                                ExportKind kind, const QString &path,
                                const ExportProgress &progress)
{
    ExportOutcome outcome;
    QString error;
    const bool written = WriteWholeFile(
        path,
        [&](const QString &temporaryPath, QString *) {
            outcome = kind == ExportKind::Spreadsheet
                          ? WriteSpreadsheet(model, columns, temporaryPath, progress)
                          : WriteWebPage(model, columns, temporaryPath,
                                         QFileInfo(path).completeBaseName(), progress);
            return outcome.status == ExportStatus::Done;
        },
        &error);
    if (!written && outcome.status == ExportStatus::Done) // the file could not be put in place
        outcome = {ExportStatus::Failed, error};
    return outcome;
}

ExportInteraction InteractiveExport(QWidget *parent, Messages *messages)
{
    ExportInteraction interaction;
    interaction.messages = messages;
    interaction.askFileName = [parent](const ExportTarget &target) {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(target.filter);
        dialog.setDefaultSuffix(target.defaultExtension);
        dialog.setDirectory(SaveDialogFolder());
        dialog.selectFile(target.proposedFileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString chosen = dialog.selectedFiles().constFirst();
        RememberSaveFolder(chosen);
        return chosen;
    };
    interaction.startProgress = [parent](qint64 total) -> ExportProgress {
        auto dialog =
            std::make_shared<QProgressDialog>(QStringLiteral("正在导出..."), QStringLiteral("取消"),
                                              0, int(std::min<qint64>(total, INT_MAX)), parent);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        return [dialog](qint64 done, qint64 total) {
            const int maximum = int(std::min<qint64>(total, INT_MAX));
            if (dialog->maximum() != maximum)
                dialog->setRange(0, maximum);
            // While rows are still being read (a total of 0) the bar is busy; a value there
            // would end the dialog at once.
            if (maximum == 0)
                QCoreApplication::processEvents();
            else
                dialog->setValue(int(std::min<qint64>(done, maximum)));
            return !dialog->wasCanceled();
        };
    };
    return interaction;
}

QString RunSaveDialog(const QString &defaultExtension, const QString &filter, ExportKind exporter,
                      const QAbstractItemModel &model, const QList<ExportColumn> &columns,
                      const QString &defaultFileName, const ExportInteraction &interaction)
{
    ExportTarget target;
    target.kind = exporter;
    target.defaultExtension = defaultExtension;
    target.filter = filter;
    target.proposedFileName = defaultFileName;
    const QString chosen = interaction.askFileName ? interaction.askFileName(target) : QString();
    const QString path = WithDefaultExtension(chosen, defaultExtension);
    if (path.isEmpty())
        return QString();
    ExportProgress progress =
        interaction.startProgress ? interaction.startProgress(model.rowCount()) : ExportProgress();
    const ExportOutcome outcome = ExportModelToFile(model, columns, exporter, path, progress);
    // The progress window goes before the outcome is told: one that never reached its end (an
    // empty list's) would otherwise come up over the message and take its keys.
    progress = {};
    if (outcome.status == ExportStatus::Failed && interaction.messages)
        interaction.messages->ShowInfo(QStringLiteral("导出失败：%1").arg(outcome.error));
    if (outcome.status == ExportStatus::Done && interaction.messages)
        MsgFileSaved(*interaction.messages, path);
    return outcome.status == ExportStatus::Done ? path : QString();
}

QString ExportGrid(const QAbstractItemModel &model, const QList<ExportColumn> &columns, int kind,
                   const QString &baseName, const QString &todayText,
                   const ExportInteraction &interaction)
{
    const std::optional<ExportTarget> target = ExportTargetFor(kind, baseName, todayText);
    if (!target)
        return QString();
    return RunSaveDialog(target->defaultExtension, target->filter, target->kind, model, columns,
                         target->proposedFileName, interaction);
}
