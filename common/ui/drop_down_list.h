#pragma once

#include <functional>

class QAbstractItemView;
class QApplication;
class QObject;
class QWidget;

// Makes `list` one that drops down from `opener` (the "..." button that shows it, the search
// box whose matches it lists). While it shows, Escape in it or in its opener closes it, as
// Escape closes a combo box's open list, and gives the keyboard back to the opener: the
// window's own Escape (a shortcut, its closing with its question) is not told of that press.
// `close` hides the list where its owner keeps whether it shows; by default it hides itself.
void DropsDown(QAbstractItemView *list, QWidget *opener, std::function<void()> close = {});

// Escape while a popup is open (a combo box's list, a menu, a calendar) closes that popup
// alone: the key is claimed for it before any window's Escape shortcut can take it. Lifted
// when `owner` is deleted.
void KeepEscapeInPopups(QApplication &application, QObject *owner);
