/*
 * Drives DailyNoteRules against a database and checks the list, the table 日常记录 and the recorded
 * messages. addNote writes rows by plain SQL, past the rules, so a test adds them before open() or
 * calls OpenNotes or SearchNotes afterwards to see them. Opening reads the open notes of the
 * operator's branch, a search reads anew, and the done filter works over the rows last read. New
 * or Modify starts an edit and SaveNote ends it, unless a required field is empty.
 */
#include "payroll/office/daily_notes.h"
#include "tests/payroll/office/office_fixture.h"

#include <gtest/gtest.h>

namespace {

class DailyNotesTest : public OfficeFixture {
protected:
    // `customer` goes into 标题, `task` into 事务 and `contact` into 联系. The handler 7 and the day
    // 2024-06-01 differ from the operator 1000 and the day 2024-06-11 that a save writes, so a
    // test can tell whether a save replaced them.
    void addNote(const QString &category, const QString &customer, const QString &task,
                 const QString &contact, int done, int branch = 1)
    {
        business->exec(QStringLiteral("insert into 日常记录(日期,类别,标题,经手人,完成,事务,联系,"
                                      "备注,shopid) values ('2024-06-01',:c,:t,7,:d,:s,:l,'',:b)"),
                       {{"c", category},
                        {"t", customer},
                        {"d", done},
                        {"s", task},
                        {"l", contact},
                        {"b", branch}});
    }
    std::unique_ptr<DailyNoteRules> open()
    {
        auto notes = std::make_unique<DailyNoteRules>(session, *dm, messages);
        notes->OpenNotes();
        return notes;
    }
    static QStringList customers(const Dataset &list)
    {
        return column(list, QStringLiteral("标题"));
    }
};

TEST_P(DailyNotesTest, ANoteNeedsCategoryThenCustomerAndADailyOneIsSavedDone)
{
    auto notes = open();
    ASSERT_TRUE(notes->New());
    QString focus;
    // A refused save names the first empty field in `focus` and leaves the note in editing. That
    // is why the same note can be filled in step by step below, until the third SaveNote accepts
    // it.
    EXPECT_FALSE(notes->SaveNote(focus));
    EXPECT_EQ(focus, QStringLiteral("类别"));
    notes->list().setValue(QStringLiteral("类别"), QStringLiteral("信息"));
    EXPECT_FALSE(notes->SaveNote(focus));
    EXPECT_EQ(focus, QStringLiteral("标题"));
    EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("登记类别不能为空,请重新输入!"),
                                           QStringLiteral("标题数据不能为空,请重新输入!")}));
    // The customer's text no longer marks a note done; the category 日常 does.
    notes->list().setValue(QStringLiteral("标题"), QStringLiteral("日常"));
    EXPECT_TRUE(notes->SaveNote(focus));
    ASSERT_TRUE(notes->New());
    notes->list().setValue(QStringLiteral("类别"), QStringLiteral("日常"));
    notes->list().setValue(QStringLiteral("标题"), QStringLiteral("王五"));
    EXPECT_TRUE(notes->SaveNote(focus));
    // rows() gives one string for each row, its columns joined with |. Sorting by 自动编号 puts the
    // two notes in the order they were saved.
    EXPECT_EQ(rows(QStringLiteral("select 类别,标题,完成,经手人,shopid,日期 from 日常记录 "
                                  "order by 自动编号")),
              (QStringList{QStringLiteral("信息|日常|0|1000|1|2024-06-11"),
                           QStringLiteral("日常|王五|1|1000|1|2024-06-11")}));
    // Saved done, it leaves the list of open notes.
    EXPECT_EQ(customers(notes->list()), QStringList{QStringLiteral("日常")});
}

TEST_P(DailyNotesTest, ModifyingMakesTheOperatorTheHandlerAndTheDay)
{
    addNote(QStringLiteral("信息"), QStringLiteral("甲"), QString(), QString(), 0);
    auto notes = open();
    ASSERT_TRUE(notes->Modify());
    // An edit under way gives a text as the reason not to close.
    EXPECT_FALSE(notes->closingRefusal().isEmpty());
    QString focus;
    // No field is changed before this save, so the new handler and day come from the rules
    // themselves: 7 becomes 1000 and 2024-06-01 becomes 2024-06-11.
    EXPECT_TRUE(notes->SaveNote(focus));
    EXPECT_EQ(rows(QStringLiteral("select 经手人,日期 from 日常记录")),
              QStringList{QStringLiteral("1000|2024-06-11")});
}

