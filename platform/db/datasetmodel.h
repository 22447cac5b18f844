#pragma once
// A QAbstractTableModel over a DataSource: one row per cached row, the columns chosen
// by field name with their header captions. Follows the dataset's changes; the
// current row of the dataset is exposed through currentRow()/setCurrentRow().
#include <QAbstractTableModel>
#include <QPointer>
#include "platform/db/datasource.h"
#include <QStringList>

class DataSource;
class DataSet;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        Qt::Alignment titleAlignment = Qt::AlignCenter;
    };

    explicit DataSetModel(DataSource *source, QObject *parent = nullptr);
    // Empty list: every field of the dataset under its name.
    void setColumns(const QList<Column> &columns);
    const QList<Column> &columns() const { return m_columns; }
    DataSource *source() const { return m_source; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    int currentRow() const;
    void setCurrentRow(int row);      // moves the dataset

signals:
    void currentRowChanged(int row);

private:
    void resolve();
    DataSet *ds() const;
    QPointer<DataSource> m_source;
    QList<Column> m_columns;
    QList<int> m_fieldIndex;          // field index per column, -1 when absent
    bool m_allFields = true;
};
