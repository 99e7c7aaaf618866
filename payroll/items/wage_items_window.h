#pragma once

#include "core/data/dataset.h"
#include "payroll/items/catalogue_rules.h"

#include <QDialog>

#include <array>

class DataGrid;
class DataModule;
class Report;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

// "工资项目分类": penalty items, bonus items and piece-work operations. Shown without being
// modal; closing hides it, and the command shows the same window again.
class TGzflfrm : public QDialog {
    Q_OBJECT
public:
    TGzflfrm(Session &session, DataModule &dm, Messages &messages, Report &report,
             QWidget *parent = nullptr);

    // Pages in order: penalty items, bonus items, operations.
    struct Page {
        QToolButton *exit = nullptr, *confirm = nullptr, *modify = nullptr, *remove = nullptr;
        DataGrid *grid = nullptr;
        QWidget *entry = nullptr;
    };
    QTabWidget *tabs;
    std::array<Page, 3> pages;
    QToolButton *copy, *b9, *printOperations; // 复制, 批量修改, 打印工序明细
    QLineEdit *f2;                            // 工序或部门查询
    QToolButton *b12;                         // 查询

    void Confirm(int page);
    void Modify(int page);
    void Delete(int page);
    void Copy();
    void ToggleBatch();
    void Search();
    void PrintOperations();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPage(int page);
    void showState();
    bool inEntry() const;
    Dataset &list(int page) { return m_lists[page]; }
    void reload(int page);
    // The data module's operation list follows each commit.
    void reopenOperations();

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    Report &m_report;
    CatalogueRules m_rules;
    std::array<Dataset, 3> m_lists;
    bool m_batch = false;
};
