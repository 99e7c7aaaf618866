/*
 * Splits a report into pages in two steps. Constructing the pager reads the rows that must be
 * known first and walks the template's bands once, noting for each page which band stands where
 * and which rows it reads. Asking for a page later turns those notes into elements. While
 * measuring, the methods share the current height, the limit above the footer and the heading to
 * repeat, so their order matters. Exceptions from reading data end here as the problem text.
 */
#include "common/report/report_pager.h"

#include "common/report/report_pager_layouter.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"

namespace {

// Variables every print sets; the variable list shows only what the window added.
const QStringList unlistedVariables = {
    QStringLiteral("机器号"),   QStringLiteral("操作员"),   QStringLiteral("公司名称"),
    QStringLiteral("单据电话"), QStringLiteral("单据地址"), QStringLiteral("打印日期"),
    QStringLiteral("单据标题"), QStringLiteral("标题"),
};

} // namespace

// Keeps references to the template and data and pointers into the template's band list, so that
// list must not change while the pager lives. With several page headers or footers the last one is
// used.
ReportPager::Layouter::Layouter(const ReportTemplate &report, const ReportData &data)
    : m_report(report)
    , m_data(data)
{
    m_body = report.bodySize();
    for (const ReportBand &band : report.bands) {
        if (band.kind == BandKind::PageHeader)
            m_pageHeader = &band;
        else if (band.kind == BandKind::PageFooter)
            m_pageFooter = &band;
    }
    const QSizeF paper = m_report.paperSize();
    // QPageLayout wants the portrait size and turns it itself: a landscape paper of 297 x 210 is
    // handed over as 210 x 297.
    const QSizeF portrait = m_report.page.landscape ? paper.transposed() : paper;
    m_pageLayout =
        QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    m_report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    m_report.page.margins, QPageLayout::Millimeter);
}

// With the pages gone the page count is 0, so nothing can be drawn from a run that ended early.
void ReportPager::Layouter::stop(bool cancelled, const QString &problem)
{
    m_pages.clear();
    m_cancelled = cancelled;
    noteProblem(problem);
}

// Sources are compared, not names, since a band with an empty dataset name reads the first item. A
// group band counts even when no detail band is next to it.
bool ReportPager::Layouter::measuredByCount(const ReportSource &source) const
{
    if (!source.readsOnDemand())
        return false;
    for (const ReportBand &band : m_report.bands)
        if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) &&
            m_data.source(band.dataset) == &source)
            return false;
    return true;
}

void ReportPager::Layouter::noteProblem(const QString &problem)
{
    // An empty text leaves room for a later problem, so a cancelled run can pass none.
    if (m_problem.isEmpty())
        m_problem = problem;
}

// The first page is started before any band is looked at, so a template without bands still gives
// one page.
void ReportPager::Layouter::measure(const ReportProgress &progress)
{
    m_progress = &progress;
    startPage();
    const QList<ReportBand> &bands = m_report.bands;
    for (int i = 0; i < bands.size() && !m_cancelled; ++i) {
        const ReportBand &band = bands[i];
        switch (band.kind) {
        case BandKind::PageHeader:
        // These are put by startPage and finishPage on each page, not where they stand in the
        // template.
        case BandKind::PageFooter:
            break;
        case BandKind::GroupHeader:
        case BandKind::GroupFooter:
            // A group band that runDetail prints with its rows is skipped here; another one is
            // printed once, over its whole dataset.
            if (!groupBelongsToDetail(i))
                placeBand(band, wholeScope(band.dataset));
            break;
        case BandKind::Detail:
            runDetail(i);
            break;
        default:
            placeBand(band, wholeScope(band.dataset));
        }
    }
    finishPage();
    m_progress = nullptr;
    // A cancelled run must not leave the pages measured so far, which would look like a short
    // report.
    if (m_cancelled)
        m_pages.clear();
}

// Fields read the first row and sums the whole range; without a source the range is empty.
ReportPager::Layouter::Scope ReportPager::Layouter::wholeScope(const QString &dataset) const
{
    const ReportSource *source = m_data.source(dataset);
    return {source, 0, 0, source ? source->rowCount() : 0};
}

