#pragma once

#include "core/data/field_type.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class Dataset;
class QAbstractItemModel;

// Rows a report reads under a data name: a dataset of a window, or the columns of a grid's
// model. Field names are matched without regard to case, as datasets do.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The stored value, which the report formats by the field's type.
    virtual QVariant value(int row, int field) const = 0;
    virtual FieldType fieldType(int field) const = 0;
    // Caption for a column heading.
    virtual QString caption(int field) const { return fieldNames().value(field); }
    // Reads the rows of a list read page by page that are not read yet, so a printout holds
    // them all; `proceed` hears the rows read after each page and false stops (false returned).
    virtual bool readAll(const std::function<bool(int rowsRead)> &proceed) const
    {
        Q_UNUSED(proceed);
        return true;
    }
    // Whether rowCount() is the whole list's and value() reads a row not read yet (with the
    // rows before it): a print whose page breaks need no row then reads only the pages it lays
    // out.
    virtual bool readsOnDemand() const { return false; }
    int fieldIndex(const QString &name) const;
};

using ReportSourcePtr = std::shared_ptr<const ReportSource>;

// The visible rows of a dataset, read where they are (nothing copied).
ReportSourcePtr DatasetSource(const Dataset *dataset);
// The rows of a list read page by page (Dataset::setPaging) that holds `rowCount` rows in all,
// read on demand: a row not read yet is read with the pages before it when it is asked for.
ReportSourcePtr PagedDatasetSource(const Dataset *dataset, int rowCount);

// The given columns of a model (all when empty), as the grid shows them; fields are named
// "#<column>" and captioned by the model's headers. Columns of a dataset behind the model give
// their stored values and types; other models their display values, typed by the first row.
ReportSourcePtr ModelSource(const QAbstractItemModel *model, const QList<int> &columns = {});

// The source without the given fields (those withheld for want of a right): a layout naming
// one finds no such field and prints nothing there.
ReportSourcePtr WithoutFields(ReportSourcePtr source, const QStringList &withheld);

// Rows built in code, for generated layouts and tests. A field without a type given is typed
// by its value in the first row.
class TableSource : public ReportSource {
public:
    TableSource(QStringList fields, QList<QVariantList> rows, QList<FieldType> types = {})
        : m_fields(std::move(fields))
        , m_rows(std::move(rows))
        , m_types(std::move(types))
    {
    }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override { return m_rows.at(row).value(field); }
    FieldType fieldType(int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QList<FieldType> m_types;
};
