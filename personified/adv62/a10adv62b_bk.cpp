/*
 * Shows one employee's contribution records for a reporting period in a grid and edits a single
 * record in a card. Both windows work on the one shared data set returned by records(), so the
 * card edits whatever row the grid left current. The grid window opens that data set by report,
 * period and employee. For a new record it appends a row with its keys, and the card then asks for
 * type, category and contract. In the card, field changes run the calculations, with Counter
 * holding back nested ones. When the card closes, the grid cancels an edit still pending and
 * rereads the rows.
 */
#include "personified/adv62/a10adv62b_bk.h"
#include "personified/person_copies.h"
#include "personified/field_values.h"

#include "core/cardtable.h"
#include "core/dbrefusal.h"
#include "core/books/oper_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/windowframe.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/adv62/a10adv62_calc.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/list_helpers.h"
#include "personified/adv62/a10adv62c_fm.h"
#include "personified/avertan_dm.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <array>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

::DataSet *records() { return A10ADV62_dm->qA10ADV62B; }

using fieldvalues::isNull;

using fieldvalues::dec;

std::optional<Decimal> opt(const QVariant &v)
{
    return Decimal::fromVariant(v);
}

// Both arrays follow the column order of ePay, and the column index c is shared with the headings
// and the field binding, so a change of order has to be made in all of them. A month's field is
// the column name plus the month: ePay[2][1] is bound to PM2, while ePay[0][1], in the totals
// line, is bound to PKV.
const char *const payCols[5] = {"VM", "PM", "MM", "DA", "DB"};
const char *const payTotals[5] = {"VKV", "PKV", "MKV", "DAK", "DBK"};

} // namespace

