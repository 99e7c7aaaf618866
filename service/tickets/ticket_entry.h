#pragma once

#include "core/data/column_rule.h"
#include "service/tickets/ticket_checks.h"
#include "service/tickets/ticket_list_rules.h"

#include <QList>

class DataModule;
class Messages;
struct Session;

// The dialog's number boxes as typed: 贵宾号, 上门服务费 and 维护收费 (stored in 人工收费).
struct TicketNumberTexts {
    QString vipNo;
    QString callOutFee;
    QString labourFee;
};

// The rules of the entry dialog "维修资料输入": the ticket it opens with (received, copied,
// loaded for edit or completion, with proposed numbers), the pick lists, the receipt lookup
// and the save (checks, question, store, messages after the commit). No widgets.
class TicketEntryRules {
public:
    TicketEntryRules(Session &session, DataModule &dm, Messages &messages,
                     const TicketEntryRequest &request);

    Ticket &ticket() { return m_ticket; }
    TicketEntryMode mode() const { return m_mode; }
    bool collectionLocked() const { return m_collectionLocked; }
    QString banner() const;
    // Where the clerk starts: a reception with the customer (客户名称), a completion or an
    // edit, which shows the completion's banner, with the fault (故障原因).
    TicketField firstField() const;

    // The rule a number box takes as it is typed (VipNo, CallOutFee, LabourFee): its column's,
    // the fees with no more than the two decimals the dialog shows.
    ColumnRule numberRule(TicketField box) const;
    // Takes the typed numbers into the ticket. With `tell`, a text its column cannot store as it
    // is shown (letters, a lone sign, too many digits or decimals) is told, naming its box, and
    // nothing is taken: the answer is that box. Without, such a text leaves its number as it was.
    std::optional<TicketField> takeNumbers(const TicketNumberTexts &typed, bool tell);

    // The departments of the branch (and the company's 0) with their parents, read again, for
    // the department tree; the active employees of a department of the branch.
    Dataset &departments();
    QList<PickRow> technicians(int departmentId);
    // The first page of the customers the customer register's first search kind finds.
    QList<PickRow> customers(const QString &text);
    // Takes the customer's name, contact, telephone, address and kind.
    void pickCustomer(int customerId);
    // Fills machine and customer texts from the brand-computer register by 回执单号; false (with
    // the warning shown) when there is no such receipt.
    bool lookupReceipt();

    // Checks, asks and stores; after the commit the success text, then edit mode on the stored
    // ticket. The failed check's field, when one refused.
    enum class SaveOutcome { Stored, Refused, Cancelled };
    SaveOutcome save(bool partsBeingEdited, std::optional<TicketField> &focus);

private:
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    TicketEntryMode m_mode;
    bool m_collectionLocked;
    Ticket m_ticket;
    Dataset m_departments;
    QList<QPair<TicketField, ColumnRule>> m_numberRules;
};
