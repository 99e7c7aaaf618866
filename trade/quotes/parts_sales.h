#pragma once

#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>

class DataModule;
class Messages;
struct Session;

// The service desk's parts and project sales (Zorvik_销售主表, Zorvik_销售明细) as the two
// read-only browsers list them: each bill with the names of its customer, salesman, warehouse
// and sale type and its settled flag, and the current bill's lines with 小计 and 利润. Typed
// text and dates are bound; the end day is whole. No widgets.
class PartsSales {
public:
    PartsSales(Session &session, DataModule &dm, Messages &messages);

    Dataset &bills() { return m_bills; }
    Dataset &lines() { return m_lines; }
    // The current bill's number ("" when none).
    QString number() const;

    // "工程部用料销售管理" opening: every bill, newest first; with a number only that bill
    // ("查询结账" of the other browser).
    void OpenAll(const QString &onlyBill = {});
    // "销售查询和结算管理" opening: the newest 1000 bills by sale date whose customer exists.
    void OpenLatest();
    // "单号查询": the bills whose number holds the text.
    void QueryNumber(const QString &text);
    // "统计查询": by customer name (bills with or without a salesman) or by the salesman's
    // 名字, optionally within sale dates. False when the dates are the wrong way round.
    enum class By { Customer, Salesman };
    bool QueryStatistics(By by, const QString &text, bool ranged, const QDate &from,
                         const QDate &to);

    // 合共金额 and 交易次数 of the bills listed.
    Money billsTotal() const;
    int billCount() const;
    // 销售金额 (Σ 小计) and 本单利润 (Σ 利润) of the current bill.
    Money linesTotal() const;
    Money profit() const;
    // A line sold below its cost.
    bool isLoss(int lineRow) const;

private:
    void list(const QString &where, const SqlParams &params, const QString &order,
              const QString &tail = {});
    void loadLines();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_bills;
    Dataset m_lines;
};
