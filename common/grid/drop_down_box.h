#pragma once

#include <QComboBox>

#include <functional>

// A combo box that says when its list drops down and when it has closed up again. A look-up box
// narrows its rows while the list is open (to the operator's branch, say) and shows every row
// again once it has closed, so a stored value of another branch still shows its name.
class DropDownBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Called with true before the list opens and with false after it has closed and the
    // choice made in it has been taken.
    std::function<void(bool open)> dropped;

    void showPopup() override;
    void hidePopup() override;

private:
    bool m_open = false;
};
