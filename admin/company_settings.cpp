/*
 * Reads and writes the company record and the branches of 企业体系, together with the rows that mirror
 * them: the company's department, and for each saved branch a root department and a row in 企业状况.
 * Each save or deletion commits its writes in one transaction, and only afterwards are the session
 * and the Q_qyjg query brought up to date. A refusal is told through Messages before anything is
 * written, and the caller gets false or 0.
 */
#include "admin/company_settings.h"

#include "common/login/login_logic.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/sql_name.h"
#include "core/data/transaction.h"
#include "core/text/gbk.h"
#include "schema/system_initialisation.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString BranchCaption = QStringLiteral("操作提示!");

// What still belongs to a branch refuses its deletion, in this order. Rows of subsystems not
// built yet cannot exist; their tables are skipped.
struct BranchUse {
    // The condition may use only the parameter :a, the branch key, because usedBy binds nothing
    // else.
    const char *table;
    const char *condition;
    const char *refusal;
};

// The first match decides the message: a branch with both operators and goods is refused because
// of its operators.
const BranchUse BranchUses[] = {
    {"操作员", "shopid=:a", "尚有操作员属于本机构，请先行删除"},
    {"财_账户", "shopid=:a", "尚有账户属于本机构，请先行删除"},
    // The branch's root department goes with the branch.
    {"部门资料", "shopid=:a and 所属部门<>0", "尚有部门属于本机构，请先行删除"},
    {"仓库资料", "shopid=:a", "尚有仓库属于本机构，请先行删除"},
    {"雇员资料", "shopid=:a", "尚有员工属于本机构，请先行删除"},
    {"Zorvik_客户资料", "shopid=:a", "尚有客户属于本机构，请先行删除"},
    {"供货商资料", "shopid=:a", "尚有供货商属于本机构，请先行删除"},
    {"商品资料", "shopid=:a", "尚有商品属于本机构，请先行删除"},
};

const QString DocumentsRefusal = QStringLiteral("尚有业务单据属于本机构，不能删除");

} // namespace

CompanySettings::CompanySettings(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

// Uses the first row only; if the table is empty, the record comes back with its default values.
CompanyRecord CompanySettings::LoadCompany()
{
    QSqlQuery row =
        m_dm.Connection1()->exec(QStringLiteral("select 公司,地址,电话,负责人,dmdl from 基本资料"));
    CompanyRecord record;
    if (m_dm.Connection1()->next(row)) {
        record.company = row.value(0).toString().trimmed();
        record.address = row.value(1).toString().trimmed();
        record.phone = row.value(2).toString().trimmed();
        record.head = row.value(3).toString().trimmed();
        record.cardLogin = row.value(4).toInt() != 0;
    }
    return record;
}

// The first update has no where clause, so it relies on 基本资料 holding a single row. The name, head
// and phone are repeated in the company's department so that both places agree.
void CompanySettings::SaveCompany(const CompanyRecord &record)
{
    Database &db = *m_dm.Connection1();
    // GBK takes two bytes for a Chinese character and one for an ASCII character, so six Chinese
    // characters or twelve Latin letters fit. The cut name is used for both tables.
    const QString company = CutToGbkBytes(record.company.trimmed(), 12);
    const int cardLogin = record.cardLogin ? 1 : 0;
    Transaction transaction(db);
    db.exec(QStringLiteral("update 基本资料 set 公司=:a,地址=:b,电话=:c,负责人=:d,dmdl=:e"),
            {{"a", SqlText(company)},
             {"b", SqlText(record.address.trimmed())},
             {"c", SqlText(record.phone.trimmed())},
             {"d", SqlText(record.head.trimmed())},
             {"e", cardLogin}});
    // Initialisation may run again; going back to 0 throws nothing away.
    SetSystemInitial(db, 0);
    // Parent -1 marks the company's own department; the root departments of the branches have
    // parent 0 and are left alone here.
    db.exec(
        QStringLiteral("update 部门资料 set 部门名称=:a,负责人=:b,部门电话=:c where 所属部门=-1"),
        {{"a", SqlText(company)},
         {"b", SqlText(record.head.trimmed())},
         {"c", SqlText(record.phone.trimmed())}});
    // The login flag is copied to all operators, not just the current one.
    db.exec(QStringLiteral("update 操作员 set dmdl=:a"), {{"a", cardLogin}});
    transaction.commit();
    // Set after the commit, so a failed save leaves the session with the old flag.
    m_session.CodeLoginFlag = cardLogin;
}

QList<BranchRecord> CompanySettings::Branches()
{
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select autoid,shop,address,phone,name,spgxint,kfgxint,gysgxint "
                       "from 企业体系 order by autoid"));
    QList<BranchRecord> branches;
    while (m_dm.Connection1()->next(rows)) {
        // The values are assigned by position, so the order of the selected columns must match the
        // order of the fields in BranchRecord.
        branches.append({rows.value(0).toInt(), rows.value(1).toString().trimmed(),
                         rows.value(2).toString().trimmed(), rows.value(3).toString().trimmed(),
                         rows.value(4).toString().trimmed(), rows.value(5).toInt() != 0,
                         rows.value(6).toInt() != 0, rows.value(7).toInt() != 0});
    }
    return branches;
}

