/*
 * Holds the shared lookup datasets of the program and the small database helpers around them. The
 * constructor gives each dataset its statement and then attaches the connections: m_business for
 * the shared data, m_local for scratch tables and local settings. Datasets are opened later, by
 * OpenCoreLookups, OpenAllLookups or the caller, and the Filter methods narrow the open lists to
 * the current branch or to active entries. Query is one shared dataset, so DeleteRowsOf replaces
 * whatever it held, while OpenTempQuery hands out a separate one. The Load methods return their
 * results through fields of the session.
 */
#include "common/routines/data_module.h"

#include "core/data/db_error.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"

namespace {

void define(Dataset &dataset, const char *sql, const char *filter = nullptr)
{
    dataset.setSql(QString::fromUtf8(sql));
    if (filter)
        dataset.setFilter(QString::fromUtf8(filter));
}

} // namespace

DataModule::DataModule(Session &session, DatabasePtr business, DatabasePtr local)
    : m_session(session)
    , m_business(std::move(business))
    , m_local(std::move(local))
{
    define(Q_Customer,
           "select 编号,名称,联系人,类别,电话,地址,卡号,停用 from Zorvik_客户资料 "
           "order by 公私 desc,名称",
           "停用=0");
    define(Q_MCustomer, "select 编号,名称 from Zorvik_客户资料 order by 公私 desc,名称");
    define(Q_Phone, "select * from 联系记录");
    define(Q_Employee, "select * from 雇员资料 order by shopid,名字", "标志=1 and 离职=0");
    // Set up apart from the others: its setSql also takes the key column and the filter, and it is
    // not in businessDatasets.
    Q_Product.setSql(
        QStringLiteral("select 商品编号,条码助记,条形码,品名,规格,类别,进价,平均价,单位,报价,"
                       "一级价,二级价,贵宾价,现有库存,条码库存,上限,下限,报价类别 from 商品资料"),
        QStringLiteral("商品编号"), QStringLiteral("停用=0"));
    define(Q_foundpro, "select * from 商品资料");
    define(Q_unit, "select * from 商品价格");
    define(Q_Department, "select * from 部门资料");
    define(Q_Provider, "select * from 供货商资料 order by 名称", "停用=0");
    define(Q_Warehouse, "select * from 仓库资料 order by shopid");
    define(Q_Bank, "select * from 财_账户 order by shopid");
    define(Q_Billtype, "select * from 公共数据表 where 类别=4");
    define(Q_Gather, "select * from 公共数据表 where 类别=5");
    define(Q_Paytype, "select * from 公共数据表 where 类别=6");
    define(Q_Inctype, "select * from 公共数据表 where 类别=7");
    define(Q_Bjlb, "select * from 公共数据表 where 类别=11");
    define(Q_Custype, "select * from 公共数据表 where 类别=14 order by 排列编号");
    define(Q_Yhk, "select * from 公共数据表 where 类别=17 order by 排列编号");
    define(Q_Subject, "select * from 财_会计科目");
    // The cast turns the subject number into text so that it can be matched by its leading digits:
    // 50801 belongs here, 50201 to Q_Incom below.
    define(Q_Expenses, "select * from 财_会计科目 where cast(科目编号 as varchar(20)) like '508%'");
    define(Q_Incom, "select * from 财_会计科目 where cast(科目编号 as varchar(20)) like '502%'");
    define(Q_Loanout, "select * from 财_会计科目 where 所属科目=11001");
    define(Q_Loanin, "select * from 财_会计科目 where 所属科目=21501");
    define(Q_user, "select * from 操作员 order by shopid", "停用=0");
    define(Q_qyjg, "select * from 企业体系");
    define(Q_Gz, "select * from 工作种类 order by 部门");
    define(Q_Gzjw, "select * from 工作职务");
    define(Q_gzgz, "select * from 工序价格");
    define(Q_Gzkflb, "select * from 工资分类表 where 奖罚=0");
    define(Q_Gzjjlb, "select * from 工资分类表 where 奖罚=1");

    // Query2 reads the local database and is missing from businessDatasets, so a change of the
    // business connection leaves it alone.
    Query2.setConnection(m_local);
    setBusinessConnection(m_business);
}

DataModule::~DataModule() = default;

