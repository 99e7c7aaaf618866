/*
 * Checks how a grid's column layout becomes text and comes back. A column is saved as one record
 * of fields joined by @, padded to a width in GBK bytes, with any @ inside a text escaped.
 * RestoreColumns turns such records into columns again, using a context that describes the grid
 * and the dataset's field types. The key tests cover the name a layout is filed under, and the
 * last test the saving and reading in QSettings.
 */
#include "common/grid/grid_layout.h"

#include "core/text/gbk.h"

#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Joins the fields as they are, with neither escaping nor padding, so the restore tests also show
// that unpadded records are accepted.
QString Record(const QStringList &fields)
{
    return fields.join(QLatin1Char('@'));
}

TEST(GridLayoutRecord, PadsFieldsToGbkWidthAndKeepsLongTextsWhole)
{
    // The width counts GBK bytes, not characters: a Chinese character takes two, so 金额 needs 8
    // blanks to reach 12. A text already wider than its field is left whole.
    const struct {
        QString text;
        int width;
        int expectedBytes;
    } cases[] = {
        {QStringLiteral("金额"), 12, 12},            // 4 bytes + 8 blanks
        {QStringLiteral("  qty "), 12, 12},          // trimmed first
        {QString(50, QChar(0x54C1)), 80, 100},       // 100-byte caption, not cut
        {QStringLiteral("abcdefghijklmnop"), 4, 16}, // longer than the width
    };
    for (const auto &c : cases) {
        const QString padded = PadLayoutField(c.text, c.width);
        EXPECT_EQ(GbkByteLength(padded), c.expectedBytes) << c.text.toStdString();
        EXPECT_EQ(padded.trimmed(), c.text.trimmed());
    }
}

TEST(GridLayoutRecord, CaptionAndFormatWithAtSignRoundTrip)
{
    GridColumn column;
    column.fieldName = QStringLiteral("amount");
    column.width = 91;
    column.caption = QStringLiteral("单价@含税");
    column.displayFormat = QStringLiteral("@#0.00");
    column.footerValue = QStringLiteral("合计@");
    const QString record = EncodeColumnLayout(column);
    // The three texts hold an @ each. Once these are escaped, the separators are the sole @ signs
    // left, one fewer than the fields.
    EXPECT_EQ(record.count(QLatin1Char('@')), LayoutFieldCount - 1);
    EXPECT_EQ(GetLayoutField(record, 1), QStringLiteral("91"));
    // GetLayoutField counts from 0 and undoes the escaping: 1 is the width, 3 the caption, 5 the
    // footer text and 12 the display format.
    EXPECT_EQ(GetLayoutField(record, 3), column.caption);
    EXPECT_EQ(GetLayoutField(record, 5), column.footerValue);
    EXPECT_EQ(GetLayoutField(record, 12), column.displayFormat);
    // A text that already holds the character \x1b must survive too. The literal is split because
    // the a after \x1b would otherwise be read as another hex digit.
    EXPECT_EQ(UnescapeLayoutField(EscapeLayoutField(QStringLiteral("a\x1b"
                                                                   "a@b"))),
              QStringLiteral("a\x1b"
                             "a@b"));
}

TEST(GridLayoutRecord, RecordWithoutAtSignIsThePlainPaddedFormat)
{
    GridColumn column;
    column.fieldName = QStringLiteral("名称");
    column.width = 120;
    column.caption = QStringLiteral("品名");
    column.readOnly = true;
    column.color = QColor(0x10, 0x20, 0x30);
    // 名称 is 4 bytes and gets 8 blanks to fill 12; 品名 gets 76 to fill 80. The color is one number
    // with red in the lowest byte: 0x30 * 65536 + 0x20 * 256 + 0x10 = 3153936.
    const QString expected =
        QStringLiteral("名称        @120 @T @品名") + QString(76, QLatin1Char(' ')) +
        QStringLiteral("@            @                    @0 @0 @TRUE @3153936     @False@0 @") +
        QString(15, QLatin1Char(' '));
    EXPECT_EQ(EncodeColumnLayout(column), expected);
}

