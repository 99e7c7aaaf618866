#pragma once

#include "masterdata/organisation/register_rules.h"

// The customer register "往来客商资料管理" (TCusfrm). Besides the register pattern: a member
// card number other than 0 belongs to one customer only.
class CustomerRules : public RegisterRules {
public:
    CustomerRules(Session &session, DataModule &dm, Messages &messages);

protected:
    void fillDefaults(Dataset &row) override;
    bool checkRow(Dataset &row, QString &focus) override;
};

// The customer-type dialog "客户类型设置" (TGfbhsfrm): the rows of 公共数据表 with 类别 14 in the
// data module's Q_Custype, for operator 1000 only.
class CustomerTypeRules : public ListRules {
public:
    CustomerTypeRules(Session &session, DataModule &dm, Messages &messages);

    // False, after telling the operator, for anyone but operator 1000.
    static bool MayOpen(const Session &session, Messages &messages);

    void New();
    // False, with the focus to be put on the order number, when it is empty.
    bool Save();
    bool Delete();
};
