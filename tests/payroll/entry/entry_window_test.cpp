#include "common/grid/data_grid.h"
#include "common/report/report.h"
#include "core/data/column_rule.h"
#include "payroll/entry/entry_window.h"
#include "payroll/entry/pick_panel.h"
#include "tests/payroll/entry/payroll_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The entry window on its own, shown and active, over the payroll fixture; bonus item 9 季度之星
// of category 表彰 beside the preset 表彰奖励, penalty item 10 打架 beside 违反纪律.
class EntryWindowTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        business->exec(QStringLiteral(
            "insert into 工资项目表(编号,类别,项目,金额,备注,奖罚,停用,删除) values "
            "(9,8,'季度之星',88.8,'每季一人',1,0,1),(10,6,'打架',30,'每次打架',0,0,1)"));
        report = std::make_unique<Report>(messages);
        window = std::make_unique<TJjsjfrm>(session, *dm, messages, *report);
        window->show();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
    }

    TJjsjfrm::Page &page(EntryPage page) { return window->pages[static_cast<int>(page)]; }
    void show(EntryPage shown)
    {
        const EntryPage order[] = {EntryPage::TimeWork, EntryPage::PieceWork, EntryPage::Bonus,
                                   EntryPage::Penalty};
        window->RzPageControl2->setCurrentIndex(int(std::find(order, order + 4, shown) - order));
        QCoreApplication::processEvents();
    }
    // Picks employee 1 张三 into the page showing.
    void pickEmployee()
    {
        window->f2->setText(QStringLiteral("1"));
        QCoreApplication::processEvents();
    }
    // Types into the box key by key over whatever it held, as an operator who selected it all.
    void type(QLineEdit *box, const char *text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    void leave(QLineEdit *box) { QTest::keyClick(box, Qt::Key_Tab); }
    // A click (or a double click) on the row of a pick list, as the mouse gives it.
    void clickRow(PickPanel *picks, int row, bool twice = false)
    {
        DataGrid *grid = picks->grid;
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        if (twice) { // the second press comes as a double click
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Report> report;
    std::unique_ptr<TJjsjfrm> window;
};

// Every number box of the four pages takes only what the column it is stored in holds: a
// number too long for it cannot be typed.
TEST_P(EntryWindowTest, EveryNumberBoxTakesOnlyWhatItsColumnHolds)
{
    const char *typed = "99999999999999999999.56789";
    const struct {
        EntryPage page;
        const char *box, *shown;
    } boxes[] = {
        {EntryPage::PieceWork, "eNumber", "999999999"},
        {EntryPage::PieceWork, "e20", "99999999999.56"},
        {EntryPage::PieceWork, "e21", "99999999999.56"},
        {EntryPage::PieceWork, "e6", "99999999999.56"},
        {EntryPage::PieceWork, "e7", "99999999999.5678"},
        {EntryPage::TimeWork, "kNumber", "999999999"},
        {EntryPage::TimeWork, "k4", "99999999999.56"},
        {EntryPage::TimeWork, "k5", "99999999999.5678"},
        {EntryPage::Bonus, "nNumber", "999999999"},
        {EntryPage::Bonus, "n11", "99999999999.56"},
        {EntryPage::Bonus, "n12", "99999999999.5678"},
        {EntryPage::Penalty, "mNumber", "999999999"},
        {EntryPage::Penalty, "m11", "99999999999.56"},
        {EntryPage::Penalty, "m12", "99999999999.5678"},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box);
        show(b.page);
        auto *box = page(b.page).widget->findChild<QLineEdit *>(QString::fromLatin1(b.box));
        ASSERT_NE(box, nullptr);
        type(box, typed);
        EXPECT_EQ(box->text(), QString::fromLatin1(b.shown));
        box->clear(); // the next box's product starts from nothing
    }
    EXPECT_EQ(messages.shown, QStringList());
}

// A product beyond what money can hold is told as it is typed, and the window stays open; an
// amount beyond what can be saved is refused by 录入 and nothing is stored.
TEST_P(EntryWindowTest, AnAmountTooLargeIsToldAndNotSaved)
{
    pickEmployee();
    TJjsjfrm::Page &piece = page(EntryPage::PieceWork);
    clickRow(piece.picks, 0, true);
    type(piece.pieces, "99999999999");
    type(piece.perPiece, "99999999999");
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("金额超出范围，无法计算和保存，请核对数量和价格!"));
    // What the operator saw: 件单位 2, 数量/每件 15 and the longest price the box takes.
    type(piece.pieces, "2");
    type(piece.perPiece, "15");
    type(piece.price, "99999999999999999999");
    leave(piece.price);
    EXPECT_EQ(piece.price->text(), QStringLiteral("99999999999.0000"));
    piece.save->click();
    EXPECT_EQ(messages.shown.last(), AmountOutOfRangeText());
    EXPECT_EQ(count("select count(*) from 计件数据表"), 0);
    EXPECT_TRUE(window->isVisible());
}

