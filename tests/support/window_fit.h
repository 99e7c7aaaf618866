#pragma once

#include "app/main_window/main_window.h"
#include "common/report/report.h"
#include "common/ui/window_registry.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The main window on a 1024 × 768 screen in which a test opens windows through their
// commands, over the fixture that gives the database and the session. The test registers its
// windows in `windows`, then shows the main window.
template <class Fixture> class WindowFitFixture : public Fixture {
protected:
    void showMainWindow(Session &session, DataModule &dm, Messages &messages)
    {
        report = std::make_unique<Report>(messages);
        main = std::make_unique<MainWindow>(MainWindowServices{session,
                                                               dm,
                                                               messages,
                                                               *report,
                                                               Installation(dir.path()),
                                                               ProgramSettings(),
                                                               windows,
                                                               {}});
        main->resize(1024, 768);
        main->show();
    }

    // What a window made by the test itself gets, as the main window hands it to its windows.
    WindowContext windowContext(Session &session, DataModule &dm, Messages &messages)
    {
        return {session,
                dm,
                messages,
                *report,
                main->commands(),
                main->documents(),
                Installation(dir.path()),
                ProgramSettings()};
    }

    QTemporaryDir dir;
    WindowRegistry windows;
    std::unique_ptr<Report> report;
    std::unique_ptr<MainWindow> main;
};

// Opens a window through its menu command in the main window, as the command opens it; null
// when the command opened no window of that class.
inline QMdiSubWindow *OpenThroughCommand(MainWindow &main, const char *command,
                                         const char *windowClass)
{
    main.commands().run(QString::fromLatin1(command));
    QCoreApplication::processEvents();
    for (QMdiSubWindow *child : main.workArea()->subWindowList()) {
        if (qstrcmp(child->widget()->metaObject()->className(), windowClass) == 0)
            return child;
    }
    return nullptr;
}

// Opens a window through its menu command in the main window and maximises it; null when the
// command opened no window of that class.
inline QMdiSubWindow *OpenMaximised(MainWindow &main, const char *command, const char *windowClass)
{
    QMdiSubWindow *child = OpenThroughCommand(main, command, windowClass);
    if (child) {
        child->showMaximized();
        QCoreApplication::processEvents();
    }
    return child;
}

// Whether a child window opened unmaximised uses the work area as a list window should: inside
// it, as tall as it, and wide enough to show every column of its lists where the area is.
inline ::testing::AssertionResult OpensShowingItsColumns(MainWindow &main, QMdiSubWindow *child)
{
    const QRect area = main.workArea()->viewport()->rect();
    if (child->isMaximized())
        return ::testing::AssertionFailure() << "opened maximised";
    if (!area.contains(child->geometry()) || child->height() != area.height())
        return ::testing::AssertionFailure()
               << "at " << child->geometry().x() << "," << child->geometry().y() << " "
               << child->width() << "x" << child->height() << " in " << area.width() << "x"
               << area.height();
    for (QTableView *list : child->widget()->findChildren<QTableView *>()) {
        if (list->isVisible() && list->horizontalScrollBar()->maximum() > 0 &&
            child->width() < area.width())
            return ::testing::AssertionFailure()
                   << list->objectName().toStdString() << " hides columns in a window "
                   << child->width() << " wide of " << area.width();
    }
    return ::testing::AssertionSuccess();
}

// The width a window in the main window's work area needs beyond what it gets, its own and
// that of every laid-out part (a part given less than its layout needs draws its boxes over
// its labels).
inline int WidthMissing(MainWindow &main, QWidget *window)
{
    int missing = window->minimumSizeHint().width() - main.workArea()->viewport()->width();
    for (QWidget *part : window->findChildren<QWidget *>()) {
        if (part->isVisible() && part->layout())
            missing = std::max(missing, part->layout()->minimumSize().width() - part->width());
    }
    return missing;
}

// The width a window of its own (a dialog) needs beyond a screen of `screen`'s size, its frame
// and every laid-out part included.
inline int WidthMissingOnScreen(QWidget *window, QSize screen)
{
    const int frame = window->frameGeometry().width() - window->width();
    int missing =
        std::max(window->minimumSizeHint().width(), window->width()) + frame - screen.width();
    for (QWidget *part : window->findChildren<QWidget *>()) {
        if (part->isVisible() && part->layout())
            missing = std::max(missing, part->layout()->minimumSize().width() - part->width());
    }
    return missing;
}
