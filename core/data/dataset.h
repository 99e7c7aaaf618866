#pragma once

#include "core/data/column_rule.h"
#include "core/data/database.h"
#include "core/data/field_type.h"
#include "core/data/money.h"
#include "core/data/utf8_texts.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

// A hook refused the operation (beforePost, beforeDelete, beforeInsert answered false). The
// hook has told the operator why, so a window stops its action without another message.
class DatasetAbort : public std::runtime_error {
public:
    DatasetAbort()
        : std::runtime_error("operation refused")
    {
    }
};

// Where a lookup field finds its values: the row whose key field equals a key.
class LookupSource {
public:
    virtual ~LookupSource() = default;
    // `resultField` of the row whose `keyField` equals the key; null when there is none.
    virtual QVariant lookupValue(const QString &keyField, const QVariant &key,
                                 const QString &resultField) const = 0;
    virtual FieldType lookupFieldType(const QString &resultField) const = 0;
};

// A query result held in memory with a current row, the way the windows work with their
// data: browse, edit and insert states; Append/Edit/Post/Cancel/Delete writing the update
// table by key; calculated and lookup fields; a client-side filter; First/Last/Prior/Next with
// Bof/Eof. Field names are matched without regard to case (PostgreSQL folds ASCII names).
//
// Writes made inside a Transaction become final only when it commits: when it rolls back, the
// dataset returns to its rows, current row, state and edit buffer from before the transaction,
// so the operator can correct the input and save again.
class Dataset : public QObject, public LookupSource, private TransactionParticipant {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(DatabasePtr db = {}, QObject *parent = nullptr);
    ~Dataset() override;

    // Switches between the business and the local connection; an open dataset is closed.
    void setConnection(DatabasePtr db);
    DatabasePtr connection() const { return m_db; }

    // The select text and its named parameters; takes effect at the next open(). Ends paging.
    void setSql(const QString &sql, const SqlParams &params = {});

    // Long lists are read page by page (keyset paging): `query(after, limit)` gives the select
    // of the `limit` rows that follow, in the list's order, the row whose `orderFields` hold
    // `after` (empty for the first page). open() reads the first page and fetchMore() the next
    // ones until a page comes back short. next() past the last row read and last() read on,
    // so a walk over the rows sees them all; refresh() reads on until the current row is back.
    struct Page {
        QString sql;
        SqlParams params;
        // Where `sql` gives fewer rows than asked for, the page goes on with this statement's
        // rows (same parameters, same limit); empty: none.
        QString rest = {};
    };
    // The limit a page query is asked for where every row after `after` is read by one
    // statement, in the list's order (fetchAll(), readOn()). Asked with no `after`, it gives
    // every row for the dataset to sort again itself (a list ordered by one of its columns).
    static constexpr int AllRows = std::numeric_limits<int>::max();
    using PageQuery = std::function<Page(const QVariantList &after, int limit)>;
    void setPaging(int pageSize, const QStringList &orderFields, PageQuery query);
    bool isPaged() const { return bool(m_pageQuery); }
    // Whether rows remain to be read (never while a row is being edited).
    bool canFetchMore() const;
    void fetchMore();
    void fetchAll();
    // Reads the remaining rows (from one statement), telling `proceed` the rows read so far
    // after each page's worth; false when `proceed` stopped it (the rows read stay, and a
    // later read goes on after them).
    bool fetchAll(const std::function<bool(int rowsRead)> &proceed);
    // A row readOn() passes on: its fields' values by number, as valueAt() gives a kept row's.
    class PassingRow {
    public:
        QVariant value(int fieldIndex) const;
        // A column of the statement's own value, held by the row, not copied; none for
        // calculated and lookup fields.
        const QVariant *columnValue(int fieldIndex) const
        {
            if (fieldIndex < 0 || fieldIndex >= m_values.size())
                return nullptr;
            if (m_utf8 && m_utf8->texts.constData()[fieldIndex].data())
                takeText(fieldIndex);
            return m_values.constData() + fieldIndex;
        }
        // A column's text as the engine's UTF-8 (valid until the next row), where readOn() was
        // asked for it so and the engine handed it so; none for any other value, which
        // columnValue() and value() give.
        std::optional<QByteArrayView> utf8Text(int fieldIndex) const;

