#pragma once

#include "common/report/report_template.h"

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

    // Property keys as the template file spells them, with their values as the operator reads
    // them (yes/no, alignments and aggregates in Chinese), in the order the designer lists them.
    QList<QPair<QString, QString>> properties(int band, int item) const;
    // The value is taken as properties() shows it. False when it does not fit the property; the
    // template is then unchanged.
    bool setProperty(int band, int item, const QString &name, const QString &value);

    // The Chinese the operator reads for a key of the template file: band and item kinds, the
    // page, property names and the words of enum-like values. The file itself keeps the keys.
    static QString caption(const QString &key);

private:
    ReportItem *item(int band, int item);
    ReportTemplate m_report;
};
