#include "core/text/gbk.h"

#include <iconv.h>

#include <stdexcept>

namespace {

// iconv descriptors carry conversion state and are not thread-safe, so each thread keeps its own.
class GbkEncoder {
public:
    GbkEncoder()
        : m_cd(iconv_open("GBK", "UTF-8"))
    {
        if (m_cd == invalid())
            throw std::runtime_error("GBK conversion is not available (iconv)");
    }
    ~GbkEncoder() { iconv_close(m_cd); }
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;

    QByteArray encode(QByteArray utf8)
    {
        char out[8];
        char *in = utf8.data();
        size_t inLeft = utf8.size();
        char *outPtr = out;
        size_t outLeft = sizeof out;
        const bool ok = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return ok ? QByteArray(out, outPtr - out) : QByteArray();
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

// What GbkCode(character).size() gives, a character GBK has no code for counted as two bytes,
// without asking the converter: GBK writes ASCII and the euro sign in one byte and every other
// character it knows in two. Opening the converter costs a process its first log row a
// millisecond or more (it loads the code page), and widths are all a log text needs.
int byteWidth(QStringView character)
{
    constexpr char16_t euro = 0x20AC;
    const char16_t unit = character.front().unicode();
    return character.size() == 1 && (unit < 0x80 || unit == euro) ? 1 : 2;
}

} // namespace

qsizetype CharacterSize(QStringView text, qsizetype position)
{
    return text[position].isHighSurrogate() && position + 1 < text.size() &&
                   text[position + 1].isLowSurrogate()
               ? 2
               : 1;
}

QByteArray GbkCode(QStringView character)
{
    if (character.size() == 1) {
        const char16_t unit = character.front().unicode();
        if (unit < 0x80)
            return QByteArray(1, static_cast<char>(unit));
        // Qt would write a lone surrogate as U+FFFD, which must not pass for a real character.
        if (QChar::isSurrogate(unit))
            return {};
    }
    thread_local GbkEncoder encoder;
    return encoder.encode(character.toUtf8());
}

int GbkByteLength(const QString &text)
{
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype size = CharacterSize(text, i);
        bytes += byteWidth(QStringView(text).sliced(i, size));
        i += size;
    }
    return bytes;
}

QString CutToGbkBytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype size = CharacterSize(text, end);
        bytes += byteWidth(QStringView(text).sliced(end, size));
        if (bytes > maxBytes)
            break;
        end += size;
    }
    return text.first(end);
}
