/*
 * Shows one follow-up with its details read-only, takes the attitude, the opinion and the kind of
 * visit, and hands them to the confirmation rules. The constructor loads the panel once and fills
 * the controls from that copy. The outcome of a confirmation then decides whether the dialog stays
 * open or is accepted, which its caller takes as the sign to read its list again.
 */
#include "service/followups/confirm_follow_up_dialog.h"

#include "common/frame/named_button.h"
#include "common/routines/data_module.h"
#include "common/ui/form_helpers.h"
#include "common/ui/window_registry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The box has no parent here; the layout it is added to gives it one, and with that an owner.
QLineEdit *readOnlyBox(const QString &text)
{
    auto *box = new QLineEdit(text);
    box->setReadOnly(true);
    return box;
}

QLineEdit *amountBox(Money amount)
{
    QLineEdit *box = readOnlyBox(amount.toString(2));
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

ConfirmFollowUpDialog::ConfirmFollowUpDialog(const WindowContext &context,
                                             const QString &businessNo, QWidget *parent)
    : QDialog(parent)
    , m_messages(context.messages)
    , m_rules(*context.dm.Connection1(), context.session, context.messages)
{
    setWindowTitle(QStringLiteral("客户业务跟进/回访"));
    // Starts out empty, so the controls below have defined values to show even if the guarded load
    // does not finish.
    FollowUpPanel panel;
    RunGuarded(m_messages, [&] { panel = m_rules.load(businessNo); });

    auto *status = new QLabel(QStringLiteral("请跟进顾客,注意和顾客沟通。"));
    status->setObjectName(QStringLiteral("status"));
    status->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));

    auto *details = new QFormLayout;
    details->addRow(QStringLiteral("业务类别:"), readOnlyBox(panel.reason));
    details->addRow(QStringLiteral("业 务 员:"), readOnlyBox(panel.salesman));
    details->addRow(QStringLiteral("客户名称:"), readOnlyBox(panel.customer));
    details->addRow(QStringLiteral("联 系 人:"), readOnlyBox(panel.contact));
    details->addRow(QStringLiteral("联系电话:"), readOnlyBox(panel.phone));
    details->addRow(QStringLiteral("联系地址:"), readOnlyBox(panel.address));
    details->addRow(QStringLiteral("业务单号:"), readOnlyBox(panel.businessNo));
    details->addRow(QStringLiteral("业务日期:"),
                    readOnlyBox(panel.businessDate.toString(QStringLiteral("yyyy-MM-dd"))));
    details->addRow(QStringLiteral("业务内容:"), readOnlyBox(panel.description));

    e11 = new QComboBox;
    e11->setObjectName(QStringLiteral("e11"));
    e11->addItems(FollowUpAttitudes());
    // No entry is preselected, so the current text is empty until the operator picks one, and the
    // rules refuse an empty attitude. The stored opinion, by contrast, is filled in for editing.
    e11->setCurrentIndex(-1);
    e12 = new QPlainTextEdit(panel.opinion);
    e12->setObjectName(QStringLiteral("e12"));
    e12->setTabChangesFocus(true); // a tab has no place in the opinion; Tab moves on
    e12->setFixedHeight(70);
    details->addRow(QStringLiteral("回访顾客态度："), e11);
    details->addRow(QStringLiteral("顾客意见："), e12);

    auto *strip = new QGroupBox(QStringLiteral("维护提成"));
    strip->setObjectName(QStringLiteral("profitStrip"));
    auto *stripLayout = new QGridLayout(strip);
    visits = new QButtonGroup(this);
    int column = 0;
    // The first element names std::pair so that the braced ones after it take the same type. Each
    // button's id is its VisitKind value, which lets confirm() cast the checked id straight back.
    for (const auto &[caption, kind] : {std::pair{"不计提成", VisitKind::NotCounted},
                                        {"公车上门", VisitKind::CompanyCar},
                                        {"私车上门", VisitKind::PrivateCar}}) {
        auto *radio = new QRadioButton(QString::fromUtf8(caption));
        visits->addButton(radio, int(kind));
        stripLayout->addWidget(radio, 0, column++ * 2, 1, 2);
    }
    // With one button checked from the start, the exclusive group always has a checked id to cast.
    // This is also the kind passed on when the strip is hidden.
    visits->button(int(VisitKind::NotCounted))->setChecked(true);
    const std::pair<const char *, Money> amounts[] = {
        {"核对利润：", panel.profit},   {"已收款：", panel.collected},
        {"上门费：", panel.callOutFee}, {"维护费：", panel.labourFee},
        {"配件费：", panel.partsFee},   {"共收款：", panel.charged()}};
    int cell = 0;
    // Three label and box pairs to a row, below the radio buttons in row 0. Cell 4, the parts fee,
    // lands in row 1 + 4 / 3 = 2, with its label in column (4 % 3) * 2 = 2 and its box in column
    // 3.
    for (const auto &[caption, amount] : amounts) {
        stripLayout->addWidget(new QLabel(QString::fromUtf8(caption)), 1 + cell / 3,
                               (cell % 3) * 2);
        stripLayout->addWidget(amountBox(amount), 1 + cell / 3, (cell % 3) * 2 + 1);
        ++cell;
    }
    // Hidden rather than left out, so confirm() can read the visit buttons for every kind of
    // follow-up.
    strip->setVisible(panel.showsProfit);

    QToolButton *ok = NamedToolButton("RzShapeButton1", QStringLiteral("确认回访"));
    ok->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ok->setMinimumSize(110, 34);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(status);
    layout->addLayout(details);
    layout->addWidget(strip);
    layout->addLayout(buttons);

    // The activated signal comes only from the operator's choice, not from setting the index in
    // code, so the focus moves on only after a real pick.
    connect(e11, &QComboBox::activated, this, [this] { e12->setFocus(); });
    connect(ok, &QToolButton::clicked, this, &ConfirmFollowUpDialog::confirm);
    resize(560, sizeHint().height());
    e11->setFocus();
    ApplyWindowConventions(this);
}

void ConfirmFollowUpDialog::confirm()
{
    // Declined is the outcome that does nothing below, so a guarded call that ends without a
    // result leaves the dialog open with the entries intact.
    ConfirmFollowUp::Outcome outcome = ConfirmFollowUp::Outcome::Declined;
    RunGuarded(m_messages, [&] {
        outcome =
            m_rules.confirm(e11->currentText(), e12->toPlainText(), VisitKind(visits->checkedId()));
    });
    // A missing attitude sends the operator back to the list. A follow-up that is gone closes the
    // dialog as accepted, just like a confirmed one, because the caller's list is out of date in
    // both cases.
    if (outcome == ConfirmFollowUp::Outcome::NoAttitude)
        e11->setFocus();
    else if (outcome == ConfirmFollowUp::Outcome::Confirmed ||
             outcome == ConfirmFollowUp::Outcome::Gone)
        accept();
}
