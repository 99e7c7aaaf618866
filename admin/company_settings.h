#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"

#include <QList>
#include <QString>

class DataModule;

// The company record 基本资料 as the company window (TMainfilefrm) shows it.
struct CompanyRecord {
    QString company; // 公司: at most 12 GBK bytes
    QString address, phone, head;
    bool cardLogin = false; // dmdl: pass-code login for every operator
};

// A branch row of 企业体系 as the branch window (Tqyjgfrm) edits it; id 0 is a new branch.
struct BranchRecord {
    int id = 0;
    QString shop, address, phone, name;
    bool sharesGoods = false, sharesCustomers = false, sharesSuppliers = false;
};

// The rules of the company and branch windows. Every save and delete runs in one transaction;
// what the session holds of the operator's own branch and of the company is updated at once.
class CompanySettings {
public:
    enum class Box { None, Shop, Address, Phone, Name };

    CompanySettings(Session &session, DataModule &dm, Messages &messages);

    CompanyRecord LoadCompany();
    // 确定 of the company window: the row (系统初始 back to 0, which clears nothing), the name,
    // head and phone of the company root department, and dmdl of every operator.
    void SaveCompany(const CompanyRecord &record);

    QList<BranchRecord> Branches();
    // The branch window's save: the fields in order, each refused with its message (focus
    // names the box); then the row, its root department and its 企业状况 row (made at the
    // first save, renamed later) and the log row. The branch's id, or 0 when refused.
    int SaveBranch(const BranchRecord &record, Box &focus);
    // Deletes a branch after the refusals and the question: never branch 1, never while
    // anything of the business still belongs to it. True when deleted.
    bool DeleteBranch(int id);

private:
    bool refuse(const QString &text, Box box, Box &focus);
    // The first row of `table` that still carries the branch, with its refusal; empty when none.
    QString usedBy(int id);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
