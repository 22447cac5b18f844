/*
 * Helps load received packs: it finds and reads the files, matches each person to a row of PASPO,
 * inserts periods of work and composes the log's lines. The matcher reads PASPO once, when it is
 * built, and then searches in memory, so what it inserts or updates in the table it also puts into
 * its rows and indexes. For each person it prepares two texts with separate counters, one for a
 * record that is saved and one for a record that is refused. Whichever text is asked for adds its
 * own counters to the totals.
 */
#include "core/pfr700/pfr700_load.h"

#include "core/dbrefusal.h"
#include "core/pfr700/pfr700_read.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace pfr700 {

namespace {

// Both kinds of slash are refused on every platform, so "a/b.xml", "a\b.xml" and ".." do not pass.
// An empty name does pass here.
bool plainName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name != QLatin1String("..");
}

// The one of `names` that `name` names: spelt alike, else the first of them (in the
// order of their names) that differs from it only by letter case; empty when none.
QString sameName(QStringList names, const QString &name)
{
    // The exact spelling wins before any sorting: with "A.xml" and "a.xml" both listed, "a.xml"
    // gives itself.
    if (names.contains(name))
        return name;
    // Sorting makes the choice independent of the order of the listing: "a.XML" against "a.xml"
    // and "A.xml" gives "A.xml". The list is a copy, so the caller's order is kept.
    std::sort(names.begin(), names.end());
    for (const QString &n : std::as_const(names))
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

}

// The path carries the spelling from `found`, not the one asked for. It is empty when the name has
// a directory part, is not in `found`, or is no longer on disk.
QString ReceivedFilePath(const QDir &dir, const QString &name, const QStringList &found)
{
    if (!plainName(name))
        return QString();
    const QString f = sameName(found, name);
    if (f.isEmpty())
        return QString();
    const QString path = dir.filePath(f);
    return QFileInfo::exists(path) ? path : QString();
}

QString UnreadFileLine(const QDir &dir, const QString &name)
{
    // The directory is listed afresh, hidden and system files included, so the answer reflects
    // what is there now and not an earlier scan.
    const QString f = plainName(name)
                          ? sameName(dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort), name)
                          : QString();
    if (f.isEmpty())
        return QStringLiteral("Файл: %1 не существует").arg(dir.filePath(name));
    const QString path = dir.filePath(f);
    try {
        // The header is read only for the exception it may throw, whose text becomes the reason;
        // the result is dropped. Exceptions of other types pass to the caller.
        ReadFileHeader(ReadReceivedFile(path), path);
    } catch (const Pfr700ReadError &e) {
        return QStringLiteral("Файл: ") + e.text();
    }
    // Readable, yet passed over: of another kind or sender, or written after the scan.
    return QStringLiteral("Файл: %1 не загружен: при просмотре каталога он не прочитан как пачка страхователя").arg(path);
}

QByteArray ReadReceivedFile(const QString &path)
{
    QFile f(path);
    // Only a failed open throws here; an empty file gives an empty array.
    if (!f.open(QIODevice::ReadOnly))
        throw Pfr700ReadError(path, 0, QStringLiteral("файл не читается: %1").arg(f.errorString()));
    return f.readAll();
}

QString ContractMismatch(const QString &packText, const QString &recordText)
{
    const QString pack = packText.trimmed(), record = recordText.trimmed();
    // A blank text on either side counts as agreement. Otherwise the codes are compared and not
    // the texts, so two spellings with one code agree.
    if (pack.isEmpty() || record.isEmpty() || ContractCode(pack) == ContractCode(record))
        return {};
    return QStringLiteral("тип договора «%1» не тот, что в описи пачки: «%2»").arg(record, pack);
}

namespace {

// Adds only the three marks of a person's line; `processed` and `added` are left as they are.
void countMarks(LoadCounters &c, const LoadCounters &marks)
{
    c.newEmployees += marks.newEmployees;
    c.filled += marks.filled;
    c.mismatches += marks.mismatches;
}

}

// Changes `c` at each call, so one record should ask for its line once, and for either this one or
// the refused one.
QString PersonLine::saved(LoadCounters &c) const
{
    countMarks(c, m_savedMarks);
    return m_saved;
}