bool ReportPager::Layouter::sameDataset(const ReportBand &a, const ReportBand &b) const
{
    return m_data.source(a.dataset) == m_data.source(b.dataset);
}

// Looks down from a header and up from a footer, passing only bands of the same kind. This must
// agree with the bands runDetail collects, or a group band would be printed twice or not at all.
bool ReportPager::Layouter::groupBelongsToDetail(int index) const
{
    const QList<ReportBand> &bands = m_report.bands;
    const int step = bands[index].kind == BandKind::GroupHeader ? 1 : -1;
    for (int i = index + step; i >= 0 && i < bands.size(); i += step) {
        if (bands[i].kind == BandKind::Detail)
            return sameDataset(bands[i], bands[index]);
        if (bands[i].kind != bands[index].kind)
            return false;
    }
    return false;
}

// Before each row the groups that ended are closed from the innermost out, then the new ones are
// opened from the outermost in, then the row itself is placed.
void ReportPager::Layouter::runDetail(int index)
{
    const QList<ReportBand> &bands = m_report.bands;
    const ReportBand &detail = bands[index];
    const ReportSource *source = m_data.source(detail.dataset);
    if (!source)
        return;
    // Both loops walk away from the detail band and so meet the innermost group first; prepending
    // turns the order round.
    QList<const ReportBand *> headers, footers; // outer first
    for (int i = index - 1; i >= 0 && bands[i].kind == BandKind::GroupHeader; --i)
        if (sameDataset(bands[i], detail))
            headers.prepend(&bands[i]);
    for (int i = index + 1; i < bands.size() && bands[i].kind == BandKind::GroupFooter; ++i)
        if (sameDataset(bands[i], detail))
            footers.prepend(&bands[i]);
    QStringList levels;
    for (const ReportBand *band : std::as_const(headers))
        levels << band->groupField;
    // A field that only a footer groups by becomes a level inside those of the headers.
    for (const ReportBand *band : std::as_const(footers))
        if (!levels.contains(band->groupField))
            levels << band->groupField;
    QList<int> levelFields;
    for (const QString &field : std::as_const(levels))
        levelFields << source->fieldIndex(field);

    const ReportBand *rowBand = &detail;
    if (detail.autoColumns) {
        // Placements keep pointers to these two bands after measuring. The deque also keeps the
        // first reference valid while the second band is added.
        ReportBand &autoHeading = m_autoBands.emplace_back();
        ReportBand &autoRow = m_autoBands.emplace_back();
        buildAutoColumns(detail, *source, &autoHeading, &autoRow);
        rowBand = &autoRow;
        m_repeatHeading = &autoHeading;
        m_headingScope = {source, 0, 0, source->rowCount()};
        placeBand(autoHeading, m_headingScope);
    }

    const int rows = source->rowCount();
    QList<int> groupStart(levels.size(), 0);
    // Gives the outermost level whose value differs from the row before, or the number of levels
    // when none does. With levels city and street, a new street in the same city gives 1 and a new
    // city gives 0. It reads row - 1, so it must not be asked about row 0. A level without a field
    // index never starts a group by itself.
    auto changedLevel = [&](int row) {
        for (int level = 0; level < levels.size(); ++level) {
            const int field = levelFields[level];
            if (field >= 0 && source->value(row, field) != source->value(row - 1, field))
                return level;
        }
        return int(levels.size());
    };
    // The end is exclusive and lets a header sum rows that are printed after it. For cities A, A,
    // B the group from row 0 ends at 2. A change of an outer level ends the inner groups too.
    auto groupEnd = [&](int row, int level) {
        int end = row + 1;
        while (end < rows && changedLevel(end) > level)
            ++end;
        return end;
    };
    auto placeGroupBands = [&](const QList<const ReportBand *> &groupBands, int level,
                               Scope scope) {
        for (const ReportBand *band : groupBands)
            if (band->groupField == levels[level])
                placeBand(*band, scope);
    };
    for (int row = 0; row < rows && !m_cancelled; ++row) {
        const int first = row == 0 ? 0 : changedLevel(row);
        // The footer's fields read the last row of the group that ended, row - 1, and its sums the
        // rows from the group's start up to this one.
        if (row > 0)
            for (int level = int(levels.size()) - 1; level >= first; --level)
                placeGroupBands(footers, level, {source, row - 1, groupStart[level], row});
        for (int level = first; level < levels.size(); ++level) {
            groupStart[level] = row;
            placeGroupBands(headers, level, {source, row, row, groupEnd(row, level)});
        }
        placeBand(*rowBand, {source, row, row, row + 1});
        // Asked after rows 999, 1999 and so on, as asking for each row would slow down a long
        // list. The page numbers are not known yet, hence the zeros.
        if (row % 1000 == 999 && *m_progress && !(*m_progress)(0, 0))
            m_cancelled = true;
    }
    // No later row closes the last groups, so they are closed here; without rows no group was
    // opened.
    if (rows > 0)
        for (int level = int(levels.size()) - 1; level >= 0; --level)
            placeGroupBands(footers, level, {source, rows - 1, groupStart[level], rows});
    // Pages started by the bands after this one must not repeat its column heading.
    m_repeatHeading = nullptr;
}

