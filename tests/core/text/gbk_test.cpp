/*
 * Checks GBK encoding, byte counting and cutting to a byte limit against one another. GbkCode()
 * gives a character's bytes, or none if it has no code; GbkByteLength() counts such a character as
 * two bytes; CutToGbkBytes() has to stay within the limit by that same count without splitting a
 * character.
 */
#include "core/text/gbk.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(Gbk, EncodesCharactersAsTheCodePageDoes)
{
    const std::pair<const char *, QByteArray> cases[] = {
        {"a", "a"},    {"7", "7"},         {"张", "\xD5\xC5"}, {"，", "\xA3\xAC"},
        {"€", "\x80"}, {"丟", "\x81\x47"}, {"𠀀", ""},         {"😀", ""},
    };
    for (const auto &[character, bytes] : cases)
        EXPECT_EQ(GbkCode(u8(character)), bytes) << character;
    // Half of a surrogate pair is no character and has no code.
    EXPECT_EQ(GbkCode(QString(QChar(0xD800))), QByteArray());
}

TEST(Gbk, KeepsSurrogatePairsTogether)
{
    // Four UTF-16 units: a at 0, the pair at 1 and 2, b at 3.
    const QString text = u8("a𠀀b");
    EXPECT_EQ(CharacterSize(text, 0), 1);
    EXPECT_EQ(CharacterSize(text, 1), 2);
    EXPECT_EQ(CharacterSize(text, 3), 1);
    // A high surrogate without its partner counts as one unit and must not swallow the x.
    const QString lone = QString(QChar(0xD800)) + u'x';
    EXPECT_EQ(CharacterSize(lone, 0), 1);
}

TEST(Gbk, CountsBytes)
{
    const std::pair<const char *, int> cases[] = {
        {"", 0},   {"abc", 3}, {"张三", 4}, {"张三ab", 6}, {"，。", 4},
        {"丟", 2}, {"𠀀", 2},  {"a😀b", 4},  {"€1", 2},
    };
    for (const auto &[text, bytes] : cases)
        EXPECT_EQ(GbkByteLength(u8(text)), bytes) << text;
}

TEST(Gbk, CountsEveryCharacterAsItsCode)
{
    // The byte count never asks the converter; it must agree with it on every character.
    const auto counted = [](const QString &character) {
        const qsizetype size = GbkCode(character).size();
        // The same rule as in the table above: a😀b is 1 + 2 + 1 = 4 bytes.
        return size == 0 ? 2 : int(size);
    };
    // Goes through the lone surrogates too, as each 16-bit value is tried by itself.
    for (char32_t code = 1; code < 0x10000; ++code) {
        const QString character{QChar(char16_t(code))};
        ASSERT_EQ(GbkByteLength(character), counted(character)) << int(code);
    }
    // The higher planes are only sampled, about 4,080 characters at this step.
    for (char32_t code = 0x10000; code < 0x110000; code += 0x101) {
        const QString character = QString::fromUcs4(&code, 1);
        ASSERT_EQ(GbkByteLength(character), counted(character)) << int(code);
    }
}

struct CutCase {
    const char *text;
    int maxBytes;
    const char *expected;
};

TEST(Gbk, CutsOnlyAtWholeCharacters)
{
    // 张 takes two bytes, so ab张 needs 4 and a limit of 3 leaves ab. A zero or negative limit gives
    // an empty text.
    const CutCase cases[] = {
        {"ab张", 3, "ab"}, {"ab张", 4, "ab张"}, {"ab张", 100, "ab张"}, {"张三李四", 5, "张三"},
        {"a张b", 2, "a"},  {"a张b", 3, "a张"},  {"x𠀀y", 2, "x"},      {"x𠀀y", 3, "x𠀀"},
        {"张", 1, ""},     {"abc", 0, ""},      {"abc", -1, ""},       {"", 40, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutToGbkBytes(u8(c.text), c.maxBytes), u8(c.expected))
            << c.text << " / " << c.maxBytes;
}

TEST(Gbk, CutsALogTextOfThirtyChineseCharactersToItsFirstTwenty)
{
    const QString text = u8("审核业务单据审核业务单据审核业务单据审核业务单据审核业务单据");
    ASSERT_EQ(text.size(), 30);
    EXPECT_EQ(CutToGbkBytes(text, 40), text.first(20));
    EXPECT_EQ(GbkByteLength(CutToGbkBytes(text, 40)), 40);
}

TEST(Gbk, CutsAMixedLogTextBeforeAHalfCharacter)
{
    // An odd number of ASCII bytes puts byte 40 in the middle of a Chinese character.
    const QString text = u8("审核业务单据-X03202401151001 审核业务单据");
    // 12 bytes of Chinese, 17 of ASCII and 12 more of Chinese; the last character takes bytes 40
    // and 41, so the cut falls back to 39.
    ASSERT_EQ(GbkByteLength(text), 41);
    const QString cut = CutToGbkBytes(text, 40);
    EXPECT_EQ(cut, u8("审核业务单据-X03202401151001 审核业务单"));
    EXPECT_EQ(GbkByteLength(cut), 39);
}

} // namespace
