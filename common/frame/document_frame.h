#pragma once

#include "common/frame/document_kind.h"
#include "common/report/print_document.h"
#include "common/routines/document_guards.h"
#include "common/routines/quick_settlement.h"
#include "common/routines/standard_messages.h"

#include <QObject>

#include <functional>
#include <optional>

class DataModule;
class Report;
struct Session;

// EditState of a document window: what its state buttons mean.
enum class EditState { Browse = 0, New = 1, Modify = 2 };

// The rules of every document window: browse, new and modify, the lines in the scratch table
// of the local file while editing, and save, modify and delete each in one transaction with
// the postings. A document supplies its descriptor and hooks; the thin widget shows what this
// holds and calls its steps. No widget is known here.
class DocumentFrame : public QObject {
    Q_OBJECT
public:
    DocumentFrame(Session &session, DataModule &dm, Messages &messages,
                  const DocumentDescriptor &kind, DocumentHooks &hooks, QObject *parent = nullptr);
    ~DocumentFrame() override;

    void setGoodsPicking(GoodsPicking *picking) { m_picking = picking; }
    void setReport(Report *report) { m_report = report; }
    // What the settle stamp does with an open document instead of the data module's quick
    // settlement (a window that settles elsewhere).
    void setQuickSettlement(std::function<void(const SettleRequest &)> settle)
    {
        m_quickSettlement = std::move(settle);
    }

    const DocumentDescriptor &kind() const { return m_kind; }
    DataModule &dataModule() { return m_dm; }
    Dataset &header() { return *m_header; }
    Dataset &lines() { return *m_lines; }
    EditState editState() const { return m_state; }
    bool editing() const { return m_state != EditState::Browse; }
    // The captions of the state buttons b3 and b4.
    QString saveCaption() const;
    QString modifyCaption() const;
    // The current document's number ("" without one).
    QString number() const;
    // The control (object name) the operator types into next: "E_tm", "e_quantity", or a
    // header control named by a validator.
    QString focus() const { return m_focus; }

    // 1. Opening: the last 30 documents of the branch (none in an internet deployment), the
    // newest current. Returns the partner names for the search box.
    QStringList Open();
    // The search box's text after opening: the current month, "yyyyMM".
    QString initialSearchText() const;
    void Prior();
    void Next();

    // 3. New document.
    bool New();
    // 4. Goods lookup in the line panel.
    LineEntry &entry() { return m_entry; }
    bool matchesShown() const { return m_matchesShown; }
    // The goods the goods box found (the data module's goods search).
    Dataset &matches();
    void GoodsTyped(const QString &text); // every key released in the goods box
    void GoodsEnter(const QString &text);
    void PickMatch(); // the current row of the goods search
    void HideMatches();
    void OpenGoodsPicker();
    void OpenQuickEditor();
    void NameChanged(); // after the name box changed: fills or resets the rest of the panel
    // A unit chosen in the entry panel: that unit of the goods, priced at its 销售价 or as the
    // descriptor's unitPriceGoodsColumn says; false when the goods has no such unit.
    bool ChooseUnit(const QString &unit);
    // A goods column (its price for the main unit) × the 比例 of one of its units.
    Money GoodsPriceForUnit(const QString &goodsColumn, int goods, int unit) const;
    // 5, 6. Lines.
    bool AddLine();
    // Whether the line columns cannot keep this quantity and price, or money columns their
    // amount; the operator is told and focus() names the box to correct.
    bool RefusesEntryValues(Money quantity, Money price);
    // Whether a line may not hold this quantity: 0 unless the kind allows it, below zero where
    // the kind's quantities are positive (the caller tells the kind's noQuantity).
    bool QuantityRefused(Money quantity) const;
    bool DeleteLine();
    // Enter in the line grid: a line changed in place is written, unless its checks refuse
    // (the operator was told) and the line returns to what it was; false when nothing was
    // written.
    bool PostLineEdit();
    // 7. Totals of the lines shown. A line whose quantity, price or amount cannot be read,
    // or an amount beyond what money columns hold, makes them unusable: `refusal` says why
    // (and the sums stop there). Never throws.
    struct Totals {
        Money amount;   // sum of 小计
        Money quantity; // sum of 数量
        int lines = 0;
        QString refusal;
        bool usable() const { return refusal.isEmpty(); }
    };
    Totals totals() const;
    // The current document's lines read again, after a step that rewrote them.
    void ReloadLines();
    // The header list read again, staying on the current document, and its lines, after a step
    // that rewrote both; no other document's lines are read on the way.
    void ReloadDocument();

