#pragma once

#include "trade/till/till_sale.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QTimer;
class QToolBar;
class QWidget;
class Report;
struct WindowContext;

// Decimal text as the eye reads it: "30.0000" → "30", "2.5000" → "2.5"; other text as it is.
QString PlainNumber(const QString &decimalText);

// Writes the till's narrow ticket layouts (Pos销售单, 商品销售单1) into the report folder where
// they are missing; layouts already there are kept.
void InstallTillTickets(const QString &folder);

// The point-of-sale till TPossellfrm ("POS销售"): a keyboard-driven window over TillSale. While
// it is open the main window's tool bar and status bar are hidden and its 进销管理 menu disabled.
class TPossellfrm : public QWidget {
    Q_OBJECT
public:
    explicit TPossellfrm(const WindowContext &context);
    ~TPossellfrm() override;

    TillSale &logic() { return m_logic; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void bindKeys();
    void hideMainWindowParts(bool hide);
    void showSale();
    void showClock();
    // The goods' picture beside the basket; hidden for none.
    void showPicture(int goods);
    void showEntry();
    void showBasket();
    void focusBarcode();
    void barcodeEntered();
    void mnemonicTyped();
    void takeMnemonicRow();
    void quantityEntered();
    void priceEntered();
    void addLine();
    void memberEntered();
    void findCustomer();
    void deleteLine();
    void clearSale();
    void collect();
    void confirmCash();
    void leaveCash();
    void toggleEntryMode();
    void designTicket();
    bool paying() const;
    bool printTicket(const PrintJob &job);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    TillSale m_logic;
    bool m_opened = false;
    QPointer<QToolBar> m_hiddenToolbar;
    QPointer<QStatusBar> m_hiddenStatusBar;
    QPointer<QAction> m_disabledMenu;

    QLabel *k4 = nullptr, *k2 = nullptr, *k3 = nullptr, *k5 = nullptr, *k7 = nullptr,
           *k10 = nullptr, *m1 = nullptr, *guide = nullptr;
    QComboBox *K6 = nullptr;
    QLineEdit *k1 = nullptr;
    QLineEdit *a1 = nullptr, *a2 = nullptr, *a4 = nullptr;
    QLabel *a5 = nullptr, *a3 = nullptr;
    QRadioButton *c1 = nullptr, *c2 = nullptr, *c3 = nullptr, *c4 = nullptr, *c5 = nullptr,
                 *c8 = nullptr, *c9 = nullptr;
    QCheckBox *c6 = nullptr;
    QTableWidget *g1 = nullptr, *g3 = nullptr;
    QWidget *goodsPanel = nullptr, *cashPanel = nullptr;
    QLabel *m2 = nullptr, *m4 = nullptr, *m5 = nullptr, *picture = nullptr;
    QLineEdit *m3 = nullptr;
    QTimer *T1 = nullptr;
};
