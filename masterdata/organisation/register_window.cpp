#include "masterdata/organisation/register_window.h"

#include "core/data/dataset_model.h"
#include "core/frame/named_button.h"
#include "core/grid/control_binder.h"
#include "core/grid/data_grid.h"
#include "core/ui/form_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

RegisterWindow::RegisterWindow(Session &session, Messages &messages,
                               std::unique_ptr<RegisterRules> rules, const QString &caption,
                               const QStringList &searchCaptions, const QList<RegisterBox> &boxes,
                               QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_messages(messages)
    , m_rules(std::move(rules))
{
    setWindowTitle(caption);
    Dataset &list = m_rules->list();
    m_binder = new ControlBinder(&list, this);
    connect(m_binder, &ControlBinder::editFailed, this,
            [this](const QString &message) { m_messages.ShowInfo(message); });

    auto *bar = new QToolBar;
    b2 = NamedToolButton("b2", QStringLiteral("新增"));
    b3 = NamedToolButton("b3", QStringLiteral("修改"));
    b4 = NamedToolButton("b4", QStringLiteral("删除"));
    b1 = NamedToolButton("b1", QStringLiteral("退出"));
    for (QWidget *button : {b2, b3, b4})
        bar->addWidget(button);
    bar->addSeparator();
    bar->addWidget(b1);

    auto *searchRow = new QHBoxLayout;
    e10 = new QLineEdit;
    e10->setObjectName(QStringLiteral("e10"));
    searchRow->addWidget(new QLabel(QStringLiteral("查询")));
    searchRow->addWidget(e10, 1);
    for (int i = 0; i < searchCaptions.size(); ++i) {
        auto *kind = new QRadioButton(searchCaptions.at(i));
        kind->setObjectName(QStringLiteral("c%1").arg(i == 2 ? 4 : i + 1));
        kind->setChecked(i == 0);
        m_searchKinds << kind;
        searchRow->addWidget(kind);
    }
    c3 = new QCheckBox(QStringLiteral("包括停用"));
    c3->setObjectName(QStringLiteral("c3"));
    cx1 = NamedToolButton("cx1", QStringLiteral("查询"));
    searchRow->addWidget(c3);
    searchRow->addWidget(cx1);

    grid = new DataGrid;
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_model = new DatasetModel(&list, this);
    m_model->setReadOnly(true);
    m_model->setFlagFields({QStringLiteral("停用"), QStringLiteral("公私")});
    grid->setModel(m_model);
    grid->setMayLeaveRow([this] { return !m_rules->isEditing(); });

    auto *detailPanel = new QWidget;
    detailPanel->setObjectName(QStringLiteral("detailPanel"));
    m_detail = new QGridLayout(detailPanel);
    int row = 0;
    int column = 0;
    for (const RegisterBox &spec : boxes) {
        QWidget *control = nullptr;
        switch (spec.type) {
        case RegisterBox::Type::Line:
        case RegisterBox::Type::ReadOnly: {
            auto *edit = new QLineEdit;
            m_binder->bind(edit, spec.field);
            if (spec.type == RegisterBox::Type::ReadOnly)
                m_binder->setReadOnly(edit, true);
            control = edit;
            break;
        }
        case RegisterBox::Type::Flag: {
            auto *tick = new QCheckBox(spec.caption);
            m_binder->bind(tick, spec.field);
            control = tick;
            break;
        }
        case RegisterBox::Type::Choice: {
            auto *choice = new QComboBox;
            m_binder->bind(choice, spec.field, spec.lookup, spec.keyField, spec.displayField);
            control = choice;
            break;
        }
        }
        control->setObjectName(spec.field);
        m_boxes.insert(spec.field, control);
        if (spec.type != RegisterBox::Type::ReadOnly)
            m_editable << control;
        if (spec.type != RegisterBox::Type::Flag)
            m_detail->addWidget(new QLabel(spec.caption), row, column * 2);
        m_detail->addWidget(control, row, column * 2 + 1);
        if (++column == 3) {
            column = 0;
            ++row;
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(searchRow);
    layout->addWidget(grid, 1);
    layout->addWidget(detailPanel);

    connect(b1, &QToolButton::clicked, this, &QWidget::close);
    connect(b2, &QToolButton::clicked, this, [this] { newOrSave(); });
    connect(b3, &QToolButton::clicked, this, [this] { modifyOrCancel(); });
    connect(b4, &QToolButton::clicked, this, [this] {
        try {
            m_rules->Delete();
        } catch (const std::exception &error) {
            m_messages.ShowError(error);
        }
        showState();
    });
    connect(cx1, &QToolButton::clicked, this, [this] { runSearch(); });
    connect(e10, &QLineEdit::returnPressed, this, [this] {
        if (!e10->text().isEmpty())
            runSearch();
    });
    connect(e10, &QLineEdit::textEdited, this, [this] {
        if (m_session.DeploymentType != QStringLiteral("互联网"))
            runSearch();
    });

    m_rules->Open();
    grid->fitColumnsToContents();
    showState();
}

QSize RegisterWindow::sizeHint() const
{
    return {1000, 640};
}

QWidget *RegisterWindow::box(const QString &field) const
{
    return m_boxes.value(field);
}

void RegisterWindow::showState()
{
    const bool editing = m_rules->isEditing();
    SetEditButtons2(editing ? 0 : 1, b2, b3, grid, b4);
    for (QWidget *control : m_editable)
        m_binder->setReadOnly(control, !editing);
}

void RegisterWindow::newOrSave()
{
    try {
        if (!m_rules->isEditing()) {
            m_rules->New();
            showState();
            if (QWidget *first = m_editable.value(0))
                first->setFocus();
            return;
        }
        QString focus;
        if (m_rules->Save(focus))
            grid->setFocus();
        else if (QWidget *control = box(focus))
            control->setFocus();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
    showState();
}

void RegisterWindow::modifyOrCancel()
{
    if (m_rules->isEditing())
        m_rules->Cancel();
    else
        m_rules->Modify();
    showState();
}

void RegisterWindow::runSearch()
{
    int kind = 0;
    for (int i = 0; i < m_searchKinds.size(); ++i)
        if (m_searchKinds.at(i)->isChecked())
            kind = i;
    try {
        m_rules->Search(kind, e10->text(), c3->isChecked());
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}

void RegisterWindow::closeEvent(QCloseEvent *event)
{
    const QString refusal = m_rules->closingRefusal();
    if (refusal.isEmpty()) {
        event->accept();
        return;
    }
    m_messages.Inform(refusal, QStringLiteral("操作提示!"));
    event->ignore();
}
