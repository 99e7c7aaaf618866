#pragma once

#include "common/frame/pack_entry.h"
#include "trade/sales/sales_bill.h"

// The pack boxes of the enterprise bill's entry panel with its order reference; a goods picked
// sets the pack unit "件".
struct EnterprisePackEntry : PackEntry {
    QString orderReference = QStringLiteral("-"); // e_dj 客户订单号
};

// The enterprise sales bill (TSellQY_frm) of the edition "工厂企业管理": the same bills,
// postings, guards and checks as the sales bill, with lines entered in packs, the customer's
// delivery data on the bill and the amount left after the prepayment; no price levels and no
// stock check.
const DocumentDescriptor &EnterpriseSalesKind();

class EnterpriseSalesRules : public SalesBillRules {
    Q_OBJECT
public:
    using SalesBillRules::SalesBillRules;

    EnterprisePackEntry &pack() { return m_pack; }
    // e1 or e4 changed: the total quantity follows.
    void PackChanged();
    // A customer chosen in the customer box or the finder: its delivery data and salesperson.
    void CustomerChosen(int id);
    // 实收金额 shown: the bill's amount less the prepayment.
    Money dueAfterPrepayment();
    // The remark of the bill's sales order ("订单备注:"); "-" when it names none.
    QString orderRemark() const;

    void newDefaults(Dataset &header) override;
    void goodsChosen(LineEntry &entry) override;
    void entryCleared(LineEntry &entry) override;
    std::optional<QString> refusesLine(Messages &messages, LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    bool refusesSettle(Messages &messages, const Dataset &header) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

protected:
    bool checksStock() const override { return false; }
    bool pricesByLevel() const override { return false; }
    bool lineEdited(Dataset &lines) override;
    QString lineOrderReference(const LineEntry &entry) override;

private:
    EnterprisePackEntry m_pack;
};
