#pragma once

#include "common/frame/document_frame.h"
#include "trade/sales/serial_numbers.h"

#include <QSet>

class DataModule;
struct Session;

// The link of a sales bill to the sales orders it fulfils. The orders are a subsystem of their
// own; until it is there the link is inactive: lines carry "-" and nothing is marked.
class SalesOrderLink {
public:
    virtual ~SalesOrderLink() = default;
    virtual bool active() const { return false; }
    // The order's 客户订单号, which the bill's lines carry (the line matching is by it).
    virtual QString customerOrderNumber(Database &db, const QString &orderNumber)
    {
        (void)db;
        (void)orderNumber;
        return QStringLiteral("-");
    }
    // Inside the saving or deleting transaction, after the postings recounted the order lines:
    // sets each named order's header 完成 from its lines.
    virtual void MarkSalesOrderDone(Database &db, const QStringList &customerOrderNumbers)
    {
        (void)db;
        (void)customerOrderNumbers;
    }
};

// The discount and tax figures of a bill, each in cents as the footer shows and the save stores.
struct SalesTotals {
    Money amount;   // 销售总额: the lines' 小计, rounded to cents
    Money discount; // 折扣金额 = 折扣比例 % of 销售总额
    Money tax;      // 应交税金 = 税项比例 % of (销售总额 − 折扣金额)
    Money due;      // 实收金额 = 销售总额 − 折扣金额 + 应交税金
};
SalesTotals ComputeSalesTotals(Money lineSum, Money discountRate, Money taxRate);

// The discount label beside 折扣比例: "正常" for 0, else 10 − rate ÷ 10 as its shortest decimal
// text and "折" (2 → "9.8折", 12.5 → "8.75折").
QString DiscountLabel(Money discountRate);
// The rate a label stands for; nothing for a text that is no label (the rate then stays).
std::optional<Money> DiscountRateOfLabel(const QString &label);
// The labels the drop-down offers.
QStringList DiscountLabels();
// The shortest decimal text of a rate, as the prints show it ("8.75", "124").
QString ShortestAmountText(Money value);

// An amount rounded up to a whole number, as text ("123.01" → "124").
QString WholeAmountUp(Money amount);

// The price level boxes 批发销售 and 贵宾销售: ticking one unticks the other, and 贵宾销售 cannot
// be ticked while 批发销售 is.
struct PriceLevelBoxes {
    bool wholesale = false;
    bool member = false;
    void setWholesale(bool ticked);
    void setMember(bool ticked);
};

// What the header of a sales bill shows about its customer.
struct SalesCustomer {
    int id = 0;
    QString name;
    int card = 0;
    int salesperson = 0;
    bool wholesale = false; // 渠道 not 0
    QString telephone;
    QString address;
    Money prepayment;
    QString contact;
};

// The sales bill's kind as the document frame runs it.
const DocumentDescriptor &SalesBillKind();

// The rules of the sales bill window TSell_frm that are its own: customer, price levels, the
// line checks (stock in main units, the bill's own posted quantity counted), line cost, totals
// and discount labels, the checks of a save in their order, the stock check repeated inside the
// saving transaction, order completion and the print variables. No widgets.
class SalesBillRules : public QObject, public DocumentHooks {
    Q_OBJECT
public:
    SalesBillRules(Session &session, DataModule &dm, Messages &messages, SalesOrderLink &orders);

    // The frame this rules object serves (made with it as its hooks).
    void attach(DocumentFrame &frame);
    DocumentFrame &frame() { return *m_frame; }

    PriceLevelBoxes &boxes() { return m_boxes; }
    void setWholesale(bool ticked);
    void setMember(bool ticked);

    // Customer of the bill.
    std::optional<SalesCustomer> customer(int id) const;
    // 客户编号 changed: 贵宾号 (while editing) and the price boxes follow the customer.
    void CustomerChanged();
    // The finder's pick of a customer: 客户编号, 销售员 and 贵宾号, then the channel.
    void CustomerPicked(int id);
    // The 批发销售 box from the customer's channel, read by 客户编号.
    void ApplyCustomerChannel();
    // Enter in the member-card box: the customer of that card. Empty and 0 name nobody.
    bool MemberCard(const QString &card);
    QString customerName() const;

    // A unit chosen in the entry panel: that unit's 销售价, whatever the boxes say.
    bool ChooseUnit(const QString &unit);
    // Stock of the entry's goods in the bill's warehouse, in main units.
    Money entryStock() const { return m_entryStock; }
    // The main-unit quantity the bill may take of a goods: the warehouse stock, plus what this
    // bill already took when it was saved, less the other lines of the goods on the bill
    // (`exceptRow`: the line being changed, -1 none).
    Money available(int goods, int exceptRow = -1) const;

    // The serial window's context for the current line of a saved bill (mode 2); nothing when
    // refused or declined.
    std::optional<SerialContext> SerialsOfCurrentLine();

    // How a line is drawn: a loss in red; a goods kept with serial numbers whose recorded
    // serials on the bill differ from the line's quantity in maroon, which wins. Nothing in an
    // internet deployment, where the counts are not read.
    enum class LineMark { None, Loss, SerialsDiffer };
    LineMark lineMark(int row) const;
    // Reads the bill's serial counts per goods once (lines loaded, serials entered), so that
    // drawing the lines asks the database nothing.
    void CountSerials();

    SalesTotals totals() const;
    // The label from 折扣比例, and 折扣比例 from a chosen label.
    QString discountLabel() const;
    void DiscountLabelChosen(const QString &label);

    // Hooks of the frame.
    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    bool refusesDelete(Messages &messages, const Dataset &header) override;
    std::optional<Refusal> goodsRefused() override;
    void goodsChosen(LineEntry &entry) override;
    std::optional<QString> refusesLine(Messages &messages, LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    void writeAmounts(Dataset &header, Money total) override;
    bool refusesSettle(Messages &messages, const Dataset &header) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;
    void posted(Database &db, const QString &number, bool removed) override;

signals:
    void boxesChanged();

protected:
    // Whether lines are checked against the warehouse stock at all.
    virtual bool checksStock() const;
    // Whether 批发销售 and 贵宾销售 choose the price of a goods picked.
    virtual bool pricesByLevel() const { return true; }
    // A line changed in the grid, before it is written: true refuses the change.
    virtual bool lineEdited(Dataset &lines);
    // 客户订单号 of a line being added.
    virtual QString lineOrderReference(const LineEntry &entry);

    bool internet() const;
    Money mainQuantity(int unitId, Money quantity) const;
    QStringList storedOrders(const QString &number) const;
    Money scratchCost() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    SalesOrderLink &m_orders;
    DocumentFrame *m_frame = nullptr;
    PriceLevelBoxes m_boxes;
    Money m_entryStock;
    QStringList m_ordersBefore;     // orders the stored lines named when a change began
    Dataset m_serials;              // the bill's serial numbers for its prints
    QHash<int, int> m_serialCounts; // goods → serials recorded on the shown bill
};
