#include "common/grid/xlsx_sheet_writer.h"

#include "common/grid/xlsx_parts.h"
#include "common/grid/zip_writer.h"

#include <QByteArray>
#include <QHash>
#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// Batches waiting for the writing thread before handOver waits.
constexpr size_t MaxWaitingBatches = 4;
// The sheet's XML goes to the compressor in pieces of about this size.
constexpr size_t XmlPiece = 256 * 1024;

struct Cell {
    int row = 0;
    int column = 0;
    int format = 0;
    qsizetype text = -1; // where its UTF-8 text starts in the batch's texts; -1: a number
    qsizetype length = 0;
    double number = 0;
};
// The texts of a batch's cells lie one after another in one buffer: a sheet of a long list has
// a million texts, and a buffer of their own each cost more than writing them.
struct Batch {
    std::vector<Cell> cells;
    QByteArray texts;
};

// A byte of a cell's text that XML cannot carry as it is: markup, control characters other
// than tab and line feed (a carriage return would be read back as a line feed), and the
// underscore, which starts a spreadsheet's own escape of a character (`_x000D_`).
constexpr bool NeedsEscape(unsigned char byte)
{
    return byte == '&' || byte == '<' || byte == '>' || byte == '_' ||
           (byte < 0x20 && byte != '\t' && byte != '\n');
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_xHHHH_" at `at`, which a spreadsheet program reads as one character.
bool IsCharacterEscape(const char *at, const char *end)
{
    if (end - at < 7 || at[1] != 'x' || at[6] != '_')
        return false;
    return IsHexDigit(at[2]) && IsHexDigit(at[3]) && IsHexDigit(at[4]) && IsHexDigit(at[5]);
}

// A number's shortest text that reads back as the same double. Amounts and quantities mostly
// have four decimals or fewer: such a number is written from its integer units, at a tenth of
// the general conversion's cost. Below 10^15 units no other text of as few digits reads back
// as the same double, so the digits are those the general conversion gives.
char *WriteNumber(char *at, char *end, double value)
{
    constexpr long long Scale = 10000;
    constexpr int Decimals = 4;
    const double scaled = value * double(Scale);
    if (std::abs(scaled) < 1e15) {
        const long long units = std::llround(scaled);
        if (double(units) / double(Scale) == value) {
            if (units < 0)
                *at++ = '-';
            const unsigned long long magnitude = units < 0 ? 0ULL - units : units;
            at = std::to_chars(at, end, magnitude / Scale).ptr;
            unsigned long long fraction = magnitude % Scale;
            if (fraction != 0) {
                int digits = Decimals;
                while (fraction % 10 == 0) {
                    fraction /= 10;
                    --digits;
                }
                *at++ = '.';
                char *fractionEnd = at + digits;
                for (char *digit = fractionEnd; digit > at; fraction /= 10)
                    *--digit = char('0' + fraction % 10);
                at = fractionEnd;
            }
            return at;
        }
    }
    return std::to_chars(at, end, value).ptr;
}

bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The sheet's rows as XML, handed to the archive a piece at a time.
class SheetXml {
public:
    SheetXml(ZipWriter &zip, const std::vector<std::string> &styleAttributes)
        : m_zip(zip)
        , m_styleAttributes(styleAttributes)
    {
        m_xml.reserve(XmlPiece + 4096);
        m_xml.append(XlsxSheetHead);
    }

    void text(const Cell &cell, const char *text)
    {
        startCell(cell);
        const char *end = text + cell.length;
        put(" t=\"inlineStr\"><is><t");
        if (cell.length > 0 && (IsXmlSpace(*text) || IsXmlSpace(end[-1])))
            put(" xml:space=\"preserve\"");
        m_xml.push_back('>');
        appendEscaped(text, end);
        put("</t></is></c>");
        sendWhenFull();
    }

    void number(const Cell &cell)
    {
        startCell(cell);
        char digits[32];
        char *end = WriteNumber(digits, digits + sizeof digits, cell.number);
        put("><v>");
        m_xml.append(digits, size_t(end - digits));
        put("</v></c>");
        sendWhenFull();
    }

    void finish()
    {
        if (m_row >= 0)
            put("</row>");
        m_xml.append(XlsxSheetTail);
        send();
    }

private:
    // A cell names its place only where it does not follow the one before it (a row's first
    // cell past column A, a cell after an empty one): a reader places a cell without it next
    // to the one before. The names were a quarter of a long list's XML and two fifths of the
    // time compressing it.
    void startCell(const Cell &cell)
    {
        if (cell.row != m_row) {
            if (m_row >= 0)
                put("</row>");
            m_row = cell.row;
            m_column = -1;
            m_rowLength =
                std::to_chars(m_rowDigits, m_rowDigits + sizeof m_rowDigits, m_row + 1).ptr -
                m_rowDigits;
            put("<row r=\"");
            m_xml.append(m_rowDigits, size_t(m_rowLength));
            put("\">");
        }
        put("<c");
        if (cell.column != m_column + 1) {
            put(" r=\"");
            char letters[4];
            int count = 0;
            for (int column = cell.column + 1; column > 0; column = (column - 1) / 26)
                letters[count++] = char('A' + (column - 1) % 26);
            while (count > 0)
                m_xml.push_back(letters[--count]);
            m_xml.append(m_rowDigits, size_t(m_rowLength));
            m_xml.push_back('"');
        }
        m_column = cell.column;
        m_xml.append(m_styleAttributes[size_t(cell.format)]);
    }

    void appendEscaped(const char *text, const char *end)
    {
        const char *run = text;
        for (const char *at = text; at < end; ++at) {
            const auto byte = static_cast<unsigned char>(*at);
            if (!NeedsEscape(byte) || (byte == '_' && !IsCharacterEscape(at, end)))
                continue;
            m_xml.append(run, at);
            run = at + 1;
            switch (byte) {
            case '&':
                put("&amp;");
                break;
            case '<':
                put("&lt;");
                break;
            case '>':
                put("&gt;");
                break;
            default: {
                constexpr char hex[] = "0123456789ABCDEF";
                const char escape[] = {'_', 'x', '0', '0', hex[byte >> 4], hex[byte & 15], '_'};
                m_xml.append(escape, sizeof escape);
            }
            }
        }
        m_xml.append(run, end);
    }

    // A literal's characters, counted when compiled rather than on every cell.
    template <size_t N> void put(const char (&literal)[N]) { m_xml.append(literal, N - 1); }

    void sendWhenFull()
    {
        if (m_xml.size() >= XmlPiece)
            send();
    }

    void send()
    {
        m_zip.write(m_xml.data(), qsizetype(m_xml.size()));
        m_xml.clear();
    }

    ZipWriter &m_zip;
    const std::vector<std::string> &m_styleAttributes;
    std::string m_xml;
    int m_row = -1;
    int m_column = -1; // the row's last cell written
    char m_rowDigits[12] = {};
    qsizetype m_rowLength = 0;
};

} // namespace

