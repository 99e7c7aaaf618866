#pragma once

#include "core/ui/main_window.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

// Opens a window through its menu command in the main window and maximises it; null when the
// command opened no window of that class.
inline QMdiSubWindow *OpenMaximised(MainWindow &main, const char *command, const char *windowClass)
{
    main.commands().run(QString::fromLatin1(command));
    QCoreApplication::processEvents();
    for (QMdiSubWindow *child : main.workArea()->subWindowList()) {
        if (qstrcmp(child->widget()->metaObject()->className(), windowClass) == 0) {
            child->showMaximized();
            QCoreApplication::processEvents();
            return child;
        }
    }
    return nullptr;
}

// The width a window in the main window's work area needs beyond what it gets, its own and
// that of every laid-out part.
inline int WidthMissing(MainWindow &main, QWidget *window)
{
    int missing = window->minimumSizeHint().width() - main.workArea()->viewport()->width();
    for (QWidget *part : window->findChildren<QWidget *>()) {
        if (part->isVisible() && part->layout())
            missing = std::max(missing, part->layout()->minimumSize().width() - part->width());
    }
    return missing;
}
