#pragma once

#include <QString>
#include <QStringView>

#include <memory>

// One worksheet written to an .xlsx file. Cells are handed over a batch at a time and written
// on a thread of the writer's own, so that the spreadsheet library makes its row XML while the
// caller reads and converts the next rows; the file is compressed when it is closed. Rows go to
// disk as they are written, and at most a few batches wait, so memory stays flat however long
// the sheet is.
class XlsxSheetWriter {
public:
    explicit XlsxSheetWriter(const QString &path);
    // A sheet not closed is dropped: no file is written.
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter &) = delete;
    XlsxSheetWriter &operator=(const XlsxSheetWriter &) = delete;

    bool isOpen() const;
    // The most rows a sheet holds.
    static int maxRows();

    // Formats are numbers handed to the cells, 0 the general format. They are all made before
    // the first batch is handed over: the library gives them their places as it writes.
    int boldFormat();
    int numberFormat(const QString &pattern);

    // Cells of rows in ascending order, each row's cells left to right.
    void text(int row, int column, QStringView value, int format = 0);
    void number(int row, int column, double value, int format = 0);
    // Hands the cells added since the last call to the writing thread; waits while it is
    // several batches behind.
    void handOver();

    // Writes every cell and closes the file; the first error the library reported, or empty.
    QString close();

private:
    struct State;
    std::unique_ptr<State> d;
};
