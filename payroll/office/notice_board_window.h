#pragma once

#include "payroll/office/notice_board.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// "业务公告": one centred panel with the notices and their management panel on the left and
// the month's salesman ranking on the right.
class TGGfrm : public QWidget {
    Q_OBJECT
public:
    TGGfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QToolButton *di2, *di3, *di4;
    DataGrid *notices, *ranking;
    QFrame *manage;
    QDateEdit *day;
    QLineEdit *text;
    QCheckBox *shown;
    QPushButton *b1, *b2, *XPButton2;

    void b1Click();
    void b2Click();
    void XPButton2Click();
    void di2Click();
    void di4Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showState();

    Session &m_session;
    Messages &m_messages;
    NoticeBoardRules m_rules;
};
