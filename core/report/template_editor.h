#pragma once

#include "core/report/report_template.h"

#include <QPair>

// The edits the designer makes to a template, kept apart from its widgets. A selection is a
// band index and an item index on it (-1 selects the band itself; band -1 is the page).
class TemplateEditor {
public:
    explicit TemplateEditor(ReportTemplate report = {})
        : m_report(std::move(report))
    {
    }

    const ReportTemplate &layoutTemplate() const { return m_report; }
    void setTemplate(const ReportTemplate &report) { m_report = report; }

    // Index of the new band or item.
    int addBand(BandKind kind);
    int addItem(int band, ItemKind kind);
    bool removeBand(int band);
    bool removeItem(int band, int item);
    bool moveItem(int band, int item, double dx, double dy);
    bool resizeItem(int band, int item, double dw, double dh);

    // Property names and values as text, in the order the designer lists them.
    QList<QPair<QString, QString>> properties(int band, int item) const;
    // False when the value does not fit the property; the template is then unchanged.
    bool setProperty(int band, int item, const QString &name, const QString &value);

private:
    ReportItem *item(int band, int item);
    ReportTemplate m_report;
};
