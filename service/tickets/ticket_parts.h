#pragma once

#include "common/frame/document_frame.h"
#include "schema/service_posting.h"
#include "service/tickets/ticket.h"

#include <memory>

class DataModule;
class Messages;
struct Session;

// The parts sale of one ticket (配件单号 A…, lines Zorvik_销售明细): a member of the document
// frame whose list is the ticket's one sale. New, modify and delete are refused where the ticket
// forbids them; each save and delete locks the ticket first and writes its 销售单号, 配件收费 and
// 利润 (and, completed and uncollected, its receivable) in the same transaction. No widgets.
class TicketPartsRules : public DocumentHooks {
public:
    TicketPartsRules(Session &session, DataModule &dm, Messages &messages);
    ~TicketPartsRules() override;

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }
    // The control (object name) the operator types into next.
    QString focus() const { return m_focus; }

    // Shows the stored sale of the ticket (none while it is received: `reportNo` empty).
    void ShowTicket(const QString &reportNo);
    QString saleNo() const { return m_frame->number(); }
    // The sale's warehouse (仓库编号, 0 none) and the branch's warehouses for its box.
    int warehouse() const;
    void setWarehouse(int warehouseId);
    QList<PickRow> warehouses();

    bool New();
    bool Modify();
    bool Save();
    void Cancel();
    bool Delete();
    // Enter in the goods box with 条码输入 ticked: the enabled goods of exactly that barcode.
    bool BarcodeEnter(const QString &code);
    // 规格 of the goods being entered (empty while none is).
    QString goodsModel() const;
    // 配件收费: the sum of the lines' 小计.
    Money partsFee() const { return m_frame->totals().amount; }

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    bool refusesNew(Messages &messages) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    bool refusesDelete(Messages &messages, const Dataset &header) override;
    std::optional<bool> askToDelete(Messages &messages, const Dataset &header) override;
    void goodsChosen(LineEntry &entry) override;
    std::optional<QString> refusesLine(Messages &messages, LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    void saving(Database &db, const Dataset &header, bool creating) override;
    void deleting(Database &db, const Dataset &header) override;
    void posted(Database &db, const QString &number, bool removed) override;

private:
    // The ticket's row locked, refused when it is gone.
    void lockTicket(Database &db);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::unique_ptr<DocumentFrame> m_frame;
    QString m_reportNo;
    int m_customerId = 0;
    QString m_customerName;
    std::optional<LockedTicket> m_locked; // inside a save or delete
    QString m_focus;
    int m_modelGoods = 0; // the goods whose 规格 m_model is
    QString m_model;
};
