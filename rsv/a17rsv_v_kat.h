#pragma once
// The insured-person category code list of Section 3: each category code with
// the pension rates within and above the base limit and the medical rate. The list
// is part of the program, built from fixed values for one reporting year; the user
// cannot change it. A row travels as a plain object owned
// by whoever receives it: the code and the three rates (per cent) as texts the
// way the general value-to-text conversion writes them (22, 0, 5,1).
#include "rsv/a17rsv_v_rates.h"

#include <QString>
#include <QVariant>
#include <memory>

class DataSet;
class MemTable;
class QObject;

class TA17RSV_V_KAT : public rsvlist::RateTexts {
public:
    QString KAT;

    TA17RSV_V_KAT() = default;
    // The current row of a list table.
    explicit TA17RSV_V_KAT(const DataSet &table);

    // The year's list (2017: 33 rows, 2018: 39, 2019 on: 36): KAT, PST, PSM,
    // MST (decimals), PST_G, PSM_G, MST_G (one decimal, a point and a blank; zero a
    // blank), owned by owner, open on its first row. Year is compared as text: not
    // less than "2019", "2018", "2017"; any other year an empty table.
    static MemTable *CreateTable(QObject *owner, const QString &year);
    // The row of the year's list whose code is exactly `code`; null for a null or
    // empty code or one the year's list lacks.
    static std::unique_ptr<TA17RSV_V_KAT> Find(QObject *owner, const QString &year, const QVariant &code);
    // The rates of the row Find would give, without making the row (the
    // calculations look one up for every row they compute).
    static std::optional<rsvlist::Rates> RatesFor(const QString &year, const QVariant &code);

};
