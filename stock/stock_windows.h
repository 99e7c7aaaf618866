#pragma once

#include "stock/material_documents.h"
#include "stock/stock_loss.h"
#include "stock/stock_transfer.h"
#include "stock/stocktaking.h"
#include "trade/purchase/purchase_window.h"

class ChoiceBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QToolButton;

// What the stock windows share around their rules: the frame under the window's title, the
// line price titled "成本价", the total and the status panes.
class StockWindow : public PurchaseWindow {
    Q_OBJECT
protected:
    using PurchaseWindow::PurchaseWindow;
    // Shows the rules' frame under the window's title; the header controls follow.
    void setUp(StockDocumentRules &rules, const QString &title);
    // The total's box (the caption goes with it into the header), the line columns and the
    // total and status panes following the lines; then the window opens on its newest bills.
    void finish(int row, int column, const QString &totalCaption, bool priceEditable,
                bool clearsStatus, const QString &priceField = QStringLiteral("商品价格"));
    void showTotal();

    StockDocumentRules *m_stockRules = nullptr;
    bool m_clearsStatus = false;
    QLineEdit *m1 = nullptr;
};

// The transfer window "机构仓库调拨".
class TPurTrunfrm : public StockWindow {
    Q_OBJECT
public:
    explicit TPurTrunfrm(const WindowContext &context);

private:
    StockTransferRules m_rules;
};

// The loss and overflow window "产品报损/报溢管理".
class TWarebmlyfrm : public StockWindow {
    Q_OBJECT
public:
    explicit TWarebmlyfrm(const WindowContext &context);

private:
    void showType();

    StockLossRules m_rules;
    QLabel *warehouseCaption = nullptr;
};

// The requisition window "领料业务" and the material return window "退料业务".
class MaterialWindow : public StockWindow {
    Q_OBJECT
protected:
    MaterialWindow(const WindowContext &context, const MaterialSide &side,
                   const DocumentDescriptor &kind, const QString &title);

private:
    void showEntry();
    void pickEmployee(int caller);

    MaterialRules m_rules;
    QComboBox *e_units = nullptr;
};

class TLoanprofrm : public MaterialWindow {
    Q_OBJECT
public:
    explicit TLoanprofrm(const WindowContext &context);
};

class Tcktlfrm : public MaterialWindow {
    Q_OBJECT
public:
    explicit Tcktlfrm(const WindowContext &context);
};

// The stocktaking window "库存管理": the count's stock stamp (gxpic) and the tool button
// "更新库存" apply it.
class TWareGLfrm : public StockWindow {
    Q_OBJECT
public:
    explicit TWareGLfrm(const WindowContext &context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "盘点表打印" with its warehouse (c1), category (c2) and preview tick (c3).
    QLayout *countSheetBox();
    void showApplied();
    void apply(StocktakingRules::ApplyPath path);

    StocktakingRules m_rules;
    QLabel *gxpic = nullptr;
    QToolButton *b_apply = nullptr;
};
