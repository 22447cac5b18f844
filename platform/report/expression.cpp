/*
 * Parses and evaluates the expressions of report templates in fixed-point decimal arithmetic. Text
 * passes through Lexer, which stays one token ahead, into Parser, which builds a tree of ExprNode;
 * eval walks that tree and asks the caller's EvalContext for names, fields and the functions
 * callBuiltin does not know. TextTemplate splits a text into plain parts and bracketed expressions
 * and joins their results again. Evaluation leaves the tree unchanged, so one parse can serve many
 * evaluations with different contexts. Syntax errors and failed calculations are reported as
 * ExprError.
 */
#include "platform/report/expression.h"

#include <QDateTime>
#include <optional>

namespace report {

// One node of the parsed tree; kind decides which of the other members mean anything. The parser
// fills a node while it is mutable and then hands it on as a pointer to const.
struct ExprNode {
    enum Kind { Literal, Name, Field, Index, Call, Unary, Binary };
    Kind kind = Literal;
    Value literal;
    // Operator words are stored in lower case by the parser, because evaluation compares them
    // case-sensitively.
    QString name;               // Name, Call, Field (dataset), Unary/Binary operator
    QString field;              // Field
    // Operands in source order: two for Binary, one for Unary, the indexed value and then the
    // index for Index, the arguments for Call.
    QVector<QSharedPointer<const ExprNode>> args;
};

using NodeP = QSharedPointer<const ExprNode>;

namespace {

// ---------------------------------------------------------------- tokenizer

struct Token {
    enum Kind { End, Num, Str, Ident, QuotedName, Op } kind = End;
    QString text;
    // 1-based position in the source, used in error messages.
    int pos = 0;
};

// Holds exactly one token of lookahead. The constructor already reads the first token, so it can
// throw ExprError on a bad start of the text.
class Lexer {
public:
    explicit Lexer(const QString &s) : m_s(s) { advance(); }
    const Token &peek() const { return m_tok; }
    Token take()
    {
        // The copy comes first because advance() overwrites m_tok. Advancing reads the next token,
        // so an error there is thrown while the current one is being taken.
        Token t = m_tok;
        advance();
        return t;
    }

private:
    void advance()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        // At the end of the text the fresh token is left as it is, and its default kind is End;
        // asking again gives End again.
        m_tok = Token();
        m_tok.pos = int(m_i) + 1;
        if (m_i >= m_s.size())
            return;
        const QChar c = m_s[m_i];
        if (c.isDigit()) {
            qsizetype j = m_i;
            while (j < m_s.size() && m_s[j].isDigit())
                ++j;
            // A dot belongs to the number only when a digit follows: "1.5" is one token, "1." is a
            // number and a separate dot. A sign is not read here either; it is left to parseUnary.
            if (j + 1 < m_s.size() && m_s[j] == QLatin1Char('.') && m_s[j + 1].isDigit()) {
                ++j;
                while (j < m_s.size() && m_s[j].isDigit())
                    ++j;
            }
            m_tok.kind = Token::Num;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString out;
            qsizetype j = m_i + 1;
            for (;;) {
                if (j >= m_s.size())
                    throw ExprError(QStringLiteral("незакрытая строка в позиции %1").arg(m_tok.pos));
                // A doubled quote stands for one quote inside the string: 'it''s' gives it's.
                if (m_s[j] == QLatin1Char('\'')) {
                    if (j + 1 < m_s.size() && m_s[j + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                out += m_s[j++];
            }
            m_tok.kind = Token::Str;
            m_tok.text = out;
            m_i = j;
            return;
        }
        if (c == QLatin1Char('"')) {
            // Quoted names have no escape: the next double quote ends the name.
            const qsizetype j = m_s.indexOf(QLatin1Char('"'), m_i + 1);
            if (j < 0)
                throw ExprError(QStringLiteral("незакрытое имя поля в позиции %1").arg(m_tok.pos));
            m_tok.kind = Token::QuotedName;
            m_tok.text = m_s.mid(m_i + 1, j - m_i - 1);
            m_i = j + 1;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = m_i;
            while (j < m_s.size() && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
                ++j;
            // A single "#" may close an identifier; it cannot stand anywhere else in one.
            if (j < m_s.size() && m_s[j] == QLatin1Char('#'))
                ++j;
            m_tok.kind = Token::Ident;
            m_tok.text = m_s.mid(m_i, j - m_i);
            m_i = j;
            return;
        }
        // Two-character operators are tried before single characters, otherwise "<=" would come
        // out as "<" and "=".
        static const char *two[] = {"<>", "<=", ">="};
        for (const char *op : two) {
            if (m_s.mid(m_i, 2) == QLatin1String(op)) {
                m_tok.kind = Token::Op;
                m_tok.text = QLatin1String(op);
                m_i += 2;
                return;
            }
        }
        if (QStringLiteral("+-*/=<>()[],.").contains(c)) {
            m_tok.kind = Token::Op;
            m_tok.text = c;
            ++m_i;
            return;
        }
        throw ExprError(QStringLiteral("недопустимый знак «%1» в позиции %2").arg(c).arg(m_tok.pos));
    }

    QString m_s;
    qsizetype m_i = 0;
    Token m_tok;
};

// ---------------------------------------------------------------- parser

class Parser {
public:
    explicit Parser(const QString &s) : m_lex(s) {}

    NodeP parseAll()
    {
        NodeP n = parseOr();
        // An expression must use up the whole text; without this check "1 2" would pass as 1.
        if (m_lex.peek().kind != Token::End)
            fail(QStringLiteral("лишнее «%1»").arg(m_lex.peek().text));
        return n;
    }

private:
    // Reports the position of the lookahead token, so where that matters it has to be called
    // before the token is taken. Being noreturn, it also lets the cases of parsePrimary end
    // without a break.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ExprError(QStringLiteral("%1 в позиции %2").arg(what).arg(m_lex.peek().pos));
    }
    bool isOp(const char *op) const
    {
        return m_lex.peek().kind == Token::Op && m_lex.peek().text == QLatin1String(op);
    }
    bool isWord(const char *w) const
    {
        // Operator words are ordinary identifiers to the lexer and are recognised here, in any
        // letter case.
        return m_lex.peek().kind == Token::Ident && m_lex.peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    void expect(const char *op)
    {
        if (!isOp(op))
            fail(QStringLiteral("ожидается «%1»").arg(QLatin1String(op)));
        m_lex.take();
    }
    static NodeP binary(const QString &op, NodeP a, NodeP b)
    {
        auto n = QSharedPointer<ExprNode>::create();
        n->kind = ExprNode::Binary;
        n->name = op;
        n->args = {a, b};
        return n;
    }

    NodeP parseOr()
    {
        NodeP a = parseAnd();
        while (isWord("or")) {
            m_lex.take();
            // The tree so far becomes the left operand, which makes the operators
            // left-associative. The same loop in parseAdd turns 10 - 3 - 2 into (10 - 3) - 2 = 5.
            a = binary(QStringLiteral("or"), a, parseAnd());
        }
        return a;
    }
    NodeP parseAnd()
    {
        NodeP a = parseNot();
        while (isWord("and")) {
            m_lex.take();
            a = binary(QStringLiteral("and"), a, parseNot());
        }
        return a;
    }
    NodeP parseNot()
    {
        // "not" binds looser than a comparison: not a = 1 means not (a = 1). The recursion allows
        // not not a.
        if (isWord("not")) {
            m_lex.take();
            auto n = QSharedPointer<ExprNode>::create();
            n->kind = ExprNode::Unary;
            n->name = QStringLiteral("not");
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    NodeP parseCompare()
    {
        NodeP a = parseAdd();
        for (const char *op : {"=", "<>", "<=", ">=", "<", ">"}) {
            if (isOp(op)) {
                m_lex.take();
                // Returns after one comparison, so they do not chain: in 1 < 2 < 3 the second "<"
                // is left over and parseAll rejects it.
                return binary(QLatin1String(op), a, parseAdd());
            }
        }
        return a;
    }
    NodeP parseAdd()
    {
        NodeP a = parseMul();
        while (isOp("+") || isOp("-")) {
            const QString op = m_lex.take().text;
            a = binary(op, a, parseMul());
        }
        return a;
    }
    NodeP parseMul()
    {
        NodeP a = parseUnary();
        while (isOp("*") || isOp("/") || isWord("div") || isWord("mod")) {
            const QString op = m_lex.take().text.toLower();
            a = binary(op, a, parseUnary());
        }
        return a;
    }
    NodeP parseUnary()
    {
        if (isOp("-") || isOp("+")) {
            const QString op = m_lex.take().text;
            auto n = QSharedPointer<ExprNode>::create();
            n->kind = ExprNode::Unary;
            n->name = op;
            // Recursion accepts several signs in a row: - -5 gives 5.
            n->args = {parseUnary()};
            return n;
        }
        return parsePostfix();
    }
    NodeP parsePostfix()
    {
        NodeP a = parsePrimary();
        // The loop lets indexes follow one another, as in a[1][2], each applied to the result of
        // the one before.
        while (isOp("[")) {
            m_lex.take();
            NodeP idx = parseOr();
            expect("]");
            auto n = QSharedPointer<ExprNode>::create();
            n->kind = ExprNode::Index;
            n->args = {a, idx};
            a = n;
        }
        return a;
    }
    NodeP parsePrimary()
    {
        // A copy, not a reference: the text and position are still needed after take() has
        // replaced the lexer's token.
        const Token t = m_lex.peek();
        auto n = QSharedPointer<ExprNode>::create();
        switch (t.kind) {
        case Token::Num: {
            m_lex.take();
            Number num;
            const qsizetype dot = t.text.indexOf(QLatin1Char('.'));
            QString digits = t.text;
            if (dot >= 0) {
                // The number is kept as an integer and a count of decimals: "12.50" becomes units
                // 1250 with scale 2. No floating point is involved, so nothing is rounded; more
                // than six decimals are refused instead.
                digits.remove(dot, 1);
                num.scale = int(t.text.size() - dot - 1);
                if (num.scale > 6)
                    throw ExprError(QStringLiteral("больше шести знаков после точки в позиции %1").arg(t.pos));
            }
            bool ok = false;
            num.units = digits.toLongLong(&ok);
            if (!ok)
                throw ExprError(QStringLiteral("слишком большое число в позиции %1").arg(t.pos));
            n->literal = Value::fromNumber(num);
            return n;
        }
        case Token::Str:
            m_lex.take();
            n->literal = Value::fromText(t.text);
            return n;
        case Token::Ident: {
            m_lex.take();
            // true and false are tested before the call and field forms, so they cannot name a
            // function or a dataset.
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                n->literal = Value::fromBool(true);
                return n;
            }
            if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                n->literal = Value::fromBool(false);
                return n;
            }
            if (isOp("(")) {
                m_lex.take();
                n->kind = ExprNode::Call;
                n->name = t.text;
                // An empty argument list is allowed, but after a comma another argument must
                // follow.
                if (!isOp(")")) {
                    n->args.append(parseOr());
                    while (isOp(",")) {
                        m_lex.take();
                        n->args.append(parseOr());
                    }
                }
                expect(")");
                return n;
            }
            if (isOp(".")) {
                m_lex.take();
                // The field name may be quoted or a plain identifier. Quotes are needed when it
                // holds spaces or other characters the identifier rule does not accept.
                if (m_lex.peek().kind != Token::QuotedName && m_lex.peek().kind != Token::Ident)
                    fail(QStringLiteral("ожидается имя поля в кавычках"));
                n->kind = ExprNode::Field;
                n->name = t.text;
                n->field = m_lex.take().text;
                return n;
            }
            n->kind = ExprNode::Name;
            n->name = t.text;
            return n;
        }
        case Token::Op:
            if (t.text == QLatin1String("(")) {
                m_lex.take();
                NodeP inner = parseOr();
                expect(")");
                return inner;
            }
            if (t.text == QLatin1String("<")) {
                // <frxDS."FIELD"> or <Name>: the script form of a reference.
                m_lex.take();
                // Only a primary is read here: parseOr would take the closing ">" for a comparison
                // and go looking for its right side.
                NodeP inner = parsePrimary();
                expect(">");
                return inner;
            }
            fail(QStringLiteral("неожиданное «%1»").arg(t.text));
        case Token::QuotedName:
            fail(QStringLiteral("имя в кавычках без набора данных"));
        case Token::End:
            fail(QStringLiteral("выражение оборвано"));
        }
        fail(QStringLiteral("ошибка разбора"));
    }

    Lexer m_lex;
};

// ---------------------------------------------------------------- evaluation

bool asNumber(const Value &v, Number &out)
{
    if (v.kind == Value::Num) {
        out = v.num;
        return true;
    }
    if (v.kind == Value::Null) {
        out = {};
        return true;
    }
    if (v.kind == Value::Bool) {
        out = Number::fromInt(v.flag ? 1 : 0);
        return true;
    }
    if (v.kind == Value::Text) {
        Value parsed;
        const QString t = v.text.trimmed();
        if (t.isEmpty())
            return false;
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        if (ok) {
            out = Number::fromInt(i);
            return true;
        }
        QString s = t;
        // Comma and dot are both accepted as decimal separator: "12,5" becomes "12.5", then digits
        // 125 with scale 1. Text with two separators such as "1.234,5", with nothing before the
        // separator, or with more than six decimals is not a number.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        if (dot > 0 && s.count(QLatin1Char('.')) == 1) {
            const int scale = int(s.size() - dot - 1);
            s.remove(dot, 1);
            const qint64 u = s.toLongLong(&ok);
            if (ok && scale <= 6) {
                out = {u, scale};
                return true;
            }
        }
    }
    return false;
}

// The strict form of asNumber; what names the operator or function in the error message.
Number needNumber(const Value &v, const QString &what)
{
    Number n;
    if (!asNumber(v, n))
        throw ExprError(QStringLiteral("%1: «%2» не число").arg(what, v.toDisplay()));
    return n;
}

qint64 needInt(const Value &v, const QString &what)
{
    return needNumber(v, what).truncated();
}

Number add(Number a, Number b, bool subtract)
{
    // Both operands are brought to the larger scale first, since units can be added only at equal
    // scale: 1.5 + 0.25 becomes 150 + 25 = 175 at scale 2, which is 1.75.
    const int s = qMax(a.scale, b.scale);
    a = a.rescaled(s);
    b = b.rescaled(s);
    qint64 r;
    // The builtins report overflow through their result; a plain signed addition that overflowed
    // would be undefined behaviour.
    if (subtract ? __builtin_sub_overflow(a.units, b.units, &r) : __builtin_add_overflow(a.units, b.units, &r))
        throw ExprError(QStringLiteral("переполнение"));
    return {r, s};
}

Number mul(Number a, Number b)
{
    // The product of two 64-bit numbers fits in 128 bits, so the range needs checking only once,
    // after rounding. Scales add up: 2.5 * 1.25 is 25 * 125 = 3125 at scale 3, or 3.125.
    __int128 u = __int128(a.units) * b.units;
    int s = a.scale + b.scale;
    if (s > 6) {
        // One rounding of all the dropped digits: dropping them one at a time
        // would carry a 5 made by an earlier step (0.00123445 -> 0.001235).
        __int128 d = 1;
        for (; s > 6; --s)
            d *= 10;
        const __int128 q = u / d, r = u % d;
        const __int128 ar = r < 0 ? -r : r;
        // Rounds half away from zero. The sign is taken from the product, because the quotient may
        // already be 0: -0.0005 * 0.001 gives units -5 at scale 7, quotient 0, remainder -5, and
        // so -0.000001.
        u = q + (2 * ar >= d ? (u < 0 ? -1 : 1) : 0);
    }
    if (u > std::numeric_limits<qint64>::max() || u < std::numeric_limits<qint64>::min())
        throw ExprError(QStringLiteral("переполнение"));
    return {qint64(u), s};
}

Number divide(Number a, Number b)
{
    if (b.units == 0)
        throw ExprError(QStringLiteral("деление на ноль"));
    // Result with six decimals, half away from zero.
    __int128 num = __int128(a.units);
    // Scales the dividend so that the integer quotient has six decimals. For 1.5 / 0.25 the shift
    // is 6 + 2 - 1 = 7, and 150000000 / 25 = 6000000, which is 6.000000. A negative shift enlarges
    // the divisor instead.
    int shift = 6 + b.scale - a.scale;
    __int128 den = b.units;
    for (; shift > 0; --shift)
        num *= 10;
    for (; shift < 0; ++shift)
        den *= 10;
    __int128 q = num / den, r = num % den;
    // The sign comes from the operands, since a quotient of 0 has lost it. For 2 / 3 the quotient
    // is 666666 with remainder 2; 2 * 2 >= 3 rounds it to 666667.
    const bool neg = (num < 0) != (den < 0);
    const __int128 ar = r < 0 ? -r : r, ad = den < 0 ? -den : den;
    if (2 * ar >= ad)
        q += neg ? -1 : 1;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw ExprError(QStringLiteral("переполнение"));
    return {qint64(q), 6};
}

// Returns a negative number, 0 or a positive number, and never fails: pairs without a common type
// are compared by their display text.
int compareValues(const Value &a, const Value &b)
{
    Number x, y;
    // One numeric side is enough to compare as numbers, so text "10" is greater than 9. Two texts
    // are compared as text even when both look numeric, and there "10" comes before "9".
    if ((a.kind == Value::Num || b.kind == Value::Num) && asNumber(a, x) && asNumber(b, y))
        return x.compare(y);
    if (a.kind == Value::Date && b.kind == Value::Date)
        return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    if (a.kind == Value::DateTime && b.kind == Value::DateTime)
        return a.dateTime < b.dateTime ? -1 : (a.dateTime > b.dateTime ? 1 : 0);
    if (a.kind == Value::Bool && b.kind == Value::Bool)
        return int(a.flag) - int(b.flag);
    return QString::compare(a.toDisplay(), b.toDisplay());
}

// Declared ahead because eval and evalBinary call each other.
Value eval(const ExprNode &n, EvalContext &ctx);

Value evalBinary(const ExprNode &n, EvalContext &ctx)
{
    const QString &op = n.name;
    // and/or are handled before both operands are evaluated: the right side is skipped once the
    // left decides, so x <> 0 and 1 / x > 0 does not divide when x is 0. The result is a Bool, not
    // one of the operands.
    if (op == QLatin1String("and")) {
        if (!eval(*n.args[0], ctx).truthy())
            return Value::fromBool(false);
        return Value::fromBool(eval(*n.args[1], ctx).truthy());
    }
    if (op == QLatin1String("or")) {
        if (eval(*n.args[0], ctx).truthy())
            return Value::fromBool(true);
        return Value::fromBool(eval(*n.args[1], ctx).truthy());
    }
    const Value a = eval(*n.args[0], ctx);
    const Value b = eval(*n.args[1], ctx);
    if (op == QLatin1String("="))
        return Value::fromBool(compareValues(a, b) == 0);
    if (op == QLatin1String("<>"))
        return Value::fromBool(compareValues(a, b) != 0);
    if (op == QLatin1String("<"))
        return Value::fromBool(compareValues(a, b) < 0);
    if (op == QLatin1String(">"))
        return Value::fromBool(compareValues(a, b) > 0);
    if (op == QLatin1String("<="))
        return Value::fromBool(compareValues(a, b) <= 0);
    if (op == QLatin1String(">="))
        return Value::fromBool(compareValues(a, b) >= 0);
    if (op == QLatin1String("+")) {
        // Text joins text (as in the templates' script); numbers add.
        if (a.kind == Value::Text || b.kind == Value::Text || a.kind == Value::Array || b.kind == Value::Array
            || a.kind == Value::Date || b.kind == Value::Date)
            return Value::fromText(a.toDisplay() + b.toDisplay());
        return Value::fromNumber(add(needNumber(a, op), needNumber(b, op), false));
    }
    if (op == QLatin1String("-"))
        return Value::fromNumber(add(needNumber(a, op), needNumber(b, op), true));
    if (op == QLatin1String("*"))
        return Value::fromNumber(mul(needNumber(a, op), needNumber(b, op)));
    if (op == QLatin1String("/"))
        return Value::fromNumber(divide(needNumber(a, op), needNumber(b, op)));
    // Only div and mod get this far. Both work on integers, and the sign of mod follows the left
    // operand: -7 div 2 is -3, -7 mod 3 is -1.
    const qint64 x = needInt(a, op), y = needInt(b, op);
    if (y == 0)
        throw ExprError(QStringLiteral("деление на ноль"));
    if (op == QLatin1String("div"))
        return Value::fromInt(x / y);
    return Value::fromInt(x % y);
}

Value eval(const ExprNode &n, EvalContext &ctx)
{
    switch (n.kind) {
    case ExprNode::Literal:
        return n.literal;
    case ExprNode::Name:
        return ctx.name(n.name);
    case ExprNode::Field:
        return ctx.field(n.name, n.field);
    case ExprNode::Index: {
        const Value arr = eval(*n.args[0], ctx);
        const qint64 i = needInt(eval(*n.args[1], ctx), QStringLiteral("индекс"));
        // Indexes start at 1. One outside the range gives empty text, not an error, so a template
        // can ask for more items than there are.
        if (arr.kind == Value::Array)
            return (i >= 1 && i <= arr.items.size()) ? arr.items[i - 1] : Value::fromText(QString());
        if (arr.kind == Value::Null)
            return Value::fromText(QString());
        const QString s = arr.toDisplay();     // a text: its i-th character
        return Value::fromText(i >= 1 && i <= s.size() ? QString(s[i - 1]) : QString());
    }
    case ExprNode::Call: {
        // All arguments are evaluated before the function is chosen. IIF is no exception: IIF(x =
        // 0, 0, 1 / x) still fails when x is 0.
        ValueList args;
        for (const NodeP &a : n.args)
            args.append(eval(*a, ctx));
        bool found = false;
        // Built-in functions win over those of the context, which therefore cannot redefine them.
        // found is false again when ctx.call receives it.
        Value r = callBuiltin(n.name, args, found);
        if (found)
            return r;
        r = ctx.call(n.name, args, found);
        if (found)
            return r;
        throw ExprError(QStringLiteral("неизвестная функция %1").arg(n.name));
    }
    case ExprNode::Unary: {
        const Value a = eval(*n.args[0], ctx);
        if (n.name == QLatin1String("not"))
            return Value::fromBool(!a.truthy());
        // A plus sign also demands a number, so +'12' turns the text into 12.
        Number x = needNumber(a, n.name);
        if (n.name == QLatin1String("-"))
            x.units = -x.units;
        return Value::fromNumber(x);
    }
    case ExprNode::Binary:
        return evalBinary(n, ctx);
    }
    return {};
}

// Looks for a name, in any letter case, among plain names and called functions in the whole
// subtree. The dataset and field of a Field node are not compared.
bool nodeUses(const ExprNode &n, const QString &name)
{
    if ((n.kind == ExprNode::Name || n.kind == ExprNode::Call) && n.name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const NodeP &a : n.args)
        if (nodeUses(*a, name))
            return true;
    return false;
}

QString argText(const ValueList &a, int i) { return i < a.size() ? a[i].toDisplay() : QString(); }

} // namespace

// ---------------------------------------------------------------- public API

Expression Expression::parse(const QString &text)
{
    Expression e;
    e.m_source = text;
    // Blank text is not an error: the expression stays without a root, evaluates to a default
    // Value and uses no name.
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text);
    e.m_root = p.parseAll();
    return e;
}

Value Expression::evaluate(EvalContext &ctx) const
{
    if (!m_root)
        return {};
    return eval(*m_root, ctx);
}

bool Expression::uses(const QString &name) const
{
    return m_root && nodeUses(*m_root, name);
}

// Cuts the text into parts in their original order. "Sum [Arr[1]] pcs" gives the plain "Sum ", the
// expression Arr[1] and the plain " pcs".
TextTemplate TextTemplate::parse(const QString &text)
{
    TextTemplate t;
    QString plain;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            plain += c;
            ++i;
            continue;
        }
        // A doubled "[[" stands for a literal "[". This must be tested before the search for an
        // expression; a "]" outside an expression is plain text as it is.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            plain += QLatin1Char('[');
            i += 2;
            continue;
        }
        // Find the matching "]", skipping quoted texts and nested brackets.
        int depth = 0;
        qsizetype j = i + 1;
        bool inStr = false, inName = false;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            // Brackets within quotes do not count. A doubled quote needs no special case: it
            // closes the string and opens it again at once.
            if (inStr) {
                if (d == QLatin1Char('\''))
                    inStr = false;
                continue;
            }
            if (inName) {
                if (d == QLatin1Char('"'))
                    inName = false;
                continue;
            }
            if (d == QLatin1Char('\''))
                inStr = true;
            else if (d == QLatin1Char('"'))
                inName = true;
            else if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']')) {
                // Depth 0 means this bracket closes the expression; otherwise it ends an index
                // inside it, like the first "]" in [Arr[1]].
                if (depth == 0)
                    break;
                --depth;
            }
        }
        if (j >= text.size())
            throw ExprError(QStringLiteral("нет закрывающей «]» для «[» в позиции %1").arg(i + 1));
        // Pending plain text has to be stored before the expression, or the parts would change
        // places.
        if (!plain.isEmpty()) {
            t.m_parts.append({plain, {}});
            plain.clear();
        }
        Part p;
        try {
            p.expr = Expression::parse(text.mid(i + 1, j - i - 1));
        } catch (const ExprError &e) {
            // Positions in the inner message count from the start of the expression, not of the
            // template, so its text is put in front.
            throw ExprError(QStringLiteral("[%1]: %2").arg(text.mid(i + 1, j - i - 1), e.message()));
        }
        t.m_parts.append(p);
        i = j + 1;
    }
    if (!plain.isEmpty())
        t.m_parts.append({plain, {}});
    return t;
}

