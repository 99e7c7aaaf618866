/*
 * Checks that a saved purchase receipt and a saved purchase return refuse to be modified or
 * deleted for the right reason, and in a fixed order of reasons. `SetUp` saves one document of
 * each kind, `guards` builds the list of obstacles for one of them, and `expectOrder` switches
 * them all on and clears them one at a time while repeating the action. The position of a guard in
 * the list is thus part of what is tested. Modify is tried before delete, because a delete that
 * passes removes the document.
 */
#include "common/routines/standard_messages.h"
#include "tests/trade/purchase/purchase_fixture.h"
#include "trade/purchase/purchase_receipt.h"
#include "trade/purchase/purchase_return.h"

namespace {

using Answer = Messages::Answer;

// One refusal of a saved document: how it is brought about (on) or cleared (off), and the text
// the operator reads.
struct Guard {
    const char *name;
    std::function<void(bool on)> set;
    // Matched as a part of the message, so a fragment such as the permission number is enough.
    QString shown;
};

// A saved receipt and a saved return of supplier 9, with every condition a guard tests.
class PurchaseGuardTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        receipts = std::make_unique<PurchaseReceiptRules>(session, *dm, messages);
        // The callback reads `paying` each time it is asked, so a guard can start or end the
        // payment long after this setup.
        receipts->setPaymentInProgress([this] { return paying; });
        returns = std::make_unique<PurchaseReturnRules>(session, *dm, messages);
        for (DocumentFrame *frame : {&receipts->frame(), &returns->frame()}) {
            frame->Open();
            ASSERT_TRUE(frame->New());
        }
        // The two headers keep the supplier in differently named columns.
        receipts->frame().header().setValue(QStringLiteral("进货商编号"), 9);
        returns->frame().header().setValue(QStringLiteral("编号"), 9);
        for (DocumentFrame *frame : {&receipts->frame(), &returns->frame()}) {
            addLine(*frame, "LS", "1", "2", 11);
            messages.answers = {Answer::Yes};
            ASSERT_TRUE(frame->Save()) << messages.shown.join(u'|').toStdString();
        }
    }
    // The guards of a document, in the order they are asked.
    QList<Guard> guards(DocumentFrame &frame, int right, bool serials)
    {
        // Copied by value into the guards below, because they run after this function has returned
        // and still have to reach the row once the frame changes state.
        const QString number = frame.number();
        // Serial numbers are tied to a receipt and to a return through different columns. The name
        // is put into the SQL text, since a column name cannot be bound as a parameter.
        const QString serialColumn =
            &frame == &receipts->frame() ? QStringLiteral("采购单号") : QStringLiteral("销售单号");
        RecordedMessages audited, paid;
        MsgAudited(audited);
        MsgPaid(paid);
        // The order here is the order in which the refusals must appear, so a new guard belongs at
        // the place where the rules ask it.
        QList<Guard> all{
            {"branch", [this](bool on) { session.CurrentBranchId = on ? 2 : 1; },
             QStringLiteral(
                 "当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！")},
            {"right", [this](bool on) { session.CurrentOperatorId = on ? 7 : 1000; },
             QStringLiteral("【权限编号：%1】").arg(right)},
            {"approval",
             [this, number](bool on) {
                 business->exec(QStringLiteral("update 财_审核 set 审核=:a where 单号=:n"),
                                {{"a", on ? 1 : 0}, {"n", number}});
             },
             audited.shown.first()},
            {"settle",
             [this, number](bool on) {
                 business->exec(on ? QStringLiteral("insert into 财_结算明细(单号,单据号) values "
                                                    "('F1',:n)")
                                   : QStringLiteral("delete from 财_结算明细 where 单据号=:n"),
                                {{"n", number}});
             },
             paid.shown.first()},
        };
        // Recorded serial numbers are expected to stop only a delete; the modify runs leave this
        // guard out.
        if (serials)
            all.append({"serial",
                        [this, number, serialColumn](bool on) {
                            business->exec(
                                on ? QStringLiteral("insert into 商品条码库(条形码,商品编号,%1,"
                                                    "完成) values ('S1',1,:n,0)")
                                         .arg(serialColumn)
                                   : QStringLiteral("delete from 商品条码库"),
                                {{"n", number}});
                        },
                        QStringLiteral("本单已录入序列号条形码,如要删除单据,请先进入序列条码库先"
                                       "行删除序列号条码记录~!")});
        // Only receipts were given the payment callback, so a return has no such guard.
        if (&frame == &receipts->frame())
            all.append({"payment", [this](bool on) { paying = on; },
                        QStringLiteral("付款业务正在进行中，不能修改或删除~!")});
        return all;
    }
    // With every guard on, the action is refused by each in turn (no question asked), and
    // passes once all are off.
    void expectOrder(DocumentFrame &frame, const QList<Guard> &all,
                     const std::function<bool()> &act)
    {
        // All guards must be on before the first try. If only one were on at a time, each refusal
        // would show up but their order would not.
        for (const Guard &guard : all)
            guard.set(true);
        for (const Guard &guard : all) {
            SCOPED_TRACE(guard.name);
            messages.shown.clear();
            messages.asked.clear();
            EXPECT_FALSE(act());
            // Exactly one message shows that the action stops at the first guard that applies and
            // does not go on to the next.
            ASSERT_EQ(messages.shown.size(), 1) << messages.shown.join(u'|').toStdString();
            EXPECT_TRUE(messages.shown.first().contains(guard.shown))
                << messages.shown.first().toStdString();
            EXPECT_TRUE(messages.asked.isEmpty());
            // Cleared only after its own refusal was seen, which makes the next guard in the list
            // the first one still on. With branch off, for example, the permission text must
            // follow.
            guard.set(false);
        }
        messages.answers = {Answer::Yes};
        EXPECT_TRUE(act()) << messages.shown.join(u'|').toStdString();
        // A modify that passes leaves the frame editing. Cancelling returns it to the stored
        // document, which the delete run then needs.
        if (frame.editing())
            frame.Cancel();
    }

    std::unique_ptr<PurchaseReceiptRules> receipts;
    std::unique_ptr<PurchaseReturnRules> returns;
    // False from the start, so the saves in `SetUp` run with no payment under way.
    bool paying = false;
};

TEST_P(PurchaseGuardTest, AReceiptIsKeptByEachGuardInItsOrder)
{
    DocumentFrame &frame = receipts->frame();
    expectOrder(frame, guards(frame, 8, false), [&] { return frame.Modify(); });
    // The list is built anew because a delete has its own permission number, 9 instead of 8, and
    // the serial guard in addition.
    expectOrder(frame, guards(frame, 9, true), [&] { return frame.Delete(); });
}

TEST_P(PurchaseGuardTest, AReturnIsKeptByEachGuardInItsOrder)
{
    DocumentFrame &frame = returns->frame();
    expectOrder(frame, guards(frame, 28, false), [&] { return frame.Modify(); });
    expectOrder(frame, guards(frame, 29, true), [&] { return frame.Delete(); });
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseGuardTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
