#pragma once

#include "common/frame/frame_member_widget.h"
#include "common/ui/window_registry.h"
#include "stock/production/production_formula.h"

class ControlBinder;
class DataGrid;
class MaterialLinePanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The formula window "产品配方管理": the list of formulas, the shown formula's header with the
// product's picture, its material lines and the line panel while one is entered or changed.
// The rules are ProductionFormulaRules'.
class TCppffrm : public FrameMemberWidget {
    Q_OBJECT
public:
    explicit TCppffrm(const WindowContext &context, QWidget *parent = nullptr);
    ~TCppffrm() override;

protected:
    DocumentFrame &memberFrame() override { return m_rules.frame(); }

private:
    QWidget *makeHeader();
    void showState();
    void showProduct();
    void showTotals();
    void chooseProduct();

    const WindowContext m_context;
    ProductionFormulaRules m_rules;
    ControlBinder *m_binder = nullptr;
    QToolButton *b2 = nullptr, *b3 = nullptr, *b4 = nullptr, *b5 = nullptr;
    QCheckBox *design = nullptr;
    QLineEdit *F1 = nullptr;
    DataGrid *g1 = nullptr, *G_1 = nullptr;
    QWidget *headerBox = nullptr;
    MaterialLinePanel *P1 = nullptr;
    QLineEdit *a6 = nullptr, *a4 = nullptr, *a12 = nullptr, *a8 = nullptr, *m1 = nullptr,
              *M2 = nullptr;
    QToolButton *a6Button = nullptr;
    QLabel *picture = nullptr;
};
