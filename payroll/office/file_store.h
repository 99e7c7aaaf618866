#pragma once

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The largest file the store takes: 1024 whole kilobytes ("1024KB").
inline constexpr qint64 StoredFileMaxBytes = 1025 * 1024 - 1;
// The texts of the stored name and of the category.
inline constexpr int StoredFileNameBytes = 100;
inline constexpr int StoredFileNoteBytes = 50;
inline constexpr int StoredFileTypeBytes = 20;

// The kind of a file by its extension, compared with its letter case: "WORD文档", "Excel表格",
// "图像文件" or "其它文件".
QString StoredFileKind(const QString &path);
// The size text of a number of bytes: whole kilobytes and "KB".
QString StoredFileSize(qint64 bytes);
// The stored name of a chosen file: its name without folder, the stem cut at a character
// boundary where the whole name would pass the column's bytes, the extension kept.
QString StoredFileName(const QString &path);
// The name proposed when a stored file is saved: a plain file name, with folders, separators and
// control characters removed, so a stored name cannot steer the save anywhere else.
QString PlainFileName(const QString &storedName);
// The path an export writes for the row's kind and the path chosen, or nothing when the kind
// needs an extension the chosen name lacks: Word and Excel rows are forced to .doc and .xls.
std::optional<QString> ExportPath(const QString &kind, const QString &chosen);
// Writes the bytes whole or not at all (a temporary file renamed), readable and writable by the
// owner only, never executable. False when the file could not be written.
bool WriteOwnerOnlyFile(const QString &path, const QByteArray &bytes);

// "文件资料库": files kept in filedepot, one row per file with its bytes in filecontents. The
// list reads the eleven small columns only; the bytes travel one row at a time by autoid. An
// operator other than 1000 sees his own rows and public ones, at opening and in every search.
// Every write of a row, its bytes and its log row is one transaction; a fixed row is tested
// again on the locked row inside it.
class FileStoreRules {
public:
    FileStoreRules(Session &session, DataModule &dm, Messages &messages);

    Dataset &list() { return m_list; }
    bool viewAllFiles() const { return m_viewAllFiles; }
    bool replacementPending() const { return m_replacementPending; }
    bool editPanelOpen() const { return m_editPanelOpen; }

    // The 500 newest rows the operator may see.
    void Open();
    // "全部类别" and every category in use.
    QStringList Categories();
    // Rows whose name or note contains the text, of the kind and category unless "全部…".
    bool Search(const QString &text, const QString &kind, const QString &category);

    // Upload: the checks before the file dialog, then the file chosen.
    bool MayUpload();
    bool Upload(const QString &path);

    // 修改: true when the file dialog is to be shown (a replacement is now pending); while one
    // is pending the same button ends it.
    bool StartReplacement();
    bool Replace(const QString &path);

    // Deletes the rows at the list positions after the question, fixed ones kept silently.
    bool Delete(const QList<int> &rows);
    // 固档 or 取消固档 of the current row after the question.
    bool ToggleFixed();
    bool currentFixed() const;

    // The category, name and note panel (and the public tick, for the uploader or operator
    // 1000): opening puts the row in edit.
    bool OpenEditPanel();
    bool SaveEditPanel();
    void CancelEditPanel();
    QStringList PanelCategories();

    // Export (open = false) or open: the checks before the save dialog, the name it proposes.
    std::optional<QString> PrepareExport(bool open);
    // Writes the current file for the path chosen. For open, the local file the desktop may
    // open, or an empty address when the file is not a document or picture.
    std::optional<QUrl> Export(const QString &chosen, bool open);

    // The preview kind of the current row: 0 none, 1 JPEG, 2 bitmap, 3 GIF, 4 icon.
    int PreviewKind() const;
    // The bytes to decode for the preview (JPEG data from its start marker); empty when there
    // is nothing to show.
    QByteArray PreviewData();

    // Drops a pending replacement or panel edit (closing the window).
    void Drop();

private:
    QString ownerCondition(SqlParams &params) const;
    bool refusedWhilePending(const QString &text);
    // The bytes of the file when it passes the size rule on what was actually read.
    std::optional<QByteArray> readChosen(const QString &path);
    void fillFromFile(const QString &path, qint64 bytes);
    // Inside a transaction: whether the row is fixed, read on the locked row.
    bool lockedRowFixed(int autoid);
    QByteArray contentsOf(int autoid);
    void reread();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_list;
    bool m_viewAllFiles = false;
    bool m_replacementPending = false;
    bool m_editPanelOpen = false;
};
