/*
 * Shows the reseller's version, contact fields and logo for editing, and leaves the reading,
 * checking and writing to a ResellerDetails object. load() fills the boxes from that object and
 * has to succeed before there is anything to edit; confirm() hands the box texts back and closes
 * the dialog only when the save is accepted. The logo goes its own way: replaceLogo() passes a
 * chosen picture on at once, without waiting for confirm().
 */
#include "tools/velmor/reseller_details_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

ResellerDetailsWindow::ResellerDetailsWindow(const Installation &installation, Messages &messages,
                                             QWidget *parent)
    : QDialog(parent)
    , m_details(installation, messages)
{
    setFixedSize(354, 397);
    c1 = new QComboBox;
    c1->addItems(ResellerDetails::Versions());
    r1 = new QLineEdit;
    r2 = new QLineEdit;
    r3 = new QLineEdit;
    r4 = new QLineEdit;
    r5 = new QLineEdit;
    Button1 = new QPushButton(QStringLiteral("确定修改"));
    skpic = new QPushButton;
    skpic->setFlat(true);
    skpic->setIconSize(QSize(300, 100));
    skpic->setMinimumHeight(110);
    skpic->setCursor(Qt::PointingHandCursor);

    // The widgets are created without a parent; they become children of the dialog, which then
    // deletes them, once they sit in the layout installed on it.
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("版本："), c1);
    form->addRow(QStringLiteral("公司名称："), r1);
    form->addRow(QStringLiteral("公司网址："), r2);
    form->addRow(QStringLiteral("联系电话："), r3);
    form->addRow(QStringLiteral("联系地址："), r4);
    form->addRow(QStringLiteral("联系 QQ："), r5);
    auto *logoPanel = new QFrame;
    logoPanel->setFrameShape(QFrame::StyledPanel);
    auto *logoLayout = new QVBoxLayout(logoPanel);
    logoLayout->addWidget(skpic);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Button1);
    layout->addWidget(new QLabel(QStringLiteral("单击 logo 图标可以更换你公司自己的 LOGO")));
    layout->addWidget(logoPanel, 1);

    connect(Button1, &QPushButton::clicked, this, &ResellerDetailsWindow::confirm);
    connect(skpic, &QPushButton::clicked, this, &ResellerDetailsWindow::replaceLogo);
}

bool ResellerDetailsWindow::load()
{
    if (!m_details.Show())
        return false;
    const ResellerFields &fields = m_details.fields();
    r1->setText(fields.name);
    r2->setText(fields.site);
    r3->setText(fields.phone);
    r4->setText(fields.address);
    r5->setText(fields.qq);
    // An installation typed otherwise (互联网, or nothing) shows its type until one is chosen.
    const int index = c1->findText(fields.version);
    // c1 is not editable, so setCurrentText() can only select an entry it already has. Without the
    // added item, a type outside Versions() would leave another version selected, and confirm()
    // would save that one.
    if (index < 0)
        c1->addItem(fields.version);
    c1->setCurrentText(fields.version);
    setWindowTitle(m_details.title());
    showLogo();
    return true;
}

void ResellerDetailsWindow::showLogo()
{
    const QPixmap logo(m_details.logoFile());
    // A file that is absent or cannot be decoded gives a null pixmap. The flat button would then
    // look empty, so a text stands in and is cleared again once a logo loads.
    skpic->setIcon(logo);
    skpic->setText(logo.isNull() ? QStringLiteral("LOGO") : QString());
}

void ResellerDetailsWindow::replaceLogo()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("更换 LOGO"), {},
                                                        QStringLiteral("图像文件(*.bmp *.png)"));
    // A cancelled dialog returns an empty string and stops here; a refused replacement leaves the
    // old icon in place.
    if (!chosen.isEmpty() && m_details.ReplaceLogo(chosen))
        showLogo();
}

void ResellerDetailsWindow::confirm()
{
    // While this stays None, no entry of boxes matches and the focus does not move.
    ResellerDetails::Field focus = ResellerDetails::Field::None;
    if (m_details.Save(
            {r1->text(), r2->text(), r3->text(), r4->text(), r5->text(), c1->currentText()},
            &focus)) {
        accept();
        return;
    }
    using Field = ResellerDetails::Field;
    const std::pair<Field, QWidget *> boxes[] = {{Field::Name, r1},  {Field::Site, r2},
                                                 {Field::Phone, r3}, {Field::Address, r4},
                                                 {Field::QQ, r5},    {Field::Version, c1}};
    for (const auto &[field, box] : boxes)
        if (field == focus)
            box->setFocus();
}
