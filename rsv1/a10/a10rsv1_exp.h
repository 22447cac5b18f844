#pragma once
// The Pension Fund file of a formed RSV-1 report of the 2010 form (reports of 2010
// and 2011): one 07.00 file (single request) in the frame of the 2013 file, whose
// pack holds the 2010 document. Its sections are named by their content, the medical
// contributions go to the Federal and the territorial fund, section 3 repeats the
// tariff lines for disabled employees and for the imputed-income activity, section 5
// is the debt as of 31 December 2009; the title's values are written whether filled
// or not (the territorial fund's number only when there is one), whole-rouble
// amounts as plain integers.
//
// The writer reads plain data (Export10), which Load10 reads from the database
// without moving any dataset. What the Fund's types would refuse is listed first
// (Problems10) and nothing is written; the file takes its name only when complete.
#include "rsv1/a13/a13rsv1_exp.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariantMap>

class Database;
class QIODevice;

namespace rsv1::a10xml {

extern const char *const Document;

struct Export10 {
    qint64 nmr = 0, pch = 0;
    int kor = 0;
    QString god, per, rpfr;
    QDate date;                        // the register row's DAT
    QVariantMap header;                // A10RSV1 with its calculated values
    QList<QVariantMap> rows2;          // section 2, a row per tariff, calculated
    QList<QVariantMap> rows31, rows32; // the section 3 rows, calculated
    QList<QVariantMap> persons;        // 4.1, with SMG
    Address address;                   // ADR of the header
    QHash<QString, QString> regions;   // region code -> S_REG name
};

Export10 Load10(Database &db, qint64 nmr);
QString FileName10(const Export10 &d);
void Write10(QIODevice &out, const Export10 &d);
// What the Fund's types would refuse, each naming where; nothing is written then.
// At forming, the pack number, the page count and the report's tariff code that
// forming writes are not asked for.
TRefusals Problems10(const Export10 &d, CheckStage stage = CheckStage::Writing);
// Forming's check of report `nmr`: the writer's, on what forming does not change.
TRefusals FormingProblems10(Database &db, qint64 nmr, const QVariantHash &copies = {});
// Writes the file into `folder` (it must exist); its path.
QString WriteFile10(const QString &folder, const Export10 &d);

} // namespace rsv1::a10xml

// The export dialog of a formed 2010 or 2011 report ("Имя файла:", one file).
class TA10RSV1_exp : public TRsv1File_exp {
    Q_OBJECT
public:
    explicit TA10RSV1_exp(QWidget *parent = nullptr);

protected:
    void Load(qint64 nmr) override;
    TRefusals Problems() const override;
    QString LoadedFileName() const override;
    void Write(const QString &folder) const override;

private:
    rsv1::a10xml::Export10 m_data;
};

// Shows the dialog for the register's current report over `control`.
void ShowA10Rsv1Export(QWidget *control);
