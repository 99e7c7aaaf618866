#include "common/grid/control_binder.h"

#include "common/grid/choice_box.h"
#include "common/grid/column_validator.h"
#include "common/grid/currency_cell.h"
#include "common/ui/empty_date_box.h"
#include "core/data/dataset.h"
#include "core/data/dataset_filter.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace {

// The date a date control shows; null while it shows its special value text.
QDate ShownDate(const QDateTimeEdit *edit)
{
    const QDate date = edit->date();
    return date == edit->minimumDate() && !edit->specialValueText().isEmpty() ? QDate() : date;
}

bool FlagSet(const QVariant &value)
{
    return value.toInt() != 0;
}

// The list row of the lookup row whose key is the value; -1 for none.
int LookupRow(const QComboBox *box, const QVariant &value)
{
    if (value.isNull())
        return -1;
    for (int row = 0; row < box->count(); ++row) {
        if (SameFieldValue(box->itemData(row), value))
            return row;
    }
    return -1;
}

// A number box shows its value as numbers show everywhere (money with two decimals, quantities
// to their scale), keeping every decimal the value has, so reading it back changes nothing.
QString BoxText(const QVariant &value, FieldType type)
{
    if (type.kind == FieldType::Kind::Money) {
        if (const std::optional<Money> amount = Money::fromValue(value))
            return MoneyEntryText(*amount);
    } else if (type.isDecimal()) {
        if (const std::optional<QString> text = FieldValueText(value, type))
            return *text;
    }
    return value.toString();
}

// Whether a box's text stands for the value: its text, or in a number box the same number
// ("1" typed for 1.00 stays as typed).
bool ShowsText(const QLineEdit *edit, const QVariant &value, FieldType type)
{
    if (edit->text() == BoxText(value, type))
        return true;
    const std::optional<Money> typed = Money::parse(edit->text());
    const std::optional<Money> held = Money::fromValue(value);
    return type.isDecimal() && typed && held && *typed == *held;
}

// Whether the control shows the value already. Showing it again would move the cursor of the
// line being typed in, and reading it back would write a value nobody changed.
bool Shows(const QWidget *control, const QVariant &value, FieldType type)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return ShowsText(edit, value, type);
    if (const auto *box = qobject_cast<const ChoiceBox *>(control))
        return box->text() == value.toString();
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked() == FlagSet(value);
    if (const auto *edit = qobject_cast<const QDateTimeEdit *>(control))
        return ShownDate(edit) == value.toDate();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentIndex() == LookupRow(box, value);
    return true;
}

void Show(QWidget *control, const QVariant &value, FieldType type)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(BoxText(value, type));
    else if (auto *box = qobject_cast<ChoiceBox *>(control))
        box->setText(value.toString());
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(FlagSet(value));
    else if (auto *edit = qobject_cast<QDateTimeEdit *>(control))
        edit->setDate(value.toDate().isValid() ? value.toDate() : edit->minimumDate());
    else if (auto *box = qobject_cast<QComboBox *>(control))
        box->setCurrentIndex(LookupRow(box, value));
}

// What the control stores in its field.
QVariant ControlValue(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const ChoiceBox *>(control))
        return box->text();
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return box->isChecked() ? 1 : 0;
    if (const auto *edit = qobject_cast<const QDateTimeEdit *>(control))
        return ShownDate(edit).isValid() ? QVariant(ShownDate(edit)) : QVariant();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentData();
    return {};
}

// The type of the field a mapped cell holds.
FieldType TypeOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    return model && model->dataset()
               ? model->dataset()->fieldType(model->columnField(index.column()))
               : FieldType();
}

Money MoneyOf(const QVariant &value)
{
    return Money::fromValue(value).value_or(Money()).rounded(2);
}

} // namespace

// Moves values between the controls and the model for the mapper. The binder commits each
// change as it happens, so leaving a control or pressing Enter or Escape commits nothing more.
class ControlDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QVariant value = index.isValid() ? index.data(Qt::EditRole) : QVariant();
        const FieldType type = TypeOf(index);
        if (!Shows(editor, value, type))
            Show(editor, value, type);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        if (!Shows(editor, index.data(Qt::EditRole), TypeOf(index)))
            model->setData(index, ControlValue(editor));
    }
    void commit(QWidget *editor) { emit commitData(editor); }

