#pragma once
// The rules of an address text, in one place: the address card's own form (nine
// parts, each as the card writes it), the recogniser that reads any other text piece
// by piece, the text as a person reads it, and the check a print or a file makes
// before it lays the parts out. The card and every writer ask here; nothing else
// decides what an address text is.
#include "core/zrfuncs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class QWidget;
class TRefusals;

// The nine parts (index, region, district, city, settlement, street, house, building,
// flat) joined by "," without blanks; empty when every part is empty. A comma typed
// inside a part becomes a blank, so that the stored text keeps its nine parts in their
// places; each part is trimmed.
QString ComposeAddressText(const QStringList &parts);

// Whether `text` is the address card's own text: nine parts, eight commas, each part
// in the form the card writes it: no blank before or after it; the index six digits
// or empty; the region two digits or empty; house, building and flat without an
// abbreviation ("д. 1", "корп. 2", "оф. 5"), where the card keeps a bare number. Any
// other text, whatever its commas, is not: it is read piece by piece, never by
// position.
bool IsAddressCardText(const QString &text);

// An address as the cards keep it, read once: its nine parts (trimmed, under the
// names of SplitAddressText) and whether it is whole. Whole is the card's own text
// (IsAddressCardText) or an empty one. Any other text ("125009, г. Москва, ул.
// Тверская, д. 1", older data, or eight commas that only look like the card's) is
// not: its pieces would stand under other parts' captions, so a print or a file that
// lays the parts out refuses it (AddressProblem) and the user mends it in the card.
class Address {
public:
    static Address Of(const QVariant &text);
    // The part `name` ("Ind" ... "Kva"); empty when absent.
    QString value(const QString &name) const { return m_parts.value(name); }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool whole() const { return m_whole; }
    // The text as stored, trimmed.
    const QString &text() const { return m_text; }

private:
    TNameValues m_parts;
    QString m_text;
    bool m_whole = true;
};
// Whether `text` is a region code of the region classifier: two digits ("77"). An
// address kept as free text ("125009, г. Москва, ул. Тверская, д. 1", older data) holds
// a place's name where the code stands.
bool IsRegionCode(const QString &text);
// The trimmed name the region classifier (S_REG) gives region code `code`; empty for a
// code no region has and for a text that is no region code, which is never sent to the
// database (its code column takes two characters).
QString RegionNameOfCode(Database &db, const QString &code);
// The refusal of an address that is not whole, for the prints and files that lay out
// its parts: it says what the text is (free text, not the address card's parts),
// never what a piece would be by its position, nor what the address card would make
// of it; empty for an empty or whole address. The window and field the user mends
// are added where the refusal is shown, from the column it is tagged with
// (AddAddressRefusal): the family's own field of the card.
QString AddressProblem(const Address &adr);
// The refusal every file or print that lays out the parts of a report's copy of an
// address adds for one that is not whole (AddressProblem), tagged with `field`, the
// report's column holding the copy: the organisation's ("ADR") or a person's
// (requisites::PersonField), so that forming leads the user to the card's field.
// `whom`: as TRefusals::Add. Returns whether it refused.
bool AddAddressRefusal(TRefusals &out, const Address &adr, const QString &field, const QString &whom = {});

// One address a paper lays out in its parts: the text, the report's column holding it
// (as AddAddressRefusal tags it) and whom it concerns (as the file's refusal names them).
struct PaperAddress {
    QVariant text;
    QString field;
    QString whom = {};
};
// The check every paper that lays an address out in its parts (boxes of index,
// region, street …) makes before it is shown, whatever the family: an address that
// is not whole is refused as the report's file refuses it, in the same words and led
// to the same field (a formed report: mended on the card, then unformed and formed
// again; one not formed: mended on the card, as forming says it), in one message
// "= Запрет =" over `over`; the paper is not shown, and no box goes out empty without
// a word. True when it refused. A paper that prints the text as written needs none.
bool RefusedOnPaper(const QList<PaperAddress> &addresses, bool formed, QWidget *over);

// What can be read from an address that is not the card's own text ("125009, г.
// Москва, ул. Тверская, д. 1"): each piece put under its own part by what it is, never
// by its position. The text is cut into pieces at commas and at every abbreviation
// known here, before or after its name ("г. Москва ул. Тверская д. 1" is four pieces,
// "Московская обл Раменский р-н" two). A piece is recognised as a postal index (six
// digits), a region (a code of `regions`, or a region's name as `regions` writes it,
// with or without its abbreviation before or after: "Московская обл.", "Респ.
// Татарстан", "г. Москва"), or by its abbreviation ("г.", "р-н", "п.", "с.", "д.",
// "ул.", "пр-т", "пер.", "ш.", "д. 1", "корп. 2" / "к. 2", "кв. 3" ...). District,
// city, settlement and street are kept as the cards write them, the name and its
// abbreviation last ("Тверская ул"); house, building and flat by their number. What is
// not recognised (a country, "стр. 2", "оф. 5"), or would take a part already taken,
// is left in `unplaced` as it was written.
struct RecognisedAddress {
    TNameValues parts;       // under the names of SplitAddressText
    QStringList unplaced;
};
// `regions`: the region classifier's codes and names ("77", "Москва г").
RecognisedAddress RecogniseAddressText(const QString &text, const QList<QPair<QString, QString>> &regions);
// A district's, city's, settlement's or street's name without the abbreviation the
// cards write after it ("Тверская ул" → "Тверская"); the text itself when its last
// word is no such abbreviation.
QString AddressPartName(const QString &part);
// The region classifier's codes and names (S_REG), by code.
QList<QPair<QString, QString>> RegionCodesAndNames(Database &db);
// An address as a person reads it, for questions and messages: the parts present,
// joined by ", ", the region by its name ("125009, Москва г, Тверская ул, д. 1,
// корп. 2, кв. 3"); a text not of the card's parts as it was written.
QString AddressAsItReads(Database &db, const QVariant &text);
