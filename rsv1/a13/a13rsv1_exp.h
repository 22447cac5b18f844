#pragma once
// The Pension Fund file of a formed RSV-1 report of the 2013 form: one 07.00 file
// (single request) whose pack holds the 2013 calculation document. The element
// names are the year's table (Year2013Xml); the writer reads plain data (Export13),
// which Load13 reads from the database in a few statements without moving any
// dataset, so a fixture and a stored report are written by the same code.
//
// Texts pass the frame's filter (trimmed, upper case where the document says so,
// markup characters as entities after upper-casing). What the Fund's types would
// refuse is listed first (Problems13) and nothing is written; the file takes its
// name only when complete.
#include "core/export_bk.h"
#include "core/address.h"
#include "core/pfr700/pfr700.h"
#include "core/zrfuncs.h"
#include "rsv1/a14/a14rsv1_xml.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariantMap>

class Database;

namespace rsv1::a13 {
struct FormYear;
}

namespace rsv1::a13xml {

// A line of section 3.4, 3.7 or 3.8: two values (previous and current period).
struct PairLine {
    const char *element;
    const char *code;
    // Amount: two decimals; Income and Persons: whole numbers; Register: date and number.
    enum Kind { Amount, Income, Persons, Share, Register } kind;
};

struct PairSection {
    const char *element;
    const char *mark;                 // R34_P, R37_P, R38_P
    QList<PairLine> lines;
};

// A form's document: its names and lines (the 2013 document, and another form of
// the family as its differences).
struct Year2013Xml {
    const char *document;
    QList<rsv1xml::Section1Group> section1;
    QStringList section1Months;       // the five children of the accrued and paid groups
    QList<rsv1xml::OmsRow> pension, medical;   // 2.1 lines
    QList<rsv1xml::OmsRow> extra;     // 2.2 and 2.3 lines (codes counted from 280 / 290)
    QList<PairSection> pairSections;
    // A section 1 line: its amounts' element names, one per column of the form's
    // section 1 (rsv1::a13::FormYear::section1), in that order.
    QStringList section1Amounts;
    // Section 2: the enclosing element (null: the tariffs stand in the document) and
    // each tariff's element.
    const char *section2Group;
    const char *tariffElement;
    const char *section31;            // the 3.1 element
    const char *tariffSection;        // where a refusal of a tariff row points
    // Section 4: each amount's field and element; the base of an additional charge
    // and the amounts' own group where the form has them.
    QList<QPair<const char *, const char *>> section4Amounts;
    bool section4Basis;
    const char *section4Group;        // null: the amounts stand in the row
};
const Year2013Xml &Year2013();

struct Person31 {
    QVariantMap row;                  // FM, IM, OT, SUMG, SUM1-3
    QList<QVariantMap> certificates;  // DAT1, DAT2
};

struct Export13 {
    const rsv1::a13::FormYear *form = nullptr;   // null: the 2013 form
    qint64 nmr = 0, pch = 0;
    int kor = 0;
    QString god, per, rpfr;
    QDate date;                       // the register row's DAT
    QVariantMap header;               // A13RSV1 with its calculated values
    QList<QVariantMap> rows21, activities, rows4, students, entries;
    QList<Person31> persons;          // with their certificates, or carrying the dates themselves
    Address address;                  // ADR of the header
    QHash<QString, QString> regions;  // region code -> S_REG name
};

// The registration address (`АдресРегистрации`) of `adr`, its region named from
// `regions` (RegionNames); shared by every document of 2010-2013.
void WriteAddress(pfr700::Writer &w, const Address &adr, const QHash<QString, QString> &regions);
// Who confirms the report (OTV, FMO, IMO, OTO), a representative's organisation and
// authority document, the date `filled`: the closing elements of every document of
// 2010-2013.
void WriteClosing(pfr700::Writer &w, const QVariantMap &h, const QDate &filled);
// The S_REG name of the region code of `adr`, by code.
QHash<QString, QString> RegionNames(Database &db, const Address &adr);
// Why the report's address (ADR, the organisation's) cannot be laid out in its parts
// in the file, added to `out` under `where`: one kept as free text, tagged with ADR
// for forming to lead to the organisation card's field.
void AddAddressProblem(TRefusals &out, const Address &adr, const QString &where);

// The report's data `d` (2010-2013) with `copies` (report column → value) in place of
// its stored copies of the organisation's details: the header's columns, the Fund
// number and the address with its region names read again.
template <class Export>
void PutCopies(Database &db, Export &d, const QVariantHash &copies)
{
    for (auto it = copies.begin(); it != copies.end(); ++it)
        d.header.insert(it.key(), it.value());
    if (copies.contains(QStringLiteral("RPFR")))
        d.rpfr = copies.value(QStringLiteral("RPFR")).toString().trimmed();
    if (copies.contains(QStringLiteral("ADR"))) {
        d.address = Address::Of(d.header.value(QStringLiteral("ADR")));
        d.regions = RegionNames(db, d.address);
    }
}

// A character Windows-1251 lacks in any text value of `row`, named with its field.
void AddTextProblems(TRefusals &out, const QVariantMap &row, const QString &where);
// The name of the file of the register's current report (its report row in
// `reportTable`), without ".xml".
QString CurrentFileStem(const QString &reportTable);

// Reads the formed report `nmr` of the 2013 form (or of the form `year`).
Export13 Load13(Database &db, qint64 nmr);
Export13 Load13(Database &db, qint64 nmr, const rsv1::a13::FormYear &year);

QString FileName13(const Export13 &d);
void Write13(QIODevice &out, const Export13 &d);
// What the Fund's types would refuse, each naming where; nothing is written then.
// At forming, the pack number and the page count forming writes are not asked for.
TRefusals Problems13(const Export13 &d, CheckStage stage = CheckStage::Writing);
// Forming's check of report `nmr` of the form `year`: the writer's, on what forming
// does not change.
TRefusals FormingProblems13(Database &db, qint64 nmr, const rsv1::a13::FormYear &year,
                            const QVariantHash &copies = {});
// Writes the file into `folder` (it must exist); its path.
QString WriteFile13(const QString &folder, const Export13 &d);

} // namespace rsv1::a13xml

// The export dialog of a formed report of the 2010-2013 forms ("Имя файла:", one
// file): the report is read when "Создать" is pressed, what the Fund would refuse is
// listed and nothing written, an existing file is replaced only after "Заменить
// файл". A form says which table its report row is in and how its file is read,
// checked, named and written.
class TRsv1File_exp : public TExport_bk {
    Q_OBJECT
public:
    TRsv1File_exp(const QString &reportTable, QWidget *parent);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

    // Reads report `nmr`; what its file would be refused for; the file's name; writes it.
    virtual void Load(qint64 nmr) = 0;
    virtual TRefusals Problems() const = 0;
    virtual QString LoadedFileName() const = 0;
    virtual void Write(const QString &folder) const = 0;

private:
    QString m_table;
};

// The export dialog of a formed 2013 report.
class TA13RSV1_exp : public TRsv1File_exp {
    Q_OBJECT
public:
    explicit TA13RSV1_exp(QWidget *parent = nullptr);
    const rsv1::a13::FormYear &Year;

protected:
    // The dialog of another form of the family.
    TA13RSV1_exp(const rsv1::a13::FormYear &year, QWidget *parent);
    void Load(qint64 nmr) override;
    TRefusals Problems() const override;
    QString LoadedFileName() const override;
    void Write(const QString &folder) const override;

private:
    rsv1::a13xml::Export13 m_data;
};

// Shows the dialog for the register's current report over `control`.
void ShowA13Rsv1Export(QWidget *control);
