#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

// One worksheet written to an .xlsx file. Cells are handed over a batch at a time and written
// on a thread of the writer's own, which makes their XML and compresses it into the file while
// the caller reads and converts the next rows. Rows go to the file as they are written and at
// most a few batches wait, so memory stays flat however long the sheet is.
class XlsxSheetWriter {
public:
    explicit XlsxSheetWriter(const QString &path);
    // A sheet not closed, or whose close failed, is dropped: its file is removed.
    ~XlsxSheetWriter();
    XlsxSheetWriter(const XlsxSheetWriter &) = delete;
    XlsxSheetWriter &operator=(const XlsxSheetWriter &) = delete;

    bool isOpen() const;
    // The most rows and columns a sheet holds.
    static int maxRows();
    static int maxColumns();
    // The most UTF-16 units a cell's text holds; text() cuts a longer one.
    static constexpr qsizetype MaxCellCharacters = 32767;

    // Formats are numbers handed to the cells, 0 the general format. They are all made before
    // the first batch is handed over: the book's styles are written ahead of the sheet.
    int boldFormat();
    int numberFormat(const QString &pattern);

    // Cells of rows in ascending order, each row's cells left to right.
    void text(int row, int column, QStringView value, int format = 0);
    // A text already UTF-8 that QString::fromUtf8 takes as it is (Utf8TakenAsIs), of at most
    // MaxCellCharacters bytes: the same cell as text() of its QString.
    void utf8Text(int row, int column, QByteArrayView value, int format = 0);
    void number(int row, int column, double value, int format = 0);
    // Hands the cells added since the last call to the writing thread; waits while it is
    // several batches behind.
    void handOver();

    // Writes every cell and closes the file; the first failure, or empty.
    QString close();

private:
    struct State;
    std::unique_ptr<State> d;
};
