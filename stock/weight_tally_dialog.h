#pragma once

#include "common/ui/window_registry.h"
#include "stock/weight_tally.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The dialog "重量计算功能": the weight box, the pieces and their totals.
class Tzljsfrm : public QDialog {
    Q_OBJECT
public:
    explicit Tzljsfrm(const WindowContext &context);

private:
    void add();
    void showTotals();

    const WindowContext m_context;
    WeightTally m_tally;
    QLineEdit *e1 = nullptr;
    QLineEdit *t_weight = nullptr, *t_pieces = nullptr, *t_average = nullptr;
    QCheckBox *design = nullptr;
};
