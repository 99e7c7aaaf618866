#include "common/report/report_template.h"
#include "tests/trade/purchase/purchase_fixture.h"
#include "tests/trade/sales/serial_rows.h"
#include "trade/purchase/purchase_receipt.h"
#include "trade/purchase/purchase_return.h"
#include "trade/sales/serial_numbers.h"

// The layouts the program brings are resources of the report library.
static const bool kLayoutsLoaded = [] {
    Q_INIT_RESOURCE(report_files);
    return true;
}();

namespace {

using Answer = Messages::Answer;

const QString kSerialsBooked = QStringLiteral(
    "本单已录入序列号条形码,如要删除单据,请先进入序列条码库先行删除序列号条码记录~!");
const QString kLineSerialsBooked = QStringLiteral(
    "本商品已录入序列号条形码,如要删除单据,请先双击进入序列条码库先行删除序列号条码记录~!");

// 螺丝 is kept by serial number; a receipt of 2 saved.
class PurchaseSerialTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        business->exec(QStringLiteral("update 商品资料 set 条码库存=1 where 商品编号=1"));
        receipts = std::make_unique<PurchaseReceiptRules>(session, *dm, messages);
        returns = std::make_unique<PurchaseReturnRules>(session, *dm, messages);
        receipt().Open();
        returns->frame().Open();
        ASSERT_TRUE(receipt().New());
        receipt().header().setValue(QStringLiteral("进货商编号"), 9);
        addLine(receipt(), "LS", "2", "3");
        save(receipt());
        number = receipt().number();
    }
    DocumentFrame &receipt() { return receipts->frame(); }
    DocumentFrame &back() { return returns->frame(); }
    void save(DocumentFrame &frame)
    {
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
    }
    // The serial window for the current line of a saved document, and the serials entered.
    SerialNumbers &serialsOf(DocumentFrame &frame, int mode)
    {
        const std::optional<SerialContext> line = SerialContextOfLine(frame, messages, mode, 7);
        EXPECT_TRUE(line);
        serials = std::make_unique<SerialNumbers>(session, *dm, messages);
        serials->Open(*line);
        return *serials;
    }
    // A delete refused with `text` before its question.
    void deleteRefused(DocumentFrame &frame, const QString &text)
    {
        messages.log.clear();
        EXPECT_FALSE(frame.Delete());
        ASSERT_EQ(messages.log.size(), 1);
        EXPECT_EQ(messages.log.first().text, text);
    }

    std::unique_ptr<PurchaseReceiptRules> receipts;
    std::unique_ptr<PurchaseReturnRules> returns;
    std::unique_ptr<SerialNumbers> serials;
    QString number;
};

// In on the receipt (mode 1, 采购单号), out on a return (mode 6, 销售单号); each document keeps
// its serials: no line of their goods removed, no delete (refused before the question) until
// the serials are taken off again.
TEST_P(PurchaseSerialTest, SerialsComeInOnTheReceiptAndGoOutOnTheReturn)
{
    ASSERT_TRUE(receipt().Modify());
    EXPECT_FALSE(SerialContextOfLine(receipt(), messages, 1, 7));
    EXPECT_EQ(messages.shown.last(),
              QStringLiteral("单据在新增或修改状态下不能进行商品序列号条码录入,请先保存单据~!"));
    receipt().Cancel();

    SerialNumbers &in = serialsOf(receipt(), 1);
    EXPECT_EQ(in.page(), SerialPage::In);
    EXPECT_TRUE(in.Enter(QStringLiteral("S1")));
    EXPECT_TRUE(in.Enter(QStringLiteral("S2")));
    EXPECT_EQ(SerialRows(*business), QStringLiteral("S1:%1/:0 S2:%1/:0").arg(number));
    ASSERT_TRUE(receipt().Modify());
    messages.shown.clear();
    EXPECT_FALSE(receipt().DeleteLine());
    EXPECT_EQ(messages.shown, QStringList{kLineSerialsBooked});
    receipt().Cancel();
    deleteRefused(receipt(), kSerialsBooked);

    ASSERT_TRUE(back().New());
    back().header().setValue(QStringLiteral("编号"), 9);
    addLine(back(), "LS", "1", "3", 11);
    save(back());
    const QString returned = back().number();
    SerialNumbers &out = serialsOf(back(), 6);
    EXPECT_EQ(out.page(), SerialPage::Out);
    EXPECT_TRUE(out.Enter(QStringLiteral("S1")));
    EXPECT_FALSE(out.Enter(QStringLiteral("S2")));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("已经达到录入数量,录入操作取消~!"));
    EXPECT_EQ(SerialRows(*business), QStringLiteral("S1:%1/%2:1 S2:%1/:0").arg(number, returned));
    deleteRefused(back(), kSerialsBooked);

    // The return's print lists what it took out.
    const QList<QPair<QString, Dataset *>> printed = returns->printDatasets(back().header());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first, QStringLiteral("序列号明细"));
    EXPECT_EQ(printed[0].second->recordCount(), 1);

    // Undone, the return goes; then the receipt's serials, then the receipt.
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(out.Remove());
    messages.answers = {Answer::Yes};
    ASSERT_TRUE(back().Delete()) << messages.shown.join(u'|').toStdString();
    serialsOf(receipt(), 1);
    for (int i = 0; i < 2; ++i) {
        messages.answers = {Answer::Yes};
        ASSERT_TRUE(serials->Remove());
    }
    messages.answers = {Answer::Yes};
    EXPECT_TRUE(receipt().Delete()) << messages.shown.join(u'|').toStdString();
}

