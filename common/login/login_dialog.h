#pragma once

#include "common/login/login_logic.h"

#include <QDialog>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The login dialog (TLoginFrm): account set, operator, pass code and password. The rules are
// in LoginLogic; this only binds the controls to it.
class TLoginFrm : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { LoggedIn, Cancelled, Terminate };

    TLoginFrm(LoginLogic &logic, QWidget *parent = nullptr);

    // Runs the login path and fills the controls; false when the program must end.
    bool prepare();
    // prepare() and the modal dialog.
    Outcome run();

    QComboBox *e_username;
    QLineEdit *e_password;
    QLineEdit *e_dm;
    QToolButton *SB1;
    QPushButton *Button2;
    QPushButton *XPButton2;
    QTableView *g4;
    QLabel *l5;

signals:
    // A successful login: the main window's caption and its status pane.
    void loggedIn(const QString &mainCaption, const QString &statusText);

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillControls();
    void refreshState();
    void operatorPicked(const QString &name);
    void passCodeEntered();
    void logIn();

    LoginLogic &m_logic;
    QStandardItemModel *m_sets;
};
