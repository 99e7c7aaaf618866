#pragma once

#include "stock/stock_documents.h"

// The rules of the transfer window TPurTrunfrm ("机构仓库调拨"): goods leave a warehouse of the
// branch for any warehouse, also one of another branch. Both branches list it; only the
// sending branch changes or deletes it.
class StockTransferRules : public StockDocumentRules {
public:
    StockTransferRules(Session &session, DataModule &dm, Messages &messages,
                       QObject *frameParent = nullptr);

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    QStringList listScope() override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;
};
