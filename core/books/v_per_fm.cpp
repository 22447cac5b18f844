/*
 * Offers periods for choice from a memory table, with a separator row between years. FormShow
 * defines the table's fields, and FillPeriods copies the rows of dm->qV_PER up to the bag's NMP_.
 * A null NMP is what makes a row a separator: IsSeparator, CalcPeriodText and CanChooseCurrent all
 * rely on it. Derived pickers supply the caption, columns and results, and through BoundAlways and
 * WithTypeMark decide on the limit and the mark.
 */
#include "core/books/v_per_fm.h"

#include "core/dm.h"
#include "core/zrfuncs.h"
#include "platform/db/memtable.h"

#include <optional>

namespace {

// A bag value as a period code; nullopt for null or a text that is no number.
std::optional<qint64> periodCode(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    // Blanks around the number are allowed, so " 12 " gives 12, while an empty text or "12a" gives
    // nullopt.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

} // namespace

TV_PERBase_fm::TV_PERBase_fm(QWidget *owner) : TList_fm(owner)
{
    qPer = new MemTable(this);
    RowColor = [this](int row) { return IsSeparator(row) ? QColor(Qt::blue) : QColor(); };
}

TV_PERBase_fm::~TV_PERBase_fm()
{
    // The table's calculation callback captures this form, so the table is deleted while the
    // form's own part still exists, not later as a child.
    delete qPer;
    qPer = nullptr;
}

bool TV_PERBase_fm::IsSeparator(int row) const
{
    const Field *f = qPer->findField(QStringLiteral("NMP"));
    // Reads the row by index, without moving the current record. A missing field or a row out of
    // range gives false, as the colour may be asked for before the table is set up.
    return f && row >= 0 && row < qPer->recordCount() && qPer->valueAt(row, f->index()).isNull();
}

void TV_PERBase_fm::FormShow()
{
    PlaceWindow(Caption(), 200, 500);
    SetupGrid(false);
    AddColumns();
    FinishColumns(false);
    SetupActions(kEnt);

    AddMemField(*qPer, QStringLiteral("NMP"), TFieldKind::Data, FieldType::Integer, 0);
    AddMemField(*qPer, QStringLiteral("GOD"), TFieldKind::Data, FieldType::String, 4);
    AddMemField(*qPer, QStringLiteral("MS1"), TFieldKind::Data, FieldType::String, 2);
    AddMemField(*qPer, QStringLiteral("MS2"), TFieldKind::Data, FieldType::String, 2);
    AddMemField(*qPer, QStringLiteral("PER"), TFieldKind::Data, FieldType::String, 2);
    AddMemField(*qPer, QStringLiteral("PER_G"), TFieldKind::Calculated, FieldType::String, 20);
    // CalcPeriodText writes SVE_G under the same condition, so the two must stay in step.
    if (WithTypeMark())
        AddMemField(*qPer, QStringLiteral("SVE_G"), TFieldKind::Calculated, FieldType::String, 4);
    qPer->onCalcFields = [this](::DataSet &ds) { CalcPeriodText(ds); };
    qPer->createDataSet();

    DataSet = qPer;
    FillPeriods();
    qPer->first();
    const QVariant nmp = Prms->GetValue(QStringLiteral("NMP"));
    // When the wanted period is not in the list, the first row becomes current again.
    if (!nmp.isNull() && !qPer->locate(QStringLiteral("NMP"), nmp))
        qPer->first();
    SetResultFields(Results());
    BindGrid();
}

void TV_PERBase_fm::FillPeriods()
{
    QVariant previousYear;
    // Paired with enableControls on both ways out, the normal end and the exception.
    qPer->disableControls();
    qPer->emptyTable();
    ::DataSet &src = dm->qV_PER;
    src.close();
    src.setParam(QStringLiteral("FON_"), Prms->GetValue(QStringLiteral("FON_")));
    try {
        src.open();
        const std::optional<qint64> bound = periodCode(Prms->GetValue(QStringLiteral("NMP_")));
        const bool cut = bound.has_value() || BoundAlways();
        for (src.first(); !src.isEmpty() && !src.eof(); src.next()) {
            const QVariant nmp = src.value(QStringLiteral("NMP"));
            // Without a bound a bounded picker takes nothing: no code lies at or below it.
            if (cut && (!bound || nmp.isNull() || nmp.toLongLong() > *bound))
                break;
            const QVariant god = src.value(QStringLiteral("GOD"));
            // Years 2010, 2010, 2011 give two periods, a separator and one period. The first
            // period has no year before it, so the list never starts with a separator.
            if (!previousYear.isNull() && god != previousYear) {
                // Posted with no values set: the null NMP marks the row as a separator.
                qPer->append();
                qPer->post();
            }
            previousYear = god;
            qPer->append();
            qPer->setValue(QStringLiteral("NMP"), nmp);
            qPer->setValue(QStringLiteral("GOD"), god);
            qPer->setValue(QStringLiteral("MS1"), src.value(QStringLiteral("MS1")));
            qPer->setValue(QStringLiteral("MS2"), src.value(QStringLiteral("MS2")));
            qPer->setValue(QStringLiteral("PER"), src.value(QStringLiteral("PER")));
            qPer->post();
        }
    } catch (...) {
        src.close();
        qPer->enableControls();
        throw;
    }
    src.close();
    qPer->enableControls();
}

void TV_PERBase_fm::CalcPeriodText(::DataSet &ds)
{
    const bool separator = ds.value(QStringLiteral("NMP")).isNull();
    if (separator) {
        ds.setValue(QStringLiteral("PER_G"), QStringLiteral("---"));
    } else {
        // MS1 "01", MS2 "03" and GOD "2010" give "01-03:2010".
        const QString text = ds.value(QStringLiteral("MS1")).toString() + QLatin1Char('-')
            + ds.value(QStringLiteral("MS2")).toString() + QLatin1Char(':')
            + ds.value(QStringLiteral("GOD")).toString();
        ds.setValue(QStringLiteral("PER_G"), text.trimmed());
    }
    if (WithTypeMark()) {
        const std::optional<qint64> own = periodCode(Prms->GetValue(QStringLiteral("NMP_")));
        // Separators are ruled out first, since their null NMP would convert to 0 and match an own
        // code of 0. Without a readable NMP_ no row is marked.
        const bool mine = !separator && own && ds.value(QStringLiteral("NMP")).toLongLong() == *own;
        ds.setValue(QStringLiteral("SVE_G"), mine ? QStringLiteral("ИСХД") : QString());
    }
}

bool TV_PERBase_fm::CanChooseCurrent() const
{
    // A separator can be made current but not chosen, so the caller does not get a null period
    // from it.
    return !qPer->value(QStringLiteral("NMP")).isNull();
}

void TV_PERBase_fm::FormClose()
{
    qPer->close();
}

QString TV_PER_fm::Caption() const
{
    return QStringLiteral("  Отчетные периоды");
}

void TV_PER_fm::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 0, 1, QStringLiteral("Отчетный период"), QString());
}

QString TV_PER_fm::Results() const
{
    // The parts of the period are returned, not the composed text PER_G.
    return QStringLiteral("NMP,GOD,MS1,MS2,PER");
}
