/*
 * Reads and saves the default settings of this computer and of the current branch, and maintains
 * the income and expense items of the accounting list. The computer's settings live behind
 * Connection2, the branch row and the items behind Connection1, so Save works with two
 * transactions and refreshes the session once both are committed. For the items, NewSibling or
 * NewChild supplies a code, SaveItem inserts or updates the row, and DeleteItem removes it. Both
 * changes end by refreshing the item lists that are open.
 */
#include "admin/common_data_settings.h"

#include "common/login/login_logic.h"
#include "common/routines/connection_rules.h"
#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "common/routines/subject_codes.h"
#include "core/data/transaction.h"

#include <QSqlQuery>

namespace {

// These names are put into the SQL text as they stand, since identifiers cannot be bound as
// parameters. They must come from this fixed table and not from input.
struct LookupTable {
    const char *table;
    const char *key;
    const char *name;
};

// By CommonDataSettings::Lookup.
const LookupTable LookupTables[] = {
    {"财_账户", "账户编号", "账户名称"},  {"雇员资料", "编号", "名字"},
    {"仓库资料", "仓库编号", "仓库名字"}, {"Zorvik_客户资料", "编号", "名称"},
    {"供货商资料", "编号", "名称"},       {"部门资料", "编号", "部门名称"},
};

} // namespace

CommonDataSettings::CommonDataSettings(Session &session, DataModule &dm, Messages &messages)
    : m_session(session)
    , m_dm(dm)
    , m_messages(messages)
{
}

LocalSettings CommonDataSettings::LoadMachine()
{
    return LocalSettingsFile::read(*m_dm.Connection2());
}

BranchDefaults CommonDataSettings::LoadBranch()
{
    QSqlQuery row = m_dm.Connection1()->exec(
        QStringLiteral("select bankid,empid,wareid,cusid,provid,deparid,skqx,fkqx,wxqx,"
                       "fssellint,gxbaostr,spzjmint from 企业体系 where autoid=:a"),
        {{"a", m_session.CurrentBranchId}});
    BranchDefaults branch;
    if (m_dm.Connection1()->next(row)) {
        // The pointers follow the first nine columns of the select, which are read by position;
        // the three flags are columns 9 to 11. A column added to the query must be added here at
        // the same place. Without a branch row the defaults of BranchDefaults are returned.
        int *numbers[] = {&branch.bankid, &branch.empid,  &branch.wareid,
                          &branch.cusid,  &branch.provid, &branch.deparid,
                          &branch.skqx,   &branch.fkqx,   &branch.wxqx};
        for (int i = 0; i < 9; ++i)
            *numbers[i] = row.value(i).toInt();
        branch.fssellint = row.value(9).toInt() != 0;
        branch.gxbaostr = row.value(10).toInt() != 0;
        branch.spzjmint = row.value(11).toInt() != 0;
    }
    return branch;
}

// Decides in Save, too, whether the machine number passed in is taken over or the stored one kept.
bool CommonDataSettings::machineNoEditable() const
{
    return m_session.DeploymentType == Internet;
}

bool CommonDataSettings::repairTermShown() const
{
    return m_session.EditionCode == 6;
}

QList<Choice> CommonDataSettings::Choices(Lookup lookup, int current)
{
    // The list holds the rows of the current branch plus the row chosen now, whatever its branch.
    // If the setting is 7 and row 7 belongs to another branch, it is still offered, so the window
    // can show it.
    const LookupTable &table = LookupTables[int(lookup)];
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select %1,%2 from %3 where shopid=:a or %1=:b order by %1")
            .arg(QString::fromUtf8(table.key), QString::fromUtf8(table.name),
                 QString::fromUtf8(table.table)),
        {{"a", m_session.CurrentBranchId}, {"b", current}});
    QList<Choice> choices;
    while (m_dm.Connection1()->next(rows))
        choices.append({rows.value(0).toInt(), rows.value(1).toString().trimmed()});
    return choices;
}

