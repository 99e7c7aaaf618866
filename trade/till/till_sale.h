#pragma once

#include "common/report/print_document.h"
#include "common/routines/messages.h"
#include "common/routines/session.h"
#include "core/data/column_rule.h"
#include "core/data/money.h"

#include <QList>
#include <QString>

#include <functional>

class DataModule;
class Database;
class QSqlQuery;

// One line of the basket: one per goods, unit and price.
struct BasketLine {
    int goods = 0;
    int unit = 0; // 商品价格.编号, always the goods' main unit
    QString name;
    QString unitName;
    Money quantity;
    Money price;
    Money cost; // the goods' 平均价 when the line was entered
    Money subtotal() const { return quantity.times(price).rounded(2); }
};

// A goods the barcode or the mnemonic list chose, waiting in the entry line.
struct TillEntry {
    int goods = 0;
    int unit = 0;
    QString name;
    QString unitName;
    Money quantity = Money::fromInt(1);
    Money price;
    Money cost;
    bool chosen() const { return goods != 0; }
};

// Goods that share one barcode, offered for the cashier to choose from.
struct BarcodeCandidate {
    int goods = 0;
    QString name;
    QString category;
};

// Where the steps of storing a sale stand; tests fail a collection at each of them. Answer
// comes after the commit: a failure there is a commit whose answer never reached the till.
enum class TillStep { Header, Lines, MemberPoints, Money, CustomerTotal, Log, Answer };

enum class TillPayment { Cash, Account };

// Ticket choice of the till: none, 格式-1 (Pos销售单) or 格式-2 (商品销售单1).
enum class TicketFormat { None, Format1, Format2 };

// The point-of-sale till TPossellfrm without its widgets: start checks, the open sale with its
// basket (mirrored into the local scratch table POS销售), member, collection and ticket.
// A sale is stored in one short transaction; messages and the ticket come after the commit.
class TillSale {
public:
    TillSale(Session &session, DataModule &dm, Messages &messages);

    // The till's warehouse and money account must exist and belong to the operator's branch;
    // otherwise the operator is told and the till does not open (false). Then a sale starts.
    bool Open();
    // A new open sale: new number, walk-in customer, no member, empty basket and entry line.
    void StartSale();
    // Ctrl+Del: after the question, starts over.
    void ClearSale();

    QString number() const { return m_number; }
    QString warehouseName() const { return m_warehouseName; }
    QString accountName() const { return m_accountName; }
    int customerId() const { return m_customerId; }
    QString customerName() const { return m_customerName; }
    int memberCard() const { return m_card; }

    // The entry line.
    const TillEntry &entry() const { return m_entry; }
    void setEntryQuantity(Money quantity) { m_entry.quantity = quantity; }
    void setEntryPrice(Money price) { m_entry.price = price; }
    void ClearEntry();

    enum class Lookup { Found, Choose, Refused };
    // Enter in barcode mode. Found: the entry line holds the goods. Choose: several goods share
    // the barcode, candidates() lists them and TakeGoods takes the cashier's choice. Refused:
    // told, entry line cleared ("0" and an empty text are no barcode, disabled goods are not
    // sold).
    Lookup LookUpBarcode(const QString &text);
    const QList<BarcodeCandidate> &candidates() const { return m_candidates; }
    // A goods chosen by number (mnemonic list, barcode candidates): its main unit, its price
    // for this sale's customer and its cost into the entry line. False when refused (told).
    bool TakeGoods(int goods);
    // Adds the entry line to the basket (merging the same goods, unit and price) and clears
    // it. False when nothing was added (no goods, quantity 0, a quantity, price, line amount
    // or total the till's columns cannot hold, the gift question answered No).
    bool AddLine();
    // What the quantity and price boxes may take: the basket's columns.
    ColumnRule quantityRule() const;
    ColumnRule priceRule() const;
    // Barcode mode without stopping at the quantity: look up and add at once.
    bool ScanAndAdd(const QString &text);

    const QList<BasketLine> &basket() const { return m_basket; }
    Money total() const { return m_total; }
    // Del: the line after the question.
    bool DeleteLine(int index);

