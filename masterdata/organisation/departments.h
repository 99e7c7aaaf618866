#pragma once

#include "masterdata/organisation/register_rules.h"

// The department tree "部门管理" (TDeparfrm): the company root (编号 0, 所属部门 -1), one root
// per branch (所属部门 0) and the departments below. A department never sits directly under
// the company root, nor under itself or one of its own descendants; root rows are modified by
// operator 1000 only.
class DepartmentRules : public RegisterRules {
public:
    DepartmentRules(Session &session, DataModule &dm, Messages &messages);

    // The staff of the current department who have not left, by name, with their position
    // (职位); reloaded as the department changes.
    Dataset &staff() { return m_staff; }
    void LoadStaff();

protected:
    void fillDefaults(Dataset &row) override;
    bool mayModify(Dataset &row) override;
    bool checkFirst(Dataset &row, QString &focus) override;
    bool checkRow(Dataset &row, QString &focus) override;
    bool mayDelete(Dataset &row) override;

private:
    bool refuse(const QString &text, const QString &field, QString &focus);

    Dataset m_staff;
};

// The positions of a department ("设置部门职位").
class PositionRules : public ListRules {
public:
    PositionRules(Session &session, DataModule &dm, Messages &messages);

    void Load(int department);
    void New(int department);
    // False, with the focus to be put on `focus`, when a check refuses.
    bool Save(QString &focus);
    bool Delete();

private:
    Dataset m_positions;
};
