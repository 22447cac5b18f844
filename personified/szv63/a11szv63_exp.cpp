/*
 * Keeps one loaded copy of the report's batches in m_data and gives it to the checks, the replace
 * question and the writer, so all of them see the same data. HasData or FileNames has to run
 * first, because the later steps read m_data without loading it.
 */
#include "personified/szv63/a11szv63_exp.h"

#include "core/packnumbers.h"
#include "core/zr_dm.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"

TA11SZV63_exp::TA11SZV63_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A11SZV63_exp"));
    ManyFiles = true;
}

::DataSet *TA11SZV63_exp::ReportRow()
{
    return A11SZV63_dm->qA11SZV63;
}

bool TA11SZV63_exp::HasData()
{
    m_data = szv63::LoadExport(zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    return !m_data.batches.isEmpty();
}

QStringList TA11SZV63_exp::FileNames()
{
    // Called only to refill m_data; its result is dropped, so a report without batches simply
    // gives an empty list.
    HasData();
    return BatchFileNames();
}

QStringList TA11SZV63_exp::BatchFileNames() const
{
    // One file a batch, named as it will be written.
    QStringList names;
    for (const szv63::Batch &b : m_data.batches)
        names << szv63::FileName(m_data, b);
    return names;
}

TRefusals TA11SZV63_exp::RefusalsBeforeWriting()
{
    TRefusals out = szv63::Problems(m_data);
    packnumbers::AddExportRefusals(out, zr_dm->db, AVERTAN_dm->qAVERTAN->value(QStringLiteral("NMR")).toLongLong());
    return out;
}

bool TA11SZV63_exp::ConfirmReplace(const QString &folder)
{
    return AskReplace(folder, BatchFileNames());
}

TRefusals TA11SZV63_exp::WriteFile(const QString &folder)
{
    szv63::WriteFiles(folder, m_data);
    return {};
}

QString TA11SZV63_exp::RefusalHeadline() const
{
    return QStringLiteral("Файлы не созданы: данные не пройдут проверку ПФР");
}
