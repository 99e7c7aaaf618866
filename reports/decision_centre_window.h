#pragma once

#include "reports/decision_centre.h"

#include <QWidget>

class MenuCommands;
class QAbstractBarSeries;
class QChart;
class QChartView;
class QDateEdit;
class QGraphicsSimpleTextItem;
class QLabel;
class QMenu;
class QSplitter;
class QPushButton;
class QTableWidget;
class QToolButton;
struct WindowContext;

// "最高决策|经营分析中心": every branch's standing in two grids and a bar chart, the period's
// income, expense, cost and surplus in a grid and a pie, the presets, and drill-downs that open
// the detail reports on the branch of the current row.
class TZHhglfrm : public QWidget {
    Q_OBJECT
public:
    explicit TZHhglfrm(const WindowContext &context, QWidget *parent = nullptr);

    DecisionCentre &logic() { return m_logic; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void divideParts();
    void run(DecisionCentre::Preset preset);
    void query();
    void showFigures();
    void showCharts();
    void placeBarLabels();
    void pickBranch();
    void drillDown(const DecisionDrillDown &target);
    int currentBranchRow() const;

    Session &m_session;
    DataModule &m_dm;
    Messages &m_messages;
    MenuCommands &m_commands;
    DecisionCentre m_logic;
    QDateEdit *t1 = nullptr, *t2 = nullptr;
    QToolButton *b7 = nullptr;
    QLabel *scope = nullptr;
    QTableWidget *dxDBGrid1 = nullptr, *dxDBGrid2 = nullptr, *g1 = nullptr;
    QWidget *p2 = nullptr;
    QChart *dc1 = nullptr, *bc1 = nullptr;
    QAbstractBarSeries *m_bars = nullptr;         // dc1's
    QList<QGraphicsSimpleTextItem *> m_barLabels; // one per bar, on dc1
    QMenu *pm1 = nullptr;
    QSplitter *m_parts = nullptr;
    QWidget *m_standing = nullptr;
    bool m_partsMoved = false; // the operator moved a divider: the parts keep their heights
};
