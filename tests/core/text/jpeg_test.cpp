/*
 * Checks that FindJpegStart() returns the offset of the first FF D8 FF in a blob, or -1 without
 * one.
 */
#include "core/text/jpeg.h"

#include <gtest/gtest.h>

namespace {

TEST(Jpeg, FindsTheFirstStartMarker)
{
    // Explicit lengths keep the zero bytes inside the literals. In FF FF D8 FF the match overlaps
    // a false start, so the answer is 1.
    const std::pair<QByteArray, qsizetype> cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0", 4), 0},
        {QByteArray("BM\x00\x00\x12\xFF\xD8\xFF", 8), 5},
        {QByteArray("\x00\xFF\x00\xD8\xFF\xD9", 6), -1},
        {QByteArray("header\xFF", 7), -1},
        {QByteArray("\xFF\xFF\xD8\xFF\xD8", 5), 1},
        {QByteArray("\xD8\xFF", 2), -1},
        {QByteArray(), -1},
    };
    for (const auto &[blob, offset] : cases)
        EXPECT_EQ(FindJpegStart(blob), offset) << blob.toHex().constData();
}

} // namespace
