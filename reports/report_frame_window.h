#pragma once

#include "reports/report_frame.h"

#include "common/report/grid_print.h"

#include <QWidget>

class DataGrid;
class DocumentWindows;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class Report;
struct WindowContext;

// A report window of the family: the toolbar built from the member row (selectors, tick boxes,
// radio buttons, dates, 查询, the print menu, the branch button), the band caption, the grid
// with its footers and the total boxes. The rules are ReportFrame's; this holds no SQL.
class ReportFrameWindow : public QWidget {
    Q_OBJECT
public:
    ReportFrameWindow(const WindowContext &context, const ReportMember &member,
                      QWidget *parent = nullptr);

    ReportFrame &logic() { return m_logic; }
    DataGrid *grid() const { return g1; }

public slots:
    // An opener's branch (the decision centre): the scope becomes that branch, then the query.
    void showBranch(int shopid, const QString &branchName);

protected:
    // The after-open steps: band caption, footers, total boxes, column visibility.
    void showRows();
    // The toolbar's filter boxes, for members whose openers write into them.
    QComboBox *filterBox(int selector) const { return m_boxes.value(selector); }
    DataModule &dataModule() const { return m_dm; }
    Messages &messages() const { return m_messages; }

private:
    void buildToolbar(QWidget *bar);
    void readFilter();
    void query();
    // The finder of a selector writes its pick into the selector's box.
    void pickFromFinder(int selector);
    void pickBranch();
    void openDocument();
    QToolButton *printButton();
    // The page print: the member's paper with the band caption, the group rows with their
    // summaries and the grid's footers.
    GridPrintOptions pagePrintOptions() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    DocumentWindows &m_documents;
    ReportFrame m_logic;
    QList<QComboBox *> m_choices; // com1, com2 (null where the selector has one caption)
    QList<QComboBox *> m_boxes;   // f1, f2, …
    QList<QToolButton *> m_finders;
    QList<QCheckBox *> m_ticks;
    QList<QRadioButton *> m_options;
    QCheckBox *c1 = nullptr;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QLabel *scope = nullptr, *band = nullptr;
    DataGrid *g1 = nullptr;
    QList<QLineEdit *> m_totals;
    bool m_fittedToRows = false; // the columns fit rows, not only their captions
};
