#pragma once
// Values that template expressions compute with. Numbers are exact decimals
// (a 64-bit count of units of 10^-scale); binary floating point never appears.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <variant>

namespace report {

struct Number {
    qint64 units = 0;
    int scale = 0;                      // 0..6

    static Number fromInt(qint64 v) { return {v, 0}; }
    Number rescaled(int newScale) const;   // half away from zero when shrinking
    qint64 truncated() const;               // integer part
    int compare(const Number &o) const;
    QString toPlain() const;                // "-1234.5" with all scale digits
};

struct Value;
using ValueList = QVector<Value>;

// Null, text, number, boolean, date/time or an array (the boxes of official forms).
struct Value {
    enum Kind { Null, Text, Num, Bool, Date, DateTime, Array };
    Kind kind = Null;
    QString text;
    Number num;
    bool flag = false;
    QDate date;
    QDateTime dateTime;
    ValueList items;                    // Array: element i of the template is items[i-1]

    static Value null() { return {}; }
    static Value fromText(const QString &s) { Value v; v.kind = Text; v.text = s; return v; }
    static Value fromNumber(const Number &n) { Value v; v.kind = Num; v.num = n; return v; }
    static Value fromInt(qint64 i) { return fromNumber(Number::fromInt(i)); }
    static Value fromBool(bool b) { Value v; v.kind = Bool; v.flag = b; return v; }

    // QVariant bridge: QString, integers, Decimal, numeric text stays text, bool,
    // QDate, QDateTime, QStringList / QVariantList become arrays; double is taken
    // through its shortest decimal text (display values only, never money).
    static Value fromVariant(const QVariant &v);

    bool isNull() const { return kind == Null; }
    // Plain text of the value: numbers with a comma, dates dd.mm.yyyy, arrays joined.
    QString toDisplay() const;
    bool truthy() const;
};

// Formats a value through a format pattern:
// numbers: "0", "0.00", "#0.000", "# ##0.00" or "#,##0.00" (both group thousands
// with a blank); the count of digits after the point gives the decimals (rounded
// half away from zero), the zeros before it the least integer digits;
// `decimalSeparator` is written for the point;
// dates: a Qt date pattern ("dd.MM.yyyy", "dd.MM.yyyy hh:mm").
// An empty pattern gives toDisplay(); null gives an empty text.
QString formatValue(const Value &v, const QString &pattern, QChar decimalSeparator = QLatin1Char(','));

} // namespace report