TEST_P(DailyNotesTest, TheOpeningListAndTheDoneFilterOverTheRowsRead)
{
    addNote(QStringLiteral("信息"), QStringLiteral("open1"), QString(), QString(), 0);
    addNote(QStringLiteral("信息"), QStringLiteral("done1"), QString(), QString(), 1);
    // The operator works in branch 1, so this note of branch 2 stays out of all the lists below,
    // whatever the filter.
    addNote(QStringLiteral("信息"), QStringLiteral("other"), QString(), QString(), 0, 2);
    // A done flag written as -1 by an older tool still reads as done.
    addNote(QStringLiteral("信息"), QStringLiteral("done2"), QString(), QString(), -1);
    auto notes = open();
    EXPECT_EQ(customers(notes->list()), QStringList{QStringLiteral("open1")});
    // The filter narrows the rows already read and fetches none. Opening read just open1, which is
    // not done, so nothing is left to show.
    notes->SetDoneFilter(DailyNoteRules::DoneFilter::Done);
    EXPECT_EQ(customers(notes->list()), QStringList());
    // An empty text matches all notes of the branch, done or not. The filter set above is still in
    // force, so only the two done ones show.
    ASSERT_TRUE(notes->SearchNotes(DailyNoteRules::AllColumns, QString()));
    EXPECT_EQ(customers(notes->list()),
              (QStringList{QStringLiteral("done1"), QStringLiteral("done2")}));
    // open1 comes back with no new search, which shows that the search had read it and the filter
    // had merely hidden it.
    notes->SetDoneFilter(DailyNoteRules::DoneFilter::All);
    EXPECT_EQ(
        customers(notes->list()),
        (QStringList{QStringLiteral("open1"), QStringLiteral("done1"), QStringLiteral("done2")}));
}

TEST_P(DailyNotesTest, EachSearchModeSearchesItsColumnsBoundAndEscaped)
{
    addNote(QStringLiteral("信息"), QStringLiteral("张三"), QStringLiteral("送货50%"),
            QStringLiteral("138"), 0);
    addNote(QStringLiteral("订货"), QStringLiteral("李四"), QStringLiteral("询价"),
            QStringLiteral("张_家"), 1);
    addNote(QStringLiteral("其它"), QStringLiteral("Abc公司"), QStringLiteral("安装调试"),
            QStringLiteral("13800001111"), 0);
    // Another branch's note holds the same texts: no search finds it.
    addNote(QStringLiteral("其它"), QStringLiteral("外店"), QStringLiteral("送货50%询价安装调试"),
            QStringLiteral("张_家13800001111"), 0, 2);
    // Texts of one or two characters and longer ones, each kind of search index.
    const struct {
        // `found` holds the 标题 of the notes expected. % and _ count as plain characters: % in Task
        // finds the note with 送货50% alone, and _ in Contact the one with 张_家. The text with quotes
        // is a value to look for, so it finds nothing instead of everything. 张 in AllColumns
        // expects 张三 only, although the 联系 of 李四 holds 张 too; the Contact mode is the one that
        // finds him.
        int mode;
        const char *text;
        QStringList found;
    } cases[] = {
        {DailyNoteRules::AllColumns, "张", {"张三"}},
        {DailyNoteRules::AllColumns, "询价", {"李四"}},
        {DailyNoteRules::Customer, "李", {"李四"}},
        {DailyNoteRules::Contact, "张", {"李四"}},
        {DailyNoteRules::Contact, "_", {"李四"}},
        {DailyNoteRules::Task, "%", {"张三"}},
        {DailyNoteRules::Task, "x' or '1'='1", {}},
        {DailyNoteRules::AllColumns, "abc", {"Abc公司"}},
        {DailyNoteRules::AllColumns, "aB", {"Abc公司"}},
        {DailyNoteRules::AllColumns, "装调试", {"Abc公司"}},
        {DailyNoteRules::Customer, "装调", {}},
        {DailyNoteRules::Contact, "0000111", {"Abc公司"}},
        {DailyNoteRules::Contact, "公司", {}},
        {DailyNoteRules::Task, "50%", {"张三"}},
        {DailyNoteRules::Task, "Abc", {}},
    };
    auto notes = open();
    // 李四 is a done note, and the filter in force at opening would keep him out of the results.
    notes->SetDoneFilter(DailyNoteRules::DoneFilter::All);
    for (const auto &c : cases) {
        ASSERT_TRUE(notes->SearchNotes(c.mode, QString::fromUtf8(c.text)));
        EXPECT_EQ(customers(notes->list()), c.found) << c.mode << c.text;
    }
}

// The searched texts follow every write of a note: a changed note is found by its new text only,
// a deleted one no more.
TEST_P(DailyNotesTest, SearchesFollowChangedAndDeletedNotes)
{
    addNote(QStringLiteral("信息"), QStringLiteral("张三"), QStringLiteral("送货上门"),
            QStringLiteral("138"), 0);
    addNote(QStringLiteral("信息"), QStringLiteral("李四"), QStringLiteral("送货上门"),
            QStringLiteral("139"), 0);
    // These two writes go past DailyNoteRules, so whatever a search reads has to follow the table
    // and not just the saves made through the rules.
    business->exec(QStringLiteral("update 日常记录 set 事务='询价回电' where 标题='张三'"));
    business->exec(QStringLiteral("delete from 日常记录 where 标题='李四'"));
    auto notes = open();
    // Old and new text are each tried with two and with four characters. 送货 and 送货上门 find nothing,
    // since one row was changed and the other deleted; 询价 and 询价回电 find 张三.
    for (const char *text : {"送货", "送货上门", "询价", "询价回电"}) {
        ASSERT_TRUE(notes->SearchNotes(DailyNoteRules::Task, QString::fromUtf8(text)));
        const bool changed = QString::fromUtf8(text).startsWith(QStringLiteral("询价"));
        EXPECT_EQ(customers(notes->list()),
                  changed ? QStringList{QStringLiteral("张三")} : QStringList())
            << text;
    }
}