    // Enter in the member box: a card number identifies its member; anything else (0, a text
    // that is no number, an unknown card) is told and the walk-in customer is the buyer again.
    bool IdentifyMember(const QString &cardText);
    // The customer the finder handed back.
    void SetCustomer(int customerId, const QString &name, int card);

    // F12: false, after telling, when there is nothing to collect.
    bool MayCollect();
    static Money Change(Money due, Money tendered) { return tendered - due; }

    enum class Outcome { Stored, Refused, Failed };
    // Cash: the tendered amount must cover the total; then the question and the sale is stored.
    Outcome CollectCash(Money tendered);
    // The customer's prepaid balance must cover the total (equal allowed); then the question,
    // and the sale is stored with the balance lowered.
    Outcome CollectFromAccount();
    // Whether this program has the window a prepaid balance is topped up in (客户预付款); a
    // balance too low for the sale is told with where to top it up, or, without the window,
    // that the sale can be paid in cash.
    void setTopUpAvailable(bool available) { m_topUpAvailable = available; }

    // Ticket of the last stored sale: none, 格式-1 or 格式-2, once or twice (posdycs).
    TicketFormat ticketFormat() const { return m_ticket; }
    void setTicketFormat(TicketFormat format) { m_ticket = format; }
    // F11: 不打印票据 → 格式-1 → 格式-2 → 不打印票据.
    void CycleTicketFormat();
    // Prints a job without a dialog; false or an exception when the printer failed.
    using TicketPrinter = std::function<bool(const PrintJob &job)>;
    void setTicketPrinter(TicketPrinter printer) { m_printer = std::move(printer); }
    // The ticket of a stored sale, read back from the account set.
    PrintJob TicketJob(const QString &number, TicketFormat format, Money tendered,
                       Money change) const;
    static QString TicketTemplate(TicketFormat format);
    // The chosen ticket over the open sale's basket, for the designer.
    PrintJob DesignJob() const;

    // Closing with lines in the basket asks first; true when the till may close.
    bool MayClose();

    // Tests: runs before each storing step; what it throws fails the collection there.
    void setStepHook(std::function<void(TillStep)> hook) { m_stepHook = std::move(hook); }

private:
    // The till's warehouse or account (name, shopid by `sql`) exists in the operator's
    // branch; otherwise told.
    bool placeOfThisBranch(const QString &sql, int id, const QString &what, QString &name) const;
    void emptyBasket();
    void recount();
    // Told when the entry would make a line or total the columns cannot hold.
    bool entryRefused();
    // The entry line from a row of the goods with their main unit.
    TillEntry entryOf(const QSqlQuery &row) const;
    Outcome store(TillPayment payment, Money tendered);
    QString topUpAdvice() const;
    QString zeroPriceQuestion() const;
    void storeSale(Database &db, TillPayment payment);
    bool storedEarlier(Database &db);
    void step(TillStep at) const;
    void afterCommit(TillPayment payment, Money tendered);
    void mirrorLine(const BasketLine &line, bool added);
    // The ticket's data item "POS销售" (商品编号, 品名, 单位, 数量, 商品价格, 小计) and variables.
    PrintJob ticketJob(TicketFormat format, const QString &number, const QDateTime &sold,
                       Money total, const QList<QVariantList> &rows, Money tendered,
                       Money change) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    QString m_number;
    QString m_warehouseName, m_accountName, m_walkInName;
    int m_customerId = 0;
    QString m_customerName;
    int m_card = 0;
    TillEntry m_entry;
    QList<BarcodeCandidate> m_candidates;
    QList<BasketLine> m_basket;
    Money m_total;
    TicketFormat m_ticket = TicketFormat::None;
    TicketPrinter m_printer;
    std::function<void(TillStep)> m_stepHook;
    bool m_topUpAvailable = false;
};

// The prepaid balance no longer covered the sale when it was stored (another till took it).
class TooLittleBalance : public std::exception {
public:
    const char *what() const noexcept override { return "prepaid balance too low"; }
};
