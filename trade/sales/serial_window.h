#pragma once

#include "trade/sales/serial_numbers.h"

#include <QDialog>

class DataGrid;
class DatasetModel;
class QComboBox;
class QLabel;
class QLineEdit;
struct WindowContext;

// "商品序列号录入管理": the in, out or query page of the serial numbers, chosen by the mode.
// A document opens it for its current line with a context; the menu opens the query page.
class Txlhjlfrm : public QDialog {
    Q_OBJECT
public:
    Txlhjlfrm(Session &session, DataModule &dm, Messages &messages, const SerialContext &context,
              QWidget *parent = nullptr);
    // From the menu: the mode the command set (3, the query page).
    explicit Txlhjlfrm(const WindowContext &context, QWidget *parent = nullptr);

    SerialNumbers &logic() { return m_logic; }

private:
    void build();
    void showCount();
    void showDetails();
    void query();

    Messages &m_messages;
    SerialNumbers m_logic;
    QLineEdit *serialBox = nullptr, *f2 = nullptr;
    QComboBox *f1 = nullptr, *f3 = nullptr;
    QLabel *count = nullptr, *detailStrip = nullptr;
    DataGrid *grid = nullptr;
    DatasetModel *m_model = nullptr;
};
