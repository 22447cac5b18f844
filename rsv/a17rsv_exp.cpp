/*
 * Fits the general export dialog to the contributions calculation: TExport_bk runs the window, and
 * the overrides here give it the report row, the file name, the writing and the refusal headline.
 * WriteFile hands the dialog's folder and FileName to TA17RSV_exp_class::Execute, which picks the
 * report from the current register row, so that row must stay on the report being exported.
 */
#include "rsv/a17rsv_exp.h"

#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_exp_class.h"
#include "rsv/arsv_dm.h"

#include <QLabel>

TA17RSV_exp::TA17RSV_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A17RSV_exp"));
    lDir->setObjectName(QStringLiteral("Label3"));
    lName->setObjectName(QStringLiteral("Label2"));
}

::DataSet *TA17RSV_exp::ReportRow()
{
    return A17RSV_dm->qA17RSV;
}

QString RsvExportFileName()
{
    ::DataSet *reg = ARSV_dm->qARSV;
    // Parts A, B and C give A_B_C; an empty part still leaves its underscore.
    return reg->fieldByName(QStringLiteral("FNM1"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM2"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM3"))->asString();
}

QString TA17RSV_exp::ReportFileName()
{
    return RsvExportFileName();
}

QString TA17RSV_exp::FileNameText() const
{
    // Characters 1 to 50, a blank, 51 to 150: the name wraps in the label.
    return NameBrokenAfter50(FileName, 100) + QStringLiteral(".xml");
}

TRefusals TA17RSV_exp::WriteFile(const QString &folder)
{
    return TA17RSV_exp_class::Execute(folder, FileName);
}

QString TA17RSV_exp::RefusalHeadline() const
{
    return QStringLiteral("Файл не создан: данные не пройдут проверку ИФНС");
}

int ShowRsvExport(QWidget *control)
{
    TA17RSV_exp *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
