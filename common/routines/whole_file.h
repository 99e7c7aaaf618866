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
bool WriteWholeFile(const QString &path, const FileWriter &write, QString *error = nullptr,
                    QFileDevice::Permissions rights = SavedDocumentRights);
