/*
 * Builds the three datasets behind the document register and the journal of issued copies, and
 * turns their stored codes into the short texts the grids show. Each dataset passes its rows to a
 * calculation handler, which fills the _G fields from the row's stored fields, partly through the
 * static text helpers. zr_dm must exist before the module is constructed, because the datasets use
 * its database. The two functions at the end answer from the register's current row, so their
 * result changes as its cursor moves.
 */
#include "personified/avertan_dm.h"
#include "personified/field_values.h"

#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"

// Each new TAVERTAN_mf deletes the module and creates another, so a dataset pointer taken from
// here must not be kept across the opening of that window.
TAVERTAN_dm *AVERTAN_dm = nullptr;

namespace {
using fieldvalues::str;
}

TAVERTAN_dm::TAVERTAN_dm(QObject *owner) : TBase_dm(owner)
{
    qAVERTAN = new DataSet(zr_dm->db, this);
    qAVERTAN->setObjectName(QStringLiteral("qAVERTAN"));
    qAVERTAN->setSelectSql(QStringLiteral("select * from AVERTAN_SEL(:IND_)"));
    qAVERTAN->setRefreshSql(QStringLiteral("select * from AVERTAN_REF(:NMR)"));
    // The period text also reads MS1, MS2 and GOD, which are not in this list, so the select
    // procedure has to return them.
    qAVERTAN->setTable({"AVERTAN", {"NMR"},
                        {"DAT", "FRM", "NMP", "GODP", "STS", "STR", "PRM", "PCH1", "PCH2", "NMR6"}});
    AddCalcField(*qAVERTAN, QStringLiteral("_data_"), ftBoolean, 0);
    AddCalcField(*qAVERTAN, QStringLiteral("DAT_G"), ftString, 11);
    AddCalcField(*qAVERTAN, QStringLiteral("FRM_G"), ftString, 8);
    AddCalcField(*qAVERTAN, QStringLiteral("PER_G"), ftString, 15);
    // Fourteen characters fit the longest text for five-digit numbers: a space, 5 digits, " - "
    // and 5 digits.
    AddCalcField(*qAVERTAN, QStringLiteral("PCH_G"), ftString, 14);
    qAVERTAN->onCalcFields = [this](DataSet &ds) { qAVERTANCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxAVERTAN"), qAVERTAN);

    qAVERTAN_RESTR = new DataSet(zr_dm->db, this);
    qAVERTAN_RESTR->setObjectName(QStringLiteral("qAVERTAN_RESTR"));
    qAVERTAN_RESTR->setSelectSql(QStringLiteral("select * from AVERTAN_RESTR_SEL(:NMR_, :NMP_)"));
    // NMR and INS together identify a journal row, one employee in one report; :NMP_ is named like
    // the select's period parameter, not like a row column.
    qAVERTAN_RESTR->setRefreshSql(QStringLiteral("select * from AVERTAN_RESTR_REF(:NMR, :INS, :NMP_)"));
    // Only the mark is ever changed; the rows are the records' employees.
    qAVERTAN_RESTR->setUpdateSql(QStringLiteral("execute procedure AVERTAN_RESTR_STS(:NMR, :INS, :STS)"));

    qAVERTAN_RESTRA = new DataSet(zr_dm->db, this);
    qAVERTAN_RESTRA->setObjectName(QStringLiteral("qAVERTAN_RESTRA"));
    qAVERTAN_RESTRA->setSelectSql(QStringLiteral("select * from AVERTAN_RESTRA_SEL(:NMR_, :INS_, :NMP_)"));

    // Both datasets use one handler, which writes these fields by name, so a calculated field
    // added for one must be added for the other.
    for (DataSet *ds : {qAVERTAN_RESTR, qAVERTAN_RESTRA}) {
        AddCalcField(*ds, QStringLiteral("_data_"), ftBoolean, 0);
        AddCalcField(*ds, QStringLiteral("FIO_G"), ftString, 30);
        AddCalcField(*ds, QStringLiteral("SVE_G"), ftString, 5);
        AddCalcField(*ds, QStringLiteral("KAT_G"), ftString, 5);
        AddCalcField(*ds, QStringLiteral("DGV_G"), ftString, 4);
        AddCalcField(*ds, QStringLiteral("FRM_G"), ftString, 9);
        AddCalcField(*ds, QStringLiteral("PER_G"), ftString, 11);
        ds->onCalcFields = [this](DataSet &d) { qAVERTAN_RESTRCalcFields(d); };
    }
}

TAVERTAN_dm::~TAVERTAN_dm()
{
    // A newer module may already be in the global pointer when this one is destroyed; the
    // comparison keeps that pointer intact.
    if (AVERTAN_dm == this)
        AVERTAN_dm = nullptr;
}

QString TAVERTAN_dm::KindText(const QString &frm)
{
    if (frm == QLatin1String("adv-6-2"))
        return QStringLiteral("АДВ-6-2");
    if (frm == QLatin1String("szv-6-3"))
        return QStringLiteral("СЗВ-6-3");
    if (frm == QLatin1String("szv-k"))
        return QStringLiteral("СЗВ-К");
    if (frm == QLatin1String("rsv-1-6"))
        return QStringLiteral("Раздел 6");
    return {};
}

// A first number of 0 means no range, even on a formed row, and a second number of 0 means a
// single pack: 7 and 12 give " 00007 - 00012", 7 and 0 give " 00007".
QString TAVERTAN_dm::BatchRangeText(bool formed, int pch1, int pch2)
{
    if (!formed || pch1 == 0)
        return {};
    QString s = QLatin1Char(' ') + PadLeftVar(pch1, 5, QLatin1Char('0'));
    if (pch2 != 0)
        s += QStringLiteral(" - ") + PadLeftVar(pch2, 5, QLatin1Char('0'));
    return s;
}

// Empty parts are not suppressed: three empty strings give "-:", so a caller has to deal with a
// missing period itself.
QString TAVERTAN_dm::PeriodText(const QString &ms1, const QString &ms2, const QString &god)
{
    return ms1.trimmed() + QLatin1Char('-') + ms2.trimmed() + QLatin1Char(':') + god.trimmed();
}

void TAVERTAN_dm::qAVERTANCalcFields(DataSet &ds)
{
    ds.setValue(QStringLiteral("DAT_G"), DateVarText(ds.value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), true));
    ds.setValue(QStringLiteral("FRM_G"), KindText(str(ds, "FRM")));
    // A row with no period key shows its own year from GODP, which is how a new SZV-K row is
    // stored; the others show months and year.
    ds.setValue(QStringLiteral("PER_G"), ds.fieldByName(QStringLiteral("NMP"))->isNull()
                                             ? str(ds, "GODP").trimmed()
                                             : PeriodText(str(ds, "MS1"), str(ds, "MS2"), str(ds, "GOD")));
    ds.setValue(QStringLiteral("PCH_G"), BatchRangeText(str(ds, "STS") == QLatin1String("*"),
                                                        ds.fieldByName(QStringLiteral("PCH1"))->asInteger(),
                                                        ds.fieldByName(QStringLiteral("PCH2"))->asInteger()));
}

