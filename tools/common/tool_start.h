#pragma once

#include "common/routines/installation.h"
#include "common/routines/messages.h"

#include <QWidget>

#include <functional>
#include <memory>

// The start every set-up tool shares: named and owner-only (PrepareProgram), a line instead of
// Qt's abort when there is no display, Qt's own texts in Chinese, the installation of
// $QOLN_HOME (or the program's folder) and message boxes over the tool's window. `makeWindow`
// builds the window; it answers null, having said why, when the tool cannot run (the program
// then ends with 1). The program ends when the window closes.
using ToolWindowFactory =
    std::function<std::unique_ptr<QWidget>(const Installation &installation, Messages &messages)>;
int RunTool(int argc, char *argv[], const QString &name, const ToolWindowFactory &makeWindow);

// RunTool with a window made from the installation and the messages, whose load() answers
// whether the tool can run.
template <class Window> int RunToolWindow(int argc, char *argv[], const QString &name)
{
    return RunTool(
        argc, argv, name,
        [](const Installation &installation, Messages &messages) -> std::unique_ptr<QWidget> {
            auto window = std::make_unique<Window>(installation, messages);
            if (!window->load())
                return nullptr;
            return window;
        });
}

// Opens a help page of the set-up tools in the browser. `address` comes from the program
// settings (`setting` names it in PritFiles/qoln.ini); only web addresses are opened, and an
// address that is not set is told instead.
void OpenHelpPage(Messages &messages, const QString &address, const QString &setting);
