#pragma once

#include "core/app/session.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;

// The product's name: the main window's title, and the end of its title after a login. Only the
// main window carries it; dialogs and message boxes show their own caption alone.
inline const QString ProductTitle = QStringLiteral("【ERP管理系统2.0】");

// The main window (TMainfrm): the work area for child windows, the status line and the
// one-second clock that keeps the session's date and time current.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Session &session, QString imagesFolder, QWidget *parent = nullptr);
    QMdiArea *workArea() const { return m_area; }
    void startClock();
    // After a login: the caption names the branch, edition and deployment (the product's name
    // follows it), the status line the operator.
    void showLogin(const QString &caption, const QString &operatorText);

private:
    void tick();

    Session &m_session;
    QMdiArea *m_area;
    QLabel *m_operator; // status pane s1
    QLabel *m_clock;
    QTimer *m_timer;
};
