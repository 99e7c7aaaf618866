#pragma once

#include "common/routines/messages.h"
#include "common/routines/session.h"

class DataModule;

// What "系统数据初始化和局部删除数据" keeps (the ticked boxes).
struct KeepChoices {
    bool goods = true;     // c1 商品资料
    bool customers = true; // c2 客户资料
    bool suppliers = true; // c3 供货商资料
    bool employees = true; // c4 员工资料
    bool branches = true;  // c5 企业体系
    bool contacts = true;  // c6 联系资料
    bool none = false;     // call: keep nothing

    // Ticking call unticks the six boxes.
    void clickNone(bool ticked);
    // A click on a keep box: employees need their branches, so while c4 is ticked c5 is ticked
    // again; call goes off.
    void clickKeep(bool KeepChoices::*box, bool ticked);
};

// The rules of the data initialisation (TZQtywfrm, administrator only): opening the books once.
class DataInitialisation {
public:
    DataInitialisation(Session &session, DataModule &dm, Messages &messages);

    // 系统初始 is not 0: the books are open.
    bool done();
    QString stateText();
    // 执行初始化操作: refused unless 系统初始 is 0; two questions; then in one transaction the
    // state becomes -1 (which throws the business documents and what they posted away) and
    // the master data not kept is deleted. Operators, money accounts and warehouses of deleted
    // branches move to branch 1. True when done (the program then ends).
    bool Initialise(const KeepChoices &keep);
    // 恢复初始化设置: 系统初始 back to 0 (which clears nothing).
    void Reopen();

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};
