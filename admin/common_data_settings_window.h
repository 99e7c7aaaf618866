/*
 * Declares a dialog that edits either the basic settings or the income and expense items, passing
 * the values to its own CommonDataSettings. Most widget pointers have no initial value here; the
 * constructor sets them through settingsPage and itemsPage before anything else may use them.
 */
#pragma once

#include "admin/common_data_settings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// "公共数据设置": the basic settings page (FormMode 1) or the income and expense items (2, 3).
class TGdatafrm : public QDialog {
    Q_OBJECT
public:
    TGdatafrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *settingsPage();
    QWidget *itemsPage();
    void loadSettings();
    void b4Click();
    void showItems(bool income);
    void addItem(bool child);
    void editItem();
    void confirmItem();
    void endItemEdit();
    void setItemEditing(bool editing);
    void deleteItem();
    SubjectItem currentItem() const;

    Session &m_session;
    Messages &m_messages;
    // Receives the same session and messages as the dialog, and the data module, which the dialog
    // itself does not keep.
    CommonDataSettings m_logic;
    QTabWidget *m_pages;
    // Page 基本数据设置.
    QSpinBox *h2, *h9, *h10, *h8;
    QLabel *m_repairLabel = nullptr;
    QLineEdit *h1;
    QComboBox *h7, *h3, *h6, *h4, *h5, *RzDBLookupComboBox1, *a1, *a2, *RzDBLookupComboBox2;
    QCheckBox *c1, *c2, *c3, *RzDBCheckBox1, *RzDBCheckBox2, *RzDBCheckBox3;
    QPushButton *b4;
    // Page 其它收入和支出.
    bool m_income = true;
    // Set with m_editedItem by addItem and editItem; confirmItem passes it to SaveItem.
    bool m_itemIsNew = false;
    SubjectItem m_editedItem;
    QTreeWidget *m_tree;
    QToolButton *RzToolButton1, *RzToolButton2, *RzToolButton3, *b5, *b6, *RzToolButton4;
    QLineEdit *e20, *e21;
    QPushButton *XPButton1, *XPButton2;
};
