/*
 * Declares the notes window, whose handlers turn clicks and typing into calls on the
 * DailyNoteRules it holds. showState() and showTask() bring the controls back in line with those
 * rules afterwards.
 */
#pragma once

#include "payroll/office/daily_notes.h"

#include <QWidget>

class ChoiceBox;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;
class Report;

// "日常事务记录": the notes list on the right, the current note's panel on the left, the
// customer pick list under 需求客户 while editing.
class TZNotefrm : public QWidget {
    Q_OBJECT
public:
    TZNotefrm(Session &session, DataModule &dm, Messages &messages, Report &report,
              QWidget *parent = nullptr);

    QToolButton *b1, *b2, *b3, *b4, *b5, *b10;
    QRadioButton *c1, *c2, *c3;
    QComboBox *mode;
    QLineEdit *f1;
    QDateEdit *day, *doneDay;
    QLineEdit *handler, *e2, *contact, *remark;
    ChoiceBox *category;
    QCheckBox *done;
    QPlainTextEdit *task;
    DataGrid *g1, *g2;

    void b2Click();
    void b3Click();
    void b4Click();
    void b5Click();
    void b10Click();
    void c4Click();
    void e2Change();
    void g2DblClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showState();
    void showTask();

    // Held by reference: the caller must keep these four alive as long as the window.
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    DailyNoteRules m_rules;
    // The input controls that showState() enables and disables together; a new bound input belongs
    // in it too.
    QList<QWidget *> m_panel;
};