// Only creates and places the controls. Fields are attached later, in FormShow, and the six lower
// lines get their captions and fields in ArrangeByType, because their meaning depends on the type
// of the record being shown.
TA10ADV62B_bk::TA10ADV62B_bk(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A10ADV62B_bk"));
    resize(640, 470);
    auto number = [this](const QString &name, int x, int y, int w = 80) {
        auto *e = new TZRNumberEditEh(pBlank);
        e->setObjectName(name);
        e->setGeometry(x, y, w, 22);
        e->Caption()->CaptionField = false;
        return e;
    };
    auto label = [this](const QString &text, int x, int y, int w = 80) {
        auto *l = new QLabel(text, pBlank);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    // Two rows of headings over the columns: the upper one spans two columns.
    const auto heading = [&](const QString &text, int x, int y, int w = 80) {
        QLabel *l = label(text, x, y, w);
        l->resize(w, 18);
        lPay << l;
    };
    heading(QStringLiteral("Сумма выплат"), 100, 2, 90);
    heading(QStringLiteral("в т.ч. для начисления СВ"), 190, 2, 170);
    heading(QStringLiteral("до превыш"), 190, 20);
    heading(QStringLiteral("с превыш"), 275, 20);
    heading(QStringLiteral("Суммы для СВ [ДТ]"), 360, 2, 170);
    heading(QStringLiteral("пп.1"), 360, 20);
    heading(QStringLiteral("пп.2-18"), 445, 20);
    const QString rows[4] = {QStringLiteral("Всего за ОП"), QStringLiteral("в т.ч. 1 мес"), QStringLiteral("2 мес"),
                             QStringLiteral("3 мес")};
    // A cell is named by its line and its column under the heading it stands under.
    const QString columns[5] = {QStringLiteral("Сумма выплат"), QStringLiteral("в т.ч. для начисления СВ, до превыш"),
                                QStringLiteral("в т.ч. для начисления СВ, с превыш"), QStringLiteral("Суммы для СВ [ДТ], пп.1"),
                                QStringLiteral("Суммы для СВ [ДТ], пп.2-18")};
    for (int r = 0; r < 4; ++r) {
        lPay << label(rows[r], 8, 40 + r * 26, 90);
        for (int c = 0; c < 5; ++c) {
            ePay[r][c] = number(QStringLiteral("e%1%2").arg(QLatin1String(r == 0 ? payTotals[c] : payCols[c]))
                                    .arg(r == 0 ? QString() : QString::number(r)),
                                100 + c * 85, 40 + r * 26);
            NameTableCell(ePay[r][c], rows[r], columns[c]);
        }
    }
    // The month's payments for contributions, below and above the limit together,
    // are a part of its payments (the period's totals are the months' sums).
    QList<CardPart> parts;
    // Starts at 1 to leave the totals line out. The parts are matched by object name, so for month
    // 1 the pair ePM1 and eMM1 is declared against eVM1; renaming the cells above would have to
    // keep these names in step.
    for (int r = 1; r < 4; ++r)
        parts.append({{ePay[r][1]->objectName(), ePay[r][2]->objectName()}, {ePay[r][0]->objectName()}, {}, {}});
    DeclareParts(parts);
    cAVT = new TZRComboBoxEh(pBlank);
    cAVT->setObjectName(QStringLiteral("cAVT"));
    cAVT->setGeometry(160, 150, 100, 22);
    cAVT->Caption()->CaptionField = false;
    cAVT->Caption()->setCaption(QStringLiteral("База для начислений"));
    cAVT->Caption()->setCaptionWidth(150);
    cAVT->addItems({QStringLiteral(" а - автом"), QStringLiteral(" р - вручн")});
    // Runs parallel to the items added above: the first item stores "a". CalcRecordContributions
    // tests for exactly that value and treats whatever else the field holds as manual entry.
    cAVT->KeyItems = {QStringLiteral("a"), QString()};
    cAVT->DropDownWidth = 90;
    eOPS = number(QStringLiteral("eOPS"), 270, 150);
    int x = 370;
    // Steps 52 to the right for each text, giving x = 370, 422, 474, 526 and 578. The third one,
    // tDGV, is then moved one line down at the same x = 474 and made wider.
    for (TDBText **t : {&tSVE, &tKAT, &tDGV, &tPST, &tPNK}) {
        *t = new TDBText(pBlank);
        (*t)->setGeometry(x, 150, 50, 20);
        (*t)->setStyleSheet(QStringLiteral("color: blue"));
        x += 52;
    }
    tDGV->setGeometry(474, 176, 100, 20);
    label(QStringLiteral("СтрахЧасть"), 160, 180);
    label(QStringLiteral("НакопЧасть"), 250, 180);
    // These lines start with no caption. ArrangeByType decides for each record which of them are
    // shown, what they are called and which fields they edit, so code elsewhere has to address
    // them by index: 0 and 1 for the current amounts, 4 and 5 for the debt or the additional
    // amounts.
    for (int r = 0; r < 6; ++r) {
        lST[r] = label(QString(), 8, 200 + r * 26, 150);
        lST[r]->setObjectName(QStringLiteral("lST%1").arg(r + 1));
        eST[r] = number(QStringLiteral("eST%1").arg(r + 1), 160, 200 + r * 26);
        eNK[r] = number(QStringLiteral("eNK%1").arg(r + 1), 250, 200 + r * 26);
    }
    auto text = [this](TZREditEh *&e, const char *name, const QString &cap, int x, int y, int w) {
        e = new TZREditEh(pBlank);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(x, y, w, 22);
        e->Caption()->CaptionField = false;
        e->Caption()->setCaption(cap);
        e->Caption()->setCaptionWidth(60);
    };
    // The pack's number and the number in it: whole numbers, shown as numbers are.
    const auto count = [&](const QString &name, const QString &cap, int y) {
        TZRNumberEditEh *e = number(name, 420, y, 60);
        e->Caption()->setCaption(cap);
        e->Caption()->setCaptionWidth(60);
        return e;
    };
    ePCH = count(QStringLiteral("ePCH"), QStringLiteral("Пачка"), 200);
    eNZL = count(QStringLiteral("eNZL"), QStringLiteral("п/п"), 226);
    text(eNST, "eNST", QStringLiteral("СНИЛС"), 420, 260, 120);
    text(eFM, "eFM", QStringLiteral("Фамилия"), 420, 286, 170);
    text(eIM, "eIM", QStringLiteral("Имя"), 420, 312, 170);
    text(eOT, "eOT", QStringLiteral("Отчество"), 420, 338, 170);
    cADV = new TZRComboBoxEh(pBlank);
    cADV->setObjectName(QStringLiteral("cADV"));
    cADV->setGeometry(160, 362, 100, 22);
    cADV->Caption()->CaptionField = false;
    cADV->Caption()->setCaption(QStringLiteral("Адрес"));
    cADV->addItems({QString(), QStringLiteral(" заполнить ")});
    cADV->KeyItems = {QString(), QStringLiteral("a")};
    cADV->DropDownWidth = 90;
    text(eADR, "eADR", QStringLiteral("факт.прож"), 160, 390, 440);
    // The shortcut and the button both go through this one action, so disabling it in
    // ArrangeByType switches off both ways of starting the calculation: a disabled QAction does
    // not emit triggered.
    aDon = new QAction(QStringLiteral("Расчет:"), this);
    aDon->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
    aDon->setShortcutContext(Qt::WindowShortcut);
    addAction(aDon);
    connect(aDon, &QAction::triggered, this, [this] { CalcAdditionalContributions(); });
    // Over the amounts it computes, beside their headings; clicked or Alt+R, never a
    // tab stop.
    bDon = new QPushButton(aDon->text(), pBlank);
    bDon->setObjectName(QStringLiteral("bDon"));
    bDon->setGeometry(340, 176, 76, 22);
    bDon->setFocusPolicy(Qt::NoFocus);
    bDon->setToolTip(aDon->text());
    connect(bDon, &QPushButton::clicked, aDon, &QAction::trigger);
    pDonHints = AddKeyHints({QStringLiteral("  ~"), QStringLiteral("r-расчет")});
}

// Takes the year from the record when it is filled in, otherwise looks it up through the record's
// period. If the period is not found the result is 0, which the comparisons in this card treat
// like a year before 2013.
int TA10ADV62B_bk::Year() const
{
    const QVariant god = DataSet->value(QStringLiteral("GOD"));
    if (!god.toString().isEmpty())
        return god.toString().toInt();
    // Reached when the row carries no year. NMP must already be set in the row by then, which
    // aInsExecute does before it opens the card.
    Query q(zr_dm->db, QStringLiteral("select GOD from V_PER where NMP = :NMP"));
    q.setParam(QStringLiteral("NMP"), DataSet->value(QStringLiteral("NMP")));
    q.open();
    return q.next() ? q.value(0).toString().toInt() : 0;
}

void TA10ADV62B_bk::Rates(Decimal &pst, Decimal &pnk) const
{
    // The record's own rates: a new record reads them from its year, category and
    // employee as it takes them (the data module's derived columns).
    pst = dec(DataSet->value(QStringLiteral("PST")));
    pnk = dec(DataSet->value(QStringLiteral("PNK")));
}

// Prepares the card for the current row. Counter is set to 1 for the whole preparation, so values
// that change while controls are being bound and the base class shows the card do not start a
// calculation on a half-prepared form.
void TA10ADV62B_bk::FormShow()
{
    Counter = 1;
    // Read again at each showing, since it decides both the buttons and which editors are enabled:
    // a formed report gives a card that can be closed but not saved.
    Formed = ReportRegisterFormed();
    DataSet = records();
    setWindowTitle(QStringLiteral("  Сумма выплат и страховые взносы"));
    Buttons = Formed ? bbClose : bbSave;
    // Binding and the connection below are made once per card. Connecting again at a second
    // showing would run the handler twice for each change of a field.
    if (!m_setUp) {
        m_setUp = true;
        ::DataSource *d = Tzr_bk::DataSource;
        for (int c = 0; c < 5; ++c)
            SetupNumberEdit(ePay[0][c], QLatin1String(payTotals[c]), d, false, 9, 2);
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                SetupNumberEdit(ePay[r][c], QLatin1String(payCols[c]) + QString::number(r), d, true, 9, 2);
        SetupComboBox(cAVT, QStringLiteral("AVT"), d, true);
        NoDeleteKeyDown(cAVT);
        SetupNumberEdit(eOPS, QStringLiteral("OPS"), d, true, 9, 2);
        SetupDBText(tSVE, QStringLiteral("SVE_G"), d);
        SetupDBText(tKAT, QStringLiteral("KAT"), d);
        SetupDBText(tDGV, QStringLiteral("DGV_G"), d);
        SetupDBText(tPST, QStringLiteral("PST_G"), d);
        SetupDBText(tPNK, QStringLiteral("PNK_G"), d);
        for (int r = 0; r < 6; ++r) {
            // Bound with an empty field name for now; this sets the source and number format, and
            // ArrangeByType supplies the field that suits the record's type.
            SetupNumberEdit(eST[r], QString(), d, true, 9, 2);
            SetupNumberEdit(eNK[r], QString(), d, true, 9, 2);
        }
        SetupNumberEdit(ePCH, QStringLiteral("PCH"), d, false, 5, 0);
        SetupNumberEdit(eNZL, QStringLiteral("NZL"), d, false, 5, 0);
        SetupTextEdit(eNST, QStringLiteral("NST"), d, false, QString());
        SetupTextEdit(eFM, QStringLiteral("FM"), d, false, QString());
        SetupTextEdit(eIM, QStringLiteral("IM"), d, false, QString());
        SetupTextEdit(eOT, QStringLiteral("OT"), d, false, QString());
        SetupComboBox(cADV, QStringLiteral("ADV"), d, true);
        NoDeleteKeyDown(cADV);
        SetupTextEdit(eADR, QStringLiteral("ADR"), d, false, QString());
        // Follows changes in the row whether they come from the keyboard or from code. STN and NKN
        // are in the list although the calculation writes them itself: Counter stops that write
        // from starting the calculation again, while a manual change still refreshes the debt at
        // the end.
        connect(DataSet, &::DataSet::fieldChanged, this, [this](Field *f) {
            static const QStringList recalc = {"PM1", "PM2", "PM3", "OPS", "AVT", "STN", "STU", "NKN", "NKU",
                                               "VM1", "VM2", "VM3", "MM1", "MM2", "MM3", "DA1", "DA2", "DA3",
                                               "DB1", "DB2", "DB3"};
            if (!f)   // a row begun anew: no single field to follow
                return;
            if (f->name() == QLatin1String("ADV"))
                AddressChanged();
            else if (recalc.contains(f->name()))
                CalcRecordContributions();
        });
    }
    Tzr_bk::FormShow();
    // The order matters. ArrangeByType enables the accrued amounts of an unformed report, and the
    // calculation afterwards disables them again if the record is in automatic mode. Counter has
    // to be back at 0 before that call, or the calculation would return at once.
    ArrangeByType();
    Counter = 0;
    CalcRecordContributions();
    // Hiding the controls the record's type does not show took the keyboard off the
    // first one: a saved record opens where a new one does, on its first amount.
    FocusFirstEditor();
}

// Rebuilds the lower part of the card from the record's type and year. It hides and unbinds the
// variable controls first and then turns on what the type needs, so it can be run again when
// BookOpenInsert has set the type of a new record. A type other than "1", "2" or "3" leaves these
// controls hidden.
void TA10ADV62B_bk::ArrangeByType()
{
    const QString sve = DataSet->value(QStringLiteral("SVE")).toString();
    const int year = Year();
    const bool correction = sve == QLatin1String("1") || sve == QLatin1String("2");
    aDon->setVisible(correction);
    aDon->setEnabled(correction);
    bDon->setVisible(correction);
    pDonHints->setVisible(correction);
    auto showPayments = [this](bool on, bool editable) {
        for (QLabel *l : std::as_const(lPay))
            l->setVisible(on);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c) {
                ePay[r][c]->setVisible(on);
                if (r > 0)
                    ePay[r][c]->setEnabled(editable);
            }
    };
    // Sets up one of the six lines. A null st or nk clears the data field, so the editor stops
    // showing and writing whatever it was bound to for the previous type. The cells are renamed
    // with the caption because the same editor stands for different amounts.
    auto row = [this](int r, const QString &caption, const char *st, const char *nk, bool visible, bool enabled) {
        lST[r]->setText(caption);
        lST[r]->setVisible(visible);
        NameTableCell(eST[r], caption, QStringLiteral("СтрахЧасть"));
        NameTableCell(eNK[r], caption, QStringLiteral("НакопЧасть"));
        eST[r]->setDataField(st ? QLatin1String(st) : QString());
        eNK[r]->setDataField(nk ? QLatin1String(nk) : QString());
        eST[r]->setVisible(visible);
        eNK[r]->setVisible(visible);
        eST[r]->setEnabled(enabled);
        eNK[r]->setEnabled(enabled);
    };
    // A clean start for the branches below, which mostly switch things on. Without it, controls
    // and field bindings from an earlier arrangement would stay in the card.
    showPayments(false, false);
    cAVT->setVisible(false);
    eOPS->setVisible(false);
    for (int r = 0; r < 6; ++r)
        row(r, QString(), nullptr, nullptr, false, false);
    // The record has an earlier one when NMBI names it.
    const bool early = NamesRow(DataSet->value(QStringLiteral("NMBI")));
    if (sve == QLatin1String("3")) {
        cAVT->setVisible(true);
        cAVT->setEnabled(!Formed);
        // Before 2013 the base is entered as the single amount OPS; from 2013 the monthly payments
        // take its place. The calculation below makes the same split with year <= 2012, so the two
        // boundaries have to move together.
        if (year < 2013) {
            eOPS->setVisible(true);
            eOPS->setEnabled(!Formed);
        } else {
            showPayments(true, !Formed);
        }
        row(0, QStringLiteral("Начислено"), "STN", "NKN", true, !Formed);
        row(1, QStringLiteral("Уплачено"), "STU", "NKU", true, !Formed);
        row(3, QStringLiteral("Долг на начало"), "STS", "NKS", true, false);
        // Has no field: the debt at the end is worked out by CalcRecordContributions and written
        // into these editors as text.
        row(4, QStringLiteral("Долг на конец"), nullptr, nullptr, true, false);
        cADV->setEnabled(!Formed);
    } else if (sve == QLatin1String("2") || sve == QLatin1String("1")) {
        // For type "1" the payments and the lines of current amounts stay hidden, leaving the
        // earlier amounts for reference and the additional ones for entry. Type "2" shows the
        // current amounts too, and the payments as well from 2013.
        const bool cancel = sve == QLatin1String("1");
        if (!cancel && year >= 2013)
            showPayments(true, !Formed);
        row(0, cancel ? QString() : QStringLiteral("Начислено"), "STN", "NKN", !cancel, !Formed);
        row(1, cancel ? QString() : QStringLiteral("Уплачено"), "STU", "NKU", !cancel, !Formed);
        row(2, QStringLiteral("Ранее: начислено"), "STNI", "NKNI", true, false);
        row(3, QStringLiteral("уплачено"), "STUI", "NKUI", true, false);
        row(4, QStringLiteral("Доначислено"), "SDN", "NDN", true, !Formed);
        row(5, QStringLiteral("Доуплачено"), "SDU", "NDU", true, !Formed);
        for (int r = 4; r < 6; ++r) {
            // Additional amounts are differences and may go below zero, so the lower limit is
            // moved there. With 1000.00 accrued earlier and 800.00 now,
            // CalcAdditionalContributions writes -200.00.
            eST[r]->MinValue = Decimal(-999999999, 2);
            eNK[r]->MinValue = Decimal(-999999999, 2);
        }
        cADV->setEnabled(!Formed && !cancel);
    }
    // Marks the captions of the earlier amounts in blue when an earlier record is linked; the
    // values and their editability do not depend on it.
    for (int r : {2, 3})
        ShowInBlue(lST[r], early);
}

