#pragma once

#include "core/data/dataset.h"

class DataModule;
class Messages;
struct Session;

// "商品类别管理" (TRegionfrm in mode 2) without its widgets: renames a category of the goods
// on every goods that carries it (every branch's; onto a category in use, the two merge).
class GoodsCategoryRename {
public:
    GoodsCategoryRename(Session &session, DataModule &dm, Messages &messages);

    Dataset categories; // G_Pur
    void Open();
    // b3 "修改": `oldName` (e1) becomes `newName` (e2); false when refused or not confirmed.
    bool Rename(const QString &oldName, const QString &newName);

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
