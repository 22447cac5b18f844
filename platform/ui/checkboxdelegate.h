#pragma once
// A grid column shown as a read-only check box over a text field: ticked when the
// row's value is the checked text ("*" for a report's acceptance mark), clear for any
// other value (empty, or the blank a cleared tick stores).
//
//     ShowColumnAsCheckBox(g, QStringLiteral("STR"));   // after the columns are added
#include <QString>
#include <QStyledItemDelegate>

class DBGrid;

class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CheckBoxDelegate(DBGrid *grid, QString field, QString checked = QStringLiteral("*"));

    QString field() const { return m_field; }
    // Whether the box of that row is ticked.
    bool isChecked(int row) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    DBGrid *m_grid;
    QString m_field, m_checked;
};

// Puts a check box on the grid's visible column of that field (the first with it) and
// returns the delegate; nullptr when no visible column shows the field. The column
// keeps its place while the pages change when it is on page 0, as every register's
// acceptance column is.
CheckBoxDelegate *ShowColumnAsCheckBox(DBGrid *grid, const QString &field, const QString &checked = QStringLiteral("*"));
