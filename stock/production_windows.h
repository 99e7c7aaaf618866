#pragma once

#include "stock/header_goods_documents.h"
#include "stock/stock_in.h"
#include "stock/stock_windows.h"

class QListWidget;

// The stock-in window "产品进仓管理": the header, the pack boxes under the line panel and the
// serial entry of the lines (mode 8).
class TInWarefrm : public StockWindow {
    Q_OBJECT
public:
    explicit TInWarefrm(const WindowContext &context);

private:
    void showPack();
    void readPack();
    void pickEmployee(int caller);

    StockInRules m_rules;
    QLineEdit *e7 = nullptr; // 件数
    QComboBox *e8 = nullptr; // 件单位
    QLineEdit *e9 = nullptr; // 每件数量
};

// What the splitting and assembling windows share: the header goods box found by typing or
// through the finder, with its info boxes, the quantity, the cost and the totals.
class HeaderGoodsWindow : public StockWindow {
    Q_OBJECT
protected:
    // `rules` is the derived window's member: build() uses it once it is made.
    HeaderGoodsWindow(const WindowContext &context, HeaderGoodsRules &rules);
    // The header controls under `title`; `valueBox`: the split's 合共金额 (an assembly has none);
    // a serial mode other than 0 adds the serial entry of the lines under its right.
    void build(const QString &title, const QString &totalCaption, bool valueBox, int serialMode = 0,
               int serialRight = 0);

private:
    void showGoods();
    void searchGoods(const QString &text);
    void takeFoundGoods();
    void pickGoods();

    HeaderGoodsRules &m_headerRules;
    QLineEdit *a4 = nullptr; // the header goods' name, typed to search
    QListWidget *found = nullptr;
    QLineEdit *s1 = nullptr, *s2 = nullptr, *s4 = nullptr, *s5 = nullptr, *s6 = nullptr,
              *s8 = nullptr;
    QLineEdit *E_note = nullptr;
};

// "产品拆零管理".
class TSellPF_frm : public HeaderGoodsWindow {
    Q_OBJECT
public:
    explicit TSellPF_frm(const WindowContext &context);

private:
    SplitRules m_rules;
};

// "产品组合装配", with the serial entry of the components (mode 9).
class TYsellpffrm : public HeaderGoodsWindow {
    Q_OBJECT
public:
    explicit TYsellpffrm(const WindowContext &context);

private:
    AssemblyRules m_rules;
};
