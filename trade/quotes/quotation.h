#pragma once

#include "common/frame/document_frame.h"

class DataModule;
class Messages;
struct Session;

// The statuses an operator gives a quotation, in the order of the status list.
const QStringList &QuotationStatuses();
// The status stamp of a quotation: diy-4 void, diy-2 done, diy-1 otherwise.
QString QuotationStampPicture(const QString &status);

// The rules of the quotation window TZhcbjfrm ("企业客户业务报价系统"): a project quoted to a
// customer as catalogue goods (at their 贵宾价) or free-text items (goods 0) plus other
// charges. Quotations move no stock and no money; they run on the document frame with a list
// of the branch's quotations in place of prior/next, no approval and no settlement. The
// window's own right (140) is the right of every action.
class QuotationRules : public DocumentHooks {
public:
    QuotationRules(Session &session, DataModule &dm, Messages &messages,
                   QObject *frameParent = nullptr);
    ~QuotationRules() override;

    static const DocumentDescriptor &Descriptor();
    DocumentFrame &frame() { return *m_frame; }
    // The control (object name) the operator types into next.
    QString focus() const { return m_focus; }

    // Opening: the branch's newest quotations (by 报价日期), at most `rowLimit`.
    void Open();
    int rowLimit = 1000;
    // The status filter, only while browsing: "" (全部) lists every quotation that has a
    // status, another text those with that status. False while editing.
    bool FilterStatus(const QString &status);
    // Quotations whose project or customer name holds the text; refused while editing.
    bool Search(const QString &text);

    // The item panel: goods box, Enter in it, the name box emptied, the item added.
    void GoodsTyped(const QString &text);
    void GoodsEnter(const QString &text);
    void NameChanged(const QString &name);
    bool AddItem();
    // "复制新增": a new quotation with the shown one's items and a fresh header.
    bool CopyAsNew();

    struct Totals {
        Money items;  // 用料金额: Σ 小计
        Money others; // 其它金额: 工程费
        Money total() const { return items + others; }
    };
    Totals totals() const;
    // The customer's name (报价单位) of the shown quotation.
    QString customerName() const;
    PrintOutcome Print(int format, bool design);

    void newDefaults(Dataset &header) override;
    std::optional<Refusal> validate(const Dataset &header, const Dataset &lines) override;
    void goodsChosen(LineEntry &entry) override;
    QString subject(const Dataset &header) override;
    QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header) override;
    QList<QPair<QString, QVariant>> printVariables(const Dataset &header) override;
    void saved(const QString &number) override;

private:
    void list(const QString &where, const SqlParams &params);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    std::unique_ptr<DocumentFrame> m_frame;
    // The list's condition as last chosen (filter or search), to list again after a save.
    QString m_where;
    SqlParams m_params;
    std::unique_ptr<Dataset> m_printed;  // "业务报价资料": the quotation printed
    std::unique_ptr<Dataset> m_customer; // "客户详细资料"
    QString m_focus;
};
