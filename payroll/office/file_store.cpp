/*
 * Keeps files as rows of filedepot and moves them between disk and database. m_list carries the
 * small columns, while the bytes go through separate statements by autoid, so an upload or
 * replacement writes the row first and its filecontents second, in one transaction. Two flags span
 * several calls: StartReplacement() must come before Replace(), and OpenEditPanel() before
 * SaveEditPanel(); a pending replacement blocks searching, uploading, deleting and exporting.
 * Methods that change or export a file check a numbered right, at the step that begins the action,
 * and tell the user of a refusal through m_messages.
 */
#include "payroll/office/file_store.h"

#include "common/login/rights.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "common/ui/form_helpers.h"
#include "core/data/dialect.h"
#include "core/data/transaction.h"
#include "core/text/gbk.h"
#include "core/text/jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <functional>

namespace {

// Shared by Open() and Search(), so the list has the same columns after either. A column set or
// read through m_list must be named here.
const QString ListColumns = QStringLiteral(
    "autoid,filetype,filename,filesize,savetime,userid,censor,note,type,showall,shopid");
// Filter entries that mean no condition. Search() compares with these exact texts, and they are
// not values to store in a row.
const QString AllKinds = QStringLiteral("全部文档");
const QString AllCategories = QStringLiteral("全部类别");
// StoredFileKind() writes these texts into filetype and ExportPath() compares with them, so
// changing one would cut existing rows off from their forced extension.
const QString WordKind = QStringLiteral("WORD文档");
const QString ExcelKind = QStringLiteral("Excel表格");
const QString FixedRefusal =
    QStringLiteral("档案已固定档案，不能修改，如要修改请再次执行固档操作进行取消固定档案!");

// The extension with its dot, letter case kept; empty when the name has none.
QString Extension(const QString &path)
{
    // The folder is dropped first, so a dot in a folder name doesn't count: "a.b/c" has no
    // extension. Only the last dot matters: "x.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

// The comparison is exact, so "a.DOC" and "a.docx" are both 其它文件. The kind later decides in
// ExportPath() whether an extension is forced.
QString StoredFileKind(const QString &path)
{
    const QString extension = Extension(path);
    if (extension == QStringLiteral(".doc"))
        return WordKind;
    if (extension == QStringLiteral(".xls"))
        return ExcelKind;
    if (extension == QStringLiteral(".jpg") || extension == QStringLiteral(".bmp"))
        return QStringLiteral("图像文件");
    return QStringLiteral("其它文件");
}

QString StoredFileSize(qint64 bytes)
{
    // Integer division drops the rest: 1023 bytes give "0KB" and 2047 bytes "1KB".
    return QString::number(bytes / 1024) + QStringLiteral("KB");
}

QString StoredFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (GbkByteLength(name) <= StoredFileNameBytes)
        return name;
    // Too long a name loses the end of its stem. With ".jpg" 4 of the 100 bytes are reserved and
    // the stem gets 96, which is 48 Chinese characters.
    QString extension = Extension(name);
    // An extension that would fill the column alone leaves no room for a stem, so it is treated as
    // part of the name and cut with it.
    if (GbkByteLength(extension) >= StoredFileNameBytes)
        extension.clear();
    const QString stem = name.left(name.size() - extension.size());
    return CutToGbkBytes(stem, StoredFileNameBytes - GbkByteLength(extension)) + extension;
}

QString PlainFileName(const QString &storedName)
{
    // Both separators count on every platform, since a name may have been stored on another one:
    // "x\y/b:c.doc" becomes "bc.doc".
    const qsizetype folder = std::max(storedName.lastIndexOf(u'/'), storedName.lastIndexOf(u'\\'));
    QString name;
    for (const QChar c : storedName.mid(folder + 1)) {
        if (c.category() != QChar::Other_Control && c != u':')
            name += c;
    }
    name = name.trimmed();
    // "." and ".." name folders, not files, so they give an empty name. This is tested after
    // trimming, which could otherwise uncover them.
    return name == QStringLiteral(".") || name == QStringLiteral("..") ? QString() : name;
}

// For Word and Excel rows a different extension is replaced and a missing one added: "plan.txt"
// and "plan" both become "plan.doc", and "plan.DOC" becomes "plan.doc" as the comparison is exact.
// Other kinds keep the chosen path.
std::optional<QString> ExportPath(const QString &kind, const QString &chosen)
{
    const QString extension = Extension(chosen);
    const QString stem = chosen.left(chosen.size() - extension.size());
    if (kind == WordKind)
        return extension == QStringLiteral(".doc") ? chosen : stem + QStringLiteral(".doc");
    if (kind == ExcelKind)
        return extension == QStringLiteral(".xls") ? chosen : stem + QStringLiteral(".xls");
    // A size of 1 is a lone dot, as in "plan.", which says as little about the format as no
    // extension.
    if (extension.size() <= 1)
        return std::nullopt;
    return chosen;
}

bool WriteOwnerOnlyFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a return before
    // that leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the first byte is written, so the contents are not readable by others while the
    // file is being filled.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size())
        return false;
    if (!file.commit())
        return false;
    // A file that existed keeps its mode through the rename: set it on the result too.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

FileStoreRules::FileStoreRules(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
    , m_list(dm.Connection1())
    , m_viewAllFiles(session.CurrentOperatorId == SystemOperatorId)
{
    // Names the table and key for posting. The list's own select can't supply them, since Open()
    // reads from a subquery.
    m_list.setUpdateTable(QStringLiteral("filedepot"), {QStringLiteral("autoid")});
}

// Returns the condition and also adds its parameter, so it must be called before params goes to
// RunSql. Empty means no restriction. The parentheses keep the "or" together when Search() joins
// conditions with "and".
QString FileStoreRules::ownerCondition(SqlParams &params) const
{
    if (m_viewAllFiles)
        return {};
    params.insert(QStringLiteral("operator"), m_session.CurrentOperatorId);
    return QStringLiteral("(userid=:operator or showall<>0)");
}

void FileStoreRules::Open()
{
    SqlParams params;
    const QString owner = ownerCondition(params);
    // The inner select picks the 500 highest autoid values, the outer one only sorts them by name.
    // With a single select the limit would keep the last 500 names instead of the newest files.
    m_dm.RunSql(
        m_list,
        QStringLiteral("select * from (select %1 from filedepot %2 order by autoid desc "
                       "limit 500) newest order by filename desc")
            .arg(ListColumns, owner.isEmpty() ? QString() : QStringLiteral("where ") + owner),
        params);
}

QStringList FileStoreRules::Categories()
{
    return QStringList{AllCategories} + PanelCategories();
}

// The categories a row can really have, without the 全部类别 entry that Categories() puts in front for
// filtering. Rows without a category add no entry.
QStringList FileStoreRules::PanelCategories()
{
    QStringList categories;
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select distinct type from filedepot where type is not null order by type"));
    while (m_dm.Connection1()->next(rows))
        categories << rows.value(0).toString();
    return categories;
}

// Returns the pending flag itself, so callers can use it as a condition; the text is shown only
// when it is true.
bool FileStoreRules::refusedWhilePending(const QString &text)
{
    if (m_replacementPending)
        m_messages.ShowInfo(text);
    return m_replacementPending;
}

bool FileStoreRules::Search(const QString &text, const QString &kind, const QString &category)
{
    if (refusedWhilePending(QStringLiteral("请先取消修改操作再进行查询~！")))
        return false;
    // The prompt shown in the search box counts as no text, otherwise it would be searched for
    // literally.
    const QString typed = text == QStringLiteral("请输入查询文档名称或备注") ? QString() : text;
    SqlParams params{{QStringLiteral("text"), Dialect::likeContains(typed)}};
    // The typed text travels as a parameter and never becomes part of the statement. Unlike
    // Open(), a search has no row limit.
    QStringList conditions{
        QStringLiteral("(filename %1 :text%2 or note %1 :text%2)")
            .arg(m_dm.Connection1()->dialect().caseInsensitiveLike(typed), Dialect::likeEscape())};
    if (kind != AllKinds) {
        conditions << QStringLiteral("filetype=:kind");
        params.insert(QStringLiteral("kind"), kind);
    }
    if (category != AllCategories) {
        conditions << QStringLiteral("type=:category");
        params.insert(QStringLiteral("category"), category);
    }
    if (const QString owner = ownerCondition(params); !owner.isEmpty())
        conditions << owner;
    m_dm.RunSql(m_list,
                QStringLiteral("select %1 from filedepot where %2 order by filename desc")
                    .arg(ListColumns, conditions.join(QStringLiteral(" and "))),
                params);
    return true;
}

bool FileStoreRules::MayUpload()
{
    // The pending test comes first, so a user in the middle of a replacement gets that message and
    // the right is not checked.
    return !refusedWhilePending(QStringLiteral("请先取消修改操作再进行新增文档入库~！")) &&
           CheckRight(m_session, *m_dm.Connection1(), m_messages, 229);
}

// Runs before the callers open their transaction, so a slow or failing read holds no lock. No
// value means the user has already been told why.
std::optional<QByteArray> FileStoreRules::readChosen(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_messages.ShowInfo(QStringLiteral("文件不能读取,操作取消！"));
        return std::nullopt;
    }
    // One byte past the limit tells a file that is too large, however it grew meanwhile.
    const QByteArray bytes = file.read(StoredFileMaxBytes + 1);
    // The limit is 1025 * 1024 - 1 = 1049599 bytes, which StoredFileSize() still shows as 1024KB.
    // One byte more would be 1025KB and is refused.
    if (bytes.size() > StoredFileMaxBytes) {
        m_messages.ShowInfo(QStringLiteral("上传文件不能大于 1024字节(1M),操作取消！"));
        return std::nullopt;
    }
    // An empty file is kept as empty contents, never as none: a null array would be bound as
    // NULL.
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}

// Needs the row in append or edit state and does not post. It also sets userid, so whoever
// replaces a file becomes its owner for ownerCondition() and OpenEditPanel(). savetime is the
// session's date at midnight.
void FileStoreRules::fillFromFile(const QString &path, qint64 bytes)
{
    m_list.setValue(QStringLiteral("filetype"), StoredFileKind(path));
    m_list.setValue(QStringLiteral("filename"), StoredFileName(path));
    m_list.setValue(QStringLiteral("filesize"), StoredFileSize(bytes));
    m_list.setValue(QStringLiteral("savetime"), QDateTime(m_session.CurrentDate, QTime(0, 0)));
    m_list.setValue(QStringLiteral("userid"), m_session.CurrentOperatorId);
}

bool FileStoreRules::Upload(const QString &path)
{
    const std::optional<QByteArray> bytes = readChosen(path);
    if (!bytes)
        return false;
    Database &db = *m_dm.Connection1();
    {
        Transaction transaction(db);
        m_list.append();
        fillFromFile(path, bytes->size());
        m_list.setValue(QStringLiteral("showall"), 0);
        m_list.setValue(QStringLiteral("censor"), 0);
        m_list.setValue(QStringLiteral("shopid"), m_session.CurrentBranchId);
        m_list.post();
        // Read after the post, because the row has to exist before the bytes can be attached to it
        // by its key.
        const QVariant autoid = m_list.value(QStringLiteral("autoid"));
        db.exec(QStringLiteral("update filedepot set filecontents=:bytes where autoid=:id"),
                {{QStringLiteral("bytes"), *bytes}, {QStringLiteral("id"), autoid}});
        LogOperation(db, m_session, QStringLiteral("文件入库新增-文件No:") + autoid.toString());
        // Row, bytes and log entry are committed together; the message and the rereading come
        // after the block, when the transaction is over.
        transaction.commit();
    }
    m_messages.ShowInfo(QStringLiteral("保存文件-") + StoredFileName(path) +
                        QStringLiteral(" 入库完成"));
    reread();
    return true;
}

// Loads the list again and returns to the same file by its autoid, as row positions may have
// shifted. If the list was empty there is nothing to look for; if the file was deleted, locate()
// finds no row.
void FileStoreRules::reread()
{
    const QVariant at = m_list.isEmpty() ? QVariant() : m_list.value(QStringLiteral("autoid"));
    m_list.close();
    m_list.open();
    if (at.isValid())
        m_list.locate(QStringLiteral("autoid"), at);
}

// Tells what the list last read, which another operator may have changed since. It serves for
// early refusals; before writing, Replace() and SaveEditPanel() ask lockedRowFixed().
bool FileStoreRules::currentFixed() const
{
    return m_list.isOpen() && !m_list.isEmpty() && m_list.asInt(QStringLiteral("censor")) != 0;
}

bool FileStoreRules::StartReplacement()
{
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, 230) || m_list.isEmpty() ||
        m_dm.Guards().BranchGuard(m_messages, m_list))
        return false;
    // The second press ends the pending replacement. It returns false like a refusal, because in
    // both cases no file dialog is to follow.
    if (m_replacementPending) {
        m_replacementPending = false;
        return false;
    }
    if (IsEmptyData(m_messages, m_list))
        return false;
    if (currentFixed()) {
        m_messages.ShowInfo(FixedRefusal);
        return false;
    }
    m_replacementPending = true;
    return true;
}

