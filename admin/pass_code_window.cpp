/*
 * Shows one operator's present code beside a proposed one and passes the user's choice to
 * PassCode. The dialog only moves text between the boxes and that logic: showing it fills both
 * boxes, b1 draws another proposal, and b2 closes the dialog once the code is stored.
 */
#include "admin/pass_code_window.h"

#include "core/data/db_error.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBmsrfrm::TBmsrfrm(DataModule &dm, Messages &messages, int operatorId, QString operatorName,
                   QString currentCode, QWidget *parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_logic(dm, messages, operatorId, std::move(operatorName), std::move(currentCode))
{
    setWindowTitle(QStringLiteral("修改操作员通行操作代码(25字符以内)"));
    e1 = new QLineEdit;
    e1->setObjectName(QStringLiteral("e1"));
    e1->setReadOnly(true);
    // QLineEdit cuts longer text to this length, whether it is typed or set by the program.
    e1->setMaxLength(25);
    e2 = new QLineEdit;
    e2->setObjectName(QStringLiteral("e2"));
    e2->setMaxLength(25);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原操作代码:"), e1);
    form->addRow(QStringLiteral("新操作代码:"), e2);

    b1 = new QPushButton(QStringLiteral("随机生成"));
    b1->setObjectName(QStringLiteral("b1"));
    b2 = new QPushButton(QStringLiteral("确定修改"));
    b2->setObjectName(QStringLiteral("b2"));
    // Enter confirms the code in the box; it never replaces it with a random one, not even
    // while 随机生成 has the focus.
    b2->setDefault(true);
    b1->setAutoDefault(false);
    b3 = new QPushButton(QStringLiteral("退出"));
    b3->setObjectName(QStringLiteral("b3"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(b1);
    buttons->addStretch();
    buttons->addWidget(b2);
    buttons->addWidget(b3);

    // Installing the layout on the dialog makes it the parent of the widgets created above without
    // one, so it deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(b1, &QPushButton::clicked, this, [this] { e2->setText(m_logic.Generate()); });
    connect(b2, &QPushButton::clicked, this, &TBmsrfrm::confirm);
    connect(b3, &QPushButton::clicked, this, &QDialog::reject);
}

void TBmsrfrm::showEvent(QShowEvent *event)
{
    // The boxes are filled on showing, not on construction, so a dialog shown again after a change
    // has the code just stored and a new proposal.
    QDialog::showEvent(event);
    e1->setText(m_logic.currentCode());
    e2->setText(m_logic.Generate());
    e2->setFocus();
}

void TBmsrfrm::confirm()
{
    // False keeps the dialog open with the typed code still in the box. A database error is shown
    // here because an exception must not travel through Qt's event loop.
    try {
        if (m_logic.Confirm(e2->text()))
            accept();
    } catch (const std::exception &error) {
        m_messages.ShowError(error);
    }
}
