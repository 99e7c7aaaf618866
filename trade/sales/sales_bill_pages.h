#pragma once

#include "trade/sales/sales_history.h"

#include <QList>
#include <QString>

class DataGrid;
class DocumentFrame;
class DocumentFrameWidget;
class Messages;
class QCloseEvent;
class QLabel;
class QStackedLayout;
class QToolButton;
class QWidget;
struct Session;

// The right of the bill's profit page (b8), which shows the lines' cost and profit.
inline constexpr int SalesProfitRight = 60;

// What both sales windows show around a bill: the customer's last prices of the goods being
// entered (g2, under the bill), the customer's record (b7) and the stored bill's profit (b8,
// right 60) over the whole window until a double click, and the main window's status panes.
class SalesBillPages {
public:
    SalesBillPages(QWidget *window, Session &session, DataModule &dm, Messages &messages,
                   DocumentFrame &frame, QString business, const QString &recordCaption);

    SalesHistory &history() { return m_history; }
    QToolButton *recordButton() const { return b7; }
    QToolButton *profitButton() const { return b8; }
    DataGrid *customerGoods() const { return g2; }
    // Lays the pages on the window. The first is the bill: `view`, the customer's prices and
    // `beside` them, then `footer` with the record and profit buttons and `buttons`. The bill's
    // lines withhold their cost and profit from an operator without SalesProfitRight.
    void place(DocumentFrameWidget *view, QLabel *footer, const QList<QWidget *> &beside,
               const QList<QWidget *> &buttons);

    // The goods of the entry panel (0 none). After a change of it the customer's prices are
    // hidden, and shown again for another goods outside an internet deployment, where they
    // are fetched only when asked for; true when the goods changed.
    int goods() const { return m_goods; }
    bool GoodsChanged();
    void ShowCustomerGoods();
    // The main window's panes s2 and s3: the business, the line count and the quantity sum.
    void ShowStatusPanes();
    // The window closes unless its bill is being entered; the panes are emptied then.
    void Closing(QCloseEvent *event);

private:
    void showRecord();
    void showProfit();

    QWidget *m_window;
    Session &m_session;
    Messages &m_messages;
    DocumentFrame &m_frame;
    QString m_business;
    SalesHistory m_history;
    QToolButton *b7 = nullptr, *b8 = nullptr;
    DataGrid *g2 = nullptr;
    QWidget *recordPage = nullptr, *profitPage = nullptr;
    QLabel *recordTotal = nullptr, *profitTotal = nullptr;
    QStackedLayout *pages = nullptr;
    int m_goods = 0;
};
