#include "common/grid/xlsx_sheet_writer.h"

#include "inflated_members.h"
#include "sheet_cells.h"
#include "unzip.h"

#include "common/grid/xlsx_parts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class XlsxSheetWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("book.xlsx"));

    QString sheet() const { return Unzip(path, QStringLiteral("xl/worksheets/sheet1.xml")); }
};

TEST_F(XlsxSheetWriterTest, CellsAreWrittenAsASpreadsheetReadsThemBack)
{
    {
        XlsxSheetWriter book(path);
        ASSERT_TRUE(book.isOpen());
        const int bold = book.boldFormat();
        const int money = book.numberFormat(QStringLiteral("0.00"));
        EXPECT_EQ(book.numberFormat(QStringLiteral("0.00")), money);
        const int priced = book.numberFormat(QStringLiteral("0.00\"元\""));
        book.text(0, 0, u"品名", bold);
        book.text(0, 1, u" A<B & C ", bold);
        book.number(1, 0, 12.3456, money);
        book.number(1, 2, 1e20, priced);
        book.number(1, 3, std::nan(""));
        book.text(2, 1, u"行\r\n末\x01 _x0041_ a_b");
        book.number(2, 27, -3);
        book.handOver();
        EXPECT_EQ(book.close(), QString());
    }
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    ASSERT_TRUE(test.waitForFinished());
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

    // A cell names its place only where it does not follow the cell before it in its row.
    const QString cells = sheet();
    for (const QString &expected : {
             QStringLiteral("<row r=\"1\"><c s=\"1\" t=\"inlineStr\"><is><t>品名</t>"),
             QStringLiteral("<c s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> "
                            "A&lt;B &amp; C </t></is></c></row>"),
             QStringLiteral("<row r=\"2\"><c s=\"2\"><v>12.3456</v></c>"
                            "<c r=\"C2\" s=\"3\"><v>1e+20</v></c></row>"),
             // A carriage return and control characters in the spreadsheet's own escape; an
             // underscore that would read as one is escaped itself.
             QStringLiteral("<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>行_x000D_\n"
                            "末_x0001_ _x005F_x0041_ a_b</t>"),
             QStringLiteral("<c r=\"AB3\"><v>-3</v></c></row></sheetData>"),
         })
        EXPECT_TRUE(cells.contains(expected)) << expected.toStdString() << "\n"
                                              << cells.toStdString();
    EXPECT_EQ(SheetCells(cells).keys(),
              QStringList({"A1", "A2", "AB3", "B1", "B3", "C2"})); // D2, not a number: none
    const QString styles = Unzip(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("<numFmt numFmtId=\"164\" formatCode=\"0.00\"/>"
                                               "<numFmt numFmtId=\"165\" "
                                               "formatCode=\"0.00&quot;元&quot;\"/>")));
    EXPECT_TRUE(styles.contains(QStringLiteral("<cellXfs count=\"4\">")));
}

// Each number's text reads back as the same double, in as few digits as it takes.
TEST_F(XlsxSheetWriterTest, NumbersReadBackAsTheSameDouble)
{
    const QList<double> numbers = {0,         0.1,     0.3,     12.3456,         123.45,
                                   -0.05,     1e-5,    0.00015, 1234567890.1234, -99999999999.9999,
                                   1e20,      1.0 / 3, -3,      2.5e-7,          4503599627370496.0,
                                   0.1 + 0.2, -1e-300};
    {
        XlsxSheetWriter book(path);
        for (int row = 0; row < numbers.size(); ++row)
            book.number(row, 0, numbers[row]);
        book.handOver();
        ASSERT_EQ(book.close(), QString());
    }
    const QString cells = sheet();
    const QRegularExpression value(QStringLiteral("<v>([^<]*)</v>"));
    QStringList texts;
    for (const QRegularExpressionMatch &match : value.globalMatch(cells))
        texts << match.captured(1);
    ASSERT_EQ(texts.size(), numbers.size());
    for (int row = 0; row < numbers.size(); ++row) {
        EXPECT_EQ(std::strtod(texts[row].toLatin1().constData(), nullptr), numbers[row])
            << texts[row].toStdString();
        char shortest[32];
        const auto written = std::to_chars(shortest, shortest + sizeof shortest, numbers[row]);
        EXPECT_LE(texts[row].size(), written.ptr - shortest) << texts[row].toStdString();
    }
    EXPECT_EQ(texts.mid(0, 5), QStringList({"0", "0.1", "0.3", "12.3456", "123.45"}));
}

// A long sheet handed over in batches, made and compressed on the writer's thread, inflates
// with zlib to exactly the rows' XML, and every part of the book with its CRC.
TEST_F(XlsxSheetWriterTest, ALongSheetInflatesToExactlyItsRowsXml)
{
    QByteArray expected = XlsxSheetHead;
    {
        XlsxSheetWriter book(path);
        for (int row = 0; row < 40000; ++row) {
            const QString name = QStringLiteral("商品%1 & 规格").arg(row * 7919 % 5000);
            const double amount = row * 1.25 - 300;
            book.text(row, 0, name);
            book.number(row, 1, amount);
            if (row % 1000 == 999)
                book.handOver();
            expected +=
                "<row r=\"" + QByteArray::number(row + 1) + "\"><c t=\"inlineStr\"><is><t>" +
                name.toUtf8().replace("&", "&amp;") + "</t></is></c><c><v>" +
                QByteArray::number(amount, 'g', QLocale::FloatingPointShortest) + "</v></c></row>";
        }
        ASSERT_EQ(book.close(), QString());
    }
    expected += XlsxSheetTail;
    const QList<InflatedMember> members = InflatedMembers(path);
    ASSERT_FALSE(members.isEmpty());
    for (const InflatedMember &member : members)
        EXPECT_EQ(member.fault, QString()) << member.name.toStdString();
    EXPECT_EQ(members.last().name, QByteArray(XlsxSheetName));
    EXPECT_TRUE(members.last().data == expected);
}

TEST_F(XlsxSheetWriterTest, AnEmptySheetIsAWholeBook)
{
    {
        XlsxSheetWriter book(path);
        EXPECT_EQ(book.close(), QString());
    }
    EXPECT_TRUE(sheet().contains(QStringLiteral("<sheetData></sheetData>")));
    EXPECT_TRUE(ZipListing(path).contains(QStringLiteral("[Content_Types].xml")));
}

// A sheet not closed, or whose writing failed, leaves no file behind: the disk full (here a
// file size limit) and cells beyond the sheet's bounds alike.
TEST_F(XlsxSheetWriterTest, AFailedOrDroppedSheetLeavesNoFile)
{
    {
        XlsxSheetWriter book(path);
        book.text(0, 0, u"x");
        book.handOver();
    }
    EXPECT_FALSE(QFile::exists(path));

    {
        XlsxSheetWriter book(path);
        book.text(0, XlsxSheetWriter::maxColumns(), u"x");
        EXPECT_FALSE(book.close().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path));

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    QString failure;
    {
        XlsxSheetWriter book(path);
        for (int row = 0; row < 20000; ++row) {
            book.text(row, 0, QString::number(row * 7919));
            book.number(row, 1, row / 7.0);
            if (row % 500 == 0)
                book.handOver();
        }
        failure = book.close();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // Told in the operator's words, also where the limit cut a write short rather than refused
    // it; the system's reason goes to the log.
    EXPECT_TRUE(failure.contains(QStringLiteral("磁盘可能已满"))) << failure.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
