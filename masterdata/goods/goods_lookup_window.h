#pragma once

#include "masterdata/goods/goods_lookup.h"

#include <QWidget>

#include <functional>

class DataGrid;
class DatasetModel;
class QCheckBox;
class QComboBox;
class QRadioButton;

// "商品详细资料查询": the counter's goods look-up with total and own-branch stock, prices on
// demand and a way into the goods register. Opened as a child window.
class Tgndhfrm : public QWidget {
    Q_OBJECT
public:
    // `openRegister` runs the goods register's command ("进入管理").
    Tgndhfrm(Session &session, DataModule &dm, Messages &messages,
             std::function<void()> openRegister = {}, QWidget *parent = nullptr);

    GoodsLookup &logic() { return m_logic; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();
    void showPriceColumns();

    Session &m_session;
    Messages &m_messages;
    GoodsLookup m_logic;
    std::function<void()> m_openRegister;
    bool m_opened = false;

    DataGrid *g1;
    DatasetModel *m_model;
    QComboBox *e_1;
    QRadioButton *c1, *c2, *c3;
    QCheckBox *stockedOnly, *buyPrices, *salePrices, *vipPrices, *wholesalePrices;
};
