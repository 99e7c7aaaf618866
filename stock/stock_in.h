#pragma once

#include "common/frame/finder.h"
#include "common/frame/pack_entry.h"
#include "stock/stock_documents.h"

// The rules of the stock-in window TInWarefrm ("产品进仓管理"): goods a department delivers into
// a warehouse, received by a storekeeper, entered by packs (packs × per pack = 总数量). Lines
// keep their packs, and a pack cell edited in the grid sets the line's quantity again.
class StockInRules : public StockDocumentRules {
public:
    StockInRules(Session &session, DataModule &dm, Messages &messages,
                 QObject *frameParent = nullptr);

    // The pack boxes of the entry panel; PackChanged after 件数 or 每件数量 changed.
    PackEntry &pack() { return m_pack; }
    void PackChanged();
    // An employee the shared finder handed back (storekeeper or deliverer), while editing.
    bool ApplyFinderPick(const FinderPick &pick);
    StatusNotes statusNotes() const override;

    void goodsChosen(LineEntry &entry) override;
    void entryCleared(LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<bool> askToSave(Messages &messages, const Dataset &header,
                                  bool creating) override;
    QString subject(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    PackEntry m_pack;
};

// The pack units the 件单位 list offers.
const QStringList &PackUnits();
