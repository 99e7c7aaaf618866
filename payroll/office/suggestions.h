#pragma once

#include "common/routines/data_module.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"

// The suggestion box (Zorvik_建议表): any operator posts a suggestion under his whole name;
// managers read those of their branch (of every branch when they see all), newest first, in a
// read-only list.
class SuggestionRules {
public:
    static constexpr int TextBytes = 200;

    SuggestionRules(Session &session, DataModule &dm, Messages &messages);

    // Stores the suggestion; false, after telling, when the text is empty.
    bool Post(const QString &text);
    void OpenList();
    Dataset &list() { return m_list; }

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_list;
};