// Brings the calculated amounts in line with the row. For type "3" in automatic mode it writes the
// accrued amounts, and in either mode it shows the debt at the end; for types "1" and "2" it just
// enables the additional amounts. A formed report gets its debt displayed, but nothing is written
// to the row.
void TA10ADV62B_bk::CalcRecordContributions()
{
    if (Counter > 0)
        return;
    ++Counter;
    // Lowers Counter on each way out, including an exception. A Counter left above zero would
    // silently switch off later calculations in this card.
    struct Down { int &c; ~Down() { --c; } } down{Counter};
    ::DataSet *b = DataSet;
    const QString sve = b->value(QStringLiteral("SVE")).toString();
    if (sve == QLatin1String("3")) {
        if (!Formed) {
            const bool automatic = b->value(QStringLiteral("AVT")).toString() == QLatin1String("a");
            const int year = Year();
            // Manual mode opens the accrued amounts for typing; automatic mode closes them because
            // the next calculation would overwrite what was typed. The base OPS goes the opposite
            // way for years up to 2012.
            eST[0]->setEnabled(!automatic);
            eNK[0]->setEnabled(!automatic);
            if (!automatic) {
                if (year <= 2012)
                    eOPS->setEnabled(false);
            } else {
                if (year <= 2012)
                    eOPS->setEnabled(true);
                // The monthly amounts and OPS are passed together with the year. One base then
                // serves both contributions, each taken with its own rate from the record.
                const Decimal base = adv62::ContributionBase(year, opt(b->value(QStringLiteral("PM1"))),
                                                             opt(b->value(QStringLiteral("PM2"))),
                                                             opt(b->value(QStringLiteral("PM3"))),
                                                             opt(b->value(QStringLiteral("OPS"))));
                Decimal pst, pnk;
                Rates(pst, pnk);
                const Decimal stn = adv62::Contribution(base, pst);
                const Decimal nkn = adv62::Contribution(base, pnk);
                // Writes only when a result differs. Otherwise just opening a saved record would
                // put the data set into edit mode and leave a change to save or cancel.
                if (dec(b->value(QStringLiteral("STN"))) != stn || dec(b->value(QStringLiteral("NKN"))) != nkn) {
                    if (!b->isEditing())
                        b->edit();
                    b->setValue(QStringLiteral("STN"), stn.toVariant());
                    b->setValue(QStringLiteral("NKN"), nkn.toVariant());
                }
            }
        }
        // Uses STN and NKN as they stand after the possible write above, so this has to come after
        // the automatic calculation.
        const Decimal st = adv62::DebtAtEnd(dec(b->value(QStringLiteral("STS"))), dec(b->value(QStringLiteral("STN"))),
                                            dec(b->value(QStringLiteral("STU"))));
        const Decimal nk = adv62::DebtAtEnd(dec(b->value(QStringLiteral("NKS"))), dec(b->value(QStringLiteral("NKN"))),
                                            dec(b->value(QStringLiteral("NKU"))));
        eST[4]->setText(st.toString(2, QLatin1Char(',')));
        eNK[4]->setText(nk.toString(2, QLatin1Char(',')));
    } else if ((sve == QLatin1String("1") || sve == QLatin1String("2")) && !Formed) {
        for (int r = 4; r < 6; ++r) {
            eST[r]->setEnabled(true);
            eNK[r]->setEnabled(true);
        }
    }
}

