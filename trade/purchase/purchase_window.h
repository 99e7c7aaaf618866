#pragma once

#include "core/frame/finder.h"
#include "core/ui/window_registry.h"

#include <QWidget>

#include <memory>

class DocumentFrame;
class DocumentFrameWidget;
class GoodsPickingDialogs;
class QLabel;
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

    void closeEvent(QCloseEvent *event) override;

    const WindowContext m_context;

private:
    DocumentFrame *m_frame = nullptr;
    DocumentFrameWidget *m_frameWidget = nullptr;
    std::unique_ptr<GoodsPickingDialogs> m_picking;
};
