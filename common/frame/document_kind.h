#pragma once

#include "core/data/money.h"
#include "schema/posting_kind.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class DataModule;
class Database;
class Dataset;
class Messages;

// What the goods picker or the quick goods editor hands back into a document's line panel.
struct PickedGoods {
    int id = 0;
    QString name;
    QString category;
    QString origin;
    QString note;         // 保修备注
    Money averagePrice;   // 平均价
    Money quotationPrice; // 报价
};

// How a document window reaches the goods picker and the quick goods editor. The windows of
// both come with the master data; tests answer through a scripted picker.
class GoodsPicking {
public:
    virtual ~GoodsPicking() = default;
    // The goods picker opened for a window with its picker mode; nothing when it was closed
    // without a pick.
    virtual std::optional<PickedGoods> pickGoods(int pickerMode) = 0;
    // The quick goods editor, for goods the search did not find (the typed text is its start).
    virtual std::optional<PickedGoods> editGoods(int editorMode, const QString &typed) = 0;
};

// The boxes of the line-entry panel (P_1), as texts the way the operator sees them.
struct LineEntry {
    QString goods;                          // E_tm: goods number, mnemonic or barcode
    QString name;                           // e_proname
    QString category;                       // e_type
    QString origin;                         // e_cd
    QString note;                           // e_bz
    QString quantity = QStringLiteral("1"); // e_quantity, two decimals, blank allowed
    QString unit;                           // e_unit
    int unitId = 0;                         // 商品价格.编号 of the chosen unit
    Money unitRatio;                        // its 比例
    QString price;                          // e_price, four decimals, blank allowed
    Money cost; // the cost the window keeps for the goods being entered (平均价)

    // What a line unit costs: 比例 is main units per line unit, so the cost × 比例; a missing or
    // non-positive ratio counts as 1.
    Money unitCost() const
    {
        return cost.times(unitRatio > Money() ? unitRatio : Money::fromInt(1));
    }

    int goodsId() const { return goods.toInt(); }
};

// A refusal of the validator: its message and the control (object name) to focus.
struct Refusal {
    QString message;
    QString focus;
};

struct DocumentTexts;

