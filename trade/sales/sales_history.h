#pragma once

#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QStringList>

class DataModule;

// What the sales windows look up beside a bill (no widgets): the customer's last prices of a
// goods, the goods' last purchase prices, the customer's sales record and the profit of the
// stored bill. Each is one bound query that an index answers.
class SalesHistory {
public:
    explicit SalesHistory(DataModule &dm);

    // The customer's newest 20 lines of the goods (销售日期, 数量, 单位, 商品价格); true when
    // there are any.
    bool CustomerGoods(int customer, int goods);
    Dataset &customerGoods() { return m_customerGoods; }
    // The goods' newest 30 purchase lines (进货供应商, 进货日期, 数量, 单位, 商品价格).
    bool PurchasePrices(int goods);
    Dataset &purchasePrices() { return m_purchasePrices; }
    // The customer's sales lines, newest first, at most RecordLimit of them: a walk-in customer
    // of a busy shop has millions.
    static constexpr int RecordLimit = 1000;
    void CustomerRecord(int customer);
    Dataset &record() { return m_record; }
    // The stored lines of a bill with 进价 and 利润.
    void BillProfit(const QString &number);
    Dataset &profit() { return m_profit; }

private:
    DataModule &m_dm;
    Dataset m_customerGoods;
    Dataset m_purchasePrices;
    Dataset m_record;
    Dataset m_profit;
};

// The main window's panes s2 and s3 for a bill's lines: the business and the number of lines,
// the quantity sum ("【销售业务 】【销售商品种类 】3", "       【销售商品总数量 】12.5").
QStringList SalesStatusTexts(const QString &business, int lines, Money quantity);
