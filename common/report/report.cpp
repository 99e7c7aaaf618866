/*
 * Holds the state of a report (template, data items, variables and file path) and passes it to an
 * output that prints, previews or designs it. load() clears the old state first, so data and
 * variables have to be set after it. Printing, previewing and designing do nothing until a
 * template has been loaded or set. Paging is left to ReportPager, built afresh from the current
 * template and data for a run.
 */
#include "common/report/report.h"

#include "common/report/report_output.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"

#include <QDir>
#include <QFileInfo>

QString ReportTemplatePath(const QString &folder, const QString &name)
{
    const QString fileName = name + QStringLiteral(".apt");
    const QDir dir(folder);
    if (dir.exists(fileName))
        return dir.filePath(fileName);
    // Reached where the file system tells letter case apart: a request for "sale" then still finds
    // "Sale.apt".
    const QStringList found = dir.entryList({QStringLiteral("*.apt")}, QDir::Files);
    for (const QString &candidate : found)
        if (candidate.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(candidate);
    // With no match the expected path is returned all the same, so that loadFile() can name it in
    // its message.
    return dir.filePath(fileName);
}

Report::Report(Messages &messages, ReportOutput *output)
    : m_messages(messages)
    , m_output(output)
{
}

Report::~Report() = default;

void Report::setOutput(ReportOutput *output)
{
    m_output = output;
}

void Report::reset()
{
    m_template = ReportTemplate();
    m_data = ReportData();
    m_path.clear();
    m_loaded = false;
}

bool Report::load(const QString &folder, const QString &name)
{
    reset();
    m_data.folder = folder;
    return loadFile(ReportTemplatePath(folder, name));
}

bool Report::loadFile(const QString &path)
{
    m_template = ReportTemplate();
    m_data.variables.clear();
    m_path = path;
    // load() has set the folder by now. A file loaded directly on a fresh report takes the file's
    // own folder instead.
    if (m_data.folder.isEmpty())
        m_data.folder = QFileInfo(path).absolutePath();
    m_loaded = false;
    if (!QFileInfo::exists(path)) {
        m_messages.ShowInfo(QStringLiteral("打印格式文件不存在: ") +
                            QDir::toNativeSeparators(path));
        return false;
    }
    QString error;
    const auto loaded = LoadTemplateFile(path, &error);
    if (!loaded) {
        m_messages.ShowInfo(TemplateNotReadText(path, error));
        return false;
    }
    // Set only after a successful read, so a failed load leaves an empty template that print,
    // preview and design pass over.
    m_template = *loaded;
    m_loaded = true;
    return true;
}

// The path stays as it was, so a later save() writes this template to the file loaded before.
void Report::setTemplate(const ReportTemplate &report)
{
    m_template = report;
    m_loaded = true;
}

bool Report::save(QString *error)
{
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有打印格式文件名");
        return false;
    }
    return SaveTemplateFile(m_template, m_path, error);
}

void Report::clearData()
{
    m_data.items.clear();
}

void Report::setData(const QString &name, ReportSourcePtr source)
{
    for (ReportData::Item &item : m_data.items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the item's position, which counts because an empty data
            // name stands for the first item.
            item.source = std::move(source);
            return;
        }
    m_data.items.append({name, std::move(source)});
}

void Report::setData(const QString &name, const Dataset *dataset)
{
    setData(name, DatasetSource(dataset));
}

QStringList Report::dataNames() const
{
    QStringList names;
    for (const ReportData::Item &item : m_data.items)
        names << item.name;
    return names;
}

void Report::clearVariables()
{
    m_data.variables.clear();
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // Variable names are compared exactly, unlike data names; ReportData::variable() looks them up
    // the same way.
    for (auto &[key, old] : m_data.variables)
        if (key == name) {
            old = value;
            return;
        }
    m_data.variables.append({name, value});
}

ReportLayout Report::layout(const ReportProgress &progress) const
{
    return LayoutReport(m_template, m_data, progress);
}

std::unique_ptr<ReportPager> Report::printablePages(PageCheck check,
                                                    const ReportProgress &progress) const
{
    auto pages = std::make_unique<ReportPager>(m_template, m_data, progress);
    if (check == PageCheck::First && !pages->checkPages(progress))
        return nullptr;
    // Cancellation is tested first, so a run the operator stopped ends without a problem message.
    if (pages->cancelled() || toldProblem(pages->problem()))
        return nullptr;
    return pages;
}

bool Report::toldProblem(const QString &problem) const
{
    if (problem.isEmpty())
        return false;
    m_messages.ShowInfo(QStringLiteral("无法打印：") + problem);
    return true;
}

// A chosen output wins; otherwise the window output is made on first use and kept by the report
// for later calls.
static ReportOutput &outputOf(ReportOutput *chosen, std::unique_ptr<ReportOutput> &own)
{
    if (chosen)
        return *chosen;
    if (!own)
        own = MakeWindowReportOutput();
    return *own;
}

bool Report::print(bool withDialog)
{
    return m_loaded && outputOf(m_output, m_ownOutput).print(*this, withDialog);
}

void Report::preview()
{
    if (m_loaded)
        outputOf(m_output, m_ownOutput).preview(*this);
}

void Report::design()
{
    if (m_loaded)
        outputOf(m_output, m_ownOutput).design(*this);
}

bool Report::writePdf(const QString &path, const ReportProgress &progress, QString *error) const
{
    // Building the pager already reports progress and can be cancelled, which is answered here
    // before any file is begun.
    ReportPager pages(m_template, m_data, progress);
    if (pages.cancelled()) {
        if (error)
            *error = QStringLiteral("已取消");
        return false;
    }
    return WriteReportPdf(pages, path, progress, error);
}

void SetPrintVars(Report &report, const Session &session)
{
    // A branch registered without telephone or address holds "-" there: nothing to print.
    const auto given = [](const QString &text) {
        // Only a lone dash counts, with blanks around it allowed: " - " becomes empty, while
        // "12-34" is kept.
        return text.trimmed() == QStringLiteral("-") ? QString() : text;
    };
    report.clearVariables();
    report.setVariable(QStringLiteral("机器号"), QString::number(session.MachineNo));
    report.setVariable(QStringLiteral("操作员"), session.OperatorName);
    report.setVariable(QStringLiteral("公司名称"), session.CompanyName);
    report.setVariable(QStringLiteral("单据电话"), given(session.BranchPhone));
    report.setVariable(QStringLiteral("单据地址"), given(session.BranchAddress));
    report.setVariable(QStringLiteral("打印日期"), session.TodayText);
}
