#include "testkit/program.h"

#include "core/dm.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testkit {

void setUpProgram(const QString &name)
{
    const QString path = freshDatabase(name);
    new Tzr_dm(qApp);
    zr_dm->db.attach(path);
    zr_dm->Connected = true;
    dm = new Tdm(zr_dm->db, qApp);
}

void tearDownProgram()
{
    delete dm;
    dm = nullptr;
    delete zr_dm;
}

}

void testkit::installTemplate(const QString &name)
{
    const QString src = QStringLiteral(VERTAN_SOURCE_DIR "/reports/");
    const QString tpl = Tzr_pp::TemplatePath(name);
    const QString pages = QFileInfo(tpl).path() + QStringLiteral("/pages/");
    QDir().mkpath(pages);
    QFile::remove(tpl);
    if (!QFile::copy(src + name + QStringLiteral(".xml"), tpl))
        qFatal("cannot install the template %s", qPrintable(name));
    for (const QString &f : QDir(src + QStringLiteral("pages")).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile::remove(pages + f);
        if (!QFile::copy(src + QStringLiteral("pages/") + f, pages + f))
            qFatal("cannot install the page file %s", qPrintable(f));
    }
}
