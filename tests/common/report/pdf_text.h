#pragma once

#include "common/report/report.h"

#include <QProcess>
#include <QString>

// The text of a PDF as pdftotext reads it, in reading order.
inline QString PdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Stands in for the printer and the preview: both write the report to a PDF at `path`.
class PdfOutput : public ReportOutput {
public:
    explicit PdfOutput(QString path)
        : m_path(std::move(path))
    {
    }
    bool print(Report &report, bool) override { return report.writePdf(m_path); }
    void preview(Report &report) override { report.writePdf(m_path); }
    void design(Report &) override {}

private:
    QString m_path;
};
