#pragma once

#include "core/data/dataset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class DataModule;
class Messages;
struct Session;

// What the shared finder searches for a caller.
enum class FinderKind {
    GoodsWithStock,
    GoodsWithQuotation,
    CustomersCard,
    CustomersCompanyFirst,
    CustomersByCard,
    CustomersWithSalesBills,
    Suppliers,
    Contacts,
    OpenSalesOrders,
    OpenPurchaseOrders,
    Employees,
    Formulas,
    PointsGifts,
};

// One value the finder hands back: a field of one of the caller's datasets, or one of its
// boxes (a control named by its object name), takes `value`.
struct HandBackValue {
    enum class Into { Field, Box };
    Into into = Into::Field;
    QString dataset; // "q1", "Q1", … for a field; empty for a box
    QString name;    // field or box name
    QVariant value;
    bool operator==(const HandBackValue &) const = default;
};

// A pick as the caller receives it: the caller fills its own fields in the order given, then
// runs its call-back and focuses the control named. Nothing is written into the caller by
// the finder itself.
struct FinderPick {
    int caller = 0;
    QList<HandBackValue> values;
    QString then;        // the caller's routine to run afterwards ("" none)
    QString focus;       // control to focus afterwards ("" none)
    QStringList disable; // controls the caller disables afterwards
    // Writes the field values meant for `datasetName` into `dataset` (in edit), in order.
    void applyFields(const QString &datasetName, Dataset &dataset) const;
    QVariant box(const QString &name) const;
};

// What the "新增" button of the finder opens after it closed the finder.
enum class FinderAdd { Nothing, QuickGoodsEditor, SupplierWindow };
// The main window's command that opens what "新增" chose ("k2_6" for the supplier window), or
// "" where the caller opens it itself (the quick goods editor hands its goods back).
QString FinderAddCommand(FinderAdd add);

// The shared search-and-pick dialog TGFoundfrm without its widgets: a caller number chooses
// what is searched, how the result looks and what a pick hands back. Every use starts from the
// same filter state (disabled rows hidden, "过滤停用" ticked and enabled), whatever the use
// before it did.
class Finder {
public:
    Finder(Session &session, DataModule &dm, Messages &messages);

    // Showing the finder for a caller: resets the filter state and runs the first search with
    // `text` (the search box is cleared first for the open-order searches).
    void Begin(int caller, const QString &text = {});
    int caller() const { return m_caller; }
    FinderKind kind() const;
    bool knowsCaller() const;
    Dataset &results() { return m_results; }
    // Widths of the first result columns in pixels; -1 leaves a column as it is.
    QList<int> columnWidths() const;
    QString searchText() const { return m_text; }

    // The search of the current caller (RunFinderSearch). An empty text lists the first 30.
    void Search(const QString &text);
    // The search box changed: searches, except on an internet connection.
    void TextChanged(const QString &text);
    // Enter in the search box: a pick when there are results, else the box is cleared.
    std::optional<FinderPick> Enter(const QString &text);
    // "过滤停用" (C_all, or F1): ticked shows only rows with 停用=0.
    void setHideDisabled(bool hide);
    bool hideDisabled() const { return m_hideDisabled; }
    bool hideDisabledEnabled() const { return m_hideDisabledEnabled; }
    // "新增" is offered to a few callers.
    bool offersAdd() const;
    FinderAdd Add();
    // Picks the current row (选择, Enter or double click in the grid). Nothing when the result
    // is empty (the operator was told), for a row the caller does not take (the finder stays
    // open), or for a caller without a hand-back (the finder closes).
    std::optional<FinderPick> Pick();
    // After a pick or Pick() returning nothing: whether the finder closes.
    bool closes() const { return m_closes; }

private:
    void applyFilter();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_results;
    int m_caller = -1;
    QString m_text;
    bool m_hideDisabled = true;
    bool m_hideDisabledEnabled = true;
    bool m_closes = false;
};

// The caller numbers of the finder's table, in ascending order.
QList<int> FinderCallers();
// The caller's window class (for tests and the log).
QString FinderCallerWindow(int caller);
