/*
 * Runs the window that lists one report's employees with their documents, and a small window
 * showing its packs. The list is a memory table which FillList builds from the database and builds
 * again after commands that may change it, so edits are made through the data module's datasets
 * and not in the list. Commands share the report key Nmr and the flag Formed, which bars adding
 * and deleting and opens printing and export. FormShow sets both before the first fill. Whatever
 * may change Formed has to be followed by UpdateState, or the menus and the title would lag
 * behind.
 */
#include "personified/szvk/a02szvka_fm.h"
#include "personified/field_values.h"

#include "core/reportstate.h"
#include "core/books/s_paspo_bk.h"
#include "core/dm.h"
#include "core/markedrows.h"
#include "core/mainwindow.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvk_exp.h"
#include "personified/szvk/a02szvk_ops.h"
#include "personified/szvk/a02szvk_pp.h"
#include "personified/szvk/a02szvkb_dok.h"
#include "personified/avertan_dialogs.h"
#include "platform/db/database.h"
#include "personified/list_helpers.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using fieldvalues::isNull;

// Lays out the rows FillList writes. Names ending in _G hold text or marks made for showing, such
// as FIO_G from FM, IM and OT, while commands work with the plain fields. The fields have to be
// added before createDataSet builds the table.
MemTable *documentList(QObject *owner)
{
    auto *t = new MemTable(owner);
    t->setObjectName(QStringLiteral("mDoc"));
    const auto add = [t](const char *name, FieldType type, int size = 0) { t->addField(QLatin1String(name), type, size); };
    add("NMA", FieldType::Integer);
    add("INS", FieldType::Integer);
    add("SVE_G", FieldType::String, 5);
    add("SVE", FieldType::String, 1);
    add("NZL", FieldType::Integer);
    add("NST", FieldType::String, 14);
    add("FIO_G", FieldType::String, 100);
    add("FM", FieldType::String, 40);
    add("IM", FieldType::String, 40);
    add("OT", FieldType::String, 40);
    add("DR_G", FieldType::String, 10);
    add("DR", FieldType::Date);
    add("P14_G", FieldType::String, 10);
    add("P14", FieldType::String, 4);
    add("P14A", FieldType::Decimal, 2);
    add("PER_G", FieldType::String, 30);
    add("DAT1", FieldType::Date);
    add("DAT2", FieldType::Date);
    add("PER", FieldType::String, 1);
    add("STG_G", FieldType::String, 30);
    add("Y", FieldType::Integer);
    add("M", FieldType::Integer);
    add("D", FieldType::Integer);
    add("PCH", FieldType::Integer);
    for (const char *f : {"TU_G", "OU_G", "IS_G", "DD_G", "VL_G"})
        add(f, FieldType::String, 1);
    t->createDataSet();
    return t;
}

} // namespace

// --- the report window --------------------------------------------------------------

