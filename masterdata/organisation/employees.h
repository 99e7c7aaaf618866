#pragma once

#include "core/data/money.h"
#include "masterdata/organisation/register_rules.h"

// The employee register "雇员资料管理/固定工资录入" (TEmpfrm). The number is max + 1, taken
// again inside the saving transaction; the save asks before anything is written, so a No
// leaves neither employee nor log row.
class EmployeeRules : public RegisterRules {
public:
    EmployeeRules(Session &session, DataModule &dm, Messages &messages);

    // The six monthly parts of the fixed pay together.
    Money PayTotal();
    // The fixed-pay panel needs right 132.
    bool MayShowFixedPay();
    // What the position and kind-of-work boxes offer: the positions of the current employee's
    // department and the kinds of work of that department's branch (工作种类.部门 is a branch).
    Dataset &positions() { return m_positions; }
    Dataset &jobs() { return m_jobs; }
    // Reads both lists again for the current row's department.
    void LoadDepartmentLists();

protected:
    QList<QPair<QString, QVariant>> printVariables() override;
    void fillDefaults(Dataset &row) override;
    bool checkRow(Dataset &row, QString &focus) override;
    void numberRow(Dataset &row) override;
    // A renamed employee's payroll entries take his new name with him.
    void keepWithRow(Dataset &row) override;

private:
    Dataset m_positions;
    Dataset m_jobs;
    QVariant m_listedDepartment;
};
