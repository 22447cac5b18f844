/*
 * Lists the activity codes and edits one of them on a small card, both working on the shared
 * dataset dm->qS_OKVED. The list reloads the dataset and gives a new row its key; ShowCard then
 * opens the card, which binds its two editors to the same current row. Saving goes through a
 * helper that is told which unique constraint guards the code.
 */
#include "core/books/s_okved_fm.h"

#include "core/books/classifiers.h"
#include "core/dm.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

void TS_OKVED_fm::FormShow()
{
    PlaceWindow(QStringLiteral("  ОКВЭД"), 360);
    SetupGrid(true);
    AddGridColumn(g, 0, QStringLiteral("OKVED"), 60, 0, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("NAM"), 0, 0, QStringLiteral("Наименование"), QString());
    FinishColumns(false);
    SetupActions(kEnt | kIns | kOpe | kDel | kAll);
    ApplyBookMode(false);

    DataSet = &dm->qS_OKVED;
    // The dataset is shared, so rows left from an earlier use are dropped before the list is
    // loaded.
    DataSet->close();
    OpenAndLocate(QStringLiteral("OKVED"), true);
    SetResultFields(QStringLiteral("NMR,OKVED,NAM"));
    BindGrid();
}

void TS_OKVED_fm::NewRowDefaults()
{
    // The card has no editor for NMR, so the key has to be put into the new row here.
    DataSet->setValue(QStringLiteral("NMR"), zr_dm->NextId());
}

int TS_OKVED_fm::ShowCard()
{
    TS_OKVED_bk *bk = nullptr;
    return ShowBook(bk, 1, g, nullptr);
}

// --- card -------------------------------------------------------------------------------

TS_OKVED_bk::TS_OKVED_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("S_OKVED_bk"));
    resize(420, 120);
    QWidget *p = pBlank;
    eOKVED = new TZREditEh(p);
    eOKVED->setObjectName(QStringLiteral("eOKVED"));
    eOKVED->setGeometry(60, 8, 80, 20);
    eOKVED->Caption()->CaptionField = false;
    eOKVED->Caption()->setCaption(QStringLiteral("ОКВЭД"));
    eOKVED->Caption()->setCaptionWidth(54);
    eNAM = new TZREditEh(p);
    eNAM->setObjectName(QStringLiteral("eNAM"));
    eNAM->setGeometry(6, 36, 400, 20);
    eNAM->Caption()->CaptionField = false;
    eNAM->Caption()->setAnchor(TZRCaption::AnchorNone);
}

void TS_OKVED_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Карточка ОКВЭД"));
    DataSet = &dm->qS_OKVED;
    Buttons = bbSave;
    // Mask and field binding are done once per card object; a repeated show goes straight to the
    // base FormShow.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        eOKVED->MaskMinimum = 2;   // a code of any level: 01, 01.1, 01.11 ...
        SetupTextEdit(eOKVED, QStringLiteral("OKVED"), d, true, QStringLiteral("99.99.99"));
        SetupTextEdit(eNAM, QStringLiteral("NAM"), d, true, QString());
    }
    Tzr_bk::FormShow();
}

void TS_OKVED_bk::BookSave()
{
    // The base save runs inside the helper as a callback. The Tzr_bk:: prefix is needed: a plain
    // BookSave() would call this override again without end.
    classifier::SaveRefusingDuplicate(QStringLiteral("UNQ$S_OKVED"), [this] { Tzr_bk::BookSave(); });
}
