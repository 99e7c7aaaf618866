#pragma once

#include "core/data/dataset.h"
#include "payroll/entry/employee_finder.h"
#include "payroll/entry/entry_lists.h"
#include "payroll/entry/entry_saver.h"

#include <QWidget>

#include <array>

class DataGrid;
class DataModule;
class DepartmentTree;
class PickPanel;
class Report;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

// "计件数据录入": the employee finder on the left, the four entry pages on the right, each
// with its list. The pages' rules are EntrySaver and EntryListRules; this class only moves
// values between the boxes and the page drafts.
class TJjsjfrm : public QWidget {
    Q_OBJECT
public:
    TJjsjfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
             QWidget *parent = nullptr);

    // One page's boxes; boxes a page lacks stay null.
    struct Page {
        QWidget *widget = nullptr;
        QLineEdit *number = nullptr, *name = nullptr, *employeeNo = nullptr,
                  *departmentName = nullptr;
        QDateEdit *date = nullptr;
        QLineEdit *quantity = nullptr, *price = nullptr, *pieces = nullptr, *perPiece = nullptr;
        QLineEdit *note = nullptr, *operationSearch = nullptr;
        QLineEdit *operation = nullptr, *item = nullptr; // chosen in the list `picks`
        QToolButton *pickButton = nullptr;               // shows and hides `picks`
        PickPanel *picks = nullptr;
        QComboBox *category = nullptr;
        std::array<QRadioButton *, 3> kinds{};
        QLabel *unit = nullptr, *rateUnit = nullptr, *amount = nullptr;
        QCheckBox *keep = nullptr;
        QPushButton *save = nullptr;
        // The list
        std::array<QRadioButton *, 4> searchKinds{};
        QRadioButton *workDate = nullptr, *entryDate = nullptr;
        QLineEdit *searchText = nullptr, *total = nullptr;
        QDateEdit *from = nullptr, *to = nullptr;
        QToolButton *query = nullptr, *remove = nullptr, *exit = nullptr, *print = nullptr;
        DataGrid *grid = nullptr;
    };

    QRadioButton *ch1, *ch10, *ch2; // finder ticks 工号, 姓名, 部门
    QLineEdit *f2;
    QToolButton *f2Button;
    DepartmentTree *Tree2; // 部门 puts the double-clicked department's name into f2
    DataGrid *G_1;
    QLabel *card, *photo;
    QTabWidget *RzPageControl2;
    std::array<Page, 4> pages;

    EntryDraft &draft(EntryPage page) { return m_drafts[static_cast<int>(page)]; }
    Dataset &list(EntryPage page) { return m_lists[static_cast<int>(page)]; }
    EntryPage currentPage() const;

    void Find(FinderTrigger trigger);
    void Save(EntryPage page);
    void Query(EntryPage page);
    void Delete(EntryPage page);
    // 打印明细: the page's template with all four lists and the search as it stands.
    void Print(EntryPage page);

private:
    Page buildPage(EntryPage page);
    QWidget *buildListPanel(EntryPage page, Page &widgets);
    void copyEmployee();
    void showPhoto();
    void readPage(EntryPage page);
    void writePage(EntryPage page);
    void showAmount(EntryPage page);
    void showPieceQuantity();
    // Each number box takes only what the column it is stored in holds.
    void limitBoxes(EntryPage page);
    void loadOperations();
    void loadCategories(EntryPage page);
    void loadItems(EntryPage page);
    void openList(EntryPage page);

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    EntrySaver m_saver;
    EntryListRules m_listRules;
    Dataset m_employees;
    std::array<EntryDraft, 4> m_drafts;
    std::array<Dataset, 4> m_lists;
    std::array<EntrySearch, 4> m_searches;
    bool m_writing = false;
};
