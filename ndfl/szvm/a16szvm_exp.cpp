/*
 * Fits the common export dialog to this report by supplying the report row, the file name, the
 * writing and the headline for refusals; the data come from the register row that is current when
 * the dialog asks.
 */
#include "ndfl/szvm/a16szvm_exp.h"

#include "core/zrforms.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "ndfl/szvm/a16szvm_exp_class.h"
#include "ndfl/szvm/aszvm_dm.h"
#include "platform/db/dataset.h"

TA16SZVM_exp::TA16SZVM_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A16SZVM_exp"));
}

::DataSet *TA16SZVM_exp::ReportRow()
{
    ::DataSet *rep = A16SZVM_dm->qA16SZVM;
    // Closed first so that the new NMR_ takes effect on opening.
    rep->close();
    rep->setParam(QStringLiteral("NMR_"), ASZVM_dm->qASZVM->value(QStringLiteral("NMR")));
    rep->open();
    return rep;
}

QString TA16SZVM_exp::ReportFileName()
{
    ::DataSet *reg = ASZVM_dm->qASZVM;
    // Values A, B and C give A_B_C; FilePath adds the extension later.
    return reg->fieldByName(QStringLiteral("FNM1"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM2"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("GUID"))->asString();
}

TRefusals TA16SZVM_exp::WriteFile(const QString &folder)
{
    return ExportSzvmFile(folder, FileName);
}

QString TA16SZVM_exp::RefusalHeadline() const
{
    return QStringLiteral("Файл не создан: данные не пройдут проверку ПФР");
}

int ShowSzvmExport(QWidget *control)
{
    TA16SZVM_exp *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
