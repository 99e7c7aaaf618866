#pragma once

#include "tools/ferrix/edition_switch.h"

#include <QDialog>

class QPushButton;

// Ferrix's one dialog "功能转换程序": a button per edition.
class EditionSwitchWindow : public QDialog {
    Q_OBJECT
public:
    EditionSwitchWindow(const Installation &installation, Messages &messages,
                        QWidget *parent = nullptr);
    // Opens the settings; false (the reason shown) when the tool cannot run.
    bool load() { return m_switch.Show(); }

    // Button1, Button5, Button2, Button3, top to bottom.
    QList<QPushButton *> buttons;

private:
    EditionSwitch m_switch;
};
