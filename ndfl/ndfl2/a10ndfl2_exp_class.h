#pragma once
// Writer of the 2-NDFL XML file for the tax service (form 1151078) in the
// tax-service file frame (core/taxxml.h), in the format version of the register's
// year (one table, Ndfl2Formats). An optional attribute is left out only when it is
// empty; zeros are written. Before anything is written, and when the register is
// formed, the data are checked against what the schema and the service's control
// rules refuse, every reason naming the certificate (its number, ФИО).
//
// The data are read set-wise: the register row, its header, the persons, every
// certificate and every line of the register in four selects.
#include "core/requisites.h"
#include "core/zrexport.h"
#include "platform/common/decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class TaxXmlWriter;

struct Ndfl2Deduction {
    QString kod;
    QVariant smm;
};

struct Ndfl2Income {
    QString mes, kod;
    QVariant smm;
    QVector<Ndfl2Deduction> deductions;   // attached to this income
};

struct Ndfl2Certificate {
    qint64 nma = 0, ins = 0;
    int spn = 0, sta = 0;
    QString fm, im, ot, inn, gra, kudl, nudl, adrrf, kodin, adrin, udoku, uifns;
    QVariant dr, udata;
    QVariant sdo, snb, sni, snu, sno, snl, snn;
    QVector<Ndfl2Income> incomes;
    QVector<Ndfl2Deduction> table;        // standard, social and property deductions
    // Read for a correction's certificate only: the number of the certificate it
    // corrects (A10NDFL2_KOR_SPN), 0 when no register it corrects holds the person.
    std::optional<int> corrected;
};

// One Документ: from 2011 a person with every certificate, in 2010 one certificate.
struct Ndfl2Person {
    qint64 ins = 0;
    int spn = 0;
    QVector<Ndfl2Certificate> certificates;
};

struct Ndfl2FileData {
    int god = 0, nmp = 0;
    QDate dat;
    QString okato, spp, korG, fnm1, fnm2, fnm3;
    // Header (A10NDFL2).
    QString ifns2, lic, inn, kpp, org, fml, iml, otl, tlf, otv, fmo, imo, oto, unam, orgo;
    QVector<Ndfl2Person> documents;

    bool organisation() const { return lic == QLatin1String("ul"); }
    QString fileName() const;             // FNM1_FNM2_FNM3
};

// The format versions by year: a later format is one more row.
struct Ndfl2Format {
    int fromYear;
    const char *version;
    int writer;                           // 501, 502 or 504
};
const QVector<Ndfl2Format> &Ndfl2Formats();
const Ndfl2Format &Ndfl2FormatFor(int year);

class TA10NDFL2_exp_class {
public:
    static constexpr const char *Knd = "1151078";
    static constexpr const char *ProgramVersion = "ZR ВЕРТАН_2.00";
    static constexpr int MaxDocuments = 3000;

    TA10NDFL2_exp_class(const QString &folder, Ndfl2FileData data);

    QString FilePath() const;
    // Writes the file whole (nothing partial; an earlier file survives a failure).
    void Run();
    // The reasons first; the file only when there are none.
    TRefusals CheckAndRun();

    // The three document writers, each from the root element on.
    void WriteNdfl2Xml501(TaxXmlWriter &w) const;
    void WriteNdfl2Xml502(TaxXmlWriter &w) const;
    void WriteNdfl2Xml504(TaxXmlWriter &w) const;
    void WriteDocument(TaxXmlWriter &w) const;   // the one the year selects

    using Stage = CheckStage;
    // Why the file would be refused. At forming the certificate numbers and the file
    // name are not made yet and are not asked for.
    static TRefusals Problems(const Ndfl2FileData &data, Stage stage);

    static Ndfl2FileData Load(qint64 nmr);

    // Whom a refusal about a certificate names: the number by the caption its card
    // draws, and the person ("Номер 1, Иванов Иван Иванович"); the person alone for a
    // certificate not numbered yet, where forming does not ask for the number.
    static QString Whom(int spn, const QString &fm, const QString &im, const QString &ot, Stage stage);

private:
    void writeRequisites(TaxXmlWriter &w, const char *territory) const;
    void writeAgent(TaxXmlWriter &w, const char *territory, bool withSigner) const;
    void writeRecipient(TaxXmlWriter &w, const Ndfl2Certificate &c, int year) const;
    void writeIncomes(TaxXmlWriter &w, const Ndfl2Certificate &c, int rate, bool totals504) const;

    QString m_folder;
    Ndfl2FileData m_data;
};

// The current register of ANDFL2_dm checked and written into `folder`; the reasons
// (and nothing written) when it would be refused.
TRefusals ExportNdfl2File(const QString &folder);
// The reasons the file of register `nmr` would be refused once formed (none for a
// register without certificates: forming says "Нет данных").
// `copies` (column of A10NDFL2 → value) stand in place of the agent's details the
// register copied from the organisation card.
TRefusals Ndfl2FormingProblems(qint64 nmr, const QVariantHash &copies = {});
// Those copied details (A10NDFL2, keyed by NMR).
const requisites::CopiedFields &Ndfl2CopiedFields();
// Everything a register copies from the cards: those details and each certificate's
// person values.
requisites::Declaration Ndfl2Copies();