TA02SZVKA_fm::TA02SZVKA_fm(QWidget *owner, ::DataSet *reg) : TCustom_fm(owner), Register(reg)
{
    setObjectName(QStringLiteral("A02SZVKA_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    mDoc = documentList(this);
    BuildWindowFrame(this, {.tools = {{"tbIns", &tbIns}, {"tbOpe", &tbOpe}, {"tbDel", &tbDel}, {"tbPrn", &tbPrn},
                                      {"tbRab", &tbRab}, {"tbSve", &tbSve}, {"tbPch", &tbPch}},
                            .rightTools = {{"tbLeft", &tbLeft}, {"tbRigh", &tbRigh}},
                            .filter = true,
                            .footer = WindowFrameSpec::FooterLabel,
                            .leftHints = {{"  Ent"}, {"  Ins", &lIns}, {" Bs"}, {" Del", &lDel}, {"   ~"},
                                          {"o-отчет"}, {"   ~"}, {"p-пачки"}},
                            .rightHints = {{"F2-сотрудник   "}, {"  ^"}, {"p  "}}});

    pmGrid = new QMenu(this);
    pmPrn = new QMenu(this);
    pmRab = new QMenu(this);
    pmSve = new QMenu(this);
    // The actions exist from here on, but get their keys and handlers in FormShow, when the window
    // is first shown.
    for (QAction **a : {&aEsc, &aEnt, &aIns, &aOpe, &aDel, &aPrn, &aRab, &aSve, &aPch, &aLeft, &aRigh})
        *a = NewWindowAction(this);
    miPrn = pmPrn->addAction(QStringLiteral("Сведения, передаваемые в ПФР"));
    connect(miPrn, &QAction::triggered, this, [this] { PrintExecute(); });
    miCard = pmRab->addAction(QStringLiteral("Карточка"));
    connect(miCard, &QAction::triggered, this, [this] { CardExecute(); });
    // One item serves both forming and unforming: UpdateState changes its text and FormBatches
    // goes by Formed.
    miForm = pmSve->addAction(QStringLiteral("Сформировать"));
    miExp = pmSve->addAction(QStringLiteral("Выгрузить  [*.xml ]"));
    connect(miForm, &QAction::triggered, this, [this] { FormBatches(); });
    connect(miExp, &QAction::triggered, this, [this] { ExportExecute(); });
    tbPrn->setMenu(pmPrn);
    tbRab->setMenu(pmRab);
    tbSve->setMenu(pmSve);
}

// The same actions the constructor makes. Run hands this list on, so an action added there has to
// be added here too.
QList<QAction *> TA02SZVKA_fm::Actions() const
{
    return {aEsc, aEnt, aIns, aOpe, aDel, aPrn, aRab, aSve, aPch, aLeft, aRigh};
}

// The set-up runs on the first show only; repeating it would bind the keys and connect the signals
// a second time. It comes before the inherited handler.
void TA02SZVKA_fm::showEvent(QShowEvent *e)
{
    RunOnce(m_shown, [this] { FormShow(); });
    TCustom_fm::showEvent(e);
}

void TA02SZVKA_fm::hideEvent(QHideEvent *e)
{
    // A spontaneous hide comes from the window system, for instance on minimising, and the list
    // must survive it. Only a hide made by the program empties the table.
    if (!e->spontaneous())
        mDoc->emptyTable();
    TCustom_fm::hideEvent(e);
}

void TA02SZVKA_fm::FormShow()
{
    // Read before the list is filled, because FillList leaves out employees without a document
    // when the report is formed.
    Formed = Register->value(QStringLiteral("STS")).toString() == QLatin1String("*");
    setWindowTitle(QString());
    FitToMainWindow(this, 45, 70);
    // Employees without a document in grey.
    g->setRowColor([this](int row) {
        return isNull(g->rowValue(row, QStringLiteral("NMA"))) ? QColor(Qt::gray) : QColor();
    });
    SetUpListGrid(g, {
        {0, "FIO_G", "ФИО", 0, 0, ""}, {0, "SVE_G", "Тип", 0, 46, ""},
        {0, "P14_G", "Территор условия 31.12.2001", 0, 70, ""},
        {1, "DAT1", "Трудовая деятельность|с", 1, 74, ""}, {1, "PER", "Трудовая деятельность| ", 1, 15, ""},
        {1, "DAT2", "Трудовая деятельность|по", 1, 74, ""}, {1, "Y", "Общий трудовой стаж|лет", 2, 49, "# "},
        {1, "M", "Общий трудовой стаж|мес", 2, 49, "# "}, {1, "D", "Общий трудовой стаж|дни", 2, 50, "# "},
        {1, "TU_G", "Особенности учета|ТУ", 1, 35, ""}, {1, "OU_G", "Особенности учета|ОУ", 1, 35, ""},
        {1, "IS_G", "Особенности учета|ИС", 1, 35, ""}, {1, "DD_G", "Особенности учета|ДД", 1, 35, ""},
        {1, "VL_G", "Особенности учета|ВЛ", 1, 35, ""},
        {2, "", "", 0, 165, ""}, {2, "PCH", "Пачка", 1, 75, ""}, {2, "NZL", "п/п", 1, 74, ""},
        {2, "NST", "Работник|СНИЛС", 1, 102, ""}, {2, "DR_G", "Работник|ДатаРожд", 1, 76, ""}});
    ConnectListGrid(this, g, pmGrid, aEnt, [this] { aEntExecute(); });
    // Printing, the employee and the report have menus instead of a single command, so their keys
    // get a handler made for the button. InstantPopup below lets a click on the button open the
    // same menu at once.
    auto dropDown = [this](QToolButton *b) { return DropDownOf(this, p1, tb1, b); };
    BindListCommands(this);
    BindAction(pmGrid, QKeySequence(Qt::CTRL | Qt::Key_P), aPrn, dropDown(tbPrn), tbPrn, QStringLiteral("Печать"));
    BindAction(pmGrid, QKeySequence(Qt::Key_F2), aRab, dropDown(tbRab), tbRab, QStringLiteral("Работник"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_O), aSve, dropDown(tbSve), tbSve, QStringLiteral("Отчет"));
    BindAction(pmGrid, QKeySequence(Qt::ALT | Qt::Key_P), aPch, [this] { aPchExecute(); }, tbPch, QStringLiteral("Пачки"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Left), aLeft, [this] { GridPageLeft(g); }, tbLeft, QStringLiteral("Сдвиг влево"));
    BindAction(pmGrid, QKeySequence(Qt::Key_Right), aRigh, [this] { GridPageRight(g); }, tbRigh, QStringLiteral("Сдвиг вправо"));
    for (QToolButton *b : {tbPrn, tbRab, tbSve})
        b->setPopupMode(QToolButton::InstantPopup);

    // The key has to be known before FillList, which loads the documents by it. The table is
    // attached to the grid while still empty, and the null argument lets the list open on its
    // first row.
    Nmr = Register->value(QStringLiteral("NMR"));
    connect(mDoc, &::DataSet::scrolled, this, [this] { ShowFooter(false); });
    DataSet = mDoc;
    DataSource->setDataSet(mDoc);
    g->setDataSource(DataSource);
    FillList(QVariant());
    UpdateState();
    lFilter->clear();
    ShowFooter(false);
    requisites::PapersOfReport(this, QStringLiteral("СЗВ-К"), [this] { return Nmr.toLongLong(); },
                               [this] { return Formed; });
    // An unformed report is not compared on opening.
    if (Formed)
        requisites::SayDifferences(zr_dm->db, QStringLiteral("СЗВ-К"), Nmr.toLongLong(), this);
}

// Rebuilds the list by joining the report's documents, in memory, with the employee book. `ins` is
// the employee to return to; when it is null or no longer listed, the first row becomes current.
// Callers pass CurrentIns(), which is evaluated before the table is emptied and so still holds the
// old position.
void TA02SZVKA_fm::FillList(const QVariant &ins)
{
    Database &db = zr_dm->db;
    const qint64 nmr = Nmr.toLongLong();
    QVector<szvk::Document> docs = szvk::LoadDocuments(db, nmr);
    QHash<qint64, int> byIns;
    // Going backwards lets the lowest index win, since a later insert replaces the earlier one: if
    // documents 0 and 2 belong to one employee, 2 is stored first and then overwritten by 0.
    for (int i = docs.size() - 1; i >= 0; --i)   // the first document of an employee
        byIns.insert(docs.at(i).ins, i);

    // The controls stay switched off until the last row is posted and the position restored; each
    // way through the loop has to reach enableControls below.
    mDoc->disableControls();
    mDoc->emptyTable();
    const auto set = [this](const char *f, const QVariant &v) { mDoc->setValue(QLatin1String(f), v); };
    // In the order of the names shown: an employee's first document (the one shown)
    // by its own copy of the name, a rename in the book after forming moving nothing.
    Query q(db, QStringLiteral("select P.INS, P.NST, P.FM, P.IM, P.OT, P.DR from "
                               "(select E.INS, E.NST, E.FM, E.IM, E.OT, E.DR, "
                               "(select first 1 A.NMA from A02SZVKA A where A.NMR = :NMR_ and A.INS = E.INS "
                               "order by A.FM, A.IM, A.OT, A.NMA) as KEPT from PASPO_SEL(null) E) P "
                               "left join A02SZVKA K on K.NMA = P.KEPT "
                               "order by coalesce(K.FM, P.FM) collate PXW_CYRL, coalesce(K.IM, P.IM) collate PXW_CYRL, "
                               "coalesce(K.OT, P.OT) collate PXW_CYRL, P.INS"));
    q.setParam(QStringLiteral("NMR_"), nmr);
    q.open();
    // An employee without a document has no joined row, so coalesce falls back to his name in the
    // book and he takes his alphabetical place among the others. INS comes last in the order and
    // keeps namesakes in a steady sequence.
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        const auto it = byIns.constFind(key);
        if (it == byIns.constEnd() && Formed)
            continue;   // a formed report lists only the employees with documents
        mDoc->append();
        // An employee with a document is shown as his document has him (the copy
        // its card, paper and file carry), one without as the employee book has him.
        const szvk::Document *doc = it != byIns.constEnd() ? &docs.at(*it) : nullptr;
        const QVariant nst = doc ? QVariant(doc->nst) : q.value(1);
        const QVariant fm = doc ? QVariant(doc->fm) : q.value(2);
        const QVariant im = doc ? QVariant(doc->im) : q.value(3);
        const QVariant ot = doc ? QVariant(doc->ot) : q.value(4);
        // An invalid date is turned into an empty QVariant, so that dr.isNull() below chooses the
        // blank pattern and DR is given no date. A null DR is what aInsExecute refuses.
        const QVariant dr = doc ? (doc->dr.isValid() ? QVariant(doc->dr) : QVariant()) : q.value(5);
        set("INS", key);
        set("NST", nst.toString());
        set("FM", fm.toString());
        set("IM", im.toString());
        set("OT", ot.toString());
        set("DR", dr);
        set("FIO_G", VarToTrimmedStr(fm) + QLatin1Char(' ') + VarSubText(im, 1, 1) + QLatin1Char('.')
                         + VarSubText(ot, 1, 1) + QLatin1Char('.'));
        set("DR_G", dr.isNull() ? QStringLiteral(" .   .      ") : DateVarText(dr, QStringLiteral("dd.mm.yyyy"), true));
        // Zeros are written for an employee without a document as well; his other document fields
        // are left unset.
        int y = 0, m = 0, d = 0;
        // NMA is set in this branch alone. A null NMA is therefore the list's sign for "no
        // document", and the grey colour, aInsExecute and SaidNoDocument all depend on it.
        if (it != byIns.constEnd()) {
            const szvk::Document &doc = docs.at(*it);
            set("NMA", doc.nma);
            set("SVE", doc.sve);
            set("SVE_G", TA02SZVK_dm::TypeText(doc.sve));
            set("P14", doc.p14);
            set("P14A", QVariant::fromValue(doc.p14a));
            set("P14_G", QLatin1Char(' ') + doc.p14 + QLatin1Char(' ') + CoefficientText(QVariant::fromValue(doc.p14a)));
            set("PCH", doc.pch);
            set("NZL", doc.nzl);
            const szvk::Summary &s = doc.summary;
            // Without a valid first day there is no range to show, so DAT1, DAT2 and PER_G stay
            // unset; the mark and the seniority are still written.
            if (s.first.isValid()) {
                set("DAT1", s.first);
                set("DAT2", s.last);
                set("PER_G", DateVarText(s.first, QStringLiteral("dd.mm.yyyy"), true) + QStringLiteral(" - ")
                                 + DateVarText(s.last, QStringLiteral("dd.mm.yyyy"), true));
            }
            set("PER", s.mark);
            y = s.seniority.years;
            m = s.seniority.months;
            d = s.seniority.days;
            set("STG_G", szvk::DurationText(y, m, d));
            const szvk::Features &f = doc.features;
            set("TU_G", szvk::Mark(f.tu));
            set("OU_G", szvk::Mark(f.ou));
            set("IS_G", szvk::Mark(f.is));
            set("DD_G", szvk::Mark(f.dd));
            set("VL_G", szvk::Mark(f.vl));
        }
        set("Y", y);
        set("M", m);
        set("D", d);
        mDoc->post();
    }
    if (isNull(ins) || !mDoc->locate(QStringLiteral("INS"), ins))
        mDoc->first();
    mDoc->enableControls();
}

// Brings the title, the locks and the menus in line with the register row and Formed. It does not
// work out Formed itself, so it has to be called after the flag may have changed, as forming and
// export do.
void TA02SZVKA_fm::UpdateState()
{
    ::DataSet *r = Register;
    setWindowTitle(QStringLiteral("  ") + r->value(QStringLiteral("DAT_G")).toString() + QStringLiteral("  ")
                   + r->value(QStringLiteral("FRM_G")).toString() + QStringLiteral("  ")
                   + r->value(QStringLiteral("PER_G")).toString() + QStringLiteral("  ")
                   + r->value(QStringLiteral("PCH_G")).toString());
    LockNewAndDelete(Formed, aIns, lIns, aDel, lDel);
    miPrn->setEnabled(Formed);
    miExp->setEnabled(Formed);
    miForm->setText(Formed ? QStringLiteral("Расформировать") : QStringLiteral("Сформировать"));
}

void TA02SZVKA_fm::ShowFooter(bool highlighted)
{
    ShowPersonFooter(lFIO_G, *mDoc, highlighted);
}

void TA02SZVKA_fm::Run(const std::function<void()> &command)
{
    RunListCommand(this, g, Actions(), p2, command, [this] { ShowFooter(false); });
}

// The employee's key is what marks a place in the list across a refill: NMA is null for those
// without a document and disappears with a deleted one. An empty list gives a null value, which
// FillList takes as "go to the first row".
QVariant TA02SZVKA_fm::CurrentIns() const
{
    return mDoc->isEmpty() ? QVariant() : mDoc->value(QStringLiteral("INS"));
}

// Expects qA02SZVKA open on document `nma`, either located by aOpeExecute or just appended by
// aInsExecute. The inner block destroys the dialog before its dataset is closed. A row still in
// editing at that point was not posted, so it is cancelled, and a new document left that way adds
// nothing to the list.
void TA02SZVKA_fm::OpenDocument(const QVariant &nma)
{
    ShowFooter(true);
    {
        TA02SZVKB_dok dok(this, nma);
        dok.exec();
    }
    ::DataSet *a = A02SZVK_dm->qA02SZVKA;
    if (a->isEditing())
        a->cancel();
    a->close();
    FillList(CurrentIns());
}

void TA02SZVKA_fm::aEntExecute()
{
    // The handler is called directly, past the action, so the action's enabled state has to be
    // checked by hand.
    if (aOpe->isEnabled())
        aOpeExecute();
}

// Starts a document for the current employee and opens it. A formed report and a missing birth
// date are refused with a message; an employee who already has a document is passed over silently,
// so this command makes no second one.
void TA02SZVKA_fm::aInsExecute()
{
    if (mDoc->isEmpty())
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        if (mDoc->fieldByName(QStringLiteral("DR"))->isNull()) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Дата рождения"), g);
            return;
        }
        if (!isNull(mDoc->value(QStringLiteral("NMA"))))
            return;
        ::DataSet *a = A02SZVK_dm->qA02SZVKA;
        // Closed first, so that the parameters set next apply to the new opening.
        a->close();
        a->setParam(QStringLiteral("NMR_"), Nmr);
        a->setParam(QStringLiteral("NMD_"), QVariant());
        a->open();
        a->append();
        ClearDataFields(*a);
        // The key is taken before the row is posted, because the dialog is opened by it. Nothing
        // is posted in this method: the row goes to OpenDocument still in insert state.
        const qint64 nma = zr_dm->NextId();
        a->setValue(QStringLiteral("NMA"), nma);
        a->setValue(QStringLiteral("NMR"), Nmr);
        a->setValue(QStringLiteral("INS"), mDoc->value(QStringLiteral("INS")));
        a->setValue(QStringLiteral("SVE"), QStringLiteral("3"));
        a->setValue(QStringLiteral("NMD"), QVariant());
        a->setValue(QStringLiteral("NZL"), QVariant());
        // These values come from the employee book, as a row without a document is filled from
        // there. From then on the document has its own copy, and FillList shows that copy even if
        // the book changes.
        for (const char *f : {"NST", "FM", "IM", "OT", "DR"})
            a->setValue(QLatin1String(f), mDoc->value(QLatin1String(f)));
        a->setValue(QStringLiteral("P14"), QString());
        a->setValue(QStringLiteral("P14A"), QVariant::fromValue(Decimal()));
        OpenDocument(nma);
    });
}

