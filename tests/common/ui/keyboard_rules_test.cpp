#include "common/ui/keyboard_rules.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The widgets one under another in the window.
void Stack(QWidget &window, std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
}

// A window of its own, shown and holding the keyboard.
void Activate(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
}

} // namespace

// A box the program moves the keyboard into (a pick moving on to its quantity) has its text
// selected, so a digit typed next replaces the 1 offered; a click still places the cursor.
TEST(KeyboardRules, ABoxTheProgramFocusesHasItsWholeTextSelected)
{
    QWidget window;
    auto *start = new QLineEdit;
    auto *line = new QLineEdit(QStringLiteral("1"));
    auto *spin = new QSpinBox;
    spin->setValue(1);
    auto *number = new QDoubleSpinBox;
    number->setValue(1);
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->setEditText(QStringLiteral("1"));
    Stack(window, {start, line, spin, number, combo});
    Activate(window);
    const struct {
        QWidget *box;
        std::function<QString()> text;
        const char *typed;
    } boxes[] = {
        {line, [line] { return line->text(); }, "3"},
        {spin, [spin] { return spin->text(); }, "3"},
        {number, [number] { return number->text(); }, "3.5"},
        {combo, [combo] { return combo->currentText(); }, "3"},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box->metaObject()->className());
        start->setFocus();
        b.box->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(b.typed));
        EXPECT_EQ(b.text(), QString::fromLatin1(b.typed));
    }

    line->setText(QStringLiteral("1"));
    start->setFocus();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
    QTest::keyClicks(line, QStringLiteral("3"));
    EXPECT_EQ(line->text(), QStringLiteral("13"));
}

// The box the keyboard comes back to from a message box of the program has its text selected
// once its window is active again, whether the program focused another box meanwhile (a
// refused quantity sends the keyboard back to it) or the question was about the box it left
// (a price of 0 asked about from the price box), so that the answer typed next replaces it. A
// box that had the keyboard before another window took it keeps its cursor, so a clerk coming
// back goes on typing where he was.
TEST(KeyboardRules, ABoxTheKeyboardComesBackToFromAMessageBoxHasItsTextSelected)
{
    QWidget window;
    auto *quantity = new QLineEdit;
    auto *price = new QLineEdit;
    Stack(window, {quantity, price});
    QWidget other;
    const struct {
        const char *name;
        bool asked; // a message box over the window, else another window
        bool moved; // the program focuses the quantity meanwhile
        const char *typed;
    } cases[] = {
        {"a question about the box it left", true, false, "7"},
        {"a refusal sending it to another box", true, true, "7"},
        {"another window, back to the box it left", false, false, "0.007"},
        {"another window, focused meanwhile", false, true, "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        quantity->setText(QStringLiteral("0.00"));
        price->setText(QStringLiteral("0.00"));
        Activate(window);
        price->setFocus();
        price->end(false);
        if (c.asked) {
            QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("价格为零?"),
                                 QMessageBox::Yes | QMessageBox::No, &window);
            QTimer::singleShot(0, &question, [&question, &c, quantity] {
                if (c.moved)
                    quantity->setFocus();
                question.done(QMessageBox::No);
            });
            question.exec();
        } else {
            Activate(other);
            if (c.moved)
                quantity->setFocus();
        }
        Activate(window);
        QLineEdit *box = c.moved ? quantity : price;
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, QStringLiteral("7"));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
    }
}

// Enter on a list's current row takes it as a double click does, Space too on a tree node; an
// open cell editor keeps its Enter.
TEST(KeyboardRules, EnterTakesWhatADoubleClickTakesAndSpaceTooOnATree)
{
    QWidget window;
    auto *tree = new QTreeWidget;
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("服务部")}));
    tree->topLevelItem(0)->addChild(new QTreeWidgetItem(QStringList{QStringLiteral("上门组")}));
    tree->expandAll();
    auto *table = new QTableWidget(2, 1);
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("A")));
    table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("B")));
    Stack(window, {tree, table});
    QStringList taken;
    const auto take = [&taken](const QModelIndex &at) { taken << at.data().toString(); };
    OnPick(tree, &window, take);
    OnPick(table, &window, take);
    Activate(window);

    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QTest::keyClick(tree, Qt::Key_Return);
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Space);
    table->setFocus();
    table->setCurrentCell(1, 0);
    QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(taken, QStringList({QStringLiteral("上门组"), QStringLiteral("服务部"),
                                  QStringLiteral("B")}));

    table->editItem(table->item(0, 0));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("C"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(taken.size(), 3);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("C"));
}

