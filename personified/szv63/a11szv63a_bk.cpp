/*
 * Lays out the card's controls in code, binds them to the current row of qA11SZV63A and leads a
 * new row through three choices before amounts can be entered. The constructor only creates and
 * places the controls; FormShow reads the register row's state, binds the controls on the first
 * showing and then lets the base class show the card. BookOpenInsert fills in SVE, KAT and DGV one
 * after another and closes the card when a choice is missing or the combination already exists.
 * Formed, read from the register row's STS, governs both the editing of the months and whether
 * BookSave writes. ApplyRecordType runs after showing and again after the choices, since both can
 * settle the record type.
 */
#include "personified/szv63/a11szv63a_bk.h"
#include "personified/field_values.h"

#include "core/dbrefusal.h"
#include "core/books/v_kat_fm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/avertan_dm.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/query.h"

#include <QLabel>
#include <QTimer>

namespace {


using fieldvalues::isNull;

// Two digits, so 3 gives "03": the same suffix names the editor eV03 and the field V03.
QString mm(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

const char *const monthNames[12] = {"янв", "фев", "мар", "апр", "май", "июн",
                                    "июл", "авг", "сен", "окт", "ноя", "дек"};

} // namespace

TA11SZV63A_bk::TA11SZV63A_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A11SZV63A_bk"));
    resize(520, 520);
    // The widgets these helpers create are children of pBlank, which deletes them; the pointers
    // kept in the card own nothing.
    auto label = [this](const QString &text, int x, int y, int w = 80) {
        auto *l = new QLabel(text, pBlank);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    auto text = [this](const char *name, int x, int y, int w) {
        auto *t = new TDBText(pBlank);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(x, y, w, 20);
        t->setStyleSheet(QStringLiteral("color: blue"));
        return t;
    };
    auto number = [this](const QString &name, int x, int y, int w = 100) {
        auto *e = new TZRNumberEditEh(pBlank);
        e->setObjectName(name);
        e->setGeometry(x, y, w, 22);
        e->Caption()->CaptionField = false;
        return e;
    };
    auto edit = [this](const char *name, const QString &caption, int x, int y, int w) {
        auto *e = new TZREditEh(pBlank);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(caption);
        e->Caption()->setCaptionWidth(70);
        return e;
    };
    tSVE = text("tSVE", 8, 4, 80);
    tKAT = text("tKAT", 100, 4, 80);
    tDGV = text("tDGV", 190, 4, 150);
    label(QStringLiteral("Всего"), 80, 28, 100);
    label(QStringLiteral("База ОПС"), 190, 28, 100);
    // Rows are 26 pixels apart from 50 down: March (m = 2) stands at 102 and gets the editors eV03
    // and eS03.
    for (int m = 0; m < 12; ++m) {
        label(QString::fromUtf8(monthNames[m]), 30, 50 + m * 26, 40);
        eV[m] = number(QStringLiteral("eV") + mm(m + 1), 80, 50 + m * 26);
        eS[m] = number(QStringLiteral("eS") + mm(m + 1), 190, 50 + m * 26);
        // A month's amounts are named by the month and the column.
        NameTableCell(eV[m], QString::fromUtf8(monthNames[m]), QStringLiteral("Всего"));
        NameTableCell(eS[m], QString::fromUtf8(monthNames[m]), QStringLiteral("База ОПС"));
    }
    // The totals stand at 50 + 312 + 4 = 366, four pixels lower than a thirteenth month row would.
    // The label stays empty until FormShow knows the year.
    lItogo = label(QString(), 8, 50 + 12 * 26 + 4, 72);
    lItogo->setObjectName(QStringLiteral("lItogo"));
    eVPL = number(QStringLiteral("eVPL"), 80, 50 + 12 * 26 + 4);
    eSOP = number(QStringLiteral("eSOP"), 190, 50 + 12 * 26 + 4);
    // The person's details to the right, their captions clear of the amounts: a
    // caption over the "База ОПС" column would cut its rows short.
    ePCH = edit("ePCH", QStringLiteral("Пачка"), 380, 50, 60);
    eNZL = edit("eNZL", QStringLiteral("п/п"), 380, 76, 60);
    eNST = edit("eNST", QStringLiteral("СНИЛС"), 380, 128, 120);
    eFM = edit("eFM", QStringLiteral("Фамилия"), 380, 154, 120);
    eIM = edit("eIM", QStringLiteral("Имя"), 380, 180, 120);
    eOT = edit("eOT", QStringLiteral("Отчество"), 380, 206, 120);
}

void TA11SZV63A_bk::FormShow()
{
    // Read first, because the buttons and the editable flag of the month editors below are derived
    // from it.
    Formed = ReportRegister()->value(QStringLiteral("STS")).toString() == QLatin1String("*");
    DataSet = A11SZV63_dm->qA11SZV63A;
    setWindowTitle(QStringLiteral("  Сумма выплат и вознаграждений"));
    Buttons = Formed ? bbClose : bbSave;
    // Binding is done once per card, so the editable flag given to the month editors is that of
    // the first showing. The year label below is outside the block and follows the register row at
    // each showing.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        SetupDBText(tDGV, QStringLiteral("DGV_G"), d);
        SetupDBText(tSVE, QStringLiteral("SVE_G"), d);
        SetupDBText(tKAT, QStringLiteral("KAT"), d);
        for (int m = 0; m < 12; ++m) {
            // Field names count months from 1 while the arrays count from 0: eV[0] is bound to V01
            // and eS[11] to S12. The totals and the person's details are bound read only whatever
            // the state of the report.
            SetupNumberEdit(eV[m], QStringLiteral("V") + mm(m + 1), d, !Formed, 9, 2);
            SetupNumberEdit(eS[m], QStringLiteral("S") + mm(m + 1), d, !Formed, 9, 2);
        }
        SetupNumberEdit(eVPL, QStringLiteral("VPL"), d, false, 9, 2);
        SetupNumberEdit(eSOP, QStringLiteral("SOP"), d, false, 9, 2);
        for (auto [e, f] : {std::pair{ePCH, "PCH"}, std::pair{eNZL, "NZL"}, std::pair{eNST, "NST"},
                            std::pair{eFM, "FM"}, std::pair{eIM, "IM"}, std::pair{eOT, "OT"}})
            SetupTextEdit(e, QLatin1String(f), d, false, QString());
    }
    lItogo->setText(QStringLiteral("Итого за ") + ReportRegister()->fieldByName(QStringLiteral("GOD"))->asString().trimmed());
    NameTableCell(eVPL, lItogo->text(), QStringLiteral("Всего"));
    NameTableCell(eSOP, lItogo->text(), QStringLiteral("База ОПС"));
    Tzr_bk::FormShow();
    // Comes last, so that the record type has the final word over the editable state set by the
    // binding above.
    ApplyRecordType();
}

