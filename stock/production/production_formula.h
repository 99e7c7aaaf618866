#pragma once

#include "stock/production/production_document.h"

// The rules of the formula window TCppffrm ("产品配方管理"): the bill of materials of one
// finished goods for a batch, its material cost, labour and other cost, and the cost of one
// unit. Formulas move no stock and no money; the window's own right (201) is the right of
// every action.
class ProductionFormulaRules : public MaterialDocument {
public:
    ProductionFormulaRules(Session &session, DataModule &dm, Messages &messages,
                           QObject *frameParent = nullptr);

    static const DocumentDescriptor &Descriptor();

    // Opening: the formulas of every branch, newest first.
    void Open();
    // b6: formulas whose name or finished goods' name holds the text.
    bool Search(const QString &text);
    PrintOutcome Print(bool design);

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    std::unique_ptr<Dataset> m_picture; // "产品图像"
};
