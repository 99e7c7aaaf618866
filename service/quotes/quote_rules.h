#pragma once

#include "common/frame/record_rules.h"
#include "service/quotes/quote_slots.h"

class Dialect;

// The lists of the quote window: the opening list (newest 100), a state's (newest 300) and the
// search by 型号 (every match, page by page). Only rows of 类别 1, in the statement.
enum class QuoteList { Opening, State, Search };
inline constexpr int QuoteOpeningCount = 100;
inline constexpr int QuoteStateCount = 300;

// `value` is the state word (配置, 报价, 已装, 作废) or the searched text, bound; `branchAndFilter`
// the session's " and shopid=…".
RecordQuery BuildQuoteList(const Dialect &dialect, QuoteList list, const QString &value,
                           const QString &branchAndFilter);

// The labels of 型号 and 联系电话 and the stamp picture of a state.
struct QuoteStateLook {
    QString modelLabel, contactLabel, stamp;
};
QuoteStateLook QuoteLookOf(const QString &state);
// The status buttons' captions, in order, and the state word each lists.
const QList<QPair<QString, QString>> &QuoteStateButtons();

// CheckQuote: the save's checks, in order.
QList<RecordCheck> QuoteChecks();

// The rules of the assembly-quote window "电脑组装DIY" on the record window base: a quote's
// amounts follow its slot prices, a goods pick fills the current slot, 复制配置新增 starts a new
// quote from the shown one. No widgets.
class QuoteRules : public RecordRules {
public:
    QuoteRules(Session &session, DataModule &dm, Messages &messages);

    // A slot price changed while editing: 价格 becomes the sum of the prices again (a typed
    // 报价金额 is kept until then).
    void slotPriceChanged();
    // 装机成本, 装机利润 and 总计金额 of the shown quote.
    Money cost() const;
    Money profit() const;
    Money total() const;

    // The slot the goods list fills; an icon sets it, also while browsing.
    int currentSlot() const { return m_slot; }
    // An icon: the slot becomes current; while browsing the operator is told (false). False
    // too for the 其它 icon, which lists nothing.
    bool openSlotList(int slot);
    // A pick of the goods list: the current slot's text, price and cost; only while editing.
    bool fillSlot(const QString &name, Money price, Money cost);
    // The component goods list, the window's own (never the data module's shared one), read
    // page by page: an icon's category word lists the enabled goods of every category
    // containing it; the name search (a category of "全部商品" or empty: any) finds disabled
    // goods too.
    Dataset &goods() { return m_goods; }
    void listGoods(const QString &word);
    void searchGoods(const QString &name, const QString &category);
    // A double click on the goods list: its current goods into the current slot; false (the
    // list to be hidden only) on an empty list.
    bool pickGoods();

    // 复制配置新增: a new quote with the shown one's model, components, feature, prices and
    // costs.
    bool copyShown();

    // The list statements the window runs.
    RecordQuery stateList(const QString &state) const;
    RecordQuery searchList(const QString &text) const;

protected:
    RecordQuery openingQuery() const override;
    void fillNew(Dataset &row) override;
    void beforeWrite(Dataset &row) override;
    QString saveQuestion(bool) const override { return {}; }
    QString saveLog(bool) const override;
    QList<QPair<QString, QVariant>> printVariables(int) override;

private:
    Dataset &shown() const { return const_cast<QuoteRules *>(this)->list(); }
    void openGoods(const QString &where, const SqlParams &params, const QString &text,
                   bool selective);

    Dataset m_goods;
    int m_slot = 1;
};
