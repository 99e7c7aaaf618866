/*
 * Tests the tally of single weights, kept in a scratch table of an empty SQLite database: the
 * running totals, the numbering of pieces, the print job and the refusal of bad input. Pieces go
 * in through Add and are removed through the dataset, and the totals must follow both.
 */
#include "common/routines/local_settings.h"
#include "stock/weight_tally.h"
#include "tests/support/recorded_messages.h"
#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

class WeightTallyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        local = openEmptyDatabase(Engine::SQLite);
        // The table has to exist before the tally is made on this database and cleared.
        LocalSettingsFile::createScratchTables(*local, {QStringLiteral("临时重量计算表")});
        tally = std::make_unique<WeightTally>(local);
        tally->Clear();
    }
    QString totals()
    {
        const WeightTally::Totals t = tally->totals();
        return QStringLiteral("%1 %2 %3")
            .arg(t.weight.rounded(2).toString(2))
            .arg(t.pieces)
            .arg(t.average.rounded(2).toString(2));
    }

    DatabasePtr local;
    RecordedMessages messages;
    std::unique_ptr<WeightTally> tally;
};

TEST_F(WeightTallyTest, PiecesAreNumberedAndANumberIsNeverGivenAgain)
{
    // With no pieces there is nothing to print, so no job is made.
    EXPECT_FALSE(tally->PrintJobOf(QStringLiteral("测试公司"), false).has_value());
    for (const char *weight : {"12.5", "13", "11.5"})
        ASSERT_TRUE(tally->Add(messages, QString::fromLatin1(weight)));
    EXPECT_EQ(totals(), QStringLiteral("37.00 3 12.33"));
    Dataset &pieces = tally->pieces();
    pieces.setRecNo(0);
    EXPECT_EQ(pieces.asMoney(QStringLiteral("重量")).toString(1), QStringLiteral("12.5"));
    // Record 1 is the second piece, 13, which leaves 12.5 + 11.5 = 24.
    pieces.setRecNo(1);
    pieces.remove();
    EXPECT_EQ(totals(), QStringLiteral("24.00 2 12.00"));
    ASSERT_TRUE(tally->Add(messages, QStringLiteral("10")));
    pieces.last();
    // Two pieces were left, yet the new one is 4, not 3; only Clear starts again at 1.
    EXPECT_EQ(pieces.asInt(QStringLiteral("序号")), 4);
    const std::optional<PrintJob> job = tally->PrintJobOf(QStringLiteral("测试公司"), false);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->templateName, QStringLiteral("重量计算表"));
    EXPECT_EQ(job->data.first().name, QStringLiteral("重量计算"));

    tally->Clear();
    ASSERT_TRUE(tally->Add(messages, QStringLiteral("1")));
    pieces.last();
    EXPECT_EQ(pieces.asInt(QStringLiteral("序号")), 1);
}

TEST_F(WeightTallyTest, EmptyTextNonNumbersZeroAndNegativeWeightsAreRefused)
{
    // 1e3 is refused although a plain conversion to double would read it as 1000.
    for (const char *typed : {"", "  ", "abc", "0", "-1", "1e3"}) {
        SCOPED_TRACE(typed);
        messages.shown.clear();
        EXPECT_FALSE(tally->Add(messages, QString::fromLatin1(typed)));
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("请输入重量!")});
    }
    EXPECT_EQ(tally->pieces().recordCount(), 0);
}

} // namespace
