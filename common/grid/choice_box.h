#pragma once

#include <QComboBox>
#include <QStringList>

// A text field with a fixed list of values (性别, 学历, 付款, a status): the box offers the
// list; an editable one also takes any text typed into it. A stored text the list lacks (rows
// of older versions) still shows, as one more entry, until another row is shown. Bound
// through `ControlBinder::bind`, the box stores the text shown.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(const QStringList &choices, bool editable = false,
                       QWidget *parent = nullptr);

    QString text() const { return currentText(); }
    void setText(const QString &text);

private:
    int m_choiceCount;
};
