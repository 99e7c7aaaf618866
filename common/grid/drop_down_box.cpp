#include "common/grid/drop_down_box.h"

#include <QTimer>

void DropDownBox::showPopup()
{
    if (dropped && !m_open)
        dropped(true);
    m_open = true;
    QComboBox::showPopup();
}

void DropDownBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_open)
        return;
    m_open = false;
    // The chosen item is reported after the list hides: widening the rows now would renumber
    // them under that choice.
    if (dropped)
        QTimer::singleShot(0, this, [this] {
            if (dropped)
                dropped(false);
        });
}
