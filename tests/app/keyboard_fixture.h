#pragma once

#include "common/ui/keyboard_rules.h"
#include "tests/app/program_windows_fixture.h"

#include <QApplication>

#include <memory>

// The program's windows under the keyboard rules its application object keeps for every window.
class KeyboardFixture : public ProgramWindowsFixture {
protected:
    const std::unique_ptr<QObject> keyboardRules{InstallKeyboardRules(*qApp)};

    // Runs what the last keys started, windows closed by them included.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
