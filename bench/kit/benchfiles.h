#pragma once
// What the 100,000-record output benchmarks (adv62_bench, szv63_bench) share: the
// raw UPDATE that is a forming's reference, and xmllint over the files produced.
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace benchkit {

// One UPDATE touching the rows of report nmr in `table`, committed (their NZL put
// back unmeasured).
inline void rawUpdate(benchmark::State &state, Database &db, const char *table, qint64 nmr)
{
    const QString t = QLatin1String(table);
    for (auto _ : state) {
        Query q(db, QStringLiteral("update %1 set NZL = 1 where NMR = :N").arg(t));
        q.setParam(QStringLiteral("N"), nmr);
        q.execute();
        state.PauseTiming();
        db.execute(QStringLiteral("update %1 set NZL = null where NMR = :N").arg(t), {{"N", nmr}});
        state.ResumeTiming();
    }
}

// xmllint only parsing the files produced in `dir`.
inline void xmllintFiles(benchmark::State &state, const QString &dir)
{
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.xml")}, QDir::Files);
    if (files.isEmpty()) {
        state.SkipWithError("no files: run the export first");
        return;
    }
    QStringList args{QStringLiteral("--noout")};
    for (const QString &f : files)
        args << QDir(dir).filePath(f);
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("xmllint"), args);
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("xmllint failed");
            return;
        }
    }
    state.counters["files"] = double(files.size());
}

}
