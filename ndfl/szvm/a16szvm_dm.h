#pragma once
// The data of one SZV-M report apart from its register row: the report row with the
// employer's details (A16SZVM), its persons (A16SZVMA) and the employees offered for
// it (A16SZVM_DOC_SEL), with the multi-row commands that must succeed or fail whole.
#include <QDateTime>
#include "core/base_dm.h"
#include "core/requisites.h"

#include <QObject>
#include <QString>

class DataSet;

class TA16SZVM_dm : public TBase_dm {
    Q_OBJECT
public:
    explicit TA16SZVM_dm(QObject *owner = nullptr);
    ~TA16SZVM_dm() override;

    DataSet *qA16SZVM = nullptr;       // A16SZVM_REF(:NMR_); calculated DAT_P
    DataSet *qA16SZVMA = nullptr;      // A16SZVMA_SEL(:NMR_, :IND_)
    DataSet *qA16SZVM_DOC = nullptr;   // A16SZVM_DOC_SEL(:NMR_, :IND_); calculated FIO_G, NPP_G

    void qA16SZVMCalcFields(DataSet &ds);
    void qA16SZVM_DOCCalcFields(DataSet &ds);

    // Characters 1 to 3 and 5 to 7 of the registration number (shorter when it is).
    static QString OpfrOf(const QString &rpfr);
    // "Иванов И. И." from the parts (the initials form of the list).
    static QString InitialsName(const QString &fm, const QString &im, const QString &ot);
    // A new GUID: 36 characters, upper-case hexadecimal digits and four hyphens.
    static QString NewGuid();

    // What a report copies from the cards: the organisation's details when it is made
    // (the Fund's office follows the registration number); the persons' names, SNILS
    // and INN written from the employee book by each forming, a formed report showing,
    // printing and writing them as formed.
    static requisites::Declaration Copies();

    // Copies the persons of report `source` into report `target` under new keys, in
    // the caller's transaction (the card runs it inside the copy's write scope).
    static void CopyPersons(qint64 source, qint64 target);

    // Forms the report of the register row current in `reg` (qASZVM): numbers its
    // persons 1..n in name order, and stamps the register row with the forming
    // time, "ПФР", the second file-name part from the report row and a new GUID,
    // STS "*". One transaction: on failure nothing is written and the register row
    // shows what the database holds. Returns the number of persons (0: nothing done).
    int FormReport(DataSet &reg, const QDateTime &now = QDateTime::currentDateTime());
};

extern TA16SZVM_dm *A16SZVM_dm;
