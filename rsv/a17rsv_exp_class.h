#pragma once
// Writer of the contributions calculation for the tax service (form 1151111, format
// 5.01) in the tax-service file frame (core/taxxml.h): an optional attribute whose
// text is empty, "0" or "0.00" is left out. Before anything is written the data are
// checked against what the schema and its embedded rules refuse; every reason names
// the field, the person (number, surname, initials) or the line.
#include "core/zrexport.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

class TaxXmlWriter;

// One insured person of Section 3 with the rows of 3.2.1 (categories) and 3.2.2
// (additional tariffs), each by column name as stored (of a 3.2.1/3.2.2 row, the
// columns the file takes: the key, the code and the months' amounts).
struct RsvPerson {
    QVariantMap row;
    QVector<QVariantMap> categories, additional;
};

// Everything the file is made of: the register row, the title row (stored and
// computed values), the Appendix 1 tariff rows with their computed lines, and the
// persons in their order.
struct RsvFileData {
    qint64 nmr = 0;
    QDate dat;
    QString god, ms2, oktmo;
    int kor = 0;
    QVariantMap header;
    QVector<QVariantMap> tariffs;
    QVector<RsvPerson> persons;

    QString text(const char *column) const;   // the header's text, empty for null
};

class TA17RSV_exp_class {
public:
    static constexpr const char *Knd = "1151111";
    static constexpr const char *FormVersion = "5.01";

    TA17RSV_exp_class(const QString &folder, const QString &name, RsvFileData data);
    // The writer of folder/fileName.xml for the report the register data module is on
    // (ARSV_dm's register row), its data read as they stand.
    static TA17RSV_exp_class Create(const QString &folder, const QString &fileName);
    // Create, then WriteFile unless Problems refuse the report: the problems (and
    // nothing written) when the file would be refused.
    static TRefusals Execute(const QString &folder, const QString &fileName);

    // Writes folder/name.xml whole (created or replaced); on a failure nothing is
    // left under the name and an earlier file stays (XmlWriteError).
    void WriteFile();
    // Problems first: when there are any nothing is written.
    TRefusals CheckAndWriteFile();
    QString FilePath() const;
    // The file's ИдФайл when it is not the file's own name (the printed form's file
    // carries the name the export gives the report).
    void SetFileId(const QString &id) { m_fileId = id; }
    void WriteDocument(TaxXmlWriter &w) const;

    // Период by the period's last month and the reorganisation form (none when
    // empty); empty for a month that ends no quarter.
    static QString PeriodCode(const QString &ms2, const QString &likv);
    // Месяц of month n (1-3) of the quarter ending in ms2; empty for another month.
    static QString MonthCode(const QString &ms2, int n);
    // ОКВЭД without the trailing points a stored code may carry.
    static QString OkvedText(const QString &okved);
    // A code of the form the file takes: NN, NN.N, NN.NN, NN.NN.N or NN.NN.NN.
    static bool OkvedValid(const QString &okved);
    // Пол: "m" 1, "g" 2, anything else empty (refused by Problems).
    static QString SexCode(const QString &mg);
    // СНИЛС as the schema writes it (ddd-ddd-ddd-dd); empty unless 11 digits.
    static QString SnilsText(const QString &nst);
    // "Работник 3 Иванов И.П." for a reason.
    static QString PersonName(const RsvPerson &p);

    // The places of submission (ПоМесту) the file takes for a payer: an organisation
    // (LIC "ul") or an individual (any other LIC), as "code text" in list order.
    // 124 (a farm's head) is not among them: the farm's own section is not written.
    struct Place {
        QString code, text;
    };
    static const QVector<Place> &Places(bool organisation);

    static TRefusals Problems(const RsvFileData &data);

    // Whose Section 3 persons Load reads: as stored, or as forming writes them (the
    // identity the employee book has now, numbered 1..n in name order).
    enum class Persons { AsStored, AsFormed };
    // The report nmr (the title row's computed values through the report data
    // module, which is left on the row it was on); one query per table.
    static RsvFileData Load(qint64 nmr, Persons persons = Persons::AsStored);
    // True when the stored persons of data's report are data's persons, column by
    // column (read in the caller's transaction).
    static bool StoredAsLoaded(const RsvFileData &data);

private:
    // The document's leaf groups: the element and its values in the order of its
    // attributes, all mandatory but РасхФинФБ.
    // КБК, СумСВУплПер, СумСВУпл1М, СумСВУпл2М, СумСВУпл3М.
    static void WritePaymentGroup(TaxXmlWriter &w, const QString &element, const QVariant &kbk,
                                  const QVariant &period, const QVariant &month1, const QVariant &month2,
                                  const QVariant &month3);
    // КолВсегоПер, КолВсегоПосл3М, Кол1Посл3М, Кол2Посл3М, Кол3Посл3М of row's stem
    // G, K, 1, 2, 3.
    static void WriteCountGroup(TaxXmlWriter &w, const QString &element, const QVariantMap &row, const QString &stem);
    // СумВсегоПер, СумВсегоПосл3М, Сум1Посл3М, Сум2Посл3М, Сум3Посл3М of row's stem
    // G, K, 1, 2, 3.
    static void WriteAmountGroup(TaxXmlWriter &w, const QString &element, const QVariantMap &row, const QString &stem);
    // Признак, Сумма.
    static void WriteSignedSum(TaxXmlWriter &w, const QString &element, const QVariant &sign, const QVariant &amount);
    // ЧислСлуч, КолВыпл, РасхВсего, РасхФинФБ.
    static void WriteBenefit4(TaxXmlWriter &w, const QString &element, const QVariant &cases, const QVariant &payments,
                              const QVariant &total, const QVariant &federal);
    // ЧислСлуч, КолВыпл, РасхВсего.
    static void WriteBenefit3(TaxXmlWriter &w, const QString &element, const QVariant &cases, const QVariant &payments,
                              const QVariant &total);
    // КолВыпл, РасхВсего.
    static void WriteBenefit2(TaxXmlWriter &w, const QString &element, const QVariant &payments, const QVariant &total);
    // РасхВсего, РасхФинФБ.
    static void WriteExpense2(TaxXmlWriter &w, const QString &element, const QVariant &total, const QVariant &federal);

    QString m_folder, m_name, m_fileId;
    RsvFileData m_data;
};
