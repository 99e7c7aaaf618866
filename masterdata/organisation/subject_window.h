#pragma once

#include "masterdata/organisation/subjects.h"

#include <QDialog>

#include <memory>
#include <vector>

class DataModule;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// The code editor of the chart of accounts: the current item of one page, new or modified.
class TGSubchangefrm : public QDialog {
    Q_OBJECT
public:
    TGSubchangefrm(SubjectRules &rules, Messages &messages, QWidget *parent = nullptr);

    QLineEdit *e1, *e2, *e4; // code, name, description
    QComboBox *e3;           // the parent
    QRadioButton *c1, *c2;   // 借, 贷
    QToolButton *b1, *b2;    // 确定, 取消

    void reject() override;

private:
    void confirm();

    SubjectRules &m_rules;
    Messages &m_messages;
};

// "会计科目管理": one tree per class of the chart of accounts; the business items are shown
// only.
class TMSubjectfrm : public QDialog {
    Q_OBJECT
public:
    TMSubjectfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);
    ~TMSubjectfrm() override;

    QSize sizeHint() const override;

    QTabWidget *pages;
    QToolButton *b2, *b3, *b4, *b5, *b0; // sibling, child, modify, delete, close

private:
    SubjectRules &current();
    QTreeWidget *currentTree();
    void buildTree(int page);
    // Opens the editor after the rules started an edit.
    void edit(bool started);

    Messages &m_messages;
    std::vector<std::unique_ptr<SubjectRules>> m_rules;
    QList<QTreeWidget *> m_trees;
};
