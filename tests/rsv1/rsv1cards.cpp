/*
 * Inserts a report straight into the database, opens the window of its form and drives that window
 * with key presses. The key from newReport goes to ReportWindow, and the open window then goes to
 * everyCard, which steps through its sections. Rows are written through the connection of zr_dm,
 * and the window finds the report in the register dataset of ARSV1_dm, so the report must be
 * committed before the window is built.
 */
#include "rsv1cards.h"

#include "core/books/s_paspo_fm.h"
#include "core/custom_fm.h"
#include "core/rowsframe.h"
#include "core/zr_bk.h"
#include "core/zr_dm.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/a10/a10rsv1_dm.h"
#include "rsv1/a10/a10rsv1_doc.h"
#include "rsv1/a12/a12rsv1_year.h"
#include "rsv1/a13/a13rsv1_bk.h"
#include "rsv1/a13/a13rsv1_doc.h"
#include "rsv1/a13/a13rsv1_year.h"
#include "rsv1/a14/a14rsv1_doc.h"
#include "rsv1/a14/a14rsv1_sec345.h"
#include "rsv1/arsv1_dm.h"
#include "rsv1/arsv1_mf.h"
#include "rsv1/rsv1_new.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QDate>
#include <QDialog>
#include <QTest>

namespace rsv1cards {

namespace {
Database &db() { return zr_dm->db; }
}

qint64 newReport(int form)
{
    const qint64 nmr = db().nextId();
    // Form 2015 has its own number, and the others are computed: 2014 gives 14403 and 2011 gives
    // 11403.
    const int nmp = form == 2015 ? 15402 : (form - 2000) * 1000 + 403;
    WriteScope scope(db());
    db().execute(QStringLiteral("insert into ARSV1 (NMR, DAT, NMP, KOR, STS, STR) values (:N, :D, :P, 0, '', '')"),
                 {{"N", nmr}, {"D", QDate(form, 10, 10)}, {"P", nmp}});
    if (form >= 2014) {
        db().execute(QStringLiteral("insert into A14RSV1 (NMR, ORG) values (:N, 'ООО Вертан')"), {{"N", nmr}});
        // The defaults are added after the ARSV1 and A14RSV1 rows, under the same key and inside
        // the same write scope.
        rsv1::AddDefaultRows(nmr, nmp, QDate(form, 10, 10));
    } else {
        // The 2010 form is asked for as 2011 but lives in A10RSV1; 2012 and 2013 give A12RSV1 and
        // A13RSV1 by subtraction.
        const QString table = form == 2011 ? QStringLiteral("A10RSV1") : QStringLiteral("A%1RSV1").arg(form - 2000);
        // The table name is pasted into the text because SQL cannot bind an identifier; the key
        // stays a bound parameter.
        db().execute(QStringLiteral("insert into %1 (NMR, LIC, ORG, INN, KPP, RPFR, OKATO, OKVED, OTV) values "
                                    "(:N, 'ul', 'ООО Вертан', '7701234567', '770101001', '087-123-456789', "
                                    "'45286555000', '62.01', '1')").arg(table),
                     {{"N", nmr}});
        if (form == 2011) {
            db().execute(QStringLiteral("update A10RSV1 set TAR = '00', OKOPF = '65', OKFS = '16' where NMR = :N"),
                         {{"N", nmr}});
            rsv1::a10::AddDefaultRows(nmr);
            // The tariff line opens its amounts once it has a tariff.
            db().execute(QStringLiteral("update A10RSV1A set TAR = '01' where NMR = :N and TAR = ''"), {{"N", nmr}});
        } else {
            // Forms 2012 and 2013 share one routine and differ in the year description passed to
            // it.
            rsv1::a13::AddDefaultRows(form == 2012 ? rsv1::a12::Year2012() : rsv1::a13::Year2013(), nmr);
        }
    }
    scope.commit();
    return nmr;
}

int employee()
{
    const int ins = int(db().nextId());
    db().execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (:I, 'Аннина', 'Анна', 'Петровна', "
                                "'112-233-445 95')"),
                 {{"I", ins}});
    return ins;
}

