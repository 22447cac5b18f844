/*
 * Turns the rows of an SZV-K report into packs, and the packs into one XML file each. FormReport
 * loads the documents, sorts them, cuts them into packs and stores the numbers; UnformReport takes
 * these back, and CopyReportRows duplicates a report without them. LoadExport rebuilds the stored
 * packs as a tree of documents, organisations and periods, which Problems checks and WriteFiles
 * writes. Forming comes first, as LoadExport takes only documents already numbered in a pack. Both
 * loads join flat query rows through hashes from a database key to a list position.
 */
#include "personified/szvk/a02szvk_ops.h"
#include "personified/field_values.h"

#include "core/packnumbers.h"
#include "core/zr_dm.h"
#include "personified/avertan_form.h"
#include "platform/common/codepage.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace szvk {

namespace {

using fieldvalues::dec;

// The columns are read by position. LoadDocuments and LoadExport take columns 0 and 1 themselves
// (the organisation's key and the main period's key, null on a main period), and readLine takes
// the other nineteen from column 2 on. A column added or moved here has to change in readLine too,
// or values land in the wrong fields.
const char *const LineSelect =
    "select NMB, NCC, DLG, DAT1, DAT2, P14, P14A, P11, P11A, P12, P12A, P12B, P12C, P10, P13, P13V, P13A, P13B, "
    "P13C, P13D, P13E from A02SZVKC_ALL(:NMR_)";

// Columns 2.. of LineSelect, a null as empty text or 0.
FileLine readLine(const Query &q)
{
    FileLine l;
    l.dlg = q.value(2).toString();
    l.dat1 = q.value(3).toDate();
    l.dat2 = q.value(4).toDate();
    l.p14 = q.value(5).toString();
    l.p14a = dec(q.value(6));
    l.p11 = q.value(7).toString();
    l.p11a = q.value(8).toString();
    l.p12 = q.value(9).toString();
    l.p12a = q.value(10).toInt();
    l.p12b = q.value(11).toInt();
    l.p12c = q.value(12).toInt();
    l.p10 = q.value(13).toString();
    l.p13 = q.value(14).toString();
    l.p13v = q.value(15).toString();
    l.p13a = q.value(16).toInt();
    l.p13b = q.value(17).toInt();
    l.p13c = q.value(18).toInt();
    l.p13d = q.value(19).toInt();
    l.p13e = dec(q.value(20));
    return l;
}

// Keeps only what FeaturesOf is given, the codes and amounts. The dates, DLG and the unit P13V are
// dropped, so they have no influence on a document's features.
Line codesOf(const FileLine &f)
{
    Line l;
    l.p14 = f.p14;
    l.p11 = f.p11;
    l.p11a = f.p11a;
    l.p12 = f.p12;
    l.p10 = f.p10;
    l.p13 = f.p13;
    l.p14a = f.p14a;
    l.p13e = f.p13e;
    l.p12a = f.p12a;
    l.p12b = f.p12b;
    l.p12c = f.p12c;
    l.p13a = f.p13a;
    l.p13b = f.p13b;
    l.p13c = f.p13c;
    l.p13d = f.p13d;
    return l;
}

// Five fixed places, a star for a feature that is present and a blank otherwise: tu and vl alone
// give a star, three blanks and a star. A blank sorts before a star, so in SortForPacks the
// documents without these features come first within their type.
QString marks(const Features &f)
{
    QString s;
    for (bool on : {f.tu, f.ou, f.is, f.dd, f.vl})
        s += on ? QLatin1Char('*') : QLatin1Char(' ');
    return s;
}

// An unknown type gives an empty text, on which document() leaves the element out.
QString typeText(const QString &sve)
{
    if (sve == QLatin1String("1"))
        return QStringLiteral("ОТМЕНЯЮЩАЯ");
    if (sve == QLatin1String("2"))
        return QStringLiteral("КОРРЕКТИРУЮЩАЯ");
    if (sve == QLatin1String("3"))
        return QStringLiteral("ИСХОДНАЯ");
    return {};
}

QString number(qint64 n) { return QString::number(n); }

// Zero parts are written too: 0, 6, 15 gives years 0, months 6, days 15. Both uses in features()
// first check that at least one of the three is not zero, so an all-zero duration does not get
// here.
void calendar(pfr700::Writer &w, int years, int months, int days)
{
    w.Open(QStringLiteral("ВыработкаКалендарная"));
    w.WriteElement(QStringLiteral("ВсеГоды"), number(years));
    w.WriteElement(QStringLiteral("ВсеМесяцы"), number(months));
    w.WriteElement(QStringLiteral("ВсеДни"), number(days));
    w.WriteEndTag();
}

// Opens its element whatever the line holds, so for a main period document() asks hasFeature
// first. Each group is written when its code or its amount is given, and then with both elements,
// even if one of them is empty or zero. A field added here belongs in hasFeature as well, or a
// period with that field alone would lose it.
void features(pfr700::Writer &w, const FileLine &l)
{
    w.Open(QStringLiteral("ОсобенностиУчета"));
    if (!l.p14.isEmpty() || !l.p14a.isZero()) {
        w.Open(QStringLiteral("ТерриториальныеУсловия"));
        w.WriteElement(QStringLiteral("ОснованиеТУ"), w.UpperText(l.p14));
        w.WriteElement(QStringLiteral("Коэффициент"), pfr700::MoneyText(l.p14a));
        w.WriteEndTag();
    }
    if (!l.p11.isEmpty() || !l.p11a.isEmpty()) {
        w.Open(QStringLiteral("ОсобыеУсловияТруда"));
        w.WriteElement(QStringLiteral("ОснованиеОУТ"), w.UpperText(l.p11));
        w.WriteElement(QStringLiteral("ПозицияСписка"), w.UpperText(l.p11a));
        w.WriteEndTag();
    }
    // A code without a duration is still written, but then without the calendar element; a
    // duration without a code is written with an empty code.
    const bool counted = l.p12a != 0 || l.p12b != 0 || l.p12c != 0;
    if (!l.p12.isEmpty() || counted) {
        w.Open(QStringLiteral("ИсчисляемыйСтаж"));
        w.WriteElement(QStringLiteral("ОснованиеИС"), w.UpperText(l.p12));
        if (counted)
            calendar(w, l.p12a, l.p12b, l.p12c);
        w.WriteEndTag();
    }
    if (!l.p10.isEmpty())
        w.WriteElement(QStringLiteral("ДекретДети"), w.UpperText(l.p10));
    const bool worked = l.p13a != 0 || l.p13b != 0 || l.p13c != 0;
    if (!l.p13.isEmpty() || worked || l.p13d != 0 || !l.p13e.isZero()) {
        w.Open(QStringLiteral("ВыслугаЛет"));
        w.WriteElement(QStringLiteral("ОснованиеВЛ"), w.UpperText(l.p13));
        // The unit P13V decides how the same three numbers are read. With "d" they are years,
        // months and days; with "m" only P13B and P13C are written, so 120 and 30 become 120 hours
        // and 30 minutes. Any other unit writes no worked time, though the group itself, its code,
        // P13D and P13E still are.
        if (worked && l.p13v == QLatin1String("d")) {
            calendar(w, l.p13a, l.p13b, l.p13c);
        } else if (worked && l.p13v == QLatin1String("m")) {
            w.Open(QStringLiteral("ВыработкаВчасах"));
            w.WriteElement(QStringLiteral("Часы"), number(l.p13b));
            w.WriteElement(QStringLiteral("Минуты"), number(l.p13c));
            w.WriteEndTag();
        }
        if (l.p13d != 0)
            w.WriteElement(QStringLiteral("КодИсчисления"), number(l.p13d));
        if (!l.p13e.isZero())
            w.WriteElement(QStringLiteral("ДоляСтавки"), pfr700::MoneyText(l.p13e));
        w.WriteEndTag();
    }
    if (!l.dlg.isEmpty())
        w.WriteElement(QStringLiteral("ПрофессияДолжность"), w.UpperText(l.dlg));
    w.WriteEndTag();
}

void inventory(pfr700::Writer &w, const ExportData &d, const FilePack &p)
{
    w.Open(QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ"));
    // The inventory takes number 1 in the pack, which is why FormReport numbers the documents from
    // 2.
    w.WriteElement(QStringLiteral("НомерВпачке"), QStringLiteral("1"));
    w.WriteElement(QStringLiteral("ТипВходящейОписи"), QStringLiteral("ОПИСЬ ПАЧКИ"));
    w.Open(QStringLiteral("СоставительПачки"));
    // An organisation ("ul") gets the КПП and the code named КодЕГРЮЛ; any other insurer has no
    // КПП element and the same OGRN value goes under КодЕГРИП.
    const bool organisation = d.lic == QLatin1String("ul");
    w.Open(QStringLiteral("НалоговыйНомер"));
    w.WriteElement(QStringLiteral("ИНН"), w.XmlText(d.inn));
    if (organisation)
        w.WriteElement(QStringLiteral("КПП"), w.XmlText(d.kpp));
    w.WriteEndTag();
    w.WriteElement(organisation ? QStringLiteral("КодЕГРЮЛ") : QStringLiteral("КодЕГРИП"), w.UpperText(d.ogrn));
    w.WriteElement(QStringLiteral("НаименованиеОрганизации"), w.UpperText(d.org));
    w.WriteElement(QStringLiteral("НаименованиеКраткое"), w.UpperText(d.org));
    w.WriteElement(QStringLiteral("РегистрационныйНомер"), w.UpperText(d.rpfr));
    w.WriteEndTag();
    w.Open(QStringLiteral("НомерПачки"));
    w.WriteElement(QStringLiteral("Основной"), number(p.pch));
    w.WriteEndTag();
    w.Open(QStringLiteral("СоставДокументов"));
    // This 1 counts the kinds of document in the pack, the single one below; the count inside that
    // entry is the number of documents. It is the KZL stored when the pack was formed, not the
    // length of the loaded list.
    w.WriteElement(QStringLiteral("Количество"), QStringLiteral("1"));
    w.Open(QStringLiteral("НаличиеДокументов"));
    w.WriteElement(QStringLiteral("ТипДокумента"), QStringLiteral("КОНВЕРТАЦИЯ"));
    w.WriteElement(QStringLiteral("Количество"), number(p.kzl));
    w.WriteEndTag();
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("ДатаСоставления"), pfr700::DateText(d.date));
    w.WriteEndTag();
}

void document(pfr700::Writer &w, const ExportData &d, const FilePack &p, const FileDocument &doc)
{
    w.Open(QStringLiteral("КОНВЕРТАЦИЯ"));
    w.WriteElement(QStringLiteral("НомерВпачке"), number(doc.nzl));
    w.WriteElement(QStringLiteral("ВидФормы"), QStringLiteral("СЗВ-К"));
    const QString type = typeText(p.sve);
    if (!type.isEmpty())
        w.WriteElement(QStringLiteral("ТипСведений"), type);
    w.WriteElement(QStringLiteral("СтраховойНомер"), doc.nst);
    w.Open(QStringLiteral("ФИО"));
    w.WriteElement(QStringLiteral("Фамилия"), w.UpperText(doc.fm));
    w.WriteElement(QStringLiteral("Имя"), w.UpperText(doc.im));
    w.WriteElement(QStringLiteral("Отчество"), w.UpperText(doc.ot));
    w.WriteEndTag();
    w.WriteElement(QStringLiteral("ДатаРождения"), pfr700::DateText(doc.dr));
    if (!doc.p14.isEmpty() || !doc.p14a.isZero()) {
        w.Open(QStringLiteral("ТерриториальныеУсловияНа31.12.2001"));
        w.WriteElement(QStringLiteral("ОснованиеТУ"), w.UpperText(doc.p14));
        w.WriteElement(QStringLiteral("Коэффициент"), pfr700::MoneyText(doc.p14a));
        w.WriteEndTag();
    }
    w.WriteElement(QStringLiteral("ДатаЗаполнения"), pfr700::DateText(d.date));
    w.Open(QStringLiteral("СтажДоРегистрации"));
    // The count is taken from the same list the loop below walks, so the two agree. The same holds
    // for the periods and the additional lines further down.
    w.WriteElement(QStringLiteral("Количество"), number(doc.organisations.size()));
    for (const FileOrganisation &o : doc.organisations) {
        w.Open(QStringLiteral("ПериодДеятельности"));
        w.WriteElement(QStringLiteral("ВидДеятельности"), w.UpperText(o.p15));
        w.WriteElement(QStringLiteral("НаименованиеОрганизации"), w.UpperText(o.org));
        w.Open(QStringLiteral("ВсеПериодыРаботы"));
        w.WriteElement(QStringLiteral("Количество"), number(o.periods.size()));
        // Line numbers start again at 1 in each organisation and count main periods only. Two
        // periods, the first with one additional line, are numbered 1 and 2, and the additional
        // line has no number.
        int line = 0;
        for (const FileLine &period : o.periods) {
            w.Open(QStringLiteral("ПериодРаботы"));
            w.Open(QStringLiteral("ОсновнаяСтрока"));
            w.WriteElement(QStringLiteral("НомерСтроки"), number(++line));
            w.WriteElement(QStringLiteral("ДатаНачалаПериода"), pfr700::DateText(period.dat1));
            w.WriteElement(QStringLiteral("ДатаКонцаПериода"), pfr700::DateText(period.dat2));
            if (period.hasFeature())
                features(w, period);
            w.WriteEndTag();
            // The group is left out when there are no additional lines. Inside it features() runs
            // for each line without asking hasFeature, so even a line without codes gives an
            // element and the count above stays right.
            if (!period.extra.isEmpty()) {
                w.Open(QStringLiteral("ДополнительныеСтроки"));
                w.WriteElement(QStringLiteral("Количество"), number(period.extra.size()));
                for (const FileLine &extra : period.extra)
                    features(w, extra);
                w.WriteEndTag();
            }
            w.WriteEndTag();
        }
        w.WriteEndTag();
        w.WriteEndTag();
    }
    w.WriteEndTag();
    w.WriteEndTag();
}

} // namespace

