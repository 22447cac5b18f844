/*
 * Describes the 2012 form for the shared RSV-1 code: tables and their columns, sections, cards,
 * template, export names and data module. Year2012 copies the 2013 description once, then
 * overrides settings, replaces the three tariff sections by one and edits copies of the affected
 * cards with the small helpers above it. Anything not overridden follows the 2013 form. The
 * helpers find lines by their name and do nothing when no line matches, so a renamed 2013 line
 * would pass silently.
 */
#include "rsv1/a12/a12rsv1_year.h"

#include "rsv1/a12/a12rsv1_dm.h"
#include "rsv1/a12/a12rsv1_exp.h"

namespace rsv1::a12 {
namespace {

using a13::CardLine;
using a13::Expand;
using a13::FormYear;
using a13::Names;
using a13::Section;
using a13::SectionCard;

// Suffixes of the stored amounts in the tariff rows; the count lines use G in place of N, as in
// the list below.
const QStringList Months = {QStringLiteral("N"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList Counts = {QStringLiteral("G"), QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M3")};
const QStringList Parts = {QStringLiteral("STR"), QStringLiteral("NAK"), QStringLiteral("FMS")};

QHash<QString, QStringList> columns2012()
{
    QHash<QString, QStringList> t;
    t.insert(QStringLiteral("A12RSV1"),
             Names({"NMR", "LIKV", "KL1", "KL2", "ST1", "ST2", "LIC", "ORG", "FML", "IML", "OTL", "OGRN", "INN", "KPP",
                    "RPFR", "OKATO", "OKVED", "ADR", "TLF", "OTV", "FMO", "IMO", "OTO", "ORGO", "UNAM", "URIM", "URUS",
                    "UDOK", "UDAT", "UKEM"}) +
                 Expand({"P100", "P14N", "P141", "P142", "P143", "P145"}, Parts) +
                 Expand({"P321", "P322", "P331", "P332", "P334", "P335"}, Counts) +
                 Names({"P341A", "P341B", "P342A", "P342B", "P344A", "P344B", "P345D", "P345N", "P351D", "P351N",
                        "P361", "P362", "P371A", "P371B", "P372A", "P372B", "P373A", "P373B", "P374A", "P374B",
                        "P381A", "P381B", "P382A", "P382B", "P384A", "P384B", "P385D", "P385N"}));
    t.insert(QStringLiteral("A12RSV1A"),
             Names({"NMA", "NMR", "TAR"}) +
                 Expand({"P201", "P202", "P203", "P211", "P212", "P213", "P221", "P222", "P223", "P231", "P232", "P233"},
                        Months) +
                 Expand({"P260"}, Counts) + Expand({"P271", "P272", "P273", "P274"}, Months));
    t.insert(QStringLiteral("A12RSV1B"), Names({"NMB", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DAT2", "SUMN", "SUM1",
                                                "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A12RSV1C"), Names({"NMC", "NMR", "OKVED", "NAM", "DXD", "PRC"}));
    t.insert(QStringLiteral("A12RSV1D"), Names({"NMD", "NMR", "GOD", "MES", "STR", "NAK", "FMS"}));
    t.insert(QStringLiteral("A12RSV1E"), Names({"NME", "NMR", "INS", "FM", "IM", "OT", "DAT1", "DOK1", "DAT2", "DOK2",
                                                "SUMN", "SUM1", "SUM2", "SUM3"}));
    t.insert(QStringLiteral("A12RSV1F"), Names({"NMF", "NMR", "DAT", "DOK"}));
    return t;
}

// The line `line` of a card with other cells or field suffixes.
void change(SectionCard &card, const char *line, const char *cells, const char *suffixes = nullptr)
{
    for (CardLine &l : card.lines)
        if (QByteArray(l.line) == line) {
            // Both pointers are kept as given, so the texts must outlive the card, as literals do.
            // Leaving out the suffixes resets the line's own to null.
            l.cells = cells;
            l.suffixes = suffixes;
        }
}

// The line `line` under its own caption `own`, in the group it has.
void recaption(SectionCard &card, const char *line, const char *own)
{
    for (CardLine &l : card.lines)
        if (QByteArray(l.line) == line) {
            const QByteArray caption(l.caption);
            // A caption may read "group|own". With a bar the part before it is kept and joined to
            // the new text; without one the new text replaces the whole caption.
            const int bar = caption.indexOf('|');
            l.caption = bar < 0 ? own : a13::InGroup(caption.left(bar).constData(), own);
        }
}

// The lines `lines` in the group `group`, each keeping its own caption.
void regroup(SectionCard &card, std::initializer_list<const char *> lines, const char *group)
{
    for (CardLine &l : card.lines)
        for (const char *line : lines)
            if (QByteArray(l.line) == line) {
                const QByteArray caption(l.caption);
                // Without a bar indexOf gives -1, so mid starts at 0 and the whole caption is kept
                // as the line's own; with one, the old group is cut off.
                l.caption = a13::InGroup(group, caption.mid(caption.indexOf('|') + 1).constData());
            }
}

void drop(SectionCard &card, const char *line)
{
    card.lines.removeIf([line](const CardLine &l) { return QByteArray(l.line) == line; });
}

} // namespace

const FormYear &Year2012()
{
    // Built on the first call and shared from then on; callers keep references to it, so it must
    // not change afterwards.
    static const FormYear y = [] {
        FormYear y = a13::Year2013();
        y.year = 2012;
        y.prefix = QStringLiteral("A12RSV1");
        y.tariffRaz = QStringLiteral("20");
        y.section1 = Parts;
        y.section4 = Parts;
        y.section4AboveLimit.clear();
        y.extraTariffs = false;
        y.certificates = false;
        y.registerDate = QStringLiteral("D");
        // These two suffixes match the stored columns P345D, P345N and P385D, P385N, and the cells
        // of the register lines set below.
        y.registerNumber = QStringLiteral("N");
        y.zeroCountShown = true;
        y.personDate1 = QStringLiteral("DAT1_G");
        y.personDate2 = QStringLiteral("DAT2_G");
        y.columns = columns2012();

        // The three tariff sections go first; the single section "20" then takes second place,
        // right after section 1.
        y.sections.removeIf([](const Section &s) {
            const QByteArray raz(s.raz);
            return raz == "21" || raz == "22" || raz == "23";
        });
        y.sections.insert(1, {"20", "  2.   Расчет страховых взносов по тарифу", nullptr});

        // Section 1: the insurance part, the funded part, the medical insurance; no
        // line 121; only the balance at the start may be below 0.
        SectionCard s1 = y.cards.value(QStringLiteral("10"));
        s1.columns = Parts;
        // The higher index goes first, so that the second removal still hits the heading meant.
        s1.headings.removeAt(3);
        s1.headings.removeAt(2);
        for (CardLine &l : s1.lines)
            l.cells = QByteArray(l.line) == "100"                           ? "nnn"
                      : QByteArray(l.cells).startsWith('e') ||
                              QByteArray(l.line) == "145"                   ? "eee"
                                                                            : "ccc";
        drop(s1, "121");
        // Section 2 per tariff: the 2013 lines with one count line, which counts the
        // persons whose base went above the limit (not all the persons paid); the base
        // is by the persons' age, not by the part of the pension.
        SectionCard s2 = y.cards.value(QStringLiteral("21"));
        drop(s2, "261");
        // Five cells, of which the last four match the stored columns of P260: G, M1, M2 and M3.
        change(s2, "260", "xkkkk");
        recaption(s2, "240", "1966 г.р. и старше");
        recaption(s2, "241", "1967 г.р. и моложе");
        recaption(s2, "250", "страховая часть");
        recaption(s2, "251", "накопительная часть");
        recaption(s2, "260", "Кол-во физ.лиц, по которым база превыс. предел (ст.8)*");
        // The 2012 form names the article of the amounts above the limit, and writes
        // line 274 without the blank after its comma.
        regroup(s2, {"231", "232", "233"},
                "Суммы, превышающие предельную величину базы для начисления страховых взносов (ст.8)*");
        // Only the line's own text changes; if the 2013 caption has a group, it stays.
        recaption(s2, "274", "Суммы,превышающие предельную величину базы (ст.8)*");
        // The register entries: date and number.
        SectionCard s34 = y.cards.value(QStringLiteral("34")), s38 = y.cards.value(QStringLiteral("38"));
        // Two cells with a suffix letter each: d goes with D, the date, and u with N, the number.
        change(s34, "345", "du", "DN");
        change(s38, "385", "du", "DN");
        // The section 2 card was copied from "21" above, so the 2013 cards can go now.
        for (const char *raz : {"21", "22", "23"})
            y.cards.remove(QLatin1String(raz));
        // value() returned copies, so the edits above take effect only through these inserts,
        // which replace the cards of the same key.
        y.cards.insert(QStringLiteral("10"), s1);
        y.cards.insert(QStringLiteral("20"), s2);
        y.cards.insert(QStringLiteral("34"), s34);
        y.cards.insert(QStringLiteral("38"), s38);
        y.cardSections = Names({"10", "20", "32", "33", "34", "36", "37", "38"});

        y.templateName = QStringLiteral("p_a12rsv1");
        // This call builds the export description if it does not exist yet; being static, it
        // outlives the pointer kept here.
        y.xml = &Xml2012();
        // The pointer is read on each call, since the module may be created after this description
        // and sets the global back to null when destroyed.
        y.dataModule = []() -> TA13RSV1_dm * { return A12RSV1_dm; };
        return y;
    }();
    return y;
}

} // namespace rsv1::a12
