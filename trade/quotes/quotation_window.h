#pragma once

#include "common/frame/frame_member_widget.h"
#include "common/ui/window_registry.h"
#include "trade/quotes/quotation.h"

#include <memory>

class ControlBinder;
class DataGrid;
class GoodsPickingDialogs;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The quotation window "企业客户业务报价系统": the list of quotations with its status filter and
// search, the shown quotation's header and items, and the item panel while one is entered or
// changed. The rules are QuotationRules'.
class TZhcbjfrm : public FrameMemberWidget {
    Q_OBJECT
public:
    explicit TZhcbjfrm(const WindowContext &context, QWidget *parent = nullptr);
    ~TZhcbjfrm() override;

protected:
    DocumentFrame &memberFrame() override { return m_rules.frame(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeItemPanel();
    void showState();
    void showEntry();
    void readEntry();
    void showTotals();
    void showStatus();
    void findCustomer();

    const WindowContext m_context;
    QuotationRules m_rules;
    std::unique_ptr<GoodsPickingDialogs> m_picking;
    ControlBinder *m_binder = nullptr;
    QToolButton *b2 = nullptr, *b3 = nullptr, *b4 = nullptr, *b5 = nullptr, *b6 = nullptr;
    QLineEdit *f1 = nullptr;
    QCheckBox *c1 = nullptr;
    QButtonGroup *statusFilter = nullptr;
    QSpinBox *rowCount = nullptr;
    DataGrid *g_2 = nullptr, *G_1 = nullptr, *g3 = nullptr;
    QWidget *headerBox = nullptr, *P_1 = nullptr;
    QComboBox *a2 = nullptr;
    QLabel *skpic = nullptr;
    QLineEdit *m1 = nullptr, *m2 = nullptr, *m3 = nullptr;
    QLineEdit *E_tm = nullptr, *e_proname = nullptr, *e_type = nullptr, *e_quantity = nullptr,
              *e_unit = nullptr, *e_price = nullptr, *e_bz = nullptr;
};
