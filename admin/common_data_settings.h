#pragma once

#include "common/routines/local_settings.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"

#include <QList>
#include <QString>

class DataModule;

// The operator's branch row of 企业体系 as the settings page edits it.
struct BranchDefaults {
    int bankid = 0, empid = 0, wareid = 0, cusid = 0, provid = 0, deparid = 0;
    int skqx = 0, fkqx = 0, wxqx = 0;
    bool fssellint = false, gxbaostr = false, spzjmint = false;
};

// One row a look-up box offers: key and name.
struct Choice {
    int key = 0;
    QString name;
};

// An income or expense item of the chart of accounts.
struct SubjectItem {
    qint64 code = 0, parent = -1;
    QString name, note;
};

// The rules of "公共数据设置" (TGdatafrm): page 基本数据设置 (FormMode 1) keeps this computer's
// till settings (一般数据表 row 1) and the operator's branch defaults; page 其它收入和支出
// (FormMode 2 income items under 502, 3 expense items under 508) keeps those items of the chart of
// accounts through the shared code routines (common/routines/subject_codes.h).
class CommonDataSettings {
public:
    enum class Lookup { Bank, Employee, Warehouse, Customer, Supplier, Department };
    enum class Box { None, TillCustomer, ItemName };

    CommonDataSettings(Session &session, DataModule &dm, Messages &messages);

    LocalSettings LoadMachine();
    BranchDefaults LoadBranch();
    // The machine number is typed only on an internet client; others get it at login.
    bool machineNoEditable() const;
    // The repair term belongs to industry edition 6.
    bool repairTermShown() const;
    // The rows a look-up box offers: the operator's branch's, and the current one whatever its
    // branch, so that the box can show it.
    QList<Choice> Choices(Lookup lookup, int current);

    // 确定修改: the till customer and warehouse are required; after the question the log row,
    // the branch row and the local row are written together (each database in one transaction,
    // committed one right after the other) and only then copied into the session.
    bool Save(const LocalSettings &machine, const BranchDefaults &branch, Box &focus);

    // Income (502, FormMode 2) or expense (508, 3) items.
    QList<SubjectItem> Items(bool income);
    // The code of a new sibling or child of `current`, or 0 after telling why not.
    qint64 NewSibling(const SubjectItem &current);
    qint64 NewChild(const SubjectItem &current);
    // 确定输入 of a new (isNew) or changed item. True when saved.
    bool SaveItem(const SubjectItem &item, bool isNew, bool income, Box &focus);
    bool DeleteItem(const SubjectItem &item);

private:
    void reopenItemLists();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
