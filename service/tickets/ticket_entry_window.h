#pragma once

#include "common/ui/window_registry.h"
#include "service/tickets/ticket_entry.h"
#include "service/tickets/ticket_print.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TicketPartsPanel;

// "维修资料输入": receives, edits or completes one ticket, opened modally by the ticket list.
class TZservicechangefrm : public QDialog {
    Q_OBJECT
public:
    TZservicechangefrm(const WindowContext &context, const TicketEntryRequest &request,
                       QWidget *parent = nullptr);

signals:
    // After each store, with the stored ticket's number.
    void stored(const QString &reportNo);

private:
    void showTicket();
    TicketNumberTexts numberTexts() const;
    void readBoxes();
    void fillTechnicians();
    void searchCustomers(const QString &text);
    void showTotals();
    // The parts sale was saved or deleted: the ticket's sale number and fee as stored.
    void partsStored();
    void save();
    void reject() override;
    // Prints the ticket as stored; 打印结算资料 only while it has a completion number.
    void printBill(ServicePrint kind);

    const WindowContext m_context;
    TicketEntryRules m_rules;
    QLabel *banner = nullptr, *completedLabel = nullptr, *collectedLabel = nullptr;
    QLineEdit *reportNo = nullptr, *completionNo = nullptr, *model = nullptr, *machineNo = nullptr,
              *receiptNo = nullptr, *customerName = nullptr, *contact = nullptr, *phone = nullptr,
              *address = nullptr, *vipNo = nullptr, *faultCause = nullptr, *remedy = nullptr,
              *remark = nullptr, *callOutFee = nullptr, *labourFee = nullptr, *partsFee = nullptr,
              *total = nullptr, *received = nullptr, *owed = nullptr;
    QDateTimeEdit *reportedAt = nullptr, *dueAt = nullptr, *completedAt = nullptr;
    QCheckBox *onSite = nullptr, *boughtHere = nullptr, *underWarranty = nullptr,
              *softwareFault = nullptr, *hardwareFault = nullptr, *company = nullptr;
    QLineEdit *department = nullptr;
    QTreeWidget *departmentTree = nullptr;
    QComboBox *technician = nullptr;
    QListWidget *customerList = nullptr;
    QPushButton *printSettlement = nullptr;
    TicketPartsPanel *parts = nullptr;
    QHash<TicketField, QWidget *> m_focus;
    const bool m_printDesign;
};