QList<Dataset *> DataModule::businessDatasets()
{
    // A new business lookup must be added here as well as in the constructor, or
    // setBusinessConnection will not give it a connection.
    return {&Query,     &Q_Customer,   &Q_MCustomer, &Q_Phone,     &Q_Employee, &Q_foundpro,
            &Q_unit,    &Q_Department, &Q_Provider,  &Q_Warehouse, &Q_Bank,     &Q_Billtype,
            &Q_Gather,  &Q_Paytype,    &Q_Inctype,   &Q_Bjlb,      &Q_Custype,  &Q_Yhk,
            &Q_Subject, &Q_Expenses,   &Q_Incom,     &Q_Loanout,   &Q_Loanin,   &Q_user,
            &Q_qyjg,    &Q_Gz,         &Q_Gzjw,      &Q_gzgz,      &Q_Gzkflb,   &Q_Gzjjlb};
}

bool DataModule::HasSearchIndex(const QString &table)
{
    // The table list is read from the database once for each name asked. A "no" is remembered too,
    // so a table created later goes unnoticed until the business connection is set again.
    auto known = m_searchIndexes.constFind(table);
    if (known == m_searchIndexes.cend())
        known = m_searchIndexes.insert(
            table, m_business->handle().tables().contains(table, Qt::CaseInsensitive));
    return *known;
}

void DataModule::setBusinessConnection(DatabasePtr business)
{
    m_business = std::move(business);
    // The remembered answers belong to the previous database and may be wrong for the new one.
    m_searchIndexes.clear();
    for (Dataset *dataset : businessDatasets())
        dataset->setConnection(m_business);
    Q_Product.setConnection(m_business);
}

void DataModule::RunSql(Dataset &query, const QString &sql, const SqlParams &params)
{
    // A dataset that keeps its rows on a failed read must stay open here, since closing it would
    // lose them before the new statement has run. The others are closed first, so a failure cannot
    // leave old rows under a new statement.
    if (!query.keepsRowsOnFailedRead())
        query.close();
    query.setSql(sql, params);
    query.open();
}

std::unique_ptr<Dataset> DataModule::OpenTempQuery(const QString &sql, const SqlParams &params)
{
    // The caller owns the result, so it can be walked while Query or other datasets are being
    // reused.
    auto query = std::make_unique<Dataset>(m_business);
    query->setSql(sql, params);
    query->open();
    return query;
}

void DataModule::ExecInTransaction(const QString &sql, const SqlParams &params)
{
    Transaction transaction(*m_business);
    // If the statement throws, the commit is skipped and the exception reaches the caller.
    m_business->exec(sql, params);
    transaction.commit();
}

void DataModule::ReopenLookupsAndLast(Dataset &dataset)
{
    Q_Product.open(); // forgets the goods read so far
    for (Dataset *lookup : {&Q_Employee, &Q_Customer, &Q_Provider}) {
        // Closing first forces a fresh read, so entries added meanwhile show up. The dataset
        // passed in is treated differently: if already open it is not reread, just moved to its
        // last row.
        lookup->close();
        lookup->open();
    }
    if (!dataset.isOpen())
        dataset.open();
    dataset.last();
}

int DataModule::LookupInt(const QString &field, const QString &table, const QString &keyField,
                          const QString &key)
{
    // Table and column names cannot be bound as parameters, so they go through SqlName, while the
    // key is bound.
    const QVariant value =
        m_business->scalar(QStringLiteral("select %1 from %2 where %3=:a")
                               .arg(SqlName(field), SqlName(table), SqlName(keyField)),
                           {{"a", key}});
    // 0 stands for "no such row" as well as for a stored 0; a caller that must tell them apart can
    // ask RowExists.
    return value.isValid() ? value.toInt() : 0;
}

QString DataModule::LookupStr(const QString &field, const QString &table, const QString &keyField,
                              int key)
{
    const QVariant value =
        m_business->scalar(QStringLiteral("select %1 from %2 where %3=:a")
                               .arg(SqlName(field), SqlName(table), SqlName(keyField)),
                           {{"a", key}});
    // The dash is meant for display, so callers must not take it for a stored name.
    return value.isValid() ? value.toString() : QStringLiteral("-");
}

bool DataModule::RowExists(const QString &table, const QString &field, int value)
{
    // Selects the constant 1 rather than a column, so a null in the row cannot look like a missing
    // row.
    return m_business
        ->scalar(QStringLiteral("select 1 from %1 where %2=:a limit 1")
                     .arg(SqlName(table), SqlName(field)),
                 {{"a", value}})
        .isValid();
}