struct XlsxSheetWriter::State {
    explicit State(const QString &path)
        : zip(path)
    {
    }

    ZipWriter zip;
    std::vector<XlsxCellStyle> styles{XlsxCellStyle{}}; // 0: the general format
    std::vector<QString> numberFormats;
    QHash<QString, int> numberFormatStyles;
    std::vector<std::string> styleAttributes; // ` s="n"` of each style, made at the start
    std::optional<SheetXml> sheet;            // once the book's other parts are written
    bool closed = false;
    QString error; // the first cell out of the sheet's bounds; written by the thread as it runs

    Batch filling;
    // One encoder for every cell, its state cleared before each: making one per cell cost
    // more than most cells' conversion.
    QStringEncoder utf8{QStringEncoder::Utf8};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Batch> waiting;
    bool finished = false; // no more batches come
    bool dropped = false;  // the thread stops without writing what waits
    std::thread thread;

    // The book's parts ahead of the sheet, which then takes the rows.
    void start()
    {
        for (size_t style = 0; style < styles.size(); ++style)
            styleAttributes.push_back(style == 0 ? std::string()
                                                 : " s=\"" + std::to_string(style) + '"');
        for (const XlsxPart &part : XlsxBookParts(styles, numberFormats))
            zip.addMember(part.name, part.text);
        zip.beginMember(XlsxSheetName);
        sheet.emplace(zip, styleAttributes);
    }