// Fills the four additional amounts as current minus earlier, at the user's request and not on
// each change, so typed values stay until the command is run again. With STN = 1200.00 and STNI =
// 1000.00, SDN becomes 200.00; with STU = 500.00 and STUI = 700.00, SDU becomes -200.00.
void TA10ADV62B_bk::CalcAdditionalContributions()
{
    if (Formed)
        return;
    ::DataSet *b = DataSet;
    if (!b->isEditing())
        b->edit();
    auto diff = [b](const char *a, const char *c) {
        return (dec(b->value(QLatin1String(a))) - dec(b->value(QLatin1String(c)))).toVariant();
    };
    b->setValue(QStringLiteral("SDN"), diff("STN", "STNI"));
    b->setValue(QStringLiteral("NDN"), diff("NKN", "NKNI"));
    b->setValue(QStringLiteral("SDU"), diff("STU", "STUI"));
    b->setValue(QStringLiteral("NDU"), diff("NKU", "NKUI"));
}

// Answers a change of ADV. A filled value copies the employee's address from PASPO into the
// record; clearing it, or finding no row for the employee, empties ADR. Skipped while Counter is
// raised, so preparing the card does not replace a stored address.
void TA10ADV62B_bk::AddressChanged()
{
    if (Formed || Counter > 0)
        return;
    ++Counter;
    struct Down { int &c; ~Down() { --c; } } down{Counter};
    ::DataSet *b = DataSet;
    QString adr;
    if (!b->value(QStringLiteral("ADV")).toString().isEmpty()) {
        Query q(zr_dm->db, QStringLiteral("select ADR_F from PASPO where INS = :INS"));
        q.setParam(QStringLiteral("INS"), b->value(QStringLiteral("INS")));
        q.open();
        if (q.next())
            adr = q.value(0).toString().trimmed();
    }
    b->setValue(QStringLiteral("ADR"), adr);
}

