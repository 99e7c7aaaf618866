#include "core/text/utf8_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Texts taken as they are exactly when QString reads them and writes the same bytes again, and
// blank exactly when every character QString reads is a space.
TEST(Utf8TextTest, TakenAsIsAndBlankAgreeWithQString)
{
    const QList<QByteArray> cases{
        "",
        "abc",
        "\xe6\x98\xbe\xe5\x8d\xa1",     // 显卡
        "\xf0\xa0\xae\xb7\xe9\x87\x8e", // 𠮷野
        "\xef\xbb\xbf\xe6\xa0\x87",     // a byte order mark first
        "a\xef\xbb\xbf",                // and later
        "\xc0\x80",                     // overlong
        "\xe0\x80\x80",                 // overlong
        "\xc2\x80",                     // the least two-byte character
        "\xed\xa0\x80",                 // a surrogate
        "\xed\x9f\xbf",                 // the last character before them
        "\xf4\x90\x80\x80",             // past U+10FFFF
        "\xf4\x8f\xbf\xbf",             // U+10FFFF
        "\xef\xbf\xbf",                 // U+FFFF
        "\xe6\xb0",                     // cut short
        "\x80",                         // a continuation alone
        "\xf5\x80\x80\x80",             // no such lead
        "\xe6\x41\x80",                 // a lead before ASCII
        QByteArray("a\0b", 3),          // a NUL
        "   ",                          // blank
        "\xe3\x80\x80\xe3\x80\x80",     // ideographic spaces
        "\xc2\xa0 \xe2\x80\xa8",        // no-break space, line separator
        " \xe5\x89\x8d",                // a space before a character
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString read = QString::fromUtf8(bytes);
        const bool asIs = read.toUtf8() == bytes;
        EXPECT_EQ(Utf8TakenAsIs(bytes), asIs);
        if (asIs)
            EXPECT_EQ(IsBlankUtf8(bytes),
                      std::all_of(read.begin(), read.end(), [](QChar c) { return c.isSpace(); }));
    }
}

} // namespace
