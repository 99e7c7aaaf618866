#pragma once

#include "stock/production/production_document.h"

// The rules of the material budget window Tscpljsfrm ("成品生产用料预算"): a saved formula
// expanded for a production quantity, optionally taken from an open sales order line of the
// product, into read-only lines with the material per unit, the quantity needed and its cost at
// the goods' current 进价. Budgets move no stock and no money; the window's own right (202) is
// the right of every action.
class MaterialBudgetRules : public ProductionDocument {
public:
    MaterialBudgetRules(Session &session, DataModule &dm, Messages &messages,
                        QObject *frameParent = nullptr);
    ~MaterialBudgetRules() override;

    static const DocumentDescriptor &Descriptor();

    // Opening: the budgets of every branch, newest first.
    void Open();
    // Budgets whose formula's name or 备注 holds the text; refused while editing.
    bool Search(const QString &text);

    // b12: the formula expanded into the budget lines (replacing them) for the production
    // quantity, read with its lines in one statement; sets the computed mark.
    bool Calculate();
    // Set by the calculation; cleared when the production quantity changes, a budget is begun
    // or modified, and when it is saved or cancelled.
    bool computed() const { return m_computed; }
    // a2: the name of the budget's formula; a12: the customer of its 客户订单号.
    QString FormulaName() const;
    QString CustomerName() const;
    // 成本总计 = Σ 所需成本 of the lines shown.
    Money total() const;
    // 生产数量 as a5 shows and the print carries it: thousands separators, decimals only where
    // there are some.
    QString QuantityShown() const;

    // g3: the open sales order lines of the product.
    Dataset &orderLines() { return *m_orderLines; }
    bool orderLinesShown() const { return m_orderLinesShown; }
    // The product changed while editing: its open order lines, shown when there are any.
    void ProductChanged();
    // The button of a11: shows the list when hidden, hides it when shown.
    void ToggleOrderLines();
    // A double click in g3: while editing, the current line gives 生产数量 (its open quantity
    // in the product's main unit), 客户订单号 and 交付日期; the list hides in every case.
    bool TakeOrderLine();

    PrintOutcome Print(bool design);

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    void showOrderLines(bool shown);

    std::unique_ptr<Dataset> m_orderLines;
    bool m_orderLinesShown = false;
    bool m_computed = false;
};