// Completes a new row step by step: type, category, contract, then the duplicate check. Each step
// relies on fields already in the row, and declining any question closes the card without saving.
void TA10ADV62B_bk::BookOpenInsert()
{
    if (m_completing)
        return;
    // Set before the first question, since the pickers run while this method is still on the stack
    // and a repeated call would ask everything twice. Nothing in this method resets it, even when
    // the user declines.
    m_completing = true;
    ::DataSet *b = DataSet;
    // Closes the card on the next turn of the event loop, after the current call has unwound. The
    // appended row is left unsaved, and aInsExecute cancels it once the card has returned.
    auto abandon = [this] { QTimer::singleShot(0, this, [this] { done(mrCancel); }); };
    // Type: initial in the report's own period, else the user's choice.
    QString sve = QStringLiteral("3");
    // In the report's own period the type is "3" without a question; in another period of the same
    // report the user picks it from the list.
    if (b->value(QStringLiteral("NMP")).toLongLong() != ReportRegister()->value(QStringLiteral("NMP")).toLongLong()) {
        const QVariant t = PickListCode(QStringLiteral("SV2"));
        if (isNull(t))
            return abandon();
        sve = t.toString();
    }
    b->setValue(QStringLiteral("SVE"), sve);
    // Category from the book of the period's year.
    {
        // The window hands its choice back through Prms, so KAT is read before the window is
        // released. An empty KAT means nothing was chosen.
        auto *fm = new TV_KAT_fm(this);
        fm->Prms->SetValue(QStringLiteral("GOD_"), QString::number(Year()));
        fm->Prms->SetValue(QStringLiteral("STS_"), QString());
        fm->exec();
        const QVariant kat = fm->Prms->GetValue(QStringLiteral("KAT"));
        fm->deleteLater();
        if (isNull(kat))
            return abandon();
        b->setValue(QStringLiteral("KAT"), kat);
    }
    // Contract: labour before 2013, asked from 2013.
    QVariant dgv = QStringLiteral("t");
    if (Year() >= 2013) {
        dgv = PickListCode(QStringLiteral("DGV"));
        if (isNull(dgv))
            return abandon();
    }
    b->setValue(QStringLiteral("DGV"), dgv);
    // The record is written only on Save; a duplicate is refused now.
    Query q(zr_dm->db, QStringLiteral("select count(*) from A10ADV62B where NMR = :NMR and NMP = :NMP "
                                      "and INS = :INS and KAT = :KAT and DGV = :DGV"));
    for (const char *f : {"NMR", "NMP", "INS", "KAT", "DGV"})
        q.setParam(QLatin1String(f), b->value(QLatin1String(f)));
    q.open();
    if (q.next() && q.value(0).toInt() > 0) {
        PlayTone(400, 200, 20);
        ShowInfo(QString(), QStringLiteral("= Повтор ="), QStringLiteral("Категория, договор"), this);
        return abandon();
    }
    if (sve == QLatin1String("3"))
        b->setValue(QStringLiteral("AVT"), QStringLiteral("a"));
    // Runs again now that SVE is known: the arrangement made without it could not tell which lines
    // to show. The calculation follows it because it narrows what the arrangement has enabled.
    ArrangeByType();
    FitLayout();    // the row captions follow the record's type
    CalcRecordContributions();
    FocusFirstEditor();   // the pickers left it on whatever came first
}

