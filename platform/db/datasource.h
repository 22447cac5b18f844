#pragma once
// Links a dataset to data-aware controls and grids (and a detail dataset to its
// master). Forwards the dataset's notifications while enabled.
#include <QObject>
#include <QPointer>
#include "platform/db/dataset.h"

class DataSet;
class Field;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet *ds = nullptr, QObject *parent = nullptr);
    void setDataSet(DataSet *ds);
    DataSet *dataSet() const { return m_ds; }
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

signals:
    void dataSetChanged();            // opened, closed, reopened, sorted
    void stateChanged();
    void fieldChanged(Field *field);  // a value changed while editing
    void scrolled();
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowsInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowsRemoved(int row);

private:
    QPointer<DataSet> m_ds;
    bool m_enabled = true;
};