// 件单位 and 数量/每件 keep what is typed key by key; 计件数量 and the wage follow the typed
// figures; each box takes its format when it is left; a typed 计件数量 stays and is saved with
// the two boxes as they were.
TEST_P(EntryWindowTest, PiecesAndQuantityPerPieceAreTypedKeyByKey)
{
    const struct {
        const char *pieces, *perPiece, *quantity, *wage, *shownPieces, *shownPerPiece;
    } cases[] = {
        {"2", "15", "30.00", "￥75.00", "2.00", "15.00"},
        {"1.5", "20", "30.00", "￥75.00", "1.50", "20.00"},
        {"12", "15.5", "186.00", "￥465.00", "12.00", "15.50"},
    };
    TJjsjfrm::Page &piece = page(EntryPage::PieceWork);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pieces);
        pickEmployee();
        clickRow(piece.picks, 0, true); // 缝纫 at 2.50
        ASSERT_EQ(piece.operation->text(), QStringLiteral("缝纫"));
        type(piece.pieces, c.pieces);
        EXPECT_EQ(piece.pieces->text(), QString::fromLatin1(c.pieces));
        leave(piece.pieces);
        type(piece.perPiece, c.perPiece);
        EXPECT_EQ(piece.perPiece->text(), QString::fromLatin1(c.perPiece));
        EXPECT_EQ(piece.quantity->text(), QString::fromLatin1(c.quantity));
        EXPECT_EQ(piece.amount->text(), QString::fromUtf8(c.wage));
        leave(piece.perPiece);
        EXPECT_EQ(piece.pieces->text(), QString::fromLatin1(c.shownPieces));
        EXPECT_EQ(piece.perPiece->text(), QString::fromLatin1(c.shownPerPiece));
        window->f2->clear();
    }
    // 1.5 × 20 = 30; 计件数量 typed over as 25 keeps 25 and leaves the two boxes.
    pickEmployee();
    clickRow(piece.picks, 0, true);
    type(piece.pieces, "1.5");
    type(piece.perPiece, "20");
    EXPECT_EQ(piece.quantity->text(), QStringLiteral("30.00"));
    type(piece.quantity, "25");
    EXPECT_EQ(piece.amount->text(), QStringLiteral("￥62.50"));
    EXPECT_EQ(piece.pieces->text(), QStringLiteral("1.50"));
    EXPECT_EQ(piece.perPiece->text(), QStringLiteral("20.00"));
    piece.save->click();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("录入计件工资-张三成功！"));
    EXPECT_EQ(money("select 数量 from 计件数据表"), M("25"));
    EXPECT_EQ(money("select 单位1 from 计件数据表"), M("1.5"));
    EXPECT_EQ(money("select 单位2 from 计件数据表"), M("20"));
    EXPECT_EQ(money("select 单件工价 from 计件数据表"), M("2.5"));
}

// The operation is picked by keyboard alone: Down from 工序查询 enters the operations found and
// Enter takes the current one, moving on to 件单位.
TEST_P(EntryWindowTest, DownAndEnterPickThePieceWorkOperation)
{
    business->exec(QStringLiteral("update 工序价格 set 助记码='HJZB' where 编号=1"));
    show(EntryPage::PieceWork);
    pickEmployee();
    TJjsjfrm::Page &piece = page(EntryPage::PieceWork);
    piece.picks->hide();
    type(piece.operationSearch, "HJZB");
    ASSERT_TRUE(piece.picks->isVisible());
    QTest::keyClick(piece.operationSearch, Qt::Key_Down);
    ASSERT_TRUE(piece.picks->grid->hasFocus());
    QTest::keyClick(piece.picks->grid, Qt::Key_Return);
    EXPECT_EQ(piece.operation->text(), QStringLiteral("缝纫"));
    EXPECT_FALSE(piece.picks->isVisible());
    EXPECT_TRUE(piece.pieces->hasFocus());
}

// A click in the item list of the bonus or penalty page takes the clicked item, also when
// another was taken before, and so does Enter on the current item; 录入 stores it.
TEST_P(EntryWindowTest, AClickInTheItemListTakesTheClickedItem)
{
    const struct {
        EntryPage page;
        int category;
        const char *table, *first, *second, *secondAmount, *secondNote;
        int secondItem;
    } cases[] = {
        {EntryPage::Bonus, 8, "计奖数据表", "表彰奖励", "季度之星", "88.8000", "每季一人", 9},
        {EntryPage::Penalty, 6, "计罚数据表", "违反纪律", "打架", "30.0000", "每次打架", 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        show(c.page);
        window->f2->clear();
        pickEmployee();
        TJjsjfrm::Page &w = page(c.page);
        const int category = w.category->findData(c.category);
        ASSERT_GE(category, 0);
        w.category->setCurrentIndex(category);
        emit w.category->activated(category);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.picks->isVisible());
        ASSERT_EQ(w.picks->rows().recordCount(), 2);
        clickRow(w.picks, 1);
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(w.price->text(), QString::fromLatin1(c.secondAmount));
        EXPECT_EQ(w.note->text(), QString::fromUtf8(c.secondNote));
        w.pickButton->click();
        clickRow(w.picks, 0);
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.first));
        w.pickButton->click();
        clickRow(w.picks, 1);
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.second));
        // Enter takes the current item as a click does.
        w.pickButton->click();
        w.picks->grid->setCurrentIndex(w.picks->grid->model()->index(0, 0));
        QTest::keyClick(w.picks->grid, Qt::Key_Return);
        EXPECT_EQ(w.item->text(), QString::fromUtf8(c.first));
        w.pickButton->click();
        clickRow(w.picks, 1);
        type(w.quantity, "1");
        w.save->click();
        EXPECT_EQ(
            value(QStringLiteral("select 项目 from %1").arg(QString::fromUtf8(c.table))).toInt(),
            c.secondItem);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EntryWindowTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
