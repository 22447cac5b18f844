#include "testkit/program.h"

#include "core/dm.h"
#include "core/zr_dm.h"
#include "testkit/testkit.h"

#include <QApplication>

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