// Counts only what match() really changed in PASPO, since those changes are made before the
// record's own fate is known. A difference that was merely reported is not counted here.
QString PersonLine::refused(const QString &cause, LoadCounters &c) const
{
    countMarks(c, m_changes);
    return m_refused + QLatin1Char(' ') + cause;
}

// `update` should be the flag the matcher was built with: it decides whether the last count is
// named as updated data or as mismatches. The two empty strings end the block with blank lines.
QStringList CountLines(const LoadCounters &c, bool update, const QString &what)
{
    return {QStringLiteral("Обработано %1: %2").arg(what).arg(c.processed),
            QStringLiteral("Добавлено %1: %2").arg(what).arg(c.added),
            QStringLiteral("Добавлено новых работников [+]: %1").arg(c.newEmployees),
            QStringLiteral("Добавлено данных по работникам [*]: %1").arg(c.filled),
            (update ? QStringLiteral("Обновлено данных по работникам [#]: %1")
                    : QStringLiteral("Несовпадений по данным работников [#]: %1"))
                .arg(c.mismatches),
            QString(), QString()};
}

QVariantMap WorkPeriodParams(const WorkPeriod &w)
{
    // An invalid date is bound as null; the components of a period rely on this. The row's own
    // key, its main row's key and NMB are not in this map.
    return {{QStringLiteral("DAT1"), w.from.isValid() ? QVariant(w.from) : QVariant()},
            {QStringLiteral("DAT2"), w.to.isValid() ? QVariant(w.to) : QVariant()},
            {QStringLiteral("P10"), w.p10},
            {QStringLiteral("P11"), w.p11},
            {QStringLiteral("P11A"), w.p11a},
            {QStringLiteral("P12"), w.p12},
            {QStringLiteral("P12V"), w.p12v},
            {QStringLiteral("P12A"), w.p12a},
            {QStringLiteral("P12B"), w.p12b},
            {QStringLiteral("P13"), w.p13},
            {QStringLiteral("P13V"), w.p13v},
            {QStringLiteral("P13A"), w.p13a},
            {QStringLiteral("P13B"), w.p13b},
            {QStringLiteral("P13C"), MoneyParam(w.p13c)},
            {QStringLiteral("P14"), w.p14},
            {QStringLiteral("P14A"), MoneyParam(w.p14a)}};
}

// A main row goes in before its components because they refer to its key. A period with two
// components gives three rows: the main one with a null `mainKey`, then two holding the main row's
// key. Only one level of components is walked.
void InsertWorkPeriods(Database &db, Query &insert, const QString &key, const QString &mainKey, qint64 owner,
                       const QList<WorkPeriod> &periods)
{
    const auto one = [&](const WorkPeriod &w, const QVariant &main) {
        const qint64 k = db.nextId();
        // The one query serves all rows, so every parameter is set again for each, nulls included;
        // otherwise a value of the previous row could remain.
        insert.setParams(WorkPeriodParams(w));
        insert.setParams({{key, k}, {mainKey, main}, {QStringLiteral("NMB"), owner}});
        insert.execute(&db.writeTransaction());
        return k;
    };
    for (const WorkPeriod &w : periods) {
        const qint64 main = one(w, QVariant());
        for (WorkPeriod extra : w.components) {
            // The dates stand on the main row only. The loop works on a copy, so clearing them
            // leaves the caller's periods intact.
            extra.from = extra.to = QDate();
            one(extra, main);
        }
    }
}

namespace {

QVariant procedureOutput(Database &db, const char *proc, const char *out)
{
    Query q(db, QStringLiteral("execute procedure ") + QLatin1String(proc));
    q.execute(&db.writeTransaction());
    return q.value(QLatin1String(out));
}

}

EmployeeMatcher::EmployeeMatcher(Database &db, bool update) : m_db(db), m_update(update)
{
    // The order by INS settles ties: the search takes the first suitable row, so among duplicates
    // read here the lowest INS wins.
    Query q(db, QStringLiteral("select INS, FM, IM, OT, NST from PASPO order by INS"));
    q.open(&db.writeTransaction());
    while (q.next()) {
        m_rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()});
        index(int(m_rows.size()) - 1);
    }
}

// The separator keeps the fields apart, so "ab" + "c" and "a" + "bc" give different keys. Letter
// case is ignored, blanks are not.
QString EmployeeMatcher::namesKey(const QString &fm, const QString &im, const QString &ot)
{
    return fm.toLower() + QLatin1Char('|') + im.toLower() + QLatin1Char('|') + ot.toLower();
}

