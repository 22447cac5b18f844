/*
 * Loads received packs of SZV-6-1, SZV-6-2 and SZV-6-4 records into a new ADV-6-2 report within
 * one write scope. LoadAdv62Packs creates the report, passes the files through one Adv62PackLoader
 * and, if a record was stored, has FinishLoadedReport number the report and mark it formed. For
 * each pack the loader writes the pack row, then the records with their periods, then the totals.
 * A refused record is logged and skipped, while an error in reading a file ends the whole load.
 * The steps that take a LoadedForm or a callback serve SZV-6-3 reports as well.
 */
#include "personified/load/avertan_load.h"

#include "core/address.h"
#include "core/certificatenumbers.h"
#include "core/dbrefusal.h"
#include "core/packnumbers.h"
#include "core/zr_dm.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QHash>
#include <memory>

namespace avertan {

using namespace pfr700;

namespace {

Database &db()
{
    return zr_dm->db;
}

// The match is exact apart from outer blanks, and the form names are in Cyrillic letters. Any
// other text gives an empty code, which Szv62Refusal lets pass and which leaves the pack's FRM
// empty.
QString formCode(const QString &formKind)
{
    const QString k = formKind.trimmed();
    if (k == QStringLiteral("СЗВ-6-1"))
        return QStringLiteral("szv-6-1");
    if (k == QStringLiteral("СЗВ-6-2"))
        return QStringLiteral("szv-6-2");
    if (k == QStringLiteral("СЗВ-6-4"))
        return QStringLiteral("szv-6-4");
    return QString();
}

// The contract of a pack or record: SZV-6-1 and SZV-6-2 files carry none, their
// records are of labour contracts (as the record card makes them before 2013).
QString contract(const QString &text, DocKind kind)
{
    // Only a blank text falls back to "t", and only for kind Szv61. A text that is present but has
    // no code keeps the empty code, as does a blank one in an SZV-6-4 pack.
    const QString code = ContractCode(text);
    return code.isEmpty() && text.trimmed().isEmpty() && kind == DocKind::Szv61 ? QStringLiteral("t") : code;
}

// Why an SZV-6-2 record cannot go out as the file gives it: that form's file sends one
// period of work without any special condition (such a record is an SZV-6-1's, as
// forming makes it), so a record with privileged periods, or with several periods,
// would be sent without them. Empty for a record of another form or one it sends whole.
QString Szv62Refusal(const Adv62Person &p)
{
    if (formCode(p.formKind) != QLatin1String("szv-6-2"))
        return {};
    QStringList codes;
    for (const WorkPeriod &w : p.periods) {
        // A period's components can carry codes of their own, so they are searched along with it.
        // Each code is listed once however many parts repeat it.
        QList<const WorkPeriod *> parts{&w};
        for (const WorkPeriod &c : w.components)
            parts << &c;
        for (const WorkPeriod *x : parts)
            for (const QString *code : {&x->p10, &x->p11, &x->p11a, &x->p12, &x->p13, &x->p14})
                if (!code->trimmed().isEmpty() && !codes.contains(code->trimmed()))
                    codes << code->trimmed();
    }
    if (!codes.isEmpty())
        return QStringLiteral("СЗВ-6-2 не передает льготный стаж (%1): такие сведения подаются по форме СЗВ-6-1")
            .arg(codes.join(QStringLiteral(", ")));
    // Only top-level periods count here: one period with three components passes this test, two
    // periods do not.
    if (p.periods.size() > 1)
        return QStringLiteral("СЗВ-6-2 передает один период работы, в записи их %1: такие сведения подаются по форме СЗВ-6-1")
            .arg(p.periods.size());
    return {};
}

} // namespace

Adv62PackLoader::Adv62PackLoader(qint64 nmr, int nmp, EmployeeMatcher &employees, bool update)
    : m_nmr(nmr), m_nmp(nmp), m_update(update), m_emp(employees)
{
    // The region book once per load, its names compared without regard to case
    // (Cyrillic included).
    Query r(db(), QStringLiteral("select REG, NAM from S_REG where REG is not null"));
    r.open(&db().writeTransaction());
    while (r.next()) {
        // QString's toUpper handles Cyrillic, so the comparison does not depend on the database's
        // collation. The key is the name followed by the abbreviation, and address() must build
        // its lookup text in the same way. When two rows share a name, the first one read stays.
        const QString key = r.value(1).toString().trimmed().toUpper();
        if (!m_regions.contains(key))
            m_regions.insert(key, r.value(0).toString());
    }
    m_insRecord = std::make_unique<Query>(
        db(), QStringLiteral(
                  "insert into A10ADV62B (NMB, NMR, NMP, INS, KAT, DGV, SVE, VM1, PM1, MM1, DA1, DB1, VM2, PM2, MM2, "
                  "DA2, DB2, VM3, PM3, MM3, DA3, DB3, STN, STU, NKN, NKU, NMD, NZL, NST, FM, IM, OT, ADR, ADT) values "
                  "(:NMB, :NMR, :NMP, :INS, :KAT, :DGV, :SVE, :VM1, :PM1, :MM1, :DA1, :DB1, :VM2, :PM2, :MM2, :DA2, "
                  ":DB2, :VM3, :PM3, :MM3, :DA3, :DB3, :STN, :STU, :NKN, :NKU, :NMD, :NZL, :NST, :FM, :IM, :OT, :ADR, :ADT)"));
    // N11 and N14 are literal nulls in the value list, so they are no parameters and must not be
    // set. The two lists pair up by position: a column added to one needs its value at the same
    // place in the other.
    m_insPeriod = std::make_unique<Query>(
        db(), QStringLiteral("insert into A10ADV62C (NMC, NMB, NCC, %1) values (:NMC, :NMB, :NCC, %2)")
                  .arg(QStringLiteral("DAT1, DAT2, P10, N11, P11, P11A, P12, P12V, P12A, P12B, P13, P13V, P13A, P13B, P13C, N14, P14, P14A"),
                       QStringLiteral(":DAT1, :DAT2, :P10, null, :P11, :P11A, :P12, :P12V, :P12A, :P12B, :P13, :P13V, :P13A, :P13B, :P13C, null, :P14, :P14A")));
}

Adv62PackLoader::~Adv62PackLoader() = default;

// Returns the new pack's NMD, or 0 when no pack row was written. A pack whose records are all
// refused still keeps its row, with KZL 0.
qint64 Adv62PackLoader::loadPack(const Adv62Pack &pack, const QString &path, QStringList &log, const QString &startKind)
{
    LoadCounters c;
    log << QStringLiteral("Файл: ") + path;
    if (pack.header.kind != DocKind::Szv61 && pack.header.kind != DocKind::Szv64) {
        log << CountLines(c, m_update);
        return 0;
    }
    const FileHeader &h = pack.header;
    const QString sve = RecordType(h.kindText);
    const QVariant nmp = periodOf(sve, h.corrYear, h.corrQuarter);
    if (nmp.isNull()) {
        log << QStringLiteral(" [-] пачка без отчетного периода не загружена") << QString() << CountLines(c, m_update);
        return 0;
    }
    // The pack row goes in before its records because they carry its NMD. FRM and KZL are
    // placeholders until the update after the loop, when the form and the number of saved records
    // are known.
    const qint64 nmd = db().nextId();
    db().execute(QStringLiteral("insert into A10ADV62D (NMD, NMR, NMP, KAT, SVE, DGV, PCH, FRM, KZL) "
                                "values (:NMD, :NMR, :NMP, :KAT, :SVE, :DGV, :PCH, '', 0)"),
                 {{QStringLiteral("NMD"), nmd}, {QStringLiteral("NMR"), m_nmr}, {QStringLiteral("NMP"), nmp},
                  {QStringLiteral("KAT"), h.category}, {QStringLiteral("SVE"), sve},
                  {QStringLiteral("DGV"), contract(h.contract, h.kind)}, {QStringLiteral("PCH"), h.packNumber}});
    EnsureLoadedPeriodRow(m_nmr, nmp);
    // record() compares each person's contract with this raw text of the header, so it must be set
    // before the loop.
    m_packContract = h.contract;
    QString formKind = startKind;
    Decimal vpl, ops, omx, stn, stu, nkn, nku;
    for (const Adv62Person &p : pack.persons) {
        // A person without a form kind leaves the last one seen in force, starting from startKind.
        // The pack's FRM thus comes from the last person who names a form, even if that record is
        // refused.
        if (!p.formKind.isEmpty())
            formKind = p.formKind;
        // The totals grow only by saved records, so they agree with the rows in A10ADV62B. If two
        // of five persons are refused, KZL is 3 and the sums cover those three.
        if (record(p, nmd, contract(p.contract, h.kind), c, log)) {
            for (int m = 0; m < 3; ++m) {
                vpl += p.vm[m];
                ops += p.pm[m];
                omx += p.mm[m];
            }
            stn += p.stn;
            stu += p.stu;
            nkn += p.nkn;
            nku += p.nku;
        }
        log << QString();
    }
    // LGT: the pack's mark of special conditions, as forming sets it from its records'
    // periods of work.
    db().execute(QStringLiteral("update A10ADV62D set FRM = :FRM, KZL = :KZL, VPL = :VPL, OPS = :OPS, OMX = :OMX, "
                                "STN = :STN, STU = :STU, NKN = :NKN, NKU = :NKU, LGT = iif(exists(select 1 from "
                                "A10ADV62B B join A10ADV62C C on C.NMB = B.NMB where B.NMD = :NMD and (C.P11 <> '' or "
                                "C.P12 <> '' or C.P13 <> '')), '*', '') where NMD = :NMD"),
                 {{QStringLiteral("FRM"), formCode(formKind)}, {QStringLiteral("KZL"), c.added},
                  {QStringLiteral("VPL"), MoneyParam(vpl)}, {QStringLiteral("OPS"), MoneyParam(ops)},
                  {QStringLiteral("OMX"), MoneyParam(omx)}, {QStringLiteral("STN"), MoneyParam(stn)},
                  {QStringLiteral("STU"), MoneyParam(stu)}, {QStringLiteral("NKN"), MoneyParam(nkn)},
                  {QStringLiteral("NKU"), MoneyParam(nku)}, {QStringLiteral("NMD"), nmd}});
    log << CountLines(c, m_update);
    return nmd;
}

// The report's own period for an initial record; the corrected period (family
// "3") otherwise; null when the period list has none.
QVariant Adv62PackLoader::periodOf(const QString &sve, const QString &year, const QString &quarter)
{
    if (sve == QLatin1String("3"))
        return m_nmp;
    // The key joins year and quarter, for instance "2012|1". A period that is not found is stored
    // as null too, so its records do not query the database again.
    const QString key = year.trimmed() + QLatin1Char('|') + quarter.trimmed();
    auto it = m_periods.constFind(key);
    if (it != m_periods.cend())
        return *it;
    const QVariant v = db().selectValue(
        QStringLiteral("select first 1 NMP from V_PER where FON = '3' and GOD = :GOD and PER = :PER order by NMP"),
        {{QStringLiteral("GOD"), year.trimmed()}, {QStringLiteral("PER"), quarter.trimmed()}});
    m_periods.insert(key, v);
    return v;
}

// The address as the record keeps it: a Russian one in the nine parts of the address
// card (a comma inside a part becomes a blank there, as the card makes it), a foreign
// or unstructured one as its text after the index (the record marks it, ADT "u").
// `refusal` gets why it cannot be kept whole: a region the region book lacks, or a
// text longer than its column.
QString Adv62PackLoader::address(const Adv62Address &a, QString &refusal) const
{
    const QString where = QStringLiteral("адрес (строка %1)").arg(a.line);
    // The text an unstructured address goes out with again holds at most 200.
    constexpr int kTextLimit = 200, kColumnLimit = 240;
    if (!a.structured) {
        QStringList pieces;
        if (!a.countryName.isEmpty())
            pieces << a.countryName;
        if (!a.text.isEmpty())
            pieces << a.text;
        const QString text = pieces.join(QStringLiteral(", "));
        // The limit is checked before the index is put in front, since it applies to the text
        // alone. With a six-character index and the comma and blank, 200 characters become 208,
        // still under the column's 240.
        if (text.size() > kTextLimit) {
            refusal = QStringLiteral("%1 длиннее %2 знаков").arg(where).arg(kTextLimit);
            return {};
        }
        return a.index.isEmpty() ? text : a.index + QStringLiteral(", ") + text;
    }
    QString region;
    const QString regionText = (a.regionName + QLatin1Char(' ') + a.regionAbbr).trimmed();
    // An address that names no region is accepted with an empty region part. Only a name the book
    // lacks refuses the record.
    if (!regionText.isEmpty()) {
        region = m_regions.value(regionText.toUpper());
        if (region.isEmpty()) {
            refusal = QStringLiteral("%1: региона «%2» нет в справочнике регионов").arg(where, regionText);
            return {};
        }
    }
    // The order is that of the address card, and missing parts stay as empty strings so that the
    // later ones keep their places.
    QStringList parts{a.index, region, a.district, a.city, a.locality, a.street, a.house, a.building, a.flat};
    for (QString &part : parts)
        part = part.replace(QLatin1Char(','), QLatin1Char(' ')).simplified();
    const QString text = ComposeAddressText(parts);
    if (text.size() > kColumnLimit) {
        refusal = QStringLiteral("%1 длиннее %2 знаков").arg(where).arg(kColumnLimit);
        return {};
    }
    return text;
}

// The record with its insurance periods, saved whole or not at all; true when saved.
bool Adv62PackLoader::record(const Adv62Person &p, qint64 nmd, const QString &dgv, LoadCounters &c, QStringList &out)
{
    // Counted before the checks, so refused records are included in the number processed.
    ++c.processed;
    PersonLine line;
    // The match comes first because it fills `line`, from which every later message about this
    // person is made. It also lies outside the savepoint below, so undoing a record does not undo
    // what was done for the employee.
    const qint64 ins = m_emp.match(p.nst, p.fm, p.im, p.ot, line);
    const QString sve = RecordType(p.kindText);
    const QVariant nmp = periodOf(sve, p.corrYear, p.corrQuarter);
    if (nmp.isNull()) {
        out << line.refused(QStringLiteral("нет корректируемого отчетного периода"), c);
        return false;
    }
    if (const QString wrong = ContractMismatch(m_packContract, p.contract); !wrong.isEmpty()) {
        out << line.refused(wrong, c);
        return false;
    }
    if (const QString wrong = Szv62Refusal(p); !wrong.isEmpty()) {
        out << line.refused(wrong, c);
        return false;
    }
    QString adr, wrongAddress;
    if (p.hasAddress)
        adr = address(p.address, wrongAddress);
    if (!wrongAddress.isEmpty()) {
        out << line.refused(wrongAddress, c);
        return false;
    }
    // The savepoint covers the record and its periods together: a failure in the third period
    // takes the record and the first two with it, while earlier records of the pack stay. It is
    // declared outside the try block so that it lasts until the function returns.
    SavepointScope sp(db());
    try {
        const qint64 nmb = db().nextId();
        Query &q = *m_insRecord;
        q.setParams({{QStringLiteral("NMB"), nmb}, {QStringLiteral("NMR"), m_nmr}, {QStringLiteral("NMP"), nmp},
                     {QStringLiteral("INS"), ins}, {QStringLiteral("KAT"), p.category},
                     {QStringLiteral("DGV"), dgv}, {QStringLiteral("SVE"), sve},
                     {QStringLiteral("STN"), MoneyParam(p.stn)}, {QStringLiteral("STU"), MoneyParam(p.stu)},
                     {QStringLiteral("NKN"), MoneyParam(p.nkn)}, {QStringLiteral("NKU"), MoneyParam(p.nku)},
                     {QStringLiteral("NMD"), nmd}, {QStringLiteral("NZL"), p.number}, {QStringLiteral("NST"), p.nst},
                     {QStringLiteral("FM"), p.fm}, {QStringLiteral("IM"), p.im}, {QStringLiteral("OT"), p.ot},
                     {QStringLiteral("ADR"), adr},
                     {QStringLiteral("ADT"), p.hasAddress && !p.address.structured && !adr.isEmpty() ? QStringLiteral("u")
                                                                                                    : QString()}});
        // The columns count from 1 and the arrays from 0, so p.vm[0] goes to VM1 and p.db[2] to
        // DB3. One statement serves all records, so every one of these must be set for each
        // person.
        for (int m = 0; m < 3; ++m) {
            const QString n = QString::number(m + 1);
            q.setParam(QStringLiteral("VM") + n, MoneyParam(p.vm[m]));
            q.setParam(QStringLiteral("PM") + n, MoneyParam(p.pm[m]));
            q.setParam(QStringLiteral("MM") + n, MoneyParam(p.mm[m]));
            q.setParam(QStringLiteral("DA") + n, MoneyParam(p.da[m]));
            q.setParam(QStringLiteral("DB") + n, MoneyParam(p.db[m]));
        }
        q.execute(&db().writeTransaction());
        // The periods refer to the record by nmb, so they follow its insert.
        InsertWorkPeriods(db(), *m_insPeriod, QStringLiteral("NMC"), QStringLiteral("NCC"), nmb, p.periods);
        sp.release();
    } catch (const DbError &e) {
        // The unique key of A10ADV62B gets a message in plain words, other database errors their
        // own text. Either way only this person is refused and the loop in loadPack goes on. An
        // exception that is no DbError is not caught here and ends the load.
        out << line.refused(IsDuplicateOf(e, QStringLiteral("UNQ$A10ADV62B"))
                                ? QStringLiteral("уже есть сведения по работнику")
                                : DbFailureLine(e),
                            c);
        return false;
    }
    // Reached only after the savepoint is released, so the count, which becomes the pack's KZL,
    // never includes a record that was undone.
    ++c.added;
    out << line.saved(c);
    return true;
}

// Several packs of one report may share a period, so the row is added only when missing; calling
// this again changes nothing.
void EnsureLoadedPeriodRow(qint64 nmr, const QVariant &nmp)
{
    const QVariantMap p{{QStringLiteral("NMR"), nmr}, {QStringLiteral("NMP"), nmp}};
    if (db().selectValue(QStringLiteral("select count(*) from A10ADV62A where NMR = :NMR and NMP = :NMP"), p).toInt() == 0)
        db().execute(QStringLiteral("insert into A10ADV62A (NMA, NMR, NMP) values (gen_id(NMR_ID, 1), :NMR, :NMP)"), p);
}

qint64 NewLoadedReport(LoadedForm form, int nmp, const Adv62LoadOptions &o)
{
    const qint64 nmr = db().nextId();
    // The status starts empty and the pack numbers null; FinishLoadedReport fills them once the
    // packs are in. An invalid date is stored as null.
    db().execute(QStringLiteral("insert into AVERTAN (NMR, DAT, FRM, NMP, STS, STR, PRM, PCH1, PCH2) "
                                "values (:NMR, :DAT, :FRM, :NMP, '', :STR, '', null, null)"),
                 {{QStringLiteral("NMR"), nmr}, {QStringLiteral("DAT"), o.date.isValid() ? QVariant(o.date) : QVariant()},
                  {QStringLiteral("FRM"), form == LoadedForm::Adv62 ? QStringLiteral("adv-6-2") : QStringLiteral("szv-6-3")},
                  {QStringLiteral("NMP"), nmp}, {QStringLiteral("STR"), o.accepted}});
    // The report's own row holds the insurer's details as they stand, as a new report
    // of the form takes them (an empty header would be refused by its export).
    const QStringList fields{QStringLiteral("LIC"), QStringLiteral("ORG"), QStringLiteral("FML"), QStringLiteral("IML"),
                             QStringLiteral("OTL"), QStringLiteral("INN"), QStringLiteral("KPP"), QStringLiteral("RPFR"),
                             QStringLiteral("OKPO")};
    QVariantMap params{{QStringLiteral("NMR"), nmr}};
    Query off(db(), QStringLiteral("select first 1 %1 from S_OFF").arg(fields.join(QStringLiteral(", "))));
    off.open(&db().writeTransaction());
    const bool found = off.next();
    // Without a row in S_OFF every field is still given, as an empty string, because the insert
    // below names them all.
    for (int i = 0; i < fields.size(); ++i)
        params.insert(fields.at(i), found ? off.value(i).toString() : QString());
    off.close();
    const QString table = form == LoadedForm::Adv62 ? QStringLiteral("A10ADV62") : QStringLiteral("A11SZV63");
    // The column list and the parameter list are joined from the same `fields`, so they cannot
    // drift apart: LIC, ORG gives "NMR, LIC, ORG" and ":NMR, :LIC, :ORG". A new field needs a
    // column of the same name in S_OFF and in both report tables.
    db().execute(QStringLiteral("insert into %1 (NMR, %2) values (:NMR, :%3)")
                     .arg(table, fields.join(QStringLiteral(", ")), fields.join(QStringLiteral(", :"))),
                 params);
    return nmr;
}

void LoadReceivedFiles(const QString &dir, const QStringList &names, const QStringList &found, QStringList &log,
                       const std::function<void(const QString &)> &loadFile)
{
    const QDir d(dir);
    for (const QString &name : names) {
        const QString path = ReceivedFilePath(d, name, found);
        // A name with no file behind it is noted in the log and the others are still loaded.
        if (path.isEmpty()) {
            log << UnreadFileLine(d, name) << QString() << QString();
            continue;
        }
        try {
            loadFile(path);
        } catch (...) {
            // Called inside the handler because it works on the exception in flight. It adds the
            // path and throws again, so one unreadable file stops the loop and the caller's
            // uncommitted work is dropped.
            RethrowAsLoadError(path);
        }
    }
}

bool StoredAnyRecord(LoadedForm form, qint64 nmr)
{
    return db().selectValue(form == LoadedForm::Adv62 ? QStringLiteral("select first 1 1 from A10ADV62B where NMR = :NMR")
                                                      : QStringLiteral("select first 1 1 from A11SZV63A where NMR = :NMR"),
                            {{QStringLiteral("NMR"), nmr}})
        .isValid();
}

// Returns 0 when no inventory was named, which FinishLoadedReport takes as a sign to choose a
// number itself. The number inside the file comes first; the file name supplies it when the file
// is not found or its header gives no positive number.
int InventoryNumber(const QString &dir, const QString &name, const QStringList &found)
{
    if (name.isEmpty())
        return 0;
    const QString path = ReceivedFilePath(QDir(dir), name, found);
    if (path.isEmpty())
        return packnumbers::NumberOfFileName(name);
    try {
        const qint64 n = ReadFileHeader(ReadReceivedFile(path), path).packNumber;
        return n > 0 ? int(n) : packnumbers::NumberOfFileName(name);
    } catch (...) {
        RethrowAsLoadError(path);
    }
}

void FinishLoadedReport(LoadedForm form, qint64 nmr, int inventory)
{
    Query q(db(), form == LoadedForm::Adv62 ? QStringLiteral("select min(PCH), max(PCH) from A10ADV62D where NMR = :NMR")
                                            : QStringLiteral("select min(PCH), max(PCH) from A11SZV63B where NMR = :NMR"));
    q.setParam(QStringLiteral("NMR"), nmr);
    // Read in the write transaction, because the packs just inserted are not committed yet and
    // another transaction would not see them.
    q.open(&db().writeTransaction());
    QVariant p1, p2;
    if (q.next()) {
        p1 = q.value(0);
        p2 = q.value(1);
    }
    q.close();
    if (form == LoadedForm::Adv62) {
        // The inventory is a file of its own beside the packs, its number the one its
        // file gives: the report sends it again under that number and the year's
        // numbering counts it as given.
        if (inventory > 0) {
            // With packs 5 to 9, inventory 4 gives PCH1 4 and PCH2 9, and inventory 12 gives 12
            // for both. PCH1 is the inventory's number here, not the lowest of the range.
            p2 = p2.isNull() ? inventory : qMax(p2.toLongLong(), qint64(inventory));
            p1 = inventory;
        } else if (!p1.isNull()) {
            // Packs no inventory names: their inventory is made here, under a number
            // the year gives no other report.
            const qint64 first = p1.toLongLong(), last = p2.toLongLong();
            // The inventory goes just before the packs if there is room: packs 5 to 9 give 4.
            // Packs 1 to 3 leave nothing below, so it goes after them as 4. When no pack has a
            // number, this branch is skipped and both values stay null.
            p1 = first > 1 ? first - 1 : last + 1;
            const QString year = packnumbers::YearOf(db(), nmr);
            // If 4 is taken for packs 5 to 9, the number becomes 10 or the year's proposal,
            // whichever is greater; with a proposal of 15, both PCH1 and PCH2 end as 15.
            if (packnumbers::HeldByAnother(db(), year, p1.toInt(), nmr))
                p1 = qMax<qint64>(last + 1, packnumbers::Proposal(db(), year, false, nmr));
            p2 = qMax(last, p1.toLongLong());
        }
        // The counts of initial and other packs the inventory and its print give.
        db().execute(QStringLiteral("update A10ADV62 set KP1 = (select count(*) from A10ADV62D where NMR = :NMR and SVE = '3'), "
                                    "KP2 = (select count(*) from A10ADV62D where NMR = :NMR and SVE <> '3') where NMR = :NMR"),
                     {{QStringLiteral("NMR"), nmr}});
    }
    // For SZV-6-3 the lowest and highest pack numbers are stored as read, without an inventory.
    db().execute(QStringLiteral("update AVERTAN set PCH1 = :P1, PCH2 = :P2, STS = '*' where NMR = :NMR"),
                 {{QStringLiteral("P1"), p1}, {QStringLiteral("P2"), p2}, {QStringLiteral("NMR"), nmr}});
}

Adv62LoadResult LoadAdv62Packs(const QString &dir, const QStringList &names, const QStringList &found, int nmp,
                               const Adv62LoadOptions &o)
{
    Adv62LoadResult res;
    {
        // Declared before the write scope, so on leaving the block the scope ends first and the
        // guard after it.
        CertificateNumbersGuard numbers(db());
        WriteScope scope(db());
        res.nmr = NewLoadedReport(LoadedForm::Adv62, nmp, o);
        EmployeeMatcher employees(db(), o.update);
        // One loader serves all files, so the region book, the prepared inserts and the periods
        // already looked up are shared between packs.
        Adv62PackLoader loader(res.nmr, nmp, employees, o.update);
        QStringList log;
        LoadReceivedFiles(dir, names, found, log, [&](const QString &path) {
            loader.loadPack(ReadAdv62Pack(ReadReceivedFile(path), path), path, log);
        });
        // Asks the database rather than counting packs, since a pack can be stored with every
        // record refused.
        if (!StoredAnyRecord(LoadedForm::Adv62, res.nmr)) {
            // Left uncommitted: the scope rolls the whole load back.
            res.nmr = 0;
            log << kNothingLoaded << QString();
        } else {
            // Formed last, when everything else stands.
            FinishLoadedReport(LoadedForm::Adv62, res.nmr, InventoryNumber(dir, o.inventory, found));
            log = packnumbers::LoadLogLines(db(), res.nmr) + log;
            scope.commit();
            // Comes after the commit, so if the commit throws, the guard has not been told to keep
            // the numbers.
            numbers.keep();
        }
        res.log = log.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    // Written once the block has closed and the transaction is over, so a load that stored nothing
    // still leaves its log. An exception above skips this line.
    WriteLoadLog(res.log);
    return res;
}

}
