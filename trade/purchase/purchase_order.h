#pragma once

#include "common/frame/document_frame.h"
#include "common/frame/status_notes.h"

class DataModule;
class Messages;
struct Session;

// A supplier's contact details as the purchase windows show and print them (not stored).
struct SupplierContact {
    QString name;
    QString contact; // 联系人
    QString phone;
    QString fax;
    QString address;
};
// The supplier with that 编号; all empty when there is none.
SupplierContact LoadSupplierContact(Database &db, int supplier);
// The names the purchase prints show for a header's warehouse and employee ("" for none).
QString WarehouseName(Database &db, int warehouse);
QString EmployeeName(Database &db, int employee);

// The rules of the purchase-order window TPur_DJfrm ("采购订单管理"): what was ordered from a
// supplier, per goods and unit at an agreed price. Orders move no stock; the receipts against
// an order fill its lines (完成数量, 完成) and complete it. A completed order, or one of which
// anything was received, is kept as it is.
class PurchaseOrderRules : public DocumentHooks {
public:
    PurchaseOrderRules(Session &session, DataModule &dm, Messages &messages,
                       QObject *frameParent = nullptr);

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }

    // The supplier of the current order, refilled whenever 客户 changes.
    SupplierContact supplier() const;

    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    bool refusesDelete(Messages &messages, const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    Session &m_session;
    DataModule &m_dm;
    std::unique_ptr<DocumentFrame> m_frame;
};