bool FileStoreRules::lockedRowFixed(int autoid)
{
    Database &db = *m_dm.Connection1();
    const QVariant censor = db.scalar(
        QStringLiteral("select censor from filedepot where autoid=:id") + db.dialect().forUpdate(),
        {{QStringLiteral("id"), autoid}});
    // No value means the row is gone; it counts as fixed, so the callers write nothing. Otherwise
    // the row lock lasts until their transaction ends, and nobody can fix the file between this
    // test and the write.
    return !censor.isValid() || censor.toInt() != 0;
}

bool FileStoreRules::Replace(const QString &path)
{
    // Without a StartReplacement() that succeeded, the rights and branch checks have not been
    // made, so nothing is written.
    if (!m_replacementPending)
        return false;
    const std::optional<QByteArray> bytes = readChosen(path);
    if (!bytes)
        return false;
    Database &db = *m_dm.Connection1();
    const int autoid = m_list.asInt(QStringLiteral("autoid"));
    {
        Transaction transaction(db);
        // Must come before edit() and post(): the list may still show the file as not fixed. The
        // return leaves the replacement pending.
        if (lockedRowFixed(autoid)) {
            m_messages.ShowInfo(FixedRefusal);
            return false;
        }
        m_list.edit();
        fillFromFile(path, bytes->size());
        m_list.post();
        db.exec(QStringLiteral("update filedepot set filecontents=:bytes where autoid=:id"),
                {{QStringLiteral("bytes"), *bytes}, {QStringLiteral("id"), autoid}});
        LogOperation(db, m_session, QStringLiteral("文件入库修改-文件No:%1").arg(autoid));
        transaction.commit();
    }
    m_messages.ShowInfo(QStringLiteral("修改文件-") + StoredFileName(path) +
                        QStringLiteral(" 入库完成"));
    // Cleared only after the commit. When the file can't be read or is too large the replacement
    // stays pending, so another file can be chosen.
    m_replacementPending = false;
    return true;
}