protected:
    bool eventFilter(QObject *, QEvent *) override { return false; }
};

struct ControlBinder::Binding {
    QString field;
    QPointer<QWidget> widget;
    TEhCurrencyEdit *currency = nullptr;
    QPointer<Dataset> lookup;
    QString keyField;
    QString displayField;
    bool readOnly = false;
};

ControlBinder::ControlBinder(Dataset *dataset, QObject *parent)
    : QObject(parent)
    , m_dataset(dataset)
    , m_model(new DatasetModel(dataset, this))
    , m_mapper(new QDataWidgetMapper(this))
    , m_delegate(new ControlDelegate(this))
{
    m_mapper->setModel(m_model);
    m_mapper->setItemDelegate(m_delegate);
    connect(m_model, &QAbstractItemModel::modelReset, this, &ControlBinder::mapFields);
    connect(m_model, &DatasetModel::editFailed, this, &ControlBinder::editFailed);
    // The mapper shows a changed row by itself; the row it shows and the money editors, which
    // it does not know, follow the dataset from here.
    connect(dataset, &Dataset::afterScroll, this, &ControlBinder::refresh);
    connect(dataset, &Dataset::afterCancel, this, &ControlBinder::refresh);
    connect(dataset, &Dataset::rowsReset, this, &ControlBinder::refresh);
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_dataset->recNo())
            refresh();
    });
}

ControlBinder::~ControlBinder() = default;

void ControlBinder::bind(QLineEdit *edit, const QString &field)
{
    add(edit, field);
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { commit(edit); });
    refresh();
}

void ControlBinder::bind(QCheckBox *box, const QString &field)
{
    add(box, field);
    connect(box, &QCheckBox::clicked, this, [this, box] { commit(box); });
    refresh();
}

void ControlBinder::bind(QDateEdit *edit, const QString &field)
{
    add(edit, field);
    // A missing date shows as an empty box, not as the control's earliest date.
    ShowMissingDateAsEmpty(edit);
    // A date edit tells no user change apart from a set date; refresh() sets them guarded.
    connect(edit, &QDateEdit::dateChanged, this, [this, edit] { commit(edit); });
    refresh();
}

void ControlBinder::bind(QComboBox *box, const QString &field, Dataset *lookup,
                         const QString &keyField, const QString &displayField)
{
    Binding &binding = add(box, field);
    binding.lookup = lookup;
    binding.keyField = keyField;
    binding.displayField = displayField;
    connect(box, &QComboBox::activated, this, [this, box] { commit(box); });
    const auto refill = [this, &binding] { fillLookup(binding); };
    connect(lookup, &Dataset::rowsReset, this, refill);
    connect(lookup, &Dataset::rowInserted, this, refill);
    connect(lookup, &Dataset::rowRemoved, this, refill);
    connect(lookup, &Dataset::rowChanged, this, refill);
    fillLookup(binding);
}

void ControlBinder::bind(ChoiceBox *box, const QString &field)
{
    add(box, field);
    connect(box, &QComboBox::activated, this, [this, box] { commit(box); });
    // Typing into an editable box; refresh() shows values guarded.
    connect(box, &QComboBox::editTextChanged, this, [this, box] { commit(box); });
    refresh();
}

void ControlBinder::bind(TEhCurrencyEdit *edit, const QString &field)
{
    m_bindings.push_back(std::make_unique<Binding>());
    Binding *binding = m_bindings.back().get();
    binding->field = field;
    binding->currency = edit;
    // The editor is no QObject: its change callback checks that the binder is still there,
    // and keeps calling the one set before.
    edit->OnChange = [binder = QPointer(this), binding, previous = std::move(edit->OnChange)] {
        if (previous)
            previous();
        if (binder)
            binder->commitCurrency(*binding);
    };
    refresh();
}

void ControlBinder::setReadOnly(QWidget *control, bool readOnly)
{
    Binding *binding = find(control);
    if (!binding)
        return;
    binding->readOnly = readOnly;
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setReadOnly(readOnly);
    else if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(control))
        spinBox->setReadOnly(readOnly);
    else
        control->setEnabled(!readOnly);
}

