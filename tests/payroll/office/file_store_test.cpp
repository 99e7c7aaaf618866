/*
 * Checks FileStoreRules over the table filedepot: which rows an operator sees, what an upload or a
 * replacement stores, and what export, deletion, fixing and preview do with a row. addRow writes
 * rows by plain SQL, so they come before open() or a new Open() for the list to hold them.
 * Replacing, exporting and fixing work on the current row, which a test picks with locate where it
 * matters. A replacement takes two calls, StartReplacement and then Replace, and in between
 * search, upload, deletion and export refuse.
 */
#include "core/data/transaction.h"
#include "core/text/gbk.h"
#include "payroll/office/file_store.h"
#include "tests/payroll/office/office_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class FileStoreTest : public OfficeFixture {
protected:
    // A row as another tool left it: owner, public flag, fixed flag, kind and bytes.
    int addRow(const QString &name, int owner, int shown = 0, int fixed = 0,
               const QString &kind = QStringLiteral("其它文件"),
               const QByteArray &bytes = QByteArrayLiteral("old"))
    {
        // filesize is written as 0KB whatever the bytes are. A test that later reads 0KB next to
        // the old name knows that the row was left alone.
        business->exec(
            QStringLiteral("insert into filedepot(filetype,filename,filesize,userid,"
                           "censor,showall,shopid,filecontents) "
                           "values (:k,:n,'0KB',:u,:c,:s,1,:b)"),
            {{"k", kind}, {"n", name}, {"u", owner}, {"c", fixed}, {"s", shown}, {"b", bytes}});
        // The highest autoid belongs to the row just inserted, which holds as long as ids rise and
        // nobody else writes at the same time.
        return count(QStringLiteral("select max(autoid) from filedepot"));
    }
    std::unique_ptr<FileStoreRules> open()
    {
        auto store = std::make_unique<FileStoreRules>(session, *dm, messages);
        store->Open();
        return store;
    }
    static QStringList names(FileStoreRules &store)
    {
        // Sorted, so a test compares which files are seen and does not depend on the order of the
        // list.
        QStringList result = column(store.list(), QStringLiteral("filename"));
        result.sort();
        return result;
    }
    QByteArray contents(int autoid)
    {
        return business
            ->scalar(QStringLiteral("select filecontents from filedepot where autoid=:id"),
                     {{"id", autoid}})
            .toByteArray();
    }
};

TEST_P(FileStoreTest, TheOpeningListTakesThe500NewestFiles)
{
    {
        // The 501 inserts share one transaction, committed and closed before the store reads the
        // table.
        Transaction transaction(*business);
        // Names run from f001 to f501. That is one row more than the list takes, so the oldest,
        // f001, is the one that drops out.
        for (int i = 1; i <= 501; ++i)
            addRow(QStringLiteral("f%1").arg(i, 3, 10, QChar(u'0')), 1000);
        transaction.commit();
    }
    auto store = open();
    EXPECT_EQ(store->list().recordCount(), 500);
    EXPECT_FALSE(store->list().locate(QStringLiteral("filename"), QStringLiteral("f001")));
    EXPECT_TRUE(store->list().locate(QStringLiteral("filename"), QStringLiteral("f501")));
}