bool CommonDataSettings::Save(const LocalSettings &machine, const BranchDefaults &branch,
                              Box &focus)
{
    // 0 means that nothing is chosen; neither the till customer nor the till warehouse may be left
    // so.
    if (machine.cusid == 0 || machine.wareid == 0) {
        m_messages.ShowInfo(QStringLiteral("默认POS仓库和POS客户不能为空，请重新选择~！"));
        focus = Box::TillCustomer;
        return false;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否修改本机程序的基本资料？")))
        return false;
    // Starts from the stored settings and replaces only the fields listed here, so that the
    // others, such as the deployment type, are written back as they were.
    LocalSettings local = LocalSettingsFile::read(*m_dm.Connection2());
    if (machineNoEditable())
        local.comid = machine.comid;
    local.cusid = machine.cusid;
    local.wareid = machine.wareid;
    local.bankid = machine.bankid;
    local.posdyid = machine.posdyid;
    local.postmid = machine.postmid;
    local.posdycs = machine.posdycs;

    Database &db = *m_dm.Connection1();
    // Both rows are written before either is committed: a failure on the way leaves both as
    // they were. The local file commits last: it is the one that hardly ever fails.
    Transaction business(db);
    Transaction settings(*m_dm.Connection2());
    // Logged inside the business transaction: if the update fails, the log row goes with it.
    LogOperation(db, m_session, QStringLiteral("修改系统基本设置"));
    db.exec(QStringLiteral("update 企业体系 set bankid=:bankid,empid=:empid,wareid=:wareid,"
                           "cusid=:cusid,provid=:provid,deparid=:deparid,skqx=:skqx,fkqx=:fkqx,"
                           "wxqx=:wxqx,fssellint=:f,gxbaostr=:g,spzjmint=:s where autoid=:id"),
            {{"bankid", branch.bankid},
             {"empid", branch.empid},
             {"wareid", branch.wareid},
             {"cusid", branch.cusid},
             {"provid", branch.provid},
             {"deparid", branch.deparid},
             {"skqx", branch.skqx},
             {"fkqx", branch.fkqx},
             {"wxqx", branch.wxqx},
             {"f", int(branch.fssellint)},
             {"g", int(branch.gxbaostr)},
             {"s", int(branch.spzjmint)},
             {"id", m_session.CurrentBranchId}});
    LocalSettingsFile::write(*m_dm.Connection2(), local);
    business.commit();
    settings.commit();

    // The session follows only after both commits, so a failed save leaves the running program on
    // its old values.
    m_session.MachineNo = local.comid;
    m_session.DeploymentType = local.type;
    m_session.MachineCustomerId = local.cusid;
    m_session.MachineWarehouseId = local.wareid;
    m_session.MachineBankId = local.bankid;
    m_session.PosSettingPosdyid = local.posdyid;
    m_session.PosSettingPostmid = local.postmid;
    m_session.PosSettingPosdycs = local.posdycs;
    // Called after the commit, so that the branch values in the session come from the row just
    // saved.
    FillSessionFromBranch(m_dm.Connection1(), m_session);
    m_messages.ShowInfo(QStringLiteral("更新系统基本设置完成~!"));
    return true;
}

QList<SubjectItem> CommonDataSettings::Items(bool income)
{
    // The items are those below 502 or 508 (and the top item itself), by code prefix.
    const qint64 top = income ? 502 : 508;
    // The code is compared and sorted as text, which puts each item directly before its children:
    // 502, 50201, 5020101, 50202. Sorted as numbers, 5020101 would come after 50202.
    QSqlQuery rows = m_dm.Connection1()->exec(
        QStringLiteral("select 科目编号,所属科目,科目名称,说明 from 财_会计科目 "
                       "where CAST(科目编号 AS VARCHAR(20)) like :a and 对应类别=5 "
                       "order by CAST(科目编号 AS VARCHAR(20))"),
        {{"a", QString::number(top) + u'%'}});
    QList<SubjectItem> items;
    while (m_dm.Connection1()->next(rows))
        items.append({rows.value(0).toLongLong(), rows.value(1).toLongLong(),
                      rows.value(2).toString().trimmed(), rows.value(3).toString().trimmed()});
    return items;
}

// Asks for the next code under the same parent as the current item. A refusal is shown to the
// operator, and the code that came with it is returned unchanged.
qint64 CommonDataSettings::NewSibling(const SubjectItem &current)
{
    const SubjectCode next = NewSiblingSubjectCode(*m_dm.Connection1(), current.parent);
    if (!next.refusal.isEmpty())
        m_messages.ShowInfo(next.refusal);
    return next.code;
}

// Works like NewSibling, but the new code is to lie below the current item, so its own code is
// passed along with its parent.
qint64 CommonDataSettings::NewChild(const SubjectItem &current)
{
    const SubjectCode next = NewChildSubjectCode(*m_dm.Connection1(), current.code, current.parent);
    if (!next.refusal.isEmpty())
        m_messages.ShowInfo(next.refusal);
    return next.code;
}

bool CommonDataSettings::SaveItem(const SubjectItem &item, bool isNew, bool income, Box &focus)
{
    // Name and note are both required; if either is blank, the same message appears and the focus
    // goes to the name.
    if (item.name.trimmed().isEmpty() || item.note.trimmed().isEmpty()) {
        m_messages.ShowInfo(QStringLiteral("请输入科目名称！"));
        focus = Box::ItemName;
        return false;
    }
    if (m_messages.AskYesNoIsNo(QStringLiteral("是否确定?")))
        return false;
    Database &db = *m_dm.Connection1();
    // Shared by both statements. An update changes just name and note, while parent, direction and
    // business are set once, on insertion.
    const SqlParams values = {
        {"code", item.code}, {"name", item.name.trimmed()}, {"note", item.note.trimmed()}};
    Transaction transaction(db);
    if (isNew) {
        SqlParams row = values;
        row.insert(QStringLiteral("parent"), item.parent);
        // Income items carry their balance on the credit side (贷), expense items on the debit side
        // (借).
        row.insert(QStringLiteral("direction"),
                   income ? QStringLiteral("贷") : QStringLiteral("借"));
        row.insert(QStringLiteral("business"), income ? 90306 : 90307);
        // New items are stored with 删除 1. Clearing the account set keeps the items with 0, so
        // those added here are emptied then, unless the program relies on them.
        db.exec(QStringLiteral("insert into 财_会计科目 (科目编号,科目名称,说明,余额方向,所属科目,"
                               "对应类别,对应业务,删除) values (:code,:name,:note,:direction,"
                               ":parent,5,:business,1)"),
                row);
    } else {
        db.exec(QStringLiteral("update 财_会计科目 set 科目名称=:name,说明=:note "
                               "where 科目编号=:code"),
                values);
    }
    transaction.commit();
    reopenItemLists();
    return true;
}

bool CommonDataSettings::DeleteItem(const SubjectItem &item)
{
    // Checked before the operator is asked, so that nobody confirms a deletion that is then
    // refused.
    const QString refusal = SubjectDeletionRefusal(*m_dm.Connection1(), item.code);
    if (!refusal.isEmpty()) {
        m_messages.ShowInfo(refusal);
        return false;
    }
    if (!ConfirmDeleteRecord(m_messages))
        return false;
    Database &db = *m_dm.Connection1();
    Transaction transaction(db);
    db.exec(QStringLiteral("delete from 财_会计科目 where 科目编号=:a"), {{"a", item.code}});
    transaction.commit();
    reopenItemLists();
    return true;
}

// Brings the shared lists up to date after an item was changed or deleted; the callers commit
// first, so the lists read the final rows. A list that is closed stays closed.
void CommonDataSettings::reopenItemLists()
{
    for (Dataset *list : {&m_dm.Q_Incom, &m_dm.Q_Expenses, &m_dm.Q_Subject}) {
        if (list->isOpen())
            list->refresh();
    }
}