namespace {

// Adds row `i` to the key's rows, kept in book order.
void addRow(QHash<QString, QList<int>> &index, const QString &key, int i)
{
    QList<int> &rows = index[key];
    // Rows 2 and 7 with 5 added become 2, 5, 7; adding 5 again changes nothing, which matters
    // because a changed row is indexed again.
    const auto at = std::lower_bound(rows.begin(), rows.end(), i);
    if (at == rows.end() || *at != i)
        rows.insert(at, i);
}

// The prefix of a names key: "0|" for an employee with no number, "1|" for "   -   -",
// empty for one with a number (not sought by names).
QString namesPrefix(const QString &nst)
{
    if (nst.isEmpty())
        return QStringLiteral("0|");
    if (nst == kNoInsuranceNumber)
        return QStringLiteral("1|");
    return QString();
}

}

// Only adds entries. Those under a row's former number or names stay, which is why find() checks
// the row itself before accepting it.
void EmployeeMatcher::index(int i)
{
    const Row &r = m_rows.at(i);
    if (!r.nst.isEmpty())
        addRow(m_byNumber, r.nst, i);
    const QString prefix = namesPrefix(r.nst);
    if (!prefix.isEmpty())
        addRow(m_byNames, prefix + namesKey(r.fm, r.im, r.ot), i);
}

// Returns a position in m_rows, or -1. The number is tried first, then the names, but by names
// only an employee without a number can be found. A namesake with another number is therefore not
// taken, and match() adds a new employee.
int EmployeeMatcher::find(const QString &nst, const QString &fm, const QString &im, const QString &ot) const
{
    if (HasInsuranceNumber(nst))
        for (int i : m_byNumber.value(nst))
            if (m_rows.at(i).nst == nst)
                return i;
    const QString names = namesKey(fm, im, ot);
    // An employee with an empty number is preferred to one with the blank pattern, even if the
    // latter comes earlier in the rows.
    for (const QString prefix : {QStringLiteral("0|"), QStringLiteral("1|")})
        for (int i : m_byNames.value(prefix + names)) {
            const Row &r = m_rows.at(i);
            if (namesPrefix(r.nst) == prefix && namesKey(r.fm, r.im, r.ot) == names)
                return i;
        }
    return -1;
}

// One name field of a found employee: its value and marks appended to both lines.
void EmployeeMatcher::merge(const QString &value, QString &field, bool &changed, PersonLine &line) const
{
    // An empty value in the file never clears a stored name; it adds no mark and no count.
    if (value.isEmpty()) {
        line.m_saved += QStringLiteral("; ");
        line.m_refused += QStringLiteral("; ");
        return;
    }
    line.m_saved += value;
    line.m_refused += value;
    if (field.isEmpty()) {
        field = value;
        changed = true;
        line.m_saved += QStringLiteral(" [*]");
        line.m_refused += QStringLiteral(" [*]");
        ++line.m_savedMarks.filled;
        ++line.m_changes.filled;
    } else if (QString::localeAwareCompare(field.toLower(), value.toLower()) != 0) {
        // Without m_update the difference is only reported, so the mark and count go to the saved
        // line alone. With it the name is overwritten, and the refused line must tell of that too.
        line.m_saved += QStringLiteral(" [#]");
        ++line.m_savedMarks.mismatches;
        if (m_update) {
            field = value;
            changed = true;
            line.m_refused += QStringLiteral(" [#]");
            ++line.m_changes.mismatches;
        }
    }
    line.m_saved += QStringLiteral("; ");
    line.m_refused += QStringLiteral("; ");
}