// A column's weight is the longest text among its first 50 rows or twice its caption's length,
// whichever is more, kept between 4 and 30. The widths share out the body: weights 4, 6 and 30 on
// 200 mm give 20, 30 and 150 mm.
void ReportPager::Layouter::buildAutoColumns(const ReportBand &detail, const ReportSource &source,
                                             ReportBand *heading, ReportBand *row) const
{
    const QStringList fields = source.fieldNames();
    QList<double> weights;
    double total = 0;
    for (int f = 0; f < fields.size(); ++f) {
        qsizetype width = source.caption(f).size() * 2;
        for (int r = 0; r < std::min(source.rowCount(), 50); ++r)
            width = std::max(width, source.value(r, f).toString().size());
        weights << std::clamp<double>(double(width), 4, 30);
        total += weights.last();
    }
    heading->height = row->height = std::max(detail.height, 6.0);
    double x = 0;
    for (int f = 0; f < fields.size(); ++f) {
        const double width = m_body.width() * weights[f] / total;
        const Qt::Alignment align = source.fieldType(f).isNumber()
                                        ? Qt::AlignRight | Qt::AlignVCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter;
        ReportItem caption;
        caption.rect = {x, 0, width, heading->height};
        caption.text = source.caption(f);
        caption.font = m_report.font;
        caption.font.bold = true;
        caption.align = align;
        caption.border = true;
        heading->items << caption;
        // Copying the caption gives the cell the same place, width and alignment, so the rows line
        // up with the heading.
        ReportItem cell = caption;
        cell.kind = ItemKind::Field;
        cell.text.clear();
        cell.field = fields[f];
        cell.font.bold = false;
        row->items << cell;
        x += width;
    }
}

// Uses put, not placeBand, which could start another page from within this one.
void ReportPager::Layouter::startPage()
{
    m_pages.append(QList<Placement>());
    m_y = 0;
    m_limit = m_body.height() - (m_pageFooter ? m_pageFooter->height : 0);
    if (m_pageHeader)
        put(*m_pageHeader, wholeScope(m_pageHeader->dataset));
    if (m_repeatHeading)
        put(*m_repeatHeading, m_headingScope);
}

void ReportPager::Layouter::finishPage()
{
    if (m_pageFooter) {
        // The footer stands at the bottom however little of the page is filled; startPage has kept
        // its height free.
        m_y = m_body.height() - m_pageFooter->height;
        put(*m_pageFooter, wholeScope(m_pageFooter->dataset));
    }
}

void ReportPager::Layouter::placeBand(const ReportBand &band, const Scope &scope)
{
    const double height = bandHeight(band);
    // The small tolerance keeps rounding in the added heights from pushing out a band that just
    // fits. A band taller than the page stays where it is when nothing stands above it, as a new
    // page would give it no more room.
    if (m_y + height > m_limit + 1e-6 && m_y > pageTop()) {
        finishPage();
        startPage();
    }
    put(band, scope);
}

