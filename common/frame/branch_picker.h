#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataModule;
class Messages;
struct Session;

// A branch as a picker hands it to the window that opened it: its id (0 all branches) and its
// label "【name】".
struct PickedBranch {
    int id = 0;
    QString label;
    bool operator==(const PickedBranch &) const = default;
};

// A report window's scope when it opens: all branches for an operator who may see them all,
// else the own branch. Report windows keep it as their own; InitReportBranchScope writes it
// into the session for the lists that read ReportBranchId there.
PickedBranch InitialReportBranch(const Session &session);
void InitReportBranchScope(Session &session);

// The branch and warehouse picker TSGsellfrm without its widgets. The lists hold names; the
// choices are made by position in them, so a name that two branches share (a warehouse "总仓"
// in each) still means the one chosen. Nothing is written before "确定筛选条件": "取消筛选"
// leaves the scope as it was.
class BranchPicker {
public:
    // Modes: 1 sales bill query (warehouse column 销售仓库), 2 purchase bill query (仓库编号),
    // 100 report windows, 200 supplier payments; the warehouse list serves modes 1 and 2.
    BranchPicker(Session &session, DataModule &dm, Messages &messages, int mode);

    // Every branch and "所有机构" for an operator who may see all branches, else the own
    // branch alone (in every mode).
    QStringList branches() const { return names(m_branches); }
    // The chosen branch's warehouses (all of them for "所有机构"), then "所有仓库".
    QStringList warehouses() const { return names(m_warehouses); }
    bool warehousesEnabled() const { return m_mode == 1 || m_mode == 2; }
    // The hint shown instead of the warehouse list; empty when the list is used.
    QString hint() const;

    void ChooseBranch(int index);
    void ChooseWarehouse(int index);
    // "确定筛选条件": false, after telling the operator, while no branch is chosen. Otherwise
    // writes ReportBranchId, ReportBranchLabel and, in modes 1 and 2, ReportBranchFilter;
    // there `label` receives the caption of the caller's scope label.
    // Mode 200 (supplier payments) writes nothing: its window keeps the choice (picked()).
    bool Confirm(QString *label = nullptr);
    // The branch the last Confirm took.
    PickedBranch picked() const { return m_picked; }

private:
    struct Item {
        QString name;
        int id = 0; // 0: all branches or all warehouses
    };
    static QStringList names(const QList<Item> &items);
    QList<Item> read(const QString &sql, const QVariantMap &params = {}) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    int m_mode;
    QList<Item> m_branches;
    QList<Item> m_warehouses;
    int m_branch = -1;
    int m_warehouse = -1;
    PickedBranch m_picked;
};
