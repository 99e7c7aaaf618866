#include "common/frame/document_frame_widget.h"
#include "common/grid/data_grid.h"
#include "core/data/db_error.h"
#include "tests/common/frame/test_document_kind.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

class DocumentFrameWidgetTest : public ::testing::TestWithParam<Engine>,
                                public TestDocumentFixture {
protected:
    void SetUp() override
    {
        makeAccountSet(GetParam());
        frame = std::make_unique<DocumentFrame>(session, *dm, messages, kind, hooks);
        widget = std::make_unique<DocumentFrameWidget>(session, *frame);
        widget->open();
    }
    QToolButton *button(const char *name)
    {
        return widget->findChild<QToolButton *>(QString::fromLatin1(name));
    }
    QLineEdit *box(const char *name)
    {
        return widget->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // The text into the box as the operator types it.
    void type(const char *name, const QString &text)
    {
        box(name)->setText(text);
        emit box(name)->textEdited(text);
    }
    // 新增, supplier 7, and 3 of the goods "LS" added through the line panel.
    void startDocumentWithOneLine()
    {
        button("b3")->click();
        frame->header().setValue(QStringLiteral("客户编号"), 7);
        type("E_tm", QStringLiteral("LS"));
        emit box("E_tm")->returnPressed();
        type("e_quantity", QStringLiteral("3"));
        button("Bpos")->click();
    }

    DocumentDescriptor kind = testDocumentKind();
    TestDocumentHooks hooks;
    std::unique_ptr<DocumentFrame> frame;
    std::unique_ptr<DocumentFrameWidget> widget;
};

// The buttons and the line panel follow the frame; what is typed reaches it; a window that is
// entering a document does not close.
TEST_P(DocumentFrameWidgetTest, ShowsTheFrameAndPassesTheOperatorsActions)
{
    QWidget *panel = widget->findChild<QWidget *>(QStringLiteral("P_1"));
    EXPECT_TRUE(panel->isHidden());
    button("b3")->click();
    ASSERT_EQ(frame->editState(), EditState::New);
    EXPECT_EQ(button("b3")->text(), QStringLiteral("确定"));
    EXPECT_EQ(button("b4")->text(), QStringLiteral("取消"));
    EXPECT_FALSE(button("b5")->isEnabled());
    EXPECT_FALSE(panel->isHidden());

    type("E_tm", QStringLiteral("LS"));
    emit box("E_tm")->returnPressed();
    EXPECT_EQ(box("e_proname")->text(), QStringLiteral("螺丝"));
    EXPECT_EQ(box("e_unit")->text(), QStringLiteral("个"));
    for (const auto &[name, text, acceptable] : {std::tuple{"e_quantity", "1.25", true},
                                                 {"e_quantity", "1.255", false},
                                                 {"e_quantity", "", true},
                                                 {"e_price", "2.1234", true},
                                                 {"e_price", "x", false}}) {
        QString typed = QString::fromLatin1(text);
        int position = 0;
        EXPECT_EQ(box(name)->validator()->validate(typed, position) == QValidator::Acceptable,
                  acceptable)
            << name << ' ' << text;
    }
    type("e_quantity", QStringLiteral("3"));
    button("Bpos")->click();
    EXPECT_EQ(frame->lines().recordCount(), 1);
    EXPECT_TRUE(box("e_proname")->text().isEmpty());
    EXPECT_TRUE(widget->findChild<QLabel *>(QStringLiteral("totals"))->text().contains(u"7.50"));

    QCloseEvent close;
    QApplication::sendEvent(widget.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    button("b4")->click();
    EXPECT_EQ(frame->editState(), EditState::Browse);
    EXPECT_EQ(button("b3")->text(), QStringLiteral("新增"));
    EXPECT_TRUE(button("b5")->isEnabled());
}

// The server drops the connection while a document is being entered: the save is refused with
// what happened and what to do as long as the server is away, and the window saves the same
// document once it is back. Cancelling while the server is away tells why in words and leaves the
// document being entered (the window cannot show the stored one it would go back to); once the
// server is back it cancels.
TEST_P(DocumentFrameWidgetTest, AfterALostServerConnectionTheSameWindowSavesOnceTheServerIsBack)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "only a server connection can be lost";
    const QString lost = OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost));
    const auto stored = [&] {
        return business->scalar(QStringLiteral("select count(*) from ") + kTestHeader).toInt();
    };
    startDocumentWithOneLine();
    ASSERT_EQ(frame->lines().recordCount(), 1);
    takeServerAway(*business);
    messages.shown.clear();
    button("b3")->click();
    EXPECT_TRUE(frame->editing());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().startsWith(lost)) << messages.shown.first().toStdString();

    bringServerBack(*business);
    button("b3")->click();
    EXPECT_FALSE(frame->editing());
    EXPECT_EQ(stored(), 1);

    startDocumentWithOneLine();
    takeServerAway(*business);
    button("b3")->click(); // the save finds the connection lost
    try {
        frame->Cancel();
        ADD_FAILURE() << "the lines of the document shown came without the server";
    } catch (const DbError &error) {
        EXPECT_FALSE(QString::fromUtf8(error.what()).trimmed().isEmpty());
        EXPECT_TRUE(OperatorText(error).startsWith(lost)) << OperatorText(error).toStdString();
    }
    EXPECT_TRUE(frame->editing());
    EXPECT_EQ(frame->lines().recordCount(), 1);
    bringServerBack(*business);
    frame->Cancel();
    EXPECT_FALSE(frame->editing());
    EXPECT_EQ(stored(), 1);
}

