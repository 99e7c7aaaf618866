#pragma once

#include "stock/production/production_document.h"

// The rules of the production window Tgcgllsfrm ("生产业务管理"): a project, the producing
// department, the output product and its quantity, the warehouse and the materials used. Each
// order gets an open approval row (item 90409) in its saving transaction; an approved order is
// refused change. The window's own right (208) is the right of every action.
class ProductionOrderRules : public MaterialDocument {
public:
    ProductionOrderRules(Session &session, DataModule &dm, Messages &messages,
                         QObject *frameParent = nullptr);

    static const DocumentDescriptor &Descriptor();

    // Opening and "刷新": the orders of every branch by 生产日期, newest first. Nothing while
    // an order is edited.
    bool Refresh();
    // F1 as typed: orders whose 生产项目 holds the text, by 生产项目. Nothing while editing.
    bool Search(const QString &text);
    // l1: "本单未审核" while the order's approval row is open, "本单已审核" once approved, empty
    // for an order without one.
    QString ApprovalLabel() const;
    // w8: the name of the product's 报价类别 (公共数据表 list 11).
    QString QuoteCategoryName(int code) const;
    // The department's name, "-" when there is none of that number.
    QString DepartmentName(int department) const;
    // 录入人员 as shown: the operator's name.
    QString OperatorName(int operatorId) const;
    PrintOutcome Print(bool design);

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    std::unique_ptr<Dataset> m_printed; // "生产管理记录": the order printed
};
