/*
 * Checks report templates as files, as page geometry and as something being edited.
 * everyKindOfItem() builds a layout that is saved, loaded and compared, and that also serves as
 * content for the failing saves. Broken text, damaged files and missing folders are checked for
 * the words the operator reads, found in an error string or, when Report does the telling, in
 * RecordedMessages. The TemplateEditor tests address what they change by band and item index,
 * where -1 for both means the page and -1 for the item alone means the band.
 */
#include "common/report/report.h"
#include "common/report/report_engine.h"
#include "common/report/report_template.h"
#include "common/report/template_editor.h"

#include "tests/support/recorded_messages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets the same members on each item of the header whatever its kind, so that saving cannot drop
// one for a kind that has little use for it. Kinds that read a field follow in the detail and
// summary bands.
ReportTemplate everyKindOfItem()
{
    ReportTemplate report;
    report.title = QStringLiteral("销售单");
    report.page.size = QStringLiteral("custom");
    report.page.customSize = {241, 140};
    report.page.landscape = true;
    // Four different margins, so sides mixed up in saving or loading show as a difference.
    report.page.margins = {5, 6, 7, 8};
    ReportBand header{BandKind::ReportHeader, 20, {}, {}, false, {}};
    for (ItemKind kind : {ItemKind::Text, ItemKind::Variable, ItemKind::Line, ItemKind::Box,
                          ItemKind::Picture, ItemKind::Barcode, ItemKind::VariableList}) {
        ReportItem item;
        item.kind = kind;
        item.rect = {1.5, 2, 30, 6};
        item.text = QStringLiteral("单号 ${单号}");
        item.variable = QStringLiteral("客户名称");
        item.file = QStringLiteral("logo.bmp");
        item.symbology = QStringLiteral("qr");
        item.border = true;
        item.penWidth = 0.5;
        item.font.size = 14;
        item.font.bold = true;
        item.align = Qt::AlignRight | Qt::AlignVCenter;
        header.items << item;
    }
    // The third value is the dataset and the fourth the field to group by.
    ReportBand group{BandKind::GroupHeader,  6,     QStringLiteral("明细"),
                     QStringLiteral("类别"), false, {}};
    ReportBand detail{BandKind::Detail, 6, QStringLiteral("明细"), {}, true, {}};
    ReportItem field;
    field.kind = ItemKind::Field;
    field.field = QStringLiteral("金额");
    field.format = QStringLiteral("#,##0.00");
    detail.items << field;
    ReportBand summary{BandKind::Summary, 8, {}, {}, false, {}};
    // A copy of the field item, format included, with the average instead of the default sum, so
    // an aggregate lost on the way would show.
    ReportItem avg = field;
    avg.kind = ItemKind::Expression;
    avg.aggregate = Aggregate::Avg;
    avg.dataset = QStringLiteral("明细");
    summary.items << avg;
    report.bands = {header, group, detail, summary};
    return report;
}

TEST(ReportTemplate, SavedTemplateLoadsBackUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("销售单.apt"));
    const ReportTemplate report = everyKindOfItem();
    ASSERT_TRUE(SaveTemplateFile(report, path));
    const auto loaded = LoadTemplateFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded == report);
    // Comparing the JSON as well catches a difference in the written text that operator== might
    // pass over.
    EXPECT_EQ(TemplateToJson(*loaded), TemplateToJson(report));
}

// The reason is the operator's: a file cut short or overwritten is called damaged in Chinese
// words, never in the parser's English ("no error occurred" of a text that parses but is no
// layout).
TEST(ReportTemplate, TextThatIsNotATemplateIsRefusedWithAReason)
{
    // The cases go from text that does not parse, through [] and null, which parse but are no
    // object, to valid objects turned away for their format name or for a band kind, which the
    // reason then names.
    const struct {
        QByteArray text;
        QString reason;
    } cases[] = {
        {"", DamagedTemplateText},
        {"{", DamagedTemplateText},
        {"[]", DamagedTemplateText},
        {"null", DamagedTemplateText},
        {R"({"format":"qoln-report","title":)", DamagedTemplateText},
        {R"({"format":"other"})", QStringLiteral("不是报表格式文件")},
        {R"({"format":"qoln-report","bands":[{"kind":"nonsense"}]})",
         QStringLiteral("未知的区域类型: nonsense")},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(TemplateFromJson(c.text, &error)) << c.text.constData();
        EXPECT_EQ(error, c.reason) << c.text.constData();
    }
}

