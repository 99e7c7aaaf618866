#pragma once

#include <QFileDevice>
#include <QString>

#include <functional>

// The rights of a finished document the operator saves for others to read.
inline constexpr QFileDevice::Permissions SavedDocumentRights =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::ReadOther;

// Writes a file the operator asked for only when it is complete: `write` fills a temporary
// file beside the target (owner-only); on success it is flushed to the disk, replaces the
// target in one step and gets `rights`. A cancelled or failed write (`write` answering false
// or throwing) leaves neither a half file nor the temporary one, and the target as it was.
using FileWriter = std::function<bool(const QString &temporaryPath, QString *error)>;
// A failure is told in the words of FileNotWrittenText.
bool WriteWholeFile(const QString &path, const FileWriter &write, QString *error = nullptr,
                    QFileDevice::Permissions rights = SavedDocumentRights);

// What the operator is told of a file that could not be written at `path`: that its folder does
// not exist, that the folder may not be written into, else that the disk refused it (full or
// gone), with what helps. The system's own words (`systemText`) go to the log only.
QString FileNotWrittenText(const QString &path, const QString &systemText);