// A formed report's editors are left as FormShow bound them, read only. In an unformed one a type
// other than "1", "2" or "3", such as that of a new row not yet completed, changes nothing.
void TA11SZV63A_bk::ApplyRecordType()
{
    if (Formed)
        return;
    const QString sve = DataSet->fieldByName(QStringLiteral("SVE"))->asString();
    if (sve == QLatin1String("1")) {
        for (int m = 0; m < 12; ++m) {
            DisableNumberEdit(eV[m]);
            DisableNumberEdit(eS[m]);
        }
    } else if (sve == QLatin1String("2") || sve == QLatin1String("3")) {
        for (int m = 0; m < 12; ++m) {
            EnableNumberEdit(eV[m]);
            EnableNumberEdit(eS[m]);
        }
    }
}

void TA11SZV63A_bk::BookOpenInsert()
{
    // The flag is set on the first call and never reset, so the choices are asked once per card
    // and a call arriving while one of the choice windows is open returns at once.
    if (m_completing)
        return;
    m_completing = true;
    ::DataSet *a = DataSet;
    // The card is closed from the event loop, after the current call has returned, instead of from
    // inside its own opening. With the card as the timer's context, the call is dropped if the
    // card is destroyed first.
    auto abandon = [this] { QTimer::singleShot(0, this, [this] { done(mrCancel); }); };
    const QVariant sve = PickListCode(QStringLiteral("SVE"));
    if (isNull(sve))
        return abandon();
    a->setValue(QStringLiteral("SVE"), sve);
    {
        auto *fm = new TV_KAT_fm(this);
        // The category list is given the register row's year, trimmed; its answer is read back
        // from the same parameters, and a null KAT means nothing was chosen.
        fm->Prms->SetValue(QStringLiteral("GOD_"), ReportRegister()->fieldByName(QStringLiteral("GOD"))->asString().trimmed());
        fm->Prms->SetValue(QStringLiteral("STS_"), QString());
        fm->exec();
        const QVariant kat = fm->Prms->GetValue(QStringLiteral("KAT"));
        fm->deleteLater();
        if (isNull(kat))
            return abandon();
        a->setValue(QStringLiteral("KAT"), kat);
    }
    const QVariant dgv = PickListCode(QStringLiteral("DGV"));
    if (isNull(dgv))
        return abandon();
    a->setValue(QStringLiteral("DGV"), dgv);
    // The record is written only on Save; a duplicate is refused now.
    Query q(zr_dm->db, QStringLiteral("select count(*) from A11SZV63A where NMR = :NMR and INS = :INS "
                                      "and KAT = :KAT and DGV = :DGV"));
    // The duplicate is looked for by the row's own values, so NMR and INS must already be in the
    // new row here, while SVE plays no part: a second type with the same category and contract is
    // refused too.
    for (const char *f : {"NMR", "INS", "KAT", "DGV"})
        q.setParam(QLatin1String(f), a->value(QLatin1String(f)));
    q.open();
    if (q.next() && q.value(0).toInt() > 0) {
        ShowInfo(QString(), QStringLiteral("= Повтор ="), QStringLiteral("Категория, договор"), this);
        return abandon();
    }
    // The type has been chosen only now, so the month editors are set for it before the user
    // reaches them.
    ApplyRecordType();
}

void TA11SZV63A_bk::BookSave()
{
    // A formed report's card has nothing to write: it closes with mrOk and the base class's save
    // is not called.
    if (Formed) {
        done(mrOk);
        return;
    }
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        // A record of the same category and contract written meanwhile.
        SaySaveRefusal(e, QStringLiteral("UNQ$A11SZV62A"), [this] {
            ShowInfo(QString(), QStringLiteral("= Повтор ="), QStringLiteral("Категория, договор"), this);
        });
    }
}

// No parameter bag is passed, as the card takes its data from the current rows of the record
// dataset and the register.
int ShowSzv63RecordCard(QWidget *control)
{
    TA11SZV63A_bk *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
