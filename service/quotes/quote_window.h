#pragma once

#include "common/frame/record_window.h"
#include "common/ui/window_registry.h"

class ChoiceBox;
class QComboBox;
class QFrame;
class QLabel;

class QuoteRules;

// "电脑组装DIY": assembly quotes and configuration templates of 19 component slots, on the
// record window. The slots are drawn from the slot map; the goods list beside them fills the
// current slot while editing.
class TZComputerfrm : public RecordWindow {
    Q_OBJECT
public:
    explicit TZComputerfrm(const WindowContext &context, QWidget *parent = nullptr);

    QuoteRules &quotes() const;

protected:
    void showState() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildSlots();
    QFrame *buildGoodsList();
    void openGoodsList(int slot);
    void placeGoodsList();
    void pickGoods();
    void showFigures();
    void showLook();
    void toggleCosts();
    void search();

    QLineEdit *F1 = nullptr;
    QToolButton *b6 = nullptr, *b7 = nullptr;
    QList<QToolButton *> stateButtons;
    QList<QWidget *> m_slotBoxes; // texts, prices, 特点: editable while editing
    QList<QWidget *> m_costItems; // shown with the costs
    QLabel *modelLabel = nullptr, *contactLabel = nullptr, *stamp = nullptr;
    QLineEdit *e32 = nullptr, *e34 = nullptr, *e39 = nullptr;
    QFrame *l1 = nullptr;
    QLineEdit *e_1 = nullptr;
    QComboBox *e_2 = nullptr;
    bool m_costsShown = false;
    static constexpr int GoodsListHeight = 415; // at least, with the rows it covers
    const QString m_reportFolder;
};

void RegisterServiceQuoteWindows(WindowRegistry &windows);
