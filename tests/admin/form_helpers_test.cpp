/*
 * Exercises shared form helpers on real Qt widgets, then opens the operator rights window and the
 * pass code dialog over a test account set. The plain tests need no database, while the
 * AdminWidgets tests run once per engine. The window tests find controls by object name and act
 * through clicks and keys, then check the result in the window's logic, in the recorded messages
 * or in the table. Renaming a control therefore breaks them even if its behaviour stays the same.
 */
#include "admin/operator_rights_window.h"
#include "admin/pass_code_window.h"
#include "common/grid/data_grid.h"
#include "common/ui/form_helpers.h"
#include "common/ui/gbk_limit.h"
#include "core/data/dataset.h"
#include "tests/admin/admin_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colour is the expected caption colour of both buttons, and controlsEnabled applies to the
// four remaining controls together.
struct ButtonCase {
    int formMode;
    const char *first, *second;
    QColor colour;
    bool controlsEnabled;
};

TEST(FormHelpers, EditButtonsFollowFormModeAndOtherModesChangeNothing)
{
    // Mode 0 is editing, with red captions and the other controls locked; mode 1 is browsing. Mode
    // 2 stands for any other value and expects exactly the captions and colour the buttons were
    // given beforehand.
    const ButtonCase cases[] = {
        {0, "确定", "取消", Qt::red, false},
        {1, "新增", "修改", Qt::black, true},
        {2, "甲", "乙", Qt::blue, true},
    };
    for (const ButtonCase &c : cases) {
        QPushButton first(QStringLiteral("甲")), second(QStringLiteral("乙"));
        // Blue is a colour neither known mode sets, so a button left alone can be told from one
        // that was recoloured. palette() returns a constant reference, hence the copy that is
        // changed and set back.
        for (QPushButton *button : {&first, &second}) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, Qt::blue);
            button->setPalette(palette);
        }
        QWidget next, prior, print, remove;
        SetEditButtons4(c.formMode, &first, &second, &next, &prior, &print, &remove);
        EXPECT_EQ(first.text(), QString::fromUtf8(c.first)) << c.formMode;
        EXPECT_EQ(second.text(), QString::fromUtf8(c.second)) << c.formMode;
        EXPECT_EQ(first.palette().color(QPalette::ButtonText), c.colour) << c.formMode;
        EXPECT_EQ(second.palette().color(QPalette::ButtonText), c.colour) << c.formMode;
        for (QWidget *control : {&next, &prior, &print, &remove})
            EXPECT_EQ(control->isEnabled(), c.controlsEnabled) << c.formMode;
    }
}

TEST(FormHelpers, BranchScopeNamesTheBranchOrAllBranches)
{
    Session session;
    session.CurrentBranchName = QStringLiteral("第一分店");
    session.BranchAndFilter = QStringLiteral(" and shopid=2 ");
    QLabel label;
    ShowBranchScope(session, &label);
    EXPECT_EQ(label.text(), QStringLiteral("业务所属机构:【第一分店】"));
    // Showing the scope also hands the current branch filter on to the reports, so the call does
    // more than set a label.
    EXPECT_EQ(session.ReportBranchFilter, QStringLiteral(" and shopid=2 "));
    // The label does not follow the session by itself; the helper has to be called again after the
    // flag changes.
    session.AllBranchesFlag = 1;
    ShowBranchScope(session, &label);
    EXPECT_EQ(label.text(), QStringLiteral("业务所属机构:【所有机构】"));
}

