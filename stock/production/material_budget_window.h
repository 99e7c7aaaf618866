#pragma once

#include "common/frame/frame_member_widget.h"
#include "common/ui/window_registry.h"
#include "stock/production/material_budget.h"

class ControlBinder;
class DataGrid;
class QLabel;
class QLineEdit;
class QToolButton;

// The material budget window "成品生产用料预算": the list of budgets, the shown budget's header
// with the product's picture and the customer of its order, the calculated lines and the open
// sales order lines of the product. The rules are MaterialBudgetRules'.
class Tscpljsfrm : public FrameMemberWidget {
    Q_OBJECT
public:
    explicit Tscpljsfrm(const WindowContext &context, QWidget *parent = nullptr);
    ~Tscpljsfrm() override;

protected:
    DocumentFrame &memberFrame() override { return m_rules.frame(); }
    bool mayClose() override;

private:
    QWidget *makeHeader();
    void showState();
    void showBudget();
    void showQuantity();
    void showOrderLines();
    void chooseFormula();

    const WindowContext m_context;
    MaterialBudgetRules m_rules;
    ControlBinder *m_binder = nullptr;
    QToolButton *b2 = nullptr, *b3 = nullptr, *b4 = nullptr, *b5 = nullptr, *b12 = nullptr;
    DataGrid *g1 = nullptr, *G_1 = nullptr, *g3 = nullptr;
    QWidget *headerBox = nullptr;
    QLineEdit *a2 = nullptr, *a4 = nullptr, *a5 = nullptr, *a6 = nullptr, *a7 = nullptr,
              *m1 = nullptr;
    QToolButton *a2Button = nullptr;
    QLabel *a12 = nullptr, *picture = nullptr;
};
