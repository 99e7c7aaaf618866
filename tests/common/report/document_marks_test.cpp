/*
 * Checks which stamp picture a document number gets, by writing approval and open-item rows and
 * asking again after each change. A missing row and a flag of 0 give the same picture.
 */
#include "common/report/document_marks.h"

#include "tests/support/test_databases.h"

#include <gtest/gtest.h>

namespace {

class DocumentMarks : public ::testing::TestWithParam<Engine> {
protected:
    // GetParam() can be used in an initializer because GoogleTest sets the parameter before it
    // constructs the fixture.
    DatabasePtr db = openTestAccountSet(GetParam());
};

TEST_P(DocumentMarks, AuditStampFollowsTheApprovalFlag)
{
    // The apostrophe would end a quoted SQL string early, so the number has to reach the query as
    // a bound value.
    const QString number = QStringLiteral("CG2024011500'1");
    EXPECT_EQ(AuditMarkPicture(*db, number), QStringLiteral("wsk.bmp")) << "no approval row";
    db->exec(QStringLiteral("insert into 财_审核 (单号, 审核) values (:no, 1)"),
             {{QStringLiteral("no"), number}});
    EXPECT_EQ(AuditMarkPicture(*db, number), QStringLiteral("ysk.bmp"));
    db->exec(QStringLiteral("update 财_审核 set 审核=0 where 单号=:no"),
             {{QStringLiteral("no"), number}});
    EXPECT_EQ(AuditMarkPicture(*db, number), QStringLiteral("wsk.bmp")) << "approval withdrawn";
}

TEST_P(DocumentMarks, SettleStampFollowsTheSettledFlag)
{
    const struct {
        QString number;
        int settled; // -1: the number has no open-item row
        QString expected;
    } cases[] = {
        {QStringLiteral("JK001"), 1, QStringLiteral("yjs.bmp")},
        {QStringLiteral("JK002"), 0, QStringLiteral("wjs.bmp")},
        {QStringLiteral("JK003"), -1, QStringLiteral("wjs.bmp")},
    };
    for (const auto &c : cases) {
        // With -1 no row is inserted, so JK003 tests the lookup that finds nothing.
        if (c.settled >= 0)
            db->exec(QStringLiteral("insert into 财_借贷表 (单号, 结算) values (:no, :settled)"),
                     {{QStringLiteral("no"), c.number}, {QStringLiteral("settled"), c.settled}});
        EXPECT_EQ(SettleMarkPicture(*db, c.number), c.expected) << c.number.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentMarks, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentMarks);

} // namespace
