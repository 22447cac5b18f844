#pragma once
// The values reports copy from the organisation card and the employee cards, as the
// program declares them (core/requisites.h), for tests that walk every one of them:
//
//     QVERIFY2(testkit::declarationFaults(db).isEmpty(), ...);   // each names real columns
//     const auto d = testkit::declaration(QStringLiteral("СЗВ-М"));
//     for (const requisites::Copy &c : d.organisation.fields) ...
//     const int asked = testkit::comparisonAsked(answers.Seen);   // the one question, or -1
#include "core/requisites.h"
#include "core/zr_dlg.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class Database;

namespace testkit {

// What is wrong with the declarations the linked families made: a report's column its
// table has not, a card's column S_OFF or PASPO has not, a copy with no caption the
// question could show, a name declared twice, none declared at all.
QStringList declarationFaults(Database &db);

// The declaration of that name (an empty one, failing the running test, when none).
requisites::Declaration declaration(const QString &name);

// The index of the comparison's question among the messages seen; -1 when not asked.
// A second one fails the running test: there is one question whatever differs.
int comparisonAsked(const QList<Tzr_dlgSeen> &seen);

// The lists of differences the notice of a formed report said (its second line each,
// the values' unbreakable blanks read as blanks), one entry per notice, in the order seen.
QStringList differencesSaid(const QList<Tzr_dlgSeen> &seen);
// What is wrong with what was said: not exactly one notice, or one not naming each of
// `named` (the new values of the mended cards); empty when right.
QString saidOnceNaming(const QList<Tzr_dlgSeen> &seen, const QStringList &named);

// A difference's line in the question as CompareWithCards lists it.
QString differenceLine(const QString &caption, const QString &report, const QString &card,
                       const QString &person = QString());

// Values written onto the cards (S_OFF, a person's PASPO row) for the length of a test:
// the cards' own values are put back on destruction, the last written first.
class CardWrites {
public:
    explicit CardWrites(Database &db) : m_db(db) {}
    ~CardWrites();
    CardWrites(const CardWrites &) = delete;
    CardWrites &operator=(const CardWrites &) = delete;

protected:
    // Writes `value` into the organisation card's column (`employee` null) or the
    // employee card's of that person.
    void write(const QString &column, const QVariant &employee, const QVariant &value);
    Database &m_db;

private:
    struct Written {
        QString sql;   // the card's update, :V the value, :E the person
        QVariant employee, before;
    };
    QList<Written> m_written;
};

// The cards made to say what report `key` copied from them, as a report made from those
// cards would (a fixture's report with values of its own): every copy the declaration
// `declared` finds differing is written onto its card (S_OFF, or the person's PASPO
// row), so forming asks nothing.
class CardsAsReport : public CardWrites {
public:
    CardsAsReport(Database &db, const requisites::Declaration &declared, qint64 key);
};

// A value of the same form as `value` that differs from it in its last letters or
// digits (the check digits of an INN, SNILS, OGRN or OGRNIP made right again), so that
// neither holds the other; an empty value stays empty.
QString mendedValue(const QString &value);

// Every card value report `key` copied, as its declaration `declared` names them,
// mended on its card as a user mends it after forming: each column of the
// organisation card the report copies, and each column of the employee card of every
// person of its rows (a value composed of several columns is mended through them).
// An empty card value, or a code of up to three characters chosen from a list, is
// left as it is.
class MendedCards : public CardWrites {
public:
    struct Mend {
        QString card;      // "S_OFF.ORG", "PASPO.FM"
        QVariant employee; // the person (PASPO), null for the organisation
        QString was, now;  // the card's value before the mend, and after
    };
    MendedCards(Database &db, const requisites::Declaration &declared, qint64 key);
    const QList<Mend> &mends() const { return m_mends; }

private:
    QList<Mend> m_mends;
};

}