// Always returns false, so a caller can tell the user, name the box to focus and leave in one
// statement. In SaveBranch that false becomes the id 0.
bool CompanySettings::refuse(const QString &text, Box box, Box &focus)
{
    m_messages.Inform(text, BranchCaption);
    focus = box;
    return false;
}

// An id of 0 inserts a branch, any other id updates that one. Returns the branch's key, or 0 when
// a required field is empty.
int CompanySettings::SaveBranch(const BranchRecord &record, Box &focus)
{
    const struct {
        QString value;
        const char *refusal;
        Box box;
    } required[] = {
        {record.shop, "企业架构名称为空！", Box::Shop},
        {record.address, "企业地址不能为空！", Box::Address},
        {record.phone, "企业电话不能为空！", Box::Phone},
        {record.name, "企业负责人不能为空！", Box::Name},
    };
    // Stops at the first empty field, so the user hears of one at a time. Text of spaces alone
    // counts as empty.
    for (const auto &field : required) {
        if (field.value.trimmed().isEmpty())
            return refuse(QString::fromUtf8(field.refusal), field.box, focus);
    }
    Database &db = *m_dm.Connection1();
    const SqlParams values = {
        {"shop", record.shop.trimmed()},   {"address", record.address.trimmed()},
        {"phone", record.phone.trimmed()}, {"name", record.name.trimmed()},
        {"g", int(record.sharesGoods)},    {"c", int(record.sharesCustomers)},
        {"s", int(record.sharesSuppliers)}};
    Transaction transaction(db);
    int id = record.id;
    if (id == 0) {
        LogOperation(db, m_session, QStringLiteral("企业架构新增"));
        // The insert returns the new key, which the department and status rows below need as their
        // shopid.
        id = db.scalar(QStringLiteral("insert into 企业体系 (shop,address,phone,name,spgxint,"
                                      "kfgxint,gysgxint) values (:shop,:address,:phone,:name,"
                                      ":g,:c,:s) returning autoid"),
                       values)
                 .toInt();
    } else {
        LogOperation(db, m_session, QStringLiteral("企业架构修改"));
        // The key is added to a copy because only the update has an :id placeholder.
        SqlParams changed = values;
        changed.insert(QStringLiteral("id"), id);
        db.exec(QStringLiteral("update 企业体系 set shop=:shop,address=:address,phone=:phone,"
                               "name=:name,spgxint=:g,kfgxint=:c,gysgxint=:s where autoid=:id"),
                changed);
    }
    const SqlParams root = {{"b", record.shop.trimmed()},
                            {"c", record.phone.trimmed()},
                            {"d", record.name.trimmed()},
                            {"e", id}};
    // Looks for the root department itself instead of testing for a new branch, so an existing
    // branch that has none gets one when it is saved. The 企业状况 row follows the same choice.
    const bool hasRoot =
        db.scalar(QStringLiteral("select count(*) from 部门资料 where 所属部门=0 and shopid=:e"),
                  {{"e", id}})
            .toInt() > 0;
    if (hasRoot) {
        db.exec(QStringLiteral("update 部门资料 set 部门名称=:b,部门电话=:c,负责人=:d "
                               "where shopid=:e and 所属部门=0"),
                root);
        db.exec(QStringLiteral("update 企业状况 set 名称=:b where shopid=:e"),
                {{"b", record.shop.trimmed()}, {"e", id}});
    } else {
        db.exec(QStringLiteral("insert into 部门资料 (所属部门,部门名称,部门电话,负责人,shopid) "
                               "values (0,:b,:c,:d,:e)"),
                root);
        db.exec(QStringLiteral("insert into 企业状况 (shopid,名称) values (:e,:b)"),
                {{"b", record.shop.trimmed()}, {"e", id}});
    }
    transaction.commit();
    // The operator's own branch was changed, so the session's copy of its data has to be read
    // again.
    if (id == m_session.CurrentBranchId)
        FillSessionFromBranch(m_dm.Connection1(), m_session);
    m_dm.RunSql(m_dm.Q_qyjg, QStringLiteral("select * from 企业体系"));
    return id;
}

