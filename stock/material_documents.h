#pragma once

#include "common/frame/finder.h"
#include "stock/stock_documents.h"

// The header of a requisition or a material return: its columns, the controls that show them
// and the texts that name them. The two documents are mirror images.
struct MaterialSide {
    const char *warehouse, *department, *taker, *keeper;             // header columns
    const char *warehouseBox, *departmentBox, *takerBox, *keeperBox; // controls
    const char *noun;                                                // 领料 or 退料
    int takerCaller, keeperCaller;                                   // finder callers
    bool successWithNumber, modifyQuestionWithNumber;
    const char *linesNote, *quantityNote; // status panes
};
const MaterialSide &RequisitionSide();
const MaterialSide &ReturnSide();

// The rules of the requisition window TLoanprofrm ("领料业务") and of its mirror, the material
// return window Tcktlfrm ("退料业务"): materials a department's employee takes out of (or brings
// back into) a warehouse, issued (or received) by a storekeeper. A line may be in any unit of
// the goods, priced at its 平均价 × the unit's 比例.
class MaterialRules : public StockDocumentRules {
public:
    MaterialRules(Session &session, DataModule &dm, Messages &messages, const MaterialSide &side,
                  const DocumentDescriptor &kind, QObject *frameParent = nullptr);

    const MaterialSide &side() const { return m_side; }
    // An employee the shared finder handed back for one of this document's callers: written
    // into its box while the document is entered or changed; false otherwise.
    bool ApplyFinderPick(const FinderPick &pick);
    StatusNotes statusNotes() const override;

    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<bool> askToSave(Messages &messages, const Dataset &header,
                                  bool creating) override;
    QString subject(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    const MaterialSide &m_side;
};
