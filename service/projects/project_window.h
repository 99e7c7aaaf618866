#pragma once

#include "common/frame/record_window.h"
#include "common/ui/window_registry.h"

class ProjectRules;
class QComboBox;
class QLineEdit;
class QRadioButton;

// 工程进度管理/工程跟进回访: projects with their follow-ups under the list; a project past its
// deadline is drawn in red, and 3 s after opening the overdue projects and appointments are
// told once.
class TZswapfrm : public RecordWindow {
    Q_OBJECT
public:
    explicit TZswapfrm(const WindowContext &context, QWidget *parent = nullptr);

    ProjectRules &projects() const;

    QRadioButton *byCustomer, *byProject;
    QComboBox *statusBox;
    QLineEdit *searchText;
    QToolButton *b6;
    QToolButton *b7, *b8, *b9; // the follow-ups' 新增/确定, 修改/取消, 删除
    DataGrid *g2;              // the follow-ups
    QWidget *followUpPanel;

protected:
    void showState() override;

private:
    QWidget *makeFollowUps(DataModule &dm);
    void search();
    void newOrSaveFollowUp();
    void modifyOrCancelFollowUp();
    void remind();

    DatasetModel *m_followUpModel = nullptr;
};
