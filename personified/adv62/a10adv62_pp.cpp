/*
 * Chooses the template and fills the variables of the printed forms, and holds open the datasets
 * that an inventory print reads. A caller opens the datasets with their parameters and puts a
 * template name in ReportName; SetupReport picks its branch by that name and reads PFR_ and MES_
 * back from the datasets' own parameters, so they must be set before the preparation runs. For the
 * inventory, Adv62PackPrintData opens the pack datasets and closes them at the end of its scope,
 * so it has to outlive the preparation object.
 */
#include "personified/adv62/a10adv62_pp.h"

#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"

#include <QLocale>

TA10ADV62_pp::TA10ADV62_pp(QWidget *owner) : Tzr_pp(owner)
{
    setObjectName(QStringLiteral("A10ADV62_pp"));
}

QString TA10ADV62_pp::InventoryTemplate(const QString &god)
{
    // The year is compared as it stands, so the caller trims it first, as PrintAdv62Report does. A
    // year that matches none of the three, an empty one included, takes the last template.
    if (god == QLatin1String("2010") || god == QLatin1String("2011"))
        return QStringLiteral("p_a10adv62");
    if (god == QLatin1String("2012"))
        return QStringLiteral("p_a12adv62");
    return QStringLiteral("p_a13adv62");
}

TA10ADV62_pp::Dates TA10ADV62_pp::StatementDates(const QString &ms1, const QString &god)
{
    Dates d;
    d.dt1 = QDate(god.trimmed().toInt(), ms1.trimmed().toInt(), 1);
    // Month arithmetic carries over the year end: month 7 of 2010 gives 01.07.2010 as dt1 and
    // 01.01.2011 as dt3. Taking dt2 as the day before dt3, here 31.12.2010, spares any table of
    // month lengths.
    d.dt3 = d.dt1.addMonths(god.trimmed() == QLatin1String("2010") ? 6 : 3);
    d.dt2 = d.dt3.addDays(-1);
    return d;
}

QString TA10ADV62_pp::StatementKind(const QString &templateName, const QString &pfr)
{
    const bool account = templateName == QLatin1String("p_a10adv62b");
    if (pfr == QLatin1String("o"))
        return account ? QStringLiteral("отчетные") : QStringLiteral("отчетная");
    if (pfr == QLatin1String("i"))
        return account ? QStringLiteral("итоговые") : QStringLiteral("итоговая");
    return QString();
}

QString TA10ADV62_pp::MonthText(const QDate &dt1, const QVariant &mes)
{
    // Null or non-numeric text converts to 0 and so means the whole period. With dt1 = 01.07.2012,
    // "2" adds one month and gives August 2012.
    const int m = mes.toString().trimmed().toInt();
    if (m < 1 || m > 3)
        return QStringLiteral("весь период");
    const QDate month = dt1.addMonths(m - 1);
    return QLocale(QLocale::Russian, QLocale::Russia).standaloneMonthName(month.month(), QLocale::LongFormat)
           + QLatin1Char(' ') + QString::number(month.year()) + QStringLiteral(" г.");
}

void TA10ADV62_pp::SetupReport()
{
    TA10ADV62_dm *dm = A10ADV62_dm;
    const QString name = ReportName;
    const auto count = [](::DataSet *ds) { return ds->isActive() ? ds->recordCount() : 0; };
    const auto setKind = [this, &name](::DataSet *ds) {
        const QString ved = StatementKind(name, ds->param(QStringLiteral("PFR_")).toString());
        if (!ved.isEmpty())
            Variables->set(QStringLiteral("VED_"), ved);
    };
    if (name == QLatin1String("p_a10adv62b")) {
        setKind(dm->qP_A10ADV62B);
    } else if (name == QLatin1String("p_a10adv62u") || name == QLatin1String("p_a10adv62v")) {
        ::DataSet *a = dm->qA10ADV62A;
        // Reads the current row of qA10ADV62A, so the caller must have moved it to the period
        // being printed, as PrintExecute does with locate.
        const Dates d = StatementDates(a->fieldByName(QStringLiteral("MS1"))->asString(),
                                       a->fieldByName(QStringLiteral("GOD"))->asString());
        Variables->set(QStringLiteral("DT1_"), d.dt1);
        Variables->set(QStringLiteral("DT2_"), d.dt2);
        Variables->set(QStringLiteral("DT3_"), d.dt3);
        setKind(name == QLatin1String("p_a10adv62u") ? dm->qP_A10ADV62U : dm->qP_A10ADV62V);
        if (name == QLatin1String("p_a10adv62v"))
            Variables->set(QStringLiteral("MES_"), MonthText(d.dt1, dm->qP_A10ADV62V->param(QStringLiteral("MES_"))));
    } else if (name == QLatin1String("p_a10adv62") || name == QLatin1String("p_a12adv62")
               || name == QLatin1String("p_a13adv62")) {
        dm->FillInventoryRows();
        Variables->set(QStringLiteral("P_SZV62"), count(dm->qP_A10SZV62));
        Variables->set(QStringLiteral("P_SZV61"), count(dm->qP_A10SZV61));
        if (name == QLatin1String("p_a13adv62"))
            Variables->set(QStringLiteral("P_SZV64"), count(dm->qP_A13SZV64));
    }
}

Adv62PackPrintData::Adv62PackPrintData(const QVariant &nmr, bool withRequisites)
{
    TA10ADV62_dm *dm = A10ADV62_dm;
    QList<DataSet *> sets;
    if (withRequisites)
        sets << dm->qA10ADV62;
    sets << dm->qP_A10ADV62_1 << dm->qP_A10ADV62_2 << dm->qP_A10SZV62 << dm->qP_A10SZV61 << dm->qP_A13SZV64;
    // No destructor runs for an object whose constructor throws, so the handler must itself close
    // what was opened so far.
    try {
        for (DataSet *ds : sets) {
            ds->close();
            ds->setParam(QStringLiteral("NMR_"), nmr);
            ds->open();
            // A set is listed only once its open has succeeded.
            m_opened.append(ds);
        }
        for (DataSet *ds : dm->PackStatementSets()) {
            ds->close();
            ds->open();
            m_opened.append(ds);
        }
    } catch (...) {
        // A failed open leaves nothing of the print open.
        closeAll();
        throw;
    }
}

Adv62PackPrintData::~Adv62PackPrintData() { closeAll(); }

void Adv62PackPrintData::closeAll()
{
    for (auto it = m_opened.crbegin(); it != m_opened.crend(); ++it)
        (*it)->close();
    m_opened.clear();
}

void PrintAdv62Report(QWidget *owner)
{
    DataSet *reg = AVERTAN_dm->qAVERTAN;
    // With `true` the report row the caller holds open would be reopened here and closed at the
    // end. Declared before `pp`, so it is destroyed after it.
    Adv62PackPrintData data(reg->value(QStringLiteral("NMR")), false);
    TA10ADV62_pp pp(owner);
    pp.ReportName = TA10ADV62_pp::InventoryTemplate(reg->fieldByName(QStringLiteral("GOD"))->asString().trimmed());
    pp.exec();
}
