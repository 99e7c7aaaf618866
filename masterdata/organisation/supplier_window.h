#pragma once

#include "masterdata/organisation/register_window.h"
#include "masterdata/organisation/suppliers.h"

class QTreeWidget;

// "供货商资料库管理": the supplier register with its purchase history.
class TProVfrm : public RegisterWindow {
    Q_OBJECT
public:
    TProVfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
             const QString &webSearchSite, QWidget *parent = nullptr);

    QToolButton *RzToolButton1; // the purchase history
    QTreeWidget *history;

private:
    void toggleHistory();

    Messages &m_messages;
    SupplierRules &m_rules;
};