    private:
        friend class Dataset;
        PassingRow(const Dataset &dataset, QVector<QVariant> &values, Utf8Texts *utf8)
            : m_dataset(dataset)
            , m_values(values)
            , m_utf8(utf8)
        {
        }
        // Makes the value of a column whose text came as UTF-8 (texts sized as the values),
        // once it is asked for.
        void takeText(int column) const;
        const Dataset &m_dataset;
        QVector<QVariant> &m_values;
        Utf8Texts *m_utf8;
    };
    // Reads the remaining rows as fetchAll() does, from one statement, but keeps none of them:
    // each row the filter lets through goes to `take` and is gone after it (the values it holds
    // last only until the next row); false from `take` stops the read. The list stays as it was,
    // so a later read goes on after the rows kept. A long list's export writes its rows so,
    // in memory that does not grow with the list. Only while browsing. The texts of
    // `utf8Fields` may be handed over as the engine's UTF-8 (PassingRow::utf8Text), which an
    // export writes without making a QString of each.
    bool readOn(const std::function<bool(const PassingRow &row)> &take,
                const QList<int> &utf8Fields = {});

    // A paged list read in the order of one of its query's columns (nulls first ascending, last
    // descending; ties in the list's own order), page by page from the database; an empty field
    // returns to the list's order. The list is read again from its first page; a new list
    // (setPaging, setSql) starts in its own order. Only while browsing.
    bool ordersBy(const QString &field) const; // a column of the query the database can sort by
    void setSortOrder(const QString &field, bool descending);
    QString sortField() const { return m_sortField; }
    // A paged list read grouped by these fields (ascending, nulls first) before the order
    // above, from its first page; empty: ungrouped. Rows read in the list's own order, grouped
    // by fields it begins with, are not read again. The grouping stays for the lists setPaging
    // gives the dataset later.
    void setGroupOrder(const QStringList &fields);
    QStringList groupOrder() const { return m_groupFields; }
    bool sortDescending() const { return m_sortDescending; }
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);

    // The table Post and Delete write, and the columns that identify a row in it. Without
    // key fields the table's primary key is the key; a table without either is never
    // written. Fields of the result that are not columns of the table (joins, expressions)
    // are never written.
    void setUpdateTable(const QString &table, const QStringList &keyFields = {});
    QString updateTable() const { return m_updateTable; }

    // Reads the rows. A read that fails leaves the dataset as it was (rows, current row, edit),
    // only its further pages stop; the next open() reads the query asked for again.
    void open();
    void close();
    // A list the operator reads again (a search, a step past the rows read, a report's 查询)
    // keeps the rows it shows when a new read fails: DataModule's readers do not close it first.
    // Any other (a list that follows another's current row) is closed first, so that it never
    // shows rows another list's row no longer owns.
    void setKeepsRowsOnFailedRead(bool keep) { m_keepsRowsOnFailedRead = keep; }
    bool keepsRowsOnFailedRead() const { return m_keepsRowsOnFailedRead; }
    // Reads the rows again and stays on the row with the same key when it still exists.
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Navigation over the visible rows (those the filter lets through).
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    // Index of the current row among the visible rows, -1 when there is none.
    int recNo() const { return m_current; }
    void setRecNo(int visibleRow);
    // Moves to the first visible row whose field equals the value; false leaves the row.
    bool locate(const QString &field, const QVariant &value);

    // Fields: the query's columns, then calculated and lookup fields in the order added.
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when unknown
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    void setDisplayLabel(const QString &field, const QString &label);
    QString displayLabel(const QString &field) const;
    // The field's type: from the column's declaration, from the lookup source, or as set.
    // Unknown field → Text.
    FieldType fieldType(const QString &field) const;
    FieldType fieldType(int fieldIndex) const;
    // Overrides the type of a field (an expression whose values are quantities, a calculated
    // field); kept across open().
    void setFieldType(const QString &field, FieldType type);
    // What a value of the field must keep to (from the column's declaration; `Any` for
    // calculated and lookup fields). setValue applies it.
    ColumnRule columnRule(const QString &field) const;
    bool isNumericField(const QString &field) const { return fieldType(field).isNumber(); }
    bool isMoneyField(const QString &field) const
    {
        return fieldType(field).kind == FieldType::Kind::Money;
    }

    // The current row's value (the edit buffer while editing). Unknown field → DbError.
    QVariant value(const QString &field) const;
    int asInt(const QString &field) const { return value(field).toInt(); }
    QString asString(const QString &field) const { return value(field).toString(); }
    Money asMoney(const QString &field) const { return Money::fromSql(value(field)); }
    // Value of any visible row, for grids.
    QVariant valueAt(int visibleRow, const QString &field) const;
    QVariant valueAt(int visibleRow, int fieldIndex) const;
    // Only in the edit or insert state; elsewhere it throws DbError. The value is stored as
    // the field's ColumnRule keeps it (rounded, cleaned); one the column cannot hold throws
    // DbError with the reason and leaves the row unchanged.
    void setValue(const QString &field, const QVariant &value);

    // append() adds a new row at the end, insert() before the current row; both enter the
    // insert state. Moving to another row while editing posts first.
    void append();
    void insert();
    void edit();
    // Writes the row (INSERT or UPDATE of the changed columns by key), reads back an identity
    // value, returns to browse and emits afterPost. A database error keeps the edit state.
    // An UPDATE or DELETE must touch exactly one row, else it is undone and DbError thrown.
    void post();
    void cancel();
    // Deletes the current row from the table and the dataset.
    void remove();

    // Hooks the windows set, one each. A refusing hook (false) makes the operation throw
    // DatasetAbort and leaves the dataset as it was. beforePost runs before the row is
    // written, beforeDelete before it is deleted, beforeInsert before append()/insert() add a
    // row; onNewRecord fills the defaults of a row just added (what it sets is written).
    using Hook = std::function<bool(Dataset &)>;
    void setBeforePost(Hook hook) { m_beforePost = std::move(hook); }
    void setBeforeDelete(Hook hook) { m_beforeDelete = std::move(hook); }
    void setBeforeInsert(Hook hook) { m_beforeInsert = std::move(hook); }
    void setOnNewRecord(std::function<void(Dataset &)> hook) { m_onNewRecord = std::move(hook); }

    using Calculation = std::function<QVariant(const Dataset &)>;
    void addCalculatedField(const QString &name, Calculation calculation);
    // A field whose value is `resultField` of the source's row whose `lookupKeyField` equals
    // this dataset's `keyField`.
    void addLookupField(const QString &name, const QString &keyField, const LookupSource *lookup,
                        const QString &lookupKeyField, const QString &resultField);

    // As a lookup source: found through an index on the key field, over every row read
    // (also those the filter hides).
    QVariant lookupValue(const QString &keyField, const QVariant &key,
                         const QString &resultField) const override;
    FieldType lookupFieldType(const QString &resultField) const override
    {
        return fieldType(resultField);
    }

    // Client filter of simple comparisons joined by "and": field=value, field<>value, with
    // numbers or quoted texts ("shopid=2 and 标志=1", "名称='现金'"). A filter that cannot be
    // parsed throws DbError when it is switched on.
    void setFilter(const QString &expression);
    QString filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