// Returns the refusal text for the first use found, or an empty string when nothing holds the
// branch.
QString CompanySettings::usedBy(int id)
{
    Database &db = *m_dm.Connection1();
    const QStringList existing = db.handle().tables();
    // The existence test comes first and cuts the expression short, since counting rows in an
    // absent table would fail.
    const auto holds = [&](const QString &table, const QString &condition) {
        return existing.contains(table, Qt::CaseInsensitive) &&
               db.scalar(QStringLiteral("select count(*) from %1 where %2")
                             .arg(SqlName(table), condition),
                         {{"a", id}})
                       .toInt() > 0;
    };
    for (const BranchUse &use : BranchUses) {
        if (holds(QString::fromUtf8(use.table), QString::fromUtf8(use.condition)))
            return QString::fromUtf8(use.refusal);
    }
    // Documents and what they posted carry the branch too.
    for (const QString &table : BusinessDocumentTables()) {
        // A document table without a shopid column says nothing about branches and is skipped; the
        // count would fail on the unknown column.
        if (existing.contains(table, Qt::CaseInsensitive) &&
            db.handle().record(table).contains(QStringLiteral("shopid")) &&
            holds(table, QStringLiteral("shopid=:a")))
            return DocumentsRefusal;
    }
    return {};
}

// The checks run before the question, so the user is not asked to confirm a deletion that would be
// refused.
bool CompanySettings::DeleteBranch(int id)
{
    // Branch 1 is the head office and is refused whatever it holds.
    if (id == 1) {
        m_messages.Inform(QStringLiteral("企业总部架构，不能删除！"), BranchCaption);
        return false;
    }
    const QString refusal = usedBy(id);
    if (!refusal.isEmpty()) {
        m_messages.Inform(refusal, BranchCaption);
        return false;
    }
    if (m_messages.Ask(QStringLiteral("是否删除本企业架构!"), QStringLiteral("询问!")) ==
        Messages::Answer::No)
        return false;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    const SqlParams branch = {{"a", id}};
    // The rows that refer to the branch by shopid go before the branch row. Only the root
    // department needs deleting, because usedBy has already refused a branch with other
    // departments. The log entry belongs to the same transaction, so it is committed only with the
    // deletion.
    db.exec(QStringLiteral("delete from 企业状况 where shopid=:a"), branch);
    db.exec(QStringLiteral("delete from 部门资料 where shopid=:a and 所属部门=0"), branch);
    db.exec(QStringLiteral("delete from 企业体系 where autoid=:a"), branch);
    LogOperation(db, m_session, QStringLiteral("删除企业架构"));
    transaction.commit();
    m_dm.RunSql(m_dm.Q_qyjg, QStringLiteral("select * from 企业体系"));
    MsgDeleted(m_messages);
    return true;
}