void DataModule::ClearTable(const QString &table)
{
    // Empties the table in the shared business database for every user; ClearScratch does the same
    // to the local database.
    m_business->exec(QStringLiteral("delete from ") + SqlName(table));
}

void DataModule::ClearScratch(const QString &table)
{
    m_local->exec(QStringLiteral("delete from ") + SqlName(table));
}

void DataModule::DeleteWhere(const QString &table, const QString &field, const QString &value)
{
    m_business->exec(
        QStringLiteral("delete from %1 where %2=:a").arg(SqlName(table), SqlName(field)),
        {{"a", value}});
}

void DataModule::DeleteRowsOf(const QString &table, const QString &field, const QVariant &value)
{
    // Uses the shared Query, so rows a caller still had in it are gone afterwards.
    RunSql(Query,
           QStringLiteral("select * from %1 where %2=:a").arg(SqlName(table), SqlName(field)),
           {{"a", value}});
    Query.setUpdateTable(table);
    Transaction transaction(*m_business);
    // Each pass removes the first remaining row, so three matching rows take three passes and no
    // match takes none. The loop ends because remove takes the row out of the dataset. The commit
    // comes after the last row, so a failure part way does not commit the earlier removals.
    while (!Query.isEmpty()) {
        Query.first();
        Query.remove();
    }
    transaction.commit();
}

void DataModule::DeletePicture(const QString &ownerKind, const QString &pictureKey)
{
    m_business->exec(QStringLiteral("delete from 图片库 where 类别=:a and 图片编号=:b"),
                     {{"a", ownerKind}, {"b", pictureKey}});
}

bool DataModule::LoadUnitPrice(int productId)
{
    // Product 0 means none chosen, and no query is run for it. On every false return the session
    // keeps the prices of the product loaded before, so callers must check the result before using
    // them.
    if (productId == 0)
        return false;
    QSqlQuery row = m_business->exec(
        QStringLiteral(
            "select 销售价,单位,编号,比例 from 商品价格 where 商品编号=:a and 默认单位=:b"),
        {{"a", productId}, {"b", 1}});
    if (!m_business->next(row))
        return false;
    // Values are read by position, so their order must follow the column list of the select.
    m_session.UnitSalePrice = Money::fromSql(row.value(0));
    m_session.ScratchText2 = row.value(1).toString();
    m_session.UnitPriceId = row.value(2).toInt();
    m_session.UnitRatio = Money::fromSql(row.value(3));
    return true;
}

bool DataModule::LoadProductCost(int productId)
{
    if (productId == 0)
        return false;
    QSqlQuery row =
        m_business->exec(QStringLiteral("select 品名,进价,平均价 from 商品资料 where 商品编号=:a"),
                         {{"a", productId}});
    // As in LoadUnitPrice, a missing product leaves the session's earlier name and costs in place.
    if (!m_business->next(row))
        return false;
    m_session.ProductNameText = row.value(0).toString();
    m_session.ProductBuyPrice = Money::fromSql(row.value(1));
    m_session.ProductAvgPrice = Money::fromSql(row.value(2));
    return true;
}

void DataModule::copyLines(Dataset &source, Dataset &target, const QStringList &fields)
{
    if (source.isEmpty())
        return;
    // Copying starts at the source's current row, not its first: with five rows and the cursor on
    // the third, three are copied. Callers wanting everything must go to the first row beforehand.
    // The source ends up at eof, and each row is posted by itself, so a failure leaves the earlier
    // ones in the target.
    while (!source.eof()) {
        target.append();
        for (const QString &field : fields)
            target.setValue(field, source.value(field));
        target.post();
        source.next();
    }
}

void DataModule::CopyLines5(Dataset &source, Dataset &target)
{
    // The digit in the three names is the number of fields copied: 6 adds 商品备注, and 7 adds 进价 as
    // well. Both datasets must have all the named fields.
    copyLines(source, target,
              {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("数量"),
               QStringLiteral("单位编号"), QStringLiteral("商品价格")});
}

void DataModule::CopyLines6(Dataset &source, Dataset &target)
{
    copyLines(source, target,
              {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("数量"),
               QStringLiteral("单位编号"), QStringLiteral("商品价格"), QStringLiteral("商品备注")});
}

