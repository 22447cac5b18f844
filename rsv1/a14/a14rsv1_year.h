#pragma once
// What differs between the 2014 and the 2015 form of the calculation, as data read by
// one engine per role: the section list of the report window (codes, captions and the
// flag that marks a section as holding data) and the rules by which a new quarter
// carries the previous quarter's report over.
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

// The captions of the report card that differ between the forms' cards.
struct CardCaptions {
    const char *kor, *kort, *kl2, *st2, *st2Tail, *otv, *fio, *unam, *urim, *udat, *ukem;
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

struct Rsv1Year {
    int form = 0;                          // 2014 or 2015
    const char *listProcedure = nullptr;   // the section list's procedure
    const char *printTemplate = nullptr;   // the printed form's template
    CardCaptions card{};
    QList<SectionCaption> sections;
    CarryRules carry;
    SectionEditorsOfYear editors;
    // The section list's title of a section code (empty when the form has none).
    QString SectionTitle(const QString &raz) const;
};

const Rsv1Year &Year2014();
const Rsv1Year &Year2015();
// The form's data by its year (2014 or 2015); the 2015 form for any other.
const Rsv1Year &YearOfForm(int form);

}
