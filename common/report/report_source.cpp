/*
 * Gives reports one way to read rows by row and field index, whether they come from a dataset, a
 * paged dataset, a grid's model or a table built in code. The factory functions hand out the
 * classes as shared ReportSource pointers. Names, captions of models and types are taken when a
 * source is built, while values are read from the live object at each call. Datasets and models
 * are watched by QPointer, so a source that outlives its object has no rows instead of a dangling
 * pointer.
 */
#include "common/report/report_source.h"

#include "core/data/dataset.h"
#include "core/data/dataset_model.h"
#include "core/data/field_format.h"

#include <QAbstractProxyModel>

// The first match wins when names differ only by case or repeat; -1 means no such field.
int ReportSource::fieldIndex(const QString &name) const
{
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
        // Names and types are copied in the same order, so one index serves both lists, even after
        // the dataset is gone.
        m_fields = dataset->fieldNames();
        for (const QString &field : std::as_const(m_fields))
            m_types << dataset->fieldType(field);
    }
    int rowCount() const override { return m_dataset ? m_dataset->recordCount() : 0; }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override
    {
        return m_dataset ? m_dataset->valueAt(row, field) : QVariant();
    }
    FieldType fieldType(int field) const override { return m_types.value(field); }
    QString caption(int field) const override
    {
        return m_dataset ? m_dataset->displayLabel(m_fields.value(field)) : m_fields.value(field);
    }
    bool readAll(const std::function<bool(int rowsRead)> &proceed) const override
    {
        // With the dataset gone there is nothing left to read, which counts as done.
        return !m_dataset || dataset()->fetchAll(proceed);
    }

protected:
    // Reading pages changes which rows are held, not the list.
    Dataset *dataset() const { return const_cast<Dataset *>(m_dataset.data()); }

private:
    QPointer<const Dataset> m_dataset;
    QStringList m_fields;
    QList<FieldType> m_types;
};

// A list read page by page whose rows the caller counted: a row asked for is read with the pages
// before it. Rows gone from the list since they were counted print empty.
class PagedDatasetReportSource : public DatasetReportSource {
public:
    PagedDatasetReportSource(const Dataset *dataset, int rowCount)
        : DatasetReportSource(dataset)
        , m_rowCount(rowCount)
    {
    }
    // The rows held once every page is read.
    int rowCount() const override
    {
        const Dataset *list = dataset();
        // Until the last page is read the caller's count stands; then the rows held decide. If 95
        // were counted and 90 arrive, the answer drops from 95 to 90 at the end.
        return list && !list->canFetchMore() ? list->recordCount() : m_rowCount;
    }
    QVariant value(int row, int field) const override
    {
        Dataset *list = dataset();
        // With pages of 50 and the first one held, row 120 takes two more. The loop also ends when
        // no page is left, and the row may then still be missing.
        while (list && row >= list->recordCount() && list->canFetchMore())
            list->fetchMore();
        return DatasetReportSource::value(row, field);
    }
    bool readsOnDemand() const override { return true; }

private:
    int m_rowCount;
};

