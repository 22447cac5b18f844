/*
 * Exports the SZV-K report that qAVERTAN stands on. HasData loads it into m_data, and the checks
 * of the content, the question about replacing and the writing all use that one copy, so HasData
 * has to run before them.
 */
#include "personified/szvk/a02szvk_exp.h"

#include "core/packnumbers.h"
#include "core/zr_dm.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"

TA02SZVK_exp::TA02SZVK_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A02SZVK_exp"));
    ManyFiles = true;
}

::DataSet *TA02SZVK_exp::ReportRow()
{
    return A02SZVK_dm->qA02SZVK;
}

bool TA02SZVK_exp::HasData()
{
    m_data = szvk::LoadExport(zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    return !m_data.packs.isEmpty();
}

TRefusals TA02SZVK_exp::RefusalsBeforeWriting()
{
    TRefusals out = szvk::Problems(m_data);
    // This check goes back to the database with the report's key, while Problems above sees only
    // the loaded m_data.
    packnumbers::AddExportRefusals(out, zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    return out;
}

bool TA02SZVK_exp::ConfirmReplace(const QString &folder)
{
    QStringList names;
    for (const szvk::FilePack &p : m_data.packs)
        names << szvk::FileName(m_data, p);
    return AskReplace(folder, names);
}

TRefusals TA02SZVK_exp::WriteFile(const QString &folder)
{
    szvk::WriteFiles(folder, m_data);
    return {};
}

QString TA02SZVK_exp::RefusalHeadline() const
{
    return QStringLiteral("Файлы не созданы: данные не пройдут проверку ПФР");
}
