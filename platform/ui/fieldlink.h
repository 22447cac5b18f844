#pragma once
// Binds one data-aware control to a field of the dataset behind a DataSource.
// The control shows value() whenever dataChanged() fires (open, scroll, a change of
// its field, a state change) and writes the user's input through setValue(), which
// first puts a browsing dataset into Edit. While the control writes, its own change
// notification is not echoed back, so typing is never disturbed.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class DataSet;
class DataSource;
class Field;

class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    QString fieldName() const { return m_fieldName; }

    DataSet *dataSet() const;
    // The bound field of an open dataset, or nullptr.
    Field *field() const;
    bool active() const { return field() != nullptr; }
    // True when a field name is given. A control without one belongs to a dialog,
    // not to a dataset: its own text (or state) is its value, kept as typed.
    bool bound() const { return !m_fieldName.isEmpty(); }
    QVariant value() const;
    // True when the dataset is in Edit or Insert.
    bool editing() const;
    // Puts a browsing dataset with a current row into Edit; true when it is editing.
    bool edit();
    // Writes v into the field (edit() first); false when the dataset cannot take it.
    bool setValue(const QVariant &v);

    // Makes every link under root announce its value again (after the data source
    // of a window was bound to its dataset).
    static void refreshAll(QObject *root);

signals:
    void dataChanged();

private:
    void notify();
    QPointer<DataSource> m_source;
    QString m_fieldName;
    bool m_writing = false;
};