    void write(const Batch &batch)
    {
        if (zip.failed())
            return;
        for (const Cell &cell : batch.cells) {
            if (cell.row < 0 || cell.row >= MaxRows || cell.column < 0 ||
                cell.column >= MaxColumns) {
                if (error.isEmpty())
                    error = QStringLiteral("超出电子表格的行列上限");
                continue;
            }
            if (cell.text >= 0)
                sheet->text(cell, batch.texts.constData() + cell.text);
            else if (std::isfinite(cell.number))
                sheet->number(cell);
        }
    }

    void run()
    {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return dropped || finished || !waiting.empty(); });
                if (dropped || waiting.empty())
                    return;
                batch = std::move(waiting.front());
                waiting.pop_front();
            }
            changed.notify_all();
            write(batch);
        }
    }

    // Ends the thread: after the waiting batches are written, or at once when dropping them.
    void stop(bool drop)
    {
        {
            std::lock_guard lock(mutex);
            finished = true;
            dropped = drop;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
    }
};

XlsxSheetWriter::XlsxSheetWriter(const QString &path)
    : d(std::make_unique<State>(path))
{
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    d->stop(true);
    if (!d->closed)
        d->zip.discard();
}

bool XlsxSheetWriter::isOpen() const
{
    return d->zip.isOpen();
}

int XlsxSheetWriter::maxRows()
{
    return MaxRows;
}

int XlsxSheetWriter::maxColumns()
{
    return MaxColumns;
}

int XlsxSheetWriter::boldFormat()
{
    Q_ASSERT(!d->sheet);
    d->styles.push_back(XlsxCellStyle{true, -1});
    return int(d->styles.size()) - 1;
}

int XlsxSheetWriter::numberFormat(const QString &pattern)
{
    Q_ASSERT(!d->sheet);
    if (pattern.isEmpty())
        return 0;
    int &style = d->numberFormatStyles[pattern];
    if (style == 0) {
        d->numberFormats.push_back(pattern);
        d->styles.push_back(XlsxCellStyle{false, int(d->numberFormats.size()) - 1});
        style = int(d->styles.size()) - 1;
    }
    return style;
}

void XlsxSheetWriter::text(int row, int column, QStringView value, int format)
{
    value = value.left(MaxCellCharacters);
    QByteArray &texts = d->filling.texts;
    const qsizetype start = texts.size();
    // UTF-8 takes at most three bytes for each UTF-16 unit.
    texts.resize(start + 3 * value.size());
    d->utf8.resetState();
    const char *end = d->utf8.appendToBuffer(texts.data() + start, value);
    texts.resize(end - texts.constData());
    d->filling.cells.push_back(Cell{row, column, format, start, texts.size() - start, 0});
}

void XlsxSheetWriter::utf8Text(int row, int column, QByteArrayView value, int format)
{
    QByteArray &texts = d->filling.texts;
    const qsizetype start = texts.size();
    texts.resize(start + value.size());
    std::memcpy(texts.data() + start, value.data(), size_t(value.size()));
    d->filling.cells.push_back(Cell{row, column, format, start, value.size(), 0});
}

void XlsxSheetWriter::number(int row, int column, double value, int format)
{
    d->filling.cells.push_back(Cell{row, column, format, -1, 0, value});
}

void XlsxSheetWriter::handOver()
{
    if (d->filling.cells.empty())
        return;
    if (!d->thread.joinable()) {
        d->start();
        d->thread = std::thread([state = d.get()] { state->run(); });
    }
    const size_t cells = d->filling.cells.size();
    const qsizetype bytes = d->filling.texts.size();
    {
        std::unique_lock lock(d->mutex);
        d->changed.wait(lock, [this] { return d->waiting.size() < MaxWaitingBatches; });
        d->waiting.push_back(std::move(d->filling));
    }
    d->filling = Batch();
    // The next batch is about as long: made once, not grown cell by cell.
    d->filling.cells.reserve(cells);
    d->filling.texts.reserve(bytes);
    d->changed.notify_all();
}

QString XlsxSheetWriter::close()
{
    handOver();
    d->stop(false);
    if (!d->sheet)
        d->start();
    d->sheet->finish();
    d->zip.endMember();
    const QString failure = d->zip.finish();
    const QString outcome = failure.isEmpty() ? d->error : failure;
    d->closed = outcome.isEmpty();
    return outcome;
}
