#pragma once

// The inside of a ReportPager, shared by the file that finds the page breaks (report_pager.cpp)
// and the one that lays out a page's items (report_pager_placing.cpp).

#include "common/report/cell_text.h"
#include "common/report/report_pager.h"

#include <QHash>

#include <deque>
#include <optional>

// Finds the page breaks by placing bands without their items (a band's height never depends on
// its rows), then lays out a page's items from its bands when asked.
class ReportPager::Layouter {
public:
    // The rows an item reads: the current row for fields, a range for sums.
    struct Scope {
        const ReportSource *source = nullptr;
        int row = 0;
        int from = 0;
        int to = 0; // exclusive
    };

    // A band on a page: where it starts and the rows it reads.
    struct Placement {
        const ReportBand *band = nullptr;
        Scope scope;
        double y = 0;
    };

    Layouter(const ReportTemplate &report, const ReportData &data);

    const QPageLayout &pageLayout() const { return m_pageLayout; }
    int pageCount() const { return int(m_pages.size()); }
    bool cancelled() const { return m_cancelled; }
    const QString &problem() const { return m_problem; }

    // No pages: the run was cancelled or could not be laid out.
    void stop(bool cancelled, const QString &problem);
    // The page's items, its number and the page count put in.
    QList<PlacedElement> layOut(int index);
    // Whether the page breaks need no row of the source: it knows its rows' count and no group
    // band reads it.
    bool measuredByCount(const ReportSource &source) const;
    // The first value that cannot be read is what the operator is told.
    void noteProblem(const QString &problem);
    void measure(const ReportProgress &progress);

private:
    // The page breaks (report_pager.cpp).
    Scope wholeScope(const QString &dataset) const;
    bool sameDataset(const ReportBand &a, const ReportBand &b) const;
    // Group bands next to a detail band of the same dataset are printed with its rows.
    bool groupBelongsToDetail(int index) const;
    void runDetail(int index);
    void buildAutoColumns(const ReportBand &detail, const ReportSource &source, ReportBand *heading,
                          ReportBand *row) const;
    void startPage();
    void finishPage();
    void placeBand(const ReportBand &band, const Scope &scope);
    void put(const ReportBand &band, const Scope &scope);
    double pageTop() const;
    double bandHeight(const ReportBand &band) const;
    QStringList listedVariables() const;
    static constexpr int variableColumns = 3;
    double lineHeight(const ReportFont &font) const { return font.size * 0.3528 * 1.6; }
    double variableListHeight(const ReportItem &item) const;

    // A page's items (report_pager_placing.cpp).
    void place(QList<PlacedElement> &page, const ReportBand &band, const Scope &scope, double y);
    void placeVariableList(const ReportItem &item, QPointF origin, QList<PlacedElement> &page);
    // Looked up once for each item: the band's items stay where they are while it is laid out.
    CellRoom roomBeside(const ReportBand &band, const ReportItem &item);
    // By the item's font, which stays where it is while the report is laid out.
    QFont font(const ReportFont &font);
    // The item's dataset and row: its own dataset's first row when it names another one.
    Scope itemScope(const ReportItem &item, const Scope &bandScope) const;
    // Looked up once for each item and source: names are matched without regard to case.
    int fieldIndex(const ReportSource *source, const ReportItem &item) const;
    struct FieldValue {
        QVariant value;
        FieldType type;
        const ReportSource *source = nullptr;
        int row = 0;
        int field = 0;
    };
    // Nothing when the dataset, the row or the field is missing: the item prints empty.
    std::optional<FieldValue> fieldValue(const ReportItem &item, const Scope &bandScope) const;
    QString itemText(const ReportItem &item, const Scope &bandScope);
    QString substitute(QString text) const;
    QString aggregate(const ReportItem &item, const Scope &scope);
    QImage picture(const ReportItem &item, const Scope &bandScope) const;

    const ReportTemplate &m_report;
    const ReportData &m_data;
    const ReportProgress *m_progress = nullptr; // while measuring
    QPageLayout m_pageLayout;
    QList<QList<Placement>> m_pages;
    bool m_cancelled = false;
    QString m_problem;
    int m_pageNumber = 0; // of the page laid out
    mutable QHash<const ReportBand *, double> m_heights;
    QSizeF m_body;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    const ReportBand *m_repeatHeading = nullptr;
    std::deque<ReportBand>
        m_autoBands; // bands of detail bands with columns by the data; never move
    Scope m_headingScope;
    double m_y = 0;
    double m_limit = 0;
    QHash<const ReportFont *, QFont> m_fonts;
    QHash<const ReportItem *, CellRoom> m_rooms;
    mutable QHash<std::pair<const ReportSource *, const ReportItem *>, int> m_fieldIndexes;
    mutable QHash<QString, QImage> m_pictures;
};
