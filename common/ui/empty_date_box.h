#pragma once

class QDateTimeEdit;

// A date box that can hold no date: its earliest date stands for none and shows as an empty
// box (a special value text of its own is kept). Tab and Shift+Tab leave it while it is empty,
// as they leave a box with a date: Qt's date box walks its parts with them and, showing the
// special text, finds no part to leave from, so the keyboard stayed in it for good.
void ShowMissingDateAsEmpty(QDateTimeEdit *box);
