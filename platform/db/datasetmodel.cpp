/*
 * Shows the dataset behind a DataSource as a Qt table by turning the source's signals into the
 * model's reset, insert, remove and dataChanged notifications. A cell read goes from the view's
 * column through m_fieldIndex to a dataset field, so resolve() must run whenever the columns or
 * the dataset's fields change. No cell values are kept here; they are read from the dataset on
 * request.
 */
#include "platform/db/datasetmodel.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent), m_source(source)
{
    connect(source, &DataSource::dataSetChanged, this, [this] {
        // resolve() runs inside the reset, so views drop their old indexes before columns and
        // field numbers are replaced.
        beginResetModel();
        resolve();
        endResetModel();
    });
    connect(source, &DataSource::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(source, &DataSource::rowsInserted, this, [this](int) { endInsertRows(); });
    connect(source, &DataSource::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(source, &DataSource::rowsRemoved, this, [this](int) { endRemoveRows(); });
    auto rowChanged = [this](int row) {
        // With no columns the last index would be column -1, and a row outside the table has no
        // cells to refresh.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    };
    connect(source, &DataSource::rowChanged, this, rowChanged);
    // The changed field is not mapped back to its columns; the whole current row is refreshed
    // instead.
    connect(source, &DataSource::fieldChanged, this, [this, rowChanged] {
        if (DataSet *d = ds())
            rowChanged(d->recNo());
    });
    connect(source, &DataSource::stateChanged, this, [this, rowChanged] {
        if (DataSet *d = ds())
            rowChanged(d->recNo());
    });
    connect(source, &DataSource::scrolled, this, [this] { emit currentRowChanged(currentRow()); });
    // The source may already have had its dataset before these connections were made, so the first
    // match is done by hand.
    resolve();
}

DataSet *DataSetModel::ds() const { return m_source ? m_source->dataSet() : nullptr; }

void DataSetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_allFields = columns.isEmpty();
    resolve();
    endResetModel();
}

// Columns are matched to fields by name each time the dataset's fields may change.
void DataSetModel::resolve()
{
    DataSet *d = ds();
    if (m_allFields) {
        m_columns.clear();
        if (d)
            for (int i = 0; i < d->fieldCount(); ++i)
                m_columns.append({d->field(i)->name(), d->field(i)->name()});
    }
    // Stays parallel to m_columns: if NAME is field 2 and the other column's field is absent, the
    // result is {2, -1}.
    m_fieldIndex.clear();
    for (const Column &c : m_columns) {
        Field *f = d ? d->findField(c.field) : nullptr;
        m_fieldIndex.append(f ? f->index() : -1);
    }
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    DataSet *d = ds();
    return parent.isValid() || !d || !d->isActive() ? 0 : d->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    DataSet *d = ds();
    if (!d || !index.isValid() || index.column() >= m_fieldIndex.size())
        return {};
    const int fi = m_fieldIndex[index.column()];
    // A column without a field gives blank cells, while headerData() still shows its caption
    // because that reads m_columns alone.
    if (fi < 0 || index.row() >= d->recordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return d->displayTextAt(index.row(), fi);
    case Qt::EditRole:
        return d->valueAt(index.row(), fi);
    case Qt::TextAlignmentRole:
        return int(m_columns[index.column()].alignment);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].caption;
    if (o == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < m_columns.size())
        return int(m_columns[section].titleAlignment);
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

int DataSetModel::currentRow() const
{
    DataSet *d = ds();
    return d && d->isActive() ? d->recNo() : -1;
}

void DataSetModel::setCurrentRow(int row)
{
    // Nothing is emitted here; currentRowChanged comes only through the source's scrolled signal.
    if (DataSet *d = ds())
        d->setRecNo(row);
}
