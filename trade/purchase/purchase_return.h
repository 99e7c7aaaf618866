#pragma once

#include "common/frame/document_frame.h"
#include "trade/purchase/purchase_order.h"

class DataModule;
class Messages;
struct Session;

// The rules of the purchase-return window Tinprobackfrm ("采购退货"): goods sent back to a
// supplier out of a warehouse. The supplier comes first; a line is priced at the goods' 进价, or
// at the newest line this supplier delivered it on. The postings take the goods out at the
// average cost (no more than the warehouse holds unless the branch allows negative stock) and
// leave a return debt on the supplier.
class PurchaseReturnRules : public DocumentHooks {
public:
    PurchaseReturnRules(Session &session, DataModule &dm, Messages &messages,
                        QObject *frameParent = nullptr);

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }

    // The price of a goods in one of its units: 进价 × that unit's 比例.
    Money PriceForUnit(int goods, int unit) const;
    // A unit chosen in the line panel: that unit of the goods, priced by PriceForUnit; false
    // when the goods has no such unit.
    bool ChooseUnit(const QString &unit);
    // The chosen supplier's newest 20 receipt lines of the goods in the line panel (供应商名称
    // 名称, 进货日期, 数量, 单位, 商品价格), newest first; filled when a goods is chosen and by
    // "查询供货商退货记录".
    Dataset &history() { return m_history; }
    void LoadHistory();
    // A history row picked: its price for the line.
    void PickHistory();
    // The status panes: the number of lines and their total quantity (left when it closes).
    StatusNotes statusNotes() const;

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<Refusal> goodsRefused() override;
    void goodsChosen(LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    Session &m_session;
    DataModule &m_dm;
    Dataset m_serials; // the serial numbers the return booked out, for its print
    Dataset m_history;
    std::unique_ptr<DocumentFrame> m_frame;
};