bool FileStoreRules::Delete(const QList<int> &rows)
{
    if (refusedWhilePending(QStringLiteral("请先取消修改操作再进行删除~！")))
        return false;
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, 231) || IsEmptyData(m_messages, m_list) ||
        m_messages.AskYesNoIsNo(
            QStringLiteral("是否删除所选择文档？已固定档案的文件不会删除[可以多行操作]")))
        return false;
    QList<int> selected = rows;
    std::sort(selected.begin(), selected.end(), std::greater<>());
    {
        Transaction transaction(db);
        // A row fixed a moment ago by another operator stays: the condition is tested on the
        // row as the delete finds it.
        for (const int row : selected)
            db.exec(QStringLiteral("delete from filedepot where autoid=:id and censor=0"),
                    {{QStringLiteral("id"), m_list.valueAt(row, QStringLiteral("autoid"))}});
        transaction.commit();
    }
    reread();
    return true;
}

bool FileStoreRules::ToggleFixed()
{
    Database &db = *m_dm.Connection1();
    if (!CheckRight(m_session, db, m_messages, 232) || IsEmptyData(m_messages, m_list))
        return false;
    // Taken once, before the question, so that the wording, the new value and the log entry agree.
    // Any censor other than 0 counts as fixed; this method writes only 0 or 1.
    const bool fixed = currentFixed();
    const QString wording =
        fixed ? QStringLiteral("取消并恢复成未固档状态") : QStringLiteral("设定为固档状态");
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否将文件-%1 %2?")
                                    .arg(m_list.asString(QStringLiteral("filename")), wording)))
        return false;
    Transaction transaction(db);
    m_list.edit();
    m_list.setValue(QStringLiteral("censor"), fixed ? 0 : 1);
    m_list.post();
    LogOperation(db, m_session,
                 (fixed ? QStringLiteral("取消固档") : QStringLiteral("固档")) +
                     QStringLiteral("文件No:") + m_list.asString(QStringLiteral("autoid")));
    transaction.commit();
    return true;
}

