#include "personified/avertan_dialogs.h"

#include "core/reportstate.h"
#include "core/copy_source.h"
#include "core/packnumbers.h"
#include "core/pfr700/pfr700.h"
#include "core/prms.h"
#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/avertan_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "platform/ui/guards.h"

#include <QAction>
#include <algorithm>
#include <QSet>
#include <QLabel>
#include <QPushButton>

namespace {

void caption(ZRCaptioned *edit, const QString &text, int width)
{
    edit->Caption()->CaptionField = false;
    edit->Caption()->setCaption(text);
    edit->Caption()->setCaptionWidth(width);
}

void retitle(QPushButton *button, QAction *action, const QString &text)
{
    if (button) {
        button->setText(text);
        button->setToolTip(text);
    }
    if (action) {
        action->setText(text);
        action->setToolTip(text);
    }
}

} // namespace

// --- batch number ----------------------------------------------------------------------

TAVERTAN_pch::TAVERTAN_pch(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("AVERTAN_pch"));
    resize(300, 130);
    lCaption = new QLabel(QStringLiteral("Сформировать отчет"), pBlank);
    lCaption->setGeometry(10, 8, 280, 20);
    ePCH = new TZRNumberEditEh(pBlank);
    ePCH->setObjectName(QStringLiteral("ePCH"));
    ePCH->setGeometry(140, 40, 70, 22);
    caption(ePCH, QStringLiteral("Первая пачка №"), 130);
    SetupPackNumber(ePCH);
}

TAVERTAN_pch::~TAVERTAN_pch() = default;

int TAVERTAN_pch::FirstBatchNumber(const QString &year)
{
    // Every number the year holds, RSV-1 and received reports' too (forming checks the
    // number again, with the year's numbering held).
    return packnumbers::Proposal(zr_dm->db, year, false);
}

void TAVERTAN_pch::FormShow()
{
    setWindowTitle(QString());
    Buttons = bbSave | bbCancel;
    Tzr_bk::FormShow();
    retitle(bSave, aSave, QStringLiteral("Да"));
    retitle(bCancel, aCancel, QStringLiteral("Нет"));
    // The report's year: its period's, or an SZV-K's own year.
    ::DataSet *r = AVERTAN_dm->qAVERTAN;
    const QString year = r->fieldByName(QStringLiteral("NMP"))->isNull()
                             ? r->fieldByName(QStringLiteral("GODP"))->asString().trimmed()
                             : r->fieldByName(QStringLiteral("GOD"))->asString().trimmed();
    WaitCursorScope wait;
    ePCH->setText(QString::number(packnumbers::Proposal(zr_dm->db, year, false, r->value(QStringLiteral("NMR")).toLongLong())));
}

void TAVERTAN_pch::BookSave()
{
    const std::optional<int> pch = PackNumber(ePCH);
    if (!pch)
        return;
    if (Prms)
        Prms->SetValue(QStringLiteral("PCH1"), *pch);
    done(mrOk);
}

// --- load options ------------------------------------------------------------------------

TAVERTAN_imp::TAVERTAN_imp(QWidget *parent) : Tzr_bk(parent)
{
    setObjectName(QStringLiteral("AVERTAN_imp"));
    resize(420, 200);
    cSTR = new TZRCheckBoxEh(pBlank);
    cSTR->setObjectName(QStringLiteral("cSTR"));
    cSTR->setGeometry(10, 8, 200, 22);
    cSTR->setText(QStringLiteral("Принято в ПФР"));
    cSTR->ValueChecked = QStringLiteral("*");
    cSTR->ValueUnchecked = QStringLiteral(" ");
    dDAT = new TZRDateTimeEditEh(pBlank);
    dDAT->setObjectName(QStringLiteral("dDAT"));
    dDAT->setGeometry(260, 8, 100, 22);
    caption(dDAT, QStringLiteral("Дата"), 40);
    lBook = new QLabel(QStringLiteral("Данные по работникам в справочнике:"), pBlank);
    lBook->setGeometry(10, 44, 400, 20);
    cUPD = new TZRComboBoxEh(pBlank);
    cUPD->setObjectName(QStringLiteral("cUPD"));
    cUPD->setGeometry(140, 70, 150, 22);
    caption(cUPD, QStringLiteral("существующие"), 120);
    cUPD->addItems({QStringLiteral("    обновлять "), QStringLiteral(" не обновлять ")});
    cUPD->KeyItems = {QStringLiteral("upd"), QString()};
    cUPD->setCurrentIndex(1);
    NoDeleteKeyDown(cUPD);
    lNew = new QLabel(QStringLiteral("новые добавляются автоматически"), pBlank);
    lNew->setGeometry(140, 100, 260, 20);
    // An editor bound to no field gives back what the field holds: the date and the
    // mark are the fields of the dialog's own one-row table.
    Options = new MemTable(this);
    AddMemField(*Options, QStringLiteral("DAT"), TFieldKind::Data, FieldType::Date, 0);
    AddMemField(*Options, QStringLiteral("STR"), TFieldKind::Data, FieldType::String, 1);
    Options->createDataSet();
    dDAT->setDataSource(DataSource);
    dDAT->setDataField(QStringLiteral("DAT"));
    cSTR->setDataSource(DataSource);
    cSTR->setDataField(QStringLiteral("STR"));
}

