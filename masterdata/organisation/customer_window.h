/*
 * Declares the customer register's window and the dialog for customer types that it opens. Both
 * keep references to objects handed to them and own none of these, so the caller must keep them
 * alive longer.
 */
#pragma once

#include "masterdata/organisation/customers.h"
#include "masterdata/organisation/register_window.h"

#include <QDialog>

class DataGrid;
class QLineEdit;
class QToolButton;

// "往来客商资料管理": the customer register.
class TCusfrm : public RegisterWindow {
    Q_OBJECT
public:
    TCusfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
            const QString &webSearchSite, QWidget *parent = nullptr);

    QToolButton *SpeedButton1; // the customer types

protected:
    void showState() override;

private:
    // Kept for the type dialog and for the branch check in showState.
    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
};

// "客户类型设置": the customer types, for operator 1000.
class TGfbhsfrm : public QDialog {
    Q_OBJECT
public:
    TGfbhsfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent = nullptr);

    QToolButton *b1, *b2, *b3, *b4;
    DataGrid *grid;
    QLineEdit *nameBox, *orderBox;

protected:
    // Cancels an open edit before the dialog closes.
    void reject() override;

private:
    void showState();

    Messages &m_messages;
    CustomerTypeRules m_rules;
};
