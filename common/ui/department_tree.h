#pragma once

#include <QTreeWidget>

class DataModule;
class Messages;

// The data module's department list as a tree of 部门名称 under 所属部门, hidden until asked
// for. A double click on a department (Enter or Space on it) hands over its number and name and
// hides the tree. Windows keep the number: two branches may give their departments the same name.
class DepartmentTree : public QTreeWidget {
    Q_OBJECT
public:
    DepartmentTree(DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    // Shows the tree when hidden, hides it when shown.
    void toggle();

signals:
    void picked(int department, const QString &name);

private:
    DataModule &m_dm;
    Messages &m_messages;
};