// True tells the caller to stop, as the current employee has no document. The hint is handed over
// together with !Formed, since a formed report takes no new documents.
bool TA02SZVKA_fm::SaidNoDocument()
{
    // Ins refuses an employee without a birth date: the hint says so instead of offering it.
    const QString help = mDoc->fieldByName(QStringLiteral("DR"))->isNull()
                             ? QStringLiteral("Документ не создать: нет даты рождения")
                             : QStringLiteral("Ins - создать");
    return SaidNoRecord(g, !isNull(mDoc->value(QStringLiteral("NMA"))),
                        {QStringLiteral("У работника нет документа"), help}, !Formed,
                        [this](bool on) { ShowFooter(on); });
}

// Formed is not checked, so documents of a formed report can be opened too. If the document has
// gone from the database since the list was filled, locate fails and nothing opens; the last close
// serves that case, because OpenDocument closes the dataset itself.
void TA02SZVKA_fm::aOpeExecute()
{
    if (mDoc->isEmpty() || SaidNoDocument())
        return;
    Run([this] {
        ::DataSet *a = A02SZVK_dm->qA02SZVKA;
        a->close();
        a->setParam(QStringLiteral("NMR_"), Nmr);
        a->setParam(QStringLiteral("NMD_"), QVariant());
        a->open();
        const QVariant nma = mDoc->value(QStringLiteral("NMA"));
        if (a->locate(QStringLiteral("NMA"), nma))
            OpenDocument(nma);
        a->close();
    });
}

