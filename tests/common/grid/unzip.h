#pragma once

#include <QProcess>
#include <QString>

// One member of a zip archive (a spreadsheet's sheet or styles) as text.
inline QString Unzip(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The listing of a zip archive: a line per member with its size, method ("Defl:N" the default
// level, "Defl:S" the fastest) and name.
inline QString ZipListing(const QString &archive)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-v"), archive});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}