// For a formed report the card ends with mrOk and the base class save is bypassed, so nothing is
// written.
void TA10ADV62B_bk::BookSave()
{
    if (Formed) {
        done(mrOk);
        return;
    }
    Tzr_bk::BookSave();
}

// --- the employee's records --------------------------------------------------------------

TA10ADV62B_fm::TA10ADV62B_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A10ADV62B_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    BuildWindowFrame(this, {.topPanel = false,
                            .tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbStg", &tbStg},
                                      {"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"  ~"}, {"q-стаж"}}});
    pmGrid = new QMenu(this);
    // The actions are created here so that Actions() has valid pointers from the start; their
    // keys, menu entries and handlers are attached in FormShow.
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aStg, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

// The list that Run disables while a command is working. A new action has to be added here too, or
// it would remain usable during another command.
QList<QAction *> TA10ADV62B_fm::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aStg, aLeft, aRigh};
}

void TA10ADV62B_fm::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TA10ADV62B_fm::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for example when the window is minimised,
    // and must keep the rows open. The data module is tested first because the window may be
    // hidden after the module is gone.
    if (A10ADV62_dm && !e->spontaneous())
        records()->close();
    TCustom_fm::hideEvent(e);
}

void TA10ADV62B_fm::FormShow()
{
    setWindowTitle(QStringLiteral("  Сведения о сумме выплат, страховых взносах и страховом стаже"));
    if (QWidget *o = parentWidget()) {
        const QRect r = o->geometry();
        // Placed relative to the owner, with a minimum of 500 by 300. An owner of 1000 by 700 at
        // 0, 0 gives a window at 143, 50 of 848 by 600.
        setGeometry(r.left() + 143, r.top() + 50, std::max(500, r.width() - 152), std::max(300, r.height() - 100));
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setRowIndicator(true);
    g->columns().clear();
    AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 0, QStringLiteral("Тип"), QString());
    AddGridColumn(g, 0, QStringLiteral("KAT_G"), 46, 0, QStringLiteral("Катег"), QString());
    AddGridColumn(g, 0, QStringLiteral("DGV_GS"), 32, 0, QStringLiteral("ГПД"), QString());
    AddGridColumn(g, 0, QStringLiteral("DAT1"), 74, 1, QStringLiteral("Страховой стаж|с"), QString());
    AddGridColumn(g, 0, QStringLiteral("STG"), 15, 1, QStringLiteral("Страховой стаж| "), QString());
    AddGridColumn(g, 0, QStringLiteral("DAT2"), 74, 1, QStringLiteral("Страховой стаж|по"), QString());
    AddGridColumn(g, 1, QStringLiteral("STN_G"), 80, 2, QStringLiteral("Страховая часть|начислено"), QString());
    AddGridColumn(g, 1, QStringLiteral("STU_G"), 80, 2, QStringLiteral("Страховая часть|уплачено"), QString());
    AddGridColumn(g, 1, QStringLiteral("NKN_G"), 80, 2, QStringLiteral("Накопительная часть|начислено"), QString());
    AddGridColumn(g, 1, QStringLiteral("NKU_G"), 80, 2, QStringLiteral("Накопительная часть|уплачено"), QString());
    AddGridColumn(g, 2, QStringLiteral("SDN_G"), 80, 2, QStringLiteral("Страховая часть|доначислено"), QString());
    AddGridColumn(g, 2, QStringLiteral("SDU_G"), 80, 2, QStringLiteral("Страховая часть|доуплачено"), QString());
    AddGridColumn(g, 2, QStringLiteral("NDN_G"), 80, 2, QStringLiteral("Накопительная часть|доначислено"), QString());
    AddGridColumn(g, 2, QStringLiteral("NDU_G"), 80, 2, QStringLiteral("Накопительная часть|доуплачено"), QString());
    AddGridColumn(g, 3, QString(), 0, 0, QString(), QString());
    AddGridColumn(g, 3, QStringLiteral("VKV_G"), 80, 2, QStringLiteral("Сумма выплат"), QString());
    AddGridColumn(g, 3, QStringLiteral("PKV_G"), 80, 2, QStringLiteral("в т.ч. для начисления СВ|до превыш"), QString());
    AddGridColumn(g, 3, QStringLiteral("MKV_G"), 80, 2, QStringLiteral("в т.ч. для начисления СВ|с превыш"), QString());
    AddGridColumn(g, 4, QString(), 161, 0, QString(), QString());
    AddGridColumn(g, 4, QStringLiteral("DAK_G"), 80, 2, QStringLiteral("Суммы для СВ [ДТ]|пп.1"), QString());
    AddGridColumn(g, 4, QStringLiteral("DBK_G"), 80, 2, QStringLiteral("Суммы для СВ [ДТ]|пп.2-18"), QString());
    AddGridColumn(g, 5, QStringLiteral("OPS_G"), 80, 2, QStringLiteral("База для начисления"), QString());
    AddGridColumn(g, 5, QStringLiteral("KOR_G"), 80, 1, QStringLiteral("КоррПериод"), QString());
    AddGridColumn(g, 5, QStringLiteral("PCH"), 53, 2, QStringLiteral("Пачка"), QStringLiteral("# "));
    AddGridColumn(g, 5, QStringLiteral("NZL"), 53, 2, QStringLiteral("п/п"), QStringLiteral("# "));
    AddGridColumn(g, 5, QStringLiteral("LGT"), 53, 1, QStringLiteral("Льготн стаж"), QString());
    AddGridColumn(g, 6, QStringLiteral("NST"), 102, 1, QStringLiteral("СНИЛС"), QString());
    AddGridColumn(g, 6, QStringLiteral("FIO_G"), 220, 0, QStringLiteral("ФИО"), QString());
    AddGridColumn(g, 7, QStringLiteral("ADR"), 323, 0, QStringLiteral("Адрес"), QString());
    // Fitted: a page wider than the window narrows its columns rather than scroll.
    g->setFitToWidth(true);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->popup(g->viewport()->mapToGlobal(pos)); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        // The double click calls the method directly, past the action, so the enabled state has to
        // be checked here to keep it from starting a command while another is running.
        if (aEnt->isEnabled())
            aEntExecute();
    });
    BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
    BindAction(pmGrid, QKeySequence(Qt::Key_Return), aEnt, [this] { aEntExecute(); }, nullptr, QStringLiteral("Выбрать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Insert), aIns, [this] { aInsExecute(); }, tbIns, QStringLiteral("Создать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Backspace), aOpe, [this] { aOpeExecute(); }, tbOpe, QStringLiteral("Открыть"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Delete), aDel, [this] { aDelExecute(); }, tbDel, QStringLiteral("Удалить"));
    // Opens the same work periods as Return does: both actions call aEntExecute.
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_Q), aStg, [this] { aEntExecute(); }, tbStg, QStringLiteral("Стаж"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    Formed = ReportRegisterFormed();
    // Adding and deleting are locked for a formed report, while opening stays available: the card
    // then offers viewing with a Close button.
    if (Formed) {
        LockAction(aIns, lIns);
        LockAction(aDel, lDel);
    }
    ::DataSet *b = records();
    b->close();
    // The caller has to put NMR_, NMP_ and INS_ into Prms before showing the window. The data set
    // is shared, so it is closed first and reopened with these values rather than those of the
    // previous employee.
    for (const char *p : {"NMR_", "NMP_", "INS_"})
        b->setParam(QLatin1String(p), Prms->GetValue(QLatin1String(p)));
    b->open();
    DataSet = b;
    DataSource->setDataSet(b);
    g->setDataSource(DataSource);
}

