#pragma once

#include "common/frame/record_window.h"
#include "common/ui/window_registry.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

// 企业坏件商品返修业务管理: goods customers bring back for repair, sent to a repairer and
// handed back.
class TZGobackfrm : public RecordWindow {
    Q_OBJECT
public:
    explicit TZGobackfrm(const WindowContext &context, QWidget *parent = nullptr);

    QRadioButton *allRecords, *openRecords, *completedRecords;
    QComboBox *searchField;
    QLineEdit *searchText;
    QToolButton *b8;

private:
    void search();
};

void RegisterServiceRepairWindows(WindowRegistry &windows);
