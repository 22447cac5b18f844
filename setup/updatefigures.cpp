/*
 * Reads SELECT rules from text files, runs them against a database and words the differences
 * between two runs. ReadRules turns the files into a list of Rule. Read is meant to be called with
 * that list twice, before and after the data change, each time with the release whose rules apply.
 * Compare pairs the two results by figure id and row key, and Lines turns its changes, the
 * findings and the failed rules into text. Values are compared as the formatted text that
 * valueText gives, so a difference the formatting hides is no change.
 */
#include "setup/updatefigures.h"

#include "platform/common/decimal.h"
#include "platform/common/formats.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace updatefigures {

// Both ends are inclusive: a rule for 2024-01-01..2024-03-31 stands on 31 March, and its successor
// has to start on 1 April or both would stand for that day.
bool Rule::StandsFor(const QDate &release) const
{
    return (From.isNull() || release >= From) && (To.isNull() || release <= To);
}

namespace {

// A date of a header's range: empty for an open end, else yyyy-mm-dd.
bool rangeEnd(const QString &text, QDate &date)
{
    // Leaves the date as it came, null in a fresh Rule, which StandsFor takes as no limit.
    if (text.isEmpty())
        return true;
    // A date that does not exist, such as 2024-02-30, parses to an invalid QDate and makes
    // ReadRules refuse the header.
    date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid();
}

// A value of a figure as the user reads it: money with its kopecks and thousands
// apart, a date as dd.mm.yyyy, anything else as the engine gives it.
QString valueText(const QVariant &v)
{
    // A null has its own sign, distinct from kNone: the dash is one empty part or column, kNone a
    // figure with no part at all.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("—");
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return Fmt::grouped(v.value<Decimal>(), 2);
    if (v.metaType().id() == QMetaType::QDate)
        return Fmt::date(v.toDate());
    return v.toString().trimmed();
}

// Both a text for the user and a marker: Read stores it for a row whose parts are all null, and
// Compare tests against it. Change it in one place only, here.
const QString kNone = QStringLiteral("нет");

// The statement of a rule's text: up to its first semicolon outside a quoted text or
// a comment (what follows is the comment of the next rule).
QString statement(const QString &text)
{
    // Scans by position and jumps over quoted texts and comments whole, so that a semicolon inside
    // them does not end the statement: "select 'a;b' from T; -- next" gives "select 'a;b' from T".
    // An unclosed quote or comment runs to the end, and the whole text is returned.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a text needs no case of its own: in 'it''s' the first part
            // closes at the second quote and the third opens a new text at once.
            const qsizetype close = text.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype close = text.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype close = text.indexOf(QLatin1Char('\n'), i);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char(';')) {
            return text.left(i).trimmed();
        } else {
            ++i;
        }
    }
    return text.trimmed();
}

} // namespace