TEST_P(FileStoreTest, AnOperatorSeesHisOwnAndPublicRowsAtOpeningAndInEverySearch)
{
    // Operator 5 owns one row. Operator 6 owns one public and three private ones, and two of the
    // private names hold % or _, the wildcards of LIKE.
    addRow(QStringLiteral("mine.doc"), 5);
    addRow(QStringLiteral("public.doc"), 6, 1);
    addRow(QStringLiteral("private.doc"), 6);
    addRow(QStringLiteral("x%') or 1=1 --.doc"), 6);
    addRow(QStringLiteral("a_b.txt"), 6);
    const QString all = QStringLiteral("全部文档"), any = QStringLiteral("全部类别");
    const struct {
        // Operator 1000 sees the private rows of others and 5 does not. For 1000 a % finds just
        // the name that contains one. For 5 the text x%') or 1=1 -- finds nothing, although a name
        // holds exactly that, because the row is private to 6: the limit on owners holds on top of
        // the search.
        int operatorId;
        const char *text; // nullptr: the opening list
        QStringList seen;
    } cases[] = {
        {1000, nullptr, {"a_b.txt", "mine.doc", "private.doc", "public.doc", "x%') or 1=1 --.doc"}},
        {1000, "%", {"x%') or 1=1 --.doc"}},
        {1000, "_", {"a_b.txt"}},
        {5, nullptr, {"mine.doc", "public.doc"}},
        {5, "", {"mine.doc", "public.doc"}},
        {5, "x%') or 1=1 --", {}},
        {5, "%", {}},
        {5, "_", {}},
        {5, "doc", {"mine.doc", "public.doc"}},
        {5, "DOC", {"mine.doc", "public.doc"}}, // letter case aside
    };
    for (const auto &c : cases) {
        // The operator is set before the store is opened, because the opening list already depends
        // on who is reading.
        session.CurrentOperatorId = c.operatorId;
        auto store = open();
        // An empty text still runs a search, while nullptr leaves the opening list as it is. For
        // operator 5 both must give the same two rows.
        if (c.text)
            store->Search(QString::fromUtf8(c.text), all, any);
        EXPECT_EQ(names(*store), c.seen) << c.operatorId << (c.text ? c.text : "(opening)");
    }
    session.CurrentOperatorId = 5;
    auto store = open();
    // A kind in place of 全部文档 narrows the list by filetype. The private rows of 6 are of this kind
    // too and must still stay out.
    store->Search(QString(), QStringLiteral("其它文件"), any);
    EXPECT_EQ(names(*store),
              QStringList{QStringLiteral("mine.doc")} + QStringList{QStringLiteral("public.doc")});
}

TEST_P(FileStoreTest, TheSizeRuleIsAppliedToTheBytesRead)
{
    const struct {
        // The size is judged in whole kilobytes, rounded down: 1049599 / 1024 gives 1024 and
        // passes, while 1049600 / 1024 gives 1025 and is refused. Both accepted files are
        // therefore stored as 1024KB.
        qsizetype bytes;
        bool accepted;
    } cases[] = {{1048576, true}, {1049599, true}, {1049600, false}};
    auto store = open();
    for (const auto &c : cases) {
        const QString path = file(QStringLiteral("f%1.doc").arg(c.bytes), c.bytes);
        ASSERT_TRUE(store->MayUpload());
        EXPECT_EQ(store->Upload(path), c.accepted) << c.bytes;
    }
    EXPECT_EQ(messages.shown.last(), QStringLiteral("上传文件不能大于 1024字节(1M),操作取消！"));
    EXPECT_EQ(rows(QStringLiteral("select filename,filesize,filetype,userid,censor,showall,shopid "
                                  "from filedepot order by autoid")),
              (QStringList{QStringLiteral("f1048576.doc|1024KB|WORD文档|1000|0|0|1"),
                           QStringLiteral("f1049599.doc|1024KB|WORD文档|1000|0|0|1")}));
    // The size column is rounded, so the length of the contents is what proves that no byte was
    // lost. The second accepted upload has autoid 2.
    EXPECT_EQ(contents(2).size(), 1049599);
    // Two log rows for three attempts: the refused file leaves none.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 操作流程 where 操作流程 like "
                                   "'文件入库新增-文件No:%'")),
              2);
}

