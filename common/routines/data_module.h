#pragma once

#include "common/routines/document_guards.h"
#include "common/routines/local_settings.h"
#include "common/routines/quick_settlement.h"
#include "common/routines/session.h"
#include "core/data/dataset.h"
#include "core/data/keyed_lookup.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

// An index of short grams (a table kept by triggers in the writing transaction, see
// schema/sql/*_search.sql): one row per distinct one- or two-code-point piece of a row's
// lower-cased searched texts, carrying the row's list order keys. No trigram serves such texts;
// with it a search walks the index in the list's order and reads a page, however many rows
// match and however few. Like the trigram indexes it is optional (older account sets lack it).
struct ShortGramIndex {
    static constexpr qsizetype MaxLength = 2;
    QString table;
    // The gram row's copies of the list's order keys; the last one is the row's key.
    QStringList orderColumns;
    // The searched table and its key.
    QString rowTable;
    QString rowKey;
    // Where set, the search kind whose columns a gram comes from (bound as :kind).
    QString kindColumn;

    // Whether the text is short enough for the index (length in code points).
    static bool serves(const QString &text);
    // The grams joined to their rows, for "select <rowTable>.* from …".
    QString join() const;
    // The condition on the grams of the text bound as :gram (and the kind as :kind).
    QString match() const;
};

// A register's search for a typed text in some of its columns (integer columns compared as
// text), read page by page in the register's order: texts of one or two characters walk the
// short grams, longer ones the trigram index (each where the account set has it), else a LIKE
// over the columns.
struct RegisterTextSearch {
    QString from; // "select * from <table>", or a join whose key and columns are qualified
    QString key;
    QStringList textColumns;
    QStringList numberColumns;
    QString searchIndex;       // trigram table; empty: none
    ShortGramIndex shortGrams; // empty table: none
    int kind = 0;              // the search kind the grams are kept for
    QStringList order;         // the list's order keys, the last one unique; empty: not paged
};

// The statement of such a search up to its where clause (further conditions are appended
// with " and "), its values and the keys its pages are read by.
struct RegisterTextSelect {
    QString sql;
    SqlParams params;
    QStringList keys;
};

// The customer register's first search kind: 拼音助记, 名称, 联系人 and 卡号, in the register's
// order 类别, 公私, 编号.
RegisterTextSearch CustomerTextSearch();

// The shared data routines and look-up lists every window uses (TDM). It owns the business
// connection (Connection1) and the local settings file (Connection2).
class DataModule {
public:
    DataModule(Session &session, DatabasePtr business, DatabasePtr local);
    ~DataModule();

    DatabasePtr Connection1() const { return m_business; }
    DatabasePtr Connection2() const { return m_local; }
    // Switches every dataset of the business connection to another account set (login).
    void setBusinessConnection(DatabasePtr business);

    // General queries: Query on the account set, Query2 on the local file, Q1 spare.
    Dataset Query, Query2, Q1;
    // Row 1 of the local settings as last read; the main window's clock keeps it current, so
    // no shared query has to hold it.
    LocalSettings Settings;
    // Reads row 1 of the local settings into Settings; throws as the read does.
    void RefreshSettings();

    // Look-up lists; closed until login opens them.
    Dataset Q_Customer, Q_MCustomer, Q_Phone, Q_Employee, Q_foundpro, Q_unit, Q_Department,
        Q_Provider, Q_Warehouse, Q_Bank, Q_Billtype, Q_Gather, Q_Paytype, Q_Inctype, Q_Bjlb,
        Q_Custype, Q_Yhk, Q_Subject, Q_Expenses, Q_Incom, Q_Loanout, Q_Loanin, Q_user, Q_qyjg, Q_Gz,
        Q_Gzjw, Q_gzgz, Q_Gzkflb, Q_Gzjjlb;
    // The enabled goods by 商品编号 for lookup fields, read by key when first asked for: a
    // shop's catalogue is too large to load at login. Browsing goods is SearchProducts's job.
    KeyedLookup Q_Product;

