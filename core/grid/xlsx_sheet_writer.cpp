/*
 * Writes a one-sheet workbook while the caller is still producing cells. They collect in a batch
 * that the calling thread alone touches; handOver moves it to a short queue, and a background
 * thread, started by the first batch, writes it through libxlsxwriter. Formats must be made before
 * that first handOver, since the thread reads their list without a lock. close comes last and
 * saves the file.
 */
#include "core/grid/xlsx_sheet_writer.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <xlsxwriter.h>

namespace {

constexpr qsizetype MaxCellCharacters = 32767;
// Batches waiting for the writing thread before handOver waits.
constexpr size_t MaxWaitingBatches = 4;

struct Cell {
    int row = 0;
    int column = 0;
    int format = 0;
    bool isText = false;
    double number = 0;
    QByteArray text;
};
using Batch = std::vector<Cell>;

} // namespace

struct XlsxSheetWriter::State {
    lxw_workbook *book = nullptr;
    lxw_worksheet *sheet = nullptr;
    std::vector<lxw_format *> formats{nullptr}; // 0: the general format
    QHash<QString, int> numberFormats;
    QString error; // the first the library reported; written by the thread while it runs

    Batch filling;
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
        for (const Cell &cell : batch) {
            lxw_format *format = formats[size_t(cell.format)];
            keep(cell.isText
                     ? worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column),
                                              cell.text.constData(), format)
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
                // Being finished does not end the loop by itself: queued batches are written
                // first, and the thread leaves once the queue is empty. Dropping ends it without
                // them.
                if (dropped || waiting.empty())
                    return;
                batch = std::move(waiting.front());
                waiting.pop_front();
            }
            // The lock is already released, so a handOver held up by a full queue can go on while
            // this batch is written.
            changed.notify_all();
            write(batch);
        }
    }

    // Ends the thread: after the waiting batches are written, or at once when dropping them.
    void stop(bool drop)
    {
        {
            // Changed under the lock, or the thread could miss it between testing its condition
            // and going to sleep.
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
    // In this mode a row that has been flushed cannot be reopened, so cells must come in row
    // order.
    d->book = workbook_new_opt(name.constData(), &options);
    if (d->book)
        d->sheet = workbook_add_worksheet(d->book, "Sheet1");
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    // Without close, queued batches are thrown away. The thread must still be gone before the book
    // and State are freed, as it uses both.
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
    // A new pattern gets 0 from the hash. Slot 0 is the general format, so 0 can stand for "not
    // made yet", and a repeated pattern reuses its index.
    int &index = d->numberFormats[pattern];
    if (index == 0) {
        lxw_format *format = workbook_add_format(d->book);
        format_set_num_format(format, pattern.toLatin1().constData());
        d->formats.push_back(format);
        index = int(d->formats.size()) - 1;
    }
    return index;
}

void XlsxSheetWriter::text(int row, int column, const QString &value, int format)
{
    // Cut before the UTF-8 conversion, so that the limit counts characters and not bytes.
    Cell cell{row, column, format, true, 0, value.left(MaxCellCharacters).toUtf8()};
    d->filling.push_back(std::move(cell));
}

void XlsxSheetWriter::number(int row, int column, double value, int format)
{
    d->filling.push_back(Cell{row, column, format, false, value, {}});
}

void XlsxSheetWriter::handOver()
{
    if (d->filling.empty())
        return;
    if (!d->thread.joinable())
        d->thread = std::thread([state = d.get()] { state->run(); });
    {
        std::unique_lock lock(d->mutex);
        // Holds the caller back while four batches wait, which bounds memory when cells come
        // faster than they are written.
        d->changed.wait(lock, [this] { return d->waiting.size() < MaxWaitingBatches; });
        d->waiting.push_back(std::move(d->filling));
    }
    d->filling = Batch();
    d->changed.notify_all();
}

QString XlsxSheetWriter::close()
{
    handOver();
    // The thread must be joined before workbook_close works on the same book, and before error is
    // read without the lock.
    d->stop(false);
    const lxw_error result = workbook_close(d->book);
    // workbook_close has freed the book; null keeps the destructor from freeing it again.
    d->book = nullptr;
    if (result != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(result));
    return d->error;
}