// What a document supplies where its rules differ from the frame's. Every hook has a neutral
// default, so a document overrides only its own.
class DocumentHooks {
public:
    virtual ~DocumentHooks() = default;
    // Values of a new header beyond its number, dates, operator and branch.
    virtual void newDefaults(Dataset &header) { (void)header; }
    // The checks of a save after the lines check, in their order; the first one that fails.
    virtual std::optional<Refusal> validate(const Dataset &header, const Dataset &lines)
    {
        (void)header;
        (void)lines;
        return std::nullopt;
    }
    // A refusal of the document's own before a new document, after the right; true when
    // refused (the hook has told the operator why).
    virtual bool refusesNew(Messages &messages)
    {
        (void)messages;
        return false;
    }
    // Refusals of the document's own before modify and delete, after the frame's guards; true
    // when refused (the hook has told the operator why).
    virtual bool refusesModify(Messages &messages, const Dataset &header)
    {
        (void)messages;
        (void)header;
        return false;
    }
    virtual bool refusesDelete(Messages &messages, const Dataset &header)
    {
        (void)messages;
        (void)header;
        return false;
    }
    // The question before a delete, when the document asks its own (true: delete); nothing lets
    // the frame ask its question.
    virtual std::optional<bool> askToDelete(Messages &messages, const Dataset &header)
    {
        (void)messages;
        (void)header;
        return std::nullopt;
    }
    // First inside the deleting transaction, before the document's own rows are locked: rows
    // of another table that every saver locks before the document (a ticket before its parts
    // sale). Throws to refuse; nothing is deleted.
    virtual void deleting(Database &db, const Dataset &header)
    {
        (void)db;
        (void)header;
    }
    // Before the goods box or the goods picker is used: a refusal (told, its control focused)
    // keeps the line panel empty.
    virtual std::optional<Refusal> goodsRefused() { return std::nullopt; }
    // A goods was chosen in the line panel: the document may replace the price (the frame
    // puts its buy price there) or fill boxes of its own.
    virtual void goodsChosen(LineEntry &entry) { (void)entry; }
    // The line panel starts again (a line added, a document begun, the picked goods' number
    // taken out of the goods box): the document resets boxes of its own.
    virtual void entryCleared(LineEntry &entry) { (void)entry; }
    // Before a line is added (提交): false keeps it out; the hook has asked or told why and
    // names the control to focus.
    virtual bool confirmLine(const LineEntry &entry, QString &focus)
    {
        (void)entry;
        (void)focus;
        return true;
    }
    // The document's own checks of a line being added between the frame's quantity and unit
    // checks: the control (object name) to focus when refused (the hook has told the operator
    // why).
    virtual std::optional<QString> refusesEntry(Messages &messages, const LineEntry &entry)
    {
        (void)messages;
        (void)entry;
        return std::nullopt;
    }
    // The document's own checks of a line being added, after the frame's quantity and unit
    // checks: the control (object name) to focus when refused (the hook has told the operator
    // why). It may change the entry (clear the goods of a refused line).
    virtual std::optional<QString> refusesLine(Messages &messages, LineEntry &entry)
    {
        (void)messages;
        (void)entry;
        return std::nullopt;
    }
    // A line's amount (小计: the totals, footers and the amount column): 数量 × its price
    // unless the document reckons its own.
    virtual Money lineAmount(const Dataset &line, const QString &priceColumn);
    // The document's own columns of a line being added.
    virtual void newLineValues(Dataset &lines, const LineEntry &entry)
    {
        (void)lines;
        (void)entry;
    }
    // The questions before a save, when the document asks its own (true: save); nothing lets
    // the frame ask its question.
    virtual std::optional<bool> askToSave(Messages &messages, const Dataset &header, bool creating)
    {
        (void)messages;
        (void)header;
        (void)creating;
        return std::nullopt;
    }
    // Inside the saving transaction, before the header is written: the document's own checks
    // against what other savers committed. Throws to refuse; the save is rolled back.
    virtual void saving(Database &db, const Dataset &header, bool creating)
    {
        (void)db;
        (void)header;
        (void)creating;
    }
    // Writes the amount columns at save from the lines' total (the frame has written the
    // descriptor's amount column).
    virtual void writeAmounts(Dataset &header, Money total)
    {
        (void)header;
        (void)total;
    }
    // The document's own refusal of a quick settlement, after the right and before the open
    // item is read; true when refused (the hook has told the operator why).
    virtual bool refusesSettle(Messages &messages, const Dataset &header)
    {
        (void)messages;
        (void)header;
        return false;
    }
    // Data items every print of the document has besides its lines (data name, rows).
    virtual QList<QPair<QString, Dataset *>> printDatasets(const Dataset &header)
    {
        (void)header;
        return {};
    }
    // What the document is about, in the modify question (instead of the number) and before
    // the success messages; empty: nothing.
    virtual QString subject(const Dataset &header)
    {
        (void)header;
        return {};
    }
    // The document's own print variables.
    virtual QList<QPair<QString, QVariant>> printVariables(const Dataset &header)
    {
        (void)header;
        return {};
    }
    // Inside the saving or deleting transaction, after the postings (a save: the document and
    // its postings written; a delete: all of it removed): the document's own rules that must
    // hold with what other savers committed, and its own postings. Throws to refuse; the whole
    // save or delete is then rolled back.
    virtual void posted(Database &db, const QString &number, bool removed)
    {
        (void)db;
        (void)number;
        (void)removed;
    }
    // After a save has committed (a document that prints or asks something next).
    virtual void saved(const QString &number) { (void)number; }
    // The texts of a save or delete of this header, where they depend on what it holds (a
    // kind chosen in the header); `texts` starts as the descriptor's.
    virtual void adaptTexts(DocumentTexts &texts, const Dataset &header)
    {
        (void)texts;
        (void)header;
    }
    // Where the list and the search look, as conditions on the header table whose union is
    // the scope (each one an index walk); empty: the operator's branch.
    virtual QStringList listScope() { return {}; }
};

enum class NumberRoutine { BillNo, CodeNo }; // NewBillNo (one letter) or NewCodeNo (two letters)

struct DocumentRights {
    int create = 0;
    int modify = 0;
    int remove = 0;
    int print = 0;
    int settle = 0; // quick settlement from the settle stamp; 0: the document has none
};

// Texts of a document quoted by its window's rules.
struct DocumentTexts {
    QString caption;                // the window's caption, named when it refuses to close
    QString newQuestion;            // followed by the number when questionWithNumber
    QString modifyQuestion;         // followed by the number
    bool questionWithNumber = true; // else a fixed text in a box captioned "询问!"
    QString newSuccess;
    QString modifySuccess;
    QString logNew; // log prefixes, followed by the number
    QString logModify;
    QString logDelete;
    QString noLines;    // the validator's first check
    QString noQuantity; // a line without quantity
    // A save while a line changed in the grid is not written yet.
    QString lineUnwritten = QStringLiteral("更改数据没有提交,请刷新修改数据!");
    QString settled;   // the settle stamp on a settled document
    QString title;     // print title after the company name
    QString sameGoods; // a goods and unit already on a line, where the kind refuses them
};

// What the line panel does with a goods and unit already on a line: a new line, a refusal, or
// the quantity added to that line (which keeps its other values).
enum class SameGoods { Allowed, Refused, Summed };

// What the search box finds a document by besides its number.
enum class SearchBy { Partner, Warehouse };

struct PrintFormat {
    QString name;         // the item of the print drop-down
    QString templateName; // without ".apt"
    QString linesDataName;
    QString headerDataName; // empty: the header is not bound
    bool preview = false;   // shown in the print preview instead of the printer dialog
};

