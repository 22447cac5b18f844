/*
 * Edits one row of dm->qV_P14, where the coefficient P14A depends on the code P14. The first
 * FormShow binds the editors; afterwards each change of the code text runs UpdateEditors, which
 * opens or closes the coefficient. PickCode writes a code chosen in TV_P00_fm to the row, and
 * BookSave sets the coefficient of a row without a code to 0 before the base class saves. Updating
 * blocks UpdateEditors during the binding.
 */
#include "core/books/v_p14_bk.h"

#include "core/books/classifiers.h"
#include "core/books/v_p00_fm.h"
#include "core/dm.h"
#include "core/zrcontrols.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"

#include <QLabel>

TV_P14_bk::TV_P14_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("V_P14_bk"));
    resize(415, 149);
    QWidget *p = pBlank;

    lSTS = new QLabel(p);
    lSTS->setObjectName(QStringLiteral("lSTS"));
    lSTS->setGeometry(300, 2, 100, 16);
    lSTS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lSTS->setStyleSheet(QStringLiteral("color: red"));

    eNAM = new TZREditEh(p);
    eNAM->setObjectName(QStringLiteral("eNAM"));
    eNAM->setGeometry(8, 24, 390, 20);
    eNAM->Caption()->CaptionField = false;
    eNAM->Caption()->setCaption(QStringLiteral("Территориальные условия:"));
    eNAM->Caption()->setAnchor(TZRCaption::AnchorTop);

    auto *lP14 = new QLabel(QStringLiteral("код"), p);
    lP14->setGeometry(8, 52, 120, 16);
    eP14 = new TZREditEh(p);
    eP14->setObjectName(QStringLiteral("eP14"));
    eP14->setGeometry(8, 70, 120, 20);
    eP14->Caption()->CaptionField = false;
    eP14->Caption()->setAnchor(TZRCaption::AnchorNone);
    eP14->addEditButton(ZRCaptioned::Ellipsis);

    auto *lP14A = new QLabel(QStringLiteral("районный коэффициент"), p);
    lP14A->setGeometry(150, 52, 200, 16);
    eP14A = new TZRNumberEditEh(p);
    eP14A->setObjectName(QStringLiteral("eP14A"));
    eP14A->setGeometry(150, 70, 60, 20);
    eP14A->Caption()->CaptionField = false;
    eP14A->Caption()->setAnchor(TZRCaption::AnchorNone);

    connect(eP14, &QLineEdit::textChanged, this, [this] { UpdateEditors(); });
}

// The code editor's text still changes while the card's editors are taken apart (its
// data link lets go of the field): by then no card is left to update.
TV_P14_bk::~TV_P14_bk()
{
    // Has to happen here, while the card's own members still exist: the child editors are deleted
    // later, by the base destructor, and their signals would still be connected then.
    disconnect(eP14, nullptr, this, nullptr);
}

void TV_P14_bk::FormShow()
{
    setWindowTitle(QStringLiteral("  Карточка территориальных условий"));
    DataSet = &dm->qV_P14;
    Buttons = bbSave;
    if (!m_setUp) {
        m_setUp = true;
        // Binding and the first base FormShow can change the code text; the counter keeps those
        // signals from switching a coefficient editor that is not set up yet.
        Updating = 1;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupTextEdit(eNAM, QStringLiteral("NAM"), d, true, QString());
        SetupTextEdit(eP14, QStringLiteral("P14"), d, true, QString(), [this] { PickCode(); });
        classifier::KeepTypeable(eP14);
        SetupNumberEdit(eP14A, QStringLiteral("P14A"), d, true, 4, 2);
        // No file takes a coefficient outside 0,00–2,00 (2,00 only for periods before
        // 2002; the periods of later years take up to 1,00).
        eP14A->MinValue = Decimal();
        eP14A->MaxValue = Decimal::fromInt(2);
        Tzr_bk::FormShow();
        Updating = 0;
    } else {
        Tzr_bk::FormShow();
    }
    // Set at every showing because the card may now stand on another row; an empty text removes
    // the earlier mark.
    lSTS->setText(DataSet->value(QStringLiteral("STS")).toString() == QLatin1String("#")
                      ? QStringLiteral("отключен")
                      : QString());
    UpdateEditors();
}

void TV_P14_bk::UpdateEditors()
{
    if (Updating != 0)
        return;
    ++Updating;
    // Goes by the text on screen, so the coefficient opens while a code is being typed; a text of
    // blanks closes it.
    if (eP14->text().trimmed().isEmpty())
        DisableNumberEdit(eP14A);
    else
        EnableNumberEdit(eP14A);
    --Updating;
}

void TV_P14_bk::PickCode()
{
    // A card opened without a bag asks for the code list with a null year.
    const QVariant god = Prms ? Prms->GetValue(QStringLiteral("GOD_")) : QVariant();
    auto *fm = new TV_P00_fm(this, QStringLiteral("P14"), god, DataSet->value(QStringLiteral("P14")));
    fm->exec();
    const QVariant code = fm->Prms->GetValue(QStringLiteral("P00"));
    delete fm;
    // Null means nothing was chosen: the row keeps its code and does not enter edit mode.
    if (code.isNull())
        return;
    if (!DataSet->isEditing())
        DataSet->edit();
    DataSet->setValue(QStringLiteral("P14"), code);
    // Brings the coefficient editor in line even if the stored code did not change the edit's
    // text.
    UpdateEditors();
}

void TV_P14_bk::BookSave()
{
    if (VarToTrimmedStr(DataSet->value(QStringLiteral("P14"))).isEmpty()) {
        // A coefficient belongs to a code: without one it is stored as 0.
        const QVariant p14a = DataSet->value(QStringLiteral("P14A"));
        // Null and zero are told apart: a null or 1.15 is replaced by 0, while a stored 0.00 is
        // left alone and does not put the row into edit mode. The null test comes first, so only a
        // real value is compared as a decimal.
        if (p14a.isNull() || !DataSet->fieldByName(QStringLiteral("P14A"))->asDecimal().isZero()) {
            if (!DataSet->isEditing())
                DataSet->edit();
            DataSet->setValue(QStringLiteral("P14A"), Decimal().toVariant());
        }
    }
    // Runs last, so that the coefficient set to 0 above is saved with the row.
    classifier::SaveRefusingDuplicate(QStringLiteral("UNQ$V_P14"), [this] { Tzr_bk::BookSave(); });
}