// The common wrapper of the grid's commands: the window's actions are disabled for as long as the
// command runs, so a key press cannot start a second one. The selection model is tested because a
// view without a model has none.
void TA10ADV62B_fm::Run(const std::function<void()> &command)
{
    if (g->selectionModel())
        g->selectionModel()->clearSelection();
    RunWithActionsDisabled(this, Actions(), p2, command);
}

// Rereads the rows and returns to the one that was current, found by its NMB. With an empty set
// there is nothing to remember, and the position is left as the reopening gives it.
void TA10ADV62B_fm::Reopen()
{
    ::DataSet *b = records();
    const QVariant nmb = b->isEmpty() ? QVariant() : b->value(QStringLiteral("NMB"));
    b->close();
    b->open();
    if (!isNull(nmb))
        b->locate(QStringLiteral("NMB"), nmb);
}

void TA10ADV62B_fm::aEntExecute()
{
    if (records()->isEmpty())
        return;
    Run([this] {
        ShowWorkPeriods(this, records()->value(QStringLiteral("NMB")));
        Reopen();
    });
}

// Appends a row, fills its keys and lets the card complete it. The card reads NMR, NMP and INS
// from the row for its questions and its duplicate check, so they are set before it opens.
void TA10ADV62B_fm::aInsExecute()
{
    if (!aIns->isEnabled())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        ::DataSet *b = records();
        b->append();
        // Comes before the assignments below, because clearing afterwards would wipe the new keys.
        ClearDataFields(*b);
        b->setValue(QStringLiteral("NMB"), zr_dm->NextId());
        b->setValue(QStringLiteral("NMR"), ReportRegister()->value(QStringLiteral("NMR")));
        b->setValue(QStringLiteral("INS"), Prms->GetValue(QStringLiteral("INS_")));
        b->setValue(QStringLiteral("NMP"), Prms->GetValue(QStringLiteral("NMP_")));
        b->setValue(QStringLiteral("NMD"), QVariant());
        personcopies::NewRowOfPerson(*b, Prms->GetValue(QStringLiteral("INS_")), {QStringLiteral("NZL"), QStringLiteral("PCH")});
        ShowRecordEditor(g);
        // Still editing here means the card was left without saving, by Cancel or by declining a
        // question; the unfinished row is dropped before the rows are reread.
        if (b->isEditing())
            b->cancel();
        Reopen();
    });
}

