/*
 * Checks a report and writes it as an XML file through the steps of the shared export window, and
 * registers the export for each edition. RefusalsBeforeWriting loads the report into Data and
 * WriteFile writes that same Data, so the check has to run first and the file holds what was
 * checked. Key, file name and period come from the register's current row, which must stand on the
 * report.
 */
#include "fss4/fss_exp.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_dm.h"
#include "fss4/fss_report.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"

#include <QDir>
#include <QFileInfo>

TFss4_exp::TFss4_exp(QWidget *parent, FssEdition edition) : TExport_bk(parent), m_edition(edition)
{
    setObjectName(QStringLiteral("T%1FSS4_exp").arg(FssEditionName(edition)));
}

::DataSet *TFss4_exp::ReportRow()
{
    // Gives null when the edition has no entry or no data module.
    const FssEditionEntry *entry = FindFssEdition(m_edition);
    TFss4_dm *dm = entry && entry->DataModule ? entry->DataModule() : nullptr;
    return dm ? dm->qYear : nullptr;
}

QString TFss4_exp::ReportFileName()
{
    // A stored name "abc" followed by blanks becomes "abc.xml"; without trimming, the blanks would
    // stand before the extension.
    return AFSS4_dm->qAFSS4->value(QStringLiteral("FNM")).toString().trimmed() + QStringLiteral(".xml");
}

QString TFss4_exp::FileNameText() const
{
    return fss::xml::ShownFileName(FileName);
}

TRefusals TFss4_exp::RefusalsBeforeWriting()
{
    WaitCursorScope wait;
    Data = fss::xml::Load(zr_dm->db, AFSS4_dm->qAFSS4->value(QStringLiteral("NMR")).toLongLong());
    return fss::xml::Refusals(Data);
}

bool TFss4_exp::ConfirmReplace(const QString &folder)
{
    return AskReplace(folder, {FileName});
}

TRefusals TFss4_exp::WriteFile(const QString &folder)
{
    // The empty list returned below means success; a failed write can leave here only as an
    // exception.
    WriteF4Report(QDir(folder).filePath(FileName));
    return {};
}

void TFss4_exp::WriteF4Report(const QString &path)
{
    // Under a temporary name beside the file: a failure leaves no part of a file and an
    // older file of the name as it was.
    WriteFileWhole(path, [this](QIODevice &out) { fss::xml::WriteF4Report(out, Data); });
}

QString TFss4_exp::RefusalHeadline() const
{
    return QStringLiteral("Файл не создан: ФСС его не примет");
}

namespace {

template <class B>
void showExport(QWidget *control)
{
    B *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
}

}

void RegisterFssExports()
{
    RegisterFssEdition(FssEdition::A12, {.ShowExport = showExport<TA12FSS4_exp>});
    RegisterFssEdition(FssEdition::A14, {.ShowExport = showExport<TA14FSS4_exp>});
    RegisterFssEdition(FssEdition::A15, {.ShowExport = showExport<TA15FSS4_exp>});
    // One edition, two files: the period chooses.
    RegisterFssEdition(FssEdition::A16, {.ShowExport = [](QWidget *control) {
                           // Asked at each export, not at registration: 17200 still gives the
                           // first layout, 17201 the second.
                           if (AFSS4_dm->qAFSS4->value(QStringLiteral("NMP")).toInt() >= 17201)
                               showExport<TA17FSS4_exp>(control);
                           else
                               showExport<TA16FSS4_exp>(control);
                       }});
}
