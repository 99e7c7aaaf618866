#include "core/text/pinyin.h"

#include "core/text/gbk.h"

#include <optional>

namespace {

// First-level GB2312 characters are ordered by pinyin, so each initial owns one run of
// area-position codes; this is the last code of each run. I, U and V begin no syllable.
struct LetterRun {
    int lastCode;
    char letter;
};
constexpr int FirstLevelStart = 1601;
constexpr LetterRun LetterRuns[] = {
    {1636, 'A'}, {1832, 'B'}, {2077, 'C'}, {2273, 'D'}, {2301, 'E'}, {2432, 'F'},
    {2593, 'G'}, {2786, 'H'}, {3105, 'J'}, {3211, 'K'}, {3471, 'L'}, {3634, 'M'},
    {3722, 'N'}, {3729, 'O'}, {3857, 'P'}, {4026, 'Q'}, {4085, 'R'}, {4389, 'S'},
    {4557, 'T'}, {4683, 'W'}, {4924, 'X'}, {5248, 'Y'}, {5589, 'Z'},
};

std::optional<char> initialOf(int code)
{
    if (code < FirstLevelStart)
        return std::nullopt;
    for (const LetterRun &run : LetterRuns) {
        if (code <= run.lastCode)
            return run.letter;
    }
    return std::nullopt;
}

// GB2312 characters are the GBK codes whose both bytes lie in 0xA1..0xFE.
std::optional<int> gb2312Code(const QByteArray &gbk)
{
    if (gbk.size() != 2)
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(gbk[0]);
    const auto trail = static_cast<unsigned char>(gbk[1]);
    if (lead < 0xA1 || trail < 0xA1)
        return std::nullopt;
    return (lead - 0xA0) * 100 + (trail - 0xA0);
}

} // namespace

void GetPinyinInitials(const QString &text, QString &result)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype size = CharacterSize(text, i);
        const QStringView character = QStringView(text).sliced(i, size);
        const QByteArray gbk = GbkCode(character);
        if (gbk.size() == 1) {
            result += character;
        } else if (const auto code = gb2312Code(gbk)) {
            if (const auto letter = initialOf(*code))
                result += QLatin1Char(*letter);
        }
        i += size;
    }
}

QString pinyinInitials(const QString &text)
{
    QString result;
    GetPinyinInitials(text, result);
    return result;
}