// Works file by file in two passes: the first collects the raw text under each header and define,
// the second cuts it to one statement and fills in the defines. Any failure clears the list, rules
// of earlier files included.
bool ReadRules(const QString &folder, QList<Rule> &rules, QString *error)
{
    rules.clear();
    // Captures the kind, id, start, end and optional title. "-- check c1 ..2024-03-31 Numbers"
    // gives an empty start, the end 2024-03-31 and the title "Numbers"; the two dots are required
    // even when both ends are open.
    static const QRegularExpression header(
        QStringLiteral("^--\\s*(figure|check)\\s+(\\S+)\\s+(\\S*)\\.\\.(\\S*)(?:\\s+(.*))?$"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = name + QStringLiteral(": ") + f.errorString();
            rules.clear();
            return false;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Marks where this file's rules begin, so that the second pass gives its defines to its
        // own rules and leaves those of earlier files alone.
        const qsizetype first = rules.size();
        // The file's defines: a text its rules take where they name it as {{NAME}}.
        QMap<QString, QString> defines;
        // The text that plain lines are added to: a define's or the latest rule's. It is null
        // until the first header, so an introduction at the top of a file is dropped. Appending to
        // rules may move its elements, hence the pointer is taken anew right after each append.
        QString *current = nullptr;
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines.at(i).trimmed();
            static const QRegularExpression define(QStringLiteral("^--\\s*define\\s+(\\w+)\\s*$"));
            // Looser than the full header pattern on purpose of the check below: a line that
            // starts like a header but is malformed is reported as an error, where otherwise it
            // would pass as an SQL comment inside the previous rule.
            static const QRegularExpression marked(QStringLiteral("^--\\s*(figure|check)\\b"));
            if (const auto d = define.match(line); d.hasMatch()) {
                // A name defined twice in a file continues the same text; the statement cut then
                // keeps what stands before the first semicolon.
                current = &defines[d.captured(1)];
                continue;
            }
            if (marked.match(line).hasMatch()) {
                const auto m = header.match(line);
                Rule r;
                r.File = name;
                r.Line = i + 1;
                if (!m.hasMatch() || !rangeEnd(m.captured(3), r.From) || !rangeEnd(m.captured(4), r.To)) {
                    if (error)
                        *error = QStringLiteral("%1, строка %2: %3").arg(name).arg(i + 1).arg(line);
                    rules.clear();
                    return false;
                }
                r.Check = m.captured(1) == QLatin1String("check");
                r.Id = m.captured(2);
                r.Title = m.captured(5).trimmed();
                rules.append(r);
                current = &rules.last().Sql;
                continue;
            }
            if (current)
                *current += lines.at(i) + QLatin1Char('\n');
        }
        // Runs after the whole file is read, so a define may stand below the rules that use it.
        for (qsizetype k = first; k < rules.size(); ++k) {
            Rule &r = rules[k];
            // Cut before the defines go in; each define is cut as well, so its closing semicolon
            // does not land in the middle of the SELECT.
            r.Sql = statement(r.Sql);
            // Replacement goes in name order, once through. A define A that holds {{B}} is
            // resolved, as B comes later; a B that holds {{A}} leaves {{A}} behind and ends in the
            // error below.
            for (auto d = defines.cbegin(); d != defines.cend(); ++d)
                r.Sql.replace(QStringLiteral("{{") + d.key() + QStringLiteral("}}"), statement(d.value()));
            // Looks at the whole statement, so a leftover {{ inside a comment or a quoted text
            // fails too. The message gives the line of the rule's header, not that of the mark.
            if (r.Sql.contains(QLatin1String("{{"))) {
                if (error)
                    *error = QStringLiteral("%1, строка %2: %3 — нет такого define")
                                 .arg(name).arg(r.Line).arg(r.Sql.mid(r.Sql.indexOf(QLatin1String("{{"))).section(QLatin1String("}}"), 0, 0) + QLatin1String("}}"));
                rules.clear();
                return false;
            }
        }
    }
    return true;
}

// Each rule runs in its own try, so one that the database refuses is listed in Failed and the rest
// still run. Exceptions from starting or committing the transaction go to the caller.
Figures Read(Database &db, const QList<Rule> &rules, const QDate &release, bool checks)
{
    Figures out;
    // One transaction of its own, ended before the scripts change what it read.
    Transaction tra(db, Transaction::ReadOnly);
    for (const Rule &r : rules) {
        if (!r.StandsFor(release) || (r.Check && !checks))
            continue;
        try {
            Query q(db, r.Sql);
            q.open(&tra);
            QMap<QString, Row> rows;
            QStringList findings;
            while (q.next()) {
                // The first two columns are read for figures and checks alike; the key in column 2
                // and the parts from column 3 are read for figures alone.
                const QString report = valueText(q.value(0)), place = valueText(q.value(1));
                if (r.Check) {
                    findings << report + QStringLiteral(": ") + place;
                    continue;
                }
                QStringList parts;
                bool written = false;
                for (int c = 3; c < q.columnCount(); ++c) {
                    // One part that is not null makes the figure written: the parts "A" and null
                    // give "A / —", while two nulls give kNone.
                    written = written || !q.isNull(c);
                    parts << valueText(q.value(c));
                }
                QString key = valueText(q.value(2));
                // Numbers repeated keys in the order the rows arrive: K, K#2, K#3. The rows of two
                // runs pair up correctly only if the SELECT returns equal keys in the same order
                // both times.
                for (int n = 2; rows.contains(key); ++n)
                    key = valueText(q.value(2)) + QStringLiteral("#%1").arg(n);
                rows.insert(key, {report, place, written ? parts.join(QStringLiteral(" / ")) : kNone});
            }
            // Stored after the last row, so a rule that fails halfway leaves no partial figures,
            // which Compare would take for vanished rows. When two rules with one id stand for the
            // release, the later replaces the earlier.
            if (r.Check)
                out.Findings.insert(r.Id, {r.Title, findings});
            else
                out.Rows.insert(r.Id, rows);
        } catch (const std::exception &e) {
            out.Failed << r.Id + QStringLiteral(" (") + r.File + QStringLiteral("): ")
                              + QString::fromUtf8(e.what()).simplified();
        }
    }
    tra.commit();
    return out;
}