// For a formed report the message about a missing document is skipped, so that the refusal inside
// Run is the one the user sees.
void TA02SZVKA_fm::aDelExecute()
{
    if (mDoc->isEmpty() || (!Formed && SaidNoDocument()))
        return;
    Run([this] {
        if (Formed) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), g);
            return;
        }
        // The key is kept before the question is asked, and the document is looked up by it
        // afterwards. One that is no longer found is simply not removed, and the refill then shows
        // the actual state.
        const QVariant nma = mDoc->value(QStringLiteral("NMA"));
        ShowFooter(true);
        if (!AskYesNo(QString(), QStringLiteral("Удалить"), QString(), 1, 0, g))
            return;
        ::DataSet *a = A02SZVK_dm->qA02SZVKA;
        {
            OpenScope open(*a, {{QStringLiteral("NMR_"), Nmr}, {QStringLiteral("NMD_"), QVariant()}});
            if (a->locate(QStringLiteral("NMA"), nma))
                a->remove();
        }
        // The search is by employee, so the cursor returns to the same person after the deletion.
        // If he had a second document in the report, that one is shown now; otherwise his row
        // turns grey.
        FillList(CurrentIns());
    });
}

void TA02SZVKA_fm::aPchExecute()
{
    Run([this] {
        TA02SZVKD_fm fm(this);
        // The report key has to be set between making the window and exec, because the window
        // reads it when it is first shown.
        fm.Prms->SetValue(QStringLiteral("NMR_"), Nmr);
        fm.exec();
    });
}

