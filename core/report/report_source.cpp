/*
 * Lets a report read two kinds of data, a dataset and any item model, through one row-and-field
 * interface. Both sources fix their field list and the money and numeric flags when they are
 * built, while cell values are read live from the data behind them. The lists run in parallel, so
 * one field number indexes names, flags and captions alike. A source does not own its data; once
 * that is destroyed it reports no rows, which is why callers go by rowCount() before they ask for
 * a value.
 */
#include "core/report/report_source.h"

#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/money.h"

#include <QAbstractProxyModel>

// Scans the names in field order, so of two that differ only in case the first wins; -1 means no
// such field.
int ReportSource::fieldIndex(const QString &name) const
{
    // Fetched once before the loop, since fieldNames() is virtual and returns a list by value.
    const QStringList fields = fieldNames();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

class DatasetReportSource : public ReportSource {
public:
    explicit DatasetReportSource(const Dataset *dataset)
        : m_dataset(dataset)
    {
        m_fields = dataset->fieldNames();
        for (const QString &field : std::as_const(m_fields)) {
            m_money << dataset->isMoneyField(field);
            m_numeric << dataset->isNumericField(field);
        }
    }
    // The QPointer turns null when the dataset is destroyed, so the source then simply has no
    // rows.
    int rowCount() const override { return m_dataset ? m_dataset->recordCount() : 0; }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override { return m_dataset->valueAt(row, field); }
    // QList::value gives false for an index outside the list, so a field of -1 from fieldIndex()
    // reads as not money.
    bool isMoneyField(int field) const override { return m_money.value(field); }
    bool isNumericField(int field) const override { return m_numeric.value(field); }
    QString caption(int field) const override
    {
        return m_dataset->displayLabel(m_fields.value(field));
    }

private:
    QPointer<const Dataset> m_dataset;
    QStringList m_fields;
    QList<bool> m_money, m_numeric;
};

// Through proxies (filters, sorting) down to the dataset a grid shows, if there is one.
const DatasetModel *underlyingDatasetModel(const QAbstractItemModel *model, int *column)
{
    while (auto proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        // Row 0 serves as the probe for the column mapping, so a proxy without rows ends the
        // search with nullptr. A proxy that shows source column 3 as its column 1 turns *column
        // from 1 into 3.
        const QModelIndex mapped = proxy->mapToSource(proxy->index(0, *column));
        if (!mapped.isValid())
            return nullptr;
        *column = mapped.column();
        model = proxy->sourceModel();
    }
    return qobject_cast<const DatasetModel *>(model);
}

class ModelReportSource : public ReportSource {
public:
    ModelReportSource(const QAbstractItemModel *model, QList<int> columns)
        : m_model(model)
        , m_columns(std::move(columns))
    {
        // The parameter has been moved from by now, so the member is read; an empty list over a
        // model of three columns becomes 0, 1, 2.
        if (m_columns.isEmpty())
            for (int c = 0; c < model->columnCount(); ++c)
                m_columns << c;
        for (int column : std::as_const(m_columns)) {
            // Captions may repeat or be empty, so fields are named by column.
            m_fields << QStringLiteral("#%1").arg(column);
            m_captions << model->headerData(column, Qt::Horizontal).toString();
            m_money << columnIsMoney(column);
            // Money counts as numeric whatever its alignment. The money flag must be appended
            // first, because last() reads the one for this column.
            m_numeric << (m_money.last() || columnIsNumeric(column));
        }
    }
    int rowCount() const override { return m_model ? m_model->rowCount() : 0; }
    QStringList fieldNames() const override { return m_fields; }
    // The field is a position in m_columns, not a model column: with columns {2, 5}, field 1 is
    // named "#5" and reads model column 5.
    QVariant value(int row, int field) const override
    {
        return m_model->data(m_model->index(row, m_columns.at(field)));
    }
    bool isMoneyField(int field) const override { return m_money.value(field); }
    bool isNumericField(int field) const override { return m_numeric.value(field); }
    QString caption(int field) const override { return m_captions.value(field); }

private:
    bool columnIsMoney(int column) const
    {
        // The search overwrites the column it is given, so it works on a copy and the test of the
        // cell value below still uses the grid's own column.
        int sourceColumn = column;
        if (m_model->rowCount() > 0) {
            if (const DatasetModel *datasetModel = underlyingDatasetModel(m_model, &sourceColumn))
                return datasetModel->dataset() && datasetModel->dataset()->isMoneyField(
                                                      datasetModel->columnField(sourceColumn));
        }
        // Without a dataset underneath, the type of the first row's edit value decides for the
        // whole column; a model with no rows has no money columns.
        return m_model->rowCount() > 0 &&
               m_model->data(m_model->index(0, column), Qt::EditRole).metaType() ==
                   QMetaType::fromType<Money>();
    }
    bool columnIsNumeric(int column) const
    {
        // An alignment set by the model outranks the value type, so a centred column of integers
        // is not numeric here.
        const QVariant align = m_model->data(m_model->index(0, column), Qt::TextAlignmentRole);
        if (align.isValid())
            return Qt::Alignment(align.toInt()) & Qt::AlignRight;
        const QMetaType type = m_model->data(m_model->index(0, column), Qt::EditRole).metaType();
        return type == QMetaType::fromType<int>() || type == QMetaType::fromType<qlonglong>() ||
               type == QMetaType::fromType<double>();
    }

    QPointer<const QAbstractItemModel> m_model;
    QList<int> m_columns;
    QStringList m_fields, m_captions;
    QList<bool> m_money, m_numeric;
};

} // namespace

ReportSourcePtr DatasetSource(const Dataset *dataset)
{
    return std::make_shared<DatasetReportSource>(dataset);
}

ReportSourcePtr ModelSource(const QAbstractItemModel *model, const QList<int> &columns)
{
    return std::make_shared<ModelReportSource>(model, columns);
}