TEST_P(DailyNotesTest, DeleteDoesNothingOnAnEmptyListAndANoteDeletedMeanwhileIsNotSaved)
{
    auto notes = open();
    EXPECT_FALSE(notes->DeleteNote());
    EXPECT_EQ(messages.shown, QStringList());
    addNote(QStringLiteral("信息"), QStringLiteral("甲"), QString(), QString(), 0);
    addNote(QStringLiteral("信息"), QStringLiteral("乙"), QString(), QString(), 0);
    // The list was read while the table was empty, so it must be read again before Modify has a
    // row to work on.
    notes->OpenNotes();
    ASSERT_TRUE(notes->Modify());
    notes->list().setValue(QStringLiteral("备注"), QStringLiteral("改"));
    // 甲 is the row being edited, and it now vanishes from the table under the edit.
    business->exec(QStringLiteral("delete from 日常记录 where 标题='甲'"));
    QString focus;
    // The save finds no row to update, so it returns false, ends the edit and leaves a list
    // without 甲. The count of 1 below shows that the note was not inserted again.
    EXPECT_FALSE(notes->SaveNote(focus));
    EXPECT_FALSE(notes->isEditing());
    EXPECT_EQ(customers(notes->list()), QStringList{QStringLiteral("乙")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 日常记录")), 1);
    EXPECT_TRUE(notes->DeleteNote());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 日常记录")), 0);
}

TEST_P(DailyNotesTest, ThePickListOffersMatchingCustomersWhileEditing)
{
    // 张 matches the first customer by 名称 and the second by 联系人 (张经理). The third is there for the
    // search for %.
    business->exec(
        QStringLiteral("insert into Zorvik_客户资料(编号,名称,联系人,电话,地址,公私) values "
                       "(1,'张家五金','老王','138','东路1号',0),(2,'李记','张经理','139','西路',1),"
                       "(3,'100%纯棉','赵','137','',0)"));
    auto notes = open();
    // There are matches, but no note is being edited that could take a customer, so no pick list
    // is offered.
    EXPECT_FALSE(notes->PickListFor(QStringLiteral("张")));
    ASSERT_TRUE(notes->New());
    EXPECT_TRUE(notes->PickListFor(QStringLiteral("张")));
    EXPECT_EQ(column(notes->customers(), QStringLiteral("名称")),
              (QStringList{QStringLiteral("张家五金"), QStringLiteral("李记")}));
    EXPECT_EQ(column(notes->customers(), QStringLiteral("名称")).size(), 2);
    // Takes the current row of the pick list, here the first. 名称 goes into 标题, and 电话 and 地址 are
    // joined with a slash into 联系: 138 and 东路1号 give 138/东路1号.
    notes->TakeCustomer();
    EXPECT_EQ(notes->list().asString(QStringLiteral("标题")), QStringLiteral("张家五金"));
    EXPECT_EQ(notes->list().asString(QStringLiteral("联系")), QStringLiteral("138/东路1号"));
    // As in the note searches, % is a plain character here; as a wildcard it would bring up all
    // three customers.
    EXPECT_TRUE(notes->PickListFor(QStringLiteral("%")));
    EXPECT_EQ(column(notes->customers(), QStringLiteral("名称")),
              QStringList{QStringLiteral("100%纯棉")});
    // No match gives false, the same answer as when no note is being edited.
    EXPECT_FALSE(notes->PickListFor(QStringLiteral("无此人")));
}

TEST_P(DailyNotesTest, PrintBindsTheListAndTheTitle)
{
    session.CompanyName = QStringLiteral("某公司");
    addNote(QStringLiteral("信息"), QStringLiteral("甲"), QString(), QString(), 0);
    auto notes = open();
    const std::optional<PrintJob> job = notes->Print(0);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->templateName, QStringLiteral("日常事务表"));
    ASSERT_EQ(job->data.size(), 1);
    EXPECT_EQ(job->data.first().name, QStringLiteral("日常备忘"));
    // The title is the company name followed by the template name, so CompanyName has to be set
    // before Print is called.
    EXPECT_TRUE(
        job->variables.contains({QStringLiteral("单据标题"), QStringLiteral("某公司日常事务表")}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DailyNotesTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
