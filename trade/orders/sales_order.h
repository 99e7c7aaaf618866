#pragma once

#include "common/frame/document_frame.h"

class DataModule;
class Messages;
struct Session;

// The pack boxes of the order's entry panel: 件数 × 每件数量 = 总数量.
struct OrderPack {
    QString packs = QStringLiteral("0");   // e7 件数
    QString unit = QStringLiteral("件");   // e8 件单位
    QString perPack = QStringLiteral("1"); // e9 每件数量
};

// The rules of the sales-order window TSell_Djfrm ("销售订单"): what a customer ordered, per
// goods and unit, counted in packs. Orders move no stock; the sales bills deliver against an
// order through its 客户订单号, which is unique across branches and fixed once saved, and
// their postings keep each line's 完成数量 and 完成. A completed order, or one of which anything
// was delivered, is kept as it is. No widgets.
class SalesOrderRules : public DocumentHooks {
public:
    SalesOrderRules(Session &session, DataModule &dm, Messages &messages,
                    QObject *frameParent = nullptr);

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }

    OrderPack &pack() { return m_pack; }
    // 件数 or 每件数量 changed: the total quantity follows.
    void PackChanged();
    // The customer's contact, telephone, fax, address and prepayment into the order (the
    // finder's call-back for caller 23, and the customer box's).
    void FillOrderCustomer();
    QString customerName() const;

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    std::optional<bool> askToSave(Messages &messages, const Dataset &header,
                                  bool creating) override;
    void saving(Database &db, const Dataset &header, bool creating) override;
    bool refusesModify(Messages &messages, const Dataset &header) override;
    bool refusesDelete(Messages &messages, const Dataset &header) override;
    std::optional<Refusal> goodsRefused() override;
    void goodsChosen(LineEntry &entry) override;
    bool confirmLine(const LineEntry &entry, QString &focus) override;
    std::optional<QString> refusesLine(Messages &messages, LineEntry &entry) override;
    void newLineValues(Dataset &lines, const LineEntry &entry) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;

private:
    // A line changed in the grid, before it is written: false refuses the change.
    bool lineEdited(Dataset &lines);
    bool lineRemoved(Dataset &lines);
    // Another order (of any branch) has this customer order number.
    bool customerOrderTaken(Database &db, const Dataset &header) const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::unique_ptr<DocumentFrame> m_frame;
    OrderPack m_pack;
};
