#include "common/frame/document_frame_boxes.h"
#include "tests/stock/stock_fixture.h"

namespace {

class StockLineQuantityTest : public StockFixture {
protected:
    int stored(const DocumentDescriptor &kind)
    {
        return value(QStringLiteral("select count(*) from %1").arg(kind.posting.headerTable))
            .toInt();
    }
};

// Every stock document has its own document for the other direction, so a quantity below zero
// (and 0 where the count does not take it) is refused as the line is entered, when its cell
// changes and at save, with the document's own text; nothing is written.
TEST_P(StockLineQuantityTest, EveryStockDocumentRefusesAQuantityBelowZero)
{
    for (const DocumentDescriptor *kind : StockDocumentKinds()) {
        SCOPED_TRACE(kind->windowClass.toStdString());
        StockDocumentRules rules(session, *dm, messages, *kind, nullptr);
        DocumentFrame &frame = rules.frame();
        Dataset &lines = frame.lines();
        frame.Open();
        ASSERT_TRUE(frame.New());
        for (const char *quantity : {"-5", "0"}) {
            const bool refused = *Money::parse(QString::fromLatin1(quantity)) < Money() ||
                                 !kind->zeroQuantityAllowed;
            frame.GoodsTyped(QStringLiteral("LS"));
            frame.GoodsEnter(QStringLiteral("LS"));
            frame.entry().quantity = QString::fromLatin1(quantity);
            messages.shown.clear();
            EXPECT_EQ(frame.AddLine(), !refused) << quantity;
            if (refused) {
                EXPECT_EQ(messages.shown, QStringList{kind->texts.noQuantity}) << quantity;
                EXPECT_EQ(frame.focus(), DocumentFrameBoxes::QuantityBox);
            }
        }
        if (lines.isEmpty())
            addScrews(frame, "5");
        lines.first();
        const Money before = lines.asMoney(QStringLiteral("数量"));
        lines.edit();
        lines.setValue(QStringLiteral("数量"), QVariant::fromValue(Money::fromInt(-5)));
        messages.shown.clear();
        EXPECT_FALSE(frame.PostLineEdit());
        EXPECT_EQ(messages.shown, QStringList{kind->texts.noQuantity});
        // The refused quantity leaves the line: it shows the stored one again.
        EXPECT_FALSE(lines.isEditing());
        EXPECT_EQ(lines.asMoney(QStringLiteral("数量")), before);
        // A line that reached the lines another way (written before this rule) stops the save.
        lines.edit();
        lines.setValue(QStringLiteral("数量"), QVariant::fromValue(Money::fromInt(-5)));
        lines.post();
        messages.shown.clear();
        EXPECT_FALSE(frame.Save());
        EXPECT_EQ(messages.shown, QStringList{kind->texts.noQuantity});
        EXPECT_TRUE(frame.editing());
        EXPECT_EQ(stored(*kind), 0);
        frame.Cancel();
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, StockLineQuantityTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