    // 8. Save (b3 while editing); 9. Modify; 10. Cancel; 12. Delete.
    bool Save();
    bool Modify();
    void Cancel();
    bool Delete();
    // 13. Print with one of the print formats; `design` is the "打印格式设计" switch.
    PrintOutcome Print(int format, bool design);
    // 14. Search by number or partner name: the matches in the order they were entered, the
    // newest current. The newest SearchPageSize are read first; Prior on the oldest one read
    // reads the page before it.
    static constexpr int SearchPageSize = 100;
    SearchOutcome Search(const QString &text);
    // 15. Stamps.
    DocumentGuards::Approval AuditStamp();
    // The settle stamp: with the document saved, the right, the document's own consent and an
    // open item, hands the document to the quick settlement; true when handed over.
    bool SettleStamp();
    QString auditMarkPicture() const;
    QString settleMarkPicture() const;
    // 16. Closing: refused while a document is being entered or changed.
    bool MayClose();

    bool checkRight(int right);
    // Runs one step the operator started from the window: whatever it meets is told, never
    // thrown on (Qt's slots and virtuals must let no exception out). False when it failed.
    bool Guarded(const std::function<void()> &step);

signals:
    // The state changed: buttons, panel and header controls follow.
    void stateChanged();
    // The lines of another document (or of the scratch table) are shown: stamps follow.
    void linesLoaded();
    // The line panel's boxes changed.
    void entryChanged();
    void matchesShownChanged(bool shown);

private:
    void headerMoved();
    struct BillSearch;
    // The newest `count` matches of a bill search shown, in entry order; what was shown stays
    // when the read fails.
    void readNewestMatches(BillSearch &search, int count);
    // Prior on the oldest match read while older ones remain: they are read a page further
    // back and the one before it becomes current. False when there is none to read.
    bool readOlderMatches();
    void loadLines(const QString &number);
    // The lines of document `number` from the connection the lines dataset is on.
    void readLines(const QString &number);
    // The number of the document the window shows once the document being entered is given up.
    QString numberAfterCancel() const;
    // Gives up the document being entered; the stored lines of the one shown then load.
    void leaveEntry();
    // The count and quantity of the stored lines of document `number`.
    Totals storedLineTotals(const QString &number) const;
    QString scratchTable() const;
    // The lines on the local file's scratch table (new, modify) or on the account set's.
    void useScratchLines(bool scratch);
    void setState(EditState state);
    void returnToBrowse();
    void applyPicked(const PickedGoods &goods);
    // The operator changed the goods box: a picked goods it no longer names is dropped.
    void goodsBoxEdited(const QString &text);
    // A change of the lines that a hook may refuse (it told why) or the database may fail.
    bool changeLines(const std::function<void()> &change);
    // The document's refusal of any goods lookup (told); the goods box is emptied.
    bool goodsRefused();
    void resetEntry();
    // The line that has the goods and unit of the line panel already; −1 when none.
    int sameGoodsLine() const;
    bool addLine();
    // A kind of positive quantities: the first line that holds a refused one is made current
    // and the operator is told; false when every line holds a valid one.
    bool linesRefuseQuantity();
    bool save();
    // What a save that committed tells, and the window browsing the document saved.
    struct FinishedSave {
        QString proposed;
        QString saved;
        QString subject;
        bool creating = false;
        DocumentTexts texts;
    };
    void finishSave(const FinishedSave &save);
    // After a save whose end could not be known: how it ended, asked of the server. Committed:
    // finished as saved, true. Aborted: false, the document as it was before that save. Throws
    // (DbError::Kind::OutcomeUnknown) while the server cannot say.
    bool earlierSaveStored();
    // The entry date and operator of a new or changed document.
    void stampEntry();
    bool guardsRefuseChange(int right);
    void recheckGuards(Database &db, const QString &number, int right);
    void copyStoredLinesToScratch(const QString &number);
    void storeScratchLines(const QString &number);
    QString newNumber();
    QString confirmNumber(const QString &proposed);
    // The question followed by the subject, or by the number when there is none.
    bool ask(const QString &question, const QString &subject = {});

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    const DocumentDescriptor &m_kind;
    DocumentHooks &m_hooks;
    GoodsPicking *m_picking = nullptr;
    Report *m_report = nullptr;
    std::function<void(const SettleRequest &)> m_quickSettlement;

    std::unique_ptr<Dataset> m_header; // q1
    std::unique_ptr<Dataset> m_lines;  // q2
    EditState m_state = EditState::Browse;
    // The bill search the header shows (none after opening): its table and condition, the
    // matches in all and the newest of them read.
    struct BillSearch {
        QString where;
        SqlParams params;
        int matches = 0;
        int read = 0;
    };
    std::optional<BillSearch> m_search;
    QString m_loadedNumber;
    bool m_linesLoaded = false;
    // The count and quantity of the stored lines being read page by page.
    std::optional<Totals> m_storedTotals;
    bool m_saving = false;
    // A save whose COMMIT went unanswered and whose end the server could not tell yet: its
    // transaction, and what it tells once it is known to have committed.
    struct DoubtfulSave {
        qlonglong transaction = 0;
        FinishedSave save;
    };
    std::optional<DoubtfulSave> m_doubtfulSave;
    bool m_reloading = false;
    LineEntry m_entry;
    bool m_matchesShown = false;
    QString m_focus;
};