// A quantity typed into a line's cell counts in the line and the totals as soon as its editor
// closes: by Enter, or by 确定 clicked while the editor is still open. Escape keeps the line.
TEST_P(DocumentFrameWidgetTest, CellEditCountsWhenItsEditorCloses)
{
    startDocumentWithOneLine();
    widget->show();
    auto *lines = widget->findChild<DataGrid *>(QStringLiteral("g1"));
    const QModelIndex quantity =
        lines->model()->index(0, lines->modelColumnOf(QStringLiteral("数量")));
    const auto typeQuantity = [&](const QString &text) {
        lines->setCurrentIndex(quantity);
        lines->edit(quantity);
        auto *editor = qobject_cast<QLineEdit *>(lines->indexWidget(quantity));
        EXPECT_NE(editor, nullptr);
        if (editor)
            editor->setText(text);
        return editor;
    };
    const auto totalsText = [&] {
        return widget->findChild<QLabel *>(QStringLiteral("totals"))->text();
    };

    QTest::keyClick(typeQuantity(QStringLiteral("4")), Qt::Key_Return);
    QApplication::processEvents(); // the delegate commits after the key event
    EXPECT_FALSE(frame->lines().isEditing());
    EXPECT_TRUE(totalsText().contains(u"10.00")) << totalsText().toStdString();

    QTest::keyClick(typeQuantity(QStringLiteral("9")), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(totalsText().contains(u"10.00")) << totalsText().toStdString();

    typeQuantity(QStringLiteral("5"));
    messages.answers = {Messages::Answer::Yes};
    button("b3")->click();
    EXPECT_EQ(frame->editState(), EditState::Browse) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(
        Money::fromSql(business->scalar(QStringLiteral("select 数量 from %1").arg(kTestLines))),
        Money::fromInt(5));
}

// On a 1024-pixel screen the line panel goes on in a second row instead of squeezing its boxes
// over each other; on a wide one it is a single row.
TEST_P(DocumentFrameWidgetTest, LinePanelWrapsRatherThanSqueezesItsBoxes)
{
    button("b3")->click();
    QWidget *panel = widget->findChild<QWidget *>(QStringLiteral("P_1"));
    QList<QWidget *> boxes;
    for (const char *name : {"E_tm", "SpeedButton2", "e_proname", "e_type", "e_cd", "e_bz",
                             "e_quantity", "e_unit", "e_price", "Bpos", "MenuItem1"})
        boxes << panel->findChild<QWidget *>(QString::fromLatin1(name));
    EXPECT_LE(widget->minimumSizeHint().width(), 1000);
    for (const auto &[width, rows] : {std::pair{1400, 1}, {1000, 2}}) {
        widget->resize(width, 700);
        widget->show();
        QApplication::processEvents();
        QSet<int> tops;
        QList<QRect> placed;
        for (QWidget *box : boxes) {
            const QRect shown(box->mapTo(panel, QPoint(0, 0)), box->size());
            EXPECT_TRUE(panel->rect().contains(shown))
                << width << ' ' << box->objectName().toStdString();
            EXPECT_GE(shown.width(), box->minimumSizeHint().width())
                << box->objectName().toStdString();
            EXPECT_GE(shown.width(), box->minimumWidth()) << box->objectName().toStdString();
            for (const QRect &other : placed)
                EXPECT_FALSE(shown.intersects(other))
                    << width << ' ' << box->objectName().toStdString();
            placed << shown;
            tops << shown.center().y() / 10;
        }
        EXPECT_EQ(tops.size(), rows) << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentFrameWidgetTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentFrameWidgetTest);

} // namespace
