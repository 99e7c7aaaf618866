#include "core/data/transaction.h"
#include "finance/settlement/receipts.h"
#include "finance/settlement/settlement.h"
#include "tests/common/frame/test_document_kind.h"
#include "tests/support/while_another_holds_it.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Answer = Messages::Answer;

// How the other computer settles the document, and what the operator here does to it.
enum class Settler { QuickSettlement, Payment };
enum class Change { Modify, Delete };

struct Race {
    Settler settler;
    Change change;
};

class SettlementWhileChangingTest : public ::testing::TestWithParam<std::tuple<Engine, Race>>,
                                    public TestDocumentFixture {
protected:
    void SetUp() override { makeAccountSet(std::get<0>(GetParam())); }

    // Settles the whole open item of `request` on `db` inside the caller's transaction.
    void settle(Database &db, Settler settler, const SettleRequest &request)
    {
        const Money due = Money::fromSql(db.scalar(
            QStringLiteral("select 贷款 from 财_借贷表 where 单号=:n"), {{"n", request.number}}));
        if (settler == Settler::QuickSettlement) {
            PostQuickSettlement(db, session, request, due, 1);
            return;
        }
        ReceiptDraft draft;
        draft.writer = FinanceWriter::Payment;
        draft.date = draft.approvalDate = draft.cashDate = session.CurrentDate;
        draft.party = request.partnerId;
        draft.account = 1;
        draft.handler = session.CurrentOperatorId;
        draft.lines = {{request.number, due}};
        draft.logPrefix = QStringLiteral("新增付款单据-");
        WriteReceipt(db, session, draft);
    }

    DocumentDescriptor kind = testDocumentKind();
    TestDocumentHooks hooks;
};

// A document is settled on another computer, by a quick settlement (which locks the document,
// then its open item) or a payment (which locks the open item only), while the operator here
// saves a change of it or deletes it: the change waits for the settlement's lock, then finds
// the settlement and is refused, so the settled open item is never rewritten or removed.
TEST_P(SettlementWhileChangingTest, AChangeOrDeleteDuringASettlementIsRefused)
{
    const auto [engine, race] = GetParam();
    if (engine != Engine::PostgreSQL)
        GTEST_SKIP() << "an in-memory SQLite account set has one connection";
    DocumentFrame frame(session, *dm, messages, kind, hooks);
    frame.Open();
    ASSERT_TRUE(frame.New());
    frame.header().setValue(QStringLiteral("客户编号"), 7);
    frame.GoodsTyped(QStringLiteral("LS"));
    frame.GoodsEnter(QStringLiteral("LS"));
    ASSERT_TRUE(frame.AddLine());
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(frame.Save());
    SettleRequest request;
    request.mode = kind.settleMode;
    request.headerTable = kind.posting.headerTable;
    request.numberColumn = kind.posting.numberColumn;
    request.number = frame.number();
    request.amountColumn = kind.settleAmountColumn;
    request.partnerId = 7;

    // The settlement is not committed yet: the guards before the change let it begin.
    WhileAnotherHoldsIt(
        business->target(), [&](Database &other) { settle(other, race.settler, request); },
        [&] {
            messages.shown.clear();
            if (race.change == Change::Modify) {
                ASSERT_TRUE(frame.Modify());
                messages.answers = {Answer::Yes};
                EXPECT_FALSE(frame.Save());
            } else {
                messages.answers = {Answer::Yes};
                EXPECT_FALSE(frame.Delete());
            }
        });
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("单据%1已有结算记录，操作取消!").arg(request.number)});
    EXPECT_EQ(count(QStringLiteral("财_借贷表"), QStringLiteral("结算=1")), 1);
    EXPECT_EQ(count(QStringLiteral("财_结算明细")), 1);
    EXPECT_EQ(count(kind.posting.headerTable), 1);
    if (race.change == Change::Modify)
        frame.Cancel();
}

std::string RaceName(const ::testing::TestParamInfo<std::tuple<Engine, Race>> &info)
{
    const Race race = std::get<1>(info.param);
    return engineName(std::get<0>(info.param)) +
           (race.settler == Settler::Payment ? "_payment" : "_quick") +
           (race.change == Change::Delete ? "_delete" : "_modify");
}

INSTANTIATE_TEST_SUITE_P(
    Races, SettlementWhileChangingTest,
    ::testing::Combine(::testing::ValuesIn(testEngines()),
                       ::testing::Values(Race{Settler::QuickSettlement, Change::Modify},
                                         Race{Settler::QuickSettlement, Change::Delete},
                                         Race{Settler::Payment, Change::Modify},
                                         Race{Settler::Payment, Change::Delete})),
    RaceName);

} // namespace
