/*
 * Declares the lookup window, a set of controls over a LineLookup member that holds the criteria
 * and the rows.
 */
#pragma once

#include "trade/sales/line_lookup.h"

#include <QWidget>

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
struct WindowContext;

// "商品采购/销售查询": purchase or sales lines by goods or partner name and dates.
class TPinoutfrm : public QWidget {
    Q_OBJECT
public:
    explicit TPinoutfrm(const WindowContext &context, QWidget *parent = nullptr);

    LineLookup &logic() { return m_logic; }

private:
    void query();
    void showFooter();

    Messages &m_messages;
    LineLookup m_logic;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QCheckBox *c3 = nullptr;
    // Only one button of each pair is kept, since the other is its opposite: c1 unticked means a
    // search by partner.
    QRadioButton *c1 = nullptr, *c4 = nullptr;
    QComboBox *b1 = nullptr;
    QLabel *footer = nullptr;
    DataGrid *grid = nullptr;
};
