#pragma once

#include <QAbstractItemView>
#include <QObject>

class QApplication;
class QTableView;

// The keys of a list that a double click takes: Enter on its current row (and Space on a tree
// node) takes that row as the double click does. Made once per list, at the first call.
class PickKeys : public QObject {
    Q_OBJECT
public:
    static PickKeys *of(QAbstractItemView *view);

signals:
    void picked(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PickKeys(QAbstractItemView *view);
    QAbstractItemView *m_view;
};

// What a double click on a row of `view` does, Enter on its current row does too (Space too on
// a tree node), so a clerk at the keys picks what a mouse picks. `handler` is a slot of
// `context` or a callable, given the row's index or nothing.
template <typename Context, typename Handler>
void OnPick(QAbstractItemView *view, const Context *context, Handler handler)
{
    QObject::connect(view, &QAbstractItemView::doubleClicked, context, handler);
    QObject::connect(PickKeys::of(view), &PickKeys::picked, context, handler);
}

// Moves the keyboard into `list` while it shows rows, the first row current when none is; false
// when it shows none.
bool EnterList(QAbstractItemView *list);
// Down in a search box moves the keyboard into the list of what it found while that list shows
// rows; the first row becomes current when none is.
void DownEntersList(QWidget *searchBox, QAbstractItemView *list);

// Gives the keyboard to the first box of `form` that takes text (its search box while its other
// boxes are closed), else to its first control that Tab reaches. For a click on a picture that
// asks something (an approval stamp taken back): a picture never takes the keyboard, which is
// left where the platform puts it after the message boxes, on no control of the window, and
// Escape would not close it.
void KeyboardToFirstBox(QWidget *form);

// Whether Tab (next) or Shift+Tab moves to another cell of `table` rather than out of it: a
// table that edits nothing is one stop, and past its last cell a table view would start over
// at its first (and the other way round), so there it is left.
bool TabStaysInCells(QTableView *table, bool next);

// The rules every window of the program keeps to, installed on the application object:
// - a box the program moves the keyboard into has its whole text selected, as a box reached by
//   Tab has, so what is typed next replaces it (a click still places the cursor); so has the
//   box (or cell editor) the keyboard comes back to after a message box of the program, whose
//   question or refusal was about it;
// - when a dialog or a window of its own closes, the window that opened it gets the keyboard
//   back, with the control that had it;
// - Tab and Shift+Tab pass a table that edits nothing as they pass a box, and leave a table that
//   edits its cells past its last cell (Shift+Tab: its first), from an open cell editor too;
// - Escape while a popup is open closes the popup alone (KeepEscapeInPopups).
// Answers the rules' object: deleting it lifts them (a test of one window).
QObject *InstallKeyboardRules(QApplication &application);
