/*
 * Tests the notices and the sales ranking of NoticeBoardRules on each engine that testEngines()
 * lists. An operator sees the notices of his own branch and the public ones of others, but may
 * change only those of his own. This is tried through the rules and also by a post straight on the
 * list. Notices and sales are written by plain SQL, so they come before open() and OpenRanking(),
 * which read them.
 */
#include "payroll/office/notice_board.h"
#include "tests/payroll/office/office_fixture.h"

#include <gtest/gtest.h>

namespace {

class NoticeBoardTest : public OfficeFixture {
protected:
    void addNotice(const QString &day, const QString &text, int shown, int branch)
    {
        business->exec(
            QStringLiteral("insert into Zorvik_公告表(日期,公告,公开,shopid) "
                           "values (:d,:t,:p,:b)"),
            {{"d", QDate::fromString(day, Qt::ISODate)}, {"t", text}, {"p", shown}, {"b", branch}});
    }
    // A sale by employee `salesman`, named 员<two digits of the number>.
    void addSale(const QString &number, int salesman, const char *received, const QString &day,
                 int branch)
    {
        // The employee is added at his first sale only, since several sales may name the same one.
        // Numbers are shifted by 100: salesman 0 gets 编号 100 and the name 员00.
        if (count(QStringLiteral("select count(*) from 雇员资料 where 编号=:e"),
                  {{"e", salesman + 100}}) == 0)
            business->exec(QStringLiteral("insert into 雇员资料(编号,名字) values (:e,:n)"),
                           {{"e", salesman + 100},
                            {"n", QStringLiteral("员%1").arg(salesman, 2, 10, QChar(u'0'))}});
        business->exec(QStringLiteral("insert into 销售主表(销售单号,销售员,实收金额,销售日期,"
                                      "shopid) values (:n,:s,:r,:d,:b)"),
                       {{"n", number},
                        {"s", salesman + 100},
                        {"r", QString::fromLatin1(received)},
                        {"d", QDate::fromString(day, Qt::ISODate)},
                        {"b", branch}});
    }
    std::unique_ptr<NoticeBoardRules> open()
    {
        auto board = std::make_unique<NoticeBoardRules>(session, *dm, messages);
        board->OpenNotices();
        return board;
    }
    static QStringList texts(const Dataset &list) { return column(list, QStringLiteral("公告")); }
};

const QString BranchRefusal =
    QStringLiteral("当前操作人员不能操作非所属机构业务单据，请联系所属业务机构操作人员修改！");

TEST_P(NoticeBoardTest, OwnAndPublicNoticesNewestFirstAndOthersPrivateOnesHidden)
{
    // Not added in order of day, so the expected order can only come from sorting by 日期. The
    // newest comes first, whichever branch it belongs to.
    addNotice(QStringLiteral("2024-06-01"), QStringLiteral("own private"), 0, 1);
    addNotice(QStringLiteral("2024-06-05"), QStringLiteral("other public"), 1, 2);
    addNotice(QStringLiteral("2024-06-09"), QStringLiteral("other private"), 0, 2);
    addNotice(QStringLiteral("2024-06-10"), QStringLiteral("own public"), 1, 1);
    auto board = open();
    EXPECT_EQ(texts(board->list()),
              (QStringList{QStringLiteral("own public"), QStringLiteral("other public"),
                           QStringLiteral("own private")}));
}

TEST_P(NoticeBoardTest, SaveAndDeleteAreGuardedByTheBranch)
{
    addNotice(QStringLiteral("2024-06-05"), QStringLiteral("other public"), 1, 2);
    auto board = open();
    // Another branch's notice: no edit, no delete, and 确定 refuses.
    board->StartEdit();
    EXPECT_FALSE(board->isEditing());
    EXPECT_FALSE(board->SaveNotice());
    EXPECT_FALSE(board->DeleteNotice());
    // One refusal for each of the three calls: starting the edit, saving and deleting.
    EXPECT_EQ(messages.shown, (QStringList{BranchRefusal, BranchRefusal, BranchRefusal}));
    // Even a post straight on the list passes the guard.
    board->list().edit();
    board->list().setValue(QStringLiteral("公告"), QStringLiteral("forged"));
    // The list itself lets the row be edited and filled; the guard acts at the post and stops it
    // by throwing DatasetAbort. The cancel that follows drops the forged text, so that the board
    // can go on.
    EXPECT_THROW(board->list().post(), DatasetAbort);
    board->list().cancel();
    EXPECT_EQ(rows(QStringLiteral("select 公告 from Zorvik_公告表")),
              QStringList{QStringLiteral("other public")});

    messages.shown.clear();
    // With nothing being edited, this starts a new notice.
    board->AddOrCancel();
    ASSERT_TRUE(board->isEditing());
    board->list().setValue(QStringLiteral("公告"), QStringLiteral("新公告"));
    EXPECT_TRUE(board->SaveNotice());
    EXPECT_FALSE(board->isEditing());
    // After the save the new notice is the current row, so the edit and the deletion below act on
    // it and not on the one of branch 2.
    EXPECT_EQ(board->list().asString(QStringLiteral("公告")), QStringLiteral("新公告"));
    // 确定 on a notice not being edited does nothing.
    EXPECT_FALSE(board->SaveNotice());
    board->StartEdit();
    board->list().setValue(QStringLiteral("公开"), 1);
    EXPECT_TRUE(board->SaveNotice());
    // The test set only 公告 and 公开; the day and the branch were filled in by the rules.
    EXPECT_EQ(rows(QStringLiteral("select 日期,公告,公开,shopid from Zorvik_公告表 where "
                                  "shopid=1")),
              QStringList{QStringLiteral("2024-06-11|新公告|1|1")});
    EXPECT_TRUE(board->DeleteNotice());
    // The notice of the other branch is the one left.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Zorvik_公告表")), 1);
    // Neither saving nor deleting a notice writes to the log table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程")), 0);
}

TEST_P(NoticeBoardTest, ANoticeDeletedWhileEditedIsToldAndTheListReloads)
{
    addNotice(QStringLiteral("2024-06-05"), QStringLiteral("own"), 0, 1);
    auto board = open();
    board->StartEdit();
    board->list().setValue(QStringLiteral("公告"), QStringLiteral("changed"));
    business->exec(QStringLiteral("delete from Zorvik_公告表"));
    // There is no row left to update, so the save returns false, ends the edit and reads the list
    // again. The count of 0 shows that the notice was not inserted anew.
    EXPECT_FALSE(board->SaveNotice());
    EXPECT_FALSE(board->isEditing());
    EXPECT_TRUE(board->list().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from Zorvik_公告表")), 0);
}

TEST_P(NoticeBoardTest, TheRankingTakesTheMonthsTop14OfTheBranch)
{
    // Sixteen sellers, two more than the ranking takes: 0 and 1 sell for 5 and the others for 10,
    // so the first two drop out.
    for (int i = 0; i < 16; ++i)
        addSale(QStringLiteral("S%1").arg(i), i, i < 2 ? "5" : "10", QStringLiteral("2024-06-11"),
                1);
    // Two sales of 100 that would put their sellers on top if they counted: one is from the last
    // day of May, the other from branch 2. The sale on the first of June does count and lifts 员15
    // to 10 + 1 = 11.
    addSale(QStringLiteral("P1"), 0, "100", QStringLiteral("2024-05-31"), 1);
    addSale(QStringLiteral("B1"), 1, "100", QStringLiteral("2024-06-02"), 2);
    addSale(QStringLiteral("T1"), 15, "1", QStringLiteral("2024-06-01"), 1);
    auto board = open();
    board->OpenRanking();
    const Dataset &ranking = board->ranking();
    QStringList expected{QStringLiteral("员15")};
    // 员02 to 员14 are level at 10 and are expected in rising order; with 员15 in front they make 14.
    for (int i = 2; i < 15; ++i)
        expected << QStringLiteral("员%1").arg(i, 2, 10, QChar(u'0'));
    EXPECT_EQ(column(ranking, QStringLiteral("销售人员")), expected);
    EXPECT_EQ(ranking.valueAt(0, QStringLiteral("销售额")).toString().toDouble(), 11);
    // An operator who sees every branch ranks them all.
    session.AllBranchesFlag = 1;
    // The ranking is read again to take in the new flag. With branch 2 included, 员01 has 5 + 100 =
    // 105 and leads.
    board->OpenRanking();
    EXPECT_EQ(board->ranking().valueAt(0, QStringLiteral("销售人员")).toString(),
              QStringLiteral("员01"));
}

TEST_P(NoticeBoardTest, ThePanelAndTheAmountsNeedTheirRights)
{
    // Each operator holds one right and lacks the other: 136 lets him manage and 11 lets him see
    // amounts, and neither brings the other with it. The board stays open across the change, so
    // the rights are asked for at each call.
    actAs(5, 1, {136});
    auto board = open();
    EXPECT_TRUE(board->MayManage());
    EXPECT_FALSE(board->MayShowAmounts());
    actAs(6, 1, {11});
    EXPECT_FALSE(board->MayManage());
    EXPECT_TRUE(board->MayShowAmounts());
}

INSTANTIATE_TEST_SUITE_P(Engines, NoticeBoardTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
