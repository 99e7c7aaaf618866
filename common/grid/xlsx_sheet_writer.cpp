#include "common/grid/xlsx_sheet_writer.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QStringEncoder>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <xlsxwriter.h>

#include <dlfcn.h>

namespace {

constexpr qsizetype MaxCellCharacters = 32767;
// Batches waiting for the writing thread before handOver waits.
constexpr size_t MaxWaitingBatches = 4;

struct Cell {
    int row = 0;
    int column = 0;
    int format = 0;
    qsizetype text = -1; // where its text starts in the batch's texts; -1: a number
    double number = 0;
};
// The texts of a batch's cells lie one after another in one buffer, each ended by a zero byte
// as the library takes them: a sheet of a long list has a million texts, and a buffer of their
// own each cost more than writing them.
struct Batch {
    std::vector<Cell> cells;
    QByteArray texts;
};

} // namespace

struct XlsxSheetWriter::State {
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    std::vector<lxw_format *> formats{nullptr}; // 0: the general format
    QHash<QString, int> numberFormats;
    QString error; // the first the library reported; written by the thread while it runs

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

    void keep(lxw_error result)
    {
        if (result != LXW_NO_ERROR && error.isEmpty())
            error = QString::fromUtf8(lxw_strerror(result));
    }

    void write(const Batch &batch)
    {
        for (const Cell &cell : batch.cells) {
            lxw_format *format = formats[size_t(cell.format)];
            keep(cell.text >= 0
                     ? worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column),
                                              batch.texts.constData() + cell.text, format)
                     : worksheet_write_number(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column),
                                              cell.number, format));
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
    : d(std::make_unique<State>())
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options{};
    // Rows go straight to disk, so memory stays flat however long the sheet is.
    options.constant_memory = LXW_TRUE;
    d->book = workbook_new_opt(name.constData(), &options);
    if (d->book)
        d->sheet = workbook_add_worksheet(d->book, "Sheet1");
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    d->stop(true);
    if (d->book)
        lxw_workbook_free(d->book);
}

bool XlsxSheetWriter::isOpen() const
{
    return d->sheet != nullptr;
}

int XlsxSheetWriter::maxRows()
{
    return LXW_ROW_MAX;
}

int XlsxSheetWriter::boldFormat()
{
    Q_ASSERT(!d->thread.joinable());
    lxw_format *format = workbook_add_format(d->book);
    format_set_bold(format);
    d->formats.push_back(format);
    return int(d->formats.size()) - 1;
}

int XlsxSheetWriter::numberFormat(const QString &pattern)
{
    Q_ASSERT(!d->thread.joinable());
    if (pattern.isEmpty())
        return 0;
    int &index = d->numberFormats[pattern];
    if (index == 0) {
        lxw_format *format = workbook_add_format(d->book);
        format_set_num_format(format, pattern.toLatin1().constData());
        d->formats.push_back(format);
        index = int(d->formats.size()) - 1;
    }
    return index;
}

void XlsxSheetWriter::text(int row, int column, QStringView value, int format)
{
    value = value.left(MaxCellCharacters);
    QByteArray &texts = d->filling.texts;
    const qsizetype start = texts.size();
    // UTF-8 takes at most three bytes for each UTF-16 unit, and the zero byte one more.
    texts.resize(start + 3 * value.size() + 1);
    d->utf8.resetState();
    char *end = d->utf8.appendToBuffer(texts.data() + start, value);
    *end++ = '\0';
    texts.resize(end - texts.constData());
    d->filling.cells.push_back(Cell{row, column, format, start, 0});
}

void XlsxSheetWriter::number(int row, int column, double value, int format)
{
    d->filling.cells.push_back(Cell{row, column, format, -1, value});
}

void XlsxSheetWriter::handOver()
{
    if (d->filling.cells.empty())
        return;
    if (!d->thread.joinable())
        d->thread = std::thread([state = d.get()] { state->run(); });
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
    const lxw_error result = workbook_close(d->book);
    d->book = nullptr;
    if (result != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(result));
    return d->error;
}

// The spreadsheet library compresses each part of the file at close with the zip library's
// default level, and has no setting for it; its sheet of a long list is tens of megabytes of
// XML, and the default level took about twice as long as the fastest over it (for files about a
// quarter larger). The library opens every part through this zip routine, which the program
// defines itself: it passes the call on to the zip library unchanged but for the level. The
// arguments are those of the zip library's routine, whose interface has not changed since it
// gained zip64.
extern "C" int zipOpenNewFileInZip4_64(
    void *file, const char *name, const void *info, const void *localExtra, unsigned localExtraSize,
    const void *globalExtra, unsigned globalExtraSize, const char *comment, int method, int level,
    int raw, int windowBits, int memLevel, int strategy, const char *password,
    unsigned long crcForCrypting, unsigned long versionMadeBy, unsigned long flagBase, int zip64)
{
    using Open = decltype(&zipOpenNewFileInZip4_64);
    static const auto zipLibrary =
        reinterpret_cast<Open>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    constexpr int ZipInternalError = -104; // the zip library's ZIP_INTERNALERROR
    constexpr int Deflated = 8;            // Z_DEFLATED
    constexpr int FastestLevel = 1;        // Z_BEST_SPEED
    if (!zipLibrary)
        return ZipInternalError;
    return zipLibrary(file, name, info, localExtra, localExtraSize, globalExtra, globalExtraSize,
                      comment, method, method == Deflated ? FastestLevel : level, raw, windowBits,
                      memLevel, strategy, password, crcForCrypting, versionMadeBy, flagBase, zip64);
}
