#pragma once

#include "masterdata/organisation/register_rules.h"

// The contact register "联系记录" (TPhofrm): the customer pattern with system rows, four search
// kinds within the branch and no initials, card or types.
class ContactRules : public RegisterRules {
public:
    ContactRules(Session &session, DataModule &dm, Messages &messages);

    // The categories in use, for the category list.
    QStringList Categories();

protected:
    void fillDefaults(Dataset &row) override;
};
