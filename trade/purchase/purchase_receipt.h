#pragma once

#include "common/frame/document_frame.h"
#include "trade/purchase/purchase_order.h"

#include <functional>

class DataModule;
class Messages;
struct Session;

// The three amounts of a receipt: 采购总额 (the lines, rounded to cents), 折扣总额 (that times
// 折扣比例 %, to four decimals, then cents) and 应付总额, the difference, which is 进货金额.
struct ReceiptTotals {
    Money gross;
    Money discount;
    Money payable;
};
ReceiptTotals ComputeReceiptTotals(Money linesTotal, Money discountPercent);

// The last 30 purchases of a goods from any supplier, in any unit, newest first (进货供应商,
// 进货日期, 数量, 单位, 商品价格): the receipt's price history.
void LoadPurchaseHistory(DataModule &dm, Dataset &rows, int goods);

// What the in-bill goods edit writes to the goods record (and its default unit's 销售价).
struct GoodsEdit {
    int goods = 0;
    QString mnemonic;    // 条码助记
    QString barcode;     // 条形码
    QString name;        // 品名
    Money salePrice;     // 报价, also the default unit's 销售价
    Money wholesale;     // 一级价
    Money other;         // 二级价
    Money vip;           // 贵宾价
    Money upper;         // 上限
    Money lower;         // 下限
    bool quoted = false; // 报价是否
};

// The rules of the purchase-receipt window TIn_profrm ("采购进仓"): goods received from a
// supplier into a warehouse, optionally against a purchase order, with a discount and a payment
// term. The postings move stock, average cost and 进价, owe the supplier and fill the order.
class PurchaseReceiptRules : public DocumentHooks {
public:
    PurchaseReceiptRules(Session &session, DataModule &dm, Messages &messages,
                         QObject *frameParent = nullptr);

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }

    // True while the supplier-payment window is entering a payment (finance asks).
    void setPaymentInProgress(std::function<bool()> asked)
    {
        m_paymentInProgress = std::move(asked);
    }
    // "进货价格提示": a price above the last purchase price asks before the line is added.
    bool priceWarning = true;
    // The last purchase price of the goods in the line panel (0: none or warning off).
    Money lastPrice() const { return m_lastPrice; }
    // Its price history (LoadPurchaseHistory), read with the last price; `shown` runs before
    // the warning asks, so that the operator sees what the price is compared with.
    Dataset &history() { return m_history; }
    void setHistoryShown(std::function<void()> shown) { m_historyShown = std::move(shown); }

    ReceiptTotals totals() const;
    // The status panes: the number of lines and their total quantity.
    StatusNotes statusNotes() const;
    // Replaces the lines with what the header's order has still to receive, at the order's
    // prices; nothing without an order.
    bool ImportOrderLines();
    // The goods record the in-bill goods edit starts from; nothing for an unknown goods.
    std::optional<GoodsEdit> LoadGoodsEdit(int goods) const;
    // The in-bill goods edit (right 47): the goods record and its default unit's 销售价, with
    // a log row, in one transaction.
    bool SaveGoodsEdit(const GoodsEdit &edit);

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    bool refusesDelete(Messages &messages, const Dataset &header) override;
    bool refusesSettle(Messages &messages, const Dataset &header) override;
    void goodsChosen(LineEntry &entry) override;
    bool confirmLine(const LineEntry &entry, QString &focus) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    void writeAmounts(Dataset &header, Money total) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    bool paymentRefuses(Messages &messages, const QString &text) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::function<bool()> m_paymentInProgress;
    std::function<void()> m_historyShown;
    Money m_lastPrice;
    Dataset m_history;
    Dataset m_serials; // the receipt's serial numbers for its prints
    std::unique_ptr<DocumentFrame> m_frame;
};