// Down in a search box enters the list of what it found, on its first row, while the list
// shows rows; without rows it stays in the box.
TEST(KeyboardRules, DownFromASearchBoxEntersItsList)
{
    QWidget window;
    auto *search = new QLineEdit;
    auto *found = new QListWidget;
    Stack(window, {search, found});
    DownEntersList(search, found);
    Activate(window);

    search->setFocus();
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(search->hasFocus());
    found->addItems({QStringLiteral("缝纫"), QStringLiteral("包装")});
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(found->hasFocus());
    EXPECT_EQ(found->currentRow(), 0);
}

// When a dialog closes, also right after a message box of its own ("是否退出…？" → 是), the
// window that opened it has the keyboard again, in the box that had it.
TEST(KeyboardRules, AClosingDialogGivesTheKeyboardBackToItsOpener)
{
    QWidget opener;
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    Stack(opener, {first, second});
    Activate(opener);
    second->setFocus();

    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        QDialog dialog(&opener);
        auto *box = new QLineEdit(&dialog);
        QTimer::singleShot(0, &dialog, [&dialog, box, asked] {
            box->setFocus();
            if (asked) {
                QMessageBox question(QMessageBox::Question, QString(), QStringLiteral("是否退出？"),
                                     QMessageBox::Yes | QMessageBox::No, &dialog);
                QTimer::singleShot(0, &question, [&question] { question.done(QMessageBox::Yes); });
                question.exec();
            }
            dialog.reject();
        });
        dialog.exec();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        EXPECT_EQ(QApplication::activeWindow(), &opener);
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

// Tab and Shift+Tab pass a table that edits nothing as they pass a box. A table that edits its
// cells moves through them and is left past its last cell (Shift+Tab: its first), from an open
// cell editor too, whose text is written; Qt's tables would start over at the other end.
TEST(KeyboardRules, TabLeavesATableAtOnceOrPastItsLastCell)
{
    QWidget window;
    auto *before = new QLineEdit;
    auto *table = new QTableWidget(2, 2);
    auto *after = new QLineEdit;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            table->setItem(row, column, new QTableWidgetItem(QString::number(row * 2 + column)));
    Stack(window, {before, table, after});
    Activate(window);

    struct Cell {
        int row, column;
    };
    const struct {
        bool editable;
        QWidget *from; // nullptr: the cell `at` of the table
        Cell at;
        bool back, editing;
        QWidget *reached; // nullptr: the cell `next` of the table
        Cell next;
    } cases[] = {
        {false, before, {0, 0}, false, false, table, {}},
        {false, nullptr, {0, 0}, false, false, after, {}},
        {false, after, {1, 1}, true, false, table, {}},
        {false, nullptr, {1, 1}, true, false, before, {}},
        {true, nullptr, {0, 0}, false, false, nullptr, {0, 1}},
        {true, nullptr, {1, 1}, false, false, after, {}},
        {true, nullptr, {1, 0}, true, false, nullptr, {0, 1}},
        {true, nullptr, {0, 0}, true, false, before, {}},
        {true, nullptr, {0, 1}, false, true, nullptr, {1, 0}},
        {true, nullptr, {1, 1}, false, true, after, {}},
        {true, nullptr, {0, 0}, true, true, before, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.editable << c.at.row << c.at.column << c.back << c.editing);
        table->setEditTriggers(c.editable ? QAbstractItemView::DoubleClicked
                                          : QAbstractItemView::NoEditTriggers);
        table->setCurrentCell(c.at.row, c.at.column);
        QTableWidgetItem *edited = table->item(c.at.row, c.at.column);
        const QString text = edited->text();
        if (c.from) {
            c.from->setFocus();
        } else {
            table->setFocus();
            if (c.editing) {
                table->editItem(edited);
                qobject_cast<QLineEdit *>(QApplication::focusWidget())
                    ->setText(QStringLiteral("改"));
            }
        }
        QTest::keyClick(QApplication::focusWidget(), c.back ? Qt::Key_Backtab : Qt::Key_Tab);
        QWidget *reached = QApplication::focusWidget();
        if (c.reached) {
            EXPECT_EQ(reached, c.reached);
        } else {
            EXPECT_TRUE(reached == table || table->isAncestorOf(reached));
            EXPECT_EQ(table->currentRow(), c.next.row);
            EXPECT_EQ(table->currentColumn(), c.next.column);
        }
        if (c.editing) {
            EXPECT_EQ(edited->text(), QStringLiteral("改"));
            edited->setText(text);
        }
        EXPECT_EQ(table->indexWidget(table->currentIndex()) != nullptr, !c.reached && c.editing);
        before->setFocus();
        QCoreApplication::processEvents();
    }
}
