#pragma once

#include "masterdata/organisation/register_rules.h"

// "日常事务记录": a branch's small task list (日常记录). New notes start open; the list shows the
// open ones at opening and is read page by page in 自动编号 order, as every search is. A note of
// the category "日常" is saved as done. Modifying a note makes the operator its 经手人.
class DailyNoteRules : public RegisterRules {
public:
    enum class DoneFilter { Open, Done, All };
    // The search modes of the mode box, in its order.
    enum SearchMode { AllColumns, Customer, Contact, Task };
    static const QStringList Categories;

    DailyNoteRules(Session &session, DataModule &dm, Messages &messages);

    // The branch's open notes (every branch's for an operator who sees all).
    void OpenNotes();
    // The notes whose columns of the mode contain the text, open or done.
    bool SearchNotes(int mode, const QString &text);
    void SetDoneFilter(DoneFilter filter);
    // Saves the note; a note another operator deleted meanwhile is told and the list reloads.
    bool SaveNote(QString &focus);
    // Nothing on an empty list.
    bool DeleteNote();

    // The customer pick list for the typed customer, while editing.
    Dataset &customers() { return m_customers; }
    bool PickListFor(const QString &text);
    // Takes the pick list's current customer: 标题 its name, 联系 its phone and address.
    void TakeCustomer();

protected:
    void fillDefaults(Dataset &row) override;
    void startModify(Dataset &row) override;
    bool checkRow(Dataset &row, QString &focus) override;

private:
    void applyDoneFilter();

    Dataset m_customers;
    DoneFilter m_done = DoneFilter::Open;
};
