#pragma once

#include <QtGlobal>

// The CRC-32 a zip member carries (zlib's crc32: start from 0, feed the bytes in any pieces).
// Where the processor multiplies without carries, long pieces are folded 64 bytes at a time, for
// a fifth of the instructions of zlib's tables; elsewhere zlib computes it.
quint32 Crc32(quint32 crc, const char *data, qsizetype size);