namespace {
// The insurer's details and each document's person as the cards had them when the
// report and its documents were made.
requisites::Declaration szvkCopies()
{
    // The name must stay equal to the text given to PapersOfReport and SayDifferences in this
    // window. The person fields are the same five that aInsExecute copies into a new document, so
    // a field added in one place belongs in the other as well.
    return {.name = QStringLiteral("СЗВ-К"),
            .organisation = InsurerCopies(QStringLiteral("A02SZVK")),
            .persons = {PersonCopies(QStringLiteral("A02SZVKA"), {QStringLiteral("NST"), QStringLiteral("FM"),
                                                                  QStringLiteral("IM"), QStringLiteral("OT"),
                                                                  QStringLiteral("DR")})}};
}
const requisites::Declared szvkDeclared(&szvkCopies);
}

// Forms or unforms the report depending on Formed. The steps are handed over as callbacks, and the
// check for refusals loads the export data from the database instead of relying on the list. The
// callbacks capture local variables by reference, so they may not be kept beyond this call.
void TA02SZVKA_fm::FormBatches()
{
    Run([this] {
        const qint64 nmr = Nmr.toLongLong();
        Database &db = zr_dm->db;
        RunFormingCommand(g, Register, Formed, QStringLiteral("Расформировать пачки"),
                          {[&] { return szvk::HasDocuments(db, nmr); },
                           [&](int pch1) { szvk::FormReport(db, nmr, pch1); },
                           [&] { szvk::UnformReport(db, nmr); },
                           [&] { return szvk::Problems(szvk::LoadExport(db, nmr)); },
                           &szvkCopies, nmr, false});
        // Read anew whatever the outcome: the cards' values "Да" took stay in the
        // documents when forming is then refused.
        FillList(CurrentIns());
    });
    // Follows Run, so that the menu text and the locks show the state the command left.
    UpdateState();
    // The last number matches the item's place in pmSve: 1 for forming here, 2 for the export in
    // ExportExecute. It has to change if the constructor adds the items in another order.
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 1);
}

