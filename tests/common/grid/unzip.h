#pragma once

#include <QProcess>
#include <QString>

// One member of a zip archive (a spreadsheet's sheet or styles) as it is stored.
inline QByteArray UnzipBytes(const QString &archive, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// The same as text.
inline QString Unzip(const QString &archive, const QString &member)
{
    return QString::fromUtf8(UnzipBytes(archive, member));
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