// An empty file, uploaded or as a replacement, is stored as empty contents, never as none.
TEST_P(FileStoreTest, AnEmptyFileIsStoredAsEmptyContents)
{
    auto store = open();
    ASSERT_TRUE(store->Upload(file(QStringLiteral("empty.txt"), 0)));
    const int uploaded = count(QStringLiteral("select max(autoid) from filedepot"));
    const int replaced = addRow(QStringLiteral("old.txt"), 1000);
    // addRow went past the store, so the list is read again before the row can be located in it.
    store->Open();
    ASSERT_TRUE(store->list().locate(QStringLiteral("autoid"), replaced));
    ASSERT_TRUE(store->StartReplacement());
    ASSERT_TRUE(store->Replace(file(QStringLiteral("empty2.txt"), 0)));
    // The test for null has to be made in SQL. contents() returns an empty array for null as well
    // as for empty contents, so the loop below could not tell them apart.
    EXPECT_EQ(rows(QStringLiteral("select autoid,filesize from filedepot where filecontents is "
                                  "not null order by autoid")),
              (QStringList{QStringLiteral("%1|0KB").arg(uploaded),
                           QStringLiteral("%1|0KB").arg(replaced)}));
    for (int autoid : {uploaded, replaced})
        EXPECT_TRUE(contents(autoid).isEmpty());
}

TEST(StoredFiles, KindComesFromTheExtensionWithItsLetterCase)
{
    const struct {
        // The extension has to match exactly: .doc is a Word file, but .DOC and .docx fall under
        // 其它文件. So does .png, although .jpg and .bmp count as pictures.
        const char *path, *kind;
    } cases[] = {{"/a/b.doc", "WORD文档"}, {"b.xls", "Excel表格"}, {"c.jpg", "图像文件"},
                 {"d.bmp", "图像文件"},    {"e.DOC", "其它文件"},  {"f", "其它文件"},
                 {"g.docx", "其它文件"},   {"h.png", "其它文件"}};
    for (const auto &c : cases)
        EXPECT_EQ(StoredFileKind(QString::fromUtf8(c.path)), QString::fromUtf8(c.kind)) << c.path;
}