void DataModule::CopyLines7(Dataset &source, Dataset &target)
{
    copyLines(source, target,
              {QStringLiteral("单号"), QStringLiteral("商品编号"), QStringLiteral("数量"),
               QStringLiteral("单位编号"), QStringLiteral("商品价格"), QStringLiteral("进价"),
               QStringLiteral("商品备注")});
}

void DataModule::EnsureOpen(Dataset &dataset)
{
    // A dataset that is already open keeps its rows and position, so this does not refresh
    // anything.
    if (!dataset.isOpen())
        dataset.open();
}

void DataModule::OpenCoreLookups()
{
    for (Dataset *lookup :
         {&Q_user, &Q_Billtype, &Q_Employee, &Q_Warehouse, &Q_Bank, &Q_qyjg, &Q_Department})
        EnsureOpen(*lookup);
}

void DataModule::RefreshSettings()
{
    Settings = LocalSettingsFile::read(*m_local);
}

void DataModule::OpenAllLookups()
{
    OpenCoreLookups();
    // Unlike the core lookups, these get open() whether or not they are open already. Q_foundpro
    // is not among them, so its users have to open it themselves.
    for (Dataset *lookup :
         {&Q_Customer, &Q_Bjlb,      &Q_Phone, &Q_Provider, &Q_Paytype, &Q_Inctype, &Q_Gather,
          &Q_unit,     &Q_Expenses,  &Q_Incom, &Q_Subject,  &Q_Loanout, &Q_Loanin,  &Q_Custype,
          &Q_Yhk,      &Q_MCustomer, &Q_Gzjw,  &Q_Gz,       &Q_gzgz,    &Q_Gzkflb,  &Q_Gzjjlb})
        lookup->open();
    Q_Product.open();
}

void DataModule::filterLookup(Dataset &lookup, const QString &expression, int allBranches)
{
    // An empty expression keeps the filter set earlier, which is how the supplier and customer
    // lookups hold on to the one from the constructor.
    if (!expression.isEmpty())
        lookup.setFilter(expression);
    // 0 switches the filter on; any other value shows all rows, including those hidden for reasons
    // other than the branch.
    lookup.setFiltered(allBranches == 0);
}

void DataModule::FilterWarehouseLookup(int allBranches)
{
    // The branch id is pasted in as text, so branch 3 gives "shopid=3"; it must be filled in
    // before this is called.
    filterLookup(Q_Warehouse, QStringLiteral("shopid=") + m_session.CurrentBranchIdText,
                 allBranches);
}

void DataModule::FilterBankLookup(int allBranches)
{
    filterLookup(Q_Bank, QStringLiteral("shopid=") + m_session.CurrentBranchIdText, allBranches);
}

void DataModule::FilterEmployeeLookup(int allBranches)
{
    // The new expression replaces the constructor's filter, so the conditions on 标志 and 离职 have to
    // be repeated or employees who left would reappear.
    filterLookup(Q_Employee,
                 QStringLiteral("shopid=") + m_session.CurrentBranchIdText +
                     QStringLiteral(" and 标志=1 and 离职=0"),
                 allBranches);
}

std::function<void(bool open)>
DataModule::BranchWhileDropped(void (DataModule::*filter)(int allBranches))
{
    // An open list shows the current branch and a closed one shows all rows, so a value from
    // another branch can still be found. The returned function holds this module's pointer and
    // must not outlive it.
    return [this, filter](bool open) { (this->*filter)(open ? 0 : 1); };
}

void DataModule::FilterDepartmentLookup(int allBranches)
{
    // The row numbered 0 is hidden along with other branches, and comes back when allBranches is
    // not 0.
    filterLookup(Q_Department,
                 QStringLiteral("shopid=") + m_session.CurrentBranchIdText +
                     QStringLiteral(" and 编号<>0"),
                 allBranches);
}

void DataModule::FilterSupplierLookup(int allBranches)
{
    // No branch is involved here: the filter stays 停用=0, so a non-zero allBranches brings stopped
    // suppliers into view.
    filterLookup(Q_Provider, {}, allBranches);
}

void DataModule::FilterCustomerLookup(int allBranches)
{
    // Works as for suppliers: 0 hides stopped customers and any other value shows them.
    filterLookup(Q_Customer, {}, allBranches);
}