void ControlBinder::setReadOnly(TEhCurrencyEdit *control, bool readOnly)
{
    if (Binding *binding = find(control))
        binding->readOnly = readOnly;
}

ControlBinder::Binding &ControlBinder::add(QWidget *widget, const QString &field)
{
    m_bindings.push_back(std::make_unique<Binding>());
    Binding &binding = *m_bindings.back();
    binding.field = field;
    binding.widget = widget;
    mapFields();
    return binding;
}

ControlBinder::Binding *ControlBinder::find(const void *control)
{
    for (const auto &binding : m_bindings) {
        if (binding->widget.data() == control || binding->currency == control)
            return binding.get();
    }
    return nullptr;
}

namespace {

// The box a text is typed into: a line edit, or an editable list's own line.
QLineEdit *textEditOf(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    auto *box = qobject_cast<QComboBox *>(control);
    return box ? box->lineEdit() : nullptr;
}

} // namespace

void ControlBinder::mapFields()
{
    // The model shows every field in the dataset's order. A field the dataset lacks (while it
    // is closed) maps to no column, and its control shows nothing.
    // A text box takes only what its column holds, known once the dataset is open.
    for (const auto &binding : m_bindings) {
        if (!binding->widget)
            continue;
        m_mapper->addMapping(binding->widget,
                             m_dataset ? m_dataset->fieldIndex(binding->field) : -1);
        if (QLineEdit *edit = textEditOf(binding->widget); edit && m_dataset)
            LimitToColumn(edit, m_dataset->columnRule(binding->field));
    }
}

int ControlBinder::currentRow() const
{
    // While the rows are reset the dataset's row number may still count the old rows; the
    // afterScroll that follows brings the new one.
    const int row = m_dataset ? m_dataset->recNo() : -1;
    return row < m_model->rowCount() ? row : -1;
}

void ControlBinder::refresh()
{
    const QScopedValueRollback refreshing(m_refreshing, true);
    if (const int row = currentRow(); row >= 0)
        m_mapper->setCurrentIndex(row);
    else
        m_mapper->revert(); // no current row: the controls show nothing
    for (const auto &binding : m_bindings) {
        if (binding->currency)
            refreshCurrency(*binding);
    }
}

void ControlBinder::refreshCurrency(Binding &binding)
{
    const QScopedValueRollback refreshing(m_refreshing, true);
    const QModelIndex index = currentCell(binding);
    const Money value = index.isValid() ? MoneyOf(index.data(Qt::EditRole)) : Money();
    if (binding.currency->Value() != value)
        binding.currency->setValue(value);
}

void ControlBinder::fillLookup(Binding &binding)
{
    auto *box = qobject_cast<QComboBox *>(binding.widget);
    const Dataset *lookup = binding.lookup;
    if (!box)
        return;
    {
        const QScopedValueRollback refreshing(m_refreshing, true);
        box->clear();
        if (lookup && lookup->hasField(binding.keyField) &&
            lookup->hasField(binding.displayField)) {
            for (int row = 0; row < lookup->recordCount(); ++row)
                box->addItem(lookup->valueAt(row, binding.displayField).toString(),
                             lookup->valueAt(row, binding.keyField));
        }
    }
    refresh();
}

void ControlBinder::commit(QWidget *widget)
{
    if (m_refreshing)
        return;
    // A number typed half ("-", ".") is written once it is one; until then the box keeps it.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget);
        edit && !edit->hasAcceptableInput())
        return;
    const Binding *binding = find(widget);
    if (binding && !binding->readOnly)
        m_delegate->commit(widget);
    // The control shows what the dataset holds now: the change, or the value it kept.
    refresh();
}

void ControlBinder::commitCurrency(Binding &binding)
{
    if (m_refreshing)
        return;
    const QModelIndex index = currentCell(binding);
    if (!binding.readOnly && index.isValid() &&
        MoneyOf(index.data(Qt::EditRole)) != binding.currency->Value())
        m_model->setData(index, QVariant::fromValue(binding.currency->Value()));
    refreshCurrency(binding);
}

QModelIndex ControlBinder::currentCell(const Binding &binding) const
{
    return m_model->index(currentRow(), m_dataset ? m_dataset->fieldIndex(binding.field) : -1);
}
