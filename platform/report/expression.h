#pragma once
// Expressions of the report templates: a small Pascal-like language.
//   literals     12  3.50  'text' ('' inside for a quote)
//   names        VAR  Page#  TotalPages#  Date  Time  (any case)
//   fields       frxDS."FIELD"   (also <frxDS."FIELD">)
//   arrays       aINN[1]  (element 1 is the first; past the end: empty text)
//   calls        ZRPage001(n)  Copy(s, i, n)  ...  (any case)
//   operators    + - * /  div mod  = <> < > <= >=  and or not  ( )
// Text templates mix plain text with expressions in square brackets:
//   "Лист [Page#] из [TotalPages#]"; "[[" writes one "[".
#include "platform/report/value.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <stdexcept>

namespace report {

class ExprError : public std::runtime_error {
public:
    explicit ExprError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What an expression reads while it is evaluated.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A plain name; throws ExprError when nobody knows it.
    virtual Value name(const QString &name) = 0;
    // dataset."FIELD" on the current row; throws ExprError for an unknown dataset or field.
    virtual Value field(const QString &dataset, const QString &field) = 0;
    // A function the context adds (the built-in ones are tried first); sets found.
    virtual Value call(const QString &name, const ValueList &args, bool &found)
    {
        Q_UNUSED(name) Q_UNUSED(args)
        found = false;
        return {};
    }
};

struct ExprNode;

class Expression {
public:
    Expression() = default;
    // Parses the text; throws ExprError with the position on a syntax error.
    static Expression parse(const QString &text);

    bool isEmpty() const { return !m_root; }
    Value evaluate(EvalContext &ctx) const;
    // True when the expression reads the name (any case), e.g. "TotalPages#".
    bool uses(const QString &name) const;
    const QString &source() const { return m_source; }

private:
    QSharedPointer<const ExprNode> m_root;
    QString m_source;
};

// Plain text with [expression] parts.
class TextTemplate {
public:
    TextTemplate() = default;
    static TextTemplate parse(const QString &text);   // throws ExprError

    // Each expression's value is formatted with `format` and `decimalSeparator`.
    QString evaluate(EvalContext &ctx, const QString &format = {}, QChar decimalSeparator = QLatin1Char(',')) const;
    bool uses(const QString &name) const;
    bool isConstant() const;

private:
    struct Part {
        QString text;
        Expression expr;    // empty for plain text
    };
    QVector<Part> m_parts;
};

// The built-in functions (any case): the six ZRPage digit functions, and
// Copy, Trim, UpperCase, LowerCase, Length, IntToStr, FormatFloat, FormatDateTime,
// IIF, Pos, StringOfChar, DateToStr. Sets found to false for another name.
Value callBuiltin(const QString &name, const ValueList &args, bool &found);

// A function the engine offers templates, as the template editor lists it: its
// category, its declaration and what it gives.
struct FunctionInfo {
    QString category;
    QString declaration;
    QString description;
};
// The page-digit functions of category "ZR", in the order ZRPage001 ... ZRPage100000.
const QList<FunctionInfo> &FunctionCatalog();

// ZRPage001 ... ZRPage100000: one decimal digit of n as text.
// The name is matched without regard to case; an unknown name gives nullopt.
std::optional<QString> zrPageDigit(const QString &name, qint64 n);

} // namespace report
