/*
 * Shows the codes of one list type as a two-page picker, and a single code as a card. The
 * constructor only stores the type, the year and the present code; FormShow turns them into the
 * caption, the query parameters and the key to locate, so later changes to these members have no
 * effect until the form is shown again. List and card share the dataset dm->qV_P00, which is how
 * the card finds the row the list stands on.
 */
#include "core/books/v_p00_fm.h"

#include "core/books/classifiers.h"
#include "core/dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/ui/dbgrid.h"

#include <QHash>

namespace {

struct ListType {
    const char *caption;
    const char *codeTitle;
};

const QHash<QString, ListType> &listTypes()
{
    static const QHash<QString, ListType> types = {
        {QStringLiteral("P10"), {"  ПрерывСтажа", "Основание"}},
        {QStringLiteral("P11"), {"  ОсобыеУслТруда", "Основание"}},
        {QStringLiteral("P12"), {"  ИсчислениеСтажа", "Основание"}},
        {QStringLiteral("P13"), {"  ДосрНазнПенсии", "Основание"}},
        {QStringLiteral("P14"), {"  ТеррУсловия", "Код"}},
        {QStringLiteral("P15"), {"  ВидДеятельн", "Код"}},
        {QStringLiteral("P16"), {"  КодИсч", "Код"}},
    };
    return types;
}

} // namespace

TV_P00_fm::TV_P00_fm(QWidget *owner, const QString &t, const QVariant &god, const QVariant &current)
    : TList_fm(owner), T(t), God(god), Current(current)
{
}

QString TV_P00_fm::CaptionOf(const QString &t)
{
    // The lookup is exact and case-sensitive: "P14" gives "  ТеррУсловия", while "p14" or an
    // unlisted type gives an empty caption and not an error.
    const auto it = listTypes().constFind(t);
    return it == listTypes().cend() ? QString() : QString::fromUtf8(it->caption);
}

QString TV_P00_fm::CodeTitleOf(const QString &t)
{
    const auto it = listTypes().constFind(t);
    return it == listTypes().cend() ? QString() : QString::fromUtf8(it->codeTitle);
}

void TV_P00_fm::FormShow()
{
    PlaceWindow(CaptionOf(T), 180);
    SetupGrid(false);
    AddGridColumn(g, 1, QStringLiteral("P00"), 0, 0, CodeTitleOf(T), QString());
    AddGridColumn(g, 2, QStringLiteral("NAM"), 0, 0, QStringLiteral("Наименование"), QString());
    FinishColumns(false);
    SetupActions(kEnt | kOpe | kLeft | kRight);

    DataSet = &dm->qV_P00;
    // The dataset is shared and may still be open from a showing with another type or year;
    // closing it first makes the open below run with the new parameters.
    DataSet->close();
    DataSet->setParam(QStringLiteral("T_"), T);
    DataSet->setParam(QStringLiteral("GOD_"), classifier::YearParam(God));
    // The present code is located like a bag's key input; the result below resets it.
    Prms->SetValue(QStringLiteral("P00"), Current);
    // Locating comes before SetResultFields because until then the bag's P00 is still the search
    // key.
    OpenAndLocate(QStringLiteral("P00"), true);
    SetResultFields(QStringLiteral("P00"));
    BindGrid();
}

int TV_P00_fm::ShowCard()
{
    TV_P00_bk *bk = nullptr;
    // The card gets no bag: everything it shows comes from the current row.
    return ShowBook(bk, 1, g, nullptr);
}

// --- card -------------------------------------------------------------------------------

namespace {

// The x given is that of the edit itself, not of its caption. So eGD1 ends at 96 + 50 = 146, and
// the 40 pixels up to eGD2 at 186 leave room for the 30 wide caption "по".
TZREditEh *captionedEdit(QWidget *parent, const char *name, const QString &caption, int captionWidth,
                         int x, int y, int w)
{
    auto *e = new TZREditEh(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(x, y, w, 20);
    e->Caption()->CaptionField = false;
    e->Caption()->setCaption(caption);
    e->Caption()->setCaptionWidth(captionWidth);
    return e;
}

} // namespace

TV_P00_bk::TV_P00_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("V_P00_bk"));
    resize(420, 150);
    QWidget *p = pBlank;
    eP00 = captionedEdit(p, "eP00", QStringLiteral("Код"), 90, 96, 8, 110);
    eGD1 = captionedEdit(p, "eGD1", QStringLiteral("действует с"), 90, 96, 36, 50);
    eGD2 = captionedEdit(p, "eGD2", QStringLiteral("по"), 30, 186, 36, 50);
    eNAM = captionedEdit(p, "eNAM", QStringLiteral("Наимен"), 90, 96, 64, 300);
}

void TV_P00_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Карточка"));
    DataSet = &dm->qV_P00;
    Buttons = bbClose;
    // The editors are bound once per card; a repeated showing only renews the title, dataset and
    // buttons.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupTextEdit(eP00, QStringLiteral("P00"), d, false, QString());
        SetupTextEdit(eGD1, QStringLiteral("GD1"), d, false, QString());
        SetupTextEdit(eGD2, QStringLiteral("GD2"), d, false, QString());
        SetupTextEdit(eNAM, QStringLiteral("NAM"), d, false, QString());
    }
    Tzr_bk::FormShow();
}
