/*
 * Lists the rows of dm->qV_P11 on three column pages and opens the card TV_P11_bk on them.
 * FormShow builds the grid, reopens the query with the bag's STS_ and locates the bag's NMR. The
 * year plays no part in the query; ShowCard only passes it on to the card.
 */
#include "core/books/v_p11_fm.h"

#include "core/books/v_p11_bk.h"
#include "core/dm.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

TV_P11_fm::TV_P11_fm(QWidget *owner, const QVariant &god) : TList_fm(owner), God(god)
{
}

void TV_P11_fm::FormShow()
{
    PlaceWindow(QStringLiteral("  Льготные условия стажа"), 360);
    SetupGrid(true);
    struct Page {
        const char *code, *codeTitle, *detail, *detailTitle;
        int detailAlign;
    };
    const Page pages[] = {
        {"P11", "Особые условия труда|основание", "P11A", "Особые условия труда|код позиции списка", 0},
        {"P12", "Исчисление стажа|основание", "P12V_G", "Исчисление стажа|единица измерения", 1},
        {"P13", "Досрочное НазнПенсии|основание", "P13V_G", "Досрочное НазнПенсии|единица измерения", 1},
    };
    int tag = 1;
    // A column belongs to one page, so NAM and STS are added again under each tag from 1 to 3.
    for (const Page &pg : pages) {
        AddGridColumn(g, tag, QStringLiteral("NAM"), 0, 0, QStringLiteral("Льготные условия стажа"), QString());
        AddGridColumn(g, tag, QString::fromLatin1(pg.code), 70, 0, QString::fromUtf8(pg.codeTitle), QString());
        AddGridColumn(g, tag, QString::fromLatin1(pg.detail), 160, pg.detailAlign,
                      QString::fromUtf8(pg.detailTitle), QString());
        AddGridColumn(g, tag, QStringLiteral("STS"), 16, 1, QString(), QString());
        ++tag;
    }
    FinishColumns(true);
    SetupActions(kEnt | kIns | kOpe | kDel | kTab | kLeft | kRight | kAll);
    ApplyBookMode(true);

    DataSet = &dm->qV_P11;
    DataSet->close();
    DataSet->setParam(QStringLiteral("STS_"), Prms->GetValue(QStringLiteral("STS_")));
    OpenAndLocate(QStringLiteral("NMR"), false);
    // The grid shows P12V_G and P13V_G, but the caller receives the stored P12V and P13V.
    SetResultFields(QStringLiteral("NMR,NAM,P11,P11A,P12,P12V,P13,P13V"));
    BindGrid();
}

void TV_P11_fm::NewRowDefaults()
{
    // NMR is the key the list is located by, so a new row needs its own.
    DataSet->setValue(QStringLiteral("NMR"), zr_dm->NextId());
}

int TV_P11_fm::ShowCard()
{
    // The bag is local: the card may use it only until ShowBook returns.
    TPrms bag;
    bag.SetValue(QStringLiteral("GOD_"), God);
    TV_P11_bk *bk = nullptr;
    return ShowBook(bk, 1, g, &bag);
}
