#pragma once

#include "common/frame/frame_member_widget.h"
#include "common/ui/window_registry.h"
#include "stock/production/production_order.h"

class ControlBinder;
class DataGrid;
class MaterialLinePanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The production window "生产业务管理": the list of orders with its refresh and search, the
// shown order's header with department, product and picture, its material lines, the approval
// label and the line panel while an order is entered or changed. The rules are
// ProductionOrderRules'.
class Tgcgllsfrm : public FrameMemberWidget {
    Q_OBJECT
public:
    explicit Tgcgllsfrm(const WindowContext &context, QWidget *parent = nullptr);
    ~Tgcgllsfrm() override;

protected:
    DocumentFrame &memberFrame() override { return m_rules.frame(); }

private:
    QWidget *makeHeader();
    void showState();
    void showOrder();
    void showTotals();
    void chooseProduct();

    const WindowContext m_context;
    ProductionOrderRules m_rules;
    ControlBinder *m_binder = nullptr;
    QToolButton *b2 = nullptr, *b3 = nullptr, *b4 = nullptr, *b5 = nullptr;
    QCheckBox *design = nullptr;
    QLineEdit *F1 = nullptr;
    DataGrid *g1 = nullptr, *G_1 = nullptr;
    QWidget *headerBox = nullptr;
    MaterialLinePanel *P1 = nullptr;
    QLineEdit *w5 = nullptr, *w10 = nullptr, *w7 = nullptr, *w8 = nullptr, *w14 = nullptr,
              *w15 = nullptr, *w16 = nullptr, *enteredBy = nullptr;
    QToolButton *w5Button = nullptr;
    QLabel *l1 = nullptr, *picture = nullptr;
};
