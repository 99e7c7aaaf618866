#include "common/report/report_pager.h"

#include "common/report/barcode.h"
#include "core/data/db_error.h"
#include "core/data/field_format.h"
#include "core/text/jpeg.h"

#include <QHash>
#include <QRegularExpression>

#include <deque>

namespace {

const QString pageNumberToken = QStringLiteral("${页码}");
const QString pageCountToken = QStringLiteral("${总页数}");

// Variables every print sets; the variable list shows only what the window added.
const QStringList unlistedVariables = {
    QStringLiteral("机器号"),   QStringLiteral("操作员"),   QStringLiteral("公司名称"),
    QStringLiteral("单据电话"), QStringLiteral("单据地址"), QStringLiteral("打印日期"),
    QStringLiteral("单据标题"), QStringLiteral("标题"),
};

QFont toQFont(const ReportFont &font)
{
    QFont result(font.family);
    result.setPointSizeF(font.size > 0 ? font.size : 10);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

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

} // namespace

// Finds the page breaks by placing bands without their items (a band's height never depends on
// its rows), then lays out a page's items from its bands when asked.
class ReportPager::Layouter {
public:
    Layouter(const ReportTemplate &report, const ReportData &data)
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
        const QSizeF portrait = m_report.page.landscape ? paper.transposed() : paper;
        m_pageLayout = QPageLayout(
            QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
            m_report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            m_report.page.margins, QPageLayout::Millimeter);
    }

    const QPageLayout &pageLayout() const { return m_pageLayout; }
    int pageCount() const { return int(m_pages.size()); }
    bool cancelled() const { return m_cancelled; }
    const QString &problem() const { return m_problem; }

    // No pages: the run was cancelled or could not be laid out.
    void stop(bool cancelled, const QString &problem)
    {
        m_pages.clear();
        m_cancelled = cancelled;
        noteProblem(problem);
    }

    // The page's items, its number and the page count put in.
    QList<PlacedElement> layOut(int index)
    {
        m_pageNumber = index + 1;
        QList<PlacedElement> page;
        for (const Placement &placement : std::as_const(m_pages[index]))
            place(page, *placement.band, placement.scope, placement.y);
        return page;
    }

