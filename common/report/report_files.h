#pragma once

#include <QImage>
#include <QString>

// The approval and settlement stamps documents show, drawn here so every installation has
// them: "ysk.bmp", "wsk.bmp", "yjs.bmp" and "wjs.bmp".
QImage DrawStampPicture(const QString &text, bool done);

// Writes the stamps and a default template for every template name the program prints with
// into the folder (the installation's PritFiles): the program's own layout for the name when
// its resources hold ":/report/layouts/<name>.apt", else a plain one. Files already there,
// edited by the operator or not, are kept. False when the folder cannot be written.
bool InstallDefaultReportFiles(const QString &folder);
