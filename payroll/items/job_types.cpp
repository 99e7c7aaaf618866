/*
 * Edits the table 工作种类 through one dataset and keeps the lookup Q_Gz in step with it. A row is
 * appended or changed, then posted with its log text, and Q_Gz is read again after the post. A
 * delete checks usage before the question and once more inside its transaction.
 */
#include "payroll/items/job_types.h"

#include "common/routines/data_module.h"
#include "common/routines/numbering.h"
#include "common/routines/standard_messages.h"
#include "core/data/transaction.h"
#include "masterdata/organisation/usage_table.h"

// The base is constructed before m_jobTypes, so its constructor may keep the reference but must
// not use the dataset yet.
JobTypeRules::JobTypeRules(Session &session, DataModule &dm, Messages &messages)
    : ListRules(session, dm, messages, m_jobTypes)
    , m_jobTypes(dm.Connection1())
{
    m_jobTypes.setUpdateTable(QStringLiteral("工作种类"), {QStringLiteral("编号")});
}

void JobTypeRules::Load()
{
    m_dm.RunSql(m_jobTypes, QStringLiteral("select * from 工作种类 order by 部门, 编号"));
}

void JobTypeRules::New()
{
    append();
}

void JobTypeRules::Save()
{
    post(QStringLiteral("输入工种资料"));
    reopenLookup();
}

bool JobTypeRules::Delete()
{
    if (m_jobTypes.isEmpty() || isEditing())
        return false;
    Database &db = *m_dm.Connection1();
    // Asked before the transaction opens, so this delete holds none while the operator answers.
    if (inUse() || !ConfirmDeleteRecord(m_messages))
        return false;
    Transaction transaction(db);
    // An employee given this kind meanwhile keeps it: asked again inside the delete.
    if (inUse())
        return false;
    LogOperation(db, m_session, QStringLiteral("删除工种资料"));
    m_jobTypes.remove();
    transaction.commit();
    reopenLookup();
    return true;
}

bool JobTypeRules::inUse()
{
    // A null probe means the kind is free. Otherwise the refusal is shown here, so the callers
    // simply stop.
    const UsageProbe *probe = FindUsage(*m_dm.Connection1(), UsageKind::JobType,
                                        m_jobTypes.value(QStringLiteral("编号")));
    if (probe)
        m_messages.ShowInfo(QString::fromUtf8(probe->refusal));
    return probe != nullptr;
}

bool JobTypeRules::MayClose()
{
    if (!isEditing())
        return true;
    m_messages.Inform(QStringLiteral("业务正在进行,请先保存或取消-工种种类!"),
                      QStringLiteral("操作提示!"));
    return false;
}

void JobTypeRules::reopenLookup()
{
    if (m_dm.Q_Gz.isOpen())
        m_dm.Q_Gz.refresh();
}