TEST(StoredFiles, LongNamesKeepTheirExtensionAndStoredNamesBecomePlainFileNames)
{
    // The character 0x6587 takes two bytes in GBK, so this name measures 60 * 2 + 4 = 124 bytes.
    // The stored name has room for 100: 48 characters and .doc make 48 * 2 + 4 = 100. The cut is
    // taken from the stem, since the extension decides the kind.
    const QString longName = QString(60, QChar(0x6587)) + QStringLiteral(".doc");
    const QString stored = StoredFileName(QStringLiteral("/tmp/") + longName);
    EXPECT_EQ(GbkByteLength(stored), 100);
    EXPECT_TRUE(stored.endsWith(QStringLiteral(".doc")));
    EXPECT_EQ(StoredFileName(QStringLiteral("/x/short.txt")), QStringLiteral("short.txt"));
    const struct {
        // Whatever stands before the last slash or backslash is dropped, and so are control
        // characters such as line breaks and tabs. Where no usable name remains, as with .. or a
        // lone slash, the result is empty.
        const char *stored, *plain;
    } cases[] = {{"a.doc", "a.doc"},
                 {"../../etc/passwd", "passwd"},
                 {"C:\\Windows\\x.exe", "x.exe"},
                 {"a\nb\t.doc", "ab.doc"},
                 {"..", ""},
                 {"/", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(PlainFileName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.plain))
            << c.stored;
}

TEST_P(FileStoreTest, ExportForcesWordAndExcelExtensionsAndOpensOnlyDocumentsAndPictures)
{
    const QString noOpen = QStringLiteral("可执行程序，已下载到本地计算机，自动打开操作取消~！");
    const struct {
        // `kind` is the stored filetype and `chosen` the name asked for. Word and Excel rows
        // settle the extension themselves: a.DOC becomes a.doc, x becomes x.doc and s.txt becomes
        // s.xls. Other kinds keep the chosen name but need an extension, so pic and other are
        // refused.
        const char *kind, *chosen;
        bool open;
        const char *written; // nullptr: refused
        // Just p.jpg and r.pdf are expected to open. The Word row with the chosen name w.exe is
        // written as w.doc and still not opened.
        bool opened;
    } cases[] = {
        {"WORD文档", "a.DOC", false, "a.doc", false},
        {"WORD文档", "x", false, "x.doc", false},
        {"Excel表格", "s.txt", false, "s.xls", false},
        {"图像文件", "pic", false, nullptr, false},
        {"其它文件", "other", true, nullptr, false},
        {"其它文件", "setup.exe", true, "setup.exe", false},
        {"其它文件", "SETUP.BAT", true, "SETUP.BAT", false},
        {"其它文件", "run.sh", true, "run.sh", false},
        {"其它文件", "x.desktop", true, "x.desktop", false},
        {"其它文件", "page.html", true, "page.html", false},
        {"WORD文档", "w.exe", true, "w.doc", false},
        {"图像文件", "p.jpg", true, "p.jpg", true},
        {"其它文件", "r.pdf", true, "r.pdf", true},
    };
    for (const auto &c : cases) {
        // The table is emptied for each case, so the row added next is the only one and thus the
        // current one.
        business->exec(QStringLiteral("delete from filedepot"));
        // Each row gets the same script bytes, so the difference between p.jpg, which opens, and
        // run.sh, which does not, can come only from kind and name.
        addRow(QStringLiteral("stored"), 1000, 0, 0, QString::fromUtf8(c.kind),
               QByteArrayLiteral("#!/bin/sh\n"));
        auto store = open();
        // Cleared so that a message found below belongs to this case and not to an earlier one.
        messages.shown.clear();
        ASSERT_TRUE(store->PrepareExport(c.open));
        const std::optional<QUrl> url =
            store->Export(dir.filePath(QString::fromUtf8(c.chosen)), c.open);
        if (!c.written) {
            EXPECT_FALSE(url) << c.chosen;
            EXPECT_EQ(messages.shown.last(),
                      QStringLiteral("请加上文档的后缀名以确定文件格式再下载~！"));
            continue;
        }
        const QString written = dir.filePath(QString::fromUtf8(c.written));
        ASSERT_TRUE(url) << c.chosen;
        // Export has three results: no value when it was refused, an empty URL when the file was
        // written but is not to be opened, and the URL of the file when it is.
        EXPECT_EQ(url->isEmpty(), !c.opened) << c.chosen;
        if (c.opened)
            EXPECT_EQ(url->toLocalFile(), QFileInfo(written).absoluteFilePath());
        else if (c.open)
            EXPECT_EQ(messages.shown.last(), noOpen) << c.chosen;
        QFile out(written);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_EQ(out.readAll(), QByteArrayLiteral("#!/bin/sh\n"));
        // The written script must not be executable, and group and others get no rights. Qt
        // reports the rights of the owner and those of the current user separately, so both pairs
        // are expected. The mask 0x7777 keeps one digit each for owner, user, group and others.
        EXPECT_EQ(out.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser)
            << c.written;
        out.remove();
    }
}

TEST_P(FileStoreTest, AnExistingFileIsOverwrittenOnlyAfterTheQuestion)
{
    addRow(QStringLiteral("a.doc"), 1000, 0, 0, QStringLiteral("WORD文档"), "new");
    // The existing file has three bytes, as many as the stored contents, so the bytes and not the
    // length show which of the two is on disk at the end.
    const QString path = file(QStringLiteral("a.doc"), 3, 'o');
    auto store = open();
    // One No is queued, for the first export, which then returns no value. The second export meets
    // no queued answer and overwrites.
    messages.answers = {Messages::Answer::No};
    EXPECT_FALSE(store->Export(path, false));
    EXPECT_EQ(messages.asked.last(), path + QStringLiteral("[此文件已存在,是否覆盖？]"));
    EXPECT_TRUE(store->Export(path, false));
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    EXPECT_EQ(in.readAll(), QByteArrayLiteral("new"));
}

TEST_P(FileStoreTest, DeleteWalksTheSelectedRowsAndKeepsFixedOnesSilently)
{
    addRow(QStringLiteral("a"), 1000);
    addRow(QStringLiteral("b"), 1000, 0, 1);
    addRow(QStringLiteral("c"), 1000);
    addRow(QStringLiteral("d"), 1000);
    auto store = open(); // d, c, b, a
    // Fixed after the list was read, by a tool that writes the flag as -1.
    business->exec(QStringLiteral("update filedepot set censor=-1 where filename='c'"));
    // The indexes stand for d, c and b. Only d goes: b was fixed from the start, and c is fixed in
    // the table although the list read earlier says otherwise, so the flag has to be checked in
    // the table. The result is true even though two of the three rows stay.
    EXPECT_TRUE(store->Delete({0, 1, 2}));
    EXPECT_EQ(names(*store),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(messages.shown, QStringList());
}

TEST_P(FileStoreTest, AReplacementPendingRefusesTheOtherActionsUntilItEnds)
{
    const int fixed = addRow(QStringLiteral("fixed.doc"), 1000, 0, 1);
    const int id = addRow(QStringLiteral("b.doc"), 1000);
    auto store = open();
    ASSERT_TRUE(store->list().locate(QStringLiteral("autoid"), fixed));
    // A fixed row cannot be replaced, so nothing becomes pending here.
    EXPECT_FALSE(store->StartReplacement());
    EXPECT_EQ(
        messages.shown.last(),
        QStringLiteral("档案已固定档案，不能修改，如要修改请再次执行固档操作进行取消固定档案!"));
    ASSERT_TRUE(store->list().locate(QStringLiteral("autoid"), id));
    ASSERT_TRUE(store->StartReplacement());
    EXPECT_TRUE(store->replacementPending());
    EXPECT_FALSE(store->Search(QString(), QStringLiteral("全部文档"), QStringLiteral("全部类别")));
    EXPECT_FALSE(store->MayUpload());
    EXPECT_FALSE(store->Delete({0}));
    EXPECT_FALSE(store->PrepareExport(false));
    // The first message is the one about the fixed row above, so the comparison starts at the
    // second. Each refused action has its own text.
    EXPECT_EQ(messages.shown.mid(1),
              (QStringList{QStringLiteral("请先取消修改操作再进行查询~！"),
                           QStringLiteral("请先取消修改操作再进行新增文档入库~！"),
                           QStringLiteral("请先取消修改操作再进行删除~！"),
                           QStringLiteral("请先取消修改操作再进行文档导出~！")}));
    // 取消修改 ends it; so does a replacement.
    EXPECT_FALSE(store->StartReplacement());
    // A second StartReplacement while one is pending cancels it and returns false, just as a
    // refusal does. replacementPending() is what tells the two apart.
    EXPECT_FALSE(store->replacementPending());
    ASSERT_TRUE(store->StartReplacement());
    EXPECT_TRUE(store->Replace(file(QStringLiteral("new.xls"), 2048, 'n')));
    EXPECT_FALSE(store->replacementPending());
    // Name, kind and size follow the new file, 2048 bytes giving 2KB, while the row keeps its
    // autoid.
    EXPECT_EQ(rows(QStringLiteral("select filename,filetype,filesize from filedepot where "
                                  "autoid=:id"),
                   {{"id", id}}),
              QStringList{QStringLiteral("new.xls|Excel表格|2KB")});
    EXPECT_EQ(contents(id), QByteArray(2048, 'n'));
}

TEST_P(FileStoreTest, AFixedRowIsNeverReplacedEvenWhenFixedAMomentAgo)
{
    const int id = addRow(QStringLiteral("b.doc"), 1000);
    auto store = open();
    ASSERT_TRUE(store->StartReplacement());
    // StartReplacement has already accepted the row and the list still shows it as not fixed.
    // Replace therefore has to look at the flag in the table once more before it writes.
    business->exec(QStringLiteral("update filedepot set censor=1"));
    EXPECT_FALSE(store->Replace(file(QStringLiteral("new.doc"), 10)));
    EXPECT_EQ(rows(QStringLiteral("select filename from filedepot")),
              QStringList{QStringLiteral("b.doc")});
    EXPECT_EQ(contents(id), QByteArrayLiteral("old"));
}

TEST_P(FileStoreTest, AFailedUploadOrReplacementWritesNothing)
{
    const int id = addRow(QStringLiteral("b.doc"), 1000);
    auto store = open();
    // The log row cannot be written: the row and its contents go back with it.
    business->execDirect(QStringLiteral("DROP TABLE 操作流程"));
    // The failure reaches the caller as an exception, not as a false result. The one row counted
    // next is the one from addRow.
    EXPECT_ANY_THROW(store->Upload(file(QStringLiteral("n.doc"), 10)));
    EXPECT_EQ(count(QStringLiteral("select count(*) from filedepot")), 1);
    // This step still succeeds without the log table; it is Replace that fails.
    ASSERT_TRUE(store->StartReplacement());
    EXPECT_ANY_THROW(store->Replace(file(QStringLiteral("n.doc"), 10)));
    EXPECT_EQ(rows(QStringLiteral("select filename,filesize from filedepot")),
              QStringList{QStringLiteral("b.doc|0KB")});
    EXPECT_EQ(contents(id), QByteArrayLiteral("old"));
}

TEST_P(FileStoreTest, FixingStoresOneAndTheEditPanelBelongsToTheUploader)
{
    addRow(QStringLiteral("theirs.doc"), 6, 1);
    // Operators 5 and 6 get the same rights, so only the ownership of the row decides between
    // them. It is public, which lets 5 see it at all.
    actAs(5, 1, {229, 232});
    auto store = open();
    EXPECT_FALSE(store->OpenEditPanel());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("您没有查看所有的权限和更改别人的上传资料~！"));
    // The store was opened as operator 5 and is kept, so OpenEditPanel must ask for the operator
    // at the time of the call.
    actAs(6, 1, {229, 232});
    EXPECT_TRUE(store->OpenEditPanel());
    store->list().setValue(QStringLiteral("type"), QStringLiteral("合同"));
    store->list().setValue(QStringLiteral("showall"), 0);
    EXPECT_TRUE(store->SaveEditPanel());
    EXPECT_TRUE(store->ToggleFixed());
    EXPECT_EQ(rows(QStringLiteral("select type,showall,censor from filedepot")),
              QStringList{QStringLiteral("合同|0|1")});
    EXPECT_TRUE(store->currentFixed());
    // Once fixed, the row refuses the edit panel even to its uploader.
    EXPECT_FALSE(store->OpenEditPanel());
    // The categories are the types in use, with 全部类别 put in front; 合同 is there because the panel
    // has just saved it.
    EXPECT_EQ(store->Categories(),
              (QStringList{QStringLiteral("全部类别"), QStringLiteral("合同")}));
}

TEST_P(FileStoreTest, PreviewDecodesFromTheJpegStartAndNothingWithoutOne)
{
    // The three bytes HDR stand before ff d8 ff, which starts a JPEG, so the picture begins at
    // offset 3. The escape \xe0 ends at the r of rest, since r is no hex digit; a text beginning
    // with a to f would be read as part of it.
    const QByteArray jpeg = QByteArrayLiteral("HDR\xff\xd8\xff\xe0rest");
    const struct {
        // Letter case does not count here, unlike in StoredFileKind: a.JPG has kind 1. A jpg
        // without the start marker keeps kind 1 but gives no data, gif and ico are handed over as
        // stored, and a doc has kind 0 and no data.
        const char *name;
        QByteArray bytes;
        int kind;
        QByteArray shown;
    } cases[] = {{"a.JPG", jpeg, 1, jpeg.mid(3)},
                 {"b.jpg", "no marker", 1, {}},
                 {"c.gif", "GIF89a", 3, "GIF89a"},
                 {"d.ico", "ico", 4, "ico"},
                 {"e.doc", "doc", 0, {}}};
    for (const auto &c : cases) {
        business->exec(QStringLiteral("delete from filedepot"));
        addRow(QString::fromUtf8(c.name), 1000, 0, 0, QStringLiteral("图像文件"), c.bytes);
        auto store = open();
        EXPECT_EQ(store->PreviewKind(), c.kind) << c.name;
        EXPECT_EQ(store->PreviewData(), c.shown) << c.name;
    }
}

// The two StoredFiles tests are not part of this suite. They call plain functions without a
// database and so run once, not once for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, FileStoreTest, ::testing::ValuesIn(testEngines()),
                         EngineParamName());

} // namespace
