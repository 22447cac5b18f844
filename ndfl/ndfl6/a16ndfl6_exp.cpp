/*
 * Adapts the common export dialog to this report: it supplies the current report row, the file
 * name and the refusal headline, and passes the chosen folder to ExportNdfl6File, whose refusals
 * go back to the dialog.
 */
#include "ndfl/ndfl6/a16ndfl6_exp.h"

#include "core/zrforms.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "platform/db/dataset.h"

TA16NDFL6_exp::TA16NDFL6_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A16NDFL6_exp"));
}

::DataSet *TA16NDFL6_exp::ReportRow()
{
    return A16NDFL6_dm->qA16NDFL6;
}

QString TA16NDFL6_exp::ReportFileName()
{
    ::DataSet *reg = ANDFL6_dm->qANDFL6;
    // No extension here: FilePath adds ".xml" when the file is written.
    return reg->fieldByName(QStringLiteral("FNM1"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM2"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM3"))->asString();
}

TRefusals TA16NDFL6_exp::WriteFile(const QString &folder)
{
    return ExportNdfl6File(folder, FileName);
}

QString TA16NDFL6_exp::RefusalHeadline() const
{
    return QStringLiteral("Файл не создан: данные не пройдут проверку ИФНС");
}

int ShowNdfl6Export(QWidget *control)
{
    TA16NDFL6_exp *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
