/*
 * Builds the edition dialog from the list of editions; a click stores that edition and closes the
 * dialog only if the write succeeded.
 */
#include "tools/ferrix/edition_switch_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EditionSwitchWindow::EditionSwitchWindow(const Installation &installation, Messages &messages,
                                         QWidget *parent)
    : QDialog(parent)
    , m_switch(installation, messages)
{
    setWindowTitle(QStringLiteral("功能转换程序"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择你要转换的软件版本")));
    layout->addWidget(new QLabel(QStringLiteral("转换后重启软件生效")));
    for (const Edition &edition : Editions()) {
        auto *button = new QPushButton(edition.name);
        layout->addWidget(button);
        buttons << button;
        // The handler keeps a reference to the edition, so the list's elements must outlive the
        // window.
        connect(button, &QPushButton::clicked, this, [this, &edition] {
            if (m_switch.Switch(edition))
                accept();
        });
    }
    // The classic 180 wide, as tall as its buttons need.
    setFixedSize(sizeHint().expandedTo(QSize(180, 220)));
}
