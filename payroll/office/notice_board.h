#pragma once

#include "masterdata/organisation/register_rules.h"

// "业务公告": the notices of the own branch and the public ones of every branch, newest first,
// and the month's best salesmen by money received. Notices change only through the management
// panel; every post and delete passes the branch guard, so no path changes a notice of
// another branch.
class NoticeBoardRules : public RegisterRules {
public:
    static constexpr int RankedSalesmen = 14;

    NoticeBoardRules(Session &session, DataModule &dm, Messages &messages);

    void OpenNotices();
    // The month's top salesmen of the branch (every branch for an operator who sees all), from
    // the first of the month through today.
    void OpenRanking();
    Dataset &ranking() { return m_ranking; }

    // The panel and the amounts each need their right.
    bool MayManage();
    bool MayShowAmounts();

    // 新增 / 取消.
    void AddOrCancel();
    // 确定: posts the notice being added or edited; nothing otherwise.
    bool SaveNotice();
    bool DeleteNotice();
    // The panel's controls changed the current notice: it goes into edit by itself.
    void StartEdit();

protected:
    void fillDefaults(Dataset &row) override;
    bool mayModify(Dataset &row) override;
    bool mayDelete(Dataset &row) override;

private:
    Dataset m_ranking;
};
