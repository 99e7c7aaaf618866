#pragma once

#include "core/data/dataset.h"
#include "core/data/money.h"

#include <QDate>

#include <optional>

class DataModule;
class DocumentFrame;
class Messages;
struct Session;

// What a document hands the serial window for its current line (FormMode and the line).
struct SerialContext {
    int mode = 3; // 1, 5, 7, 8 in; 2, 4, 6, 9 out; 3 query
    QString number;
    int goods = 0;
    QString goodsName;
    Money quantity;
};

enum class SerialPage { In, Out, Query };
SerialPage SerialPageOf(int mode);

// The serial window's context (`mode`) for the current line of a saved document: refused while
// the document is being entered or without a line or the right; for goods not kept by serial
// number only after the operator's Yes. Nothing when refused or declined.
std::optional<SerialContext> SerialContextOfLine(DocumentFrame &frame, Messages &messages, int mode,
                                                 int right);
// The serials a document booked in or out (as its mode's page does), for its prints
// ("序列号明细").
void LoadDocumentSerials(DataModule &dm, Dataset &rows, int mode, const QString &number);

// The rules of "商品序列号录入管理" (Txlhjlfrm): serial numbers of single items of a goods
// entered when they come in on a document and marked when they go out on another, and the
// query of them. Flags: 完成 0 in stock, 1 gone. Every entry or removal is one transaction that
// checks again, with the goods locked, what it was decided on. No widgets.
class SerialNumbers {
public:
    SerialNumbers(Session &session, DataModule &dm, Messages &messages);

    void Open(const SerialContext &context);
    const SerialContext &context() const { return m_context; }
    SerialPage page() const { return SerialPageOf(m_context.mode); }
    // The serials of the document and goods (in or out page).
    Dataset &list() { return m_list; }
    int entered() const;

    // "录入" or "出仓": the serial typed; false when refused (the operator was told).
    bool Enter(const QString &serial);
    // "删除": the current row of the list.
    bool Remove();

    // The query page: kind 0 serial, 1 category, 2 name, 3 document number; state 0 all,
    // 1 done, 2 open.
    void Query(int kind, const QString &text, int state);
    Dataset &results() { return m_results; }
    struct Details {
        QDate purchaseDate;
        QString supplier;
        QDate salesDate;
        QString customer;
    };
    // Where the current result row came from and went to.
    Details details() const;

private:
    void reload();
    bool enterIn(Database &db, const QString &serial);
    bool enterOut(Database &db, const QString &serial);
    void lockGoodsAndCheckDocument(Database &db);
    QString listKey() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    SerialContext m_context;
    Dataset m_list;
    Dataset m_results;
};
