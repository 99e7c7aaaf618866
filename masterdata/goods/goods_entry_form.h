#pragma once

#include "masterdata/goods/goods_rules.h"

#include <QHash>
#include <QWidget>

class ControlBinder;
class DataGrid;
class DatasetModel;
class Dataset;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The boxes of one goods entry, bound to a goods dataset, with the similar-goods list under
// the name and the pack/loose link: the register's detail panel and the quick editor's page.
class GoodsEntryForm : public QWidget {
    Q_OBJECT
public:
    GoodsEntryForm(Dataset &entry, Dataset &similar, const char *confirmLinkCaption,
                   QWidget *parent = nullptr);

    // The box a refusal names (a field, or e29/e30); nullptr when there is none.
    QWidget *box(const QString &name) const { return m_boxes.value(name); }
    void setEditable(bool editable);
    void setLists(const QStringList &categories, const QStringList &units,
                  const QStringList &looseUnits, const QStringList &notes);
    void showLink(const LinkDisplay &link);
    void showSimilar(bool shown);
    void focusBox(const QString &name);

    QCheckBox *c15;
    QToolButton *RzBitBtn1, *XPButton2, *b15, *b16;

signals:
    void nameEdited(const QString &name);
    void linkBoxesEdited(const QString &ratio, const QString &looseUnit);
    void similarChosen();

private:
    QLineEdit *lineBox(const char *field, int maxLength);

    ControlBinder *m_binder;
    DataGrid *g5;
    QHash<QString, QWidget *> m_boxes;
    QGroupBox *m_linkBox;
    QLineEdit *e29, *e30;
    QLabel *e27;
};
