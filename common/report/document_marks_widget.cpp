/*
 * Turns the stamp name chosen from the database into a pixmap on a label.
 */
#include "common/report/document_marks.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>

static void showStamp(QLabel *picture, const QString &folder, const QString &file)
{
    // A null label is skipped only here, after the caller's query has run; an unreadable file
    // yields a null pixmap.
    if (picture)
        picture->setPixmap(QPixmap(QDir(folder).filePath(file)));
}

void ShowAuditMark(QLabel *picture, Database &db, const QString &documentNo,
                   const QString &stampFolder)
{
    showStamp(picture, stampFolder, AuditMarkPicture(db, documentNo));
}

void ShowSettleMark(QLabel *picture, Database &db, const QString &documentNo,
                    const QString &stampFolder)
{
    showStamp(picture, stampFolder, SettleMarkPicture(db, documentNo));
}
