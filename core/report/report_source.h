#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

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
    virtual QVariant value(int row, int field) const = 0;
    virtual bool isMoneyField(int field) const = 0;
    // Caption for a column heading.
    virtual QString caption(int field) const { return fieldNames().value(field); }
    // Right-aligned columns: money and other numbers.
    virtual bool isNumericField(int field) const { return isMoneyField(field); }
    int fieldIndex(const QString &name) const;
};

using ReportSourcePtr = std::shared_ptr<const ReportSource>;

// The visible rows of a dataset, read where they are (nothing copied).
ReportSourcePtr DatasetSource(const Dataset *dataset);

// The given columns of a model (all when empty), as the grid shows them; fields are named
// "#<column>" and captioned by the model's headers.
ReportSourcePtr ModelSource(const QAbstractItemModel *model, const QList<int> &columns = {});

// Rows built in code, for generated layouts and tests.
class TableSource : public ReportSource {
public:
    TableSource(QStringList fields, QList<QVariantList> rows, QList<bool> money = {})
        : m_fields(std::move(fields))
        , m_rows(std::move(rows))
        , m_money(std::move(money))
    {
    }
    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override { return m_rows.at(row).value(field); }
    bool isMoneyField(int field) const override { return m_money.value(field); }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QList<bool> m_money;
};
