#pragma once

#include <QWidget>

// Stand-ins for windows of later subsystems, under their class names, so that the main
// window's tests can open, close and drive them.

// A register whose input is being entered refuses to close while `editing`.
class TCusfrm : public QWidget {
    Q_OBJECT
public:
    bool editing = false;

protected:
    void closeEvent(QCloseEvent *event) override;
};

class TProVfrm : public QWidget {
    Q_OBJECT
};

// The employee window with its fixed-pay panel, toggled by b10Click.
class TEmpfrm : public QWidget {
    Q_OBJECT
public:
    bool fixedPayShown = false;
    Q_INVOKABLE void b10Click() { fixedPayShown = !fixedPayShown; }
};
