#include "personified/avertan_mf.h"

#include "core/dbrefusal.h"
#include "core/books/oper_fm.h"
#include "core/families.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "personified/szvk/a02szvk_bk.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvka_fm.h"
#include "personified/adv62/a10adv62_bk.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62a_fm.h"
#include "personified/szv63/a11szv63_bk.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63_doc.h"
#include "personified/load/avertan_buf.h"
#include "personified/avertan_dm.h"
#include "personified/period_records.h"
#include "platform/db/dataset.h"
#include "platform/db/dberror.h"
#include "platform/db/datasource.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>

namespace {

const QString Adv62 = QStringLiteral("adv-6-2");
const QString Szv63 = QStringLiteral("szv-6-3");
const QString Section6 = QStringLiteral("rsv-1-6");
const QString Szvk = QStringLiteral("szv-k");

} // namespace

TAVERTAN_mf::TAVERTAN_mf(QWidget *owner) : TModule_mf(owner, {.Load = true, .PageShifts = false})
{
    delete A02SZVK_dm;
    A02SZVK_dm = nullptr;
    delete A10ADV62_dm;
    A10ADV62_dm = nullptr;
    delete A11SZV63_dm;
    A11SZV63_dm = nullptr;
    delete AVERTAN_dm;
    AVERTAN_dm = nullptr;
    AVERTAN_dm = new TAVERTAN_dm(qApp);
    A11SZV63_dm = new TA11SZV63_dm(qApp);
    A10ADV62_dm = new TA10ADV62_dm(qApp);
    A02SZVK_dm = new TA02SZVK_dm(qApp);
    ReportDataSet = A10ADV62_dm->qA10ADV62;
    setObjectName(QStringLiteral("AVERTAN_mf"));
}

TAVERTAN_mf::~TAVERTAN_mf() = default;

bool TAVERTAN_mf::KindBuilt(const QString &frm)
{
    return frm == Adv62 || frm == Szv63 || frm == Szvk;
}

::DataSet *TAVERTAN_mf::HeaderOf(const QString &frm)
{
    if (frm == Szv63)
        return A11SZV63_dm->qA11SZV63;
    if (frm == Szvk)
        return A02SZVK_dm->qA02SZVK;
    return A10ADV62_dm->qA10ADV62;
}

int TAVERTAN_mf::ShowCard(const QString &frm, TPrms *bag)
{
    if (frm == Szvk)
        return ShowSzvkCard(g, bag);
    return frm == Szv63 ? ShowSzv63Card(g, bag) : ShowAdv62Card(g, bag);
}

::DataSet *TAVERTAN_mf::RegisterDataSet() const
{
    return AVERTAN_dm->qAVERTAN;
}

QString TAVERTAN_mf::Kind() const
{
    return Register()->fieldByName(QStringLiteral("FRM"))->asString();
}

void TAVERTAN_mf::AddColumns()
{
    AddGridColumn(g, 0, QStringLiteral("DAT_G"), 74, 1, QStringLiteral("Дата"), QString());
    AddGridColumn(g, 0, QStringLiteral("FRM_G"), 60, 1, QStringLiteral("Форма"), QString());
    AddGridColumn(g, 0, QStringLiteral("PER_G"), 80, 1, QStringLiteral("Период"), QString());
    AddGridColumn(g, 0, QStringLiteral("STR"), 16, 1, QString(), QString());
    AddGridColumn(g, 0, QStringLiteral("PCH_G"), 95, 0, QStringLiteral("Пачки"), QString());
    AddGridColumn(g, 0, QStringLiteral("PRM"), 0, 0, QStringLiteral("Примечание"), QString());
    // Section 6 rows of RSV-1 reports in grey.
    g->setRowColor([this](int row) {
        return g->rowValue(row, QStringLiteral("FRM")).toString() == Section6 ? QColor(Qt::gray) : QColor();
    });
    ShowColumnAsCheckBox(g, QStringLiteral("STR"));
}

bool TAVERTAN_mf::CanChangeRow() const
{
    return Kind() != Section6;
}

