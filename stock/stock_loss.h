#pragma once

#include "stock/stock_documents.h"

// The rules of the loss and overflow window TWarebmlyfrm ("产品报损/报溢管理"): goods written off
// from a warehouse (报损) or found in addition (报溢), as the bill's 损溢类型 says. The type names
// the bill in every text, and its serials point out of or into the warehouse.
class StockLossRules : public StockDocumentRules {
public:
    StockLossRules(Session &session, DataModule &dm, Messages &messages,
                   QObject *frameParent = nullptr);

    // The type of the bill shown ("报损", "报溢" or "").
    QString type() const;
    // The serial window's mode for the bill: 4 takes serials out (loss), 5 brings them in.
    int serialMode() const;
    // The warehouse box's caption for the type.
    QString warehouseCaption() const;
    StatusNotes statusNotes() const override;

    void newDefaults(Dataset &header) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    std::optional<Refusal> goodsRefused() override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<bool> askToSave(Messages &messages, const Dataset &header,
                                  bool creating) override;
    QString subject(const Dataset &header) override;
    void adaptTexts(DocumentTexts &texts, const Dataset &header) override;
    void posted(Database &db, const QString &number, bool removed) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    QString m_storedType; // the type of the bill being modified, as it was stored
};
