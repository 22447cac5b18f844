/*
 * Supplies what the shared export dialog needs for an RSV-1 report, working on whichever row is
 * current in ARSV1_dm->qARSV1. RefusalsBeforeWriting loads the report into m_data, and
 * ConfirmReplace and WriteFile then work from that copy, so it has to run before them.
 * RegisterRsv1Exports ties a dialog class to each form; ShowRsv1Export later finds it by the
 * form's year.
 */
#include "rsv1/a14/a14rsv1_exp.h"

#include "core/packnumbers.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/rsv1_forms.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <stdexcept>

TA14RSV1_exp::TA14RSV1_exp(QWidget *parent, int form) : TExport_bk(parent), Form(form)
{
    // The last two digits of the year go into the name: 2014 % 100 = 14 gives "A14RSV1_exp", 2015
    // gives "A15RSV1_exp".
    setObjectName(QStringLiteral("A%1RSV1_exp").arg(form % 100));
    resize(394, 199 + 40);
    eEOtchDir->setGeometry(8, 24, 366, 40);
    lDir->setObjectName(QStringLiteral("Label3"));
    lName->setObjectName(QStringLiteral("Label2"));
    lName->setText(QStringLiteral("Имя файла [РСВ-1]:"));
    lFileName->setGeometry(8, 94, 366, 43);
    ManyFiles = true;
}

::DataSet *TA14RSV1_exp::ReportRow()
{
    return nullptr;   // the dialog edits no row; the register row names the report
}

QString TA14RSV1_exp::ReportFileName()
{
    ::DataSet *reg = ARSV1_dm->qARSV1;
    // RPFR is read from A14RSV1 by the report's NMR, while the year and the pack number come from
    // the register row itself.
    const QString rpfr = zr_dm->db
                             .selectValue(QStringLiteral("select RPFR from A14RSV1 where NMR = :NMR_"),
                                          {{QStringLiteral("NMR_"), reg->value(QStringLiteral("NMR"))}})
                             .toString();
    return pfr700::FileName(reg->fieldByName(QStringLiteral("GOD"))->asString().trimmed(), rpfr,
                            reg->value(QStringLiteral("PCH")).toLongLong());
}

QString TA14RSV1_exp::FileNameText() const
{
    return NameBrokenAfter50(FileName, 100);
}

TRefusals TA14RSV1_exp::RefusalsBeforeWriting()
{
    {
        WaitCursorScope wait;
        // Read anew on each call, so the checks below and the files written later see the same
        // data.
        m_data = rsv1xml::LoadExport(zr_dm->db, ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong(), Form);
    }
    TRefusals out = rsv1xml::Problems(m_data);
    // Pack number refusals are added to those found in the data, so the user gets both in one
    // list.
    packnumbers::AddExportRefusals(out, zr_dm->db, ARSV1_dm->qARSV1->value(QStringLiteral("NMR")).toLongLong());
    return out;
}

bool TA14RSV1_exp::ConfirmReplace(const QString &folder)
{
    // Only the calculation file is asked about; its packs go with it.
    return AskReplace(folder, {rsv1xml::CalcFileName(m_data)});
}

TRefusals TA14RSV1_exp::WriteFile(const QString &folder)
{
    rsv1xml::WriteFiles(folder, m_data);
    return {};
}

QString TA14RSV1_exp::RefusalHeadline() const
{
    return QStringLiteral("Файлы не созданы: данные не пройдут проверку ПФР");
}

namespace {
// One instance per dialog class gives ShowExport a plain function taking only the control.
template <class B>
void showExport(QWidget *control)
{
    B *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
}
}

void RegisterRsv1Exports()
{
    RegisterRsv1Form(Rsv1Form::A14, {.ShowExport = showExport<TA14RSV1_exp>});
    RegisterRsv1Form(Rsv1Form::A15, {.ShowExport = showExport<TA15RSV1_exp>});
}

void ShowRsv1Export(QWidget *control, int form)
{
    for (Rsv1Form f : RegisteredRsv1Forms())
        if (Rsv1FormYear(f) == form) {
            // A matching form without ShowExport is passed over, and the search then ends in the
            // exception below.
            if (const Rsv1FormEntry *entry = FindRsv1Form(f); entry->ShowExport) {
                entry->ShowExport(control);
                return;
            }
        }
    throw std::logic_error("RSV-1 form " + std::to_string(form) + " has no export dialog");
}
