/*
 * Shows a grid column as check boxes, ticked where the field's text equals a given string. The
 * delegate looks the value up in the grid's dataset at each paint instead of keeping row state,
 * and ShowColumnAsCheckBox attaches it to the column.
 */
#include "platform/ui/checkboxdelegate.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

CheckBoxDelegate::CheckBoxDelegate(DBGrid *grid, QString field, QString checked)
    : QStyledItemDelegate(grid), m_grid(grid), m_field(std::move(field)), m_checked(std::move(checked))
{
}

bool CheckBoxDelegate::isChecked(int row) const
{
    ::DataSet *ds = m_grid->dataSource() ? m_grid->dataSource()->dataSet() : nullptr;
    Field *f = ds ? ds->findField(m_field) : nullptr;
    // A missing source, dataset or field, or a row out of range, reads as unticked.
    return f && row >= 0 && row < ds->recordCount() && ds->valueAt(row, f->index()).toString() == m_checked;
}

void CheckBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With the text emptied, the style still draws the cell's background and selection, but no
    // value under the box.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    QStyleOptionButton box;
    // At most 13 pixels, less in low rows: a height of 12 gives 10.
    const int side = std::min(opt.rect.height() - 2, 13);
    box.rect = QRect(opt.rect.center().x() - side / 2, opt.rect.center().y() - side / 2, side, side);
    box.state = QStyle::State_ReadOnly | (isChecked(index.row()) ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
}

CheckBoxDelegate *ShowColumnAsCheckBox(DBGrid *grid, const QString &field, const QString &checked)
{
    const QList<DBGrid::Column> cols = grid->visibleColumns();
    for (int i = 0; i < cols.size(); ++i) {
        if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0) {
            auto *d = new CheckBoxDelegate(grid, field, checked);
            // The view does not take ownership of the delegate; the grid deletes it as its parent.
            grid->setItemDelegateForColumn(i, d);
            grid->layoutColumns();          // a box takes its column's own width
            return d;
        }
    }
    // No visible column shows the field.
    return nullptr;
}
