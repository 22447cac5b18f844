/*
 * Shows one person of a report in a card bound to the person list, and opens the employee book's
 * card for a given employee. The constructor only builds the edits; they are bound to fields at
 * the first showing. The employee card works on the shared query dm->qPASPO, which is reopened for
 * it and closed again afterwards.
 */
#include "ndfl/szvm/a16szvma_bk.h"

#include "core/books/s_paspo_bk.h"
#include "core/dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "ndfl/szvm/a16szvm_dm.h"
#include "platform/db/dataset.h"

#include <QVariant>

TA16SZVMA_bk::TA16SZVMA_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16SZVMA_bk"));
    resize(420, 250);
    struct Row { TZREditEh **edit; const char *name; const char *caption; };
    eNPP = new TZRNumberEditEh(pBlank);
    eNPP->setObjectName(QStringLiteral("eNPP"));
    eNPP->setGeometry(110, 8, 60, 22);
    eNPP->Caption()->CaptionField = false;
    eNPP->Caption()->setCaption(QStringLiteral("№ п/п"));
    eNPP->Caption()->setCaptionWidth(100);
    int y = 38;
    // Each row holds the address of a member pointer, so one loop creates the five edits and
    // stores them in their members. Their tops run from 38 to 158 in steps of 30.
    for (const Row &r : {Row{&eFM, "eFM", "Фамилия"}, Row{&eIM, "eIM", "Имя"}, Row{&eOT, "eOT", "Отчество"},
                         Row{&eNST, "eNST", "СНИЛС"}, Row{&eINN, "eINN", "ИНН"}}) {
        auto *e = new TZREditEh(pBlank);
        e->setObjectName(QLatin1String(r.name));
        e->setGeometry(110, y, 280, 22);
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(QString::fromUtf8(r.caption));
        e->Caption()->setCaptionWidth(100);
        *r.edit = e;
        y += 30;
    }
}

void TA16SZVMA_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Сведения о застрахованном лице"));
    DataSet = A16SZVM_dm->qA16SZVM_DOC;
    Buttons = bbClose;
    // The edits are bound once; later showings only set the title, data set and buttons again.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupNumberEdit(eNPP, QStringLiteral("NPP"), d, false, 4, 0);
        SetupTextEdit(eFM, QStringLiteral("FM"), d, false, QString());
        SetupTextEdit(eIM, QStringLiteral("IM"), d, false, QString());
        SetupTextEdit(eOT, QStringLiteral("OT"), d, false, QString());
        SetupTextEdit(eNST, QStringLiteral("NST"), d, false, QStringLiteral("999-999-999 99"));
        SetupTextEdit(eINN, QStringLiteral("INN"), d, false, QString());
    }
    Tzr_bk::FormShow();
}

int ShowSzvmPersonCard(QWidget *control)
{
    TA16SZVMA_bk *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}

void ShowSzvmEmployeeCard(QWidget *control, const QVariant &ins)
{
    ::DataSet &paspo = dm->qPASPO;
    // Closing first makes the open below run the query anew with STS_ null, even if it was already
    // open.
    paspo.close();
    paspo.setParam(QStringLiteral("STS_"), QVariant());
    paspo.open();
    // The guard closes the query on every way out, including the early return and an exception, so
    // callers must not expect it to stay open.
    struct Close { ::DataSet &ds; ~Close() { ds.close(); } } closer{paspo};
    // An employee missing from the result opens no card and gives no message.
    if (!paspo.locate(QStringLiteral("INS"), ins))
        return;
    TS_PASPO_bk *bk = nullptr;
    ShowBook(bk, 0, control, nullptr);
}
