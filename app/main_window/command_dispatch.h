#pragma once

#include "admin/backup_command.h"
#include "app/main_window/command_table.h"
#include "common/ui/menu_commands.h"

#include <QString>
#include <QUrl>

#include <functional>

class DataModule;
class Messages;

// What the commands ask of the screen: the main window, or a recorder in tests.
class CommandHost {
public:
    virtual ~CommandHost() = default;
    // Whether a window class has been registered (see WindowRegistry).
    virtual bool hasWindowClass(const QString &windowClass) const = 0;
    // Brings an open window of the class to the front; false when none is open.
    virtual bool bringToFront(const QString &windowClass) = 0;
    // Makes a window of the class and shows it as `kind`; `beforeShow` runs in between. A modal
    // dialog has been closed again when this returns.
    virtual void openWindow(const QString &windowClass, WindowKind kind,
                            const std::function<void()> &beforeShow) = 0;
    // Runs a method (slot or Q_INVOKABLE) of the open window of the class; false when none is
    // open or it has no such method.
    virtual bool invokeOnWindow(const QString &windowClass, const char *method) = 0;
    virtual void arrangeWindows(CommandAction arrangement) = 0;
    // The operator picks a JPEG picture; empty when cancelled.
    virtual QString choosePicture() = 0;
    virtual void showBackground(const QString &pictureFile) = 0;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual void changeOperator() = 0;
    // The backup's file dialog and progress window.
    virtual BackupScreen &backupScreen() = 0;
    // Closes the main window, which first asks every open window.
    virtual void closeProgram() = 0;
};

// Where the commands find files and pages.
struct CommandPlaces {
    QString programFolder; // the installation folder (条码格式/客户标签.agx)
    QString imagesFolder;  // the background picture FM.JPG
    QString helpSite;      // the maker's help pages (http or https; empty: none set)
};

// The one dispatch of every menu item, tool-bar button, navigation tile and guidance step:
// mode, right check (or administrator only), bring an open window of the class to the front
// or make one, show it as its kind, then the help page; and the main window's own commands.
class CommandDispatch : public MenuCommands {
public:
    CommandDispatch(Session &session, DataModule &dm, Messages &messages, CommandHost &host,
                    CommandPlaces places);

    void run(const QString &name) override;
    void run(const CommandStep &step) override;
    bool isAvailable(const QString &name) const override;
    // The window class the command opens in the edition in use; empty for other commands.
    QString windowClassOf(const Command &command) const;
    bool openWindowClass(const QString &windowClass,
                         const std::function<void()> &prepare = {}) override;
    bool openStockAnomaly(int shopid) override;
    void openHelpPage(const QString &pageName) override;

private:
    bool mayRun(const Command &command);
    void setMode(const Command &command, ModeTiming timing);
    // False when the right check refused.
    // `onFront` is a method of a window already open that the command's mode needs run again.
    bool openWindow(const Command &command, const std::function<void()> &prepare = {},
                    const char *onFront = nullptr);
    void removeStockAnomalies();
    void replaceBackground();
    void clearAccountSet();
    void backUp();
    void openContactPage();
    void helpButton();
    void customerLabels();
    void guarded(const std::function<void()> &action);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    CommandHost &m_host;
    CommandPlaces m_places;
};

// Copies the chosen picture to Images/FM.JPG: first beside it, then over it in one step, so a
// failed copy leaves the old background. A file that is not a picture is refused. False, with
// the reason, when nothing was replaced.
bool ReplaceBackgroundPicture(const QString &chosenFile, const QString &imagesFolder,
                              QString *error);
inline const QString BackgroundPictureName = QStringLiteral("FM.JPG");
