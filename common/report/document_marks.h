#pragma once

#include <QString>

class Database;
class QLabel;

// The stamp a document shows: "ysk.bmp" when an approval row of the number is approved, else
// "wsk.bmp".
QString AuditMarkPicture(Database &db, const QString &documentNo);
// "yjs.bmp" when an open-item row of the number is settled, else "wjs.bmp".
QString SettleMarkPicture(Database &db, const QString &documentNo);

// Load that stamp from the folder of the program's own report files into the picture.
void ShowAuditMark(QLabel *picture, Database &db, const QString &documentNo,
                   const QString &stampFolder);
void ShowSettleMark(QLabel *picture, Database &db, const QString &documentNo,
                    const QString &stampFolder);
