#pragma once

#include "tools/velmor/reseller_details.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// Velmor's one window over ResellerDetails: the version box, the five fields, the confirm button
// and the logo, which a click replaces.
class ResellerDetailsWindow : public QDialog {
    Q_OBJECT
public:
    ResellerDetailsWindow(const Installation &installation, Messages &messages,
                          QWidget *parent = nullptr);
    // Loads the fields and the logo; false (the reason shown) when the tool cannot run.
    bool load();
    ResellerDetails &details() { return m_details; }

    QComboBox *c1;
    QLineEdit *r1, *r2, *r3, *r4, *r5;
    QPushButton *Button1, *skpic;

    // Button1: saves and closes when the checks pass.
    void confirm();

private:
    void showLogo();
    void replaceLogo();

    ResellerDetails m_details;
};