// A saved line of a goods kept by serial number is marked (drawn maroon) while its serials, in
// its document's own column, differ from its quantity; never while the document is changed, in
// an internet deployment or for goods kept without serials.
TEST_P(PurchaseSerialTest, LinesWhoseSerialsDifferFromTheirQuantityAreMarked)
{
    DocumentSerialCounts counts;
    const auto marked = [&](DocumentFrame &frame, int mode) {
        counts.Count(session, frame, mode);
        return counts.differs(frame.lines(), 0);
    };
    EXPECT_TRUE(marked(receipt(), 1));
    ASSERT_TRUE(serialsOf(receipt(), 1).Enter(QStringLiteral("S1")));
    EXPECT_TRUE(marked(receipt(), 1));
    ASSERT_TRUE(receipt().Modify());
    EXPECT_FALSE(marked(receipt(), 1));
    receipt().Cancel();
    ASSERT_TRUE(serials->Enter(QStringLiteral("S2")));
    EXPECT_FALSE(marked(receipt(), 1));

    ASSERT_TRUE(back().New());
    back().header().setValue(QStringLiteral("编号"), 9);
    addLine(back(), "LS", "1", "3", 11);
    save(back());
    EXPECT_TRUE(marked(back(), 6));
    ASSERT_TRUE(serialsOf(back(), 6).Enter(QStringLiteral("S1")));
    EXPECT_FALSE(marked(back(), 6));
    EXPECT_FALSE(marked(receipt(), 1));

    messages.answers = {Answer::Yes};
    ASSERT_TRUE(serials->Remove());
    EXPECT_TRUE(marked(back(), 6));
    session.DeploymentType = QStringLiteral("互联网");
    EXPECT_FALSE(marked(back(), 6));
    session.DeploymentType = QStringLiteral("单机");
    business->exec(QStringLiteral("update 商品资料 set 条码库存=0 where 商品编号=1"));
    EXPECT_FALSE(marked(back(), 6));
}

// A serial entered on another machine after the line was taken off the bill being changed:
// the save finds it, with the goods locked, and keeps the stored receipt.
TEST_P(PurchaseSerialTest, ASaveDropsNoLineThatGotSerialsMeanwhile)
{
    ASSERT_TRUE(receipt().Modify());
    ASSERT_TRUE(receipt().DeleteLine());
    addLine(receipt(), "LM", "1", "1");
    SerialNumbers elsewhere(session, *dm, messages);
    elsewhere.Open({1, number, 1, QStringLiteral("螺丝"), Money::fromInt(2)});
    ASSERT_TRUE(elsewhere.Enter(QStringLiteral("S9")));
    messages.answers = {Answer::Yes};
    EXPECT_FALSE(receipt().Save());
    EXPECT_TRUE(messages.shown.last().contains(kLineSerialsBooked));
    EXPECT_EQ(value(QStringLiteral("select 商品编号 from 进货明细 where 单号=:n"), {{"n", number}})
                  .toInt(),
              1);
    EXPECT_EQ(money(QStringLiteral("select 数量 from 仓库库存 where 商品编号=1")),
              Money::fromInt(12));
}

// The serial print binds the receipt's serials, and its own layout prints a barcode of each.
TEST_P(PurchaseSerialTest, TheSerialPrintListsTheReceiptsSerialsWithBarcodes)
{
    serialsOf(receipt(), 1);
    ASSERT_TRUE(serials->Enter(QStringLiteral("SN0001")));
    const QList<QPair<QString, Dataset *>> printed = receipts->printDatasets(receipt().header());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].first, QStringLiteral("序列号明细"));
    EXPECT_EQ(printed[0].second->asString(QStringLiteral("条形码")), QStringLiteral("SN0001"));
    EXPECT_EQ(printed[0].second->asString(QStringLiteral("商品名称")), QStringLiteral("螺丝"));
    const PrintFormat &format = receipt().kind().printFormats.at(1);
    EXPECT_EQ(format.linesDataName, QStringLiteral("进货明细"));
    const std::optional<ReportTemplate> layout =
        LoadTemplateFile(QStringLiteral(":/report/layouts/%1.apt").arg(format.templateName));
    ASSERT_TRUE(layout);
    QStringList barcodes;
    for (const ReportBand &band : layout->bands)
        for (const ReportItem &item : band.items)
            if (item.kind == ItemKind::Barcode)
                barcodes << band.dataset + u'.' + item.field;
    EXPECT_EQ(barcodes, QStringList{QStringLiteral("序列号明细.条形码")});
}

INSTANTIATE_TEST_SUITE_P(Engines, PurchaseSerialTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
