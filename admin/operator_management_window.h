#pragma once

#include "admin/operator_management.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "操作员管理": the password page (FormMode 1) or the new-operator page (FormMode 2), chosen
// each time the dialog is shown.
class TLoginChangeFrm : public QDialog {
    Q_OBJECT
public:
    TLoginChangeFrm(Session &session, DataModule &dm, Messages &messages, QString legacyPrefix,
                    QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    void changePassword();
    void addOperator();
    void focusBox(OperatorManagement::Box box);

    Session &m_session;
    Messages &m_messages;
    OperatorManagement m_logic;
    QTabWidget *m_pages;
    QLineEdit *e1, *e2, *e3, *e4;
    QComboBox *a0;
    QLineEdit *a1, *a2, *a3;
    QPushButton *b1, *b2;
};
