#pragma once

#include "common/ui/window_registry.h"
#include "finance/settlement/settlement_page.h"

#include <QDialog>

class OpenableWindow;
class QLabel;

// The receipts window (modal): the receipts page with the latest receipts (mode 2) or one
// receipt (4), or the payments page with one payment (5), read from ReceiptWindowMode when it
// is shown.
class Tkfskfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tkfskfrm(const WindowContext &context);
    // The number a mode-4 or mode-5 opening shows; refused while composing.
    Q_INVOKABLE void setBillNoToOpen(const QString &number);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    WindowContext m_context;
    SettlementPage *m_page = nullptr;
    OpenableWindow *m_openable;
    QString m_number;
};

// The supplier payment window (child window) with a branch scope of its own.
class TYSgxslsfrm : public QWidget {
    Q_OBJECT
public:
    explicit TYSgxslsfrm(const WindowContext &context);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void pickBranch();

    WindowContext m_context;
    SettlementPage *m_page;
    QLabel *m_scope;
};

// The refund window (modal): refunds received from suppliers (RefundWindowMode 2) or paid to
// customers (3).
class TThsfkfrm : public QDialog {
    Q_OBJECT
public:
    explicit TThsfkfrm(const WindowContext &context);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    WindowContext m_context;
    SettlementPage *m_page = nullptr;
    OpenableWindow *m_openable;
};

void RegisterFinanceWindows(WindowRegistry &windows);
