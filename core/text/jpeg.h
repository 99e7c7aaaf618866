#pragma once

#include <QByteArray>

// Offset of the first JPEG start-of-image marker (FF D8) in a picture blob, or -1 when there is
// none. Pictures stored by older tools carry a header of their own before the JPEG data.
qsizetype FindJpegStart(const QByteArray &blob);
