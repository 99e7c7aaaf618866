#pragma once

#include "common/ui/window_registry.h"
#include "service/followups/follow_up_list_rules.h"

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLineEdit;

// "客户部业务跟进/回访": the branch's follow-ups of completed business, searched and listed by
// state; 回访 (or a double click) confirms the current one in the follow-up dialog.
class TZVisitfrm : public QWidget {
    Q_OBJECT
public:
    explicit TZVisitfrm(const WindowContext &context, QWidget *parent = nullptr);

    FollowUpListRules &rules() { return m_rules; }

private:
    void showState(int button);
    void search();
    void confirmCurrent();
    void print();

    const WindowContext m_context;
    FollowUpListRules m_rules;
    QButtonGroup *states = nullptr;
    QComboBox *DP1 = nullptr;
    QLineEdit *e_1 = nullptr;
};
