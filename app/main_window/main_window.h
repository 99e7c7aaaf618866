#pragma once

#include "admin/backup_screen.h"
#include "app/main_window/command_dispatch.h"
#include "app/main_window/document_windows.h"
#include "app/main_window/main_clock.h"
#include "common/ui/window_registry.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>

#include <functional>

class QLabel;
class QMdiArea;
class QTimer;

// The product's name: the main window's title, and the end of its title after a login. Only the
// main window carries it; dialogs and message boxes show their own caption alone.
inline const QString ProductTitle = QStringLiteral("【ERP管理系统2.0】");

// What the main window is made with.
struct MainWindowServices {
    Session &session;
    DataModule &dm;
    Messages &messages;
    Report &report; // Report1, shared by every window
    Installation installation;
    ProgramSettings program;
    const WindowRegistry &windows;
    // "更换操作员": the login dialog again.
    std::function<void()> changeOperator;
    // The clock's source of the time.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// The main window (TMainfrm): the menus and the tool bar of every command, the work area for
// child windows, the status panes s1 (operator), s4 (clock), s3 and s2 (free for child
// windows), the background picture and the one-second clock.
class MainWindow : public QMainWindow, private CommandHost {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowServices services, QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *workArea() const { return m_area; }
    CommandDispatch &commands() { return m_commands; }
    // The document windows for OpenBillByNumber.
    DocumentWindows &documents() { return m_documents; }
    // A menu, menu item or tool-bar button by its name (A3, k3_4, b8); nullptr for none.
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // ApplyEditionMenus for the edition code: the edition's name into the session, its menus
    // and buttons shown or hidden.
    void applyEdition(int editionCode);
    void startClock();
    // One tick of the clock (Timer1).
    void tick();
    // After a login: the caption names the branch, edition and deployment (the product's name
    // follows it), the status line the operator.
    void showLogin(const QString &caption, const QString &operatorText);
    // Closes the work area's windows and the windows of their own, each asked as when it is
    // closed by hand (one being edited refuses and stays open); `keep`, the login dialog of a
    // change of operator, stays. False when a window stayed open.
    bool closeWindows(const QWidget *keep = nullptr);

protected:
    // Every open window is asked first; one that refuses (a document being edited) keeps the
    // program open.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool hasWindowClass(const QString &windowClass) const override;
    bool bringToFront(const QString &windowClass) override;
    void openWindow(const QString &windowClass, WindowKind kind,
                    const std::function<void()> &beforeShow) override;
    bool invokeOnWindow(const QString &windowClass, const char *method) override;
    void arrangeWindows(CommandAction arrangement) override;
    QString choosePicture() override;
    void showBackground(const QString &pictureFile) override;
    bool openUrl(const QUrl &url) override;
    void changeOperator() override;
    void closeProgram() override;
    BackupScreen &backupScreen() override { return m_backupScreen; }

    void buildMenus();
    // Hides every menu none of whose rows is shown (after the edition has chosen them).
    void hideEmptyMenus();
    void buildToolbar();
    void buildStatusBar();
    QAction *commandAction(const QString &name, const QString &caption, const QString &command);
    void refreshCommandStates();
    void refreshWindowActions();
    void tile(CommandAction arrangement);
    void paintBackground();

    MainWindowServices m_services;
    CommandDispatch m_commands;
    MainDocumentWindows m_documents;
    WindowContext m_context;
    MainClock m_clock;
    QMdiArea *m_area;
    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_windowActions;
    QImage m_background;
    QLabel *m_operator;  // s1
    QLabel *m_clockPane; // s4
    QTimer *m_timer;
    QtBackupScreen m_backupScreen{this};
};