// Returns the INS of the employee found or added, and replaces whatever `line` held. PASPO is
// written at once, before the caller settles whether the record is saved or refused.
qint64 EmployeeMatcher::match(const QString &nst, const QString &fm, const QString &im, const QString &ot,
                              PersonLine &line)
{
    line = PersonLine();
    const QString person = nst + QStringLiteral("    ; ") + fm + QStringLiteral("; ") + im + QStringLiteral("; ") + ot;
    const int i = find(nst, fm, im, ot);
    if (i < 0) {
        const qint64 ins = procedureOutput(m_db, "PASPO_NXT_INS", "INS_NXT").toLongLong();
        const QVariant spn = procedureOutput(m_db, "PASPO_NXT_SPN", "SPN_NXT");
        m_db.execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, MG, GRA, KUDL, SPN, NST) "
                                    "values (:INS, :FM, :IM, :OT, '', '643', '21', :SPN, :NST)"),
                     {{QStringLiteral("INS"), ins}, {QStringLiteral("FM"), fm}, {QStringLiteral("IM"), im},
                      {QStringLiteral("OT"), ot}, {QStringLiteral("SPN"), spn}, {QStringLiteral("NST"), nst}});
        // A later record of the same person in this load then finds this row instead of inserting
        // a second employee.
        m_rows.append({ins, fm, im, ot, nst});
        index(int(m_rows.size()) - 1);
        line.m_saved = QStringLiteral(" [+] ") + person;
        line.m_refused = QStringLiteral(" [-] [+] ") + person + QLatin1Char(';');
        // Both sets get the mark because the employee has been added whichever line is used.
        line.m_savedMarks.newEmployees = line.m_changes.newEmployees = 1;
        return ins;
    }
    // The reference holds because nothing is appended to m_rows from here to the return.
    Row &e = m_rows[i];
    bool changed = false;
    line.m_saved = QStringLiteral("     ");
    // A refused record's line gives the number as the file does, as it always did.
    line.m_refused = QStringLiteral(" [-] ") + nst;
    // Four blanks, as wide as " [*]", keep the names that follow in line.
    QString refusedMark = QStringLiteral("    ");
    if (HasInsuranceNumber(nst)) {
        line.m_saved += nst;
        // The row was found by its names and now takes the number from the file.
        if (!HasInsuranceNumber(e.nst)) {
            e.nst = nst;
            changed = true;
            line.m_saved += QStringLiteral(" [*]");
            refusedMark = QStringLiteral(" [*]");
            ++line.m_savedMarks.filled;
            ++line.m_changes.filled;
        } else if (QString::localeAwareCompare(e.nst.toLower(), nst.toLower()) == 0) {
            line.m_saved += QStringLiteral("    ");
        } else {
            line.m_saved += QStringLiteral(" [#]");
            ++line.m_savedMarks.mismatches;
            if (m_update) {
                e.nst = nst;
                changed = true;
                refusedMark = QStringLiteral(" [#]");
                ++line.m_changes.mismatches;
            }
        }
    }
    line.m_saved += QStringLiteral("; ");
    line.m_refused += refusedMark + QStringLiteral("; ");
    merge(fm, e.fm, changed, line);
    merge(im, e.im, changed, line);
    merge(ot, e.ot, changed, line);
    // The refused line ends as it always did: the patronymic and ";".
    line.m_refused.chop(1);
    // One statement writes all four fields, changed or not, from the row in memory.
    if (changed) {
        m_db.execute(QStringLiteral("update PASPO set NST = :NST, FM = :FM, IM = :IM, OT = :OT where INS = :INS"),
                     {{QStringLiteral("NST"), e.nst}, {QStringLiteral("FM"), e.fm}, {QStringLiteral("IM"), e.im},
                      {QStringLiteral("OT"), e.ot}, {QStringLiteral("INS"), e.ins}});
        // Makes the row findable by its new number or names for the records that follow.
        index(i);
    }
    return e.ins;
}

}

#include "core/zr_dm.h"
#include "platform/common/ownfiles.h"


namespace pfr700 {

QString LoadLogPath(const QString &name)
{
    return QDir(Tzr_dm::TempDir()).filePath(name);
}

// Call it only inside a catch block: the bare throw needs a current exception, and without one the
// program terminates. It does not return; an exception not derived from std::exception passes
// through unchanged.
void RethrowAsLoadError(const QString &path)
{
    try {
        throw;
    } catch (const Pfr700ReadError &e) {
        throw LoadError(e.text().toStdString());
    } catch (const std::exception &e) {
        // The database's refusal in the user's words, as every window says it.
        throw LoadError(QStringLiteral("%1: %2").arg(path, DbFailureText(e)).toStdString());
    }
}

// If the file cannot be opened, the log is skipped without an exception, so the load's outcome
// does not depend on it.
void WriteLoadLog(const QString &text, const QString &name)
{
    QDir().mkpath(Tzr_dm::TempDir());
    ownfiles::OwnSaveFile f(LoadLogPath(name));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text.toUtf8());
        f.commit();
    }
}

}