// A damaged template is told naming its file and that it is damaged, in Chinese words only.
TEST(ReportTemplate, ADamagedTemplateIsToldByNameAndInChineseWords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("销售单.apt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off inside the bands list: the format name is right, but the text does not parse.
    file.write(R"({"format":"qoln-report","bands":[)");
    file.close();
    RecordedMessages messages;
    Report report(messages);
    EXPECT_FALSE(report.load(dir.path(), QStringLiteral("销售单")));
    ASSERT_EQ(messages.shown.size(), 1);
    // A copy, because the path is cut out of it below.
    QString told = messages.shown.constFirst();
    EXPECT_TRUE(told.contains(QStringLiteral("已损坏"))) << told.toStdString();
    ASSERT_TRUE(told.contains(QDir::toNativeSeparators(path))) << told.toStdString();
    // The path has Latin letters of its own, at least in its .apt ending, so leaving it in would
    // fail the check for letters on a correct message.
    told.remove(QDir::toNativeSeparators(path));
    EXPECT_FALSE(told.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
        << told.toStdString();
}

// A layout saved, or a report written as PDF, into a folder that does not exist is told so in
// the words every saved file shares, not in the system's English.
TEST(ReportTemplate, AFileSavedIntoAMissingFolderIsToldInChineseWords)
{
    QTemporaryDir dir;
    // Named but not created, which is the failure wanted here.
    const QString folder = dir.filePath(QStringLiteral("没有的文件夹"));
    const QString told = QStringLiteral("文件夹 %1 不存在，文件没有保存。请选择一个已有的文件夹。")
                             .arg(QDir::toNativeSeparators(folder));
    QString error;
    EXPECT_FALSE(
        SaveTemplateFile(everyKindOfItem(), folder + QStringLiteral("/销售单.apt"), &error));
    EXPECT_EQ(error, told);
    RecordedMessages messages;
    Report report(messages);
    report.setTemplate(everyKindOfItem());
    // Cleared so that the check on the PDF cannot pass on the text left by the failed template.
    error.clear();
    EXPECT_FALSE(report.writePdf(folder + QStringLiteral("/销售单.pdf"), {}, &error));
    EXPECT_EQ(error, told);
}

TEST(ReportTemplate, PageSizesFollowOrientation)
{
    ReportTemplate report;
    EXPECT_NEAR(report.paperSize().width(), 210, 0.5);
    report.page.landscape = true;
    EXPECT_NEAR(report.paperSize().width(), 297, 0.5);
    // Landscape turns the 210 mm side into the height, and 210 - 190 leaves 20 mm for the default
    // top and bottom margins together.
    EXPECT_NEAR(report.bodySize().height(), 190, 0.5);
}

// A title (an item in a larger font than its layout's) keeps clear of the other items of its
// band, frames aside, so it never touches the table below it.
TEST(ReportTemplate, ShippedLayoutsKeepTheirTitlesClearOfTheOtherItems)
{
    // A path starting with a colon is a Qt resource, so the layouts are read from the program
    // itself and not from a report folder.
    const QDir layouts(QStringLiteral(":/report/layouts"));
    const QStringList files = layouts.entryList({QStringLiteral("*.apt")});
    // With no layout found, the loops below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        const std::optional<ReportTemplate> layout = LoadTemplateFile(layouts.filePath(file));
        ASSERT_TRUE(layout) << file.toStdString();
        for (const ReportBand &band : layout->bands)
            for (const ReportItem &title : band.items) {
                if (title.font.size <= layout->font.size)
                    continue;
                // The title is told apart by address, since another item may hold the same values.
                // QRectF::intersects() needs a shared area, so items whose edges just meet are
                // accepted.
                for (const ReportItem &other : band.items)
                    EXPECT_TRUE(&other == &title || other.kind == ItemKind::Box ||
                                !title.rect.intersects(other.rect))
                        << file.toStdString() << ": " << title.text.toStdString() << " / "
                        << (other.text + other.field).toStdString();
            }
    }
}

TEST(ReportFolderFiles, PicturesAreReadFromInsideTheReportFolderOnly)
{
    QTemporaryDir dir;
    // The folder is made but no logo.bmp is, so the allowed names are judged by their path and not
    // by whether a file is there.
    QDir(dir.path()).mkdir(QStringLiteral("图片"));
    // Refused are names that climb out, directly or after entering 图片, an absolute path and an
    // empty name. The backslash case must be refused even on systems where a backslash does not
    // separate folders.
    const struct {
        QString name;
        bool allowed;
    } cases[] = {
        {QStringLiteral("logo.bmp"), true},
        {QStringLiteral("图片/logo.bmp"), true},
        {QStringLiteral("../logo.bmp"), false},
        {QStringLiteral("图片/../../logo.bmp"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("..\\logo.bmp"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!ReportFolderFile(dir.path(), c.name).isEmpty(), c.allowed)
            << c.name.toStdString();
}

TEST(TemplateEditor, ItemsAreAddedMovedResizedEditedAndDeleted)
{
    TemplateEditor editor;
    // Index 0 for now. The header added next goes in front and pushes this band to 1, hence detail
    // + 1 below: an index returned earlier no longer fits once a band is put before it.
    const int detail = editor.addBand(BandKind::Detail);
    const int header = editor.addBand(BandKind::ReportHeader);
    EXPECT_EQ(header, 0) << "bands are kept in the order they print";
    const int item = editor.addItem(detail + 1, ItemKind::Field);
    ASSERT_EQ(item, 0);
    EXPECT_TRUE(editor.moveItem(1, item, 5, 2));
    // Sizes are given as changes: adding 10 and 1 ends at 50 by 7, so a new field item starts at
    // 40 by 6.
    EXPECT_TRUE(editor.resizeItem(1, item, 10, 1));
    EXPECT_TRUE(editor.setProperty(1, item, QStringLiteral("field"), QStringLiteral("金额")));
    EXPECT_TRUE(editor.setProperty(1, item, QStringLiteral("align"), QStringLiteral("靠右")));
    // A refused value leaves the item as it was; the width checked below is still 50.
    EXPECT_FALSE(editor.setProperty(1, item, QStringLiteral("width"), QStringLiteral("abc")));
    EXPECT_FALSE(editor.setProperty(1, item, QStringLiteral("align"), QStringLiteral("right")))
        << "the operator types what the table shows";
    const ReportItem &edited = editor.layoutTemplate().bands[1].items[0];
    EXPECT_EQ(edited.rect, QRectF(5, 2, 50, 7));
    EXPECT_EQ(edited.field, QStringLiteral("金额"));
    EXPECT_TRUE(edited.align & Qt::AlignRight);
    EXPECT_TRUE(editor.setProperty(1, item, QStringLiteral("aggregate"), QStringLiteral("平均")));
    EXPECT_EQ(editor.layoutTemplate().bands[1].items[0].aggregate, Aggregate::Avg);
    EXPECT_TRUE(editor.setProperty(-1, -1, QStringLiteral("landscape"), QStringLiteral("是")));
    EXPECT_TRUE(editor.layoutTemplate().page.landscape);
    // Yes and no are typed as 是 and 否, so 1 is refused even though 是 was accepted just before.
    EXPECT_FALSE(editor.setProperty(-1, -1, QStringLiteral("landscape"), QStringLiteral("1")));
    EXPECT_TRUE(editor.removeItem(1, item));
    EXPECT_TRUE(editor.layoutTemplate().bands[1].items.isEmpty());
    EXPECT_TRUE(editor.removeBand(0));
    EXPECT_EQ(editor.layoutTemplate().bands.size(), 1);
}

TEST(TemplateEditor, EverythingTheOperatorSeesIsInChinese)
{
    // Anchored at both ends: a Latin letter, digit, space or punctuation mark anywhere in a
    // caption fails it.
    const QRegularExpression chinese(QStringLiteral("^\\p{Han}+$"));
    // Gathers the kind names and then the property keys of the page, a band and an expression
    // item, so a key added to one of these lists without a Chinese caption fails here.
    QStringList keys = BandKindNames() + ItemKindNames() + QStringList{QStringLiteral("page")};
    TemplateEditor editor;
    const int band = editor.addBand(BandKind::Detail);
    const int item = editor.addItem(band, ItemKind::Expression);
    for (const auto &[key, value] :
         editor.properties(-1, -1) + editor.properties(band, -1) + editor.properties(band, item))
        keys << key;
    for (const QString &key : keys)
        EXPECT_TRUE(chinese.match(TemplateEditor::caption(key)).hasMatch()) << key.toStdString();

    // Gives a property's value as displayed, or an empty string when the key is missing, which
    // equals none of the texts expected below.
    const auto shown = [&editor](int b, int i, const char *key) {
        for (const auto &[name, value] : editor.properties(b, i))
            if (name == QLatin1String(key))
                return value;
        return QString();
    };
    // These are the values of a freshly made layout, in the same words setProperty() accepts: 否
    // for a switch that is off, 靠左 for the alignment, 合计 for the default sum.
    EXPECT_EQ(shown(-1, -1, "landscape"), QStringLiteral("否"));
    EXPECT_EQ(shown(band, -1, "kind"), QStringLiteral("明细"));
    EXPECT_EQ(shown(band, item, "kind"), QStringLiteral("表达式"));
    EXPECT_EQ(shown(band, item, "align"), QStringLiteral("靠左"));
    EXPECT_EQ(shown(band, item, "aggregate"), QStringLiteral("合计"));
    EXPECT_EQ(shown(band, item, "bold"), QStringLiteral("否"));
}

} // namespace
