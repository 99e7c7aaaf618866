#pragma once

#include "common/frame/document_frame.h"
#include "common/frame/status_notes.h"

#include <memory>

class DataModule;
class Messages;
struct Session;

// The stock documents the stock windows enter, one row each: transfer (H), loss and overflow
// (M), material requisition (E), material return (Y), stock-in (JC), split (Q), assembly (V)
// and stocktaking (G).
const DocumentDescriptor &StockTransferKind();
const DocumentDescriptor &StockLossKind();
const DocumentDescriptor &MaterialRequisitionKind();
const DocumentDescriptor &MaterialReturnKind();
// Stock-in from production (JC), splitting (Q) and assembling (V).
const DocumentDescriptor &StockInKind();
const DocumentDescriptor &SplitKind();
const DocumentDescriptor &AssemblyKind();
const DocumentDescriptor &StocktakingKind(); // G, stock/stocktaking.cpp
QList<const DocumentDescriptor *> StockDocumentKinds();

// What the stock documents share: a line is priced at the goods' 平均价 when picked, a new
// document takes the default warehouse where its kind has one, and the status panes count the
// lines. Each document's rules add only their own.
class StockDocumentRules : public DocumentHooks {
public:
    StockDocumentRules(Session &session, DataModule &dm, Messages &messages,
                       const DocumentDescriptor &kind, QObject *frameParent);

    DocumentFrame &frame() { return *m_frame; }
    // The status panes s2 and s3; empty for a document that writes none.
    virtual StatusNotes statusNotes() const { return {}; }

    void newDefaults(Dataset &header) override;
    void goodsChosen(LineEntry &entry) override;

protected:
    // Whether a header column holds nothing (empty, or no key chosen).
    static bool missing(const Dataset &header, const QString &column);
    QString warehouseName(int warehouse) const;
    QString employeeName(int employee) const;
    QString departmentName(int department) const;
    QString operatorName(int operatorId) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::unique_ptr<DocumentFrame> m_frame;
};