void TAVERTAN_mf::OpenReport()
{
    const QString kind = Kind();
    const QVariant nmr = Register()->value(QStringLiteral("NMR"));
    if (kind == Adv62) {
        RunOnReport(nmr, [this, nmr] {
            TA10ADV62A_fm fm(this);
            fm.Prms->SetValue(QStringLiteral("NMR_"), nmr);
            fm.exec();
        });
    } else if (kind == Szv63) {
        RunOnReport(HeaderOf(kind), nmr, [this, nmr] {
            TA11SZV63_doc doc(this);
            doc.Prms->SetValue(QStringLiteral("NMR_"), nmr);
            doc.exec();
        });
    } else if (kind == Szvk) {
        RunOnReport(HeaderOf(kind), nmr, [this] {
            TA02SZVKA_fm fm(this, Register());
            fm.exec();
        });
    } else if (kind == Section6 && HasSection6Opener()) {
        RunOnReport(nmr, [this, nmr] { OpenSection6(this, nmr); });
    }
    // A section 6 row without the RSV-1 family's window, or a kind of no family:
    // nothing to open.
}

void TAVERTAN_mf::NewReport()
{
    TOper_fm *list = nullptr;
    TPrms *prms = CreateFormWithParams(list);
    prms->SetValue(QStringLiteral("_opr"), QStringLiteral("AVERTAN"));
    list->exec();
    const QVariant chosen = prms->GetValue(QStringLiteral("T"));
    delete list;
    // Nothing chosen (or a kind without a card here): no row.
    if (chosen.isNull() || !KindBuilt(chosen.toString()))
        return;

    ::DataSet *q = Register();
    q->insert();
    ClearDataFields(*q);
    const qint64 nmr = zr_dm->NextId();
    q->setValue(QStringLiteral("NMR"), nmr);
    q->setValue(QStringLiteral("DAT"), WorkDate());
    q->setValue(QStringLiteral("FRM"), chosen.toString());
    // Only an RSV-1 section 6 row carries NMR6 (unique among them); the period
    // comes from the card.
    q->setValue(QStringLiteral("NMP"), QVariant());
    q->setValue(QStringLiteral("NMR6"), QVariant());
    q->setValue(QStringLiteral("STS"), QString());
    q->setValue(QStringLiteral("STR"), QString());
    q->setValue(QStringLiteral("PRM"), QString());
    q->setValue(QStringLiteral("PCH1"), 0);
    q->setValue(QStringLiteral("PCH2"), 0);
    // An SZV-K report has a year of its own in place of a period.
    if (chosen.toString() == Szvk)
        q->setValue(QStringLiteral("GODP"), QString::number(WorkDate().year()));

    const QString kind = chosen.toString();
    RunOnReport(HeaderOf(kind), nmr, [this, nmr, kind] {
        ::DataSet *rep = HeaderOf(kind);
        rep->insert();
        ClearDataFields(*rep);
        rep->setValue(QStringLiteral("NMR"), nmr);
        // The card copies the organisation's details, asks for the period and posts
        // both rows together; without a period both inserts are cancelled.
        TPrms bag;
        bag.SetValue(QStringLiteral("_ins"), QStringLiteral("new"));
        ShowCard(kind, &bag);
    });
}

void TAVERTAN_mf::OpenCard()
{
    const QString kind = Kind();
    if (!KindBuilt(kind))
        return;
    RunOnReport(HeaderOf(kind), Register()->value(QStringLiteral("NMR")), [this, kind] { ShowCard(kind, nullptr); });
}

bool TAVERTAN_mf::CanCopyRow() const
{
    return KindBuilt(Kind());
}

void TAVERTAN_mf::CopyReport()
{
    const QString kind = Kind();
    if (!CanCopyRow())
        return;
    TPrms bag;
    // The register row: the source's kind and period under a new key, the work date,
    // unformed, unaccepted, without note or batch numbers.
    const qint64 nmr = CopyRegisterRow(bag);
    Register()->setValue(QStringLiteral("PCH1"), 0);
    Register()->setValue(QStringLiteral("PCH2"), 0);

    // The header row: empty under the new key; the card fills it from the
    // organisation and copies the source's rows (periods, records and periods of
    // work; SZV-K documents, organisations and lines).
    RunOnReport(HeaderOf(kind), nmr, [&] {
        ::DataSet *rep = HeaderOf(kind);
        rep->insert();
        ClearDataFields(*rep);
        rep->setValue(QStringLiteral("NMR"), nmr);
        ShowCard(kind, &bag);
    });
}

void TAVERTAN_mf::DeleteRow()
{
    try {
        Register()->remove();
    } catch (const std::exception &e) {
        SayDeleteRefusal(e, [&e] { ShowError(QStringLiteral("Запрет"), &e); });
    }
}

void TAVERTAN_mf::LoadFiles()
{
    TAVERTAN_buf w(this);
    w.exec();
}

void RegisterAvertanFamily()
{
    RegisterFamilyWindow<TAVERTAN_mf>(MenuTag::Personified);
}
