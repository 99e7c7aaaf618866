/*
 * Declares the window that pairs the file list's widgets with a FileStoreRules object it holds by
 * value. The slots carry the operator's actions to the rules, and showState carries the result
 * back to the widgets.
 */
#pragma once

#include "payroll/office/file_store.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// "文件资料库": the stored files with upload, replace, delete, export and open, the category,
// name and note panel, fixing and the picture preview.
class TComIdfrm : public QWidget {
    Q_OBJECT
public:
    TComIdfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    // Set in the constructor, and valid from then on. The pointers do not own: Qt deletes the
    // widgets through their parents.
    QToolButton *b1, *b2, *b3, *b4, *b5, *b6, *b7, *RzToolButton1;
    QComboBox *categories, *kinds;
    QLineEdit *search;
    QCheckBox *previewTick;
    QLabel *preview, *emptyHint;
    DataGrid *g1;
    QFrame *editPanel;
    QComboBox *panelType;
    QLineEdit *panelName, *panelNote;
    QCheckBox *panelPublic;

    void b2Click();
    void b3Click();
    void b4Click();
    void b5Click();
    void b6Click();
    void b7Click();
    void RzToolButton1Click();
    void g1DblClick();
    void g1Click();
    void Button2Click();
    void XPButton2Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QToolButton *toolButton(const char *name, const QString &caption, void (TComIdfrm::*action)());
    // With open false the file is only saved; with true it is also opened afterwards if the rules
    // return an address for it.
    void exportCurrent(bool open);
    void showState();
    void placeEditPanel();

    Session &m_session;
    Messages &m_messages;
    FileStoreRules m_rules;
};
