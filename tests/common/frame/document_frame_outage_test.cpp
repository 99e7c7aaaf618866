#include "core/data/db_error.h"
#include "schema/batch_insert.h"
#include "tests/common/frame/test_document_kind.h"
#include "tests/support/read_outage.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Bills K0000 … K0130 and a window showing them, with the reads of its list failing for a while:
// the server away on PostgreSQL, its table out of reach on either engine.
class DocumentFrameOutageTest : public ::testing::TestWithParam<Engine>,
                                public TestDocumentFixture {
protected:
    static constexpr int Bills = 131;

    void SetUp() override
    {
        makeAccountSet(GetParam());
        QList<QVariantList> rows;
        for (int i = 0; i < Bills; ++i)
            rows.append({bill(i)});
        InsertRows(*business, kTestHeader, {QStringLiteral("单号")}, rows);
        frame = std::make_unique<DocumentFrame>(session, *dm, messages, kind, hooks);
    }
    static QString bill(int i) { return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')); }
    // The reads of the window's list fail from now on (true), or work again (false).
    void breakReads(bool broken = true) { ::breakReads(*business, kTestHeader, broken); }
    // A step as the window's buttons run it: what goes wrong is told, never thrown.
    bool step(const std::function<void()> &action) { return frame->Guarded(action); }
    // After the outage: 新增 starts a clean document, 取消 returns to the list and the moves go
    // on from its newest bill; nothing is told.
    void expectTheWindowWorks()
    {
        messages.shown.clear();
        bool started = false;
        EXPECT_TRUE(step([&] { started = frame->New(); }));
        EXPECT_TRUE(started);
        EXPECT_EQ(frame->editState(), EditState::New);
        EXPECT_TRUE(frame->number().startsWith(u'J')) << frame->number().toStdString();
        EXPECT_TRUE(frame->header().value(QStringLiteral("客户编号")).isNull());
        EXPECT_TRUE(step([&] { frame->Cancel(); }));
        EXPECT_EQ(frame->editState(), EditState::Browse);
        frame->header().last();
        EXPECT_EQ(frame->number(), bill(Bills - 1));
        EXPECT_TRUE(step([&] { frame->Prior(); }));
        EXPECT_EQ(frame->number(), bill(Bills - 2));
        EXPECT_TRUE(step([&] { frame->Next(); }));
        EXPECT_EQ(frame->number(), bill(Bills - 1));
        EXPECT_EQ(messages.shown, QStringList()) << messages.shown.join(u'|').toStdString();
    }
    // What the operator was told of the failed read: one box, in words.
    void expectOneFailureToldInWords()
    {
        ASSERT_EQ(messages.shown.size(), 1);
        const QString told = messages.shown.first();
        if (GetParam() == Engine::PostgreSQL) {
            const QString lost =
                OperatorText(DbError::fromEngine({}, {}, DbError::Kind::ConnectionLost));
            EXPECT_TRUE(told.startsWith(lost)) << told.toStdString();
        }
        // Only the engine's own detail line may follow the words.
        EXPECT_FALSE(
            told.section(u'\n', 0, 0).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << told.toStdString();
    }

    DocumentDescriptor kind = testDocumentKind();
    TestDocumentHooks hooks;
    std::unique_ptr<DocumentFrame> frame;
};

// The search lists the newest 100 of 131 bills; stepping back past the oldest of them reads the
// older ones while the server is away: the window keeps the bills it showed and, once the server
// is back, takes 新增 and its moves again.
TEST_P(DocumentFrameOutageTest, AWindowWhoseStepBackFailedWorksOnceTheServerIsBack)
{
    frame->Open();
    ASSERT_EQ(frame->Search(QStringLiteral("K")), SearchOutcome::Found);
    ASSERT_EQ(frame->header().recordCount(), DocumentFrame::SearchPageSize);
    const QString oldestRead = bill(Bills - DocumentFrame::SearchPageSize);
    frame->header().first();
    ASSERT_EQ(frame->number(), oldestRead);
    breakReads();
    messages.shown.clear();
    EXPECT_FALSE(step([&] { frame->Prior(); }));
    expectOneFailureToldInWords();
    EXPECT_EQ(frame->header().recordCount(), DocumentFrame::SearchPageSize);
    EXPECT_EQ(frame->number(), oldestRead);
    // Another search that cannot be read leaves the one shown, and its matches not read yet.
    messages.shown.clear();
    EXPECT_EQ(frame->Search(QStringLiteral("K0130")), SearchOutcome::NotFound);
    expectOneFailureToldInWords();
    EXPECT_EQ(frame->header().recordCount(), DocumentFrame::SearchPageSize);
    breakReads(false);
    expectTheWindowWorks();
    frame->header().first();
    EXPECT_TRUE(step([&] { frame->Prior(); }));
    EXPECT_EQ(frame->number(), bill(Bills - DocumentFrame::SearchPageSize - 1));
    EXPECT_EQ(messages.shown, QStringList()) << messages.shown.join(u'|').toStdString();
}

// A window opened while the server is away reads its list at the first step once it is back.
TEST_P(DocumentFrameOutageTest, AWindowOpenedWhileTheServerWasAwayReadsItsListAtTheNextStep)
{
    breakReads();
    EXPECT_FALSE(step([&] { frame->Open(); }));
    expectOneFailureToldInWords();
    breakReads(false);
    expectTheWindowWorks();
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentFrameOutageTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentFrameOutageTest);

} // namespace