TAVERTAN_imp::~TAVERTAN_imp() = default;

void TAVERTAN_imp::FormShow()
{
    setWindowTitle(QStringLiteral("  Загрузить сведения [отмеченные]"));
    Buttons = bbSave | bbCancel;
    Options->emptyTable();
    Options->append();
    Options->setValue(QStringLiteral("DAT"), Prms ? Prms->GetValue(QStringLiteral("DAT")) : QVariant());
    Options->setValue(QStringLiteral("STR"), cSTR->ValueUnchecked);
    Options->post();
    DataSet = Options;
    Tzr_bk::FormShow();
    retitle(bSave, aSave, QStringLiteral("Загрузить"));
}

void TAVERTAN_imp::BookSave()
{
    const QDate d = dDAT->date();
    if (!d.isValid()) {
        ShowError(QStringLiteral("Принято в ПФР  \"   .   .   \"  ?"));
        dDAT->setFocus();
        return;
    }
    if (Prms) {
        Prms->SetValue(QStringLiteral("DAT"), d);
        Prms->SetValue(QStringLiteral("STR"), cSTR->isChecked() ? cSTR->ValueChecked : cSTR->ValueUnchecked);
        const int i = cUPD->currentIndex();
        Prms->SetValue(QStringLiteral("UPD"), i >= 0 && i < cUPD->KeyItems.size() ? cUPD->KeyItems.at(i) : QString());
    }
    done(mrOk);
}

requisites::CopiedFields InsurerCopies(const QString &table)
{
    // Those TA10ADV62_bk takes from the card when a report is made.
    return requisites::SameColumns(table, {QStringLiteral("LIC"), QStringLiteral("ORG"), QStringLiteral("FML"),
                                           QStringLiteral("IML"), QStringLiteral("OTL"), QStringLiteral("INN"),
                                           QStringLiteral("KPP"), QStringLiteral("RPFR"), QStringLiteral("OKPO")});
}

requisites::CopiedPersons PersonCopies(const QString &table, const QStringList &columns)
{
    requisites::CopiedPersons p{.table = table};
    for (const QString &c : columns)
        p.fields.append({.column = c});
    return p;
}

namespace {

// The insurer's checks of the file (pfr700::AddInsurerProblems) over the copies the
// report row keeps, the cards' values taken first where they differ.
TRefusals CompareInsurerCopies(const FormingSteps &steps, const requisites::Declaration &copies, QWidget *parent)
{
    Database &db = zr_dm->db;
    const QString table = copies.organisation.table;
    const auto check = [&](const QVariantHash &) {
        Query q(db, QStringLiteral("select LIC, INN, KPP, ORG, RPFR from %1 where NMR = :NMR").arg(table));
        q.setParam(QStringLiteral("NMR"), steps.nmr);
        q.open();
        QVariantHash row;
        if (q.next())
            for (const char *c : {"LIC", "INN", "KPP", "ORG", "RPFR"})
                row.insert(QLatin1String(c), q.value(QLatin1String(c)));
        const auto text = [&row](const char *c) { return row.value(QLatin1String(c)).toString(); };
        const bool person = text("LIC") != QLatin1String("ul");
        TRefusals out;
        pfr700::AddInsurerProblems(out, text("INN"), person && !steps.kppOfPersonToo ? QString() : text("KPP"), text("ORG"),
                                   text("RPFR"));
        return out;
    };
    return requisites::CompareAndCheck(db, copies, steps.nmr, check, parent);
}

// A refusal of a person's copied value (tagged with the rows' column) says where it
// is mended: the employee card; or, where the card differs and its value was not
// taken ("Нет"), that the report keeps its copy.
TRefusals LeadPersonRefusals(const TRefusals &refusals, const requisites::Declaration &copies, qint64 nmr)
{
    QSet<QString> kept;
    bool differencesRead = false;
    TRefusals out;
    for (TRefusal r : refusals.Items()) {
        // A person's value the kind reads from the employee book, not a copy.
        if (!r.Field.isEmpty() && !copies.organisation.find(r.Field)
            && !requisites::EmployeeCardCaption(r.Field).isEmpty()
            && std::none_of(copies.persons.begin(), copies.persons.end(),
                            [&r](const requisites::CopiedPersons &p) { return p.find(r.Field) != nullptr; })) {
            r.Reason += QStringLiteral(" (исправьте: %1%2, затем сформируйте отчет заново)")
                            .arg(requisites::CloseWindowWords(),
                                 requisites::OnEmployeeCard(requisites::EmployeeCardCaption(r.Field)));
            r.Field.clear();
        }
        for (const requisites::CopiedPersons &persons : copies.persons) {
            // Tagged with the rows' column alone ("ADR") or with their table too
            // ("A10ADV62B.ADR", as the files' checks shared with other families tag it).
            const QString prefix = persons.table + QLatin1Char('.');
            const QString column = r.Field.startsWith(prefix) ? r.Field.mid(prefix.size()) : r.Field;
            if (const requisites::Copy *c = column.isEmpty() ? nullptr : persons.find(column)) {
                if (!differencesRead) {
                    differencesRead = true;
                    for (const requisites::Difference &d : requisites::Differences(zr_dm->db, copies, nmr))
                        if (d.employee.isValid())
                            kept.insert(d.copy->column);
                }
                const QString caption = c->caption.isEmpty() ? requisites::EmployeeCardCaption(c->orgColumn()) : c->caption;
                if (kept.contains(c->column))
                    r.Reason += QStringLiteral(" (%1)").arg(requisites::KeptCopyWords());
                else
                    r.Reason += QStringLiteral(" (исправьте: %1%2, затем сформируйте отчет заново)")
                                    .arg(requisites::CloseWindowWords(), requisites::OnEmployeeCard(caption));
                r.Field.clear();
                break;
            }
        }
        out.Add(r);
    }
    return out;
}

}