void TA02SZVKA_fm::PrintExecute()
{
    if (Formed) {
        Run([this] {
            // Checked before the print window is made, because its constructor already loads every
            // template.
            if (!TA02SZVK_pp::TemplatesPresent(g))
                return;
            TA02SZVK_pp pp(this, Nmr);
            pp.exec();
        });
    }
    ReopenMenu(Qt::Key_Control, Qt::Key_P, 1);
}

void TA02SZVKA_fm::ExportExecute()
{
    if (Formed) {
        Run([this] {
            // The state the database holds, not the window's copy of it.
            if (!reportstate::Unchanged(*Register, &Formed) || mDoc->isEmpty())
                return;
            requisites::SayDifferences(zr_dm->db, QStringLiteral("СЗВ-К"), Nmr.toLongLong(), this);
            // The data module's report row is read again before the export window opens.
            A02SZVK_dm->qA02SZVK->refresh();
            TA02SZVK_exp *bk = nullptr;
            ShowBook(bk, 0, g, nullptr);
        });
        UpdateState();
    }
    ReopenMenu(Qt::Key_Alt, Qt::Key_O, 2);
}

void TA02SZVKA_fm::CardExecute()
{
    if (!mDoc->isEmpty()) {
        Run([this] {
            ShowEmployeeCard(g, CurrentIns());
            // The card may have changed the name or the birth date. The refill picks that up for
            // an employee without a document, whose row comes from the book, and also puts him in
            // his new place in the order.
            FillList(CurrentIns());
        });
    }
    // F2 opens the employee menu again and Down moves to its first item. The keys are sent even
    // when the list is empty and no card was shown.
    SendKeyStrokes(Qt::Key_F2, 1);
    SendKeyStrokes(Qt::Key_Down, 1);
}

