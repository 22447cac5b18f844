/*
 * Cuts a SQL script into statements in one forward pass over its characters and gives each a kind.
 * Comments and quoted text are stepped over whole, so just a terminator outside them ends a
 * statement; the flush step then trims the text, classifies it by its leading words and appends
 * it. The terminator is state of the pass: a SET TERM statement replaces it for the text that
 * follows, so statements have to be flushed in script order.
 */
#include "platform/db/sqlscript.h"
#include <QRegularExpression>

namespace {

QString firstWords(const QString &s, int count)
{
    static const QRegularExpression sep(QStringLiteral("\\s+"));
    QStringList w = s.trimmed().split(sep, Qt::SkipEmptyParts);
    return w.mid(0, count).join(QLatin1Char(' ')).toUpper();
}

ScriptStatement::Kind classify(const QString &text)
{
    const QString w1 = firstWords(text, 1);
    const QString w2 = firstWords(text, 2);
    if (w1 == QLatin1String("COMMIT"))
        return ScriptStatement::Commit;
    // SET GENERATOR and SET STATISTICS act on the database, so they are picked out before the
    // other SET forms, which count as isql settings and are not sent.
    if (w1 == QLatin1String("SET")) {
        if (w2 == QLatin1String("SET GENERATOR") || w2 == QLatin1String("SET STATISTICS"))
            return ScriptStatement::Ddl;
        return ScriptStatement::Setting;
    }
    static const QStringList ddl = {
        QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
        QStringLiteral("RECREATE"), QStringLiteral("DECLARE"), QStringLiteral("COMMENT"),
        QStringLiteral("GRANT"), QStringLiteral("REVOKE")};
    if (ddl.contains(w1))
        return ScriptStatement::Ddl;
    // Whatever no rule above recognises, a misspelt keyword included, ends up as Dml.
    return ScriptStatement::Dml;
}

}

QList<ScriptStatement> splitSqlScript(const QString &script)
{
    QList<ScriptStatement> out;
    QString term = QStringLiteral(";");
    const int n = script.size();
    int start = 0;
    int line = 1, startLine = 1;
    bool startFound = false;
    // Appends the text from start up to end. Where there was only whitespace, comments or a lone
    // terminator the text is empty and nothing is added, so ";;" gives no statements.
    auto flush = [&](int end) {
        ScriptStatement s;
        if (startFound)
            s.text = script.mid(start, end - start).trimmed();
        s.line = startLine;
        if (!s.text.isEmpty()) {
            // SET TERM changes the terminator for what follows.
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            // The text no longer has its own terminator: "SET TERM ^ ;" arrives as "SET TERM ^"
            // and makes "^" the new one.
            const auto m = setTerm.match(s.text);
            if (m.hasMatch()) {
                term = m.captured(1);
                s.kind = ScriptStatement::Setting;
            } else {
                s.kind = classify(s.text);
            }
            out << s;
        }
    };
    int i = 0;
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\n'))
            ++line;
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // Stops at the newline, not after it, so that the main loop still counts the line.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            int j = i + 2;
            while (j + 1 < n && !(script[j] == QLatin1Char('*') && script[j + 1] == QLatin1Char('/'))) {
                if (script[j] == QLatin1Char('\n'))
                    ++line;
                ++j;
            }
            // An unclosed comment puts i past the end, which ends the loop.
            i = j + 2;
            continue;
        }
        if (!startFound && !c.isSpace()) {
            // Comments before this point stay out of the text and do not set its line; later ones
            // remain part of the text.
            startFound = true;
            startLine = line;
            start = i;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == QLatin1Char('\n'))
                    ++line;
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) { j += 2; continue; }   // doubled quote
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (QStringView(script).mid(i, term.size()).compare(term, Qt::CaseInsensitive) == 0) {
            flush(i);
            i += term.size();
            start = i;
            startFound = false;
            continue;
        }
        ++i;
    }
    flush(n);   // a last statement without terminator
    return out;
}
