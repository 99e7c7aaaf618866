/*
 * Declares the two windows, each with its own CompanySettings over the same session and data
 * module. The company window opens the branch dialog, so it keeps the references it must pass on.
 */
#pragma once

#include "admin/company_settings.h"
#include "core/data/dataset.h"

#include <QDialog>
#include <QWidget>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "企业基本资料设置" (administrator only): the company record; 设置企业架构 opens the branches.
class TMainfilefrm : public QWidget {
    Q_OBJECT
public:
    TMainfilefrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

private:
    void B2Click();
    void setEditing(bool editing);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    CompanySettings m_logic;
    QLineEdit *e1, *e3, *e4, *e5;
    QCheckBox *c1;
    QPushButton *B2, *B1, *XPButton1;
};

// "分支机构设置": the branches of 企业体系 with their names, addresses and sharing ticks.
class Tqyjgfrm : public QDialog {
    Q_OBJECT
public:
    Tqyjgfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

private:
    // New and Modify differ only in the id that save sends; the buttons and boxes behave alike in
    // both.
    enum class Editing { None, New, Modify };
    void b2Click();
    void b3Click();
    void b4Click();
    void save();
    void showCurrent();
    void setEditing(Editing editing);
    void reload(int id);

    Session &m_session;
    Messages &m_messages;
    CompanySettings m_logic;
    // Feeds the grid and tells which branch is current; its rows hold just the number and the
    // name.
    Dataset m_list;
    Editing m_editing = Editing::None;
    DataGrid *g1;
    // e0 holds the id of the branch shown and is empty when there is none or a new one is being
    // typed.
    QLineEdit *e0, *e1, *e2, *e3, *e4;
    QCheckBox *RzDBCheckBox1, *RzDBCheckBox2, *RzDBCheckBox3;
    QToolButton *b2, *b3, *b4, *b5;
};