// --- the packs ------------------------------------------------------------------------

TA02SZVKD_fm::TA02SZVKD_fm(QWidget *owner) : TCustom_fm(owner)
{
    setObjectName(QStringLiteral("A02SZVKD_fm"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    g = new DBGrid(this);
    g->setObjectName(QStringLiteral("g"));
    root->addWidget(g, 1);
    for (QAction **a : {&aEsc, &aEnt, &aLeft, &aRigh})
        *a = NewWindowAction(this);
}

// The set-up waits for the first show because it needs the owner's geometry and the parameters the
// caller sets after construction.
void TA02SZVKD_fm::showEvent(QShowEvent *e)
{
    if (!m_shown) {
        m_shown = true;
        setWindowTitle(QStringLiteral("  Пачки"));
        if (QWidget *o = parentWidget()) {
            const QRect r = o->geometry();
            // Centred across the owner and 50 pixels below its top. An owner 1000 wide at left 100
            // gives 100 + (1000 - 370) / 2 = 415; a height of 600 gives 510, while 250 would give
            // 160 and is raised to 200.
            setGeometry(r.left() + (r.width() - 370) / 2, r.top() + 50, 370, std::max(200, r.height() - 90));
        }
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // The columns within the window's 370 pixels, whatever the font: «Особенности
        // учета» (a mark) gives way before the count and its title are cut.
        g->setFitToWidth(true);
        g->columns().clear();
        AddGridColumn(g, 0, QStringLiteral("PCH"), 0, 2, QStringLiteral("Пачка"), QStringLiteral("# "));
        AddGridColumn(g, 0, QStringLiteral("SVE_G"), 46, 0, QStringLiteral("Тип"), QString());
        AddGridColumn(g, 0, QStringLiteral("LGT"), 179, 1, QStringLiteral("Особенности учета"), QString());
        AddGridColumn(g, 0, QStringLiteral("KZL"), 53, 2, QStringLiteral("Кол-во"), QStringLiteral("# "));
        BindAction(nullptr, QKeySequence(Qt::Key_Escape), aEsc, [this] { close(); }, nullptr, QString());
        // Enter and the arrow keys are bound to empty handlers, as this window offers nothing to
        // choose and has no further columns to page to.
        BindAction(nullptr, QKeySequence(Qt::Key_Return), aEnt, [] {}, nullptr, QStringLiteral("Выбрать"));
        BindAction(nullptr, QKeySequence(Qt::Key_Left), aLeft, [] {}, nullptr, QString());
        BindAction(nullptr, QKeySequence(Qt::Key_Right), aRigh, [] {}, nullptr, QString());
        LockAction(aEnt);
        ::DataSet *d = A02SZVK_dm->qA02SZVKD;
        d->close();
        d->setParam(QStringLiteral("NMR_"), Prms->GetValue(QStringLiteral("NMR_")));
        d->open();
        // An optional pack to start on: it is located before the grid is attached, then reset to
        // null so that the request is used once.
        const QVariant nmd = Prms->GetValue(QStringLiteral("NMD"));
        if (!isNull(nmd))
            d->locate(QStringLiteral("NMD"), nmd);
        Prms->SetValue(QStringLiteral("NMD"), QVariant());
        DataSet = d;
        DataSource->setDataSet(d);
        g->setDataSource(DataSource);
    }
    TCustom_fm::showEvent(e);
}

void TA02SZVKD_fm::hideEvent(QHideEvent *e)
{
    // The pointer to the data module is tested before use. The pack dataset is closed only when
    // the program hides the window; a hide by the window system leaves the grid its rows.
    if (A02SZVK_dm && !e->spontaneous())
        A02SZVK_dm->qA02SZVKD->close();
    TCustom_fm::hideEvent(e);
}
