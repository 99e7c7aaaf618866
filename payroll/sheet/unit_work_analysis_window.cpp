#include "payroll/sheet/unit_work_analysis_window.h"

#include "core/app/data_module.h"
#include "core/data/dataset_model.h"
#include "core/frame/named_button.h"
#include "core/grid/data_grid.h"
#include "core/ui/form_helpers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TYyfkyzbfrm::TYyfkyzbfrm(Session &session, DataModule &dm, Messages &messages, QWidget *parent)
    : QWidget(parent)
    , m_messages(messages)
    , m_analysis(dm.Connection1(), messages)
{
    setObjectName(QStringLiteral("Yyfkyzbfrm"));
    setWindowTitle(QStringLiteral("计件工资明细、汇总分析"));
    setWindowState(Qt::WindowMaximized);
    b0 = NamedToolButton("b0", QStringLiteral("退出"));
    b1 = NamedToolButton("b1", QStringLiteral("查询"));
    print = NamedToolButton("print", QStringLiteral("打印统计报表"));
    print->setEnabled(false);
    com1 = new QComboBox;
    com1->addItems({QStringLiteral("员工名称"), QStringLiteral("部门名称")});
    f1 = new QComboBox;
    f1->setEditable(true);
    f2 = new QComboBox;
    f2->setEditable(true);
    try {
        FillCombo(f1, dm, QStringLiteral("select 名字 from 雇员资料 where 离职=0  order by 名字"),
                  QStringLiteral("名字"));
        FillCombo(f2, dm,
                  QStringLiteral(
                      "select 工序名称 from 工序价格 where 停用=0  order by 工种代码,工序名称"),
                  QStringLiteral("工序名称"));
    } catch (const std::exception &error) {
        messages.ShowError(error);
    }
    for (QComboBox *box : {f1, f2}) {
        box->setCurrentText({});
        box->setMinimumWidth(140);
    }
    dt1 = new QDateEdit(session.MonthStartDate.isValid() ? session.MonthStartDate
                                                         : session.CurrentDate);
    dt2 = new QDateEdit(session.CurrentDate);
    for (QDateEdit *box : {dt1, dt2}) {
        box->setCalendarPopup(true);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *bar = new QHBoxLayout;
    bar->addWidget(b0);
    bar->addWidget(print);
    bar->addWidget(com1);
    bar->addWidget(f1);
    bar->addWidget(new QLabel(QStringLiteral("工序名称")));
    bar->addWidget(f2);
    bar->addWidget(dt1);
    bar->addWidget(new QLabel(QStringLiteral("-")));
    bar->addWidget(dt2);
    bar->addWidget(b1);
    bar->addStretch();
    m1 = new QLineEdit;
    m2 = new QLineEdit;
    m3 = new QLineEdit;
    auto *totals = new QHBoxLayout;
    const char *captions[] = {"件数量(件)：", "总数量：", "总金额："};
    int i = 0;
    for (QLineEdit *box : {m1, m2, m3}) {
        box->setReadOnly(true);
        totals->addWidget(new QLabel(QString::fromUtf8(captions[i++])));
        totals->addWidget(box);
    }
    totals->addStretch();
    band = new QLabel;
    auto *model = new DatasetModel(&m_analysis.result(), this);
    model->setColumnFields({QStringLiteral("所属部门"), QStringLiteral("员工名字"),
                            QStringLiteral("工序名称"), QStringLiteral("件数量"),
                            QStringLiteral("总数量"), QStringLiteral("总金额")});
    model->setReadOnly(true);
    g1 = new DataGrid;
    g1->setObjectName(QStringLiteral("g1"));
    g1->setModel(model);
    g1->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(totals);
    layout->addWidget(band);
    layout->addWidget(g1, 1);
    connect(b0, &QToolButton::clicked, this, &QWidget::close);
    connect(b1, &QToolButton::clicked, this, &TYyfkyzbfrm::b1Click);
    connect(com1, &QComboBox::activated, this, [this] { f1->setCurrentText({}); });
    b1Click();
}

void TYyfkyzbfrm::b1Click()
{
    const AnalysisFilter filter{com1->currentIndex() == 1, f1->currentText().trimmed(),
                                f2->currentText().trimmed(), dt1->date(), dt2->date()};
    try {
        if (!m_analysis.Load(filter)) {
            dt1->setFocus();
            return;
        }
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
        return;
    }
    band->setText(UnitWorkAnalysis::BandCaption(filter));
    const UnitWorkAnalysis::Totals sums = m_analysis.totals();
    m1->setText(sums.pieces.toString(2));
    m2->setText(sums.quantity.toString(2));
    m3->setText(QStringLiteral("￥") + sums.amount.toString(2));
}
