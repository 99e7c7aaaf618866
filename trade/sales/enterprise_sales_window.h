/*
 * Declares the enterprise sales bill window, which owns its rules, order link and goods picker as
 * members and reaches the frame and the view through pointers that the constructor sets.
 */
#pragma once

#include "masterdata/goods/goods_picking_windows.h"
#include "trade/sales/enterprise_sales.h"
#include "trade/sales/sales_order_pick.h"

#include <QWidget>

class DocumentFrameWidget;
class QComboBox;
class QLabel;
class QToolButton;
class QLineEdit;
struct WindowContext;

// "企业产品销售出仓": the sales bill of the edition "工厂企业管理", lines entered in packs.
class TSellQY_frm : public QWidget {
    Q_OBJECT
public:
    explicit TSellQY_frm(const WindowContext &context, QWidget *parent = nullptr);
    ~TSellQY_frm() override;

    EnterpriseSalesRules &rules() { return m_rules; }
    DocumentFrame &frame() { return *m_frame; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void pickCustomer();
    void showCustomer();
    void showFooter();
    void readPack();
    void showOrderLines();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    // Has to stay above m_rules, which receives it by reference: members are built from top to
    // bottom and destroyed in reverse, so the rules never outlive it.
    SalesOrderPick m_orders;
    EnterpriseSalesRules m_rules;
    GoodsPickingDialogs m_picking;
    DocumentFrame *m_frame = nullptr;
    DocumentFrameWidget *m_view = nullptr;
    QToolButton *SB1 = nullptr;
    QLineEdit *a3 = nullptr, *e1 = nullptr, *e4 = nullptr, *e_dj = nullptr;
    QComboBox *e2 = nullptr;
    QLabel *footer = nullptr;
};
