#pragma once

#include "core/data/database.h"

#include <QByteArray>
#include <QString>

// The picture of a row of a register: one 图片库 row per owner (类别 = the register's picture
// kind, "商品", "客户", "供货商", "联系", "雇员"; 图片编号 = the row's number) holding JPEG data.
// Data that does not read as a picture is refused (false) before anything is written; storing
// again replaces the picture in the same row, in one transaction (the caller's when it has one).
bool StorePicture(Database &db, const QString &kind, int owner, const QByteArray &data);
// The stored picture; empty when the owner has none.
QByteArray StoredPicture(Database &db, const QString &kind, int owner);
