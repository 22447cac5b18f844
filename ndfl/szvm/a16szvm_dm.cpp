/*
 * Prepares the three datasets of a report in the constructor and runs the commands that change
 * many rows. Copies is the shared description of what a report keeps: the constructor turns it
 * into the columns that show a formed report's persons, and FormReport passes it to TakeCopies to
 * write them, so both follow one field list. FormReport opens its own transaction, while
 * CopyPersons runs in the caller's. DAT_P also depends on the register module, whose current row
 * has to be this report's.
 */
#include "ndfl/szvm/a16szvm_dm.h"

#include "core/copy_source.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QUuid>

TA16SZVM_dm *A16SZVM_dm = nullptr;

TA16SZVM_dm::TA16SZVM_dm(QObject *owner) : TBase_dm(owner)
{
    Database &db = zr_dm->db;

    qA16SZVM = new DataSet(db, this);
    qA16SZVM->setObjectName(QStringLiteral("qA16SZVM"));
    qA16SZVM->setSelectSql(QStringLiteral("select * from A16SZVM_REF(:NMR_)"));
    qA16SZVM->setRefreshSql(QStringLiteral("select * from A16SZVM_REF(:NMR)"));
    qA16SZVM->setTable({"A16SZVM", {"NMR"},
                        {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP", "RPFR", "OPFR", "RDLG", "RFIO", "DATP"}});
    AddCalcField(*qA16SZVM, QStringLiteral("DAT_P"), ftString, 10);
    qA16SZVM->onCalcFields = [this](DataSet &ds) { qA16SZVMCalcFields(ds); };
    RegisterReportDataSet(QStringLiteral("frxA16SZVM"), qA16SZVM);

    qA16SZVM_DOC = new DataSet(db, this);
    qA16SZVM_DOC->setObjectName(QStringLiteral("qA16SZVM_DOC"));
    // A formed report's persons read as it formed them (its copies: what its paper and
    // file carry); before forming, and an employee not in it, as the employee book has
    // them now (forming takes them from there).
    const requisites::Declaration declared = Copies();
    const QString asFormed = QStringLiteral(", ")
                             + requisites::KeptOrCard(declared.persons.first(), QStringLiteral("A"), QStringLiteral("D"),
                                                      QStringLiteral("G.STS = '*'"));
    // The order the procedures give, on the values shown.
    const auto byIndex = [](int fm) {
        // Names are sorted by column position: FM, IM and OT are columns 6 to 8 of the employee
        // list, after NMA, NMR, INS, DR and NPP, and 5 to 7 of the persons, which lack DR. A
        // column added before them changes the number to pass in. When IND_ is 'NPP', unnumbered
        // rows go last through 2147483647; another index gives a constant 0 and leaves the order
        // to the names.
        return QStringLiteral(" order by iif(cast(:IND_ as varchar(3)) = 'NPP', coalesce(D.NPP, 2147483647), 0), %1, %2, %3, ")
            .arg(fm).arg(fm + 1).arg(fm + 2);
    };
    // The left join keeps employees who are not in the report: they have no A16SZVMA row, and an
    // inner join would drop them from the offered list.
    const QString list = QStringLiteral("select D.NMA, D.NMR, D.INS, D.DR, D.NPP")
                         + asFormed
                         + QStringLiteral(" from %1 D left join A16SZVMA A on A.NMA = D.NMA left join ASZVM G on G.NMR = D.NMR");
    qA16SZVM_DOC->setSelectSql(list.arg(QStringLiteral("A16SZVM_DOC_SEL(:NMR_, :IND_)")) + byIndex(6) + QStringLiteral("D.INS"));
    qA16SZVM_DOC->setRefreshSql(list.arg(QStringLiteral("A16SZVM_DOC_REF(:NMR, :INS)")));
    AddCalcField(*qA16SZVM_DOC, QStringLiteral("FIO_G"), ftString, 100);
    AddCalcField(*qA16SZVM_DOC, QStringLiteral("NPP_G"), ftString, 5);
    qA16SZVM_DOC->onCalcFields = [this](DataSet &ds) { qA16SZVM_DOCCalcFields(ds); };

    qA16SZVMA = new DataSet(db, this);
    qA16SZVMA->setObjectName(QStringLiteral("qA16SZVMA"));
    const QString rows = QStringLiteral("select D.NMA, D.NMR, D.INS, D.NPP") + asFormed
                         + QStringLiteral(" from %1 D join A16SZVMA A on A.NMA = D.NMA join ASZVM G on G.NMR = D.NMR");
    qA16SZVMA->setSelectSql(rows.arg(QStringLiteral("A16SZVMA_SEL(:NMR_, :IND_)")) + byIndex(5) + QStringLiteral("D.NMA"));
    qA16SZVMA->setRefreshSql(rows.arg(QStringLiteral("A16SZVMA_REF(:NMA)")));
    qA16SZVMA->setTable({"A16SZVMA", {"NMA"}, {"NMR", "INS", "FM", "IM", "OT", "NST", "INN", "NPP"}});
    RegisterReportDataSet(QStringLiteral("frxA16SZVMA"), qA16SZVMA);
}

TA16SZVM_dm::~TA16SZVM_dm() = default;

void TA16SZVM_dm::qA16SZVMCalcFields(DataSet &ds)
{
    QString text;
    // The printed date stays empty unless DATP is 1 and the register has a current row to take it
    // from.
    if (ds.fieldByName(QStringLiteral("DATP"))->asInteger() == 1 && ASZVM_dm && ASZVM_dm->qASZVM->isActive()
        && !ASZVM_dm->qASZVM->isEmpty())
        text = DateVarText(ASZVM_dm->qASZVM->value(QStringLiteral("DAT")), QStringLiteral("dd.mm.yyyy"), false);
    ds.setValue(QStringLiteral("DAT_P"), text);
}

QString TA16SZVM_dm::InitialsName(const QString &fm, const QString &im, const QString &ot)
{
    // An empty part still leaves its dot: "Иванов", "Иван" and "" give "Иванов И. .".
    return fm.trimmed() + QLatin1Char(' ') + im.left(1) + QStringLiteral(". ") + ot.left(1) + QLatin1Char('.');
}

void TA16SZVM_dm::qA16SZVM_DOCCalcFields(DataSet &ds)
{
    ds.setValue(QStringLiteral("FIO_G"), InitialsName(ds.fieldByName(QStringLiteral("FM"))->asString(),
                                                      ds.fieldByName(QStringLiteral("IM"))->asString(),
                                                      ds.fieldByName(QStringLiteral("OT"))->asString()));
    ds.setValue(QStringLiteral("NPP_G"), FormatNumberDash(ds.value(QStringLiteral("NPP")), 0, QStringLiteral(" ")));
}

QString TA16SZVM_dm::OpfrOf(const QString &rpfr)
{
    // "087-101-012345" gives "087" + "101" = "087101"; the character at index 3 is skipped
    // whatever it is. Past the end mid yields nothing, so "087-1" gives "0871".
    return rpfr.mid(0, 3) + rpfr.mid(4, 3);
}

QString TA16SZVM_dm::NewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void TA16SZVM_dm::CopyPersons(qint64 source, qint64 target)
{
    // Each copied person gets a key of its own from the generator, while NPP is carried over as it
    // is. Nothing is committed here, so the caller's rollback removes the rows; generator values
    // already used are not given back.
    Query q(zr_dm->db, QStringLiteral(
        "insert into A16SZVMA (NMA, NMR, INS, FM, IM, OT, NST, INN, NPP) "
        "select gen_id(NMR_ID, 1), :DST_, INS, FM, IM, OT, NST, INN, NPP "
        "from A16SZVMA_SEL(:SRC_, 'FIO')"));
    q.setParam(QStringLiteral("DST_"), target);
    q.setParam(QStringLiteral("SRC_"), source);
    q.execute();
}

requisites::Declaration TA16SZVM_dm::Copies()
{
    requisites::Declaration d{.name = QStringLiteral("СЗВ-М"), .organisation = {.table = QStringLiteral("A16SZVM")}};
    requisites::CopiedPersons persons{.table = QStringLiteral("A16SZVMA"), .renewedByForming = true};
    // FM, IM and OT must stay first and in this order: the sort positions in the constructor count
    // on it.
    for (const char *f : {"FM", "IM", "OT", "NST", "INN"})
        persons.fields.append({.column = QLatin1String(f)});
    d.persons = {persons};
    for (const char *f : {"LIC", "ORG", "FML", "IML", "OTL", "INN", "KPP"})
        d.organisation.fields.append({.column = QLatin1String(f)});
    // OPFR is computed from RPFR, so it is declared as its follower and changes together with the
    // number.
    d.organisation.fields.append({.column = QStringLiteral("RPFR"),
                                  .follow = {{QStringLiteral("OPFR"), [](const QString &rpfr) {
                                                  return QVariant(OpfrOf(rpfr));
                                              }}}});
    return d;
}

int TA16SZVM_dm::FormReport(DataSet &reg, const QDateTime &now)
{
    Database &db = zr_dm->db;
    const qint64 nmr = reg.value(QStringLiteral("NMR")).toLongLong();
    try {
        WriteScope scope(db);
        // The report keeps its persons as formed (what its file carries whatever is
        // mended in the employee book later; forming again takes the book's values),
        // numbered 1..n in name order, in one statement.
        const requisites::Declaration declared = Copies();
        // R.NMA settles the order of persons with identical names, so the numbering is repeatable.
        const int count = requisites::TakeCopies(
            db, declared.persons.first(), nmr, requisites::CopyRows::All,
            {.column = QStringLiteral("NPP"), .order = QStringLiteral("P.FM, P.IM, P.OT, R.NMA")});
        if (count == 0)
            return 0;   // the scope rolls back: nothing was written

        // Reopened by key because the dataset may be closed or hold another report, and the file
        // name below needs this report's numbers.
        qA16SZVM->close();
        qA16SZVM->setParam(QStringLiteral("NMR_"), nmr);
        qA16SZVM->open();
        const QString rpfr = qA16SZVM->isEmpty() ? QString() : qA16SZVM->fieldByName(QStringLiteral("RPFR"))->asString();
        const QString opfr = qA16SZVM->isEmpty() ? QString() : qA16SZVM->fieldByName(QStringLiteral("OPFR"))->asString();

        reg.edit();
        reg.setValue(QStringLiteral("TIM"), now);
        reg.setValue(QStringLiteral("FNM1"), QStringLiteral("ПФР"));
        // RPFR "087-101-012345" with OPFR "087101" on 5 March 2017 gives
        // "087-101-012345_087101_СЗВ-М_20170305".
        reg.setValue(QStringLiteral("FNM2"), rpfr + QLatin1Char('_') + opfr + QStringLiteral("_СЗВ-М_")
                                                 + now.date().toString(QStringLiteral("yyyyMMdd")));
        reg.setValue(QStringLiteral("GUID"), NewGuid());
        reg.setValue(QStringLiteral("STS"), QStringLiteral("*"));
        // Posted before the commit, so the persons' copies and the formed mark take effect
        // together.
        reg.post();
        scope.commit();
        qA16SZVM->close();
        return count;
    } catch (...) {
        // The scope was declared inside the try block, so it is already destroyed and its changes
        // rolled back when this runs. A register row still being edited is cancelled; otherwise it
        // is re-read, because after a successful post and a failed commit it would show values the
        // database does not hold.
        qA16SZVM->close();
        if (reg.isEditing())
            reg.cancel();
        else
            reg.refresh();   // the post was rolled back with the scope
        throw;
    }
}