void TA10ADV62B_fm::aOpeExecute()
{
    if (records()->isEmpty())
        return;
    Run([this] {
        ShowRecordEditor(g);
        if (records()->isEditing())
            records()->cancel();
        Reopen();
    });
}

// Removes the current row after a confirmation. An exception from the data set is turned into a
// message here instead of escaping through Qt's event handling.
void TA10ADV62B_fm::aDelExecute()
{
    if (!aDel->isEnabled() || records()->isEmpty())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 1, g))
            return;
        try {
            records()->remove();
        } catch (const std::exception &e) {
            SayDeleteRefusal(e);
        }
    });
}

// Opens the card on the current row of records(), so the caller has to stand on the record, or
// have appended one, beforehand. The result is the one ShowBook returns; both callers here look at
// the data set's edit state instead.
int ShowRecordEditor(QWidget *control)
{
    TA10ADV62B_bk *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}

// Runs the window modally for one record. NMB_ goes into its Prms before exec(), and the window is
// deleted as soon as exec() returns.
void ShowWorkPeriods(QWidget *owner, const QVariant &nmb)
{
    auto *fm = new TA10ADV62C_fm(owner);
    fm->Prms->SetValue(QStringLiteral("NMB_"), nmb);
    fm->exec();
    delete fm;
}
