#pragma once

#include "admin/operator_rights.h"

#include <QWidget>

#include <functional>

class DataGrid;
class DatasetModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

// "操作员权限": operators of a branch on the left, the right catalogue and the selected
// operator's rights on the right. Opened as a child window; frees itself when closed.
class Tuserqxfrm : public QWidget {
    Q_OBJECT
public:
    Tuserqxfrm(Session &session, DataModule &dm, Messages &messages, QString legacyPrefix,
               QWidget *parent = nullptr);

    OperatorRights &logic() { return m_logic; }
    // The size the window opens with.
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs an action; a database error is shown instead of leaving the window.
    void guarded(const std::function<void()> &action);
    void runOnClick(QToolButton *button, bool (OperatorRights::*action)());
    void stateButtonClicked();
    void modifyButtonClicked();
    void newOperator();
    void assignPassCode();
    void refreshButtons();
    void showSelectedOperator();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QString m_legacyPrefix;
    OperatorRights m_logic;
    bool m_opened = false;

    DataGrid *g1, *G_1, *DBGridEh3, *DBGridEh2;
    DatasetModel *m_operatorModel;
    QLabel *m_operatorLabel;
    QComboBox *e1;
    QCheckBox *C1;
    QToolButton *b1, *b2, *b3, *b4, *b5, *RzToolButton3, *RzToolButton4;
    QToolButton *a1, *a2, *a3, *a4, *RzToolButton1, *RzToolButton2;
};
