#pragma once

#include "core/data/dataset.h"
#include "finance/money/income_expense.h"
#include "finance/money/money_window_rules.h"

// The rules of the other income and expense window (TM_inoutfrm), no widgets: one kind per
// window (expense or income by FormMode), the latest 100 documents of the branch, the search by
// number, the draft with its lines and the print.
class IncomeExpenseWindowRules : public MoneyWindowRules {
public:
    IncomeExpenseWindowRules(Session &session, DataModule &dm, Messages &messages, bool income);

    bool income() const { return m_income; }
    IncomeExpenseDraft &draft() { return m_draft; }

    // A line as the grid shows it.
    struct ShownLine {
        IncomeExpenseLine line;
        QString itemName;
        QString departmentName;
    };
    // The draft's lines while editing, else the shown document's.
    QList<ShownLine> lines();
    // Adds a line to the draft; the refusal (its text and the field to focus) when it lacks
    // the item, the department or an amount.
    std::optional<InputRefusal> AddLine(const ShownLine &line);
    void RemoveLine(int index);

    // Lists the documents whose number holds `text`; refused (told) while editing or empty.
    bool Search(const QString &text);

protected:
    void setListSql(Dataset &list) override;
    const MoneyDocumentKind &kind() const override;
    void startNew(const QString &number) override;
    void startModify() override;
    std::optional<InputRefusal> check() override { return CheckIncomeExpense(draftWithLines()); }
    QString saveQuestion(bool isNew) const override;
    QString savedText(const QString &number, bool isNew) const override;
    QString saveDraft() override;
    void deleteDocument(const QString &number) override;
    PrintJob printJob() override;

private:
    IncomeExpenseDraft &draftWithLines();
    void readLines(const QString &number);

    bool m_income;
    IncomeExpenseDraft m_draft;
    QList<ShownLine> m_lines;
    Dataset m_lineRows; // the shown document's lines, for the print
    QString m_search;
};
