#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "payroll/entry/entry_pages.h"

// The one save routine of the four entry pages: right 132 and the page's checks in the page's
// order, then the number, the insert and the log row in one transaction, the success message
// after the commit, and the page cleared. A refused or failed save leaves every field as it was.
class EntrySaver {
public:
    static constexpr int EntryRight = 132;

    EntrySaver(const Session &session, Database &db, Messages &messages);

    // "自动获取单号": the number the next entry of the page would get now.
    int ProposeNumber(EntryPage page);
    // Saves the page's entry; `focus` names the field to focus afterwards (empty: unchanged).
    bool Save(EntryPage page, EntryDraft &draft, QString &focus);

private:
    const Session &m_session;
    Database &m_db;
    Messages &m_messages;
};
