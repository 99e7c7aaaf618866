#include "common/ui/drop_down_list.h"
#include "common/ui/keyboard_rules.h"
#include "common/ui/qt_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window whose Escape means something of its own, with a search box and the list of what
// it found, which drops down from the box.
struct SearchWindow {
    QWidget window;
    QLineEdit *box = new QLineEdit;
    QListWidget *list = new QListWidget;
    int escapes = 0; // the window's own Escape ran

    SearchWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(list);
        list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
        list->hide();
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(escape, &QShortcut::activated, [this] { ++escapes; });
        DropsDown(list, box);
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }
};

// Escape closes the open list, from inside it or from its box, and the keyboard is in the box;
// the window's own Escape is told only once no list is open.
TEST(DropDownList, EscapeClosesTheOpenListBeforeTheWindowSeesIt)
{
    SearchWindow w;
    for (const bool inList : {true, false}) {
        SCOPED_TRACE(inList ? "in the list" : "in the box");
        w.list->show();
        if (inList)
            w.list->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(w.list->isVisible());
        EXPECT_TRUE(w.box->hasFocus());
        EXPECT_EQ(w.escapes, 0);
    }
    QTest::keyClick(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.escapes, 1);
}

// A combo box's open list closes on Escape, also where its window gives Escape a meaning.
TEST(DropDownList, AComboBoxsOpenListClosesOnEscapeBeforeTheWindowSeesIt)
{
    const std::unique_ptr<QObject> rules(InstallKeyboardRules(*qApp));
    SearchWindow w;
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    w.window.layout()->addWidget(combo);
    combo->setFocus();
    combo->showPopup();
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(w.escapes, 0);
}

// Enter on the box of a question answers its default button: 是, or 否 where 是 would throw
// away typed work.
TEST(QuestionDefault, EnterOnAQuestionThatDiscardsWorkAnswersNo)
{
    QWidget window;
    window.show();
    QtMessages messages(&window);
    for (const bool noFirst : {false, true}) {
        SCOPED_TRACE(noFirst ? "no first" : "yes first");
        bool asked = false;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        const Messages::Answer answer =
            noFirst ? messages.AskNoFirst(QStringLiteral("是否退出？"), QStringLiteral("操作提示"))
                    : messages.Ask(QStringLiteral("是否保存？"), QStringLiteral("操作提示"));
        EXPECT_TRUE(asked);
        EXPECT_EQ(answer, noFirst ? Messages::Answer::No : Messages::Answer::Yes);
    }
}

} // namespace