    // Closes the dataset (unless it keeps its rows on a failed read), sets its text and opens it.
    void RunSql(Dataset &query, const QString &sql, const SqlParams &params = {});
    // A new query on the account set, open; the caller owns it.
    std::unique_ptr<Dataset> OpenTempQuery(const QString &sql, const SqlParams &params = {});
    // One statement in a transaction of its own, rolled back when it fails.
    void ExecInTransaction(const QString &sql, const SqlParams &params = {});
    void ReopenLookupsAndLast(Dataset &dataset);

    // `field` of the row whose `keyField` equals the key: 0 / "-" when there is none.
    int LookupInt(const QString &field, const QString &table, const QString &keyField,
                  const QString &key);
    QString LookupStr(const QString &field, const QString &table, const QString &keyField, int key);
    bool RowExists(const QString &table, const QString &field, int value);

    void ClearTable(const QString &table);
    // Empties a scratch line table of the local file.
    void ClearScratch(const QString &table);
    void DeleteWhere(const QString &table, const QString &field, const QString &value);
    // Deletes the rows of `table` whose `field` equals the value one by one (on Query), all in
    // one transaction. A document's goods-flow rows are taken back through PostingService,
    // which also takes back their stock, never through here.
    void DeleteRowsOf(const QString &table, const QString &field, const QVariant &value);
    void DeletePicture(const QString &ownerKind, const QString &pictureKey);

    // Default-unit price of a goods into UnitSalePrice, ScratchText2, UnitPriceId, UnitRatio.
    // False, with the results untouched, when the goods has no default-unit row.
    bool LoadUnitPrice(int productId);
    // Buy price, average price and name into ProductBuyPrice, ProductAvgPrice,
    // ProductNameText. False, with the results untouched, for an unknown goods.
    bool LoadProductCost(int productId);

    // Copy the source's lines from its current row to the end into the target.
    void CopyLines5(Dataset &source, Dataset &target);
    void CopyLines6(Dataset &source, Dataset &target); // plus 商品备注
    void CopyLines7(Dataset &source, Dataset &target); // plus 进价 and 商品备注

    // Goods whose barcode is the text or whose mnemonic or name contains it, into Q_foundpro.
    bool SearchProducts(const QString &text);
    // That test as a condition on 商品资料 for other goods lists, its values added to `params`:
    // every box that finds goods by typed text matches the same goods.
    QString GoodsTextCondition(const QString &text, SqlParams &params);
    // The numbers of the goods whose 品名 holds `text` as "like" finds it, as a select for an
    // "in (…)" condition, its values added to `params`: the goods text test narrows them first.
    // A short text's grams carry their goods' names, so no goods row is read for it.
    QString GoodsNamedSelect(const QString &text, SqlParams &params);

