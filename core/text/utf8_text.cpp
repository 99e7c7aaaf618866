/*
 * Judges UTF-8 texts directly on their bytes, without building a string. One check walks the
 * sequences and accepts only well-formed text without a leading byte order mark; the other decodes
 * each character to see whether all are spaces. The decoder does no checking of its own, so the
 * blank check may only be given bytes that passed the first one: a truncated sequence would make
 * it read past the end.
 */
#include "core/text/utf8_text.h"

#include <QChar>

#include <cstring>

namespace {

// The character starting at `at` of well-formed UTF-8, and where the next one starts.
char32_t NextCharacter(QByteArrayView utf8, qsizetype &at)
{
    // Goes through uchar because a signed char of 0x80 or more would widen to a huge code.
    const auto byte = [&](qsizetype i) { return char32_t(uchar(utf8[i])); };
    const char32_t lead = byte(at);
    if (lead < 0x80)
        return ++at, lead;
    const int length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
    // The shift leaves the lead byte's payload bits. For E4 BD A0 the length is 3 and the mask
    // 0x0f, so the code grows from 0x4 through 0x13d to 0x4f60.
    char32_t code = lead & (0x7f >> length);
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (byte(at + i) & 0x3f);
    at += length;
    return code;
}

} // namespace

bool Utf8TakenAsIs(QByteArrayView utf8)
{
    const auto *bytes = reinterpret_cast<const uchar *>(utf8.data());
    const qsizetype size = utf8.size();
    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return false;
    const auto continues = [bytes](qsizetype at) { return (bytes[at] & 0xc0) == 0x80; };
    for (qsizetype at = 0; at < size;) {
        // Eight ASCII bytes at a time.
        if (size - at >= 8) {
            quint64 eight = 0;
            // memcpy, because the position need not be aligned for a quint64. One byte with its
            // high bit set sends the block to the steps below.
            std::memcpy(&eight, bytes + at, 8);
            if (!(eight & 0x8080808080808080)) {
                at += 8;
                continue;
            }
        }
        const uchar lead = bytes[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The second byte's range rules out overlong forms, surrogates and code points past
        // U+10FFFF; the others are plain continuation bytes.
        const uchar second = at + 1 < size ? bytes[at + 1] : 0;
        // C0 and C1 could only begin overlong forms of ASCII, so they end in the last else, as
        // stray continuation bytes do.
        if (lead >= 0xc2 && lead <= 0xdf) {
            if (size - at < 2 || !continues(at + 1))
                return false;
            at += 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            const uchar low = lead == 0xe0 ? 0xa0 : 0x80;
            const uchar high = lead == 0xed ? 0x9f : 0xbf;
            if (size - at < 3 || second < low || second > high || !continues(at + 2))
                return false;
            at += 3;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            const uchar low = lead == 0xf0 ? 0x90 : 0x80;
            const uchar high = lead == 0xf4 ? 0x8f : 0xbf;
            if (size - at < 4 || second < low || second > high || !continues(at + 2) ||
                !continues(at + 3))
                return false;
            at += 4;
        } else {
            return false;
        }
    }
    return true;
}

// An empty text counts as blank, and the first character that is no space ends the search.
bool IsBlankUtf8(QByteArrayView utf8)
{
    for (qsizetype at = 0; at < utf8.size();)
        if (!QChar::isSpace(NextCharacter(utf8, at)))
            return false;
    return true;
}
