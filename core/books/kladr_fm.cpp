/*
 * Supplies the show steps for three lists built on TList_fm: regions from a dataset of dm, objects
 * and streets of the classifier from the datasets of sp_dm. Each FormShow() sets up window, grid
 * and keys, closes the shared dataset, gives it parameters, then has OpenAndLocate() open it at
 * the row named in Prms. The order at the end matters: the same names serve as input and output,
 * so SetResultFields() may blank them only after the locate. sp_dm must point to a live module
 * before either classifier list is shown.
 */
#include "core/books/kladr_fm.h"

#include "core/books/kladr_dm.h"
#include "core/dm.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// A null level and a text that is no number both give 0, which matches no case of the switch below
// and adds no index column; " 6" gives 6 because of the trim.
int levelOf(const QVariant &v)
{
    return v.isNull() ? 0 : v.toString().trimmed().toInt();
}

} // namespace

// --- regions ----------------------------------------------------------------------------

TS_REG_fm::TS_REG_fm(QWidget *owner) : TList_fm(owner)
{
    aInd = new QAction(this);
    aInd->setObjectName(QStringLiteral("aInd"));
    auto *hint = new QLabel(QStringLiteral(" ~"), p2);
    auto *hint2 = new QLabel(QStringLiteral("i-"), p2);
    lInd = new QLabel(QStringLiteral("Код"), p2);
    lInd->setObjectName(QStringLiteral("lInd"));
    // The base constructor gave p2 a QHBoxLayout that ends in a stretch, so the cast holds and
    // these labels land at the right edge.
    auto *lay = static_cast<QHBoxLayout *>(p2->layout());
    lay->addWidget(hint);
    lay->addWidget(hint2);
    lay->addWidget(lInd);
}

void TS_REG_fm::FormShow()
{
    PlaceWindow(QStringLiteral("  Регионы"), 419);
    SetupGrid(false, true);
    AddGridColumn(g, 0, QStringLiteral("REG"), 32, 1, QStringLiteral("Код"), QString());
    AddGridColumn(g, 0, QStringLiteral("NAM"), 0, 0, QStringLiteral("Регион"), QString());
    FinishColumns(false);
    SetupActions(kEnt);
    // Bound after SetupActions(), which empties alGrid and would drop this action from it.
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_I), aInd, [this] { Guarded([this] { SwitchOrder(); }); },
               nullptr, QStringLiteral("Индекс"));
    addAction(aInd);
    alGrid.append(aInd);

    DataSet = &dm->qS_REG;
    DataSet->close();
    // The dataset outlives the window and may still hold NAM from an earlier SwitchOrder(), so
    // order and label are both set back to the code.
    DataSet->setParam(QStringLiteral("SRT_"), QStringLiteral("REG"));
    lInd->setText(QStringLiteral("Код"));
    OpenAndLocate(QStringLiteral("REG"), true);
    SetResultFields(QStringLiteral("REG,NAM"));
    BindGrid();
}

void TS_REG_fm::SwitchOrder()
{
    // The parameter itself remembers the present order; there is no separate flag to keep in step.
    const bool byCode = DataSet->param(QStringLiteral("SRT_")).toString() == QLatin1String("REG");
    const QString order = byCode ? QStringLiteral("NAM") : QStringLiteral("REG");
    lInd->setText(byCode ? QStringLiteral("Регион") : QStringLiteral("Код"));
    // Typing searches in the column of the new order.
    const int column = byCode ? 1 : 0;
    // Read before the close, so the same region can be found again at its new place in the other
    // order.
    const QVariant region = DataSet->isEmpty() ? QVariant() : DataSet->value(QStringLiteral("REG"));
    DataSet->setParam(QStringLiteral("SRT_"), order);
    DataSet->close();
    DataSet->open();
    if (!region.isNull())
        DataSet->locate(QStringLiteral("REG"), region);
    if (g->model() && DataSet->recNo() >= 0)
        g->setCurrentIndex(g->model()->index(DataSet->recNo(), column));
}

// --- districts, cities, settlements -------------------------------------------------------

void Tsp_KLADR_fm::FormShow()
{
    const int lev = levelOf(Prms->GetValue(QStringLiteral("_lev")));
    const QString c = Prms->GetValue(QStringLiteral("COD_")).toString();
    QString title, cod2, cod3;
    // Levels 2, 3 and 4 expect 2, 5 and 8 characters in COD_ and pad them to the 11 of a code:
    // "50" at level 2 gives "50___000000" and "50000000000", "50001" at level 3 gives
    // "50001___000" and "50001000000". Level 6 passes the code unchanged.
    switch (lev) {
    case 2:
        title = QStringLiteral("Район");
        cod2 = c + QStringLiteral("___000000");
        cod3 = c + QStringLiteral("000000000");
        break;
    case 3:
        title = QStringLiteral("Город");
        cod2 = c + QStringLiteral("___000");
        cod3 = c + QStringLiteral("000000");
        break;
    case 4:
        title = QStringLiteral("Насел.пункт");
        cod2 = c + QStringLiteral("___");
        cod3 = c + QStringLiteral("000");
        break;
    case 6:
        title = QStringLiteral("Наименование");
        cod2 = c;
        cod3 = QString();
        break;
    default:
        break;
    }
    PlaceWindow(QStringLiteral("  Справочник"), 200);
    SetupGrid(false);
    AddGridColumn(g, 0, QStringLiteral("NAM"), 0, 0, title, QString());
    if (lev == 6)
        AddGridColumn(g, 0, QStringLiteral("IND"), 50, 1, QStringLiteral("Индекс"), QString());
    FinishColumns(false);
    SetupActions(kEnt);

    DataSet = &sp_dm->qKLADR;
    DataSet->close();
    DataSet->setParam(QStringLiteral("COD_"), c);
    DataSet->setParam(QStringLiteral("COD2_"), cod2);
    DataSet->setParam(QStringLiteral("COD3_"), cod3);
    OpenAndLocate(QStringLiteral("NAM"), true);
    SetResultFields(QStringLiteral("NAM,IND"));
    BindGrid();
}

// --- streets ------------------------------------------------------------------------------

void Tsp_STREET_fm::FormShow()
{
    const int lev = levelOf(Prms->GetValue(QStringLiteral("_lev")));
    PlaceWindow(QStringLiteral("  Справочник"), 419);
    SetupGrid(false);
    AddGridColumn(g, 0, QStringLiteral("NAM"), 0, 0, QStringLiteral("Улица"), QString());
    if (lev == 6)
        AddGridColumn(g, 0, QStringLiteral("IND"), 50, 1, QStringLiteral("Индекс"), QString());
    FinishColumns(false);
    SetupActions(kEnt);

    DataSet = &sp_dm->qSTREET;
    DataSet->close();
    DataSet->setParam(QStringLiteral("COD_"), Prms->GetValue(QStringLiteral("COD_")).toString());
    OpenAndLocate(QStringLiteral("NAM"), true);
    SetResultFields(QStringLiteral("NAM,IND"));
    BindGrid();
}