bool FileStoreRules::OpenEditPanel()
{
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, 229) ||
        IsEmptyData(m_messages, m_list))
        return false;
    // An operator also sees other people's public files in the list, but may edit only his own.
    if (!m_viewAllFiles && m_list.asInt(QStringLiteral("userid")) != m_session.CurrentOperatorId) {
        m_messages.ShowInfo(QStringLiteral("您没有查看所有的权限和更改别人的上传资料~！"));
        return false;
    }
    if (currentFixed()) {
        m_messages.ShowInfo(FixedRefusal);
        return false;
    }
    // The row stays in edit until SaveEditPanel() posts it or CancelEditPanel() discards it.
    m_list.edit();
    m_editPanelOpen = true;
    return true;
}

bool FileStoreRules::SaveEditPanel()
{
    if (!m_editPanelOpen)
        return false;
    // A name of blanks only is refused too. The panel stays open here, as with a fixed file below,
    // and the typed values remain in the row.
    if (m_list.asString(QStringLiteral("filename")).trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入文件档案名称，请保留文档后缀名！"));
        return false;
    }
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    // The file may have been fixed while the panel was open, so it is tested on the locked row
    // just before the post.
    if (lockedRowFixed(m_list.asInt(QStringLiteral("autoid")))) {
        m_messages.ShowInfo(FixedRefusal);
        return false;
    }
    m_list.setValue(QStringLiteral("savetime"), QDateTime(m_session.CurrentDate, QTime(0, 0)));
    m_list.post();
    transaction.commit();
    m_editPanelOpen = false;
    return true;
}