void ReportPager::Layouter::put(const ReportBand &band, const Scope &scope)
{
    // Only a pointer to the band is kept, with no text or values, so a long report costs little
    // memory before its pages are asked for.
    m_pages.last().append({&band, scope, m_y});
    m_y += bandHeight(band);
}

double ReportPager::Layouter::pageTop() const
{
    return (m_pageHeader ? m_pageHeader->height : 0) +
           (m_repeatHeading ? m_repeatHeading->height : 0);
}

double ReportPager::Layouter::bandHeight(const ReportBand &band) const
{
    // Kept by the band's address, since the detail band is asked about for each row. A band's
    // height and items must therefore be final before it is first placed.
    auto it = m_heights.find(&band);
    if (it != m_heights.end())
        return *it;
    double height = band.height;
    for (const ReportItem &item : band.items)
        if (item.kind == ItemKind::VariableList)
            height = std::max(height, item.rect.y() + variableListHeight(item));
    m_heights.insert(&band, height);
    return height;
}

QStringList ReportPager::Layouter::listedVariables() const
{
    QStringList lines;
    for (const auto &[name, value] : m_data.variables)
        if (!unlistedVariables.contains(name))
            lines << name + QStringLiteral("：") + FormatFieldValue(value, FieldType());
    return lines;
}

double ReportPager::Layouter::variableListHeight(const ReportItem &item) const
{
    // Rounds up to full rows: 7 variables in 3 columns take (7 + 2) / 3 = 3 rows. The list never
    // gets lower than its item in the template.
    const qsizetype rows = (listedVariables().size() + variableColumns - 1) / variableColumns;
    return std::max(item.rect.height(), double(rows) * lineHeight(item.font));
}
ReportPager::ReportPager(const ReportTemplate &report, const ReportData &data,
                         const ReportProgress &progress)
    : m_layouter(std::make_unique<Layouter>(report, data))
{
    // A source may throw while reading (a calculated field that fails); pages are laid out from
    // menus and paint events, where an exception would end the program.
    try {
        // A list read page by page is printed whole: its remaining pages are read first, with
        // the same progress and cancel as the pages measured. One whose rows were counted is
        // read as its pages are laid out, unless the page breaks follow a group field.
        const auto proceed = [&progress](int) { return !progress || progress(0, 0); };
        for (const ReportData::Item &item : data.items) {
            // A false result from reading means the operator cancelled; a failed read throws and
            // is handled below.
            if (item.source && !m_layouter->measuredByCount(*item.source) &&
                !item.source->readAll(proceed)) {
                m_layouter->stop(true, {});
                return;
            }
        }
        m_layouter->measure(progress);
    } catch (const std::exception &error) {
        // A failure is not a cancel: cancelled() stays false and problem() tells what happened.
        m_layouter->stop(false, OperatorText(error));
    }
}

// Defined here because the unique_ptr needs the complete Layouter to delete it, and the public
// header only declares the class.
ReportPager::~ReportPager() = default;

const QPageLayout &ReportPager::pageLayout() const
{
    return m_layouter->pageLayout();
}

int ReportPager::pageCount() const
{
    return m_layouter->pageCount();
}

bool ReportPager::cancelled() const
{
    return m_layouter->cancelled();
}

QString ReportPager::problem() const
{
    return m_layouter->problem();
}

// A page that throws comes back empty with the problem noted, so an empty list alone does not tell
// a failed page from an index outside the report.
QList<PlacedElement> ReportPager::page(int index)
{
    if (index < 0 || index >= pageCount())
        return {};
    try {
        return m_layouter->layOut(index);
    } catch (const std::exception &error) {
        m_layouter->noteProblem(OperatorText(error));
        return {};
    }
}

// The laid out pages are thrown away; only the problem they may leave counts. True also comes back
// when a problem stopped the check, so the caller must look at problem() as well.
bool ReportPager::checkPages(const ReportProgress &progress)
{
    for (int index = 0; index < pageCount() && problem().isEmpty(); ++index) {
        if (progress && !progress(0, 0))
            return false;
        page(index);
    }
    return true;
}
