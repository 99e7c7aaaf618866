#pragma once

#include "core/data/dataset.h"

#include <QWidget>

class DataGrid;
class DataModule;
class Messages;

// A list that drops down under a box of an entry page (hidden at start): the operations of the
// piece-work page, the items of the penalty and bonus pages. The page fills it; a double click
// or a click, as the page asks, makes the clicked row current, takes it and hides the list;
// Enter takes the current row.
class PickPanel : public QWidget {
    Q_OBJECT
public:
    struct Column {
        const char *field;
        const char *caption;
    };
    PickPanel(DataModule &dm, Messages &messages, const QString &gridName,
              const QList<Column> &columns, bool takesOnClick, QWidget *parent = nullptr);

    Dataset &rows() { return m_rows; }
    DataGrid *grid;

    // Reads the rows of `sql`; false (told) when the read failed.
    bool Load(const QString &sql, const SqlParams &params);
    // Shows the list when hidden, hides it when shown.
    void toggle() { setVisible(!isVisible()); }

signals:
    // The current row was taken.
    void taken();

private:
    DataModule &m_dm;
    Messages &m_messages;
    Dataset m_rows;
};
