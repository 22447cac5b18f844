#include "ndfl/ndfl6/a16ndfl6_bk2.h"
#include "ndfl/ndfl_helpers.h"

#include "core/cardtable.h"
#include "core/dbrefusal.h"
#include "core/reportstate.h"
#include "core/dberrortext.h"
#include "core/appinfo.h"
#include "core/report_rows.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrcontrols.h"
#include "core/zrexport.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "ndfl/ndfl6/a16ndfl6_dm.h"
#include "ndfl/ndfl6/a16ndfl6_exp.h"
#include "ndfl/ndfl6/a16ndfl6_exp_class.h"
#include "ndfl/ndfl6/a16ndfl6a_frame.h"
#include "ndfl/ndfl6/andfl6_dm.h"
#include "core/taxxml.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

namespace {

::DataSet *body() { return A16NDFL6_dm->qA16NDFL6; }
using ndflhelpers::text;

struct RateLine {
    const char *column, *caption;
    int length, decimals;
};
const RateLine kRateLines[] = {
    {"DOH", "Сумма начислен. дохода [020]", 11, 2}, {"DIV", "в т.ч. дивиденды [025]", 11, 2},
    {"VIC", "Сумма налог. вычетов [030]", 11, 2},   {"NAL", "Сумма исчислен. налога [040]", 9, 0},
    {"NAD", "в т.ч. с дивидендов [045]", 9, 0},     {"AVA", "Сумма фикс. аванс. плат [050]", 9, 0},
};
// The lines that are a part of another at each rate: the dividends within the income,
// the tax on them within the tax.
const std::pair<const char *, const char *> kRateParts[] = {{"DIV", "DOH"}, {"NAD", "NAL"}};

TZRNumberEditEh *numberEdit(QWidget *parent, const QString &name, const QString &caption, int x, int y)
{
    auto *e = new TZRNumberEditEh(parent);
    e->setObjectName(name);
    e->setGeometry(x, y, 130, 22);
    TZRCaption *cap = e->Caption();
    cap->CaptionField = false;
    cap->setCaption(caption);
    cap->setCaptionWidth(x - 8);
    cap->place();
    return e;
}

} // namespace

