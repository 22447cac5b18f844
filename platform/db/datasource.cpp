/*
 * Repeats a dataset's signals as its own, so listeners stay connected when setDataSet() swaps the
 * dataset. The enabled flag is tested as each signal arrives, and signals that come while it is
 * off are dropped, not queued.
 */
#include "platform/db/datasource.h"
#include "platform/db/dataset.h"

DataSource::DataSource(DataSet *ds, QObject *parent) : QObject(parent)
{
    setDataSet(ds);
}

void DataSource::setDataSet(DataSet *ds)
{
    // Without this the previous dataset would go on reporting through this source.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        auto fwd = [this](auto sig, auto mine) {
            connect(m_ds, sig, this, [this, mine](auto... a) {
                if (m_enabled)
                    emit (this->*mine)(a...);
            });
        };
        fwd(&DataSet::dataSetChanged, &DataSource::dataSetChanged);
        fwd(&DataSet::stateChanged, &DataSource::stateChanged);
        fwd(&DataSet::fieldChanged, &DataSource::fieldChanged);
        fwd(&DataSet::scrolled, &DataSource::scrolled);
        fwd(&DataSet::rowChanged, &DataSource::rowChanged);
        fwd(&DataSet::rowAboutToBeInserted, &DataSource::rowAboutToBeInserted);
        fwd(&DataSet::rowsInserted, &DataSource::rowsInserted);
        fwd(&DataSet::rowAboutToBeRemoved, &DataSource::rowAboutToBeRemoved);
        fwd(&DataSet::rowsRemoved, &DataSource::rowsRemoved);
    }
    // Sent even when disabled or given null, so listeners notice the swap.
    emit dataSetChanged();
}
