#pragma once
// What differs between the 2014 and the 2015 form of the calculation, as data read by
// one engine per role: the section list of the report window (codes, captions and the
// flag that marks a section as holding data), the rules by which a new quarter
// carries the previous quarter's report over, the card captions, the section editors
// and the printed form's template. A form without its table is a programming error:
// looking it up throws, naming the form, rather than lending it another year's data.
#include <QList>
#include <QString>
#include <QStringList>

namespace rsv1 {

struct SectionCaption {
    const char *raz;       // the section code of the list
    const char *caption;   // RAZ_G
    const char *flag;      // the header's presence flag (TAR_S); null: RAS of the row
    const char *mark;      // TAR_G: a header print flag, "*" (section 1), or null (by row)
};

struct CarryRules {
    // A line of the form "P200": the year-to-date total becomes the opening amount
    // (N := N + M1 + M2 + M3) and the months 0.
    QStringList roll21, roll24, rollHeader;
    // Opening amount and months 0 (a line whose total is not carried).
    QStringList zeroN21;
    // A stored total ("G") and the months 0: person counts and the like.
    QStringList zeroG21, zeroG24, zeroGHeader;
    // Header values set to 0.
    QStringList zeroHeader;
};

// The captions of the report card that differ between the forms' cards: the
// correction number and the correction's reason.
struct CardCaptions {
    const char *kor, *kort;
};

// The section editors of sections 3 to 5 as the year's form has them.
struct SectionEditorsOfYear {
    QStringList codes;                 // the section codes they serve
    // Section 4: the list's width, the basis codes and their texts, and the column
    // titles of the basis, its code, the period and the amounts (a title's levels
    // are split at "|").
    int width4 = 775;
    QStringList basisKeys4, basisItems4;
    QString basisTitle4, dopTitle4, periodTitle4, amountsTitle4;
    // A formed report answers "Создать" and "Удалить" of the lists with
    // "= Запрет =" / "Период закрыт" (otherwise they only stay locked).
    bool refuseFormed = false;
};

// A line of the 2.1 card's medical part: the code the form shows, the stored line
// its fields are named by, the caption and the cells (as the cards read them).
struct MedicalLine {
    const char *code, *line, *caption, *cells;
};

// What the cards of sections 1 and 2 show differently.
struct Section12OfYear {
    const char *articleD1 = nullptr;   // section 1: the headings of the two
    const char *articleD2 = nullptr;   // additional-tariff columns
    const char *caption120 = nullptr;  // section 1, line 120
    const char *cells14N = nullptr;    // section 1, "paid at the start of the period"
    QList<MedicalLine> medical21;      // 2.1: the lines after 212
    QStringList osnItems24;            // 2.4: the basis list
};

struct Rsv1Year {
    int form = 0;                          // 2014 or 2015
    const char *listProcedure = nullptr;   // the section list's procedure
    const char *printTemplate = nullptr;   // the printed form's template
    CardCaptions card{};
    QList<SectionCaption> sections;
    CarryRules carry;
    SectionEditorsOfYear editors;
    Section12OfYear sec12;
    // The section list's title of a section code (empty when the form has none).
    QString SectionTitle(const QString &raz) const;
};

const Rsv1Year &Year2014();
const Rsv1Year &Year2015();
// Every form that has its table, oldest first.
const QList<const Rsv1Year *> &Rsv1Years();
// The form's data by its year; std::logic_error naming the form when it has none.
const Rsv1Year &YearOfForm(int form);

}
