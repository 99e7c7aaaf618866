#pragma once

#include "core/data/money.h"
#include "masterdata/organisation/register_rules.h"

// The warehouses "仓库资料" (TWarefrm) of the branch, with the stock value per goods category
// of the branch or of one warehouse. Changes are not logged; warehouse 1 stays.
class WarehouseRules : public RegisterRules {
public:
    WarehouseRules(Session &session, DataModule &dm, Messages &messages);

    // 类别, 数量 and 货值 per category, the most valuable first.
    Dataset &categories() { return m_categories; }
    void LoadBranchCategories();
    // The current warehouse's categories; refused on an empty list.
    bool LoadWarehouseCategories();
    Money Total();
    QString ChartTitle();

protected:
    void fillDefaults(Dataset &row) override;
    void keepWithRow(Dataset &row) override;
    bool mayDelete(Dataset &row) override;

private:
    void loadCategories(const QString &where, const SqlParams &params);

    Dataset m_categories;
};
