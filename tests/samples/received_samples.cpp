// vertan-samples <program folder>
// Writes the sample received Pension Fund files (received_samples.h) into the
// program's import folder, so that "Загрузить" of "РСВ-1" and "ВЕРТАН" has something to
// list and load. The files carry the organisation's registration number; when the
// database has none yet, the samples' number is written into it (and said).
// Afterwards the folder is scanned as the windows scan it, and the tool fails when a
// sample would not be listed.
#include "received_samples.h"

#include "core/pfr700/pfr700_scan.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vertan-samples <program folder>\n");
        return 2;
    }
    const QDir prog(args.at(1));
    const QString buffer = prog.filePath(QStringLiteral("buffer"));
    QDir().mkpath(buffer);
    try {
        Database db;
        db.attach(prog.filePath(QStringLiteral("data/vertan.fdb")));
        QString rpfr = db.selectValue(QStringLiteral("select first 1 RPFR from S_OFF")).toString().trimmed();
        if (rpfr.isEmpty()) {
            rpfr = QStringLiteral("087-102-123456");
            db.execute(QStringLiteral("update S_OFF set RPFR = :R"), {{QStringLiteral("R"), rpfr}});
            say(QStringLiteral("The organisation had no registration number; it now has %1.").arg(rpfr));
        }
        const QStringList written = samples::WriteReceived(buffer, rpfr);
        say(QStringLiteral("%1 files written into %2").arg(written.size()).arg(buffer));

        // What the windows will list.
        const pfr700::PeriodTable periods = pfr700::PeriodTable::Load(db);
        const pfr700::ScanResult r1 = pfr700::ScanImportFolder(buffer, rpfr, periods, pfr700::ScanFamily::Rsv1);
        const pfr700::ScanResult r2 = pfr700::ScanImportFolder(buffer, rpfr, periods, pfr700::ScanFamily::Adv62);
        int rsvRows = 0, advRows = 0, szvRows = 0;
        for (const pfr700::ScanCalc &c : r1.calcs)
            rsvRows += c.nmr.isNull() ? 0 : 1;
        for (const pfr700::ScanCalc &c : r2.calcs)
            (c.frm == QLatin1String("szv-6-3") ? szvRows : advRows) += c.nmr.isNull() ? (c.frm == QLatin1String("szv-6-3")) : 1;
        say(QStringLiteral("РСВ-1: %1 calculation(s); ВЕРТАН: %2 inventory(ies), %3 SZV-6-3 year(s); %4 unreadable")
                .arg(rsvRows)
                .arg(advRows)
                .arg(szvRows)
                .arg(r1.errors.size()));
        if (rsvRows != 1 || advRows != 1 || szvRows != 1 || r1.errors.size() != 1) {
            std::fprintf(stderr, "vertan-samples: the scan does not list the samples\n");
            return 1;
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "vertan-samples: %s\n", e.text().toUtf8().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vertan-samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
