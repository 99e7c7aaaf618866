#include "core/data/db_error.h"
#include "tests/common/frame/test_document_kind.h"
#include "tests/support/tcp_relay.h"

#include <gtest/gtest.h>

namespace {

// The server wait of the window's connection: small, so that a network that went down is given
// up in moments.
constexpr int WaitSeconds = 3;

QString told(DbError::Kind kind)
{
    return OperatorText(DbError::fromEngine({}, {}, kind));
}

// A document window whose connection to the server passes a relay that stops passing bytes at a
// chosen point of a save, and stays stopped until the test lets it pass again: a network that
// went down in the middle of a save. The window reads the current document's partner at every
// move, as a trade window shows the customer's name.
class DocumentFrameLostSaveTest : public ::testing::TestWithParam<Engine>,
                                  public TestDocumentFixture {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "only a server's network goes down";
        makeAccountSet(GetParam());
        relay = std::make_unique<TcpRelay>(testPgSocket());
        ConnectionSpec throughRelay = business->target();
        throughRelay.host = QStringLiteral("127.0.0.1");
        throughRelay.port = relay->port();
        throughRelay.serverWaitSeconds = WaitSeconds;
        dm = std::make_unique<DataModule>(session, Database::open(throughRelay), local);
        dm->Q_Product.open();
        frame = std::make_unique<DocumentFrame>(session, *dm, messages, kind, hooks);
        frame->Open();
        QObject::connect(&frame->header(), &Dataset::afterScroll, frame.get(), [this] {
            dm->Connection1()->scalar(
                QStringLiteral("select 名称 from Zorvik_客户资料 where 编号=:c"),
                {{"c", frame->header().value(QStringLiteral("客户编号"))}});
        });
    }
    void TearDown() override
    {
        if (relay)
            relay->pass();
    }

    // A new bill of supplier 7 with a line of goods 1: its number.
    QString enterNew()
    {
        EXPECT_TRUE(frame->New());
        frame->header().setValue(QStringLiteral("客户编号"), 7);
        frame->GoodsTyped(QStringLiteral("LS"));
        frame->GoodsEnter(QStringLiteral("LS"));
        frame->entry().quantity = QStringLiteral("2");
        EXPECT_TRUE(frame->AddLine());
        messages.shown.clear();
        return frame->number();
    }
    // The window still shows the bill being entered, as typed.
    void expectStillEntering(const QString &typed)
    {
        EXPECT_EQ(frame->editState(), EditState::New);
        EXPECT_EQ(frame->number(), typed);
        EXPECT_EQ(frame->header().asInt(QStringLiteral("客户编号")), 7);
        EXPECT_EQ(frame->lines().recordCount(), 1);
    }
    int stored(const QString &number)
    {
        return business
            ->scalar(QStringLiteral("select count(*) from 测试单主表 where 单号=:n"),
                     {{"n", number}})
            .toInt();
    }

    DocumentDescriptor kind = testDocumentKind();
    TestDocumentHooks hooks;
    std::unique_ptr<TcpRelay> relay;
    std::unique_ptr<DocumentFrame> frame;
};

// The network goes down after a save's first statements: the program lives, the clerk reads
// that the connection was lost and the bill stays in the window. 取消 meanwhile cannot show the
// stored bill it would go back to: it tells so once and the bill stays. Once the network is back
// the same 确定 saves it.
TEST_P(DocumentFrameLostSaveTest, ASaveCutAfterItsFirstStatementsKeepsTheBillForTheNextTry)
{
    const QString typed = enterNew();
    hooks.onSaving = [this] { relay->hold(); };
    EXPECT_FALSE(frame->Save());
    EXPECT_EQ(messages.shown, QStringList{told(DbError::Kind::ConnectionLost)});
    expectStillEntering(typed);

    messages.shown.clear();
    EXPECT_FALSE(frame->Guarded([this] { frame->Cancel(); }));
    EXPECT_EQ(messages.shown, QStringList{told(DbError::Kind::ConnectionLost)});
    expectStillEntering(typed);
    EXPECT_EQ(stored(typed), 0);

    hooks.onSaving = nullptr;
    relay->pass();
    messages.shown.clear();
    EXPECT_TRUE(frame->Save());
    EXPECT_EQ(messages.shown, QStringList{kind.texts.newSuccess});
    EXPECT_EQ(stored(typed), 1);
}

// The network goes down once the save's COMMIT has left (the server committed it) or as it
// leaves (it never arrived): either way the window cannot know, says so, and keeps the bill.
// The next 确定 asks the server first: while the network is down it is still not known; once
// it is back a committed save is told as saved and stored once, one that never arrived is saved
// now, under the number typed.
TEST_P(DocumentFrameLostSaveTest, ASaveWhoseEndWasNotKnownIsAskedAfterAndStoredOnce)
{
    const struct {
        const char *name;
        void (TcpRelay::*stop)(const QByteArray &);
    } cases[] = {
        {"the COMMIT reached the server", &TcpRelay::holdOnceSent},
        {"the COMMIT was lost on the way", &TcpRelay::holdLosing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = enterNew();
        hooks.onSaving = [this, &c] { ((*relay).*c.stop)("COMMIT"); };
        EXPECT_FALSE(frame->Save());
        hooks.onSaving = nullptr;
        EXPECT_EQ(messages.shown, QStringList{told(DbError::Kind::OutcomeUnknown)});
        expectStillEntering(typed);

        messages.shown.clear();
        EXPECT_FALSE(frame->Save());
        EXPECT_EQ(messages.shown, QStringList{told(DbError::Kind::OutcomeUnknown)});
        expectStillEntering(typed);

        relay->pass();
        messages.shown.clear();
        EXPECT_TRUE(frame->Save());
        EXPECT_EQ(messages.shown, QStringList{kind.texts.newSuccess});
        EXPECT_EQ(frame->editState(), EditState::Browse);
        EXPECT_EQ(frame->number(), typed);
        EXPECT_EQ(stored(typed), 1);
        EXPECT_EQ(hooks.savedNumbers.last(), typed);
    }
    EXPECT_EQ(count(kTestHeader), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentFrameLostSaveTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentFrameLostSaveTest);

} // namespace
