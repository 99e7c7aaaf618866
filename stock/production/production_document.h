#pragma once

#include "common/frame/document_frame.h"
#include "stock/production/production_costing.h"

#include <QByteArray>

#include <memory>

class DataModule;
class Messages;
struct Session;

// What the three production windows share: a document frame whose list shows the documents of
// every branch page by page (a document of another branch is still refused change by the
// frame's branch guard), the product's facts and picture.
class ProductionDocument : public DocumentHooks {
public:
    ~ProductionDocument() override;

    DocumentFrame &frame() { return *m_frame; }
    const DocumentFrame &frame() const { return *m_frame; }
    // The control (object name) the operator types into next.
    QString focus() const { return m_focus; }

    struct GoodsFacts {
        QString name;
        QString unit;
        QString category;
        int quoteCategory = 0; // 报价类别
    };
    // The goods of this number; empty facts when there is none.
    GoodsFacts Goods(int goods) const;
    // The product's picture (JPEG data), empty when it has none.
    QByteArray ProductPicture(int goods) const;

protected:
    ProductionDocument(Session &session, DataModule &dm, Messages &messages,
                       const DocumentDescriptor &kind, QObject *frameParent);

    // Lists the documents meeting `condition` (on the header table, values bound in `params`)
    // in the order of the header columns `keys` (the last one unique), the first one current.
    void list(const QString &condition, const SqlParams &params, const QStringList &keys,
              bool descending);
    // A search typed while a document is edited is refused (told).
    bool refusesSearch();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::unique_ptr<DocumentFrame> m_frame;
    QString m_focus;
};

// Formulas and production orders: material lines with quantity, price and loss entered in the
// line panel, costed by CostMaterial and CostBatch.
class MaterialDocument : public ProductionDocument {
public:
    // The loss box e5 (percent) of the line panel.
    QString loss = QStringLiteral("0");

    // Enter in e5: the material in the line panel becomes a line.
    bool AddMaterial();
    // The batch of the shown document, from its header and lines.
    BatchCost batch() const;

    Money lineAmount(const Dataset &line, const QString &priceColumn) override;
    void goodsChosen(LineEntry &entry) override;
    void entryCleared(LineEntry &entry) override;
    void writeAmounts(Dataset &header, Money total) override;

protected:
    struct MaterialRules {
        QString nameMissing;      // Enter in e5 without a material
        QString goodsPriceColumn; // the goods' price a material is entered at
        QString labourColumn;     // header columns of the batch
        QString otherColumn;
        QString quantityColumn;
        UnitCostZero zero;
    };
    MaterialDocument(Session &session, DataModule &dm, Messages &messages,
                     const DocumentDescriptor &kind, MaterialRules rules, QObject *frameParent);

    BatchCost batchOf(const Dataset &header, Money materials) const;

private:
    MaterialRules m_rules;
};