// Through proxies (filters, sorting) down to the dataset a grid shows, if there is one.
const DatasetModel *underlyingDatasetModel(const QAbstractItemModel *model, int *column)
{
    // The column goes in as the outer model's and comes out as the dataset model's, translated at
    // each proxy. Mapping needs a real cell, so row 0 must exist and callers check rowCount first.
    // On a null result the column may already be partly translated and must not be used.
    while (auto proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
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
        if (m_columns.isEmpty())
            for (int c = 0; c < model->columnCount(); ++c)
                m_columns << c;
        // Names, captions, types and roles grow together, one entry for each column, so a field
        // index fits all of them.
        for (int column : std::as_const(m_columns)) {
            // Captions may repeat or be empty, so fields are named by column.
            m_fields << QStringLiteral("#%1").arg(column);
            m_captions << model->headerData(column, Qt::Horizontal).toString();
            describeColumn(column);
        }
    }
    int rowCount() const override { return m_model ? m_model->rowCount() : 0; }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override
    {
        if (!m_model)
            return {};
        // The field index is turned into the model's column: with columns {4, 2}, field 1 reads
        // column 2.
        return m_model->data(m_model->index(row, m_columns.at(field)), m_roles.at(field));
    }
    FieldType fieldType(int field) const override { return m_types.value(field); }
    QString caption(int field) const override { return m_captions.value(field); }
    bool readAll(const std::function<bool(int rowsRead)> &proceed) const override
    {
        // The dataset is looked for through the first column; without one behind the model there
        // is nothing to fetch and the answer is true.
        int column = m_columns.value(0);
        const DatasetModel *datasetModel =
            m_model && m_model->rowCount() > 0 ? underlyingDatasetModel(m_model, &column) : nullptr;
        return !datasetModel || !datasetModel->dataset() ||
               datasetModel->dataset()->fetchAll(proceed);
    }

private:
    void describeColumn(int column)
    {
        // A copy is translated, so the fallback below still has the model's own column.
        int sourceColumn = column;
        const DatasetModel *datasetModel =
            m_model->rowCount() > 0 ? underlyingDatasetModel(m_model, &sourceColumn) : nullptr;
        if (datasetModel && datasetModel->dataset()) {
            m_types << datasetModel->dataset()->fieldType(datasetModel->columnField(sourceColumn));
            m_roles << Qt::EditRole;
            return;
        }
        // A model without rows gives no value to tell the type from, so the default type stays
        // even if rows come later.
        m_types << (m_model->rowCount() > 0
                        ? FieldTypeOfValues(m_model->data(m_model->index(0, column)).metaType())
                        : FieldType());
        m_roles << Qt::DisplayRole;
    }

    QPointer<const QAbstractItemModel> m_model;
    QList<int> m_columns;
    QStringList m_fields, m_captions;
    QList<FieldType> m_types;
    QList<int> m_roles; // stored values of a dataset, else what the model shows
};

// Another source's fields but the withheld ones, each kept field read by its own index.
class FieldsKeptSource : public ReportSource {
public:
    FieldsKeptSource(ReportSourcePtr source, const QStringList &withheld)
        : m_source(std::move(source))
    {
        const QStringList fields = m_source->fieldNames();
        // Kept fields are numbered anew: of id, price and name without price, m_kept is {0, 2},
        // and field 1 reads field 2 of the inner source. Reading by index keeps fields with equal
        // names apart.
        for (int field = 0; field < fields.size(); ++field)
            if (!withheld.contains(fields.at(field), Qt::CaseInsensitive)) {
                m_kept << field;
                m_fields << fields.at(field);
            }
    }
    int rowCount() const override { return m_source->rowCount(); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override
    {
        return m_source->value(row, m_kept.at(field));
    }
    FieldType fieldType(int field) const override { return m_source->fieldType(m_kept.at(field)); }
    QString caption(int field) const override { return m_source->caption(m_kept.at(field)); }
    bool readAll(const std::function<bool(int rowsRead)> &proceed) const override
    {
        return m_source->readAll(proceed);
    }
    bool readsOnDemand() const override { return m_source->readsOnDemand(); }

private:
    ReportSourcePtr m_source;
    QList<int> m_kept;
    QStringList m_fields;
};

} // namespace

ReportSourcePtr WithoutFields(ReportSourcePtr source, const QStringList &withheld)
{
    // With nothing withheld the source itself is returned, not a wrapper.
    if (withheld.isEmpty())
        return source;
    return std::make_shared<FieldsKeptSource>(std::move(source), withheld);
}

ReportSourcePtr DatasetSource(const Dataset *dataset)
{
    return std::make_shared<DatasetReportSource>(dataset);
}

ReportSourcePtr PagedDatasetSource(const Dataset *dataset, int rowCount)
{
    return std::make_shared<PagedDatasetReportSource>(dataset, rowCount);
}

ReportSourcePtr ModelSource(const QAbstractItemModel *model, const QList<int> &columns)
{
    return std::make_shared<ModelReportSource>(model, columns);
}

FieldType TableSource::fieldType(int field) const
{
    // The type list may be shorter than the fields: with two types for three fields, field 2 is
    // typed by its value in the first row, or gets the default type when there are no rows.
    if (field < m_types.size())
        return m_types.at(field);
    return m_rows.isEmpty() ? FieldType()
                            : FieldTypeOfValues(m_rows.first().value(field).metaType());
}