void FileStoreRules::CancelEditPanel()
{
    // Drop() also calls this when no panel is open, so the row is cancelled only if it is being
    // edited.
    if (m_list.isEditing())
        m_list.cancel();
    m_editPanelOpen = false;
}

void FileStoreRules::Drop()
{
    CancelEditPanel();
    m_replacementPending = false;
}

// No value means stop. An empty name is a different result: the export goes on, but the stored
// name had nothing usable to propose.
std::optional<QString> FileStoreRules::PrepareExport(bool open)
{
    if (refusedWhilePending(QStringLiteral("请先取消修改操作再进行文档导出~！")))
        return std::nullopt;
    if (!m_list.isOpen() || m_list.isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("没有文档可进行文档导出~！"));
        return std::nullopt;
    }
    if (!CheckRight(m_session, *m_dm.Connection1(), m_messages, 233))
        return std::nullopt;
    const QString name = m_list.asString(QStringLiteral("filename"));
    // Only opening asks first; a plain export goes on to the save dialog, where the user can still
    // back out.
    if (open && m_messages.AskYesNoIsNo(QStringLiteral("是否下载文件-") + name +
                                        QStringLiteral("-到本地计算机？")))
        return std::nullopt;
    return PlainFileName(name);
}

QByteArray FileStoreRules::contentsOf(int autoid)
{
    return m_dm.Connection1()
        ->scalar(QStringLiteral("select filecontents from filedepot where autoid=:id"),
                 {{QStringLiteral("id"), autoid}})
        .toByteArray();
}