void TAVERTAN_dm::qAVERTAN_RESTRCalcFields(DataSet &ds)
{
    const QString im = str(ds, "IM");
    const QString ot = str(ds, "OT");
    // The surname is trimmed and the other names are cut to their first letters: "Петров", "Иван",
    // "Ильич" give "Петров И.И.".
    ds.setValue(QStringLiteral("FIO_G"), str(ds, "FM").trimmed() + QLatin1Char(' ') + im.left(1)
                                             + QLatin1Char('.') + ot.left(1) + QLatin1Char('.'));
    const QString sve = str(ds, "SVE");
    // The texts carry their own leading space and fill the field's 5 characters exactly; a longer
    // word needs a wider SVE_G. An unknown code shows as empty.
    ds.setValue(QStringLiteral("SVE_G"), sve == QLatin1String("*")   ? QStringLiteral(" **  ")
                                         : sve == QLatin1String("1") ? QStringLiteral(" ОТМН")
                                         : sve == QLatin1String("2") ? QStringLiteral(" КОРР")
                                         : sve == QLatin1String("3") ? QStringLiteral(" ИСХД")
                                                                     : QString());
    ds.setValue(QStringLiteral("KAT_G"), QLatin1Char(' ') + str(ds, "KAT"));
    const QString dgv = str(ds, "DGV");
    // The labour contract code "t" has no text here and leaves the cell empty, so that civil-law
    // contracts stand out.
    ds.setValue(QStringLiteral("DGV_G"), dgv == QLatin1String("*")   ? QStringLiteral(" **")
                                         : dgv == QLatin1String("g") ? QStringLiteral(" ГПД")
                                                                     : QString());
    const QString frm = str(ds, "FRM");
    ds.setValue(QStringLiteral("FRM_G"), frm == QLatin1String("*")         ? QStringLiteral(" **")
                                         : frm == QLatin1String("szv-6-1") ? QStringLiteral(" СЗВ-6-1")
                                         : frm == QLatin1String("szv-6-2") ? QStringLiteral(" СЗВ-6-2")
                                         : frm == QLatin1String("szv-6-4") ? QStringLiteral(" СЗВ-6-4")
                                         : frm == QLatin1String("rsv-1-6") ? QStringLiteral(" Раздел 6")
                                                                           : QString());
    // A period key of -1 is a marker and not a period, so no months are read for it. Otherwise "
    // 01-06:2010" takes exactly the 11 characters of PER_G.
    ds.setValue(QStringLiteral("PER_G"), ds.fieldByName(QStringLiteral("NMP"))->asInteger() == -1
                                             ? QStringLiteral(" **")
                                             : QLatin1Char(' ') + PeriodText(str(ds, "MS1"), str(ds, "MS2"), str(ds, "GOD")));
}

// The module must exist when this is called; ReportRegisterFormed below also accepts its absence.
DataSet *ReportRegister() { return AVERTAN_dm->qAVERTAN; }

bool ReportRegisterFormed()
{
    DataSet *r = AVERTAN_dm ? AVERTAN_dm->qAVERTAN : nullptr;
    // The tests run from left to right, so the mark is read only from an open register with a
    // current row; a closed or empty one counts as not formed.
    return r && r->isActive() && !r->isEmpty() && r->value(QStringLiteral("STS")).toString() == QLatin1String("*");
}
