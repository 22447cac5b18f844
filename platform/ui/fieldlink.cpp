/*
 * Several signals of a data source are funnelled through notify() into the one dataChanged().
 * Nothing is cached: dataSet(), field() and value() look up the dataset and field afresh on each
 * call, so a closed dataset or a lost source reads as no field. A write passes from setValue()
 * through edit() to the field, with m_writing keeping notify() silent meanwhile.
 */
#include "platform/ui/fieldlink.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource *source)
{
    // Without this an old source would still be heard, and setting the same one twice would double
    // every connection.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &FieldDataLink::notify);
        connect(source, &DataSource::stateChanged, this, &FieldDataLink::notify);
        connect(source, &DataSource::scrolled, this, &FieldDataLink::notify);
        connect(source, &DataSource::rowChanged, this, &FieldDataLink::notify);
        connect(source, &DataSource::fieldChanged, this, [this](Field *f) {
            // A changed value recalculates the row's calculated fields, so a control
            // showing one (a total of the amounts being typed) reads it again too.
            Field *own = field();
            // A null f counts as a change to any field. With a calculated total bound, a change of
            // a plain amount passes the last test; a change of another calculated field does not.
            if (!f || f == own || (own && own->isCalculated() && !f->isCalculated()))
                notify();
        });
        // The QPointer is already null when destroyed() is emitted, so value() then comes back
        // empty.
        connect(source, &QObject::destroyed, this, &FieldDataLink::notify);
    }
    notify();
}

void FieldDataLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    notify();
}

DataSet *FieldDataLink::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

Field *FieldDataLink::field() const
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

QVariant FieldDataLink::value() const
{
    Field *f = field();
    if (!f)
        return {};
    DataSet *ds = dataSet();
    if (ds->isEmpty() && !ds->isEditing())
        return {};
    return f->value();
}

bool FieldDataLink::editing() const
{
    DataSet *ds = dataSet();
    return ds && ds->isEditing();
}

bool FieldDataLink::edit()
{
    DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return false;
    if (ds->isEditing())
        return true;
    if (ds->isEmpty())
        return false;
    m_writing = true;
    try {
        ds->edit();
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return ds->isEditing();
}

bool FieldDataLink::setValue(const QVariant &v)
{
    Field *f = field();
    // edit() is tested last, so a field that refuses input does not put the dataset into Edit.
    if (!f || f->readOnly || f->isCalculated() || !edit())
        return false;
    m_writing = true;
    try {
        f->setValue(v);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

void FieldDataLink::notify()
{
    if (!m_writing)
        emit dataChanged();
}

void FieldDataLink::refreshAll(QObject *root)
{
    if (!root)
        return;
    for (FieldDataLink *l : root->findChildren<FieldDataLink *>())
        l->notify();
}