TA16NDFL6_bk2::TA16NDFL6_bk2(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("A16NDFL6_bk2"));
    resize(640, 640);

    auto *tools = new QWidget(pBlank);
    tools->setGeometry(4, 2, 300, 26);
    tbPrn = new QToolButton(tools);
    tbPrn->setObjectName(QStringLiteral("tbPrn"));
    tbPrn->setGeometry(0, 0, 90, 24);
    tbMnu = new QToolButton(tools);
    tbMnu->setObjectName(QStringLiteral("tbMnu"));
    tbMnu->setGeometry(94, 0, 90, 24);

    auto *l1 = new QLabel(QStringLiteral("Раздел 1"), pBlank);
    l1->setGeometry(8, 30, 200, 18);
    pc = new QTabWidget(pBlank);
    pc->setObjectName(QStringLiteral("pc"));
    pc->setGeometry(4, 50, 620, 200);
    const QStringList pages = {QStringLiteral("13%"), QStringLiteral("15%"), QStringLiteral("30%"), QStringLiteral("35%")};
    const QStringList sheets = {QStringLiteral("ts34"), QStringLiteral("ts33"), QStringLiteral("ts32"), QStringLiteral("ts31")};
    for (int p = 0; p < 4; ++p) {
        auto *page = new QWidget(pc);
        page->setObjectName(sheets.at(p));
        pc->addTab(page, pages.at(p));
        int y = 6;
        for (const RateLine &l : kRateLines) {
            RateEdits << numberEdit(page, QStringLiteral("e%1%2").arg(QLatin1String(l.column), TA16NDFL6_dm::Rates().at(p)),
                                    QString::fromUtf8(l.caption), 300, y);
            y += 28;
        }
    }
    QList<CardPart> parts;
    for (int p = 0; p < 4; ++p)
        for (const auto &[part, total] : kRateParts) {
            const QString rate = TA16NDFL6_dm::Rates().at(p);
            const auto caption = [](const char *column) {
                for (const RateLine &l : kRateLines)
                    if (qstrcmp(l.column, column) == 0)
                        return QString::fromUtf8(l.caption);
                return QString();
            };
            // The same lines stand on every rate's page: the page is named with them.
            parts.append({{QStringLiteral("e%1%2").arg(QLatin1String(part), rate)},
                          {QStringLiteral("e%1%2").arg(QLatin1String(total), rate)},
                          QStringLiteral("%1: «%2»").arg(pages.at(p), caption(part)),
                          QStringLiteral("«%1»").arg(caption(total))});
        }
    DeclareParts(parts);
    auto *l2 = new QLabel(QStringLiteral("Итого по всем ставкам"), pBlank);
    l2->setGeometry(8, 256, 300, 18);
    eKLIC = numberEdit(pBlank, QStringLiteral("eKLIC"), QStringLiteral("Кол-во физ.лиц, получивших доход [060]"), 300, 276);
    eUDN = numberEdit(pBlank, QStringLiteral("eUDN"), QStringLiteral("Сумма удерж. налога [070]"), 300, 302);
    eNUN = numberEdit(pBlank, QStringLiteral("eNUN"), QStringLiteral("Сумма не удерж. налога [080]"), 300, 328);
    eVOZV = numberEdit(pBlank, QStringLiteral("eVOZV"), QStringLiteral("Сумма возвращ. налога [090]"), 300, 354);

    Section2 = new TA16NDFL6A_frame(pBlank);
    Section2->setGeometry(4, 384, 620, 200);

    pmPrn = new QMenu(this);
    pmMnu = new QMenu(this);
    miPrn = pmPrn->addAction(QStringLiteral("Форма 6-НДФЛ"));
    miForm = pmMnu->addAction(QStringLiteral("Сформировать"));
    miExp = pmMnu->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    // Each item's command ends with its menu dropped down again on the item, as in
    // every report window, so the next command is one key away.
    connect(miPrn, &QAction::triggered, this, [this] {
        aPreviewExecute();
        reportrows::ReopenWindowMenu(Qt::Key_Control, Qt::Key_P, 1);
    });
    connect(miForm, &QAction::triggered, this, [this] {
        try {
            FormReport();
        } catch (const std::exception &e) {
            zr_dm->aeMainException(this, e);
        }
        reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_O, 1);
    });
    connect(miExp, &QAction::triggered, this, [this] {
        ExportExecute();
        reportrows::ReopenWindowMenu(Qt::Key_Alt, Qt::Key_O, 2);
    });
    tbPrn->setMenu(pmPrn);
    tbMnu->setMenu(pmMnu);
    tbPrn->setPopupMode(QToolButton::InstantPopup);
    tbMnu->setPopupMode(QToolButton::InstantPopup);
    tbPrn->setText(QStringLiteral("Печать"));
    tbMnu->setText(QStringLiteral("Отчет"));

    aPrn = new QAction(this);
    aMnu = new QAction(this);
    aF2 = new QAction(this);
    aNextPage = new QAction(this);
    aPrevPage = new QAction(this);
    for (QAction *a : {aPrn, aMnu, aF2, aNextPage, aPrevPage}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    pc->installEventFilter(this);
    AddKeyHints({QStringLiteral("  ^"), QStringLiteral("p  "), QStringLiteral("   ~"), QStringLiteral("o-отчет")});
}

TA16NDFL6_bk2::~TA16NDFL6_bk2() = default;

QList<QWidget *> TA16NDFL6_bk2::Section1() const
{
    QList<QWidget *> all;
    for (TZRNumberEditEh *e : RateEdits)
        all << e;
    all << eKLIC << eUDN << eNUN << eVOZV;
    return all;
}