QString TextTemplate::evaluate(EvalContext &ctx, const QString &format, QChar decimalSeparator) const
{
    QString out;
    for (const Part &p : m_parts) {
        if (p.expr.isEmpty())
            out += p.text;
        else
            out += formatValue(p.expr.evaluate(ctx), format, decimalSeparator);
    }
    return out;
}

bool TextTemplate::uses(const QString &name) const
{
    for (const Part &p : m_parts)
        if (p.expr.uses(name))
            return true;
    return false;
}

// True when no part has an expression to evaluate, and so also for an empty template.
bool TextTemplate::isConstant() const
{
    for (const Part &p : m_parts)
        if (!p.expr.isEmpty())
            return false;
    return true;
}

// Describes the ZRPage functions but does not compute them: zrPageDigit has a table of its own, so
// a new function needs an entry in both. The list is built on the first call and lives until the
// program ends, so the reference stays valid.
const QList<FunctionInfo> &FunctionCatalog()
{
    static const QList<FunctionInfo> list = [] {
        const QString zr = QStringLiteral("ZR");
        const auto f = [&zr](const char *name, const char *description) {
            return FunctionInfo{zr, QStringLiteral("function %1(n: integer):string;").arg(QLatin1String(name)),
                                QString::fromUtf8(description)};
        };
        return QList<FunctionInfo>{f("ZRPage001", "Первая справа цифра"),    f("ZRPage010", "Вторая справа цифра"),
                                   f("ZRPage100", "Третья справа цифра"),    f("ZRPage001000", "Первая справа цифра"),
                                   f("ZRPage010000", "Вторая справа цифра"), f("ZRPage100000", "Третья справа цифра")};
    }();
    return list;
}

