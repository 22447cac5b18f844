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

QString ReceivedFilePath(const QDir &dir, const QString &name, const QStringList &found)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".."))
        return QString();
    for (const QString &f : found)
        if (f.compare(name, Qt::CaseInsensitive) == 0) {
            const QString path = dir.filePath(f);
            return QFileInfo::exists(path) ? path : QString();
        }
    return QString();
}

QString UnreadFileLine(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")
        || !QFileInfo(path).isFile())
        return QStringLiteral("Файл: %1 не существует").arg(path);
    try {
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
    if (!f.open(QIODevice::ReadOnly))
        throw Pfr700ReadError(path, 0, QStringLiteral("файл не читается: %1").arg(f.errorString()));
    return f.readAll();
}

void CountShownMarks(LoadCounters &c, const LoadCounters &marks)
{
    c.newEmployees += marks.newEmployees;
    c.filled += marks.filled;
    c.mismatches += marks.mismatches;
}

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

void InsertWorkPeriods(Database &db, Query &insert, const QString &key, const QString &mainKey, qint64 owner,
                       const QList<WorkPeriod> &periods)
{
    const auto one = [&](const WorkPeriod &w, const QVariant &main) {
        const qint64 k = db.nextId();
        insert.setParams(WorkPeriodParams(w));
        insert.setParams({{key, k}, {mainKey, main}, {QStringLiteral("NMB"), owner}});
        insert.execute(&db.writeTransaction());
        return k;
    };
    for (const WorkPeriod &w : periods) {
        const qint64 main = one(w, QVariant());
        for (WorkPeriod extra : w.components) {
            extra.from = extra.to = QDate();
            one(extra, main);
        }
    }
}

QString NotSavedLine(const QString &nst, const QString &fm, const QString &im, const QString &ot)
{
    return QStringLiteral(" [-] ") + nst + QStringLiteral("    ; ") + fm + QStringLiteral("; ") + im +
           QStringLiteral("; ") + ot + QStringLiteral(";");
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
    Query q(db, QStringLiteral("select INS, FM, IM, OT, NST from PASPO order by INS"));
    q.open(&db.writeTransaction());
    while (q.next()) {
        m_rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString()});
        index(int(m_rows.size()) - 1);
    }
}

QString EmployeeMatcher::namesKey(const QString &fm, const QString &im, const QString &ot)
{
    return fm.toLower() + QLatin1Char('|') + im.toLower() + QLatin1Char('|') + ot.toLower();
}

namespace {

// Adds row `i` to the key's rows, kept in book order.
void addRow(QHash<QString, QList<int>> &index, const QString &key, int i)
{
    QList<int> &rows = index[key];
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

void EmployeeMatcher::index(int i)
{
    const Row &r = m_rows.at(i);
    if (!r.nst.isEmpty())
        addRow(m_byNumber, r.nst, i);
    const QString prefix = namesPrefix(r.nst);
    if (!prefix.isEmpty())
        addRow(m_byNames, prefix + namesKey(r.fm, r.im, r.ot), i);
}

int EmployeeMatcher::find(const QString &nst, const QString &fm, const QString &im, const QString &ot) const
{
    if (HasInsuranceNumber(nst))
        for (int i : m_byNumber.value(nst))
            if (m_rows.at(i).nst == nst)
                return i;
    const QString names = namesKey(fm, im, ot);
    for (const QString prefix : {QStringLiteral("0|"), QStringLiteral("1|")})
        for (int i : m_byNames.value(prefix + names)) {
            const Row &r = m_rows.at(i);
            if (namesPrefix(r.nst) == prefix && namesKey(r.fm, r.im, r.ot) == names)
                return i;
        }
    return -1;
}

QString EmployeeMatcher::merge(const QString &value, QString &field, bool &changed, LoadCounters &c) const
{
    if (value.isEmpty())
        return QStringLiteral("; ");
    QString out = value;
    if (field.isEmpty()) {
        field = value;
        changed = true;
        out += QStringLiteral(" [*]");
        ++c.filled;
    } else if (QString::localeAwareCompare(field.toLower(), value.toLower()) != 0) {
        out += QStringLiteral(" [#]");
        ++c.mismatches;
        if (m_update) {
            field = value;
            changed = true;
        }
    }
    return out + QStringLiteral("; ");
}

qint64 EmployeeMatcher::match(const QString &nst, const QString &fm, const QString &im, const QString &ot,
                              QString &line, LoadCounters &c)
{
    const int i = find(nst, fm, im, ot);
    if (i < 0) {
        const qint64 ins = procedureOutput(m_db, "PASPO_NXT_INS", "INS_NXT").toLongLong();
        const QVariant spn = procedureOutput(m_db, "PASPO_NXT_SPN", "SPN_NXT");
        m_db.execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, MG, GRA, KUDL, SPN, NST) "
                                    "values (:INS, :FM, :IM, :OT, '', '643', '21', :SPN, :NST)"),
                     {{QStringLiteral("INS"), ins}, {QStringLiteral("FM"), fm}, {QStringLiteral("IM"), im},
                      {QStringLiteral("OT"), ot}, {QStringLiteral("SPN"), spn}, {QStringLiteral("NST"), nst}});
        m_rows.append({ins, fm, im, ot, nst});
        index(int(m_rows.size()) - 1);
        ++c.newEmployees;
        line = QStringLiteral(" [+] ") + nst + QStringLiteral("    ; ") + fm + QStringLiteral("; ") + im +
               QStringLiteral("; ") + ot;
        return ins;
    }
    Row &e = m_rows[i];
    bool changed = false;
    line = QStringLiteral("     ");
    if (HasInsuranceNumber(nst)) {
        line += nst;
        if (!HasInsuranceNumber(e.nst)) {
            e.nst = nst;
            changed = true;
            line += QStringLiteral(" [*]");
            ++c.filled;
        } else if (QString::localeAwareCompare(e.nst.toLower(), nst.toLower()) == 0) {
            line += QStringLiteral("    ");
        } else {
            line += QStringLiteral(" [#]");
            ++c.mismatches;
            if (m_update) {
                e.nst = nst;
                changed = true;
            }
        }
    }
    line += QStringLiteral("; ");
    line += merge(fm, e.fm, changed, c);
    line += merge(im, e.im, changed, c);
    line += merge(ot, e.ot, changed, c);
    if (changed) {
        m_db.execute(QStringLiteral("update PASPO set NST = :NST, FM = :FM, IM = :IM, OT = :OT where INS = :INS"),
                     {{QStringLiteral("NST"), e.nst}, {QStringLiteral("FM"), e.fm}, {QStringLiteral("IM"), e.im},
                      {QStringLiteral("OT"), e.ot}, {QStringLiteral("INS"), e.ins}});
        index(i);
    }
    return e.ins;
}

}

#include "core/zr_dm.h"

#include <QSaveFile>

namespace pfr700 {

QString LoadLogPath(const QString &name)
{
    return QDir(Tzr_dm::TempDir()).filePath(name);
}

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

void WriteLoadLog(const QString &text, const QString &name)
{
    QDir().mkpath(Tzr_dm::TempDir());
    QSaveFile f(LoadLogPath(name));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text.toUtf8());
        f.commit();
    }
}

}
