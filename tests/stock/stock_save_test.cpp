/*
 * Checks that a save, modification or deletion which fails at its last step changes nothing in the
 * database. Failing wraps the real rules of a document and throws after their postings have run,
 * and failEachStep drives the wrapped rules through their frame, comparing row counts and stock
 * before and after each failure. The tests supply only the rules and a function that fills the
 * header, so transfers, losses, requisitions and returns go through the same sequence.
 */
#include "core/data/db_error.h"
#include "stock/material_documents.h"
#include "stock/stock_loss.h"
#include "stock/stock_transfer.h"
#include "tests/stock/stock_fixture.h"

namespace {

// A document's rules whose postings fail once everything else of a save or delete is written.
template <class Rules> class Failing : public Rules {
public:
    using Rules::Rules;
    // The real postings run first, so the error arrives when stock and flow rows are already
    // written and have to be undone. Throwing before them would leave that undoing untested.
    void posted(Database &db, const QString &number, bool removed) override
    {
        Rules::posted(db, number, removed);
        if (fail)
            throw DbError(QStringLiteral("磁盘已满"));
    }
    // Starts true because the first save has to fail; failEachStep clears it for one good save and
    // sets it again.
    bool fail = true;
};

} // namespace

class StockSaveTest : public StockFixture {
protected:
    // Saves, modifies and deletes one document whose postings fail first: each failure leaves
    // what was stored before it, and the operator's input.
    template <class Rules>
    void failEachStep(Failing<Rules> &rules, const std::function<void(Dataset &)> &fill)
    {
        DocumentFrame &frame = rules.frame();
        frame.Open();
        const QString header = frame.kind().posting.headerTable;
        const QString lines = frame.kind().posting.lineTable;
        // The table name goes into the text with arg() because SQL parameters can stand for
        // values, not for table names.
        const auto count = [this](const QString &table) {
            return value(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        };
        ASSERT_TRUE(frame.New());
        fill(frame.header());
        addScrews(frame, "2");
        EXPECT_FALSE(frame.Save());
        EXPECT_EQ(messages.shown.last(), QStringLiteral("磁盘已满"));
        EXPECT_EQ(frame.editState(), EditState::New);
        // The line survives in the frame while its table holds none: the operator can save again
        // without retyping.
        EXPECT_EQ(frame.lines().recordCount(), 1);
        for (const QString &table : {header, lines, QStringLiteral("商品流通表"),
                                     QStringLiteral("财_审核"), QStringLiteral("操作流程")})
            EXPECT_EQ(count(table), 0) << table.toStdString();
        EXPECT_EQ(stock(1), Money::fromInt(10));

        rules.fail = false;
        ASSERT_TRUE(frame.Save()) << messages.shown.join(u'|').toStdString();
        // The stock after a good save depends on the kind of document, so it is remembered here
        // rather than written as a fixed number.
        const Money saved = stock(1);
        const int flowRows = count(QStringLiteral("商品流通表"));
        ASSERT_TRUE(frame.Modify());
        addScrews(frame, "5", "盒"); // another unit: the loss refuses the same one twice
        rules.fail = true;
        EXPECT_FALSE(frame.Save());
        EXPECT_EQ(frame.editState(), EditState::Modify);
        EXPECT_EQ(frame.lines().recordCount(), 2);
        EXPECT_EQ(count(lines), 1);
        EXPECT_EQ(count(QStringLiteral("商品流通表")), flowRows);
        EXPECT_EQ(stock(1), saved);
        // Drops the unsaved second line and leaves modify mode, so the deletion starts from the
        // stored document. `fail` is still true, which makes the deletion fail too.
        frame.Cancel();

        EXPECT_FALSE(frame.Delete());
        EXPECT_EQ(count(header), 1);
        EXPECT_EQ(count(lines), 1);
        EXPECT_EQ(count(QStringLiteral("商品流通表")), flowRows);
        EXPECT_EQ(stock(1), saved);
    }
};

TEST_P(StockSaveTest, AFailedSaveModifyOrDeleteOfATransferLeavesNothingHalfDone)
{
    Failing<StockTransferRules> rules(session, *dm, messages);
    failEachStep(rules, [](Dataset &header) {
        header.setValue(QStringLiteral("调出仓"), 1);
        header.setValue(QStringLiteral("调入仓"), 2);
        header.setValue(QStringLiteral("经手人"), 21);
    });
}

TEST_P(StockSaveTest, AFailedSaveModifyOrDeleteOfALossLeavesNothingHalfDone)
{
    Failing<StockLossRules> rules(session, *dm, messages);
    failEachStep(rules, [](Dataset &header) {
        header.setValue(QStringLiteral("损溢类型"), QStringLiteral("报损"));
        header.setValue(QStringLiteral("所属部门"), 5);
        header.setValue(QStringLiteral("经办员工"), 21);
    });
}

TEST_P(StockSaveTest, AFailedSaveModifyOrDeleteOfARequisitionOrReturnLeavesNothingHalfDone)
{
    for (const MaterialSide *side : {&RequisitionSide(), &ReturnSide()}) {
        const DocumentDescriptor &kind =
            side == &RequisitionSide() ? MaterialRequisitionKind() : MaterialReturnKind();
        Failing<MaterialRules> rules(session, *dm, messages, *side, kind);
        // The column names differ between the two sides, so they are read from `side` and the same
        // function fills either header.
        failEachStep(rules, [side](Dataset &header) {
            header.setValue(QString::fromUtf8(side->department), 5);
            header.setValue(QString::fromUtf8(side->taker), 22);
            header.setValue(QString::fromUtf8(side->keeper), 21);
        });
        // The next one starts from an empty account set again.
        business->exec(QStringLiteral("delete from 操作流程"));
        business->exec(QStringLiteral("delete from %1").arg(kind.posting.headerTable));
        business->exec(QStringLiteral("delete from %1").arg(kind.posting.lineTable));
        business->exec(QStringLiteral("delete from 商品流通表"));
        business->exec(QStringLiteral("delete from 财_审核"));
        // Deleting the rows directly runs no postings that would give the stock back, so it is put
        // back by hand. failEachStep expects 10 after its first failed save, and empty tables as
        // well.
        business->exec(QStringLiteral("update 仓库库存 set 数量=10 where 仓库编号=1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockSaveTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
