/*
 * Describes the warehouse register to the general register rules and works out stock value per
 * goods category. The branch load and the warehouse load run the same grouped query with different
 * filters, and each replaces the rows in m_categories. The total and the chart title are computed
 * from those rows, so they describe whichever load ran last.
 */
#include "masterdata/organisation/warehouses.h"

#include "common/routines/data_module.h"
#include "common/routines/standard_messages.h"
#include "schema/stock_value.h"

namespace {

RegisterKind WarehouseKind(const Session &session)
{
    RegisterKind kind;
    kind.table = QStringLiteral("仓库资料");
    kind.key = QStringLiteral("仓库编号");
    kind.usage = UsageKind::Warehouse;
    kind.required = {{QStringLiteral("仓库名字"), QStringLiteral("仓库名字不能为空,请重新输入")},
                     {QStringLiteral("仓管员"), QStringLiteral("仓库管理员不能为空,请重新输入")}};
    kind.busyName = QStringLiteral("仓库管理");
    // The branch filter is spliced in as text before "order by", so it has to be a whole where
    // clause or empty. LoadBranchCategories relies on the same form.
    kind.openingSql = QStringLiteral("select * from 仓库资料 %1 order by 仓库编号")
                          .arg(session.BranchWhereFilter);
    kind.lookups = {&DataModule::Q_Warehouse};
    return kind;
}

} // namespace

WarehouseRules::WarehouseRules(Session &session, DataModule &dm, Messages &messages)
    : RegisterRules(session, dm, messages, WarehouseKind(session))
    , m_categories(dm.Connection1())
{
    // Computed columns carry no declared type (SQLite): the table shows them as what they are.
    m_categories.setFieldType(QStringLiteral("数量"), FieldType::quantity(4));
    m_categories.setFieldType(QStringLiteral("货值"), FieldType::money());
}

void WarehouseRules::fillDefaults(Dataset &)
{
    // A warehouse saved without a branch takes the column's default, branch 1.
}

void WarehouseRules::keepWithRow(Dataset &row)
{
    // A warehouse holding stock may have moved to another branch, and its stock's value with it.
    Database &db = *m_dm.Connection1();
    // Selecting the constant 1 only asks whether a stock row exists: no row gives an invalid
    // value, and the rebuild is skipped for a warehouse without stock.
    if (db.scalar(QStringLiteral("select 1 from 仓库库存 where 仓库编号=:w"),
                  {{QStringLiteral("w"), row.asInt(QStringLiteral("仓库编号"))}})
            .isValid())
        RebuildStockValue(db);
}

bool WarehouseRules::mayDelete(Dataset &row)
{
    // Only number 1 is stopped here, with its own message; this check lets every other warehouse
    // pass.
    if (row.asInt(QStringLiteral("仓库编号")) != 1)
        return true;
    m_messages.Inform(QStringLiteral("系统仓库,不可删除!"), QStringLiteral("操作提示!"));
    return false;
}

void WarehouseRules::loadCategories(const QString &where, const SqlParams &params)
{
    // The filter stands before "group by", so it picks stock rows before they are summed. A
    // category with 10 pieces at 2.5 and 4 at 3 gets quantity 14 and value 37. The descending
    // order is also the order of the chart's bars.
    m_dm.RunSql(m_categories,
                QStringLiteral("select 类别,sum(数量) as 数量,cast(sum(数量*平均价) as "
                               "numeric(19,4)) as 货值 from 库存明细视图 %1 group by 类别 "
                               "order by 货值 desc")
                    .arg(where),
                params);
}

void WarehouseRules::LoadBranchCategories()
{
    // BranchWhereFilter carries only the login's branch number.
    loadCategories(m_session.BranchWhereFilter, {});
}

bool WarehouseRules::LoadWarehouseCategories()
{
    // Has to come first, as the warehouse number is read from the list's current row. When
    // refused, the categories loaded before stay in place.
    if (IsEmptyData(m_messages, list()))
        return false;
    loadCategories(QStringLiteral("where 仓库编号=:warehouse"),
                   {{QStringLiteral("warehouse"), list().asInt(QStringLiteral("仓库编号"))}});
    return true;
}

Money WarehouseRules::Total()
{
    // Adds up the loaded rows instead of asking the database again, so the title agrees with the
    // bars below it.
    Money total;
    for (int row = 0; row < m_categories.recordCount(); ++row)
        total += Money::fromSql(m_categories.valueAt(row, QStringLiteral("货值")));
    return total;
}

QString WarehouseRules::ChartTitle()
{
    return QStringLiteral("仓库现有库存总值：￥") + Total().toString(2);
}
