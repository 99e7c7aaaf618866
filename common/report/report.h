#pragma once

#include "common/report/report_pager.h"

class Dataset;
class Messages;
class Report;
struct Session;

// Where a loaded report goes: the printer, the preview or the designer. Tests put a recorder
// or a PDF writer in its place.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    // False when the operator cancelled the printer dialog or printing failed.
    virtual bool print(Report &report, bool withDialog) = 0;
    virtual void preview(Report &report) = 0;
    virtual void design(Report &report) = 0;
};

// The program's one report object: a template loaded from the report folder, data items by
// data name and variables by name.
class Report {
public:
    // Without an output the printer, preview and designer windows are used.
    explicit Report(Messages &messages, ReportOutput *output = nullptr);
    ~Report();

    void setOutput(ReportOutput *output);
    Messages &messages() const { return m_messages; }

    // Discards the template, the data items and the variables.
    void reset();
    // Loads folder + name + ".apt" (the name matched without regard to case). Variables are
    // cleared on every load so a printout never shows values of an earlier job. A missing or
    // unreadable template is reported once and leaves the report empty.
    bool load(const QString &folder, const QString &name);
    bool loadFile(const QString &path);
    bool isLoaded() const { return m_loaded; }
    QString filePath() const { return m_path; }
    // Where save() writes; the designer saves a template opened from another file there.
    void setFilePath(const QString &path) { m_path = path; }
    QString folder() const { return m_data.folder; }

    const ReportTemplate &layoutTemplate() const { return m_template; }
    void setTemplate(const ReportTemplate &report);
    // Writes the template back to the file it came from.
    bool save(QString *error = nullptr);

    void clearData();
    // Adds a data item, or replaces the source of the item with that data name.
    void setData(const QString &name, ReportSourcePtr source);
    void setData(const QString &name, const Dataset *dataset);
    QStringList dataNames() const;

    void clearVariables();
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const { return m_data.variable(name); }
    const QList<QPair<QString, QVariant>> &variables() const { return m_data.variables; }

    const ReportData &data() const { return m_data; }
    ReportLayout layout(const ReportProgress &progress = {}) const;
    // The pages to print or preview, measured; none when the operator cancelled, or when the
    // data could not be read, which is told once. Checked, every page is laid out once first,
    // so that a value that cannot be printed is told (once, none returned) before a page goes
    // to a printer, which cannot take pages back.
    enum class PageCheck { AsDrawn, First };
    std::unique_ptr<ReportPager> printablePages(PageCheck check,
                                                const ReportProgress &progress = {}) const;
    // Tells the problem a run met, once; false when there was none.
    bool toldProblem(const QString &problem) const;

    // Nothing happens when no template is loaded.
    bool print(bool withDialog = true);
    void preview();
    void design();
    // A value that cannot be printed fails it with the problem as the error.
    bool writePdf(const QString &path, const ReportProgress &progress = {},
                  QString *error = nullptr) const;

private:
    Messages &m_messages;
    ReportOutput *m_output = nullptr;
    std::unique_ptr<ReportOutput> m_ownOutput;
    ReportTemplate m_template;
    ReportData m_data;
    QString m_path;
    bool m_loaded = false;
};

// Clears every variable and sets the six every printout may show: "机器号", "操作员",
// "公司名称", "单据电话", "单据地址" and "打印日期". A branch's telephone or address given as
// "-" (none) prints as nothing.
void SetPrintVars(Report &report, const Session &session);

// The template file for a name in the report folder: folder + name + ".apt", or the file whose
// name differs only in letter case when that one exists.
QString ReportTemplatePath(const QString &folder, const QString &name);
