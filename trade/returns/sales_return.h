#pragma once

#include "common/frame/document_frame.h"
#include "trade/sales/serial_numbers.h"

#include <QHash>

class DataModule;
class Messages;
struct Session;
struct StatusNotes;

// Refusal of a line (and of a save) whose 退货单号 is no sale of the return's customer that
// holds the goods.
inline const QString NotSoldToCustomerText =
    QStringLiteral("退货单号不是本客户购买本商品的销售单,请重新选择!");

// The rules of the sales-return window TSellbackfrm ("销售退货"): goods taken back from a
// customer into a warehouse. The customer comes first; every line names the sale it returns
// (its 商品备注), which must be a sale of this customer holding the goods. Picking a goods
// lists the customer's last 50 sales of it; picking one of them fills the sale number, the
// price and the cost; the earlier returns against a sale are listed. The postings bring the
// goods back at the average cost and owe the customer the return's total. No widgets.
class SalesReturnRules : public QObject, public DocumentHooks {
    Q_OBJECT
public:
    SalesReturnRules(Session &session, DataModule &dm, Messages &messages,
                     QObject *frameParent = nullptr);
    ~SalesReturnRules() override;

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }

    // The customer: picked in the finder (caller 22) or the drop-down; its name for the header.
    void CustomerPicked(int id);
    QString customerName() const;

    // The customer's last 50 sales of the goods in the line panel (g2), newest first.
    Dataset &sales() { return m_sales; }
    bool salesShown() const { return m_salesShown; }
    // Double click in g2: the sale's number, price and cost into the line panel.
    void PickSale();
    // 原销售价格 (k1): the price of the sale picked, 0 until one is.
    Money salePrice() const { return m_salePrice; }

    // Earlier returns (g4): of the panel's goods against the sale typed or picked, or, through
    // "客户退货记录", every return of the customer (a second press hides them).
    Dataset &returns() { return m_returns; }
    bool returnsShown() const { return m_returnsShown; }
    void SaleNumberChanged(const QString &number);
    void CustomerReturns();
    // The panel was emptied: no lists, no sale price.
    void HideLists();

    // Serial numbers of the current line come in under the return's number (mode 7).
    std::optional<SerialContext> SerialsOfCurrentLine();
    // Counts the serials recorded for the lines shown; lineShortOfSerials then tells a line
    // of a serial-managed goods whose count differs from its quantity.
    void CountSerials();
    bool lineShortOfSerials(int row) const;

    // The main window's panes s2 and s3 while the window is open: the number of lines and their
    // total quantity.
    StatusNotes statusNotes() const;

    // Hooks of the frame.
    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<Refusal> goodsRefused() override;
    void goodsChosen(LineEntry &entry) override;
    std::optional<QString> refusesEntry(Messages &messages, const LineEntry &entry) override;
    std::optional<QString> refusesLine(Messages &messages, LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    void writeAmounts(Dataset &header, Money total) override;
    void posted(Database &db, const QString &number, bool removed) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

signals:
    // g2 or g4 were filled, shown or hidden.
    void listsChanged();

private:
    int customer() const;
    bool soldToCustomer(const QString &sale, int goods) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::unique_ptr<DocumentFrame> m_frame;
    Dataset m_sales;
    Dataset m_returns;
    Dataset m_serials; // the return's serial numbers for its prints
    bool m_salesShown = false;
    bool m_returnsShown = false;
    Money m_salePrice;
    QHash<int, int> m_serialCounts; // serial-managed goods of the lines → serials recorded
};
