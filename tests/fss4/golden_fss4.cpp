// The 4-FSS file of every shape (2012, 13202, 2014, 2015, 16202, 16203, 17202, 17203)
// from the filled sample report, byte for byte against its golden file and parsed as
// XML. No schema of the Fund is available here.
#include "fssxml_sample.h"
#include "testkit/goldenxml.h"

#include "core/zrexport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

bool addFss4Goldens()
{
    for (int nmp : fssxml::GoldenPeriods())
        testkit::addGoldenXml({"fss4", QString::number(nmp), "sample",
                               [nmp](const QString &dir, QString &file) {
                                   file = QDir(dir).filePath(fssxml::GoldenName(nmp));
                                   // Through the program's own whole-file write.
                                   WriteFileWhole(file, [nmp](QIODevice &out) {
                                       fss::xml::WriteF4Report(out, fssxml::SampleReport(nmp));
                                   });
                               },
                               QStringLiteral("fss4/golden/") + fssxml::GoldenName(nmp), QString()});
    return true;
}

const bool added = addFss4Goldens();

}
