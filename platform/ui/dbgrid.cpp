#include "platform/ui/dbgrid.h"

#include "platform/common/formats.h"
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/datasource.h"
#include "platform/ui/tags.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Formats numeric cells through the column's display format.
class FormatDelegate : public QStyledItemDelegate {
public:
    explicit FormatDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = m_grid->cellText(index.row(), index.column());
        const QList<DBGrid::Column> cols = m_grid->visibleColumns();
        if (index.column() < cols.size())
            option->displayAlignment = cols[index.column()].alignment;
    }

private:
    DBGrid *m_grid;
};

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FormatDelegate(this));
    verticalHeader()->setVisible(false);
    ::setTag(this, 0);
}

void DBGrid::setDataSource(DataSource *source)
{
    m_source = source;
    delete m_model;
    m_model = source ? new DataSetModel(source, this) : nullptr;
    setModel(m_model);
    if (m_model) {
        connect(m_model, &DataSetModel::currentRowChanged, this, [this](int row) {
            if (row >= 0 && model())
                setCurrentIndex(model()->index(row, std::max(0, currentIndex().column())));
        });
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &cur) {
                    if (cur.isValid() && m_model->currentRow() != cur.row())
                        m_model->setCurrentRow(cur.row());
                });
    }
    layoutColumns();
}

void DBGrid::addColumn(const Column &c)
{
    m_columns.append(c);
    layoutColumns();
}

QList<DBGrid::Column> DBGrid::visibleColumns() const
{
    QList<Column> out;
    for (const Column &c : m_columns)
        if (c.visible)
            out.append(c);
    return out;
}

int DBGrid::tag() const
{
    return tagOf(this);
}

void DBGrid::setTag(int tag)
{
    ::setTag(this, tag);
}

void DBGrid::layoutColumns()
{
    if (!m_model)
        return;
    QList<DataSetModel::Column> mc;
    const QList<Column> vis = visibleColumns();
    for (const Column &c : vis)
        mc.append({c.field, c.title, c.alignment});
    m_model->setColumns(mc);
    QHeaderView *h = horizontalHeader();
    h->setDefaultAlignment(Qt::AlignCenter);
    for (int i = 0; i < vis.size(); ++i) {
        if (vis[i].width > 0) {
            h->setSectionResizeMode(i, QHeaderView::Fixed);
            h->resizeSection(i, vis[i].width);
        } else {
            h->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
}

QString DBGrid::cellText(int row, int visibleColumn) const
{
    const QList<Column> vis = visibleColumns();
    if (!m_model || visibleColumn < 0 || visibleColumn >= vis.size())
        return {};
    const Column &c = vis[visibleColumn];
    DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (ds && !c.displayFormat.isEmpty()) {
        if (Field *f = ds->findField(c.field)) {
            const QVariant v = ds->valueAt(row, f->index());
            if (f->type() == FieldType::Decimal || f->type() == FieldType::Integer
                || f->type() == FieldType::Float) {
                if (v.isNull())
                    return {};
                if (auto d = Decimal::fromVariant(v))
                    return Fmt::pattern(*d, c.displayFormat);
            }
        }
    }
    return m_model->data(m_model->index(row, visibleColumn), Qt::DisplayRole).toString();
}
