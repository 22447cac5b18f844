/*
 * Asks for the first pack number before a report is formed and hands it back through the bag.
 * FormShow binds the dialog to the register, lets the base class set itself up, and then renames
 * the buttons and fills in the proposal.
 */
#include "rsv1/arsv1_pch.h"

#include "core/prms.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"
#include "rsv1/arsv1_dm.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

TARSV1_pch::TARSV1_pch(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("ARSV1_pch"));
    resize(383, 138);
    lCaption = new QLabel(QStringLiteral("Сформировать отчет"), pBlank);
    lCaption->setGeometry(10, 8, 300, 20);
    ePCH1 = new TZRNumberEditEh(pBlank);
    ePCH1->setObjectName(QStringLiteral("ePCH1"));
    ePCH1->setGeometry(120, 40, 70, 22);
    ePCH1->Caption()->CaptionField = false;
    ePCH1->Caption()->setCaption(QStringLiteral("Пачка №"));
    ePCH1->Caption()->setCaptionWidth(100);
    SetupPackNumber(ePCH1);
}

TARSV1_pch::~TARSV1_pch() = default;

int TARSV1_pch::Proposal()
{
    ::DataSet *q = ARSV1_dm->qARSV1;
    // Year and key are both read before the reopen, so they describe the row the dialog was opened
    // for.
    const QString year = q->fieldByName(QStringLiteral("GOD"))->asString().trimmed();
    WaitCursorScope wait;
    // The register shows what the database holds now, on the same row.
    const qint64 nmr = q->fieldByName(QStringLiteral("NMR"))->asString().toLongLong();
    q->reopen();
    return TARSV1_dm::ProposedPack(year, nmr);
}

void TARSV1_pch::FormShow()
{
    DataSet = ARSV1_dm->qARSV1;
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    for (auto [button, action, text] : {std::tuple{bSave, aSave, QStringLiteral("Да")},
                                        std::tuple{bCancel, aCancel, QStringLiteral("Нет")}}) {
        button->setText(text);
        button->setToolTip(text);
        action->setText(text);
        action->setToolTip(text);
    }
    ePCH1->setText(QString::number(Proposal()));
}

void TARSV1_pch::BookSave()
{
    // An entry that gives no number ends here: PCH1 is not set and the base save does not run.
    const std::optional<int> pch = PackNumber(ePCH1);
    if (!pch)
        return;
    // Set before the base save, so the number is in the bag by the time that runs.
    if (Prms)
        Prms->SetValue(QStringLiteral("PCH1"), *pch);
    Tzr_bk::BookSave();
}