signals:
    void afterOpen();
    void afterClose();
    // The current row changed (a rollback that gives rows back tells only rowsReset).
    void afterScroll();
    void afterPost();
    void afterCancel();
    void afterDelete();
    // A field of the current row changed in the edit buffer.
    void fieldChanged(const QString &field);
    // The set of visible rows changed as a whole (open, close, filter, rollback): grids reset.
    void rowsReset();
    // One visible row is about to be added or removed at this index, and has been.
    void rowAboutToBeInserted(int visibleRow);
    void rowInserted(int visibleRow);
    void rowAboutToBeRemoved(int visibleRow);
    void rowRemoved(int visibleRow);
    // One visible row's values changed (post, cancel, setValue).
    void rowChanged(int visibleRow);
    // Visible rows read by fetchMore() are about to be added at the end, and have been.
    void rowsAboutToBeAppended(int firstVisibleRow, int lastVisibleRow);
    void rowsAppended();

private:
    using Row = QVector<QVariant>;
    struct Private;
    struct Journal;
    // Posts a pending edit: the current row may only change once the edit is written.
    void leaveRow();
    void moveTo(int visibleRow, bool bof, bool eof);
    // After the visible rows changed as a whole: grids reset, then the new current row.
    void showRows(int visibleRow, bool bof, bool eof);
    // Forgets an edit without writing it or telling anyone but the grids.
    void dropEdit();
    void removeCurrentRow();
    void insertRow(bool atEnd);
    void applyFilter(const QString &expression, bool on);
    // Reads the rows of a select, up to `limit`, into the dataset's rows (the columns must be
    // described).
    std::vector<std::unique_ptr<Row>> readRows(QSqlQuery &query,
                                               int limit = std::numeric_limits<int>::max()) const;
    // Up to `limit` rows of a page: those of its statement, read as `query`, then those of its
    // rest, which is run (as `restQuery`) the first time the statement falls short.
    std::vector<std::unique_ptr<Row>> readPage(const Page &page, QSqlQuery &query,
                                               std::optional<QSqlQuery> &restQuery,
                                               int limit) const;
    // Adds a page read on to the rows, showing those the filter lets through.
    void appendPage(std::vector<std::unique_ptr<Row>> rows);
    // Where the next page starts after these rows were read.
    void notePageEnd(const std::vector<std::unique_ptr<Row>> &page);
    // The page that follows the rows read, in the list's order or the chosen one.
    Page nextPage() const;
    void startWith(const Page &first); // the statement open() reads a paged list's first page by
    bool leadOrder(const QStringList &fields) const; // the first fields of the list's order
    void readAgainInOrder();                         // from the first page, in the order now chosen
    void requireOpen() const;
    void runHook(const Hook &hook);
    Row &currentRow() const;
    QVariant fieldValue(const Row &row, int fieldIndex) const;

    // Inside a transaction, the first change remembers the state to return to on rollback.
    void joinTransaction();
    void transactionEnded(bool committed) override;
    // Every change of a row's values in place goes through here (rollback restores them).
    Row &changeRow(Row &row);
    void releaseRows();

    std::unique_ptr<Private> d;
    DatabasePtr m_db;
    QString m_sql;
    SqlParams m_params;
    QString m_firstRest; // the rest of a paged list's first page (Page::rest)
    QString m_updateTable;
    QString m_filter;
    bool m_filtered = false;
    bool m_keepsRowsOnFailedRead = false;
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    Hook m_beforePost;
    Hook m_beforeDelete;
    Hook m_beforeInsert;
    std::function<void(Dataset &)> m_onNewRecord;
    PageQuery m_pageQuery;
    QStringList m_orderFields;
    int m_pageSize = 0;
    bool m_readingRest = false; // fetchAll() is reading the rest from its one statement
    QVariantList m_pageAfter;   // the order fields of the last row read from the database
    bool m_morePages = false;
    int m_rowsRead = 0; // from the database since open(): where a page in a chosen order starts
    QString m_sortField;
    bool m_sortDescending = false;
    QStringList m_groupFields;
};
