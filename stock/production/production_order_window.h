#pragma once

#include "core/ui/window_registry.h"
#include "stock/production/production_order.h"

#include <QWidget>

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
class Tgcgllsfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tgcgllsfrm(const WindowContext &context, QWidget *parent = nullptr);
    ~Tgcgllsfrm() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeHeader();
    void showState();
    void showOrder();
    void showTotals();
    void focusControl(const QString &name);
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
