#pragma once

#include <QString>

#include <functional>

// Writes a file the operator asked for only when it is complete: `write` fills a temporary
// file beside the target; on success it replaces the target in one step and gets the ordinary
// read rights of a saved document (the temporary file is owner-only). A cancelled or failed
// write leaves neither a half file nor the temporary one.
using FileWriter = std::function<bool(const QString &temporaryPath, QString *error)>;
bool WriteWholeFile(const QString &path, const FileWriter &write, QString *error = nullptr);
