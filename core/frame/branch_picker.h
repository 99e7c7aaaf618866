#pragma once

#include <QString>
#include <QStringList>

class DataModule;
class Messages;
struct Session;

// A report window's scope when it opens: all branches for an operator who may see them all,
// else the own branch.
void InitReportBranchScope(Session &session);

// The branch and warehouse picker TSGsellfrm without its widgets. Choosing a branch sets the
// report scope at once; confirming writes the bill query windows' filter and label text.
class BranchPicker {
public:
    // Modes: 1 sales bill query (warehouse column 销售仓库), 2 purchase bill query (仓库编号),
    // 100 report windows, 200 supplier payments (every branch, whatever the operator's rights).
    BranchPicker(Session &session, DataModule &dm, Messages &messages, int mode);

    QStringList branches() const { return m_branches; }
    QStringList warehouses() const { return m_warehouses; }
    bool warehousesEnabled() const { return m_mode == 1 || m_mode == 2; }
    // The hint shown instead of the warehouse list; empty when the list is used.
    QString hint() const;

    void ChooseBranch(const QString &branch);
    void ChooseWarehouse(const QString &warehouse);
    // "确定筛选条件": false, after telling the operator, while no branch is chosen. In modes 1
    // and 2 `label` receives the caption of the caller's scope label.
    bool Confirm(QString *label = nullptr);

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    int m_mode;
    QStringList m_branches;
    QStringList m_warehouses;
    QString m_branch;
    QString m_warehouse;
    QString m_branchPart;
    QString m_warehousePart;
};