void TA16NDFL6_bk2::FormShow()
{
    m_refresh = 1;
    Formed = text(Ndfl6Register(), "STS") == QLatin1String("*");
    DataSet = body();
    Buttons = bbSave;
    Tzr_bk::FormShow();
    if (!m_setUp) {
        m_setUp = true;
        pc->setCurrentIndex(0);
        int i = 0;
        for (const QString &r : TA16NDFL6_dm::Rates())
            for (const RateLine &l : kRateLines)
                SetupNumberEdit(RateEdits.at(i++), QLatin1String(l.column) + r, Tzr_bk::DataSource, !Formed, l.length,
                                l.decimals);
        for (auto [e, f] : {std::pair{eKLIC, "KLIC"}, std::pair{eUDN, "UDN"}, std::pair{eNUN, "NUN"},
                            std::pair{eVOZV, "VOZV"}})
            SetupNumberEdit(e, QLatin1String(f), Tzr_bk::DataSource, !Formed, 9, 0);
        Section2->SetReport(Ndfl6Register()->value(QStringLiteral("NMR")));
        Section2->Reopen();
        Section2->SetLocked(Formed);
        // Through the drop-down every report window uses: one Return runs the first
        // item, and an item's command may drop its menu down again.
        auto dropDown = [](QToolButton *b) {
            return [b] { DropDownToolButton(b->parentWidget()->mapToGlobal(QPoint(0, 0)), b); };
        };
        BindAction(nullptr, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), nullptr, QStringLiteral("Печать"));
        BindAction(nullptr, QKeySequence(Qt::ALT | Qt::Key_O), aMnu, dropDown(tbMnu), nullptr, QStringLiteral("Отчет"));
        BindAction(nullptr, QKeySequence(Qt::Key_F2), aF2, [this] { aF2Execute(); }, nullptr, QString());
        // The rate pages turn by the keys that turn pages in every tabbed window,
        // wherever the keyboard stands in the window.
        BindAction(nullptr, QKeySequence(), aNextPage, [this] { TurnRatePage(1); }, nullptr, QString());
        BindAction(nullptr, QKeySequence(), aPrevPage, [this] { TurnRatePage(-1); }, nullptr, QString());
        aNextPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
        aPrevPage->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                 QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
        aPreview->setShortcut(QKeySequence());
    }
    m_refresh = 0;
    UpdateView();
    FocusFirstControl();
    requisites::PapersOfReport(
        this, TA16NDFL6_exp_class::Copies(),
        [] { return Ndfl6Register()->value(QStringLiteral("NMR")).toLongLong(); }, [this] { return Formed; });
    SayDifferences();
}

void TA16NDFL6_bk2::SayDifferences()
{
    if (Formed)
        requisites::SayDifferences(zr_dm->db, TA16NDFL6_exp_class::Copies(),
                                   Ndfl6Register()->value(QStringLiteral("NMR")).toLongLong(), this);
}

bool TA16NDFL6_bk2::TakesKeys(QWidget *w)
{
    // A figure locked by forming is reached by a click only: no key acts there.
    return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(w->window());
}

void TA16NDFL6_bk2::TurnRatePage(int step)
{
    const int count = pc->count();
    const int from = pc->currentIndex();
    const int to = ((from + step) % count + count) % count;
    // A figure of the page left gives the keyboard to the same line of the page shown.
    const int lines = int(std::size(kRateLines));
    const int at = int(RateEdits.indexOf(qobject_cast<TZRNumberEditEh *>(QApplication::focusWidget())));
    pc->setCurrentIndex(to);
    if (at >= 0 && TakesKeys(RateEdits.value(to * lines + at % lines)))
        RateEdits.at(to * lines + at % lines)->setFocus(Qt::TabFocusReason);
}

