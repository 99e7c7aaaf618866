/*
 * Checks how text becomes pinyin initials: first-level GB2312 characters give a letter, ASCII
 * passes through, and characters without a letter drop out. The boundary test first confirms
 * through areaCode() that a sample has the code listed beside it, then asks for its letter. Later
 * tests cover mixed text, characters beyond GB2312 and appending to an existing result.
 */
#include "core/text/pinyin.h"

#include "core/text/gbk.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

struct BoundaryCase {
    const char *character;
    int code;
    const char *initial;
};

// Row times 100 plus cell, each being a GBK byte less 0xA0: 啊 is B0 A1, so 16 and 1 give 1601.
// Anything that is not two bytes gives -1, which no listed case expects. Without the casts a
// signed char would turn 0xB0 negative.
int areaCode(const QString &character)
{
    const QByteArray gbk = GbkCode(character);
    if (gbk.size() != 2)
        return -1;
    return (static_cast<unsigned char>(gbk[0]) - 0xA0) * 100 +
           (static_cast<unsigned char>(gbk[1]) - 0xA0);
}

// The first and the last character of every letter's run of first-level codes.
TEST(Pinyin, GivesTheLetterAtBothEndsOfEveryRun)
{
    // Neighbouring runs meet without a gap: A ends at 1636 and B starts at 1637. A row has 94
    // cells, so inside E's run 2294 is followed by 2301.
    const BoundaryCase cases[] = {
        {"啊", 1601, "A"}, {"澳", 1636, "A"}, {"芭", 1637, "B"}, {"怖", 1832, "B"},
        {"擦", 1833, "C"}, {"错", 2077, "C"}, {"搭", 2078, "D"}, {"堕", 2273, "D"},
        {"蛾", 2274, "E"}, {"贰", 2301, "E"}, {"发", 2302, "F"}, {"咐", 2432, "F"},
        {"噶", 2433, "G"}, {"过", 2593, "G"}, {"哈", 2594, "H"}, {"祸", 2786, "H"},
        {"击", 2787, "J"}, {"骏", 3105, "J"}, {"喀", 3106, "K"}, {"阔", 3211, "K"},
        {"垃", 3212, "L"}, {"络", 3471, "L"}, {"妈", 3472, "M"}, {"穆", 3634, "M"},
        {"拿", 3635, "N"}, {"哦", 3722, "N"}, {"欧", 3723, "O"}, {"沤", 3729, "O"},
        {"啪", 3730, "P"}, {"瀑", 3857, "P"}, {"期", 3858, "Q"}, {"群", 4026, "Q"},
        {"然", 4027, "R"}, {"弱", 4085, "R"}, {"撒", 4086, "S"}, {"所", 4389, "S"},
        {"塌", 4390, "T"}, {"唾", 4557, "T"}, {"挖", 4558, "W"}, {"误", 4683, "W"},
        {"昔", 4684, "X"}, {"迅", 4924, "X"}, {"压", 4925, "Y"}, {"孕", 5248, "Y"},
        {"匝", 5249, "Z"}, {"座", 5589, "Z"},
    };
    for (const auto &c : cases) {
        const QString character = u8(c.character);
        // A wrong code ends the test here, before a letter is judged against the wrong boundary.
        ASSERT_EQ(areaCode(character), c.code) << c.character;
        EXPECT_EQ(pinyinInitials(character), QString::fromLatin1(c.initial)) << c.code;
    }
}

TEST(Pinyin, TurnsTextIntoInitials)
{
    const std::pair<const char *, const char *> cases[] = {
        {"张三ab", "ZSab"},
        {"", ""},
        {"AB-12 x", "AB-12 x"},
        {"北京市", "BJS"},
        {"王五7号", "WW7H"},
        // Second-level characters (from code 5601) have no letter.
        {"亍", ""},
        {"张亍三", "ZS"},
        // Full-width punctuation, digits and letters are GB2312 symbols.
        {"，。！", ""},
        {"张，三", "ZS"},
        {"１Ａ", ""},
        {"€5", "€5"},
    };
    for (const auto &[text, initials] : cases)
        EXPECT_EQ(pinyinInitials(u8(text)), u8(initials)) << text;
}

// GBK characters outside GB2312 and characters GBK cannot write add nothing, not even a byte.
TEST(Pinyin, IgnoresCharactersOutsideGb2312)
{
    // Code 1700 lies within B's run, 1637 to 1832, so reading 睜 that way would bring a B.
    const std::pair<const char *, QByteArray> cases[] = {
        {"丟", "\x81\x47"}, // lead byte below 0xA1
        {"錒", "\xE5\x48"}, // trail byte below 0xA1
        {"睜", "\xB1\xA0"}, // trail 0xA0 would read as code 1700
        {"𠀀", ""},         {"😀", ""},
    };
    for (const auto &[character, gbk] : cases) {
        // Neighbours on both sides show that the dropped character takes nothing with it.
        const QString text = u8("a") + u8(character) + u8("张");
        ASSERT_EQ(GbkCode(u8(character)), gbk) << character;
        EXPECT_EQ(pinyinInitials(text), u8("aZ")) << character;
    }
    // A low surrogate without its high half adds nothing, and the character after it still counts.
    EXPECT_EQ(pinyinInitials(QString(QChar(0xDC00)) + u8("三")), u8("S"));
}

TEST(Pinyin, AppendsToTheGivenResult)
{
    QString result = u8("X:");
    GetPinyinInitials(u8("张三"), result);
    EXPECT_EQ(result, u8("X:ZS"));
    GetPinyinInitials(u8("李四"), result);
    EXPECT_EQ(result, u8("X:ZSLS"));
    GetPinyinInitials(QString(), result);
    EXPECT_EQ(result, u8("X:ZSLS"));
}

} // namespace
