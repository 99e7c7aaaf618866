#pragma once

#include "common/frame/finder.h"
#include "common/ui/window_registry.h"
#include "trade/purchase/purchase_order.h"
#include "trade/sales/serial_numbers.h"

#include <QWidget>

#include <memory>

class Dataset;
class DocumentFrame;
class DocumentFrameWidget;
class GoodsPickingDialogs;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;

// What the purchase windows share around their document frame: the frame's widget with the
// goods picker, the report and the closing rule, the shared finder, and labelled boxes for the
// header area.
class PurchaseWindow : public QWidget {
    Q_OBJECT
public:
    ~PurchaseWindow() override;

protected:
    explicit PurchaseWindow(const WindowContext &context);
    // Shows `frame` (a child of this window) under `title`; the header controls follow.
    void setUpFrame(DocumentFrame &frame, const QString &title);
    DocumentFrameWidget &frameWidget() { return *m_frameWidget; }
    // The shared finder for a caller; nothing when the operator picked nothing.
    std::optional<FinderPick> find(int caller);
    // A read-only box that shows what the window computes.
    static QLineEdit *shownBox(const char *name, int width);
    // Header controls bound to a header field: typed text, a date, a lookup's list.
    QLineEdit *textBox(const char *name, const char *field);
    QDateEdit *dateBox(const char *name, const char *field);
    // `narrow`, one of the data module's Filter…Lookup routines, keeps the list to the
    // operator's branch while it is dropped down.
    QComboBox *listBox(const char *name, const char *field, Dataset &lookup, const char *key,
                       const char *display, void (DataModule::*narrow)(int) = nullptr);
    // The header area's grid; put() places a caption and its control (and a button) in a cell.
    QGridLayout *headerGrid();
    void put(int row, int column, const QString &caption, QWidget *control,
             QWidget *button = nullptr);
    // Runs `show` whenever the lines change (loaded, posted, deleted).
    void followLines(const std::function<void()> &show);
    // The row below the frame, usable while browsing, ending in "产品序列号录入": the serial
    // window in `mode` for the current line of the saved document (also a double click on a
    // line while browsing). A saved line of a goods kept by serial number whose serials differ
    // from its quantity is drawn maroon.
    QHBoxLayout *bottomStrip(int serialMode);
    // The same for a document whose serial mode follows its header, under its own right.
    QHBoxLayout *bottomStrip(std::function<int()> serialMode, int serialRight);
    // The main window's status panes s2 and s3; `clearOnClose`: emptied when this window closes.
    void showStatus(const StatusNotes &notes, bool clearOnClose);

    void closeEvent(QCloseEvent *event) override;
    // The panes are written while the window is made, before it sits in the main window.
    void showEvent(QShowEvent *event) override;

    const WindowContext m_context;

private:
    void openSerials();
    void countSerials();

    DocumentFrame *m_frame = nullptr;
    DocumentFrameWidget *m_frameWidget = nullptr;
    QGridLayout *m_headerGrid = nullptr;
    bool m_clearsStatus = false;
    StatusNotes m_status;
    std::function<int()> m_serialMode;
    int m_serialRight = 0;
    DocumentSerialCounts m_serialCounts;
    std::unique_ptr<GoodsPickingDialogs> m_picking;
};
