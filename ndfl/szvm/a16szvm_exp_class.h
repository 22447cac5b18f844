#pragma once
// Writer of the SZV-M XML file for the Pension Fund: UTF-8 without byte order mark,
// CR LF, two blanks per open element, markup characters deleted from every value,
// optional elements left out when empty. The file is written under a temporary
// name and takes its official name only when it is complete.
#include "core/zrexport.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>
#include <memory>

class XmlLineWriter;

// One person of the report as the file lists it.
struct SzvmPerson {
    int npp = 0;
    QString fm, im, ot, nst, inn;
};

// Everything the file is made of: the register row, the report row, the persons
// in the order of their number.
struct SzvmFileData {
    QString sve, per, god;
    QDate dat;
    QString guid;
    QDateTime tim;          // forming moment, local wall-clock time as stored
    QString rpfr, org, inn, kpp;
    QVector<SzvmPerson> persons;
};

class TA16SZVM_exp_class {
public:
    static constexpr const char *ProgramName = "ZR ВЕРТАН";

    // Writes folder/name.xml from the given data. The forming moment is read in
    // the time zone given (the system's by default) to get its UTC offset.
    TA16SZVM_exp_class(const QString &folder, const QString &name, SzvmFileData data,
                       const QTimeZone &zone = QTimeZone::systemTimeZone());
    ~TA16SZVM_exp_class();

    // Reads the current register row of ASZVM_dm, the report row and the persons
    // (numbered order) from the database through the family's data modules; AsForming:
    // the persons in the order forming numbers them, with the numbers it will give.
    enum class Order { Numbered, AsForming };
    static SzvmFileData LoadFromDataModules(Order order = Order::Numbered);

    // Writes the file (created or replaced). On any failure nothing appears under
    // the official name and an existing file of that name is left as it was; the
    // error propagates (XmlWriteError).
    void Run();
    QString FilePath() const;

    // Reasons why the data cannot give a file that the Fund's schema accepts,
    // naming the person concerned; empty when the file can be made. At forming the
    // file's number and moment, which forming gives, are not asked for.
    static TRefusals Problems(const SzvmFileData &data, CheckStage stage = CheckStage::Writing);

    // The value with & < > " and ' removed.
    static QString CleanText(const QString &value);
    // "+03:00": the offset from UTC in force at that moment in its time zone,
    // daylight saving and half hours included.
    static QString UtcOffsetText(const QDateTime &moment);
    // yyyy-mm-ddThh:nn:ss followed by the UTC offset.
    static QString DateTimeText(const QDateTime &localMoment, const QTimeZone &zone);

    // The document into an already open writer (used by Run; public for tests).
    void WriteSzvmFile(XmlLineWriter &w);

private:
    QString m_folder;
    QString m_name;
    SzvmFileData m_data;
    QTimeZone m_zone;
};

// Checks the data and writes folder/name.xml from the family's data modules.
// Returns the problems (and writes nothing) when the file would be refused.
TRefusals ExportSzvmFile(const QString &folder, const QString &name);
