#pragma once

#include "common/ui/window_registry.h"
#include "service/tickets/ticket_list_rules.h"
#include "service/tickets/ticket_print.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// "报障维护管理": the service desk's ticket list. Receives, edits and completes tickets in the
// entry dialog, deletes, collects or waives, shows the profit. Other windows reach it through
// showTicket (a "W" number) and showUnfinished (a branch's unfinished tickets).
class TZServicefrm : public QWidget {
    Q_OBJECT
public:
    explicit TZServicefrm(const WindowContext &context, QWidget *parent = nullptr);

    Q_INVOKABLE bool showTicket(const QString &completionNo);
    Q_INVOKABLE void showUnfinished(int shopid);
    TicketListRules &rules() { return m_rules; }

private:
    void showFilter(int button);
    void search();
    void openEntry(TicketEntryMode mode, bool copy);
    void toggleProfit();
    void showCaption();
    void alertOverdue();
    bool checkRight(int right);
    // One entry of the 打印 menu: right 146, a non-empty list but for the blank form.
    void printBill(ServicePrint kind);

    const WindowContext m_context;
    TicketListRules m_rules;
    QButtonGroup *filters = nullptr;
    QComboBox *searchField = nullptr;
    QLineEdit *searchText = nullptr;
    QLabel *band = nullptr;
    QLabel *profit = nullptr;
    QToolButton *profitButton = nullptr;
    QCheckBox *design = nullptr;
};