    // Rows of every goods list (and of other long searched lists) come page by page, so a
    // keystroke costs one page whatever the number of matches.
    static constexpr int GoodsPageSize = 100;
    // Opens a goods list: `columns` of 商品资料 ("*" for all) of the goods meeting `where` (a
    // condition on 商品资料 with its values in `params`) and, with a text, the goods text test,
    // in the goods lists' order 类别, 品名, 商品编号, read page by page. `selective` says that
    // `where` keeps few goods, so they are sorted rather than found by walking that order.
    // Whether the account set has the optional search index table (asked once per connection).
    bool HasSearchIndex(const QString &table);
    void OpenGoodsList(Dataset &list, const QString &columns, const QString &where,
                       const SqlParams &params, const QString &text = {}, bool selective = true);
    // The goods register's remark and 规格 searches: the goods meeting `where` whose 备注 or 规格
    // contains the text (letter case ignored where the text has any) and, with a number, the
    // goods of that number, in the goods lists' order, read page by page.
    enum class GoodsNote { Remark, Guige }; // 备注 or 规格
    void OpenGoodsNoteList(Dataset &list, GoodsNote note, const QString &where,
                           const SqlParams &params, const QString &text,
                           std::optional<int> number = {});
    // The statement of a register's search for the text.
    RegisterTextSelect TextSearchSelect(const RegisterTextSearch &search, const QString &text);
    // The customer pick list: the enabled customers the customer register's first search kind
    // finds for the text (CustomerTextSearch), in the register's order, read page by page.
    void OpenCustomerList(Dataset &list, const QString &text);
    // The numbers of the customers (else the suppliers) whose 名称 holds `text` literally, as a
    // select for an "in (…)" condition, its values added to `params` (:partyName, :indexed).
    // Customers are looked up in their search index first where the set has one (the trigram
    // index on PostgreSQL serves the like itself); the name test decides.
    QString PartiesNamedSelect(bool customers, const QString &text, SqlParams &params);
    // Opens a list read page by page: `select` (a select up to its where clause) in the order of
    // `keys` (expressions, the last one unique; all descending when `descending`), whose values
    // are the row's `orderFields`. The first `heldKeys` keys name a row of the table the select
    // walks first (a warehouse by name and key): a later page reads the rest of that row's rows
    // first, with those keys held equal, and only where they fall short the rows past it.
    // `pageColumns` (select-list items over the alias `listed`) are worked out for each row of
    // a page after the page is cut, not for every row the database sorts on the way to it.
    void OpenPagedList(Dataset &list, const QString &select, const SqlParams &params,
                       const QStringList &keys, const QStringList &orderFields,
                       bool descending = false, int heldKeys = 0, const QString &pageColumns = {});
    // `select`'s rows with `pageColumns` worked out per row (as above), in the order of
    // `orderFields` when it is not empty.
    static QString WithPageColumns(const QString &select, const QString &pageColumns,
                                   const QStringList &orderFields = {}, bool descending = false);
    // A page of such a select: after the row whose keys are bound as :after0, :after1, …; with
    // `heldKeys`, the rows after it that share its first keys.
    static QString PageSelect(const QString &select, const QStringList &keys, bool after, int limit,
                              bool descending = false, int heldKeys = 0);
    // The rows of such a select past every row that shares the first `heldKeys` keys of the row
    // bound as :after0, :after1, …
    static QString PagePastHeldSelect(const QString &select, const QStringList &keys, int heldKeys,
                                      int limit, bool descending = false);

    void EnsureOpen(Dataset &dataset);
    void OpenCoreLookups();
    void OpenAllLookups();

    // A nonzero flag shows every branch; otherwise only the operator's branch.
    void FilterWarehouseLookup(int allBranches);
    void FilterBankLookup(int allBranches);
    void FilterEmployeeLookup(int allBranches);
    void FilterDepartmentLookup(int allBranches);
    void FilterSupplierLookup(int allBranches);
    void FilterCustomerLookup(int allBranches);
    // For a drop-down box: one of the routines above narrows the list to the operator's branch
    // while it is open and widens it again once it has closed.
    std::function<void(bool open)> BranchWhileDropped(void (DataModule::*filter)(int allBranches));

    // The guards, approval and cash-flow writers of documents.
    DocumentGuards &Guards() { return m_guards; }
    // The quick settlement of the documents' settle stamps, registered by the program at start;
    // null until then (and in tests that register none).
    void setQuickSettlement(QuickSettlement *settlement) { m_quickSettlement = settlement; }
    QuickSettlement *quickSettlement() const { return m_quickSettlement; }

private:
    QList<Dataset *> businessDatasets();
    void copyLines(Dataset &source, Dataset &target, const QStringList &fields);
    void filterLookup(Dataset &lookup, const QString &expression, int allBranches);
    bool hasGoodsSearchIndex() { return HasSearchIndex(QStringLiteral("商品搜索")); }
    // The index of the goods' short grams (texts of one or two characters).
    bool hasShortGramIndex() { return HasSearchIndex(QStringLiteral("商品短词")); }
    // The distinct pairs of a text's characters, the one the fewest goods hold first, and the
    // number of goods holding that one (counted up to a bound).
    struct TextPairs {
        QStringList pairs;
        int rarestRows = 0;
    };
    TextPairs pairsByRarity(const QString &text);
    // The pairs of a text of three characters or more that many goods hold, walked along the
    // short grams of the rarest; none when the text's matches are few enough to sort.
    TextPairs pairsToWalk(const QString &text);
    // Whether a text matches many goods (counted up to a bound through the search index).
    bool manyGoodsMatch(const QString &text);

    Session &m_session;
    DatabasePtr m_business;
    DatabasePtr m_local;
    QHash<QString, bool> m_searchIndexes; // by table name, for the connection in use
    DocumentGuards m_guards{m_session, *this};
    QuickSettlement *m_quickSettlement = nullptr;
};
