#pragma once

#include "finance/settlement/settlement_window_rules.h"

#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
struct WindowContext;

// One page of a settlement window over its rules: toolbar, header, totals, the composing
// panel with its date range and the lines. The windows are this page and their own frame.
class SettlementPage : public QWidget {
    Q_OBJECT
public:
    SettlementPage(const WindowContext &context, SettlementKind kind, QWidget *parent = nullptr);

    SettlementWindowRules &rules() { return m_rules; }
    // The shared finder's callers of this page: picking the party while composing, filling the
    // search box while browsing; 0 where the window offers none.
    void setFinderCallers(int composing, int browsing);
    // Shows the rules' state again: the shown header, lines, totals and buttons.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void closeRequested();

private:
    void newOrConfirm();
    void deleteOrCancel();
    void chooseParty();
    void search();
    void find();
    void lineEdited(int row, int column);
    // The header boxes into the draft while composing.
    void takeHeader();
    void fillLookups();

    const WindowContext &m_context;
    SettlementWindowRules m_rules;
    bool m_refreshing = false;
    QHash<int, QString> m_branchNames; // 所属机构 of the lines
    QPushButton *m_prior, *m_next, *m_new, *m_delete;
    QComboBox *m_searchField;
    QLineEdit *m_searchText;
    QComboBox *m_party, *m_method, *m_account;
    QLabel *m_handler, *m_number;
    QDateEdit *m_date;
    QLineEdit *m_remark;
    QLineEdit *m_total, *m_due, *m_prepayment;
    QCheckBox *m_deduct;
    QWidget *m_composePanel;
    QCheckBox *m_useDates;
    QDateEdit *m_from, *m_to;
    QTableWidget *m_lines;
    QLabel *m_auditMark;
    QPushButton *m_find;
    int m_composingCaller = 0, m_browsingCaller = 0;
};
