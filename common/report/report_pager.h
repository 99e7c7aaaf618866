#pragma once

#include "common/report/report_engine.h"

#include <memory>

// A template laid out a page at a time. Constructing it finds the page breaks (and so the page
// count) by a pass that places no text: band heights do not depend on the rows, and only the
// fields that start groups are read. A page's items are laid out when it is asked for, in any
// order, and none is kept, so a long print holds one page at a time. The template and the data
// must outlive the pager. Never throws: data that fails to be read ends the run with the problem.
class ReportPager {
public:
    // Reads the pages of a list read page by page that are not read yet first; `progress` is
    // told while rows are read and measured, and may cancel.
    ReportPager(const ReportTemplate &report, const ReportData &data,
                const ReportProgress &progress = {});
    ~ReportPager();

    const QPageLayout &pageLayout() const;
    // None when cancelled or when the data could not be read.
    int pageCount() const;
    bool cancelled() const;
    // Why reading the data failed, or the first value that could not be read as its field's
    // type on the pages laid out so far (the page shows the mark in its place).
    QString problem() const;

    // Page `index` from 0, laid out afresh; empty outside the pages.
    QList<PlacedElement> page(int index);

    // Lays out every page once, up to the first that meets a value that cannot be printed, so
    // that the problem is known before a page goes to a printer, which cannot take pages back.
    // False when `progress` cancelled.
    bool checkPages(const ReportProgress &progress = {});

private:
    class Layouter;
    std::unique_ptr<Layouter> m_layouter;
};