// Returns one decimal digit of n as text, or nullopt for a name not in the table.
std::optional<QString> zrPageDigit(const QString &name, qint64 n)
{
    static const struct {
        const char *name;
        qint64 mod, div;
    } table[] = {
        {"ZRPage001", 10, 1},          {"ZRPage010", 100, 10},         {"ZRPage100", 1000, 100},
        {"ZRPage001000", 10000, 1000}, {"ZRPage010000", 100000, 10000}, {"ZRPage100000", 1000000, 100000},
    };
    for (const auto &f : table)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return QString::number((n % f.mod) / f.div);
    return std::nullopt;
}

// Runs a built-in function, its name matched in any letter case. found tells an unknown name,
// which the caller may look up elsewhere, from a known one; a known one with a wrong argument
// count throws.
Value callBuiltin(const QString &name, const ValueList &a, bool &found)
{
    found = true;
    auto is = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    auto need = [&](int count) {
        if (a.size() != count)
            throw ExprError(QStringLiteral("%1: ожидается аргументов: %2").arg(name).arg(count));
    };
    if (name.startsWith(QLatin1String("ZRPage"), Qt::CaseInsensitive)) {
        // Checked before the argument so that a misspelt name is reported as unknown.
        if (zrPageDigit(name, 0)) {
            need(1);
            return Value::fromText(*zrPageDigit(name, needInt(a[0], name)));
        }
    }
    if (is("Copy")) {
        need(3);
        const QString s = argText(a, 0);
        const qint64 from = needInt(a[1], name), count = needInt(a[2], name);
        // Positions start at 1. A start outside the text or a count below 1 gives empty text, and
        // a count past the end is cut: Copy('abcdef', 5, 9) is 'ef'.
        if (from < 1 || count <= 0 || from > s.size())
            return Value::fromText(QString());
        return Value::fromText(s.mid(from - 1, count));
    }
    if (is("Trim")) {
        need(1);
        return Value::fromText(argText(a, 0).trimmed());
    }
    if (is("UpperCase")) {
        need(1);
        return Value::fromText(argText(a, 0).toUpper());
    }
    if (is("LowerCase")) {
        need(1);
        return Value::fromText(argText(a, 0).toLower());
    }
    if (is("Length")) {
        need(1);
        // For an array this is the number of items, not the length of its display text.
        if (a[0].kind == Value::Array)
            return Value::fromInt(a[0].items.size());
        return Value::fromInt(argText(a, 0).size());
    }
    if (is("IntToStr")) {
        need(1);
        return Value::fromText(QString::number(needInt(a[0], name)));
    }
    if (is("Pos")) {
        need(2);
        // The sought text is the first argument. indexOf counts from 0 and gives -1 for no match,
        // so adding 1 yields a 1-based position, or 0 when not found.
        return Value::fromInt(argText(a, 1).indexOf(argText(a, 0)) + 1);
    }
    if (is("StringOfChar")) {
        need(2);
        const QString c = argText(a, 0);
        // Only the first character is repeated. The empty check guards c[0], and a negative count
        // is raised to 0.
        return Value::fromText(c.isEmpty() ? QString() : QString(int(qMax<qint64>(0, needInt(a[1], name))), c[0]));
    }
    if (is("FormatFloat")) {
        need(2);
        // The format comes first in the call and the value second, the reverse of the order
        // formatValue takes; FormatDateTime does the same.
        return Value::fromText(formatValue(a[1], argText(a, 0)));
    }
    if (is("FormatDateTime") || is("DateToStr")) {
        if (is("DateToStr")) {
            need(1);
            return Value::fromText(formatValue(a[0], QStringLiteral("dd.MM.yyyy")));
        }
        need(2);
        return Value::fromText(formatValue(a[1], argText(a, 0)));
    }
    if (is("IIF")) {
        need(3);
        return a[0].truthy() ? a[1] : a[2];
    }
    // Undoes the true set at the top, so that the caller goes on to the context's functions.
    found = false;
    return {};
}

} // namespace report
