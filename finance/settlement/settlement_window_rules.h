#pragma once

#include "common/frame/document_frame.h"
#include "common/report/print_document.h"
#include "core/data/money.h"
#include "finance/settlement/settlement_kinds.h"

#include <QDate>
#include <QList>
#include <QString>

class DataModule;
class Messages;
struct SavedReceipt;
struct Session;

// The rules of the receipt, payment and refund windows (Tkfskfrm, TYSgxslsfrm, TThsfkfrm) for
// one kind: browsing the stored documents, composing one against the party's open items, the
// checks, the save and the delete. No widget is known here; every save and delete is one
// transaction through the receipt writer and deleter.
class SettlementWindowRules {
public:
    SettlementWindowRules(Session &session, DataModule &dm, Messages &messages,
                          SettlementKind kind);

    struct Header {
        QString number;
        QDate date;
        int party = 0;
        QString partyName;
        int method = 0;
        int account = 0;
        QString remark;
        int handler = 0;
        QString author; // 开单人
        Money amount;
        bool prepaid = false;
        int branch = 0;
    };
    struct Line {
        QString document;
        QDate date;
        QString remark;
        int branch = 0;
        Money full, settled, amount;
        Money due() const { return full - settled; }
    };
    struct Party {
        int id = 0;
        QString name;
    };
    enum class SearchField { Number, DocumentNumber, PartyName };

    const SettlementKindRules &kind() const { return m_kind; }
    EditState editState() const { return m_composing ? EditState::New : EditState::Browse; }

    // Browsing: the latest 100 of the kind in the branch (none in the 互联网 deployment), or
    // the one document of a number; the cursor on the last.
    void OpenLatest();
    void OpenNumber(const QString &number);
    // The documents found, in entry order: the one shown is read whole, the others hold their
    // number until shown.
    const QList<Header> &headers() const { return m_headers; }
    int current() const { return m_current; }
    void Select(int row);
    void Prior() { Select(m_current - 1); }
    void Next() { Select(m_current + 1); }
    // The shown document's header (the draft while composing); null when there is none.
    const Header *shown() const;
    // Its lines: stored ones while browsing, the composition's while composing.
    const QList<Line> &lines() const { return m_lines; }
    Money total() const;
    Money totalDue() const;

    // Composing. New needs the kind's right; the draft's number is proposed, its account the
    // operator's default.
    bool New();
    void Cancel();
    Header &draft() { return m_draft; }
    // The branch whose open items are settled: the operator's; the supplier payment window
    // keeps a scope of its own (0: every branch).
    void setBranchScope(int branch) { m_scope = branch; }
    int branchScope() const { return m_scope; }
    // Parties with open items of the kind's side in scope, by name, one page at a time.
    QList<Party> Parties(int page, int pageSize = 100) const;
    // The party's open items as lines of 0 (optionally within whole days from..to); false with
    // the kind's message when there are none.
    bool ChooseParty(int party, const std::optional<std::pair<QDate, QDate>> &days = {});
    // A typed amount: above what is due or negative is refused and the line set to 0.
    bool SetAmount(int line, const QString &text);
    // "自动填入金额": every line pays what is due.
    bool AutoFill();
    // Receipts: the customer's prepayment balance, and paying the receipt out of it.
    Money prepaymentBalance() const { return m_prepayment; }
    bool deductPrepayment = false;
    // "确定": the checks in order, the question, the save; the message after the commit. A
    // refusal from inside the transaction reloads the lines to show what is due now.
    bool Confirm();

    // "删除": the branch, the right, the approval, the cash closing, the question, the delete.
    bool Delete();
    // "打印": the shown document's voucher (its template, the header's texts and the lines);
    // nothing without lines ("没有数据可以打印，操作取消!").
    std::optional<PrintJob> PrintJobOf(bool design);

    // The approval stamp of the shown document: approve or withdraw (right 12, only browsing).
    bool AuditStamp();

    // "查询": bound, with the typed text found literally.
    bool Search(SearchField field, const QString &text);

private:
    QString partyTable() const;
    QString partyName(int party) const;
    // The stored header of the number, with its party's name; false when it is gone.
    bool readHeader(Header &header) const;
    void showFound(const QStringList &numbers);
    void load(const QString &conditions, const SqlParams &params);
    void loadLines();
    void reloadComposition();
    void showSaved(const SavedReceipt &saved);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    const SettlementKindRules &m_kind;
    QList<Header> m_headers;
    int m_current = -1;
    QList<Line> m_lines;
    bool m_composing = false;
    Header m_draft;
    int m_scope = 0;
    Money m_prepayment;
    std::optional<std::pair<QDate, QDate>> m_days;
};