TEST(FormHelpers, HelpPagesAreOnlyWebAddressesOrLocalPages)
{
    // Both files really exist. The refusal of run.sh must therefore come from its type, whereas
    // missing.htm has the right type and fails because it is not there.
    QTemporaryDir folder;
    QFile page(folder.filePath(QStringLiteral("sell.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QFile program(folder.filePath(QStringLiteral("run.sh")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();

    const QString site = QStringLiteral("https://help.example.org/qoln");
    // An empty expected text means the helper returned no address. A plain page name is joined to
    // the base, and a full web address is taken as it stands even on another host. A file address,
    // a path that climbs out with "..", and an empty name give nothing.
    const std::tuple<QString, QString, QString> cases[] = {
        {site, QStringLiteral("sell.htm"),
         QStringLiteral("https://help.example.org/qoln/sell.htm")},
        {site, QStringLiteral("http://other.example.org/a.htm"),
         QStringLiteral("http://other.example.org/a.htm")},
        {site, QStringLiteral("file:///etc/passwd"), QString()},
        {site, QStringLiteral("../../x.htm"), QString()},
        {site, QString(), QString()},
        {folder.path(), QStringLiteral("sell.htm"),
         QUrl::fromLocalFile(folder.filePath(QStringLiteral("sell.htm"))).toString()},
        {folder.path(), QStringLiteral("run.sh"), QString()},
        {folder.path(), QStringLiteral("missing.htm"), QString()},
    };
    for (const auto &[base, name, expected] : cases)
        EXPECT_EQ(HelpPageUrl(base, name).toString(), expected) << name.toStdString();
}

TEST(FormHelpers, OnlyDocumentsAndPicturesAreHandedToTheDesktop)
{
    // The last suffix of the file name decides, without regard to case: b.XLSX passes and
    // a.doc.exe does not. A name that is nothing but ".doc" does not count as having a suffix, and
    // neither does the suffix of a folder, as in dir.pdf/x.
    const struct {
        const char *path;
        bool openable;
    } cases[] = {{"/tmp/a.doc", true}, {"/tmp/b.XLSX", true},    {"c.pdf", true},
                 {"d.jpeg", true},     {"e.ico", true},          {"f.gif", true},
                 {"setup.exe", false}, {"SETUP.BAT", false},     {"run.sh", false},
                 {"x.desktop", false}, {"x.AppImage", false},    {"x.run", false},
                 {"page.html", false}, {"noextension", false},   {".doc", false},
                 {"a.doc.exe", false}, {"/tmp/dir.pdf/x", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsOpenableDocument(QString::fromUtf8(c.path)), c.openable) << c.path;
}

TEST(FormHelpers, GbkLimitRefusesTextPastTheBytesAndCutsMultiLineText)
{
    QLineEdit edit;
    LimitGbkBytes(&edit, 4);
    // Inserted piece by piece as typing would do. "ab" takes 2 bytes and 中 another 2, which fills
    // the limit of 4, so "c" would be the fifth byte and is refused.
    for (const QString &typed : {QStringLiteral("ab"), QStringLiteral("中"), QStringLiteral("c")})
        edit.insert(typed);
    EXPECT_EQ(edit.text(), QStringLiteral("ab中"));
    QPlainTextEdit box;
    // Two characters take 4 bytes and the third would reach 6. The cut falls back to whole
    // characters, so one byte stays unused instead of half a character being kept.
    LimitGbkBytes(&box, 5);
    box.setPlainText(QStringLiteral("中文字"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("中文"));
}

TEST(FormHelpers, AMissingPictureLeavesTheControlAsItWas)
{
    QTemporaryDir folder;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("dxbt.bmp"))));
    QLabel label;
    // dxbt.bmp is the one picture in the folder. The first load fails on an empty label, and the
    // last fails on a label that already shows a picture, so both starting states are covered.
    EXPECT_FALSE(LoadDxbt1Picture(&label, folder.path()));
    EXPECT_TRUE(label.pixmap().isNull());
    EXPECT_TRUE(LoadDxbtPicture(&label, folder.path()));
    EXPECT_EQ(label.pixmap().size(), QSize(4, 4));
    EXPECT_FALSE(LoadImagePicture(&label, folder.path(), QStringLiteral("none.jpg")));
    EXPECT_EQ(label.pixmap().size(), QSize(4, 4));
}

// The totals panels' picture is stretched behind their boxes and never sizes the panel.
TEST(FormHelpers, DxbtPanelShowsThePictureBehindItsControls)
{
    QTemporaryDir folder;
    // Without a picture file the helper still returns a panel, so callers can fill it in either
    // case.
    EXPECT_TRUE(DxbtPanel(folder.path())->pixmap().isNull());
    // Much larger than a panel with a single input box. If the picture determined the size, the
    // window would be at least 300 high, which the check below rules out.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("dxbt.bmp"))));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QLabel *panel = DxbtPanel(folder.path());
    layout->addWidget(panel);
    auto *row = new QHBoxLayout(panel);
    auto *box = new QLineEdit;
    row->addWidget(box);
    EXPECT_EQ(panel->pixmap().size(), QSize(400, 300));
    EXPECT_TRUE(panel->hasScaledContents());
    // Sizes and positions are not settled until the window has been shown and its events
    // processed, so the geometry checks have to follow both.
    window.show();
    QApplication::processEvents();
    EXPECT_LT(window.height(), 300);
    EXPECT_EQ(panel->height(), row->sizeHint().height());
    EXPECT_TRUE(panel->rect().contains(QRect(box->pos(), box->size())));
}

TEST(FormHelpers, TileGraphicCoversTheRectangle)
{
    // The canvas is no multiple of the tile: 10 is three tiles and one pixel, 7 is two tiles and
    // one pixel. The last column and row are covered only if the tiling draws partial tiles at the
    // edges.
    QPixmap tile(3, 3);
    tile.fill(Qt::red);
    QImage canvas(10, 7, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter, so drawing is finished before the pixels are read.
        QPainter painter(&canvas);
        TileGraphic(painter, canvas.rect(), tile);
    }
    for (int x = 0; x < canvas.width(); ++x)
        for (int y = 0; y < canvas.height(); ++y)
            ASSERT_EQ(canvas.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
}

TEST(FormHelpers, AButtonBesideABoxSharesItsCellAndSpan)
{
    QWidget panel;
    auto *grid = new QGridLayout(&panel);
    auto *box = new QLineEdit;
    grid->addWidget(new QLabel(QStringLiteral("客户")), 1, 0);
    grid->addWidget(box, 1, 1, 1, 3);
    auto *button = new QToolButton;
    PlaceBesideInGrid(grid, box, button);
    // The helper wraps the box and the button in a new widget that takes over the cell, so the box
    // is no longer a direct child of the panel. Code that looks up the box in the grid afterwards
    // has to go through its parent.
    QWidget *pair = box->parentWidget();
    ASSERT_EQ(pair, button->parentWidget());
    ASSERT_NE(pair, &panel);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(pair), &row, &column, &rowSpan, &columnSpan);
    // Row 1, column 1, one row high and three columns wide, as the box was placed. Losing the span
    // of 3 would shrink the field.
    EXPECT_EQ(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 1, 1, 3}));
    EXPECT_EQ(pair->layout()->indexOf(box), 0);
    EXPECT_EQ(pair->layout()->indexOf(button), 1);
}

