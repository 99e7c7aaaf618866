#pragma once

#include <QWidget>

class DocumentFrame;
class QCloseEvent;

// A widget that shows one member of the document frame outside DocumentFrameWidget (the
// quotation, production and ticket-parts windows): it moves the focus to the control the rules
// name and, as a window, closes only when the frame lets it.
class FrameMemberWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // The frame whose member this widget shows.
    virtual DocumentFrame &memberFrame() = 0;
    // Whether the window may close now; by default the frame's answer (not while editing).
    virtual bool mayClose();
    // Focuses the child control named `name`; an unknown name leaves the focus where it is.
    void focusControl(const QString &name);
    void closeEvent(QCloseEvent *event) override;
};
