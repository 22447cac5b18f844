/*
 * Shows the employees in a list that serves both for choosing one and for keeping the book.
 * FormShow builds the grid columns, hands the "STS_" input to dm->qPASPO and makes the employee
 * given by "INS" current. A new row gets its defaults and two numbers from database procedures
 * before the card edits it. PickEmployee and OpenEmployeeBook are the two ways in, and they differ
 * in what they put into the window's bag before exec().
 */
#include "core/books/s_paspo_fm.h"

#include "core/books/s_paspo_bk.h"
#include "core/dm.h"
#include "core/main_fm.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

namespace {

// The output of a key procedure of the employees (PASPO_NXT_INS, PASPO_NXT_SPN)
// through the connection's procedure object.
QVariant procedureOutput(const QString &procedure, const QString &output)
{
    // One procedure object is shared through the connection, so it is closed before use and again
    // afterwards. The output has to be read between execute() and the last close().
    Query &sp = zr_dm->sp;
    sp.close();
    sp.prepare(QStringLiteral("execute procedure ") + procedure);
    sp.execute();
    const QVariant v = sp.value(output);
    sp.close();
    return v;
}

} // namespace

void TS_PASPO_fm::FormShow()
{
    PlaceWindow(QStringLiteral("  Работники"), 360);
    SetupGrid(true);
    AddGridColumn(g, 0, QStringLiteral("FIO_G"), 0, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 1, QStringLiteral("DR_G"), 73, 1, QStringLiteral("ДатаРожд"), QString());
    AddGridColumn(g, 1, QStringLiteral("STS"), 16, 0, QString(), QString());
    AddGridColumn(g, 2, QStringLiteral("SPN"), 73, 2, QStringLiteral("Спр:№"), QStringLiteral("# "));
    AddGridColumn(g, 2, QStringLiteral("STS"), 16, 0, QString(), QString());
    FinishColumns(false);
    SetupActions(kEnt | kIns | kOpe | kDel | kTab | kLeft | kRight | kAll);
    ApplyBookMode(true);

    DataSet = &dm->qPASPO;
    DataSet->close();
    // The parameter is set while the dataset is closed, so the opening that follows already uses
    // it.
    DataSet->setParam(QStringLiteral("STS_"), Prms->GetValue(QStringLiteral("STS_")));
    OpenAndLocate(QStringLiteral("INS"), false);
    SetResultFields(QStringLiteral("INS,FM,IM,OT"));
    BindGrid();
}

// Repeated calls alternate: a null mark gives "#", "#" gives an empty text, and an empty text
// gives "#" again.
QVariant TS_PASPO_fm::NextStatus(const QVariant &sts) const
{
    // The employee rule: "#" switches on, anything else (a missing mark too) off.
    if (!sts.isNull() && sts.toString() == QLatin1String("#"))
        return QString();
    return QStringLiteral("#");
}

void TS_PASPO_fm::NewRowDefaults()
{
    DataSet->setValue(QStringLiteral("MG"), QStringLiteral("m"));
    DataSet->setValue(QStringLiteral("KUDL"), QStringLiteral("21"));
    DataSet->setValue(QStringLiteral("GRA"), QStringLiteral("643"));
    // Both numbers come from the database when the row is created, so the card opens with them
    // already in the row.
    DataSet->setValue(QStringLiteral("SPN"), procedureOutput(QStringLiteral("PASPO_NXT_SPN"), QStringLiteral("SPN_NXT")));
    DataSet->setValue(QStringLiteral("INS"), procedureOutput(QStringLiteral("PASPO_NXT_INS"), QStringLiteral("INS_NXT")));
}

int TS_PASPO_fm::ShowCard()
{
    TS_PASPO_bk *bk = nullptr;
    return ShowBook(bk, 1, g, nullptr);
}

QVariant PickEmployee(QWidget *owner)
{
    auto *fm = new TS_PASPO_fm(owner);
    fm->Prms->SetValue(QStringLiteral("STS_"), QString());
    if (Main_fm)
        fm->Prms->SetValue(QStringLiteral("INS"), Main_fm->Prms->GetValue(QStringLiteral("INS")));
    fm->exec();
    const QVariant ins = fm->Prms->GetValue(QStringLiteral("INS"));
    fm->deleteLater();
    // A null result leaves the remembered employee alone, so closing the list without a choice
    // does not lose the preselection for the next picker.
    if (!ins.isNull() && Main_fm)
        Main_fm->Prms->SetValue(QStringLiteral("INS"), ins);
    return ins;
}

void OpenEmployeeBook()
{
    auto *fm = new TS_PASPO_fm(Main_fm);
    // Has to be in the bag before exec(), as the window reads its inputs while it is being shown.
    // Nothing is read back, so the remembered employee does not change.
    fm->Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
    fm->exec();
    fm->deleteLater();
}
