#pragma once

#include "masterdata/goods/goods_picking_windows.h"
#include "trade/returns/sales_return.h"

#include <QWidget>

class DataGrid;
class DocumentFrameWidget;
class QLineEdit;
struct WindowContext;

// "销售退货": the sales-return window. The document frame runs the return; this adds the
// header controls, the customer's last sales of the goods (g2), the earlier returns (g4), the
// price and cost boxes of the line panel, the serial entry and the serial colouring.
class TSellbackfrm : public QWidget {
    Q_OBJECT
public:
    explicit TSellbackfrm(const WindowContext &context, QWidget *parent = nullptr);
    ~TSellbackfrm() override;

    SalesReturnRules &rules() { return m_rules; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void pickCustomer();
    void showCustomer();
    void showTotal();
    void showLists();
    void showPanelPrices();
    void openSerials();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    SalesReturnRules m_rules;
    GoodsPickingDialogs m_picking;
    DocumentFrameWidget *m_view = nullptr;
    QLineEdit *a1 = nullptr, *m1 = nullptr, *k1 = nullptr, *e_pjj = nullptr;
    DataGrid *g2 = nullptr, *g4 = nullptr;
    QWidget *m_entryHelp = nullptr; // the prices of the line panel and its lists
};