void TA16NDFL6_bk2::FocusFirstControl()
{
    // The editors are set up after the base window chose its first control, so the
    // keyboard goes to the first one that takes typing here; on a formed report,
    // where none does, to the list of section 2, or when that is empty (it would show
    // no position) to "Сохранить", where Esc from the list goes too.
    for (QWidget *w : TabControls())
        if (TakesKeys(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    if (!Section2->qA16NDFL6A->isEmpty())
        Section2->g->setFocus(Qt::OtherFocusReason);
    else
        bSave->setFocus(Qt::OtherFocusReason);
}

void TA16NDFL6_bk2::LeaveLockedFigure()
{
    // The window's own focus, not the application's: the question of forming has
    // just closed and the window takes the keyboard back a moment later.
    QWidget *f = focusWidget();
    if (f && !Section1().contains(f))
        return;
    FocusFirstControl();
}

void TA16NDFL6_bk2::UpdateView()
{
    if (m_refresh > 0)
        return;
    ++m_refresh;
    ScopeExit done([this] { --m_refresh; });
    if (!Formed && !body()->isEditing() && body()->isActive())
        body()->refresh();
    QString caption = QStringLiteral("  ") + text(Ndfl6Register(), "DAT_G") + QStringLiteral(",  ") + text(Ndfl6Register(), "OKTMO")
                      + QStringLiteral(",  ") + text(Ndfl6Register(), "PER_G");
    if (text(Ndfl6Register(), "STR").trimmed() == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    setWindowTitle(caption);
    for (QWidget *e : Section1()) {
        if (Formed)
            DisableNumberEdit(e);
        else
            EnableNumberEdit(e);
    }
    Section2->SetLocked(Formed);
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
    miExp->setEnabled(Formed);
}

bool TA16NDFL6_bk2::CheckFile()
{
    const TRefusals problems = TA16NDFL6_exp_class::Problems(
        TA16NDFL6_exp_class::Load(Ndfl6Register()->value(QStringLiteral("NMR")).toLongLong()));
    if (problems.isEmpty())
        return true;
    ShowRefusals(QStringLiteral("Данные не пройдут проверку ИФНС"), problems, this);
    return false;
}

void TA16NDFL6_bk2::FormReport()
{
    // The state the database holds, not the window's copy of it.
    const auto stateUnchanged = [this] {
        if (reportstate::Unchanged(*Ndfl6Register(), &Formed))
            return true;
        UpdateView();
        return false;
    };
    if (!stateUnchanged())
        return;
    if (Formed) {
        if (text(Ndfl6Register(), "STR").trimmed() == QLatin1String("*")) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ИФНС"), this);
            return;
        }
        if (!AskYesNo(QString(), QStringLiteral("Расформировать отчет"), QString(), 1, 0, this))
            return;
        if (!stateUnchanged())
            return;
        {
            EditScope unform(*Ndfl6Register());
            Ndfl6Register()->edit();
            Ndfl6Register()->setValue(QStringLiteral("STS"), QString());
            Ndfl6Register()->post();
        }
        Formed = false;
        UpdateView();
        return;
    }
    // The figures on screen are what is checked and formed: posted first. The
    // report's copies of the organisation's details compared with the card (taken by
    // one question), then what the file would refuse.
    if (body()->isEditing())
        body()->post();
    const qint64 nmr = Ndfl6Register()->value(QStringLiteral("NMR")).toLongLong();
    const TRefusals problems = requisites::CompareAndCheck(
        zr_dm->db, TA16NDFL6_exp_class::Copies(), nmr,
        [nmr](const QVariantHash &copies) { return TA16NDFL6_exp_class::FormingProblems(nmr, copies); }, this);
    body()->refresh();
    Ndfl6Register()->refresh();
    if (!problems.isEmpty()) {
        ShowRefusals(QStringLiteral("Данные не пройдут проверку ИФНС"), problems, this);
        return;
    }
    if (!AskYesNo(QString(), QStringLiteral("Сформировать отчет"), QString(), 1, 0, this))
        return;
    if (!stateUnchanged())
        return;
    TA16NDFL6_dm::FormReport(*Ndfl6Register(), *body());
    Formed = true;
    UpdateView();
    // The figures are read-only now: the keyboard goes where it can act.
    LeaveLockedFigure();
}

QString TA16NDFL6_bk2::PrintFileName() const
{
    const bool ul = text(body(), "LIC") == QLatin1String("ul");
    return QStringLiteral("NO_NDFL6_")
           + TaxFileMiddle(text(body(), "IFNS1"), text(body(), "IFNS2"), text(body(), "INN"), text(body(), "KPP"), ul,
                           Ndfl6Register()->value(QStringLiteral("DAT")).toDate())
           + QLatin1Char('_') + (Formed ? text(Ndfl6Register(), "FNM3") : NewTaxFileGuid());
}

void TA16NDFL6_bk2::BookPrint()
{
    if (!Formed && body()->isEditing())
        body()->post();
    if (!CheckFile())
        return;
    const QString name = PrintFileName();
    const QString folder = Tzr_dm::TempDir();
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(name + QStringLiteral(".xml"));
    // Whatever happens, the file the component read goes.
    ScopeExit removeFile([path] { QFile::remove(path); });
    TA16NDFL6_exp_class(folder, name, TA16NDFL6_exp_class::Load(Ndfl6Register()->value(QStringLiteral("NMR")).toLongLong()))
        .Run();
    Tzr_pp::PrintTaxFile(path, {}, this);
}

void TA16NDFL6_bk2::ExportExecute()
{
    if (!Formed)
        return;
    try {
        if (!reportstate::Unchanged(*Ndfl6Register(), &Formed))
            UpdateView();
        else if (CheckFile()) {
            SayDifferences();
            ShowNdfl6Export(this);
        }
    } catch (const std::exception &e) {
        zr_dm->aeMainException(this, e);
    }
}

void TA16NDFL6_bk2::BookSave()
{
    try {
        Tzr_bk::BookSave();
    } catch (const std::exception &e) {
        SaySaveRefusal(e, QStringLiteral("UNQ$A16NDFL6A"));
    }
}

void TA16NDFL6_bk2::BookCancel()
{
    if (Section2->g->hasFocus()) {
        // Back where F2 came from while a key acts there; a figure locked by forming
        // meanwhile takes none: "Сохранить", where the next Esc saves and closes.
        if (TakesKeys(m_beforeF2))
            m_beforeF2->setFocus();
        else
            bSave->setFocus();
        return;
    }
    QWidget *f = QApplication::focusWidget();
    if (auto *c = qobject_cast<TZRComboBase *>(f); c && c->isListOpen()) {
        c->hidePopup();
        return;
    }
    if (auto *d = qobject_cast<TZRDateTimeEditEh *>(f); d && d->isCalendarOpen()) {
        d->closeCalendar();
        return;
    }
    if (body()->state() == ::DataSet::Insert) {
        Tzr_bk::BookCancel();
        return;
    }
    // Esc keeps what was typed: the window saves and closes. A connection lost
    // before is taken up first, so that the save reaches the database. While it
    // cannot be (the save met the loss and said so, or it stands from before), Esc
    // asks whether to leave without saving; "Нет" keeps the figures for a save once
    // the server is back.
    if (zr_dm && zr_dm->db.connectionLost() && !zr_dm->Reconnect().isEmpty()) {
        if (AskYesNo(QStringLiteral("Нет соединения с базой данных:"), QStringLiteral("изменения не сохранены."),
                     QStringLiteral("Выйти без сохранения?"), 1, 0, this))
            Tzr_bk::BookCancel();
        return;
    }
    BookSave();
}

void TA16NDFL6_bk2::aF2Execute()
{
    if (body()->isEditing())
        body()->post();
    QWidget *f = QApplication::focusWidget();
    if (f && !Section2->isAncestorOf(f))
        m_beforeF2 = f;
    Section2->g->setFocus();
}

bool TA16NDFL6_bk2::eventFilter(QObject *o, QEvent *e)
{
    if (o == pc && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return Tzr_bk::eventFilter(o, e);
}

void TA16NDFL6_bk2::FormClose()
{
    ++m_refresh;
    Tzr_bk::FormClose();
}

int ShowNdfl6Window(QWidget *control)
{
    TA16NDFL6_bk2 *bk = nullptr;
    return ShowBook(bk, 0, control, nullptr);
}
