#pragma once
// Writer of the 6-NDFL XML file for the tax service (form 1151099, format 5.01 for
// periods before 2018, 5.02 from 2018) in the tax-service file frame
// (core/taxxml.h): an optional attribute is left out only when empty, zeros are
// written. Before anything is written the data are checked against what the
// schema and the service's control rules refuse, and every reason is named.
#include "core/requisites.h"
#include "core/zrexport.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

class TaxXmlWriter;

// One row of section 2.
struct Ndfl6Row {
    QVariant ddoh, dudn, dupn;   // dates (null when missing)
    QVariant doh, nal;           // Decimal amounts / whole tax
};

// Everything the file is made of: the register row, the report row (by column
// name, as A16NDFL6 stores it) and the section 2 rows in the list's order.
struct Ndfl6FileData {
    int nmp = 0;
    QDate dat;
    QString god, ms2, oktmo;
    int kor = 0;
    QVariantMap body;
    QVector<Ndfl6Row> rows;

    QString text(const char *column) const;   // the body's text, empty for null
};

class TA16NDFL6_exp_class {
public:
    static constexpr const char *Knd = "1151099";

    TA16NDFL6_exp_class(const QString &folder, const QString &name, Ndfl6FileData data);

    // Writes folder/name.xml (created or replaced). On any failure nothing appears
    // under the name and an existing file of that name is left as it was; the error
    // propagates (XmlWriteError).
    void Run();
    // Checks the data first: the problems when the file would be refused (and nothing
    // written), else the file written as Run does.
    TRefusals CheckAndRun();
    QString FilePath() const;
    // The document into an open writer (Run's content; public for tests and bench).
    void WriteDocument(TaxXmlWriter &w) const;

    // "5.01" for a period before 2018 (NMP below 18000), "5.02" from 2018.
    static QString FormVersion(int nmp);
    // Период by the period's last month and the reorganisation mark ("l"; a blank
    // counts as none); empty for a month that ends no quarter.
    static QString PeriodCode(const QString &ms2, const QString &likv);
    // The place codes the version's schema allows.
    static QStringList PlaceCodes(int nmp);

    // Why the data cannot give a file that the schema and the service's control
    // rules accept, each reason naming the field; empty when the file can be made.
    static TRefusals Problems(const Ndfl6FileData &data);

    // The current register row of ANDFL6_dm, the report row of A16NDFL6_dm (read
    // afresh for that report) and its section 2 rows from the database.
    static Ndfl6FileData LoadFromDataModules();
    static Ndfl6FileData Load(qint64 nmr);
    // The agent's details a report copies from the organisation card (A16NDFL6; the
    // OKTMO in the register row ANDFL6), and Problems of report `nmr` with `copies`
    // in place of them.
    static const requisites::CopiedFields &CopiedFields();
    // Everything the report copies from the cards (its persons' sums are its own).
    static requisites::Declaration Copies();
    static TRefusals FormingProblems(qint64 nmr, const QVariantHash &copies);

private:
    QString m_folder, m_name;
    Ndfl6FileData m_data;
};

// Checks the data of the current report and writes folder/name.xml. Returns the
// problems (and writes nothing) when the file would be refused.
TRefusals ExportNdfl6File(const QString &folder, const QString &name);