bool RunFormingCommand(QWidget *parent, DataSet *reg, bool &formed, const QString &unformQuestion,
                       const FormingSteps &steps)
{
    // The state the database holds, not the window's copy of it: asked again after
    // each question, as another user may act while this one answers.
    if (!reportstate::Unchanged(*reg, &formed))
        return true;
    if (formed) {
        if (reg->value(QStringLiteral("STR")).toString() == QLatin1String("*")) {
            ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Принято в ПФР"), parent);
            return false;
        }
        if (!AskYesNo(QString(), unformQuestion, QString(), 1, 0, parent))
            return false;
        if (!reportstate::Unchanged(*reg, &formed))
            return true;
        WaitCursorScope wait;
        steps.unform();
        reg->refresh();
        formed = false;
        return true;
    }
    const requisites::Declaration copies = steps.copies ? steps.copies() : requisites::Declaration{};
    if (!steps.firstCopiesIn.isEmpty())
        for (const requisites::CopiedPersons &persons : copies.persons)
            if (persons.table == steps.firstCopiesIn)
                requisites::TakeCopies(zr_dm->db, persons, steps.nmr, requisites::CopyRows::KeepingNone);
    if (steps.copies) {
        const TRefusals refused = CompareInsurerCopies(steps, copies, parent);
        reg->refresh();
        if (!refused.isEmpty()) {
            ShowRefusals(FormingRefusedHeadline(QStringLiteral("ПФР")), refused, parent);
            return false;
        }
    }
    TPrms bag;
    TAVERTAN_pch *pch = nullptr;
    if (ShowBook(pch, 0, parent, &bag) != Tzr_bk::mrOk)
        return false;
    if (!steps.hasData()) {
        ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Нет данных"), parent);
        return false;
    }
    if (!reportstate::Unchanged(*reg, &formed))
        return true;
    TRefusals refused;
    try {
        WaitCursorScope wait;
        // Formed and checked in one transaction: a report whose files would be
        // refused is left as it was.
        WriteScope whole(zr_dm->db);
        steps.form(bag.GetValue(QStringLiteral("PCH1")).toInt());
        // The number chosen when the dialog opened is checked now, with the year's
        // numbering held: another workstation may have given it meanwhile.
        packnumbers::Claim(zr_dm->db, steps.nmr, QStringLiteral("Первая пачка №"));
        if (steps.problems)
            refused = LeadPersonRefusals(steps.problems(), copies, steps.nmr);
        if (refused.isEmpty())
            whole.commit();
    } catch (const PackNumberRefused &e) {
        // Refused before the transaction committed: nothing was formed.
        reg->refresh();
        ShowError(NotFormedText(e));
        return false;
    } catch (const DbError &e) {
        // Nothing was formed: the whole command rolled back.
        reg->refresh();
        ShowError(NotFormedText(e), &e);
        return false;
    }
    reg->refresh();
    if (!refused.isEmpty()) {
        ShowRefusals(FormingRefusedHeadline(QStringLiteral("ПФР")), refused, parent);
        return false;
    }
    formed = true;
    return true;
}
