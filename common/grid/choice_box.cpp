#include "common/grid/choice_box.h"

#include <QSignalBlocker>

ChoiceBox::ChoiceBox(const QStringList &choices, bool editable, QWidget *parent)
    : QComboBox(parent)
    , m_choiceCount(int(choices.size()))
{
    addItems(choices);
    setEditable(editable);
    // Inline completion would show a text the field does not hold yet.
    if (editable)
        setCompleter(nullptr);
    setCurrentIndex(-1);
}

void ChoiceBox::setText(const QString &text)
{
    // What a bound box is given to show is no change by the operator.
    const QSignalBlocker quiet(this);
    if (isEditable()) {
        setCurrentIndex(findText(text));
        setEditText(text);
        return;
    }
    // The entry of the previous row's text the list lacks goes.
    while (count() > m_choiceCount)
        removeItem(count() - 1);
    int index = findText(text);
    if (index < 0 && !text.isEmpty()) {
        addItem(text);
        index = count() - 1;
    }
    setCurrentIndex(index);
}
