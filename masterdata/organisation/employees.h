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
    // The positions of a department, for the position list.
    Dataset &positions() { return m_positions; }
    void LoadPositions(int department);

protected:
    void fillDefaults(Dataset &row) override;
    bool checkRow(Dataset &row, QString &focus) override;
    void numberRow(Dataset &row) override;

private:
    Dataset m_positions;
};