    // Whether the page breaks need no row of the source: it knows its rows' count and no group
    // band reads it.
    bool measuredByCount(const ReportSource &source) const
    {
        if (!source.readsOnDemand())
            return false;
        for (const ReportBand &band : m_report.bands)
            if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) &&
                m_data.source(band.dataset) == &source)
                return false;
        return true;
    }

    // The first value that cannot be read is what the operator is told.
    void noteProblem(const QString &problem)
    {
        if (m_problem.isEmpty())
            m_problem = problem;
    }

    void measure(const ReportProgress &progress)
    {
        m_progress = &progress;
        startPage();
        const QList<ReportBand> &bands = m_report.bands;
        for (int i = 0; i < bands.size() && !m_cancelled; ++i) {
            const ReportBand &band = bands[i];
            switch (band.kind) {
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                break;
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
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
        if (m_cancelled)
            m_pages.clear();
    }

private:
    Scope wholeScope(const QString &dataset) const
    {
        const ReportSource *source = m_data.source(dataset);
        return {source, 0, 0, source ? source->rowCount() : 0};
    }

    bool sameDataset(const ReportBand &a, const ReportBand &b) const
    {
        return m_data.source(a.dataset) == m_data.source(b.dataset);
    }

    // Group bands next to a detail band of the same dataset are printed with its rows.
    bool groupBelongsToDetail(int index) const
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

    void runDetail(int index)
    {
        const QList<ReportBand> &bands = m_report.bands;
        const ReportBand &detail = bands[index];
        const ReportSource *source = m_data.source(detail.dataset);
        if (!source)
            return;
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
        for (const ReportBand *band : std::as_const(footers))
            if (!levels.contains(band->groupField))
                levels << band->groupField;
        QList<int> levelFields;
        for (const QString &field : std::as_const(levels))
            levelFields << source->fieldIndex(field);

        const ReportBand *rowBand = &detail;
        if (detail.autoColumns) {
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
        auto changedLevel = [&](int row) {
            for (int level = 0; level < levels.size(); ++level) {
                const int field = levelFields[level];
                if (field >= 0 && source->value(row, field) != source->value(row - 1, field))
                    return level;
            }
            return int(levels.size());
        };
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
            if (row > 0)
                for (int level = int(levels.size()) - 1; level >= first; --level)
                    placeGroupBands(footers, level, {source, row - 1, groupStart[level], row});
            for (int level = first; level < levels.size(); ++level) {
                groupStart[level] = row;
                placeGroupBands(headers, level, {source, row, row, groupEnd(row, level)});
            }
            placeBand(*rowBand, {source, row, row, row + 1});
            if (row % 1000 == 999 && *m_progress && !(*m_progress)(0, 0))
                m_cancelled = true;
        }
        if (rows > 0)
            for (int level = int(levels.size()) - 1; level >= 0; --level)
                placeGroupBands(footers, level, {source, rows - 1, groupStart[level], rows});
        m_repeatHeading = nullptr;
    }

    void buildAutoColumns(const ReportBand &detail, const ReportSource &source, ReportBand *heading,
                          ReportBand *row) const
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
            ReportItem cell = caption;
            cell.kind = ItemKind::Field;
            cell.text.clear();
            cell.field = fields[f];
            cell.font.bold = false;
            row->items << cell;
            x += width;
        }
    }

    void startPage()
    {
        m_pages.append(QList<Placement>());
        m_y = 0;
        m_limit = m_body.height() - (m_pageFooter ? m_pageFooter->height : 0);
        if (m_pageHeader)
            put(*m_pageHeader, wholeScope(m_pageHeader->dataset));
        if (m_repeatHeading)
            put(*m_repeatHeading, m_headingScope);
    }

    void finishPage()
    {
        if (m_pageFooter) {
            m_y = m_body.height() - m_pageFooter->height;
            put(*m_pageFooter, wholeScope(m_pageFooter->dataset));
        }
    }

    void placeBand(const ReportBand &band, const Scope &scope)
    {
        const double height = bandHeight(band);
        if (m_y + height > m_limit + 1e-6 && m_y > pageTop()) {
            finishPage();
            startPage();
        }
        put(band, scope);
    }

    void put(const ReportBand &band, const Scope &scope)
    {
        m_pages.last().append({&band, scope, m_y});
        m_y += bandHeight(band);
    }

    double pageTop() const
    {
        return (m_pageHeader ? m_pageHeader->height : 0) +
               (m_repeatHeading ? m_repeatHeading->height : 0);
    }

    double bandHeight(const ReportBand &band) const
    {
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

    QStringList listedVariables() const
    {
        QStringList lines;
        for (const auto &[name, value] : m_data.variables)
            if (!unlistedVariables.contains(name))
                lines << name + QStringLiteral("：") + FormatFieldValue(value, FieldType());
        return lines;
    }

    static constexpr int variableColumns = 3;

    double lineHeight(const ReportFont &font) const { return font.size * 0.3528 * 1.6; }

    double variableListHeight(const ReportItem &item) const
    {
        const qsizetype rows = (listedVariables().size() + variableColumns - 1) / variableColumns;
        return std::max(item.rect.height(), double(rows) * lineHeight(item.font));
    }

    void place(QList<PlacedElement> &page, const ReportBand &band, const Scope &scope, double y)
    {
        for (const ReportItem &item : band.items) {
            PlacedElement element;
            element.rect = item.rect.translated(0, y);
            element.align = item.align;
            element.border = item.border;
            element.penWidth = item.penWidth;
            switch (item.kind) {
            case ItemKind::Line:
                element.kind = PlacedElement::Line;
                break;
            case ItemKind::Box:
                element.kind = PlacedElement::Box;
                break;
            case ItemKind::Picture:
                element.kind = PlacedElement::Image;
                element.image = picture(item, scope);
                break;
            case ItemKind::Barcode:
                element.kind = PlacedElement::Image;
                element.image = BarcodeImage(item.symbology, itemText(item, scope));
                break;
            case ItemKind::VariableList:
                placeVariableList(item, element.rect.topLeft(), page);
                continue;
            default:
                element.text = itemText(item, scope);
                element.font = font(item.font);
            }
            page.append(std::move(element));
        }
    }

    void placeVariableList(const ReportItem &item, QPointF origin, QList<PlacedElement> &page)
    {
        const QStringList lines = listedVariables();
        const double width = item.rect.width() / variableColumns;
        const double height = lineHeight(item.font);
        for (int i = 0; i < lines.size(); ++i) {
            PlacedElement element;
            element.rect = {origin.x() + (i % variableColumns) * width,
                            origin.y() + (i / variableColumns) * height, width, height};
            element.text = lines[i];
            element.font = font(item.font);
            element.align = Qt::AlignLeft | Qt::AlignVCenter;
            page.append(std::move(element));
        }
    }

    // By the item's font, which stays where it is while the report is laid out.
    QFont font(const ReportFont &font)
    {
        auto it = m_fonts.find(&font);
        if (it == m_fonts.end())
            it = m_fonts.insert(&font, toQFont(font));
        return *it;
    }

    // The item's dataset and row: its own dataset's first row when it names another one.
    Scope itemScope(const ReportItem &item, const Scope &bandScope) const
    {
        if (item.dataset.isEmpty())
            return bandScope;
        const ReportSource *source = m_data.source(item.dataset);
        if (source == bandScope.source)
            return bandScope;
        return {source, 0, 0, source ? source->rowCount() : 0};
    }

    // Looked up once for each item and source: names are matched without regard to case.
    int fieldIndex(const ReportSource *source, const ReportItem &item) const
    {
        const std::pair key(source, &item);
        auto it = m_fieldIndexes.find(key);
        if (it == m_fieldIndexes.end())
            it = m_fieldIndexes.insert(key, source->fieldIndex(item.field));
        return *it;
    }

    struct FieldValue {
        QVariant value;
        FieldType type;
        const ReportSource *source = nullptr;
        int row = 0;
        int field = 0;
    };

    // Nothing when the dataset, the row or the field is missing: the item prints empty.
    std::optional<FieldValue> fieldValue(const ReportItem &item, const Scope &bandScope) const
    {
        const Scope scope = itemScope(item, bandScope);
        if (!scope.source || scope.row >= scope.source->rowCount())
            return std::nullopt;
        const int field = fieldIndex(scope.source, item);
        if (field < 0)
            return std::nullopt;
        return FieldValue{scope.source->value(scope.row, field), scope.source->fieldType(field),
                          scope.source, scope.row, field};
    }

    QString itemText(const ReportItem &item, const Scope &bandScope)
    {
        switch (item.kind) {
        case ItemKind::Field:
        case ItemKind::Picture:
        case ItemKind::Barcode: {
            if (item.field.isEmpty())
                return item.kind == ItemKind::Barcode && !item.variable.isEmpty()
                           ? m_data.variable(item.variable).toString()
                           : substitute(item.text);
            const auto value = fieldValue(item, bandScope);
            if (!value)
                return QString();
            if (const auto text = FieldValueText(value->value, value->type, item.format))
                return *text;
            noteProblem(UnreadableValueText(value->row + 1, value->source->caption(value->field),
                                            value->value));
            return UnreadableMark();
        }
        case ItemKind::Variable:
            return FormatFieldValue(m_data.variable(item.variable), FieldType(), item.format);
        case ItemKind::Expression:
            return aggregate(item, itemScope(item, bandScope));
        default:
            return substitute(item.text);
        }
    }

    QString substitute(QString text) const
    {
        if (!text.contains(QLatin1String("${")))
            return text;
        text.replace(pageNumberToken, QString::number(m_pageNumber));
        text.replace(pageCountToken, QString::number(m_pages.size()));
        static const QRegularExpression name(QStringLiteral("\\$\\{([^}]*)\\}"));
        QString result;
        qsizetype last = 0;
        for (auto it = name.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            result += text.mid(last, match.capturedStart() - last);
            result += FormatFieldValue(m_data.variable(match.captured(1)), FieldType());
            last = match.capturedEnd();
        }
        return result + text.mid(last);
    }

    QString aggregate(const ReportItem &item, const Scope &scope)
    {
        if (!scope.source)
            return {};
        if (item.aggregate == Aggregate::Count)
            return QString::number(scope.to - scope.from);
        const int field = fieldIndex(scope.source, item);
        if (field < 0)
            return {};
        const FieldType type = scope.source->fieldType(field);
        FieldTotal total(type);
        for (int row = scope.from; row < scope.to && total.isReadable(); ++row) {
            const QVariant value = scope.source->value(row, field);
            if (!total.add(value))
                noteProblem(UnreadableValueText(row + 1, scope.source->caption(field), value));
        }
        if (!total.isReadable())
            noteProblem(QStringLiteral("“%1”的合计超出范围").arg(scope.source->caption(field)));
        return FormatFieldTotal(
            total, item.aggregate == Aggregate::Sum ? TotalKind::Sum : TotalKind::Average, type,
            item.format);
    }

    QImage picture(const ReportItem &item, const Scope &bandScope) const
    {
        if (!item.field.isEmpty()) {
            const auto value = fieldValue(item, bandScope);
            if (!value)
                return {};
            const QByteArray blob = value->value.toByteArray();
            const qsizetype start = FindJpegStart(blob);
            return QImage::fromData(start > 0 ? blob.mid(start) : blob);
        }
        const QString path = ReportFolderFile(m_data.folder, item.file);
        if (path.isEmpty())
            return {};
        auto it = m_pictures.find(path);
        if (it == m_pictures.end())
            it = m_pictures.insert(path, QImage(path));
        return *it;
    }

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
    mutable QHash<std::pair<const ReportSource *, const ReportItem *>, int> m_fieldIndexes;
    mutable QHash<QString, QImage> m_pictures;
};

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
            if (item.source && !m_layouter->measuredByCount(*item.source) &&
                !item.source->readAll(proceed)) {
                m_layouter->stop(true, {});
                return;
            }
        }
        m_layouter->measure(progress);
    } catch (const std::exception &error) {
        m_layouter->stop(false, OperatorText(error));
    }
}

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

bool ReportPager::checkPages(const ReportProgress &progress)
{
    for (int index = 0; index < pageCount() && problem().isEmpty(); ++index) {
        if (progress && !progress(0, 0))
            return false;
        page(index);
    }
    return true;
}
