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
#include "core/pfr700/pfr700.h"
#include "rsv1/a14/a14rsv1_xml.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariantMap>

class Database;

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

// The 2013 document's names and lines.
struct Year2013Xml {
    const char *document;
    QList<rsv1xml::Section1Group> section1;
    QStringList section1Months;       // the five children of the accrued and paid groups
    QList<rsv1xml::OmsRow> pension, medical;   // 2.1 lines
    QList<rsv1xml::OmsRow> extra;     // 2.2 and 2.3 lines (codes counted from 280 / 290)
    QList<PairSection> pairSections;
};
const Year2013Xml &Year2013();

struct Person31 {
    QVariantMap row;                  // FM, IM, OT, SUMG, SUM1-3
    QList<QVariantMap> certificates;  // DAT1, DAT2
};

struct Export13 {
    qint64 nmr = 0, pch = 0;
    int kor = 0;
    QString god, per, rpfr;
    QDate date;                       // the register row's DAT
    QVariantMap header;               // A13RSV1 with its calculated values
    QList<QVariantMap> rows21, activities, rows4, students, entries;
    QList<Person31> persons;
    QHash<QString, QString> regions;  // region code -> S_REG name
};

// Reads the formed report `nmr` of the 2013 form.
Export13 Load13(Database &db, qint64 nmr);

QString FileName13(const Export13 &d);
void Write13(QIODevice &out, const Export13 &d);
// What the Fund's types would refuse, each naming where; nothing is written then.
TRefusals Problems13(const Export13 &d);
// Writes the file into `folder` (it must exist); its path.
QString WriteFile13(const QString &folder, const Export13 &d);

} // namespace rsv1::a13xml

// The export dialog of a formed 2013 report ("Имя файла:", one file).
class TA13RSV1_exp : public TExport_bk {
    Q_OBJECT
public:
    explicit TA13RSV1_exp(QWidget *parent = nullptr);

protected:
    ::DataSet *ReportRow() override;
    QString ReportFileName() override;
    TRefusals RefusalsBeforeWriting() override;
    bool ConfirmReplace(const QString &folder) override;
    TRefusals WriteFile(const QString &folder) override;
    QString RefusalHeadline() const override;

private:
    rsv1::a13xml::Export13 m_data;
};

// Shows the dialog for the register's current report over `control`.
void ShowA13Rsv1Export(QWidget *control);
