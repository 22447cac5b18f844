/*
 * Checks a formed report, then writes its inventory and pack files. RefusalsBeforeWriting must
 * come first: it loads the report's data into m_data, and ConfirmReplace and WriteFile work from
 * that same copy without going back to the database.
 */
#include "personified/adv62/a10adv62_exp.h"

#include "core/packnumbers.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

TA10ADV62_exp::TA10ADV62_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62_exp"));
    lName->setText(QStringLiteral("Имя файла [опись]:"));
    ManyFiles = true;
}

::DataSet *TA10ADV62_exp::ReportRow()
{
    return A10ADV62_dm->qA10ADV62;
}

QString TA10ADV62_exp::ReportFileName()
{
    ::DataSet *reg = AVERTAN_dm->qAVERTAN;
    QString name = pfr700::FileName(reg->fieldByName(QStringLiteral("GOD"))->asString().trimmed(),
                                    DataSet->fieldByName(QStringLiteral("RPFR"))->asString().trimmed(),
                                    reg->value(QStringLiteral("PCH1")).toLongLong());
    // FileNames adds the extension back, so the name kept between the two has to stay without it.
    name.chop(4);   // ".xml"
    return name;
}

QStringList TA10ADV62_exp::FileNames()
{
    return {FileName + QStringLiteral(".xml")};   // the inventory's file
}

TRefusals TA10ADV62_exp::RefusalsBeforeWriting()
{
    {
        WaitCursorScope wait;
        m_data = adv62::LoadExport(zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    }
    // The problems found in the loaded data and the pack number refusals go into one list, so the
    // user sees them together.
    TRefusals out = adv62::Problems(m_data);
    packnumbers::AddExportRefusals(out, zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    return out;
}

bool TA10ADV62_exp::ConfirmReplace(const QString &folder)
{
    // Takes the names from the loaded data, since FileNames gives just the inventory's file.
    return AskReplace(folder, adv62::FileNames(m_data));
}

TRefusals TA10ADV62_exp::WriteFile(const QString &folder)
{
    adv62::WriteFiles(folder, m_data);
    return {};
}

QString TA10ADV62_exp::RefusalHeadline() const
{
    return QStringLiteral("Файлы не созданы: данные не пройдут проверку ПФР");
}
