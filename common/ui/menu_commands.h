#pragma once

#include <QString>

#include <functional>
#include <optional>

// A step of a navigation or guidance page: a FormMode handed over first, the command, and a
// method of the window the command opened that continues the step ("b10Click").
struct CommandStep {
    QString command;
    std::optional<int> formMode;
    QString thenInvoke;
};

// The menu's commands as a window asks for them (the sales window's settle stamp runs
// "收款业务", the decision centre opens the window of a figure). The main window's dispatch
// answers them; a window sees only this, so it needs nothing of the main window itself.
class MenuCommands {
public:
    virtual ~MenuCommands() = default;

    virtual void run(const QString &name) = 0;
    virtual void run(const CommandStep &step) = 0;
    // Whether the command can run: its window class is registered, or it is one of the main
    // window's own commands that exist already. Others are shown disabled.
    virtual bool isAvailable(const QString &name) const = 0;
    // Opens a window class as the first command that opens it in the edition in use does
    // (its modes, rights, bring to front or make); `prepare` runs once a new window exists,
    // after the command's own mode, before it is shown. False when no available command
    // opens the class or its right check refused.
    virtual bool openWindowClass(const QString &windowClass,
                                 const std::function<void()> &prepare = {}) = 0;
    // The stock anomaly window listing a branch, for the menu (the operator's branch) and the
    // decision centre (a row's): right 11, the branch set, the window brought up or made (an
    // open one lists again when the branch is another), then stock rows of no warehouse
    // removed. False when the right check refused.
    virtual bool openStockAnomaly(int shopid) = 0;
    // A page under the help site in the browser (the site itself for an empty name); the
    // operator is told when no help site is set.
    virtual void openHelpPage(const QString &pageName) = 0;
};
