/*
 * Ties the general export dialog to the current 2-NDFL register: the row and the file name come
 * from the module's queries, and the writing goes to ExportNdfl2File, whose refusals appear under
 * this dialog's headline.
 */
#include "ndfl/ndfl2/a10ndfl2_exp.h"

#include "core/zrforms.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2_exp_class.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "platform/db/dataset.h"

TA10NDFL2_exp::TA10NDFL2_exp(QWidget *parent) : TExport_bk(parent)
{
    setObjectName(QStringLiteral("A10NDFL2_exp"));
}

::DataSet *TA10NDFL2_exp::ReportRow()
{
    ::DataSet *h = A10NDFL2_dm->qA10NDFL2;
    // Closed before the parameter changes, so that opening reads the row of the current register
    // and not one left from an earlier register.
    h->close();
    h->setParam(QStringLiteral("NMR_"), ANDFL2_dm->qANDFL2->value(QStringLiteral("NMR")));
    h->open();
    return h;
}

QString TA10NDFL2_exp::ReportFileName()
{
    ::DataSet *reg = ANDFL2_dm->qANDFL2;
    return reg->fieldByName(QStringLiteral("FNM1"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM2"))->asString() + QLatin1Char('_')
           + reg->fieldByName(QStringLiteral("FNM3"))->asString();
}

TRefusals TA10NDFL2_exp::WriteFile(const QString &folder)
{
    return ExportNdfl2File(folder);
}

QString TA10NDFL2_exp::RefusalHeadline() const
{
    return QStringLiteral("Файл не создан: данные не пройдут проверку ИФНС");
}

int ShowNdfl2Export(QWidget *control)
{
    TA10NDFL2_exp *bk = nullptr;
    const int result = ShowBook(bk, 0, control, nullptr);
    // ReportRow leaves this query open, so it is closed here whatever result the dialog gave.
    A10NDFL2_dm->qA10NDFL2->close();
    return result;
}
