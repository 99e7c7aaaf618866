/*
 * Lets a window refuse its own closing while `editing` is set.
 */
#include "tests/core/ui/stand_in_windows.h"

#include <QCloseEvent>

void TCusfrm::closeEvent(QCloseEvent *event)
{
    if (editing)
        event->ignore();
    else
        event->accept();
}
