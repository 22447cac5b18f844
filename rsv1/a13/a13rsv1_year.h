#pragma once
// What differs between the RSV-1 forms of 2012 and 2013, one table per form: the
// names of its tables and datasets, the columns they store, section 1's columns,
// whether the form has the additional tariffs 2.2 and 2.3 and certificates of the
// 3.1 persons in a table of their own, the register fields of 3.4, 3.5 and 3.8, the
// section list, the section cards' lines and the printed template. The data module,
// calculations, card, report window, section cards and print of rsv1/a13 read
// these tables; a form of this family is a table and thin classes over them.
#include "rsv1/a14/a14rsv1_tables.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class TA13RSV1_dm;

namespace rsv1::a13xml {
struct Year2013Xml;
}

namespace rsv1::a13 {

// A line of the section list: its code, caption and the mark field of the report
// row shown beside it ("*": always marked; null: a tariff line showing its tariff).
struct Section {
    const char *raz, *caption, *mark;
};

// A line of a section card: the code shown, the field stem ("P" + line + column)
// and one cell kind per column: e amount, n amount that may be below 0, k count of
// persons, r whole roubles, f whole roubles shown with kopecks ("0.00"), u a register entry's number, d date, c calculated
// amount, s calculated share, x none; l an amount that may be below 0, entered
// unless the card's condition "locked" holds. `suffixes`, when given,
// names each cell's field suffix in place of the card's columns.
// A caption "group|own" stands beside its group's caption, which is drawn once over
// the consecutive lines of the group (a heading likewise under a band over its
// columns). `heads`, when given, are the line's own headings over its cells, one per
// column, separated by "|" (a register entry's date and number).
struct CardLine {
    const char *code, *line, *caption, *cells;
    const char *suffixes = nullptr;
    const char *heads = nullptr;
};

// The caption of a line of `group`: "group|own", kept for the program's life.
const char *InGroup(const char *group, const char *own);

struct SectionCard {
    bool tariffRow = false;          // the tariff row, else the report row
    QStringList columns, headings;   // field suffixes and their headings
    QList<CardLine> lines;
    QString heading;                 // over the table, as the form words it (lines by "\n")
    int captionWidth = 0;            // the line captions' column (0: as wide as the lines need)
    // Tab goes down the first column, then down the next (the lines with their own
    // cell headings last, left to right), as the form reads two periods side by side.
    bool columnsFirst = false;
    // Lines that break another down («в т.ч.», «из них» and the lines that go on from
    // them): (the line, the line it is a part of), each cell a part of the other
    // line's cell in its column.
    QList<QPair<QByteArray, QByteArray>> parts;
    // Lines of amounts whose months (M1 to M3) together are a part of their period's
    // total (G). Counts of persons are not added over months.
    QList<QByteArray> monthParts;
};

struct FormYear {
    int year = 0;                    // the form's year, the key of its section editors
    QString prefix;                  // "A13RSV1": tables, procedures, datasets, constraints
    QString tariffRaz;               // the section list's code of a tariff line
    // Section 1 columns: the pension insurance part first, the funded part second,
    // the medical insurance last (the additional tariffs between them).
    QStringList section1;
    // Section 4 amounts: those of section 1 added into line 120, and the one of
    // them above the limit also into 121 (empty: no line 121).
    QStringList section4;
    QString section4AboveLimit;
    bool extraTariffs = false;       // sections 2.2 and 2.3 on the report row
    bool certificates = false;       // the 3.1 persons' certificates in table <prefix>BA
    // The register entry fields of 3.4, 3.5 and 3.8: date and number.
    QString registerDate, registerNumber;
    // The title page's counts: 0 printed as "0" (else as an empty count, "-").
    bool zeroCountShown = false;
    // The 3.1 person's date texts.
    QString personDate1, personDate2;
    QHash<QString, QStringList> columns;     // stored columns by table, key first
    QList<Section> sections;
    QHash<QString, SectionCard> cards;       // by section code (+ "p": its count lines)
    QStringList cardSections;                // the codes that open a card, in list order
    QString templateName;
    const rsv1::a13xml::Year2013Xml *xml = nullptr;   // the document of the Fund's file
    std::function<TA13RSV1_dm *()> dataModule;

    QString table(const QString &letter = QString()) const { return prefix + letter; }
    TA13RSV1_dm *dm() const { return dataModule(); }
    // The section list's caption of a code; empty for a code the form lacks.
    QString sectionTitle(const QString &raz) const;
    QString uniqueName(const QString &letter = QString()) const { return QStringLiteral("UNQ$") + prefix + letter; }
};

const FormYear &Year2013();
// The 2013 section list's caption of a code.
QString SectionTitle(const QString &raz);

using rsv1::Expand;
using rsv1::Names;

}
