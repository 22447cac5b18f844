/*
 * Builds the queries behind one report: editable sets for the report, its periods, records,
 * seniority lines and pack documents, and read-only sets and in-memory tables for printing. The
 * constructor wires it all; after that the work happens in the calculation handlers, which turn
 * raw columns of the row handed to them into display text, sums and check marks. Several handlers
 * also look at the current row of the register set in AVERTAN_dm, so their result depends on that
 * set being open and positioned. Print sets for packs form master-detail chains, and
 * FillInventoryRows runs through two opened pack sets to fill the tables that carry subtotals.
 * CopyReportRows stands apart: it works by SQL on the tables and renumbers the keys of what it
 * copies.
 */
#include "personified/adv62/a10adv62_dm.h"
#include "core/address.h"
#include "personified/field_values.h"

#include "core/zr_dm.h"
#include "core/pfr700/pfr700.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_calc.h"
#include "personified/adv62/a10adv62_xml.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"

#include <QHash>
#include <QList>
#include <stdexcept>
#include <utility>
#include <vector>

// The constructor does not assign this pointer; the destructor clears it when it still refers to
// the object being destroyed.
TA10ADV62_dm *A10ADV62_dm = nullptr;

namespace {
using fieldvalues::str;

// Reads a column as an exact decimal. It makes no null check of its own, so use quarterSum where a
// missing value has to stay missing.
Decimal dec(const DataSet &ds, const char *name)
{
    return ds.fieldByName(QLatin1String(name))->asDecimal();
}

using fieldvalues::set;

// Needs MS1, MS2 and GOD in the set. Where a set may lack them, test for the column first, as
// FillInventoryRows does with MS1.
QString periodText(const DataSet &ds)
{
    return TAVERTAN_dm::PeriodText(str(ds, "MS1"), str(ds, "MS2"), str(ds, "GOD"));
}

// The sum of three monthly columns; a null month makes the sum null.
QVariant quarterSum(const DataSet &ds, const QString &prefix)
{
    // The columns are the prefix followed by 1, 2 and 3: prefix VM reads VM1, VM2 and VM3.
    Decimal sum;
    for (int m = 1; m <= 3; ++m) {
        const Field *f = ds.fieldByName(prefix + QString::number(m));
        // One missing month ends the sum at once. With 100, null and 50 the result is null, not
        // 150, so an incomplete quarter is not shown as a complete one.
        if (f->isNull())
            return QVariant();
        sum += f->asDecimal();
    }
    return QVariant::fromValue(sum);
}

void addStrings(DataSet &ds, const QStringList &names, int size)
{
    // One size serves the whole list, so fields of different widths need separate calls.
    for (const QString &n : names)
        TBase_dm::AddCalcField(ds, n, TBase_dm::ftString, size);
}

// Common start for the module's query sets. It takes the connection from zr_dm, which therefore
// has to exist before this module is constructed, and passes the module as owner.
DataSet *makeDataSet(TA10ADV62_dm *dm, const QString &name, const QString &select, const QString &refresh)
{
    auto *ds = new DataSet(zr_dm->db, dm);
    ds->setObjectName(name);
    ds->setSelectSql(select);
    // Print sets pass an empty refresh text and so get no refresh statement.
    if (!refresh.isEmpty())
        ds->setRefreshSql(refresh);
    // Every set made here carries this extra boolean, which is calculated and has no column behind
    // it in the select.
    TBase_dm::AddCalcField(*ds, QStringLiteral("_data_"), TBase_dm::ftBoolean, 0);
    return ds;
}
}

