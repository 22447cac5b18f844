#include "testkit/program.h"

#include "core/appinfo.h"
#include "core/dm.h"
#include "core/qttranslations.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace testkit {

void setUpProgram(const QString &name)
{
    InstallQtTranslations();   // as the program does at its start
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

void useOwnProgramDir()
{
    const QString dir = tempDir() + QStringLiteral("/program");
    QDir().mkpath(dir);
    SetProgramDir(dir);
}

}

namespace {

// Test classes of one executable run side by side under ctest and share the
// executable's program folder: a file is copied beside its place and renamed over
// it, so another process never finds it missing or half written.
bool replaceFile(const QString &from, const QString &to)
{
    const QString part = to + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    std::error_code ec;
    std::filesystem::rename(part.toStdString(), to.toStdString(), ec);
    if (ec)
        QFile::remove(part);
    return !ec;
}

}

void testkit::installTemplate(const QString &name)
{
    const QString src = QStringLiteral(VERTAN_SOURCE_DIR "/reports/");
    const QString tpl = Tzr_pp::TemplatePath(name);
    const QString pages = QFileInfo(tpl).path() + QStringLiteral("/pages/");
    QDir().mkpath(pages);
    if (!replaceFile(src + name + QStringLiteral(".xml"), tpl))
        qFatal("cannot install the template %s", qPrintable(name));
    for (const QString &f : QDir(src + QStringLiteral("pages")).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (!replaceFile(src + QStringLiteral("pages/") + f, pages + f))
            qFatal("cannot install the page file %s", qPrintable(f));
    }
}
