#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"

class DataModule;

// The rules of "操作员操作流程" (Tuseractionfrm, right 43): the operators and the log of the
// operator's reach. An operator restricted to one branch sees only the actions of that branch's
// operators, in every list. Typed texts are bound and match as typed ('%', '_' and quotes
// included).
class OperationLog {
public:
    OperationLog(Session &session, DataModule &dm, Messages &messages);

    Dataset operators; // 编号, 操作员
    Dataset log;       // 自动编号, 操作员, 操作流程, 操作时间

    // Opening: the operators and the newest 500 actions.
    void Open();
    // A click on an operator: all of his actions.
    void ShowOperator(const QString &name);
    // 显示全部: every action, without a row limit.
    void ShowAll();
    // 查询记录: every action whose text contains `text`.
    void Search(const QString &text);
    // 删除全部记录: only the system operator, after the question; the clearing itself is the
    // one row left. True when cleared.
    bool ClearAll();

private:
    void showLog(const QString &condition, const SqlParams &params, int limit = 0);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