TEST(GridLayoutRestore, FollowsTheRestoreRules)
{
    LayoutRestoreContext context;
    context.gridWidth = 200;
    context.datasetOpen = true;
    context.hasFooter = true;
    context.SumFieldNotInclude = {QStringLiteral("NoSum")};
    context.gridColor = QColor(Qt::white);
    context.windowColor = QColor(Qt::white);
    // Answers with the type of a dataset field. No value means that the dataset has no such field,
    // and its saved column is then dropped.
    context.fieldType = [](const QString &field) -> std::optional<FieldType> {
        if (field == QLatin1String("gone"))
            return std::nullopt;
        if (field == QLatin1String("id"))
            return FieldType{FieldType::Kind::AutoIncrement, 0};
        if (field == QLatin1String("qty"))
            return FieldType::quantity(3);
        if (field == QLatin1String("amount") || field == QLatin1String("NoSum"))
            return FieldType::money();
        return FieldType();
    };
    // Varies four fields and fixes the rest: shown, no caption, the footer text 合计 and footer
    // alignment 0, which is left.
    const auto record = [](const QString &field, const QString &width, const QString &color,
                           const QString &footerType) {
        return Record({field, width, QStringLiteral("T"), QString(), QString(),
                       QStringLiteral("合计"), footerType, QStringLiteral("0"),
                       QStringLiteral("FALSE"), color, QStringLiteral("False"), QStringLiteral("x"),
                       QString()});
    };
    // Seven records, of which five come back: gone is not in the dataset and the last one has no
    // field name. The others keep their saved order.
    const QStringList values = {
        record(QStringLiteral("name"), QStringLiteral("abc"), QStringLiteral("255"),
               QStringLiteral("5")),
        record(QStringLiteral("gone"), QStringLiteral("80"), QString(), QStringLiteral("0")),
        record(QStringLiteral("amount"), QStringLiteral("500"), QStringLiteral("red"),
               QStringLiteral("5")),
        record(QStringLiteral("NoSum"), QStringLiteral("70"), QStringLiteral("16777215"),
               QStringLiteral("5")),
        record(QStringLiteral("id"), QStringLiteral("50"), QStringLiteral("-16777211"),
               QStringLiteral("q")),
        record(QStringLiteral("qty"), QStringLiteral("50"), QString(), QStringLiteral("5")),
        record(QString(), QStringLiteral("50"), QString(), QStringLiteral("1")),
    };
    const QList<GridColumn> columns = RestoreColumns(values, context);

    struct Expected {
        QString field;
        int width;
        std::optional<QColor> color;
        FooterValueType footer;
        FooterAlignment alignment;
    };
    // The width abc is no number and becomes 60; 500 is cut to 194 in a grid 200 wide. Color 255
    // is red, while the word red is not readable and white equals the grid's own color, so both
    // give none. Money and quantity turn to a right-aligned sum, but NoSum is on the excluded list
    // and keeps its static text. The key, whose saved footer type q is unreadable, gets no footer.
    const Expected expected[] = {
        {QStringLiteral("name"), 60, QColor(0xFF, 0, 0), FooterValueType::StaticText,
         FooterAlignment::Left},
        {QStringLiteral("amount"), 194, std::nullopt, FooterValueType::Sum, FooterAlignment::Right},
        {QStringLiteral("NoSum"), 70, std::nullopt, FooterValueType::StaticText,
         FooterAlignment::Left},
        {QStringLiteral("id"), 50, std::nullopt, FooterValueType::None, FooterAlignment::Left},
        {QStringLiteral("qty"), 50, std::nullopt, FooterValueType::Sum, FooterAlignment::Right},
    };
    // Must hold before the loop, which indexes columns by the expected list.
    ASSERT_EQ(columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].field.toStdString());
        const GridColumn &column = columns[int(i)];
        EXPECT_EQ(column.fieldName, expected[i].field);
        EXPECT_EQ(column.width, expected[i].width);
        EXPECT_EQ(column.color, expected[i].color);
        EXPECT_EQ(column.footerType, expected[i].footer);
        EXPECT_EQ(column.footerAlignment, expected[i].alignment);
        EXPECT_EQ(column.caption, expected[i].field); // empty caption → field name
        EXPECT_EQ(column.editButtonStyle, EditButtonStyle::Auto);
    }
    // The sum footer replaces a saved static text and names its own field.
    EXPECT_EQ(columns[1].footerFieldName, QStringLiteral("amount"));
    EXPECT_TRUE(columns[1].footerValue.isEmpty());
}

TEST(GridLayoutRestore, KeepsSavedFootersWhenTheGridHasNoFooterRowOrAutoSumIsOff)
{
    // Footer type 5 is a static text and alignment 2 is centered; the F hides the column. The
    // field is money, so it would get a sum if automatic footers applied.
    const QString value =
        Record({QStringLiteral("amount"), QStringLiteral("80"), QStringLiteral("F"),
                QStringLiteral("金额"), QString(), QStringLiteral("合计"), QStringLiteral("5"),
                QStringLiteral("2"), QString(), QString(), QString(), QString(), QString()});
    LayoutRestoreContext context;
    context.gridWidth = 600;
    context.datasetOpen = true;
    context.fieldType = [](const QString &) { return std::optional(FieldType::money()); };
    context.hasFooter = false;
    // Without a footer row the saved static text is not taken over: the column comes back with no
    // footer.
    EXPECT_EQ(RestoreColumns({value}, context)[0].footerType, FooterValueType::None);
    context.hasFooter = true;
    // With the automatic sum switched off, the saved text footer and its alignment stay, even on a
    // money field.
    context.AutoSetFooterWhenRestore = false;
    const GridColumn column = RestoreColumns({value}, context)[0];
    EXPECT_EQ(column.footerType, FooterValueType::StaticText);
    EXPECT_EQ(column.footerAlignment, FooterAlignment::Center);
    EXPECT_FALSE(column.visible);
    EXPECT_EQ(column.caption, QStringLiteral("金额"));
}

