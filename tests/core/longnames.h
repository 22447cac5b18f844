#pragma once
// The longest names a user's data holds, put where the program reads them, and where
// a window shows them so that they cannot be read whole.
#include <QString>
#include <QStringList>

class QLineEdit;
class QRect;
class QWidget;

namespace longnames {

// A surname, first name and patronymic as long as the name fields take them.
const QStringList &fortyCharacterName();
// The persons of the surnames `surnames` take the 40-character name in the employee
// book and in every table that keeps a copy of a person's name.
void giveFortyCharacterName(const QStringList &surnames);
// An organisation's name as long as the name fields of the reports take it.
const QString &longOrganisationName();
// The organisation takes the 120-character name in every table that keeps a copy of
// it (as much of it as the column holds).
void giveLongOrganisationName();
// Whether `text` shows one of the long names (or as much of one as a field holds).
bool showsLongName(const QString &text);
// The room a line edit draws its text in, as its frame leaves it.
QRect textRoom(QLineEdit *e);
// Where `w` shows a long name so that it cannot be read whole: an editor that cuts
// it, neither wrapped onto lines enough for it nor taking the keyboard to scroll it to
// its end (nor wrapped where it is wider than the main window, `mainWidth`); a label
// that cuts it, on one line or on too few. `where` begins each line.
QStringList nameShownFaults(QWidget *w, const QString &where, int mainWidth);

}
