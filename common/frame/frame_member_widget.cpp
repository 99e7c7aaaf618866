/*
 * Passes close requests to the document frame and moves focus by control name.
 */
#include "common/frame/frame_member_widget.h"

#include "common/frame/document_frame.h"

#include <QCloseEvent>

bool FrameMemberWidget::mayClose()
{
    return memberFrame().MayClose();
}

void FrameMemberWidget::focusControl(const QString &name)
{
    if (QWidget *control = findChild<QWidget *>(name))
        control->setFocus();
}

void FrameMemberWidget::closeEvent(QCloseEvent *event)
{
    // Stays false if mayClose() does not complete, so the window then stays open.
    bool allowed = false;
    memberFrame().Guarded([&] { allowed = mayClose(); });
    if (allowed)
        event->accept();
    else
        event->ignore();
}