// The order inside matters: a set is created, then its calculated fields are added, then the
// handler that writes them is attached. A data source is made only after its set exists, because
// it takes the pointer by value at that moment.
TA10ADV62_dm::TA10ADV62_dm(QObject *owner) : TBase_dm(owner)
{
    // The select takes the report number from outside as NMR_, while the refresh is given the
    // row's own key column NMR. The other editable sets follow the same split, with their own key
    // in the refresh.
    qA10ADV62 = makeDataSet(this, QStringLiteral("qA10ADV62"), QStringLiteral("select * from A10ADV62_REF(:NMR_)"),
                            QStringLiteral("select * from A10ADV62_REF(:NMR)"));
    // Table, key and stored columns. Calculated fields such as OTV or GOD_P are kept out of the
    // column list because the table has no such columns.
    qA10ADV62->setTable({"A10ADV62", {"NMR"},
                         {"KP1", "KP2", "LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OKPO", "RDLG", "RFIO"}});
    AddCalcField(*qA10ADV62, QStringLiteral("OTV"), ftString, 8);
    AddCalcField(*qA10ADV62, QStringLiteral("GOD_P"), ftString, 4);
    addStrings(*qA10ADV62, {"PER1_P", "PER2_P", "PER3_P", "PER4_P", "PER101_P", "PER102_P"}, 1);
    qA10ADV62->onCalcFields = [this](DataSet &ds) { qA10ADV62CalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA10ADV62"), qA10ADV62);

    qA10ADV62A = makeDataSet(this, QStringLiteral("qA10ADV62A"), QStringLiteral("select * from A10ADV62A_SEL(:NMR_)"),
                             QStringLiteral("select * from A10ADV62A_REF(:NMA)"));
    qA10ADV62A->setTable({"A10ADV62A", {"NMA"}, {"NMR", "NMP", "STU", "NKU", "RPFR", "PRM"}});
    AddCalcField(*qA10ADV62A, QStringLiteral("PER_G"), ftString, 10);
    AddCalcField(*qA10ADV62A, QStringLiteral("SVE_G"), ftString, 4);
    // Eleven is the length of the longest text PeriodKindText returns, " СЗВ-6-1(2)" with its
    // leading space.
    AddCalcField(*qA10ADV62A, QStringLiteral("FRM_G"), ftString, 11);
    addStrings(*qA10ADV62A, {"STU_G", "NKU_G"}, 18);
    // Fourteen holds a full range: a space, five digits, " - " and five digits, as in " 00012 -
    // 00015".
    AddCalcField(*qA10ADV62A, QStringLiteral("PCH_G"), ftString, 14);
    qA10ADV62A->onCalcFields = [this](DataSet &ds) { qA10ADV62ACalcFields(ds); };

    qA10ADV62B = makeDataSet(this, QStringLiteral("qA10ADV62B"),
                             QStringLiteral("select * from A10ADV62B_SEL(:NMR_, :NMP_, :INS_)"),
                             QStringLiteral("select * from A10ADV62B_REF(:NMB)"));
    qA10ADV62B->setTable({"A10ADV62B", {"NMB"},
                          {"NMR", "NMP", "INS", "KAT", "DGV", "SVE",
                           "VM1", "PM1", "MM1", "DA1", "DB1", "VM2", "PM2", "MM2", "DA2", "DB2",
                           "VM3", "PM3", "MM3", "DA3", "DB3",
                           "AVT", "OPS", "STN", "STU", "NKN", "NKU", "SDN", "SDU", "NDN", "NDU",
                           "DAT", "NMD", "NZL", "NST", "FM", "IM", "OT", "ADV", "ADR"}});
    AddCalcField(*qA10ADV62B, QStringLiteral("FIO_G"), ftString, 100);
    AddCalcField(*qA10ADV62B, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qA10ADV62B, QStringLiteral("KAT_G"), ftString, 5);
    AddCalcField(*qA10ADV62B, QStringLiteral("DGV_G"), ftString, 15);
    // Four characters fit " ГПД" with its leading space, the longest text ContractShortText
    // returns.
    AddCalcField(*qA10ADV62B, QStringLiteral("DGV_GS"), ftString, 4);
    AddCalcField(*qA10ADV62B, QStringLiteral("FRM_G"), ftString, 8);
    AddCalcField(*qA10ADV62B, QStringLiteral("KOR_G"), ftString, 10);
    // The quarter sums exist twice: here as numbers, and below as text under the same name with _G
    // added. The handler builds the second name from the first, so both must be renamed together.
    for (const char *n : {"VKV", "PKV", "MKV", "DAK", "DBK"})
        AddCalcField(*qA10ADV62B, QLatin1String(n), ftBCD, 2);
    addStrings(*qA10ADV62B, {"VKV_G", "PKV_G", "MKV_G", "DAK_G", "DBK_G", "OPS_G", "STN_G", "STU_G", "NKN_G",
                             "NKU_G", "SDN_G", "SDU_G", "NDN_G", "NDU_G"}, 18);
    AddCalcField(*qA10ADV62B, QStringLiteral("PST"), ftBCD, 2);
    AddCalcField(*qA10ADV62B, QStringLiteral("PNK"), ftBCD, 2);
    addStrings(*qA10ADV62B, {"PST_G", "PNK_G"}, 18);
    qA10ADV62B->onCalcFields = [this](DataSet &ds) { qA10ADV62BCalcFields(ds); };
    // A new record's rates, as the list reads them, from its period, category and employee.
    qA10ADV62B->setDerivedSql(QStringLiteral("select P.GOD, E.DR, K.S66, K.S67, K.N67 from PASPO E "
                                             "left join V_PER P on P.NMP = :NMP "
                                             "left join V_KAT K on K.GOD = P.GOD and K.KAT = :KAT "
                                             "where E.INS = :INS"));

    // No table is set for this list. Its refresh repeats the three parameters of the select and
    // adds INS from the row to pick out one person.
    qA10ADV62A_DOC = makeDataSet(this, QStringLiteral("qA10ADV62A_DOC"),
                                 QStringLiteral("select * from A10ADV62A_DOC_SEL(:NMR_, :NMP_, :NMD_)"),
                                 QStringLiteral("select * from A10ADV62A_DOC_REF(:NMR_, :NMP_, :NMD_, :INS)"));
    AddCalcField(*qA10ADV62A_DOC, QStringLiteral("FIO_G"), ftString, 30);
    AddCalcField(*qA10ADV62A_DOC, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qA10ADV62A_DOC, QStringLiteral("KAT_G"), ftString, 5);
    AddCalcField(*qA10ADV62A_DOC, QStringLiteral("DGV_G"), ftString, 15);
    AddCalcField(*qA10ADV62A_DOC, QStringLiteral("DGV_GS"), ftString, 4);
    AddCalcField(*qA10ADV62A_DOC, QStringLiteral("DR_G"), ftString, 10);
    addStrings(*qA10ADV62A_DOC, {"VKV_G", "PKV_G", "MKV_G", "DAK_G", "DBK_G", "STN_G", "STU_G", "NKN_G", "NKU_G",
                                 "SDN_G", "SDU_G", "NDN_G", "NDU_G"}, 18);
    qA10ADV62A_DOC->onCalcFields = [this](DataSet &ds) { qA10ADV62A_DOCCalcFields(ds); };

    // Takes the member pointer by reference and fills it in, so a member is unusable until its
    // printSet line has run. The report name drops the first letter of the object name:
    // "qP_A10ADV62_1" is registered as "frxP_A10ADV62_1".
    const auto printSet = [this](DataSet *&ds, const char *name, const QString &select) {
        ds = makeDataSet(this, QLatin1String(name), select, QString());
        RegisterReportDataSet(QStringLiteral("frx") + QLatin1String(name + 1), ds);
    };
    printSet(qP_A10ADV62_1, "qP_A10ADV62_1", QStringLiteral("select * from P_A10ADV62_1(:NMR_)"));
    AddCalcField(*qP_A10ADV62_1, QStringLiteral("FNM"), ftString, 100);
    qP_A10ADV62_1->onCalcFields = [this](DataSet &ds) { qP_A10ADV62_1CalcFields(ds); };
    printSet(qP_A10ADV62_2, "qP_A10ADV62_2", QStringLiteral("select * from P_A10ADV62_2(:NMR_)"));
    // These split SDN and NDN by period; qP_A10ADV62_2CalcFields fills them and FillInventoryRows
    // later reads them like ordinary columns.
    for (const char *n : {"SDN14", "SDN10", "NDN10"})
        AddCalcField(*qP_A10ADV62_2, QLatin1String(n), ftBCD, 2);
    AddCalcField(*qP_A10ADV62_2, QStringLiteral("FNM"), ftString, 100);
    qP_A10ADV62_2->onCalcFields = [this](DataSet &ds) { qP_A10ADV62_2CalcFields(ds); };
    // Builds an in-memory table for FillInventoryRows. All fields have to be declared before
    // createDataSet, and the corrective flag adds PER_G, whose presence the filling code tests by
    // name.
    const auto rowTable = [this](MemTable *&t, const char *name, const QStringList &sums, bool corrective) {
        t = new MemTable(this);
        t->setObjectName(QLatin1String(name));
        t->addField(QStringLiteral("NUM"), FieldType::Integer);
        t->addField(QStringLiteral("KND"), FieldType::String, 1);
        t->addField(QStringLiteral("TYP"), FieldType::String, 20);
        t->addField(QStringLiteral("PCH"), FieldType::Integer);
        if (corrective)
            t->addField(QStringLiteral("PER_G"), FieldType::String, 12);
        t->addField(QStringLiteral("KAT"), FieldType::String, 4);
        t->addField(QStringLiteral("KZL"), FieldType::Integer);
        for (const QString &f : sums)
            t->addField(f, FieldType::Decimal, 2);
        t->addField(QStringLiteral("FNM"), FieldType::String, 100);
        t->createDataSet();
        RegisterReportDataSet(QStringLiteral("frx") + QLatin1String(name + 1), t);
    };
    // The sum names here must match the lists FillInventoryRows passes for the same table, since
    // it uses them as field names both to read the packs and to write the rows.
    rowTable(mP_A10ADV62_1R, "mP_A10ADV62_1R", {"STN", "STU", "NKN", "NKU"}, false);
    rowTable(mP_A10ADV62_2R, "mP_A10ADV62_2R", {"SDN10", "NDN10", "SDN14", "SDU", "NDU"}, true);
    printSet(qP_A10SZV62, "qP_A10SZV62", QStringLiteral("select * from P_A10SZV62(:NMR_)"));
    printSet(qP_A10SZV61, "qP_A10SZV61", QStringLiteral("select * from P_A10SZV61(:NMR_)"));
    printSet(qP_A13SZV64, "qP_A13SZV64", QStringLiteral("select * from P_A13SZV64(:NMR_)"));
    // The three pack sets share one handler, so each must have the SVE, KPER and KGOD fields that
    // it writes without checking.
    for (DataSet *pack : {qP_A10SZV62, qP_A10SZV61, qP_A13SZV64}) {
        addStrings(*pack, {"SVE1", "SVE2", "SVE3", "KPER1", "KPER2", "KPER3", "KPER4"}, 1);
        AddCalcField(*pack, QStringLiteral("KGOD"), ftString, 4);
        pack->onCalcFields = [this](DataSet &ds) { qP_A10SZV61CalcFields(ds); };
    }
    // Added to this set alone. The shared handler looks for DGVT before it writes either of the
    // two fields.
    addStrings(*qP_A13SZV64, {"DGVT", "DGVG"}, 1);
    // The statements of the packs: persons under their pack, periods under their person.
    dsP_A10SZV62 = new DataSource(qP_A10SZV62, this);
    dsP_A10SZV61 = new DataSource(qP_A10SZV61, this);
    dsP_A13SZV64 = new DataSource(qP_A13SZV64, this);
    printSet(qP_A10SZV62B, "qP_A10SZV62B", QStringLiteral("select * from P_A10SZV62B(:MAS_NMD)"));
    // A detail set is tied to its master through the data source, which has to be created first.
    // The same order is kept at every lower level of the chains.
    qP_A10SZV62B->setMasterSource(dsP_A10SZV62);
    printSet(qP_A10SZV61B, "qP_A10SZV61B", QStringLiteral("select * from P_A10SZV61B(:MAS_NMD)"));
    qP_A10SZV61B->setMasterSource(dsP_A10SZV61);
    AddCalcField(*qP_A10SZV61B, QStringLiteral("ADR_P"), ftString, 290);
    // The lambda captures nothing, so it can call FormAddress only while that stays a static
    // member.
    qP_A10SZV61B->onCalcFields = [](DataSet &ds) { set(ds, "ADR_P", FormAddress(ds.value(QStringLiteral("ADR")))); };
    dsP_A10SZV61B = new DataSource(qP_A10SZV61B, this);
    printSet(qP_A13SZV64B, "qP_A13SZV64B", QStringLiteral("select * from P_A13SZV64B(:MAS_NMD)"));
    qP_A13SZV64B->setMasterSource(dsP_A13SZV64);
    for (const char *n : {"VKV", "PKV", "MKV", "DAK", "DBK"})
        AddCalcField(*qP_A13SZV64B, QLatin1String(n), ftBCD, 2);
    AddCalcField(*qP_A13SZV64B, QStringLiteral("ADR_P"), ftString, 290);
    qP_A13SZV64B->onCalcFields = [this](DataSet &ds) { qP_A13SZV64BCalcFields(ds); };
    dsP_A13SZV64B = new DataSource(qP_A13SZV64B, this);
    printSet(qP_A10SZV61C1, "qP_A10SZV61C1", QStringLiteral("select * from P_A10SZV61C1(:MAS_NMB)"));
    qP_A10SZV61C1->setMasterSource(dsP_A10SZV61B);
    printSet(qP_A13SZV64C1, "qP_A13SZV64C1", QStringLiteral("select * from P_A13SZV64C1(:MAS_NMB)"));
    qP_A13SZV64C1->setMasterSource(dsP_A13SZV64B);
    dsP_A10SZV61C1 = new DataSource(qP_A10SZV61C1, this);
    dsP_A13SZV64C1 = new DataSource(qP_A13SZV64C1, this);
    // The fourth level of the chain: pack, person, period, and then the lines belonging to a
    // period. The SZV62 chain stops after the person level.
    printSet(qP_A10SZV61C2P, "qP_A10SZV61C2P", QStringLiteral("select * from P_A10SZV61C2P(:MAS_NMC)"));
    qP_A10SZV61C2P->setMasterSource(dsP_A10SZV61C1);
    printSet(qP_A13SZV64C2P, "qP_A13SZV64C2P", QStringLiteral("select * from P_A13SZV64C2P(:MAS_NMC)"));
    qP_A13SZV64C2P->setMasterSource(dsP_A13SZV64C1);
    // A "ДопСвед" line prints its seniority bases as its main period does.
    for (DataSet *c : {qP_A10SZV61C1, qP_A13SZV64C1, qP_A10SZV61C2P, qP_A13SZV64C2P}) {
        addStrings(*c, {"P12_G", "P13_G"}, 20);
        c->onCalcFields = [this](DataSet &ds) { qP_A10SZV61C1CalcFields(ds); };
    }
    // These two sets are not linked to a master; STS_ and NCC_ have to be given before they are
    // opened. That is also why PackStatementSets does not list them.
    printSet(qP_A10SZV61C2, "qP_A10SZV61C2", QStringLiteral("select * from P_A10SZV61C2(:STS_, :NCC_)"));
    printSet(qP_A13SZV64C2, "qP_A13SZV64C2", QStringLiteral("select * from P_A13SZV64C2(:STS_, :NCC_)"));

    printSet(qP_A10ADV62U, "qP_A10ADV62U", QStringLiteral("select * from P_A10ADV62U(:NMR_, :NMP_, :PFR_)"));
    printSet(qP_A10ADV62U_KAT, "qP_A10ADV62U_KAT", QStringLiteral("select * from P_A10ADV62U_KAT(:NMR_, :NMP_, :PFR_)"));
    printSet(qP_A10ADV62V, "qP_A10ADV62V", QStringLiteral("select * from P_A10ADV62V(:NMR_, :NMP_, :MES_, :PFR_)"));
    printSet(qP_A10ADV62V_KAT, "qP_A10ADV62V_KAT",
             QStringLiteral("select * from P_A10ADV62V_KAT(:NMR_, :NMP_, :MES_, :PFR_)"));
    printSet(qP_A10ADV62B, "qP_A10ADV62B", QStringLiteral("select * from P_A10ADV62B(:NMR_, :INS_, :NMP_, :PFR_)"));
    for (DataSet *ds : {qP_A10ADV62U, qP_A10ADV62U_KAT, qP_A10ADV62V, qP_A10ADV62V_KAT, qP_A10ADV62B})
        AddCalcField(*ds, QStringLiteral("DGV_G"), ftString, 4);
    // The two closing balances go to these three sets only. The two V sets have no STI or NKI, so
    // their handler must not call closingBalances.
    for (DataSet *ds : {qP_A10ADV62U, qP_A10ADV62U_KAT, qP_A10ADV62B}) {
        AddCalcField(*ds, QStringLiteral("STI"), ftBCD, 2);
        AddCalcField(*ds, QStringLiteral("NKI"), ftBCD, 2);
    }
    qP_A10ADV62U->onCalcFields = [this](DataSet &ds) { qP_A10ADV62UCalcFields(ds); };
    // The handler can be shared because it works on the set passed to it, not on a member. The
    // copy has to come after the first assignment, or an empty handler would be copied.
    qP_A10ADV62U_KAT->onCalcFields = qP_A10ADV62U->onCalcFields;
    qP_A10ADV62V->onCalcFields = [this](DataSet &ds) { qP_A10ADV62VCalcFields(ds); };
    qP_A10ADV62V_KAT->onCalcFields = qP_A10ADV62V->onCalcFields;
    AddCalcField(*qP_A10ADV62B, QStringLiteral("PER"), ftString, 14);
    AddCalcField(*qP_A10ADV62B, QStringLiteral("SVEP"), ftString, 4);
    AddCalcField(*qP_A10ADV62B, QStringLiteral("PERA"), ftString, 20);
    qP_A10ADV62B->onCalcFields = [this](DataSet &ds) { qP_A10ADV62BCalcFields(ds); };

    qA10ADV62C = makeDataSet(this, QStringLiteral("qA10ADV62C"), QStringLiteral("select * from A10ADV62C_SEL(:NMB_)"),
                             QStringLiteral("select * from A10ADV62C_REF(:NMC)"));
    // NCC is the link from a continuation line to its main line in the same table; a null NCC
    // marks a main line.
    qA10ADV62C->setTable({"A10ADV62C", {"NMC"},
                          {"NMB", "NCC", "DAT1", "DAT2", "P10", "N11", "P11", "P11A", "P12", "P12V", "P12A", "P12B",
                           "P13", "P13V", "P13A", "P13B", "P13C", "N14", "P14", "P14A"}});
    AddCalcField(*qA10ADV62C, QStringLiteral("STAG"), ftString, 30);
    addStrings(*qA10ADV62C, {"P12V_G", "P12A_G", "P12B_G", "P13V_G", "P13A_G", "P13B_G", "P13C_G", "P14A_G"}, 18);
    qA10ADV62C->onCalcFields = [this](DataSet &ds) { qA10ADV62CCalcFields(ds); };

    qA10ADV62D = makeDataSet(this, QStringLiteral("qA10ADV62D"), QStringLiteral("select * from A10ADV62D_SEL(:NMR_)"),
                             QStringLiteral("select * from A10ADV62D_REF(:NMD)"));
    // NMD, the key here, is also stored in A10ADV62B, so a record can point at a row of this
    // table.
    qA10ADV62D->setTable({"A10ADV62D", {"NMD"},
                          {"NMR", "NMP", "KAT", "SVE", "DGV", "PCH", "FRM", "LGT", "KZL", "VPL", "OPS", "GPK", "OMX",
                           "STN", "STU", "NKN", "NKU", "SDN", "SDU", "NDN", "NDU", "MXN", "MXD", "D1N", "D1D", "D2N",
                           "D2D", "DAK", "DBK"}});
    AddCalcField(*qA10ADV62D, QStringLiteral("SVE_G"), ftString, 5);
    AddCalcField(*qA10ADV62D, QStringLiteral("KAT_G"), ftString, 5);
    AddCalcField(*qA10ADV62D, QStringLiteral("DGV_G"), ftString, 15);
    AddCalcField(*qA10ADV62D, QStringLiteral("DGV_GS"), ftString, 4);
    AddCalcField(*qA10ADV62D, QStringLiteral("FRM_G"), ftString, 9);
    AddCalcField(*qA10ADV62D, QStringLiteral("KOR_G"), ftString, 10);
    addStrings(*qA10ADV62D, {"VPL_G", "OPS_G", "GPK_G", "OMX_G", "STN_G", "STU_G", "NKN_G", "NKU_G", "SDN_G", "SDU_G",
                             "NDN_G", "NDU_G", "MXN_G", "MXD_G", "DAK_G", "DBK_G", "D1N_G", "D1D_G", "D2N_G", "D2D_G"},
               18);
    qA10ADV62D->onCalcFields = [this](DataSet &ds) { qA10ADV62DCalcFields(ds); };
}

TA10ADV62_dm::~TA10ADV62_dm()
{
    // A module that is not the one published in the global pointer must leave that pointer alone
    // when it goes away.
    if (A10ADV62_dm == this)
        A10ADV62_dm = nullptr;
}

// --- shared texts ------------------------------------------------------------------

QString TA10ADV62_dm::AmountText(const QVariant &v) { return FormatNumberDash(v, 2, QStringLiteral(" ")); }
// Whole numbers, with no decimals; used for the months, days, hours and minutes of the seniority
// texts.
QString TA10ADV62_dm::CountText(const QVariant &v) { return FormatNumberDash(v, 0, QStringLiteral(" ")); }
QString TA10ADV62_dm::RateText(const QVariant &v, int decimals) { return FormatNumberDot(v, decimals, QLatin1Char(' ')); }
// Pads on the left with zeros to five characters, so pack 12 becomes "00012".
QString TA10ADV62_dm::BatchText(const QVariant &v) { return PadLeftVar(v, 5, QLatin1Char('0')); }

// The texts carry a leading space and are five characters long, which is the size of the SVE_G
// fields they go to. An unknown or empty code gives an empty string. Code that needs the bare
// word, such as qP_A10ADV62BCalcFields, trims the result.
QString TA10ADV62_dm::TypeText(const QString &sve)
{
    if (sve == QLatin1String("0"))
        return QStringLiteral(" **  ");
    if (sve == QLatin1String("1"))
        return QStringLiteral(" ОТМН");
    if (sve == QLatin1String("2"))
        return QStringLiteral(" КОРР");
    if (sve == QLatin1String("3"))
        return QStringLiteral(" ИСХД");
    return {};
}

// The comparison is exact: codes are neither trimmed nor matched without regard to case, and
// anything other than the three known codes gives an empty string.
QString TA10ADV62_dm::ContractText(const QString &dgv)
{
    if (dgv == QLatin1String("*"))
        return QStringLiteral(" **");
    if (dgv == QLatin1String("t"))
        return QStringLiteral(" Трудовой");
    if (dgv == QLatin1String("g"))
        return QStringLiteral(" Гражд-Прав");
    return {};
}

// Here "t" deliberately falls through to the empty result, so only "g" and "*" leave a mark in the
// narrow column.
QString TA10ADV62_dm::ContractShortText(const QString &dgv)
{
    if (dgv == QLatin1String("*"))
        return QStringLiteral(" **");
    if (dgv == QLatin1String("g"))
        return QStringLiteral(" ГПД");
    return {};
}

// The last return takes every year not listed, which includes an empty year and those before 2010
// as well as 2014 and later.
QString TA10ADV62_dm::PeriodKindText(const QString &god)
{
    const QString g = god.trimmed();
    if (g == QLatin1String("2010") || g == QLatin1String("2011") || g == QLatin1String("2012"))
        return QStringLiteral(" СЗВ-6-1(2)");
    if (g == QLatin1String("2013"))
        return QStringLiteral(" СЗВ-6-4");
    return QStringLiteral(" Раздел 6");
}

// Returns a null variant when the register module is absent, or its set is closed or empty.
// Callers must test isNull before toInt, because a null would otherwise turn into period 0.
QVariant TA10ADV62_dm::RegisterPeriod()
{
    if (!AVERTAN_dm || !AVERTAN_dm->qAVERTAN->isActive() || AVERTAN_dm->qAVERTAN->isEmpty())
        return {};
    return AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMP"));
}

// --- handlers ------------------------------------------------------------------------

void TA10ADV62_dm::qA10ADV62CalcFields(DataSet &ds)
{
    QString god, per;
    // Without a current register row both strings stay empty. The last branch below then runs, but
    // an empty period matches no code, so no box is marked.
    if (AVERTAN_dm && AVERTAN_dm->qAVERTAN->isActive() && !AVERTAN_dm->qAVERTAN->isEmpty()) {
        god = str(*AVERTAN_dm->qAVERTAN, "GOD").trimmed();
        per = str(*AVERTAN_dm->qAVERTAN, "PER").trimmed();
    }
    set(ds, "OTV", QStringLiteral("1"));
    // Gives "X" for the box whose code equals the register's period and an empty string for the
    // others, so at most one box is marked.
    const auto mark = [&](const char *code) { return per == QLatin1String(code) ? QStringLiteral("X") : QString(); };
    QString p1, p2, p3, p4, p101, p102, godP = god;
    // The half-years of 2010 have their own pair of boxes and the year field is left blank. For
    // example, 2010 with period 2 marks PER102_P alone, while PER1_P to PER4_P are written empty.
    if (god == QLatin1String("2010")) {
        godP.clear();
        p101 = mark("1");
        p102 = mark("2");
    } else if (god == QLatin1String("2011") || god == QLatin1String("2012") || god == QLatin1String("2013")) {
        // Here the period code is the number of the box itself: 2012 with period 3 marks PER3_P.
        p1 = mark("1");
        p2 = mark("2");
        p3 = mark("3");
        p4 = mark("4");
    } else {
        // The codes are 3, 6, 9 and 0, so 2014 with period 6 marks PER2_P and period 0 marks
        // PER4_P. This branch is also the default for any year not named above.
        p1 = mark("3");
        p2 = mark("6");
        p3 = mark("9");
        p4 = mark("0");
    }
    set(ds, "GOD_P", godP);
    set(ds, "PER1_P", p1);
    set(ds, "PER2_P", p2);
    set(ds, "PER3_P", p3);
    set(ds, "PER4_P", p4);
    set(ds, "PER101_P", p101);
    set(ds, "PER102_P", p102);
}

void TA10ADV62_dm::qA10ADV62ACalcFields(DataSet &ds)
{
    set(ds, "PER_G", periodText(ds));
    // A row counts as the original period only if both its own period and the register's are known
    // and equal. A null on either side leaves SVE_G empty.
    const QVariant regNmp = RegisterPeriod();
    const QVariant nmp = ds.value(QStringLiteral("NMP"));
    set(ds, "SVE_G", !regNmp.isNull() && !nmp.isNull() && regNmp.toInt() == nmp.toInt() ? QStringLiteral("ИСХД")
                                                                                        : QString());
    set(ds, "FRM_G", PeriodKindText(str(ds, "GOD")));
    set(ds, "STU_G", AmountText(ds.value(QStringLiteral("STU"))));
    set(ds, "NKU_G", AmountText(ds.value(QStringLiteral("NKU"))));
    // The range is built from its first number. PCH1 = 12 and PCH2 = 15 give " 00012 - 00015";
    // with PCH2 = 0 the text is " 00012"; with PCH1 = 0 it stays empty, whatever PCH2 holds.
    const int pch1 = ds.fieldByName(QStringLiteral("PCH1"))->asInteger();
    const int pch2 = ds.fieldByName(QStringLiteral("PCH2"))->asInteger();
    QString pch;
    if (pch1 != 0) {
        pch = QLatin1Char(' ') + BatchText(pch1);
        if (pch2 != 0)
            pch += QStringLiteral(" - ") + BatchText(pch2);
    }
    set(ds, "PCH_G", pch);
}

// Recalculates every display field of a record. Fields that do not apply are written as empty
// strings instead of being skipped, so a row does not keep text from an earlier calculation.
void TA10ADV62_dm::qA10ADV62BCalcFields(DataSet &ds)
{
    set(ds, "FIO_G", str(ds, "FM").trimmed() + QLatin1Char(' ') + str(ds, "IM").trimmed() + QLatin1Char(' ')
                         + str(ds, "OT").trimmed());
    set(ds, "SVE_G", TypeText(str(ds, "SVE")));
    set(ds, "KAT_G", QLatin1Char(' ') + str(ds, "KAT"));
    set(ds, "DGV_G", ContractText(str(ds, "DGV")));
    set(ds, "DGV_GS", ContractShortText(str(ds, "DGV")));
    set(ds, "FRM_G", QString());
    const QVariant regNmp = RegisterPeriod();
    const QVariant nmp = ds.value(QStringLiteral("NMP"));
    // A record is corrective when its period differs from the register's. The null cases are not
    // symmetric: with no register row, a record that has a period still counts as corrective,
    // whereas a record without a period does not.
    const bool corrected = !nmp.isNull() && (regNmp.isNull() || regNmp.toInt() != nmp.toInt());
    set(ds, "KOR_G", corrected ? periodText(ds) : QString());
    // The two lists are parallel: position i of the first names the monthly columns whose sum goes
    // to position i of the second. Add to both or to neither.
    const QStringList quarters{"VM", "PM", "MM", "DA", "DB"};
    const QStringList sums{"VKV", "PKV", "MKV", "DAK", "DBK"};
    for (int i = 0; i < quarters.size(); ++i) {
        // The same value is stored as a number and as text. If one month is null, the number is
        // null and the text is formed from that null.
        const QVariant s = quarterSum(ds, quarters[i]);
        ds.setValue(sums[i], s);
        ds.setValue(sums[i] + QStringLiteral("_G"), AmountText(s));
    }
    for (const char *n : {"OPS", "STN", "STU", "NKN", "NKU", "SDN", "SDU", "NDN", "NDU"})
        ds.setValue(QLatin1String(n) + QStringLiteral("_G"), AmountText(ds.value(QLatin1String(n))));
    // DR, S66, S67 and N67 are not columns of the table. They come with the list's select or, for
    // a new record, from the derived statement set in the constructor.
    const adv62::Rates rates = adv62::RecordRates(ds.value(QStringLiteral("DR")).toDate(), dec(ds, "S66"),
                                                  dec(ds, "S67"), dec(ds, "N67"));
    // The rates are kept as numbers for calculation and repeated as text with one decimal.
    const Decimal pst = rates.pst, pnk = rates.pnk;
    set(ds, "PST", QVariant::fromValue(pst));
    set(ds, "PNK", QVariant::fromValue(pnk));
    set(ds, "PST_G", RateText(QVariant::fromValue(pst), 1));
    set(ds, "PNK_G", RateText(QVariant::fromValue(pnk), 1));
}

void TA10ADV62_dm::qA10ADV62CCalcFields(DataSet &ds)
{
    // A continuation line has no dates of its own to show, so a filled NCC puts dashes in place of
    // the date range.
    if (!ds.fieldByName(QStringLiteral("NCC"))->isNull())
        set(ds, "STAG", QStringLiteral("---"));
    else
        set(ds, "STAG", DateVarText(ds.value(QStringLiteral("DAT1")), QStringLiteral("dd.mm.yyyy"), true)
                            + QStringLiteral(" - ")
                            + DateVarText(ds.value(QStringLiteral("DAT2")), QStringLiteral("dd.mm.yyyy"), true));
    // Months and days, or hours and minutes, of a seniority basis.
    const auto units = [&](const char *code, const char *unit, const char *a, const char *b, const char *vG,
                           const char *aG, const char *bG) {
        set(ds, aG, QString());
        set(ds, bG, QString());
        set(ds, vG, QString());
        // The three text fields are blanked before this test, so leaving early also clears the old
        // text. The result tells the caller whether the basis has a code at all.
        if (str(ds, code).isEmpty())
            return false;
        const QString v = str(ds, unit);
        QString big, small, caption;
        if (v == QLatin1String("d")) {
            caption = QStringLiteral(" мес/дни");
            big = QStringLiteral("мес ");
            small = QStringLiteral("дни ");
        } else if (v == QLatin1String("m")) {
            caption = QStringLiteral(" час/мин");
            big = QStringLiteral("час ");
            small = QStringLiteral("мин ");
        } else {
            // An unknown unit gives no caption and no amounts, but the basis does have a code, so
            // the answer is still true and P13C_G is filled for it.
            return true;
        }
        set(ds, vG, caption);
        // A zero part is left blank. With unit "d", P12A = 3 and P12B = 0, the months field is
        // filled and the days field stays empty.
        if (ds.fieldByName(QLatin1String(a))->asInteger() != 0)
            set(ds, aG, CountText(ds.value(QLatin1String(a))) + big);
        if (ds.fieldByName(QLatin1String(b))->asInteger() != 0)
            set(ds, bG, CountText(ds.value(QLatin1String(b))) + small);
        return true;
    };
    units("P12", "P12V", "P12A", "P12B", "P12V_G", "P12A_G", "P12B_G");
    set(ds, "P13C_G", QString());
    // P13C belongs to the second basis only and is shown just when P13 has a code; the line above
    // has already cleared it for the other case.
    if (units("P13", "P13V", "P13A", "P13B", "P13V_G", "P13A_G", "P13B_G"))
        set(ds, "P13C_G", RateText(ds.value(QStringLiteral("P13C")), 2));
    set(ds, "P14A_G", CoefficientText(ds.value(QStringLiteral("P14A"))));
}

// Lists the master-linked sets of the three chains, each master before its own details. Keep that
// order when adding one, because a detail takes its parameter from the master's current row. The
// pointers stay owned by the module.
QList<DataSet *> TA10ADV62_dm::PackStatementSets() const
{
    return {qP_A10SZV62B, qP_A10SZV61B, qP_A10SZV61C1, qP_A10SZV61C2P, qP_A13SZV64B, qP_A13SZV64C1, qP_A13SZV64C2P};
}

// Repeats the quarter sums of the record list for the printed statement, but as numbers only,
// since this set has no _G text fields for them.
void TA10ADV62_dm::qP_A13SZV64BCalcFields(DataSet &ds)
{
    const QStringList months{"VM", "PM", "MM", "DA", "DB"};
    const QStringList sums{"VKV", "PKV", "MKV", "DAK", "DBK"};
    for (int i = 0; i < months.size(); ++i)
        ds.setValue(sums[i], quarterSum(ds, months[i]));
    set(ds, "ADR_P", FormAddress(ds.value(QStringLiteral("ADR"))));
}

// Gives the printed form of a stored address: nine places separated by commas. Empty parts keep
// their place, so a street Ленина, house 5, with no block or flat ends in "Ленина,д.5,,".
QString TA10ADV62_dm::FormAddress(const QVariant &adr)
{
    const Address a = Address::Of(adr);
    // A text not of the card's parts prints as it was written: its pieces are not
    // put under parts by their commas.
    if (!a.whole())
        return AddressAsItReads(zr_dm->db, adr);
    const auto part = [&a](const char *name) { return a.value(QLatin1String(name)).trimmed(); };
    // Without this test an address with no parts would print as eight bare commas instead of
    // nothing.
    bool any = false;
    for (const char *n : {"Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"})
        any = any || !part(n).isEmpty();
    if (!any)
        return {};
    // The card stores the region as a code, so its name is looked up in the database while the
    // other parts are used as they are.
    const QString region = RegionNameOfCode(zr_dm->db, part("Reg"));
    const auto marked = [&part](const char *mark, const char *name) {
        // The mark is added only to a part that has a value, otherwise an empty place would print
        // a lone "д." or "кв.".
        const QString v = part(name);
        return v.isEmpty() ? v : QString::fromUtf8(mark) + v;
    };
    return QStringList{part("Ind"), region, part("Rai"), part("Gor"), part("Pun"), part("Uli"),
                       marked("д.", "Dom"), marked("корп.", "Kor"), marked("кв.", "Kva")}
        .join(QLatin1Char(','));
}

// Serves the period lines and their continuation lines in both chains, so all four sets must
// provide P10 and the P12 and P13 columns.
void TA10ADV62_dm::qP_A10SZV61C1CalcFields(DataSet &ds)
{
    // A leave code prints in place of the seniority bases.
    if (!str(ds, "P10").isEmpty()) {
        set(ds, "P12_G", str(ds, "P10"));
        set(ds, "P13_G", QString());
        // P13_G has already been emptied at this point, so the leave code stands alone on the
        // line.
        return;
    }
    set(ds, "P12_G", SeniorityText(ds, "P12", "P12V", "P12A", "P12B"));
    set(ds, "P13_G", SeniorityText(ds, "P13", "P13V", "P13A", "P13B"));
}

// Joins both parts of a basis in one string, whereas the units lambda spreads them over separate
// fields. An unknown unit gives an empty text here, even if the code and amounts are filled.
QString TA10ADV62_dm::SeniorityText(const DataSet &ds, const char *code, const char *unit, const char *a,
                                    const char *b)
{
    const QString v = str(ds, unit);
    if (str(ds, code).isEmpty() || (v != QLatin1String("d") && v != QLatin1String("m")))
        return {};
    const bool days = v == QLatin1String("d");
    QString out;
    // Zero parts are dropped, as in the list: unit "m" with 8 and 0 yields the hours alone. If
    // both are zero, the result is empty although the basis has a code.
    if (ds.fieldByName(QLatin1String(a))->asInteger() != 0)
        out += CountText(ds.value(QLatin1String(a))) + (days ? QStringLiteral("мес ") : QStringLiteral("час "));
    if (ds.fieldByName(QLatin1String(b))->asInteger() != 0)
        out += CountText(ds.value(QLatin1String(b))) + (days ? QStringLiteral("дни ") : QStringLiteral("мин "));
    return out;
}

// Fills the texts of a pack document. Unlike a record of qA10ADV62B, its KOR_G always receives the
// period, with no comparison against the register.
void TA10ADV62_dm::qA10ADV62DCalcFields(DataSet &ds)
{
    set(ds, "SVE_G", TypeText(str(ds, "SVE")));
    set(ds, "KAT_G", QLatin1Char(' ') + str(ds, "KAT"));
    set(ds, "DGV_G", ContractText(str(ds, "DGV")));
    set(ds, "DGV_GS", ContractShortText(str(ds, "DGV")));
    // An unknown form code leaves the name empty, and FRM_G then consists of LGT and the closing
    // space.
    const QString frm = str(ds, "FRM");
    QString kind;
    if (frm == QLatin1String("szv-6-1"))
        kind = QStringLiteral("СЗВ-6-1");
    else if (frm == QLatin1String("szv-6-2"))
        kind = QStringLiteral("СЗВ-6-2");
    else if (frm == QLatin1String("szv-6-4"))
        kind = QStringLiteral("СЗВ-6-4");
    else if (frm == QLatin1String("rsv-1-6"))
        kind = QStringLiteral("Раздел 6");
    set(ds, "FRM_G", str(ds, "LGT") + kind + QLatin1Char(' '));
    set(ds, "KOR_G", periodText(ds));
    // Each name needs both a source column and a calculated field with _G added. A name put in
    // this list without its field in the constructor has nowhere to be written.
    for (const char *n : {"VPL", "OPS", "GPK", "OMX", "STN", "STU", "NKN", "NKU", "SDN", "SDU", "NDN", "NDU", "MXN",
                          "MXD", "DAK", "DBK", "D1N", "D1D", "D2N", "D2D"})
        ds.setValue(QLatin1String(n) + QStringLiteral("_G"), AmountText(ds.value(QLatin1String(n))));
}

// Runs for every row the list reads, so it prefers ready-made strings to building names on each
// call. The person's name is cut to the surname and two initials to fit the 30 characters of
// FIO_G.
void TA10ADV62_dm::qA10ADV62A_DOCCalcFields(DataSet &ds)
{
    // Names given as literals or made once: the list calculates every row it reads.
    set(ds, QStringLiteral("FIO_G"),
        str(ds, QStringLiteral("FM")).trimmed() + QLatin1Char(' ') + str(ds, QStringLiteral("IM")).left(1)
            + QLatin1Char('.') + str(ds, QStringLiteral("OT")).left(1) + QLatin1Char('.'));
    set(ds, QStringLiteral("SVE_G"), TypeText(str(ds, QStringLiteral("SVE"))));
    set(ds, QStringLiteral("KAT_G"), QLatin1Char(' ') + str(ds, QStringLiteral("KAT")));
    const QString dgv = str(ds, QStringLiteral("DGV"));
    set(ds, QStringLiteral("DGV_G"), ContractText(dgv));
    set(ds, QStringLiteral("DGV_GS"), ContractShortText(dgv));
    // A missing date prints as dots on blanks, cut to ten characters, the same width as dd.mm.yyyy
    // and the size of DR_G.
    const QVariant dr = ds.value(QStringLiteral("DR"));
    set(ds, QStringLiteral("DR_G"), dr.isNull() ? QStringLiteral(" .   .      ").left(10)
                                                : DateVarText(dr, QStringLiteral("dd.mm.yyyy"), true));
    // Built on the first call and then shared by later ones. The pairs hold the column name and
    // its _G counterpart, so no name is joined inside the row loop.
    static const std::vector<std::pair<QString, QString>> amounts = [] {
        std::vector<std::pair<QString, QString>> a;
        for (const char *n : {"VKV", "PKV", "MKV", "DAK", "DBK", "STN", "STU", "NKN", "NKU", "SDN", "SDU", "NDN", "NDU"})
            a.emplace_back(QLatin1String(n), QLatin1String(n) + QStringLiteral("_G"));
        return a;
    }();
    for (const auto &[amount, text] : amounts)
        ds.setValue(text, AmountText(ds.value(amount)));
}

// --- print datasets ------------------------------------------------------------------

void TA10ADV62_dm::qP_A10ADV62_1CalcFields(DataSet &ds)
{
    // Rows with PP = 0 get no file name; FillInventoryRows skips the same rows.
    if (ds.fieldByName(QStringLiteral("PP"))->asInteger() == 0)
        return;
    QString god, rpfr;
    // The file name depends on the current rows of two other sets, not just on the pack. If either
    // is closed or empty, its part is passed on as an empty string, so both should be open before
    // the packs are read.
    if (AVERTAN_dm && AVERTAN_dm->qAVERTAN->isActive() && !AVERTAN_dm->qAVERTAN->isEmpty())
        god = str(*AVERTAN_dm->qAVERTAN, "GOD").trimmed();
    if (qA10ADV62->isActive() && !qA10ADV62->isEmpty())
        rpfr = str(*qA10ADV62, "RPFR").trimmed();
    set(ds, "FNM", pfr700::FileName(god, rpfr, ds.fieldByName(QStringLiteral("PCH"))->asInteger()));
}

// Adds the split of the additional amounts to what the first pack set calculates.
void TA10ADV62_dm::qP_A10ADV62_2CalcFields(DataSet &ds)
{
    if (ds.fieldByName(QStringLiteral("PP"))->asInteger() == 0)
        return;
    // Fills FNM through the other set's handler. This works because the handler touches only the
    // set it is given, and this one has PP, PCH and FNM as well.
    qP_A10ADV62_1CalcFields(ds);
    // From 2014 one contribution is paid for the insurance pension: its additional
    // amount is the whole of SDN; earlier ones keep the funded part apart.
    const bool from2014 = ds.fieldByName(QStringLiteral("NMP"))->asInteger() >= 14000;
    // Each amount lands on one side of the boundary and the other side gets a real zero. With SDN
    // 500 and NDN 200, period number 14000 or above gives SDN14 = 500 and zeros in SDN10 and
    // NDN10; a lower one gives SDN14 = 0, SDN10 = 500 and NDN10 = 200.
    const QVariant zero = QVariant::fromValue(Decimal());
    set(ds, "SDN14", from2014 ? QVariant::fromValue(dec(ds, "SDN")) : zero);
    set(ds, "SDN10", from2014 ? zero : QVariant::fromValue(dec(ds, "SDN")));
    set(ds, "NDN10", from2014 ? zero : QVariant::fromValue(dec(ds, "NDN")));
}

// Turns the packs into printed rows with subtotals, in two steps: collect the packs, then write
// what adv62::InventoryRows returns. Open both pack sets before the call and repeat it after they
// change, since the tables hold copies.
void TA10ADV62_dm::FillInventoryRows()
{
    QString god;
    if (AVERTAN_dm && AVERTAN_dm->qAVERTAN->isActive() && !AVERTAN_dm->qAVERTAN->isEmpty())
        god = str(*AVERTAN_dm->qAVERTAN, "GOD").trimmed();
    const auto fill = [&god](DataSet *packs, MemTable *t, const QStringList &sums) {
        // Emptied before the check that the packs are open, so a closed set does not leave rows of
        // an earlier report in the table.
        t->emptyTable();
        // What a pack row prints beside its sums, by the pack's number.
        QHash<qint64, QPair<QString, QString>> fileAndPeriod;
        QVector<adv62::InventoryPack> list;
        if (packs->isActive()) {
            // Walks the set itself and so moves its cursor; the sums read on the way include
            // calculated fields such as SDN10 and SDN14.
            for (packs->first(); !packs->eof(); packs->next()) {
                if (packs->fieldByName(QStringLiteral("PP"))->asInteger() == 0)
                    continue;
                adv62::InventoryPack p;
                p.pch = packs->fieldByName(QStringLiteral("PCH"))->asInteger();
                p.kat = str(*packs, "KAT");
                p.kzl = packs->fieldByName(QStringLiteral("KZL"))->asInteger();
                // Sums are collected by position, and the writing loop below uses the same list to
                // map position i back to a field name.
                for (const QString &f : sums)
                    p.sums << packs->fieldByName(f)->asDecimal();
                // File name and period do not pass through InventoryRows, so they are kept aside
                // and found again by pack number. If two packs had the same number, the later
                // one's texts would replace the earlier one's. Only a set with MS1 gets a period.
                fileAndPeriod.insert(p.pch, {str(*packs, "FNM"), packs->findField(QStringLiteral("MS1")) ? periodText(*packs) : QString()});
                list << p;
            }
            // Puts the cursor back on the first row for whoever uses the set next.
            packs->first();
        }
        for (const adv62::InventoryRow &r : adv62::InventoryRows(god, list)) {
            t->append();
            t->setValue(QStringLiteral("NUM"), r.number);
            t->setValue(QStringLiteral("KAT"), r.kat);
            t->setValue(QStringLiteral("KZL"), r.kzl);
            for (int i = 0; i < sums.size(); ++i)
                t->setValue(sums[i], QVariant::fromValue(r.sums.value(i)));
            // The kind decides the row's letter and caption. Pack number, file name and period are
            // written for pack rows only, so on category and insurer totals these fields stay
            // unset.
            switch (r.kind) {
            case adv62::InventoryRow::Pack:
                t->setValue(QStringLiteral("KND"), QStringLiteral("p"));
                t->setValue(QStringLiteral("TYP"), QStringLiteral("по пачке"));
                t->setValue(QStringLiteral("PCH"), r.pch);
                t->setValue(QStringLiteral("FNM"), fileAndPeriod.value(r.pch).first);
                // Only the table for corrective packs was built with PER_G, so the field is looked
                // up before it is written.
                if (t->findField(QStringLiteral("PER_G")))
                    t->setValue(QStringLiteral("PER_G"), fileAndPeriod.value(r.pch).second);
                break;
            case adv62::InventoryRow::Category:
                t->setValue(QStringLiteral("KND"), QStringLiteral("c"));
                t->setValue(QStringLiteral("TYP"), QStringLiteral("по категории"));
                break;
            case adv62::InventoryRow::Insurer:
                t->setValue(QStringLiteral("KND"), QStringLiteral("i"));
                t->setValue(QStringLiteral("TYP"), QStringLiteral("по страхователю"));
                break;
            }
            t->post();
        }
        t->first();
    };
    // The field names must be the ones given to rowTable for the same table in the constructor; a
    // name missing there has no field to receive the sum.
    fill(qP_A10ADV62_1, mP_A10ADV62_1R, {QStringLiteral("STN"), QStringLiteral("STU"), QStringLiteral("NKN"), QStringLiteral("NKU")});
    fill(qP_A10ADV62_2, mP_A10ADV62_2R,
         {QStringLiteral("SDN10"), QStringLiteral("NDN10"), QStringLiteral("SDN14"), QStringLiteral("SDU"), QStringLiteral("NDU")});
}

// Marks the boxes of a printed pack: the type, the corrected period and, where the set has the
// fields, the contract. All values are "X" or empty.
void TA10ADV62_dm::qP_A10SZV61CalcFields(DataSet &ds)
{
    const QString sve = str(ds, "SVE").trimmed();
    const auto x = [](bool on) { return on ? QStringLiteral("X") : QString(); };
    set(ds, "SVE1", x(sve == QLatin1String("1")));
    set(ds, "SVE2", x(sve == QLatin1String("2")));
    set(ds, "SVE3", x(sve == QLatin1String("3")));
    QString kgod;
    QString marks[4];
    // Only types 1 and 2 name a corrected period. For type 3 or an unknown one the year and all
    // four boxes are written empty.
    if (sve == QLatin1String("1") || sve == QLatin1String("2")) {
        const QString god = str(ds, "GOD").trimmed(), per = str(ds, "PER").trimmed();
        kgod = god;
        // The corrected period's box: the half-years of 2010 take the second and
        // fourth box, the quarters of 2011-2013 are 1-4, those of 2014 3, 6, 9, 0.
        QStringList codes;
        if (god == QLatin1String("2010"))
            codes = {QString(), QStringLiteral("1"), QString(), QStringLiteral("2")};
        else if (god == QLatin1String("2011") || god == QLatin1String("2012") || god == QLatin1String("2013"))
            codes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        else if (god == QLatin1String("2014"))
            codes = {QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("0")};
        // The empty entries of 2010 stand for boxes that year does not use. Without the isEmpty
        // test a blank period would equal them and mark boxes 1 and 3. For 2010 with period 2 the
        // match is at index 3, so KPER4 is marked. A year not listed has no codes and marks
        // nothing.
        for (int i = 0; i < codes.size(); ++i)
            marks[i] = x(!codes.at(i).isEmpty() && per == codes.at(i));
    }
    set(ds, "KGOD", kgod);
    for (int i = 0; i < 4; ++i)
        ds.setValue(QStringLiteral("KPER%1").arg(i + 1), marks[i]);
    // DGVT and DGVG were added together, so finding the first is enough to write both.
    if (ds.findField(QStringLiteral("DGVT"))) {
        set(ds, "DGVT", x(str(ds, "DGV") == QLatin1String("t")));
        set(ds, "DGVG", x(str(ds, "DGV") == QLatin1String("g")));
    }
}

namespace {
// Differs from ContractShortText in one case: "*" gives no text here.
QString registerContract(const DataSet &ds)
{
    return str(ds, "DGV") == QLatin1String("g") ? QStringLiteral(" ГПД") : QString();
}

// The balance at the period's end: what was owed at its start, plus the accrued,
// less the paid.
void closingBalances(DataSet &ds)
{
    set(ds, "STI", QVariant::fromValue(dec(ds, "STS") + dec(ds, "STN") - dec(ds, "STU")));
    set(ds, "NKI", QVariant::fromValue(dec(ds, "NKS") + dec(ds, "NKN") - dec(ds, "NKU")));
}
}

void TA10ADV62_dm::qP_A10ADV62UCalcFields(DataSet &ds)
{
    set(ds, "DGV_G", registerContract(ds));
    // Needs the opening, accrued and paid columns of both pairs. For example, STS 100, STN 50 and
    // STU 30 give STI = 120; a paid amount above the other two makes the balance negative.
    closingBalances(ds);
}

// Writes the contract mark alone, because these sets carry no balance fields.
void TA10ADV62_dm::qP_A10ADV62VCalcFields(DataSet &ds) { set(ds, "DGV_G", registerContract(ds)); }

// Register lines for one person: the balances as in the U sets, plus the line's period and, when
// it comes from a correction, the data of that correction.
void TA10ADV62_dm::qP_A10ADV62BCalcFields(DataSet &ds)
{
    set(ds, "DGV_G", registerContract(ds));
    set(ds, "PER", periodText(ds));
    QString svep, pera;
    // A null NMPA means there is nothing to describe, and SVEP and PERA are then written empty.
    if (!ds.fieldByName(QStringLiteral("NMPA"))->isNull()) {
        svep = TypeText(str(ds, "SVE")).trimmed();
        // TypeText gives " **  " for code 0; after trimming, that placeholder is dropped so the
        // column stays blank.
        if (svep == QLatin1String("**"))
            svep.clear();
        // The text reads as date, first month, last month and year, in the form dd.mm.yy
        // MS1A-MS2A:GODA.
        pera = DateVarText(ds.value(QStringLiteral("DATA")), QStringLiteral("dd.mm.yy"), true) + QLatin1Char(' ')
               + str(ds, "MS1A").trimmed() + QLatin1Char('-') + str(ds, "MS2A").trimmed() + QLatin1Char(':')
               + str(ds, "GODA").trimmed();
    }
    set(ds, "SVEP", svep);
    set(ds, "PERA", pera);
    closingBalances(ds);
}

// --- copying a report ------------------------------------------------------------

void TA10ADV62_dm::CopyReportRows(qint64 source, qint64 target)
{
    // Copies the periods, records and seniority lines of one report under another number. It adds
    // no A10ADV62 row for the target and does not copy A10ADV62D. It neither commits nor rolls
    // back, and it can throw after rows have been inserted, so the caller has to undo the
    // transaction if it fails.
    Database &db = zr_dm->db;
    // Reads the first two columns of a query into memory and closes it before any insert, so the
    // loops below do not run over a table while adding rows to it. It reads in the write
    // transaction and therefore sees that transaction's own changes.
    const auto keys = [&db](const QString &sql, const QVariantMap &params) {
        QList<QPair<qint64, QVariant>> rows;
        Query q(db, sql);
        q.setParams(params);
        q.open(&db.writeTransaction());
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1)});
        q.close();
        return rows;
    };

    // One statement is enough here because none of the other copied rows refer to NMA; the
    // generator gives each new row its key. The cast gives the parameter a type, which a bare
    // parameter in a select list lacks.
    db.execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP, STU, NKU, RPFR, PRM) "
                              "select gen_id(NMR_ID, 1), cast(:DST_ as integer), NMP, STU, NKU, RPFR, PRM "
                              "from A10ADV62A where NMR = :SRC_"),
               {{"DST_", target}, {"SRC_", source}});

    // NMR is selected only because the helper reads two columns; the loop ignores it.
    const auto records = keys(QStringLiteral("select NMB, NMR from A10ADV62B where NMR = :SRC_ order by NMB"),
                              {{"SRC_", source}});
    for (const auto &[oldNmb, unused] : records) {
        // The key is fetched before the insert because the seniority lines copied below must carry
        // it.
        const qint64 newNmb = db.nextId();
        // Everything is carried over except NMD and NZL, which become null: NMD points at a pack
        // document of the source report, and the copy belongs to none yet. A column added to the
        // table has to be added to both lists here, in the same position.
        db.execute(QStringLiteral(
                       "insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, "
                       "VM1, PM1, MM1, DA1, DB1, VM2, PM2, MM2, DA2, DB2, VM3, PM3, MM3, DA3, DB3, "
                       "AVT, OPS, STN, STU, NKN, NKU, SDN, SDU, NDN, NDU, DAT, NMD, NZL, NST, FM, IM, OT, ADV, ADR) "
                       "select cast(:NEW_ as integer), cast(:DST_ as integer), NMP, INS, KAT, DGV, SVE, "
                       "VM1, PM1, MM1, DA1, DB1, VM2, PM2, MM2, DA2, DB2, VM3, PM3, MM3, DA3, DB3, "
                       "AVT, OPS, STN, STU, NKN, NKU, SDN, SDU, NDN, NDU, DAT, null, null, NST, FM, IM, OT, ADV, ADR "
                       "from A10ADV62B where NMB = :OLD_"),
                   {{"NEW_", newNmb}, {"DST_", target}, {"OLD_", oldNmb}});

        // Main rows first, so that every "ДопСвед" row finds the copy of its own
        // main row in the map.
        const auto periods = keys(QStringLiteral("select NMC, NCC from A10ADV62C where NMB = :OLD_ "
                                                 "order by NCC nulls first, NMC"),
                                  {{"OLD_", oldNmb}});
        // Starts afresh for every record, so a continuation line can only be matched with a main
        // line of the same record.
        QHash<qint64, qint64> copies;
        for (const auto &[oldNmc, ncc] : periods) {
            const qint64 newNmc = db.nextId();
            QVariant newNcc;
            if (!ncc.isNull()) {
                const auto it = copies.constFind(ncc.toLongLong());
                // A continuation row whose main row is not the same record's cannot
                // be copied faithfully: refuse the whole copy rather than guess.
                if (it == copies.constEnd())
                    throw std::runtime_error("ДопСвед без основной строки");
                newNcc = *it;
            } else {
                // Only main lines enter the map, so a line that continues another continuation is
                // refused as well.
                copies.insert(oldNmc, newNmc);
            }
            // For a main line newNcc is still a null variant, and the cast turns it into a typed
            // null. The dates and bases are copied by the database itself, without passing through
            // the program.
            db.execute(QStringLiteral(
                           "insert into A10ADV62C (NMC, NMB, NCC, DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, "
                           "P12A, P12B, P13, P13V, P13A, P13B, P13C, N14, P14, P14A) "
                           "select cast(:NEW_ as integer), cast(:NMB_ as integer), cast(:NCC_ as integer), DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, "
                           "P12A, P12B, P13, P13V, P13A, P13B, P13C, N14, P14, P14A "
                           "from A10ADV62C where NMC = :OLD_"),
                       {{"NEW_", newNmc}, {"NMB_", newNmb}, {"NCC_", newNcc}, {"OLD_", oldNmc}});
        }
    }
}