// Has three results: no value when nothing was exported, an empty address when the file was
// written but is not to be opened, and a file address when it may be opened.
std::optional<QUrl> FileStoreRules::Export(const QString &chosen, bool open)
{
    const std::optional<QString> path =
        ExportPath(m_list.asString(QStringLiteral("filetype")), chosen);
    if (!path) {
        m_messages.ShowInfo(QStringLiteral("请加上文档的后缀名以确定文件格式再下载~！"));
        return std::nullopt;
    }
    // Asks about the path really written, which can differ from the chosen one: for a Word row
    // "plan.txt" becomes "plan.doc", and that is the file at risk.
    if (QFileInfo::exists(*path) &&
        m_messages.AskYesNoIsNo(*path + QStringLiteral("[此文件已存在,是否覆盖？]")))
        return std::nullopt;
    if (!WriteOwnerOnlyFile(*path, contentsOf(m_list.asInt(QStringLiteral("autoid"))))) {
        m_messages.ShowInfo(QStringLiteral("文件不能写入:") + *path);
        return std::nullopt;
    }
    if (!open) {
        m_messages.ShowInfo(QStringLiteral("导出文件-") + *path + QStringLiteral(" 出库完成"));
        return QUrl();
    }
    // Both the name chosen and the name written must be a document or picture.
    if (!IsOpenableDocument(chosen) || !IsOpenableDocument(*path)) {
        m_messages.ShowInfo(QStringLiteral("可执行程序，已下载到本地计算机，自动打开操作取消~！"));
        return QUrl();
    }
    // Made absolute first, because fromLocalFile() would turn a relative path into a relative
    // address.
    return QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath());
}

int FileStoreRules::PreviewKind() const
{
    if (!m_list.isOpen() || m_list.isEmpty())
        return 0;
    // Letter case is ignored here, unlike in StoredFileKind(): "A.JPG" is stored as 其它文件 yet gets
    // a preview. Four characters are compared, so "a.jpeg" has none.
    const QString ending = m_list.asString(QStringLiteral("filename")).right(4).toLower();
    const QStringList kinds = {QStringLiteral(".jpg"), QStringLiteral(".bmp"),
                               QStringLiteral(".gif"), QStringLiteral(".ico")};
    // indexOf() gives -1 for an unknown ending, which becomes 0 for none; ".gif" at index 2
    // becomes 3. The order of the list therefore fixes the numbers.
    return int(kinds.indexOf(ending)) + 1;
}

QByteArray FileStoreRules::PreviewData()
{
    const int kind = PreviewKind();
    // Tested before the contents are read, so a file without a preview costs no transfer.
    if (kind == 0)
        return {};
    const QByteArray bytes = contentsOf(m_list.asInt(QStringLiteral("autoid")));
    if (kind != 1)
        return bytes;
    // Only JPEG data is searched for its start, dropping whatever precedes it; the other kinds are
    // returned as stored. Without a start marker the result is empty.
    const qsizetype start = FindJpegStart(bytes);
    return start < 0 ? QByteArray() : bytes.mid(start);
}
