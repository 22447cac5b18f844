#pragma once
// The print preparation of every printed form of an ADV-6-2 report: the inventory
// with its pack lists ("p_a10adv62", "p_a12adv62", "p_a13adv62" by year), the
// statements of a period and of a month ("p_a10adv62u", "p_a10adv62v", which also
// gets MES_, the month it is of) and the
// account of one employee ("p_a10adv62b"). The caller opens the datasets the
// template reads; SetupReport hands the template its variables as typed values
// (counts as integers, dates as dates, texts as texts) and, for the inventory, makes
// the rows of its tables from the open pack lists.
#include "core/zr_pp.h"

#include <QDate>
#include <QList>
#include <QVariant>

class DataSet;

class TA10ADV62_pp : public Tzr_pp {
    Q_OBJECT
public:
    explicit TA10ADV62_pp(QWidget *owner = nullptr);
    void SetupReport() override;

    // The inventory's template for a report of `god`.
    static QString InventoryTemplate(const QString &god);
    // First day of the period starting in month `ms1` of `god` (half a year in 2010,
    // a quarter after), its last day and the first day after it.
    struct Dates {
        QDate dt1, dt2, dt3;
    };
    static Dates StatementDates(const QString &ms1, const QString &god);
    // `MES_` of the payments statement: the month `mes` ("1"-"3") of the period that
    // starts on `dt1` ("август 2012 г."), or "весь период" for none.
    static QString MonthText(const QDate &dt1, const QVariant &mes);
    // `VED_` of a template by the register's kind `pfr` ("o", "i"); empty: not set.
    static QString StatementKind(const QString &templateName, const QString &pfr);
};

// The datasets a print of a report's packs reads, opened for report `nmr` while the
// scope lives and closed in reverse order when it ends: with `withRequisites` the
// report row (qA10ADV62), then the inventory's pack lists, the packs of each form and
// the statements of the packs (which follow their packs).
class Adv62PackPrintData {
public:
    Adv62PackPrintData(const QVariant &nmr, bool withRequisites);
    ~Adv62PackPrintData();
    Adv62PackPrintData(const Adv62PackPrintData &) = delete;
    Adv62PackPrintData &operator=(const Adv62PackPrintData &) = delete;

private:
    void closeAll();
    QList<DataSet *> m_opened;
};

// Prints the inventory and pack lists of the report whose register row is current
// (the report row open in qA10ADV62).
void PrintAdv62Report(QWidget *owner);
