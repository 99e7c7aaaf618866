#include "payroll/office/daily_notes.h"
#include "payroll/office/file_store.h"
#include "payroll/office/notice_board.h"
#include "tests/payroll/office/office_fixture.h"
#include "tests/support/rendezvous.h"

#include <QSqlQuery>

#include <thread>

namespace {

// One operator's machine at the document store: its own connection and local file.
struct StoreDesk {
    explicit StoreDesk(const DatabasePtr &business)
        : local(openEmptyDatabase(Engine::SQLite))
    {
        session.DeploymentType = QStringLiteral("单机");
        session.CurrentOperatorId = 1000;
        session.OperatorName = QStringLiteral("系统管理员");
        session.CurrentBranchId = 1;
        session.CurrentDate = QDate(2024, 6, 11);
        dm = std::make_unique<DataModule>(session, Database::open(business->target()), local);
        store = std::make_unique<FileStoreRules>(session, *dm, messages);
        store->Open();
    }

    Session session;
    DatabasePtr local;
    std::unique_ptr<DataModule> dm;
    RecordedMessages messages;
    std::unique_ptr<FileStoreRules> store;
};

class OfficeConcurrencyTest : public OfficeFixture {
protected:
    void SetUp() override
    {
        if (GetParam() != Engine::PostgreSQL)
            GTEST_SKIP() << "an in-memory SQLite account set has one connection";
        OfficeFixture::SetUp();
    }
    // A stored row of operator 1000 with the contents "old".
    void addRow()
    {
        business->exec(
            QStringLiteral(
                "insert into filedepot(filetype,filename,filesize,userid,censor,showall,shopid,"
                "filecontents) values ('WORD文档','old.doc','0KB',1000,0,0,1,:b)"),
            {{"b", QByteArrayLiteral("old")}});
    }
    // Runs the two steps at once, each on a desk of its own that has opened the store.
    void atOnce(const std::function<void(StoreDesk &)> &first,
                const std::function<void(StoreDesk &)> &second)
    {
        Rendezvous bothOpen(2);
        const auto run = [&](const std::function<void(StoreDesk &)> &step) {
            StoreDesk desk(business);
            bothOpen.arriveAndWait();
            try {
                step(desk);
            } catch (const std::exception &) {
                // A step the other one made fail leaves the row as the checks expect.
            }
        };
        std::jthread a(run, first);
        std::jthread b(run, second);
    }
    // The name and contents of every stored row, as "name|contents".
    QStringList stored()
    {
        QStringList result;
        QSqlQuery query = business->exec(
            QStringLiteral("select filename,filecontents from filedepot order by autoid"));
        while (query.next())
            result << query.value(0).toString() + u'|' +
                          QString::fromLatin1(query.value(1).toByteArray().left(3));
        return result;
    }
};

// Fixing a file while another operator deletes or replaces it: a fixed file is whole, from one
// upload; the other operator's step either came first or found it fixed.
TEST_P(OfficeConcurrencyTest, AFileFixedWhileDeletedOrReplacedStaysWhole)
{
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replace" : "delete");
        business->exec(QStringLiteral("delete from filedepot"));
        addRow();
        const QString newer = file(QStringLiteral("new.doc"), 10, 'n');
        atOnce([](StoreDesk &desk) { desk.store->ToggleFixed(); },
               [&](StoreDesk &desk) {
                   if (!replacing) {
                       desk.store->Delete({0});
                   } else if (desk.store->StartReplacement()) {
                       desk.store->Replace(newer);
                   }
               });
        const QStringList rows = stored();
        if (rows.isEmpty())
            continue; // deleted before it was fixed
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows.first() == QStringLiteral("old.doc|old") ||
                    rows.first() == QStringLiteral("new.doc|nnn"))
            << rows.first().toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from filedepot where censor<>0")), 1);
    }
}

// Two replacements of one file at once: the row and its contents come from one upload.
TEST_P(OfficeConcurrencyTest, TwoReplacementsLeaveTheRowAndContentsOfOneUpload)
{
    addRow();
    const QString a = file(QStringLiteral("a.doc"), 10, 'a');
    const QString b = file(QStringLiteral("b.doc"), 10, 'b');
    const auto replaceWith = [](const QString &path) {
        return [path](StoreDesk &desk) {
            if (desk.store->StartReplacement())
                desk.store->Replace(path);
        };
    };
    atOnce(replaceWith(a), replaceWith(b));
    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first() == QStringLiteral("a.doc|aaa") ||
                rows.first() == QStringLiteral("b.doc|bbb"))
        << rows.first().toStdString();
}

// Two uploads at once each get a row of their own.
TEST_P(OfficeConcurrencyTest, TwoUploadsAtOnceGetAnAutoidEach)
{
    const QString a = file(QStringLiteral("a.doc"), 10, 'a');
    const QString b = file(QStringLiteral("b.doc"), 10, 'b');
    atOnce([&](StoreDesk &desk) { desk.store->Upload(a); },
           [&](StoreDesk &desk) { desk.store->Upload(b); });
    QStringList rows = stored();
    rows.sort();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("a.doc|aaa"), QStringLiteral("b.doc|bbb")}));
    EXPECT_EQ(count(QStringLiteral("select count(distinct autoid) from filedepot")), 2);
}

// A note or a notice edited here while another operator deletes it on his computer: the save
// says so, saves nothing in its place and reloads the list.
TEST_P(OfficeConcurrencyTest, ANoteOrNoticeDeletedElsewhereWhileEditedIsNotSavedInItsPlace)
{
    StoreDesk elsewhere(business);
    const auto savedNothing = [&](RegisterRules &here, bool saved, const char *table) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(saved);
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_FALSE(here.isEditing());
        EXPECT_TRUE(here.list().isEmpty());
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QString::fromUtf8(table))),
                  0);
        messages.shown.clear();
    };

    business->exec(QStringLiteral("insert into 日常记录(日期,类别,标题,经手人,完成,事务,联系,备注,"
                                  "shopid) values ('2024-06-01','信息','甲',7,0,'','','',1)"));
    DailyNoteRules notes(session, *dm, messages);
    DailyNoteRules notesThere(elsewhere.session, *elsewhere.dm, elsewhere.messages);
    notes.OpenNotes();
    notesThere.OpenNotes();
    ASSERT_TRUE(notes.Modify());
    notes.list().setValue(QStringLiteral("备注"), QStringLiteral("改"));
    ASSERT_TRUE(notesThere.DeleteNote());
    QString focus;
    savedNothing(notes, notes.SaveNote(focus), "日常记录");

    business->exec(QStringLiteral("insert into Zorvik_公告表(日期,公告,公开,shopid) values "
                                  "('2024-06-05','own',0,1)"));
    NoticeBoardRules board(session, *dm, messages);
    NoticeBoardRules boardThere(elsewhere.session, *elsewhere.dm, elsewhere.messages);
    board.OpenNotices();
    boardThere.OpenNotices();
    board.StartEdit();
    board.list().setValue(QStringLiteral("公告"), QStringLiteral("改"));
    ASSERT_TRUE(boardThere.DeleteNotice());
    savedNothing(board, board.SaveNotice(), "Zorvik_公告表");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, OfficeConcurrencyTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());