// One document kind as the frame runs it: a row of data. Tables, number column, lines and
// postings are the posting row's; the rest is what its window shows and asks.
struct DocumentDescriptor {
    QString windowClass;
    PostingKind posting; // header table and number column, line table, postings
    QString numberPrefix;
    NumberRoutine numberRoutine = NumberRoutine::BillNo;
    // The columns the copier carries between stored and scratch lines (the posting's line
    // number column is rewritten).
    QStringList lineColumns{QStringLiteral("单号"), QStringLiteral("商品编号"),
                            QStringLiteral("数量"), QStringLiteral("单位编号"),
                            QStringLiteral("商品价格")};
    QString lineOrderColumn = QStringLiteral("自动编号");
    // The line table's twin in the local file, where it has another name; empty: the same.
    QString scratchTable;
    // The line's unit price, and its unit as the 编号 of the goods' 商品价格 row (shown through
    // the unit list); an empty unit column: the line keeps its unit as text in 单位.
    QString priceColumn = QStringLiteral("商品价格");
    QString unitColumn = QStringLiteral("单位编号");
    // Header defaults of a new document: the entry date and these business date columns take
    // today, the operator column the operator's name, the branch column the operator's
    // branch. A modification writes the entry date and the operator again.
    QString entryDateColumn = QStringLiteral("输入日期");
    QStringList dateColumns;
    QString operatorColumn;
    bool operatorById = false; // the operator column holds 操作员.编号, not the name
    // Header column of the employee in charge: the branch's default employee, again at every
    // modification; empty: none.
    QString employeeColumn;
    // The document's own checks (DocumentHooks::validate) come before "no lines" at save.
    bool linesCheckedLast = false;
    // Header column that takes the lines' total at save; empty: none.
    QString amountColumn;
    // Stored lines are read page by page while browsing (a count of many thousand lines). Until
    // all are read, the totals are the stored lines' count and quantity and the amount column,
    // which the save and the document's postings keep equal to the lines' total.
    bool pagedStoredLines = false;
    // The postings write into the document itself (an order's completion, counted from what
    // was received against it): after a save the window shows the document as stored.
    bool reloadedAfterSave = false;
    // The search box finds a document by number or by the name of its partner (编号, 名称 of
    // the partner table), or of its warehouse (仓库资料.仓库名字; the list: the branch's).
    SearchBy searchBy = SearchBy::Partner;
    QString partnerColumn;
    QString partnerTable;
    QString partnerListSql;            // names for the search box's list
    bool searchStartsWithMonth = true; // the search box opens on "yyyyMM", else empty
    // An internet deployment opens the list empty (documents are found by the search).
    bool internetEmptyList = true;
    SameGoods sameGoods = SameGoods::Allowed;
    bool zeroQuantityAllowed = false; // a line of quantity 0 is valid (a count found none)
    // Every line's quantity lies above zero (or is 0 where allowed): a document that has its
    // own document for the other direction (the stock and production documents) refuses a
    // quantity below zero as the line is entered, when its cell is changed and at save, with
    // noQuantity. Off, only the entry refuses a 0 (a trade line below zero takes goods back).
    bool positiveQuantities = false;
    // A unit chosen in the line panel is priced at this goods column × the unit's 比例; empty:
    // at the unit's own 销售价.
    QString unitPriceGoodsColumn;
    DocumentRights rights;
    DocumentTexts texts;
    bool moneyBearing = false;  // SettleGuard before modify and delete
    bool serialNumbers = false; // SerialGuard before delete, SerialLineGuard before a line
    // SerialLineGuard before a line is deleted, for a kind that books no serials itself.
    bool serialLineGuard = false;
    int settleMode = 0;                                  // FormMode for quick settlement
    QString settleAmountColumn = QStringLiteral("借款"); // 借款 or 贷款 of the open item
    int goodsPickerMode = 0;
    int quickEditorMode = 0; // 0: Enter on a goods text that finds nothing opens no editor
    // The control focused on a new document, and in the line panel once a goods is picked.
    QString newFocus = QStringLiteral("E_tm");
    QString pickedFocus = QStringLiteral("e_quantity");
    bool linePanelInBrowse = false; // shown but disabled in browse, else hidden
    // The caption of the line panel's note box (e_bz).
    QString noteCaption = QStringLiteral("备注");
    // The price the goods matches (g3) show after number, name and category, and its caption.
    QString matchPriceColumn = QStringLiteral("进价");
    QString matchPriceCaption = QStringLiteral("进价");
    // Columns (field, caption) the goods matches show after number, name and category instead
    // of the match price: a sales clerk sees sale prices and stock, not what the goods cost.
    QList<QPair<QString, QString>> matchColumns;
    QList<PrintFormat> printFormats;
};

// Right that lets an operator register goods in the quick goods editor.
inline constexpr int QuickGoodsEditRight = 47;
