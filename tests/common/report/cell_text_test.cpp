#include "common/report/cell_text.h"
#include "common/report/report_pager.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString billNumber = QStringLiteral("X01202612181001");

struct CellCase {
    const char *name;
    QString text;
    double width;     // mm
    bool border;      // a ruled cell never grows
    double neighbour; // where the next item of the band starts, mm; 0: none
    enum Outcome { AsItIs, Widened, Shrunk, Wrapped } outcome;
    // A right-aligned neighbour may grow towards the cell: they share the gap.
    Qt::Alignment neighbourAlign = Qt::AlignLeft;
};

// One row of a band holding the cell (9 pt, 7 mm high, at the band's left) and, where the case
// says, a text item beside it; laid out by the pager as every print is.
PlacedElement laidOutCell(const CellCase &cell)
{
    ReportTemplate report;
    ReportItem value;
    value.kind = ItemKind::Field;
    value.field = QStringLiteral("单号");
    value.rect = {0, 0, cell.width, 7};
    value.font.size = 9;
    value.border = cell.border;
    ReportBand detail{BandKind::Detail, 7, {}, {}, false, {value}};
    if (cell.neighbour > 0) {
        ReportItem beside;
        beside.text = QStringLiteral("备注");
        beside.rect = {cell.neighbour, 0, 20, 7};
        beside.align = cell.neighbourAlign | Qt::AlignVCenter;
        detail.items << beside;
    }
    report.bands = {detail};
    ReportData data;
    data.items = {
        {QStringLiteral("明细"), std::make_shared<TableSource>(QStringList{QStringLiteral("单号")},
                                                               QList<QVariantList>{{cell.text}})}};
    const ReportLayout layout = LayoutReport(report, data);
    EXPECT_EQ(layout.pages.size(), 1);
    return layout.pages.value(0).value(0);
}

// A device of `dpi` dots an inch, for measuring as a screen (96) or a printer (1200) does.
QImage deviceAt(int dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

class CellTextTest : public ::testing::TestWithParam<CellCase> {};

// A number or a code never shows cut on paper or on screen: it shows as it is where it fits,
// in a cell grown into free room beside it, in a smaller font, or on two lines, whole.
TEST_P(CellTextTest, ACellHoldsItsWholeText)
{
    const CellCase &cell = GetParam();
    const PlacedElement element = laidOutCell(cell);
    // Whole: a line ends where it broke at a space.
    const auto characters = [](QString text) {
        return text.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    };
    EXPECT_EQ(characters(element.text), characters(cell.text));
    const QStringList lines = element.text.split(QLatin1Char('\n'));
    for (const int dpi : {96, 150, 300, 1200}) {
        SCOPED_TRACE(dpi);
        const QImage device = deviceAt(dpi);
        const QFontMetricsF metrics(element.font, &device);
        const double mmPerDot = 25.4 / dpi;
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line) * mmPerDot,
                      element.rect.width() - 2 * CellTextPadding)
                << line.toStdString();
        if (lines.size() > 1)
            EXPECT_LE(metrics.lineSpacing() * mmPerDot * double(lines.size()),
                      element.rect.height());
    }
    const double size = element.font.pointSizeF();
    switch (cell.outcome) {
    case CellCase::AsItIs:
    case CellCase::Widened:
        EXPECT_EQ(size, 9);
        EXPECT_EQ(lines.size(), 1);
        EXPECT_EQ(element.rect.width() > cell.width, cell.outcome == CellCase::Widened);
        break;
    case CellCase::Shrunk:
        EXPECT_LT(size, 9);
        EXPECT_GE(size, 6);
        EXPECT_EQ(lines.size(), 1);
        break;
    case CellCase::Wrapped:
        EXPECT_GE(size, 6);
        EXPECT_EQ(lines.size(), 2);
        // Words are kept whole where the text has them.
        if (cell.text.contains(QLatin1Char(' ')))
            for (const QString &line : lines)
                for (const QString &word : line.split(QLatin1Char(' ')))
                    EXPECT_TRUE(cell.text.split(QLatin1Char(' ')).contains(word))
                        << line.toStdString();
        break;
    }
    if (cell.border || cell.outcome == CellCase::AsItIs)
        EXPECT_EQ(element.rect, QRectF(0, 0, cell.width, 7));
    if (cell.neighbour > 0)
        EXPECT_LE(element.rect.right(), cell.neighbourAlign == Qt::AlignRight
                                            ? (cell.width + cell.neighbour) / 2
                                            : cell.neighbour);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellTextTest,
    ::testing::Values(
        CellCase{"fits", billNumber, 40, true, 0, CellCase::AsItIs},
        CellCase{"growsIntoFreeRoom", billNumber, 20, false, 40, CellCase::Widened},
        CellCase{"aRuledCellShrinksTheFont", billNumber, 27, true, 0, CellCase::Shrunk},
        CellCase{"sharesTheGapWithAGrowingNeighbour", billNumber, 20, false, 40, CellCase::Widened,
                 Qt::AlignRight},
        CellCase{"aNeighbourLeavesTooLittleRoom", billNumber, 25, false, 26, CellCase::Shrunk},
        CellCase{"farTooLongWraps", billNumber, 15, true, 0, CellCase::Wrapped},
        CellCase{"codesWrapAtTheirSpaces", QStringLiteral("JD2026 AB1234 XY5678 KK9012"), 20, true,
                 0, CellCase::Wrapped}),
    [](const ::testing::TestParamInfo<CellCase> &info) { return std::string(info.param.name); });

} // namespace