ReportWindow::ReportWindow(int form, qint64 nmr) : mf(std::make_unique<TARSV1_mf>())
{
    // The register is opened before the search, and a report that is not in it ends the process,
    // since the window would have nothing to show.
    mf->OpenRegister();
    if (!ARSV1_dm->qARSV1->locate(QStringLiteral("NMR"), nmr))
        qFatal("no register row");
    if (form >= 2014) {
        auto *doc = form == 2014 ? new TA14RSV1_doc(mf.get()) : new TA15RSV1_doc(mf.get());
        w.reset(doc);
        // w keeps the window as its base type, so List() is reached through a closure over the
        // concrete pointer. It stays valid as long as w owns the window.
        list = [doc] { return doc->List(); };
        g = doc->g;
    } else {
        TA13RSV1_doc *doc = form == 2011   ? new TA10RSV1_doc(mf.get())
                            : form == 2012 ? new TA13RSV1_doc(rsv1::a12::Year2012(), mf.get())
                                           : new TA13RSV1_doc(mf.get());
        w.reset(doc);
        list = [doc] { return doc->List(); };
        g = doc->g;
    }
    // The key is set before show(), so it is already in place when the window appears.
    w->Prms->SetValue(QStringLiteral("NMR_"), nmr);
    w->show();
    testkit::activate(w.get());
}

ReportWindow::~ReportWindow()
{
    // The report window was built with mf as its argument, so it is closed and destroyed here
    // while mf is still alive.
    w->close();
    w.reset();
}

QStringList everyCard(ReportWindow &w, int ins, const std::function<void(Tzr_bk *, const QString &raz)> &onCard)
{
    // The sections are collected before a window opens, so a card that moves or changes the list
    // cannot disturb the walk.
    QStringList lines;
    DataSet *list = w.list();
    for (list->first(); !list->eof(); list->next())
        if (const QString raz = list->value(QStringLiteral("RAZ")).toString(); !lines.contains(raz))
            lines << raz;
    for (const QString &raz : lines) {
        if (!w.list()->locate(QStringLiteral("RAZ"), raz))
            qFatal("no line %s", qPrintable(raz));
        // The handler is registered before Enter is pressed, because a modal window keeps control
        // until it is closed.
        testkit::whenModal([](QWidget *m) { return qobject_cast<QDialog *>(m) != nullptr; }, [&](QWidget *m) {
            if (auto *bk = qobject_cast<Tzr_bk *>(m)) {
                onCard(bk, raz);
            } else if (auto *lw = qobject_cast<TA14RSV1_list_fm *>(m)) {
                // A person's or student's card asks for its employee first.
                TRowsFrame *frame = lw->Frames.first();
                if (raz == QLatin1String("31") || raz == QLatin1String("41") || raz == QLatin1String("50"))
                    testkit::when<TS_PASPO_fm>([ins](TS_PASPO_fm *p) {
                        if (!p->DataSet->locate(QStringLiteral("INS"), ins))
                            QFAIL("no employee to choose");
                        p->Choose();
                    });
                // This too must be waiting before Ins is sent, since the row card opens from
                // within that key press.
                testkit::when<TA14RSV1_row_bk>([&](TA14RSV1_row_bk *bk) { onCard(bk, raz); });
                frame->g->setFocus();
                testkit::key(frame->g, Qt::Key_Insert);
                testkit::settle();
                // Closing the list window ends its modal loop and lets the walk go on to the next
                // section.
                lw->done(QDialog::Rejected);
            } else {
                // A window of the line's own (packs, section 6): no card of cells.
                static_cast<QDialog *>(m)->reject();
            }
        });
        testkit::key(w.g, Qt::Key_Return);
        testkit::settle();
    }
    return lines;
}

}