// --- documents and packs -------------------------------------------------------------

QVector<Document> LoadDocuments(Database &db, qint64 nmr)
{
    // The result keeps the order of the query. byNma and orgs lead from a database key to the
    // document's position in docs, so docs must not be reordered before the last loop has run;
    // sorting is left to SortForPacks.
    QVector<Document> docs;
    QHash<qint64, int> byNma;
    {
        Query q(db, QStringLiteral("select NMA, INS, SVE, NST, FM, IM, OT, DR, P14, P14A, PCH, NZL "
                                   "from A02SZVKA_SEL(:NMR_, null)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            Document d;
            d.nma = q.value(0).toLongLong();
            d.ins = q.value(1).toLongLong();
            d.sve = q.value(2).toString();
            d.nst = q.value(3).toString();
            d.fm = q.value(4).toString();
            d.im = q.value(5).toString();
            d.ot = q.value(6).toString();
            d.dr = q.value(7).toDate();
            d.p14 = q.value(8).toString();
            d.p14a = dec(q.value(9));
            // Pack and number are kept as raw values, so a null, a document not yet in a pack,
            // stays different from 0.
            d.pch = q.value(10);
            d.nzl = q.value(11);
            byNma.insert(d.nma, int(docs.size()));
            docs << d;
        }
    }
    struct Org {
        int doc;
        bool dayAfter;
    };
    QHash<qint64, Org> orgs;
    {
        Query q(db, QStringLiteral("select NMB, NMA, P15 from A02SZVKB_ALL(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            const auto it = byNma.constFind(q.value(1).toLongLong());
            // Whether the day after counts depends on the organisation's P15, so it is worked out
            // once here and carried to each of its periods. Rows whose document was not loaded are
            // skipped, and their lines then find no organisation below and are skipped too.
            if (it != byNma.constEnd())
                orgs.insert(q.value(0).toLongLong(), {*it, CountsDayAfter(q.value(2).toString())});
        }
    }
    // Both lists run parallel to docs, one entry per document. A document without lines keeps
    // empty entries and still passes through Summarise and FeaturesOf.
    QVector<QVector<Period>> periods(docs.size());
    QVector<QVector<Line>> lines(docs.size());
    {
        Query q(db, QString::fromLatin1(LineSelect));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            const auto it = orgs.constFind(q.value(0).toLongLong());
            if (it == orgs.constEnd())
                continue;
            const FileLine l = readLine(q);
            // Only a main period (null NCC) adds its dates to the seniority. An additional line
            // belongs to a period already counted, so it gives only its codes; adding its dates
            // too would put the same time into the sum's input twice.
            if (q.value(1).isNull())
                periods[it->doc].append({l.dat1, l.dat2, it->dayAfter});
            lines[it->doc].append(codesOf(l));
        }
    }
    for (int i = 0; i < docs.size(); ++i) {
        docs[i].summary = Summarise(periods[i]);
        docs[i].features = FeaturesOf(lines[i]);
    }
    return docs;
}

// PlanPacks opens a new pack at each change of type or features, so equal ones have to stand
// together here, otherwise the report would break into many small packs. Order is by type, then
// feature marks, then full name, then INS; documents equal in all of these keep the order they
// were loaded in.
void SortForPacks(QVector<Document> &docs)
{
    std::stable_sort(docs.begin(), docs.end(), [](const Document &a, const Document &b) {
        const auto key = [](const Document &d) { return std::make_tuple(d.sve, marks(d.features)); };
        if (key(a) != key(b))
            return key(a) < key(b);
        if (const int c = Cp1251::compareFullNames(a.fm, a.im, a.ot, b.fm, b.im, b.ot))
            return c < 0;
        return a.ins < b.ins;
    });
}

// Expects the order made by SortForPacks and looks only at the last pack. With pch1 = 5 and 450
// documents of one type without features, the packs are 5, 6 and 7 with 200, 200 and 50 documents.
// The split asks only whether there are features at all, so documents with different marks may
// share a pack.
QVector<Pack> PlanPacks(const QVector<Document> &sorted, int pch1)
{
    QVector<Pack> packs;
    int pch = pch1;
    for (const Document &d : sorted) {
        const bool withFeatures = d.features.any();
        // The empty check has to stand first, since last() needs at least one pack. The size is
        // checked before adding, so the 201st document opens the next pack and no pack exceeds
        // 200.
        if (packs.isEmpty() || packs.last().sve != d.sve || packs.last().features != withFeatures
            || packs.last().documents.size() >= 200)
            packs.append({d.sve, withFeatures, pch++, {}});
        packs.last().documents << d.nma;
    }
    return packs;
}

bool HasDocuments(Database &db, qint64 nmr)
{
    Query q(db, QStringLiteral("select first 1 1 from A02SZVKA where NMR = :NMR"));
    q.setParam(QStringLiteral("NMR"), nmr);
    q.open();
    return q.next();
}

// Returns the last pack number used: 7 for packs 5 to 7, and pch1 itself when there are no
// documents. It inserts packs without removing earlier ones, so a report already formed has to go
// through UnformReport first.
int FormReport(Database &db, qint64 nmr, int pch1)
{
    QVector<Document> docs = LoadDocuments(db, nmr);
    SortForPacks(docs);
    const QVector<Pack> packs = PlanPacks(docs, pch1);
    const int pch2 = packs.isEmpty() ? pch1 : packs.last().pch;
    // Numbers rise by one from pch1, so checking the last covers the upper limit for all of them.
    // It is done before the write scope opens and before any key is taken.
    CheckLastPackNumber(pch2);

    WriteScope scope(db);
    Query pack(db, QStringLiteral("insert into A02SZVKD (NMD, NMR, SVE, PCH, LGT, KZL) "
                                  "values (:NMD, :NMR, :SVE, :PCH, :LGT, :KZL)"));
    Query doc(db, QStringLiteral("update A02SZVKA set NMD = :NMD, NZL = :NZL where NMA = :NMA"));
    for (const Pack &p : packs) {
        // The pack row goes in before its documents are updated, because they refer to it by this
        // key.
        const qint64 nmd = db.nextId();
        pack.setParam(QStringLiteral("NMD"), nmd);
        pack.setParam(QStringLiteral("NMR"), nmr);
        pack.setParam(QStringLiteral("SVE"), p.sve);
        pack.setParam(QStringLiteral("PCH"), p.pch);
        pack.setParam(QStringLiteral("LGT"), p.features ? QStringLiteral("*") : QString());
        pack.setParam(QStringLiteral("KZL"), p.documents.size());
        pack.execute();
        // Raised before use, so the first document gets 2 and a pack of three documents holds 2, 3
        // and 4; number 1 belongs to the inventory that opens the file.
        int nzl = 1;
        for (qint64 nma : p.documents) {
            doc.setParam(QStringLiteral("NMD"), nmd);
            doc.setParam(QStringLiteral("NZL"), ++nzl);
            doc.setParam(QStringLiteral("NMA"), nma);
            doc.execute();
        }
    }
    // Marked inside the same scope, so the packs, the document numbers and the formed mark are
    // committed together.
    avertan::MarkFormed(db, nmr, pch1, pch2);
    scope.commit();
    return pch2;
}

// Removes what FormReport stored. The documents themselves stay, without pack and number, and can
// be formed again.
void UnformReport(Database &db, qint64 nmr)
{
    // The documents leave their packs before the packs go, so the key's cascade has no
    // document to write a second time.
    avertan::UnformReport(db, nmr, {"update A02SZVKA set NMD = null, NZL = null where NMR = :NMR",
                                    "delete from A02SZVKD where NMR = :NMR"});
}

void CopyReportRows(Database &db, qint64 source, qint64 target)
{
    // The keys first, set-wise: (old key, parent's old key[, main period's old key]).
    const auto keys = [&db](const QString &sql, qint64 nmr) {
        // Each list is read to its end and the query closed before the first insert, because the
        // inserts below add rows to the very tables being read. Reading inside the write
        // transaction also shows rows that it has changed but not committed. Nothing is committed
        // here; that is left to the caller.
        QList<QList<QVariant>> rows;
        Query q(db, sql);
        q.setParam(QStringLiteral("SRC_"), nmr);
        q.open(&db.writeTransaction());
        while (q.next()) {
            QList<QVariant> r;
            for (int i = 0; i < q.columnCount(); ++i)
                r << q.value(i);
            rows << r;
        }
        q.close();
        return rows;
    };
    const auto docs = keys(QStringLiteral("select NMA from A02SZVKA where NMR = :SRC_ order by NMA"), source);
    const auto orgs = keys(QStringLiteral("select B.NMB, B.NMA from A02SZVKB B join A02SZVKA A on A.NMA = B.NMA "
                                          "where A.NMR = :SRC_ order by B.NMB"),
                           source);
    // Periods before their additional lines, so that each line finds its period's copy.
    const auto lines = keys(QStringLiteral("select C.NMC, C.NMB, C.NCC from A02SZVKC C join A02SZVKB B on B.NMB = C.NMB "
                                           "join A02SZVKA A on A.NMA = B.NMA where A.NMR = :SRC_ "
                                           "order by C.NCC nulls first, C.NMC"),
                            source);
    // The database copies the row itself and only the keys are replaced; the casts give the
    // parameters a type, which a bare parameter in a select list lacks. NMD and NZL become null,
    // so the copy starts unformed. A column added to one of these tables has to be added to its
    // insert too, or copies lose it.
    Query doc(db, QStringLiteral("insert into A02SZVKA (NMA, NMR, INS, SVE, DAT, NMD, NZL, NST, FM, IM, OT, DR, P14, P14A) "
                                 "select cast(:NEW_ as integer), cast(:DST_ as integer), INS, SVE, DAT, null, null, NST, "
                                 "FM, IM, OT, DR, P14, P14A from A02SZVKA where NMA = :OLD_"));
    Query org(db, QStringLiteral("insert into A02SZVKB (NMB, NMA, ORG, P15) select cast(:NEW_ as integer), "
                                 "cast(:PAR_ as integer), ORG, P15 from A02SZVKB where NMB = :OLD_"));
    Query line(db, QStringLiteral("insert into A02SZVKC (NMC, NMB, NCC, DLG, DAT1, DAT2, P14, P14A, P11, P11A, P12, P12A, "
                                  "P12B, P12C, P10, P13, P13V, P13A, P13B, P13C, P13D, P13E) select cast(:NEW_ as integer), "
                                  "cast(:PAR_ as integer), cast(:NCC_ as integer), DLG, DAT1, DAT2, P14, P14A, P11, P11A, "
                                  "P12, P12A, P12B, P12C, P10, P13, P13V, P13A, P13B, P13C, P13D, P13E from A02SZVKC "
                                  "where NMC = :OLD_"));
    // From old key to new key, one map per level. The loops must run in this order, since each
    // looks up its parent in the map the loop before has filled.
    QHash<qint64, qint64> newDoc, newOrg, newLine;
    for (const auto &r : docs) {
        const qint64 nma = db.nextId();
        newDoc.insert(r.at(0).toLongLong(), nma);
        doc.setParams({{QStringLiteral("NEW_"), nma}, {QStringLiteral("DST_"), target}, {QStringLiteral("OLD_"), r.at(0)}});
        doc.execute(&db.writeTransaction());
    }
    for (const auto &r : orgs) {
        const qint64 nmb = db.nextId();
        newOrg.insert(r.at(0).toLongLong(), nmb);
        org.setParams({{QStringLiteral("NEW_"), nmb}, {QStringLiteral("PAR_"), newDoc.value(r.at(1).toLongLong())},
                       {QStringLiteral("OLD_"), r.at(0)}});
        org.execute(&db.writeTransaction());
    }
    for (const auto &r : lines) {
        const qint64 nmc = db.nextId();
        newLine.insert(r.at(0).toLongLong(), nmc);
        // Stays null for a main period. Otherwise the link is moved to the copy: if period 10 was
        // copied as 101, its additional line with NCC 10 gets NCC 101, and not a link back into
        // the source report.
        QVariant ncc;
        if (!r.at(2).isNull()) {
            const auto it = newLine.constFind(r.at(2).toLongLong());
            // An additional line whose period is not of the copied report cannot be
            // copied faithfully: refuse the whole copy rather than guess.
            if (it == newLine.constEnd())
                throw std::runtime_error("Дополнительная строка без своего периода");
            ncc = *it;
        }
        line.setParams({{QStringLiteral("NEW_"), nmc}, {QStringLiteral("PAR_"), newOrg.value(r.at(1).toLongLong())},
                        {QStringLiteral("NCC_"), ncc}, {QStringLiteral("OLD_"), r.at(0)}});
        line.execute(&db.writeTransaction());
    }
}

// --- the files -----------------------------------------------------------------------

bool FileLine::hasFeature() const
{
    return !dlg.isEmpty() || !p14.isEmpty() || !p11.isEmpty() || !p11a.isEmpty() || !p12.isEmpty()
           || !p10.isEmpty() || !p13.isEmpty() || !p14a.isZero() || p12a != 0 || p12b != 0 || p12c != 0
           || p13a != 0 || p13b != 0 || p13c != 0 || p13d != 0 || !p13e.isZero();
}

ExportData LoadExport(Database &db, qint64 nmr)
{
    ExportData d;
    {
        // The insurer's details come from the report's own row, but the OGRN is read from S_OFF at
        // the time of export. Without a row the fields stay empty, and Problems then refuses the
        // year.
        Query q(db, QStringLiteral("select R.LIC, R.INN, R.KPP, R.ORG, R.RPFR, A.GODP, A.DAT, "
                                   "(select first 1 OGRN from S_OFF) from A02SZVK R "
                                   "join AVERTAN A on A.NMR = R.NMR where R.NMR = :NMR"));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        if (q.next()) {
            d.lic = q.value(0).toString();
            d.inn = q.value(1).toString();
            d.kpp = q.value(2).toString();
            d.org = q.value(3).toString();
            d.rpfr = q.value(4).toString();
            d.godp = q.value(5).toString();
            d.date = q.value(6).toDate();
            d.ogrn = q.value(7).toString();
        }
    }
    QHash<qint64, int> packIndex;
    {
        Query q(db, QStringLiteral("select NMD, SVE, PCH, KZL from A02SZVKD_SEL(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            FilePack p;
            p.sve = q.value(1).toString();
            p.pch = q.value(2).toLongLong();
            p.kzl = q.value(3).toLongLong();
            packIndex.insert(q.value(0).toLongLong(), int(d.packs.size()));
            d.packs << p;
        }
    }
    // Positions, not pointers: the lists still grow while rows are read, and growing may move
    // their elements. org stays -1 for entries in docs, where it is not used.
    struct Where {
        int pack, doc, org;
    };
    QHash<qint64, Where> docs, orgs;
    {
        // Documents without a number are left out, and the order by pack and number becomes the
        // order in the file.
        Query q(db, QStringLiteral("select NMA, NMD, NZL, NST, FM, IM, OT, DR, P14, P14A from A02SZVKA "
                                   "where NMR = :NMR and NZL is not null order by NMD, NZL, NMA"));
        q.setParam(QStringLiteral("NMR"), nmr);
        q.open();
        while (q.next()) {
            const auto it = packIndex.constFind(q.value(1).toLongLong());
            if (it == packIndex.constEnd())
                continue;
            FileDocument doc;
            doc.nzl = q.value(2).toLongLong();
            doc.nst = q.value(3).toString();
            doc.fm = q.value(4).toString();
            doc.im = q.value(5).toString();
            doc.ot = q.value(6).toString();
            doc.dr = q.value(7).toDate();
            doc.p14 = q.value(8).toString();
            doc.p14a = dec(q.value(9));
            QVector<FileDocument> &list = d.packs[*it].documents;
            // The position is taken before the document is appended, so the current size is
            // exactly the index it will get. Organisations are registered the same way below.
            docs.insert(q.value(0).toLongLong(), {*it, int(list.size()), -1});
            list << doc;
        }
    }
    {
        Query q(db, QStringLiteral("select NMB, NMA, ORG, P15 from A02SZVKB_ALL(:NMR_)"));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            const auto it = docs.constFind(q.value(1).toLongLong());
            if (it == docs.constEnd())
                continue;
            QVector<FileOrganisation> &list = d.packs[it->pack].documents[it->doc].organisations;
            orgs.insert(q.value(0).toLongLong(), {it->pack, it->doc, int(list.size())});
            list << FileOrganisation{q.value(2).toString(), q.value(3).toString(), {}};
        }
    }
    {
        Query q(db, QString::fromLatin1(LineSelect));
        q.setParam(QStringLiteral("NMR_"), nmr);
        q.open();
        while (q.next()) {
            const auto it = orgs.constFind(q.value(0).toLongLong());
            if (it == orgs.constEnd())
                continue;
            // The value of NCC is not compared: an additional line goes to the last period read
            // for its organisation, so this depends on the order in which the query returns the
            // rows. One that comes before any period is dropped.
            QVector<FileLine> &periods = d.packs[it->pack].documents[it->doc].organisations[it->org].periods;
            // An additional line follows its period.
            if (q.value(1).isNull())
                periods << readLine(q);
            else if (!periods.isEmpty())
                periods.last().extra << readLine(q);
        }
    }
    return d;
}

// Only collects, and changes nothing in the data. An empty list means that these checks found
// nothing to refuse.
TRefusals Problems(const ExportData &d)
{
    static const QRegularExpression reYear(QStringLiteral("^\\d{4}$"));
    TRefusals out;
    // The КПП is passed only for an organisation, matching inventory(), which writes it only then.
    pfr700::AddInsurerProblems(out, d.inn, d.lic == QLatin1String("ul") ? d.kpp : QString(), d.org, d.rpfr);
    // The report gives the working record before 2002: it is made in 2002 or later,
    // and its year names its files.
    if (!reYear.match(d.godp).hasMatch() || d.godp.toInt() < FirstReportYear)
        out << QStringLiteral("Год \"%1\" неверен (нужно %2 или позже)").arg(d.godp).arg(FirstReportYear);
    for (const FilePack &p : d.packs) {
        if (p.pch < 1 || p.pch > LastPackNumber)
            out.Add(QStringLiteral("номер пачки вне 1-%1").arg(LastPackNumber), QStringLiteral("Пачка %1").arg(p.pch));
        for (const FileDocument &doc : p.documents) {
            const QString who =
                pfr700::AddPersonProblems(out, doc.nst, doc.fm, doc.im, doc.ot, QStringLiteral("пачка %1").arg(p.pch));
            // Territorial conditions are written where a code or a coefficient is given.
            const auto coefficient = [&out, &who](const QString &code, const Decimal &k) {
                // The same condition under which the territorial group is written, so a
                // coefficient is checked exactly where it reaches the file: for the document, each
                // period and each additional line.
                if (!code.isEmpty() || !k.isZero())
                    pfr700::AddCoefficientProblem(out, pfr700::TerritorialType::PeriodsBefore2002, code, k, who);
            };
            coefficient(doc.p14, doc.p14a);
            for (const FileOrganisation &o : doc.organisations)
                for (const FileLine &l : o.periods) {
                    coefficient(l.p14, l.p14a);
                    for (const FileLine &x : l.extra)
                        coefficient(x.p14, x.p14a);
                }
        }
    }
    return out;
}

// The one source of the name: the export dialog asks about replacing by it, WriteFiles creates the
// file under it and WritePackFile puts it into the content, so the three cannot differ.
QString FileName(const ExportData &d, const FilePack &p)
{
    return pfr700::FileName(d.godp, d.rpfr.trimmed(), p.pch);
}

void WritePackFile(QIODevice &out, const ExportData &d, const FilePack &p)
{
    pfr700::Writer w(out, {.text = pfr700::TextMode::Delete});
    w.Begin(FileName(d, p));
    inventory(w, d, p);
    // Documents follow in list order, which LoadExport took from their stored numbers; the
    // inventory has to be written before them, as it is number 1.
    for (const FileDocument &doc : p.documents)
        document(w, d, p, doc);
    w.End();
}

QStringList WriteFiles(const QString &folder, const ExportData &d)
{
    const QDir dir(folder);
    // The set gathers the files of all packs, and Commit comes only after the last one is written.
    // If writing a pack throws, Commit is not reached.
    TZRFileSet files;
    for (const FilePack &p : d.packs)
        files.Write(dir.filePath(FileName(d, p)), [&](QIODevice &out) { WritePackFile(out, d, p); });
    files.Commit();
    return files.Paths();
}

} // namespace szvk
