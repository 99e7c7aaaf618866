/*
 * Finds where the JPEG data starts within a picture blob.
 */
#include "core/text/jpeg.h"

qsizetype FindJpegStart(const QByteArray &blob)
{
    return blob.indexOf(QByteArrayView("\xFF\xD8", 2));
}