class AdminWidgets : public AdminTest {};

TEST_P(AdminWidgets, PictureFileGoesIntoTheRecordAndAMissingFileIsTold)
{
    // The engines name their binary column type differently. The unique number is the key by which
    // the dataset finds the row to update.
    db->execDirect(QStringLiteral("CREATE TABLE 图片测试 (编号 INTEGER NOT NULL UNIQUE, 图片 %1)")
                       .arg(GetParam() == Engine::PostgreSQL ? QStringLiteral("BYTEA")
                                                             : QStringLiteral("BLOB")));
    db->exec(QStringLiteral("insert into 图片测试(编号) values (1)"));
    Dataset pictures(db);
    pictures.setSql(QStringLiteral("select 编号,图片 from 图片测试"));
    pictures.setUpdateTable(QStringLiteral("图片测试"), {QStringLiteral("编号")});
    pictures.open();

    QTemporaryDir folder;
    // The helper reports a missing file through the messages as well as by its result, so a caller
    // need not add its own text.
    EXPECT_FALSE(LoadPictureFileIntoRecord(messages, pictures, folder.filePath("none.jpg")));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("图片没有正确保存，请重新操作。")});

    // The escape \xE0 ends at "j", which is no hexadecimal digit, so four raw bytes and four
    // letters make up the 8 given. The raw bytes are not valid UTF-8, so storing the picture as
    // text would change it.
    const QByteArray bytes("\xFF\xD8\xFF\xE0jpeg", 8);
    QFile file(folder.filePath(QStringLiteral("a.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_TRUE(LoadPictureFileIntoRecord(messages, pictures, file.fileName()));
    // The helper posts the record itself. The next check reads the table directly, because the
    // dataset would show the bytes even if they had never been written.
    EXPECT_FALSE(pictures.isEditing());
    EXPECT_EQ(db->scalar(QStringLiteral("select 图片 from 图片测试 where 编号=1")).toByteArray(),
              bytes);
}

TEST_P(AdminWidgets, RightsWindowOpensOnTheOwnBranchAndLocksTheListWhileModifying)
{
    addOperator(QStringLiteral("张三"));
    auto *window = new Tuserqxfrm(session, *dm, messages, QStringLiteral("590417"));
    window->show();
    auto *operatorsGrid = window->findChild<QTableView *>(QStringLiteral("g1"));
    ASSERT_NE(operatorsGrid, nullptr);
    EXPECT_EQ(operatorsGrid->model()->rowCount(), 2);
    EXPECT_GT(window->findChild<QTableView *>(QStringLiteral("G_1"))->model()->rowCount(), 0);

    auto *stateButton = window->findChild<QToolButton *>(QStringLiteral("b2"));
    auto *modifyButton = window->findChild<QToolButton *>(QStringLiteral("b3"));
    auto *deleteButton = window->findChild<QToolButton *>(QStringLiteral("b4"));
    // Modifying acts on the dataset's current row, so 张三 has to be current before the click.
    window->logic().operators.locate(QStringLiteral("操作员"), QStringLiteral("张三"));
    // Two buttons change roles here: while modifying, b2 confirms and b3 cancels; otherwise b2
    // adds and b3 starts a modification. The second click on b3 below is therefore a cancel, and
    // it is what allows the window to close.
    modifyButton->click();
    EXPECT_EQ(stateButton->text(), QStringLiteral("确定"));
    EXPECT_EQ(modifyButton->text(), QStringLiteral("取消"));
    EXPECT_FALSE(deleteButton->isEnabled());
    EXPECT_FALSE(window->close()) << "closing is refused while modifying";
    modifyButton->click();
    EXPECT_EQ(stateButton->text(), QStringLiteral("新增"));
    EXPECT_TRUE(deleteButton->isEnabled());
    EXPECT_TRUE(window->close());
    delete window; // its deferred deletion would outlive the account set
}

TEST_P(AdminWidgets, WhileModifyingOtherOperatorsCannotBeSelectedAndTheOperatorStaysSelected)
{
    addOperator(QStringLiteral("张三"));
    addOperator(QStringLiteral("李四"));
    auto *window = new Tuserqxfrm(session, *dm, messages, QStringLiteral("590417"));
    // Large enough for the rows and columns to be visible, since the clicks below aim at the place
    // where a cell is drawn.
    window->resize(900, 600);
    window->show();
    auto *list = window->findChild<DataGrid *>(QStringLiteral("g1"));
    ASSERT_NE(list, nullptr);
    // Column 2 holds the operator's name. The result is -1 if the name is not in the list.
    const auto rowOf = [list](const QString &name) {
        const QModelIndexList found = list->model()->match(
            list->model()->index(0, 2), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        return found.isEmpty() ? -1 : found[0].row();
    };
    // visualRect() gives viewport coordinates, so the click has to go to the viewport and not to
    // the grid itself.
    const auto click = [list](int row, int column) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, column)).center());
        QCoreApplication::processEvents(); // the dataset follows the grid after the event
    };
    const int zhang = rowOf(QStringLiteral("张三")), li = rowOf(QStringLiteral("李四"));
    click(zhang, 2);
    ASSERT_EQ(window->logic().selectedOperatorName(), QStringLiteral("张三"));

    window->findChild<QToolButton *>(QStringLiteral("b3"))->click(); // 修改
    click(li, 2);
    EXPECT_EQ(list->currentIndex().row(), zhang);
    // selectedRows() reports a row by its index in column 0, although the click was in column 2.
    EXPECT_EQ(list->selectionModel()->selectedRows(),
              QModelIndexList{list->model()->index(zhang, 0)});
    // Item views create their cell editors as children of the viewport, so finding no line edit
    // there means neither click opened one.
    EXPECT_TRUE(list->viewport()->findChildren<QLineEdit *>().isEmpty()) << "no editor opened";

    // 停用 is a tick box of the row being modified only, changed by ticking, not by typing.
    const QModelIndex disabled = list->model()->index(zhang, 0);
    EXPECT_EQ(disabled.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // The flags tell the two kinds of change apart: the modified row's cell can be ticked but not
    // typed into, and the other operator's cannot even be ticked.
    EXPECT_FALSE(disabled.flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(list->model()->index(li, 0).flags() & Qt::ItemIsUserCheckable);
    // The space key acts on the current cell, and the earlier click left that in the name column.
    // Each press must reach the dataset at once, first 1 and then 0, before anything is confirmed.
    list->setCurrentIndex(disabled);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(window->logic().operators.asInt(QStringLiteral("停用")), 1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(window->logic().operators.asInt(QStringLiteral("停用")), 0);

    // Confirming ends the modification, after which both the dataset and the grid must still stand
    // on the same operator.
    window->findChild<QToolButton *>(QStringLiteral("b2"))->click(); // 确定
    EXPECT_EQ(window->logic().selectedOperatorName(), QStringLiteral("张三"));
    EXPECT_EQ(list->currentIndex().row(), zhang);
    delete window;
}

TEST_P(AdminWidgets, EnterInThePassCodeDialogStoresTheTypedCodeAndNamesIt)
{
    const int id = addOperator(QStringLiteral("张三"), 1, {}, QStringLiteral("777"));
    TBmsrfrm dialog(*dm, messages, id, QStringLiteral("张三"), QStringLiteral("777"));
    dialog.show();
    auto *code = dialog.findChild<QLineEdit *>(QStringLiteral("e2"));
    // The box opens with a proposed code, which would otherwise end up in front of the typed
    // digits or behind them.
    code->clear();
    QTest::keyClicks(code, QStringLiteral("4242"));
    // Enter must run the whole sequence: ask with the new code, store it, tell the result and
    // close the dialog.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(storedText("代码", id), QStringLiteral("4242"));
    EXPECT_EQ(messages.asked,
              QStringList{QStringLiteral("是否将操作员-张三 的操作通行代码修改为：4242 ？")});
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral(
                  "成功修改操作员-张三 的通行代码为：4242 ，请将新的通行代码告诉操作员！")});
    EXPECT_FALSE(dialog.isVisible());
}

TEST_P(AdminWidgets, PassCodeDialogShowsTheCodeAndProposesANewOne)
{
    TBmsrfrm dialog(*dm, messages, 1000, QStringLiteral("系统管理员"), QStringLiteral("1000"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改操作员通行操作代码(25字符以内)"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("e1"))->text(), QStringLiteral("1000"));
    auto *proposal = dialog.findChild<QLineEdit *>(QStringLiteral("e2"));
    bool number = false;
    // The proposal is not a fixed value, so the test asks just that it reads as a number.
    proposal->text().toLongLong(&number);
    EXPECT_TRUE(number);
    // Even the operator's own present code counts as in use. The dialog answers with one message
    // and stays open for another try.
    proposal->setText(QStringLiteral("1000"));
    dialog.findChild<QPushButton *>(QStringLiteral("b2"))->click();
    EXPECT_TRUE(dialog.isVisible()) << "a code in use keeps the dialog open";
    EXPECT_EQ(messages.shown.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, AdminWidgets, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
// googletest reports a failure for a parameterised suite that yields no tests; this line permits
// that for AdminWidgets, as when testEngines() returns an empty list.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AdminWidgets);

} // namespace