// With K1=10 and K2=5 before, K1=12 and an unwritten K3 after, the result is K1 from 10 to 12 and
// K2 from 5 to kNone; K3 gives nothing, as a missing row and an unwritten one count as equal.
QList<Change> Compare(const Figures &before, const Figures &after)
{
    QList<Change> changes;
    for (auto f = after.Rows.cbegin(); f != after.Rows.cend(); ++f) {
        const auto was = before.Rows.constFind(f.key());
        if (was == before.Rows.cend())
            continue;   // no rule of the earlier release for it: not compared
        const QMap<QString, Row> &old = *was, &now = *f;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const QString b = old.contains(it.key()) ? old.value(it.key()).Value : kNone;
            if (b != it->Value)
                changes.append({it->Report, it->Place, b, it->Value});
        }
        // The loop above sees the rows that exist now; this one adds those that disappeared,
        // unless they held nothing before.
        for (auto it = old.cbegin(); it != old.cend(); ++it)
            if (!now.contains(it.key()) && it->Value != kNone)
                changes.append({it->Report, it->Place, it->Value, kNone});
    }
    // Lines prints a report's name when it changes from one entry to the next, so equal reports
    // must stand together. The stable sort keeps entries of one place in the order they were
    // found.
    std::stable_sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) {
        return a.Report != b.Report ? a.Report < b.Report : a.Place < b.Place;
    });
    return changes;
}

// Each block starts with an empty line, so the result can be put under other text. The failed
// rules come as a list of their own, which lets a caller join those of both reads.
QStringList Lines(const QList<Change> &changes, const Figures &after, const QStringList &failed,
                  const QString &logFile, int limit)
{
    QStringList out;
    if (!changes.isEmpty()) {
        out << QString()
            << QStringLiteral("Отчеты, сформированные до обновления, новая версия выводит иначе "
                              "(в сданных отчетах остались прежние цифры: исправьте их корректировкой)");
        QString report;
        int shown = 0;
        for (const Change &c : changes) {
            // The limit counts change lines, not report names: with 12 changes and a limit of 10,
            // ten are printed and the closing line speaks of 2 more.
            if (limit > 0 && shown == limit) {
                out << QStringLiteral("     … и еще %1 — в журнале").arg(changes.size() - shown);
                break;
            }
            if (c.Report != report) {
                report = c.Report;
                out << QStringLiteral(" · ") + report;
            }
            out << QStringLiteral("     ") + c.Place + QStringLiteral(": было ") + c.Before + QStringLiteral(", стало ")
                       + c.After;
            ++shown;
        }
    }
    for (auto it = after.Findings.cbegin(); it != after.Findings.cend(); ++it) {
        // Read stores a check that found nothing as well, so an empty list is passed over here to
        // avoid a bare heading.
        if (it->second.isEmpty())
            continue;
        out << QString() << (it->first.isEmpty() ? it.key() : it->first);
        for (const QString &f : it->second)
            out << QStringLiteral(" · ") + f;
    }
    if (!failed.isEmpty()) {
        out << QString() << QStringLiteral("Отчеты до и после обновления не сравнены по правилам:");
        for (const QString &f : failed)
            out << QStringLiteral(" · ") + f;
    }
    // The log is named only under some content, so that an update without differences yields an
    // empty list.
    if (!out.isEmpty() && !logFile.isEmpty())
        out << QString() << QStringLiteral("Журнал сравнения отчетов") << QStringLiteral(" · ") + logFile;
    return out;
}

} // namespace updatefigures
