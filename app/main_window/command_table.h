#pragma once

#include "common/routines/session.h"

#include <QList>
#include <QString>

// How a command's window is shown: a child window of the main window, a dialog shown modally,
// a window of its own shown after creation, or (one hidden item) made and never shown.
enum class WindowKind { Child, Modal, Shown, CreatedOnly };

// What a command does. Most open a window; the others are the main window's own commands.
enum class CommandAction {
    OpenWindow,
    StockAnomaly, // opens the stock anomaly window, then removes stock rows of no warehouse
    ChangeOperator,
    Exit,
    Backup,
    RestoreAdvice,
    BackgroundPicture,
    ClearAccountSet,
    ContactPage,
    HelpButton,  // the maker's help site; "刷新总部数据" on an internet client
    CurrentHelp, // the help page of the window in use (F1)
    CustomerLabels,
    Cascade,
    TileHorizontally,
    TileVertically,
    MinimiseAll,
    CloseAll,
};

// A value a command hands to its window through the session, set before the right check or,
// "after", only once the checks have passed and a new window is made (before it is made: a
// window may read it as it is made, or as it is shown).
enum class ModeTiming { Before, After };
struct CommandMode {
    int Session::*field = nullptr;
    int value = 0;
    ModeTiming timing = ModeTiming::Before;
};

struct Command {
    QString name;    // the menu item or tool-bar button (k3_4)
    QString caption; // menu text
    QString menu;    // the menu it sits in; empty for tool-bar and page commands
    CommandAction action = CommandAction::OpenWindow;
    QList<int> rights; // all must pass, in order; none: no check
    // Not empty: only the system operator may run it; anybody else is told this.
    QString administratorRefusal;
    QString windowClass;
    // The window of the same command in the "工厂企业管理" edition.
    QString factoryEditionWindowClass;
    WindowKind kind = WindowKind::Child;
    CommandMode mode;
    QString helpPage; // becomes the session's help page once the window is open
    bool hidden = false;
    QString shortcut;
};

// A menu of the menu bar, or a submenu of `parent`.
struct MenuDefinition {
    QString name;
    QString caption;
    QString parent;
    bool hidden = false;
};

// A tool-bar button runs `command`; a button without one does nothing.
struct ToolbarButton {
    QString name;
    QString caption;
    QString command;
    bool hidden = false;
};

// Every command of the main menu, the tool bar and the navigation and guidance pages, in menu
// order.
const QList<Command> &Commands();
const Command *FindCommand(const QString &name);
const QList<MenuDefinition> &MainMenus();
const QList<ToolbarButton> &ToolbarButtons();

inline const QString FactoryEditionName = QStringLiteral("工厂企业管理");