TEST(GridLayoutRestore, AWidthOfZeroOrLessReadsAsHiddenWithTheDefaultWidth)
{
    // Neither fieldType nor datasetOpen is set here, yet each column must come back.
    LayoutRestoreContext context;
    context.gridWidth = 600;
    const struct {
        const char *width, *shown;
        int expectedWidth;
        bool visible;
    } cases[] = {
        {"0", "T", DefaultLayoutColumnWidth, false}, // saved so by earlier versions
        {"-4", "T", DefaultLayoutColumnWidth, false},
        {"0", "F", DefaultLayoutColumnWidth, false},
        {"90", "F", 90, false}, // a hidden column keeps its width
        {"90", "T", 90, true},
    };
    for (const auto &c : cases) {
        // The record stops after three fields; the missing ones must not keep the column from
        // being restored.
        const QString value = Record(
            {QStringLiteral("name"), QString::fromUtf8(c.width), QString::fromUtf8(c.shown)});
        const QList<GridColumn> columns = RestoreColumns({value}, context);
        ASSERT_EQ(columns.size(), 1);
        EXPECT_EQ(columns[0].width, c.expectedWidth) << c.width << c.shown;
        EXPECT_EQ(columns[0].visible, c.visible) << c.width << c.shown;
    }
}

TEST(GridLayoutKey, IsWindowClassThenNamedContainersThenGridName)
{
    // Parents are declared before their children, so the children are destroyed first and no
    // parent tries to delete an object on the stack.
    QWidget window;
    QWidget panel(&window);
    panel.setObjectName(QStringLiteral("panel"));
    QWidget unnamed(&panel);
    QWidget grid(&unnamed);
    grid.setObjectName(QStringLiteral("G_found"));
    // The class name is followed directly by the container's name, and a dot parts that from the
    // grid's name. The unnamed widget in between adds nothing.
    EXPECT_EQ(GridLayoutKeyName(&grid), QStringLiteral("QWidgetpanel.G_found"));
}

TEST(GridLayoutKey, AWorkAreaWindowIsTheFormNotTheMainWindowAroundIt)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    auto *form = new QDialogButtonBox; // any class of its own
    auto *grid = new QWidget(form);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    // The area wraps the form in a subwindow inside the main window, so the grid's top-level
    // window is the main window. The key must stop at the form, or grids of the same name in
    // different forms would share one layout.
    area->addSubWindow(form);
    EXPECT_EQ(GridLayoutKeyName(grid), QStringLiteral("QDialogButtonBoxDBGridEh1"));
}

TEST(GridLayoutStore, SecondSaveReplacesTheWholeGroup)
{
    QTemporaryDir dir;
    // An ini file in a temporary folder keeps the test away from the user's own settings.
    QSettings settings(dir.filePath(QStringLiteral("layouts.ini")), QSettings::IniFormat);
    GridColumn a, b, c;
    a.fieldName = QStringLiteral("a");
    b.fieldName = QStringLiteral("b");
    c.fieldName = QStringLiteral("c");
    WriteGridLayout(settings, QStringLiteral("TFormgrid"), {a, b, c}, QDateTime::currentDateTime());
    EXPECT_EQ(ReadGridLayoutValues(settings, QStringLiteral("TFormgrid")).size(), 3);
    // Saves one column over three: the old records must go, or the next read would bring back a
    // and b.
    WriteGridLayout(settings, QStringLiteral("TFormgrid"), {c}, QDateTime::currentDateTime());
    const QStringList values = ReadGridLayoutValues(settings, QStringLiteral("TFormgrid"));
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(GetLayoutField(values[0], 0), QStringLiteral("c"));
    EXPECT_TRUE(settings.contains(QStringLiteral("GridSave/TFormgrid/最后更新时间")));
    // Records are numbered from 0000, so 0001 would be a leftover of the first save's second
    // column.
    EXPECT_FALSE(settings.contains(QStringLiteral("GridSave/TFormgrid/0001")));
    EXPECT_FALSE(HasGridLayout(settings, QStringLiteral("other")));
}

} // namespace
