#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class ChoiceBox;
class ControlDelegate;
class Dataset;
class DatasetModel;
class QCheckBox;
class QComboBox;
class QDataWidgetMapper;
class QDateEdit;
class QLineEdit;
class QWidget;
class TEhCurrencyEdit;

// Binds a window's controls to fields of a dataset's current row: each control shows its field
// and follows the row (moves, post, cancel, a rollback); what the operator changes goes into
// the edit buffer at once (the dataset enters the edit state on the first change), so a post
// at any moment writes what the controls show. Windows write fields, never bound controls.
// Controls are mapped through a QDataWidgetMapper over a DatasetModel of every field.
class ControlBinder : public QObject {
    Q_OBJECT
public:
    explicit ControlBinder(Dataset *dataset, QObject *parent = nullptr);
    ~ControlBinder() override;

    // The field's text as it is.
    void bind(QLineEdit *edit, const QString &field);
    // A flag: checked when the value is not 0; stores 1 or 0.
    void bind(QCheckBox *box, const QString &field);
    // A date field. A null date shows the minimum date, and so reads back when the control
    // has a special value text for it.
    void bind(QDateEdit *edit, const QString &field);
    // Lists `displayField` of the lookup's rows and stores the chosen row's `keyField`; the
    // list follows the lookup's rows.
    void bind(QComboBox *box, const QString &field, Dataset *lookup, const QString &keyField,
              const QString &displayField);
    // A text field with a fixed list of values; the box stores the text it shows.
    void bind(ChoiceBox *box, const QString &field);
    // A money field in a ledger-style editor, which must live as long as the binder.
    void bind(TEhCurrencyEdit *edit, const QString &field);

    // A read-only control shows its field and takes no input (check and combo boxes, which
    // have no read-only mode, are disabled).
    void setReadOnly(QWidget *control, bool readOnly);
    void setReadOnly(TEhCurrencyEdit *control, bool readOnly);

signals:
    // The dataset refused an edit; the control shows the field's value again.
    void editFailed(const QString &message);

private:
    struct Binding;

    Binding &add(QWidget *widget, const QString &field);
    Binding *find(const void *control);
    void mapFields();
    int currentRow() const;
    // The model's cell of the binding's field in the current row; invalid when there is none.
    QModelIndex currentCell(const Binding &binding) const;
    void refresh();
    void refreshCurrency(Binding &binding);
    void fillLookup(Binding &binding);
    void commit(QWidget *widget);
    void commitCurrency(Binding &binding);

    QPointer<Dataset> m_dataset;
    DatasetModel *m_model;
    QDataWidgetMapper *m_mapper;
    ControlDelegate *m_delegate;
    std::vector<std::unique_ptr<Binding>> m_bindings;
    bool m_refreshing = false;
};
