#pragma once

#include "masterdata/organisation/register_rules.h"

// "编辑-工种": the job types (工作种类), each of an organisation unit (部门 = 企业体系.autoid),
// edited in place. The log row goes with the post and with the delete in one transaction;
// a delete asks the usage table first. After each change Q_Gz is read again, so the employee
// register offers a new kind at once.
class JobTypeRules : public ListRules {
public:
    JobTypeRules(Session &session, DataModule &dm, Messages &messages);

    void Load();
    void New();
    void Save();
    bool Delete();
    // The close refusal while a row is being entered.
    bool MayClose();

private:
    // Tells the usage table's refusal when an employee names the current kind.
    bool inUse();
    void reopenLookup();

    Dataset m_jobTypes;
};
