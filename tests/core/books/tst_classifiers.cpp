// The classifier books on a fresh database, driven by keys through the real event
// loop: what the pickers return, the reference-book mode, the status toggle and the
// pickers honouring it, the cards (dependent editors, stored values, duplicates), the
// year filter and columns of the rate lists and the seniority code lists by year.
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include "core/books/s_okved_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_kut_fm.h"
#include "core/books/v_p00_fm.h"
#include "core/books/v_p11_bk.h"
#include "core/books/v_p11_fm.h"
#include "core/zr_fm.h"
#include "core/books/v_p14_bk.h"
#include "core/books/v_p14_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "testkit/captions.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QScopeGuard>
#include <QTest>

using namespace testkit;

namespace {

// The first row of a select as column name -> value (empty when no row).
QVariantMap row(const QString &sql, const QVariantMap &params = {})
{
    Query q(zr_dm->db, sql);
    q.setParams(params);
    q.open();
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            out.insert(q.columns()[size_t(i)].name, q.value(i));
    q.close();
    return out;
}

QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    const QVariantMap r = row(sql, params);
    return r.isEmpty() ? QVariant() : r.first();
}

void exec(const QString &sql, const QVariantMap &params = {})
{
    Query q(zr_dm->db, sql);
    q.setParams(params);
    q.execute();
}

// Runs `act` on the modal window of type T once it is the active window (keys reach
// a window's shortcuts only then). The act runs from an event of its own, so that a
// window it opens modally is met by the next step.
template <class T>
void on(std::function<void(T *)> act)
{
    whenModal([](QWidget *w) {
                  if (!qobject_cast<T *>(w))
                      return false;
                  if (!w->isActiveWindow())
                      w->activateWindow();      // back from a closed dialog: not yet active
                  return w->isActiveWindow();
              },
              [act](QWidget *w) {
                  QPointer<QWidget> p(w);
                  QTimer::singleShot(0, [act, p] {
                      if (p)
                          act(static_cast<T *>(p.data()));
                  });
              });
}

QStringList columnTexts(TList_fm *fm, int column)
{
    QStringList out;
    for (int r = 0; r < fm->g->model()->rowCount(); ++r)
        out << fm->g->cellText(r, column);
    return out;
}

QStringList titles(TList_fm *fm)
{
    QStringList out;
    for (const DBGrid::Column &c : fm->g->visibleColumns())
        out << c.title;
    return out;
}

// The books under test, each made the way its callers make it.
enum Book { Kut, Kat, Tar, P14, P11, Okved };

// Table, key column and result fields of a book, the year it is opened for and the
// row (by a column of the table) the tests work on: never the first row, so that a
// choice proves the preselection.
struct BookCase {
    const char *table;
    const char *key;           // the key input the book locates
    const char *results;
    const char *god;
    const char *whereCol;
    const char *whereVal;
};

const BookCase &caseOf(Book b)
{
    static const BookCase cases[] = {
        {"V_KUT", "NMR", "NMR,KUT", "2015", "KUT", "В3.3"},
        {"V_KAT", "NMR", "NMR,KAT", "2013", "KAT", "СХ"},
        {"V_TAR", "TAR", "TAR", "2014", "TAR", "03"},
        {"V_P14", "NMR", "NMR,NAM,P14,P14A", "2015", "NAM", "Районы Крайнего Севера"},
        {"V_P11", "NMR", "NMR,NAM,P11,P11A,P12,P12V,P13,P13V", "2015", "NAM", "Педагогическая деятельность"},
        {"S_OKVED", "OKVED", "NMR,OKVED,NAM", "", "OKVED", "62.01"},
    };
    return cases[b];
}

TList_fm *makeBook(Book b)
{
    const BookCase &c = caseOf(b);
    TList_fm *fm = nullptr;
    switch (b) {
    case Kut: fm = new TV_KUT_fm; break;
    case Kat: fm = new TV_KAT_fm; break;
    case Tar: fm = new TV_TAR_fm; break;
    case P14: fm = new TV_P14_fm; break;
    case P11: fm = new TV_P11_fm(nullptr, QStringLiteral("2015")); break;
    case Okved: fm = new TS_OKVED_fm; break;
    }
    if (b != P11 && b != Okved)
        fm->Prms->SetValue("GOD_", QString::fromLatin1(c.god));
    if (b != Okved)
        fm->Prms->SetValue("STS_", QString());
    return fm;
}

// The row of the case as stored in the database.
QVariantMap caseRow(Book b)
{
    const BookCase &c = caseOf(b);
    QString sql = QStringLiteral("select * from %1 where %2 = :V").arg(c.table, c.whereCol);
    QVariantMap p{{"V", QString::fromUtf8(c.whereVal)}};
    if (QByteArray(c.god).size() && b <= Tar) {
        sql += QStringLiteral(" and GOD = :G");
        p.insert("G", QString::fromLatin1(c.god));
    }
    return row(sql, p);
}

} // namespace

Q_DECLARE_METATYPE(Book)

class TestClassifiers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpProgram(QStringLiteral("classifiers")); }
    void cleanupTestCase() { tearDownProgram(); }
    void init() { resetSteps(); }
    void cleanup() { QCOMPARE(failedSteps(), 0); QCOMPARE(pendingSteps(), 0); }

    // --- pickers ------------------------------------------------------------------------

    void books_data()
    {
        QTest::addColumn<Book>("book");
        QTest::newRow("working conditions") << Kut;
        QTest::newRow("categories") << Kat;
        QTest::newRow("tariffs") << Tar;
        QTest::newRow("territorial") << P14;
        QTest::newRow("special conditions") << P11;
        QTest::newRow("okved") << Okved;
    }

    // A choice returns every result field of the preselected row as stored (numbers as
    // numbers, not display texts); the key of a text column is found in any case.
    void pickerReturnsTheRow_data() { books_data(); }
    void pickerReturnsTheRow()
    {
        QFETCH(Book, book);
        const BookCase &c = caseOf(book);
        // The shipped territorial rows carry no coefficient: one the user gave.
        exec("update V_P14 set P14A = 1.5 where NAM = 'Районы Крайнего Севера'");
        const auto shipped = qScopeGuard([] { exec("update V_P14 set P14A = 0 where NAM = 'Районы Крайнего Севера'"); });
        const QVariantMap stored = caseRow(book);
        QVERIFY(!stored.isEmpty());
        TList_fm *fm = makeBook(book);
        QVariant preset = stored.value(c.key);
        if (preset.typeId() == QMetaType::QString)
            preset = preset.toString().toLower();
        fm->Prms->SetValue(c.key, preset);
        int current = -1;
        on<TList_fm>([&](TList_fm *w) {
            current = w->DataSet->recNo();
            key(w, Qt::Key_Return);
        });
        QCOMPARE(fm->exec(), int(QDialog::Accepted));
        QVERIFY(current > 0);
        for (const QString &f : QString::fromLatin1(c.results).split(',')) {
            const QVariant v = fm->Prms->GetValue(f);
            QVERIFY2(!v.isNull(), qPrintable(f));
            if (f == QLatin1String("P14A"))
                QCOMPARE(v.value<Decimal>(), Decimal(150, 2));
            else
                QCOMPARE(v.toString(), stored.value(f).toString());
        }
        delete fm;
    }

    // Esc returns null under every result name, even where the caller had put values.
    void escapeReturnsNull_data() { books_data(); }
    void escapeReturnsNull()
    {
        QFETCH(Book, book);
        const QStringList results = QString::fromLatin1(caseOf(book).results).split(',');
        TList_fm *fm = makeBook(book);
        for (const QString &f : results)
            fm->Prms->SetValue(f, QStringLiteral("old"));
        on<TList_fm>([](TList_fm *w) {
            key(w, Qt::Key_Down);
            key(w, Qt::Key_Escape);
        });
        QCOMPARE(fm->exec(), int(QDialog::Rejected));
        for (const QString &f : results)
            QVERIFY2(fm->Prms->GetValue(f).isNull(), qPrintable(f));
        delete fm;
    }

    // A reference book cannot choose (Enter and a double click are inert, the "Ent"
    // hint is greyed); a picker cannot switch rows off (Tab inert, "Tb" greyed).
    void referenceBookMode_data() { books_data(); }
    void referenceBookMode()
    {
        QFETCH(Book, book);
        const BookCase &c = caseOf(book);
        const QVariantMap stored = caseRow(book);
        const QString stsSql = QStringLiteral("select STS from %1 where NMR = :N").arg(c.table);
        const QVariantMap nmr{{"N", stored.value("NMR")}};

        TList_fm *fm = makeBook(book);
        fm->Prms->SetValue("_spr", "true");
        bool stillOpen = false, entGrey = false;
        on<TList_fm>([&](TList_fm *w) {
            key(w, Qt::Key_Return);
            QTest::mouseDClick(w->g->viewport(), Qt::LeftButton, {},
                               w->g->visualRect(w->g->currentIndex()).center());
            QApplication::processEvents();
            stillOpen = w->isVisible();
            entGrey = !w->lEnt->isEnabled() && !w->aEnt->isEnabled();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QVERIFY(stillOpen);
        QVERIFY(entGrey);
        delete fm;

        if (book == Okved)
            return;      // no status key
        fm = makeBook(book);
        fm->Prms->SetValue("NMR", stored.value("NMR"));
        fm->Prms->SetValue("TAR", stored.value("TAR"));
        bool tabGrey = false;
        on<TList_fm>([&](TList_fm *w) {
            key(w, Qt::Key_Tab);
            tabGrey = !w->lTab->isEnabled() && !w->aTab->isEnabled();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        QVERIFY(tabGrey);
        QCOMPARE(scalar(stsSql, nmr).toString(), QString());
        delete fm;
    }

    // Tab in the reference book switches the row off in the database (each book
    // through its own writing statement) and back on; a picker given STS_ "" then
    // leaves the row out, one given STS_ null lists it. The keyboard stays in the list
    // and its row stays highlighted.
    void statusToggle_data()
    {
        QTest::addColumn<Book>("book");
        QTest::newRow("working conditions") << Kut;
        QTest::newRow("categories") << Kat;
        QTest::newRow("tariffs") << Tar;
        QTest::newRow("territorial") << P14;
        QTest::newRow("special conditions") << P11;
    }
    void statusToggle()
    {
        QFETCH(Book, book);
        const BookCase &c = caseOf(book);
        const QVariantMap stored = caseRow(book);
        const QString stsSql = QStringLiteral("select STS from %1 where NMR = :N").arg(c.table);
        const QVariantMap nmr{{"N", stored.value("NMR")}};

        // Whether the row switched stays highlighted in the list that keeps the keyboard.
        QStringList unlit;
        auto toggle = [&](QString *shown) {
            TList_fm *fm = makeBook(book);
            fm->Prms->SetValue("_spr", "true");
            fm->Prms->SetValue("STS_", QVariant());     // the book shows every row
            fm->Prms->SetValue(c.key, stored.value(c.key));
            on<TList_fm>([&](TList_fm *w) {
                key(w, Qt::Key_Tab);
                *shown = w->DataSet->value("STS").toString();
                QApplication::processEvents();
                if (QApplication::focusWidget() != w->g)
                    unlit << QStringLiteral("the keyboard left the list");
                if (!w->g->selectionModel()->isRowSelected(w->DataSet->recNo(), {}))
                    unlit << QStringLiteral("row %1 not chosen").arg(w->DataSet->recNo());
                if (testkit::highlightedPixels(w->g) == 0)
                    unlit << QStringLiteral("no row highlighted");
                key(w, Qt::Key_Escape);
            });
            fm->exec();
            delete fm;
        };
        auto listed = [&](const QVariant &sts) {
            TList_fm *fm = makeBook(book);
            fm->Prms->SetValue("STS_", sts);
            bool found = false;
            on<TList_fm>([&](TList_fm *w) {
                found = w->DataSet->locate("NMR", stored.value("NMR"));
                key(w, Qt::Key_Escape);
            });
            fm->exec();
            delete fm;
            return found;
        };

        QString shown;
        toggle(&shown);
        QCOMPARE(shown, QStringLiteral("#"));
        QCOMPARE(scalar(stsSql, nmr).toString(), QStringLiteral("#"));
        QVERIFY(!listed(QString()));
        QVERIFY(listed(QVariant()));
        QVERIFY(listed(QStringLiteral("#")));

        toggle(&shown);
        QCOMPARE(shown, QString());
        QCOMPARE(scalar(stsSql, nmr).toString(), QString());
        QVERIFY(listed(QString()));
        QVERIFY2(unlit.isEmpty(), qPrintable(unlit.join(QStringLiteral(", "))));
    }

    // --- cards --------------------------------------------------------------------------

    // Ins opens the book's card on a new row; a saved row is in the database under a
    // key from the generator and listed; a duplicate is refused with "Повтор", the card
    // stays open and nothing is written.
    void cardCreates_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("typed");        // into the card's first editor
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("cancelled");      // Esc instead of saving
        QTest::newRow("territorial new") << P14 << QStringLiteral("Южные районы") << true << false;
        QTest::newRow("territorial duplicate") << P14 << QStringLiteral("Районы Крайнего Севера") << false << false;
        QTest::newRow("territorial cancelled") << P14 << QStringLiteral("Северные районы") << false << true;
        QTest::newRow("special new") << P11 << QStringLiteral("Список № 3") << true << false;
        QTest::newRow("special duplicate") << P11 << QStringLiteral("Список № 1") << false << false;
        // The code goes through the mask "99.99.99".
        QTest::newRow("okved new") << Okved << QStringLiteral("620110") << true << false;
        QTest::newRow("okved duplicate") << Okved << QStringLiteral("620110") << false << false;
        QTest::newRow("okved cancelled") << Okved << QStringLiteral("620120") << false << true;
    }
    void cardCreates()
    {
        QFETCH(Book, book);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(bool, cancelled);
        const BookCase &c = caseOf(book);
        const QString countSql = QStringLiteral("select cast(count(*) as integer) from %1").arg(c.table);
        const int before = scalar(countSql).toInt();
        const qint64 lastKey = scalar(QStringLiteral("select cast(gen_id(NMR_ID, 0) as integer) from rdb$database")).toLongLong();

        Tzr_dlgAnswers answers;
        TList_fm *fm = makeBook(book);
        bool cardStayed = false;
        QVariant listedKey;
        int listedRows = -1;
        on<TList_fm>([](TList_fm *w) { key(w, Qt::Key_Insert); });
        on<Tzr_bk>([&](Tzr_bk *w) {
            QWidget *first = w->TabControls().first();
            first->setFocus();
            typeText(first, typed);
            key(w, cancelled ? Qt::Key_Escape : Qt::Key_Return, cancelled ? Qt::NoModifier : Qt::ControlModifier);
            QApplication::processEvents();
            cardStayed = w->isVisible();
            if (cardStayed)
                key(w, Qt::Key_Escape);
        });
        on<TList_fm>([&](TList_fm *w) {
            listedKey = w->DataSet->value("NMR");
            listedRows = w->DataSet->recordCount();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;

        QCOMPARE(scalar(countSql).toInt(), before + (saved ? 1 : 0));
        QCOMPARE(listedRows, before + (saved ? 1 : 0));      // the list was re-read, no unsaved row in it
        QCOMPARE(cardStayed, !saved && !cancelled);
        QCOMPARE(answers.Seen.size(), saved || cancelled ? 0 : 1);
        if (!saved && !cancelled) {
            QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Повтор"));
        }
        if (!saved)
            return;
        const QString col = QString::fromLatin1(book == Okved ? "OKVED" : "NAM");
        const QString stored = book == Okved ? QStringLiteral("62.01.10") : typed;
        const QVariantMap r = row(QStringLiteral("select * from %1 where %2 = :V").arg(c.table, col), {{"V", stored}});
        QVERIFY2(!r.isEmpty(), qPrintable(stored));
        QVERIFY(r.value("NMR").toLongLong() > lastKey);
        QCOMPARE(listedKey.toLongLong(), r.value("NMR").toLongLong());   // the list was re-read
    }

    // Del on the current row asks "Удалить" (focus on "Нет") and, on "Да", deletes the
    // row through the book's delete statement.
    void deleteRow_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("insert");
        QTest::newRow("territorial") << P14
            << "insert into V_P14 (NMR, NAM, P14, P14A) values (gen_id(NMR_ID, 1), 'Удаляемая', '', 0)";
        QTest::newRow("special") << P11
            << "insert into V_P11 (NMR, NAM) values (gen_id(NMR_ID, 1), 'Удаляемая')";
        QTest::newRow("okved") << Okved
            << "insert into S_OKVED (NMR, OKVED, NAM) values (gen_id(NMR_ID, 1), '99.99', 'Удаляемая')";
    }
    void deleteRow()
    {
        QFETCH(Book, book);
        QFETCH(QString, insert);
        const BookCase &c = caseOf(book);
        exec(insert);
        const QVariant nmr = scalar(QStringLiteral("select NMR from %1 where NAM = 'Удаляемая'").arg(c.table));
        QVERIFY(!nmr.isNull());
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        TList_fm *fm = makeBook(book);
        fm->Prms->SetValue("_spr", "true");
        fm->Prms->SetValue("NMR", nmr);
        fm->Prms->SetValue("OKVED", "99.99");
        on<TList_fm>([](TList_fm *w) {
            key(w, Qt::Key_Delete);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Удалить"));
        QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
        QVERIFY(scalar(QStringLiteral("select NMR from %1 where NMR = :N").arg(c.table), {{"N", nmr}}).isNull());
    }

    // Territorial card: the coefficient is open only next to a code; a row saved
    // without a code stores 0 as its coefficient; a switched-off row says so.
    void territorialCard()
    {
        const QVariantMap rks = row("select * from V_P14 where P14 = 'РКС'");
        exec("update V_P14 set STS = '#' where NMR = :N", {{"N", rks.value("NMR")}});
        TV_P14_fm *fm = static_cast<TV_P14_fm *>(makeBook(P14));
        fm->Prms->SetValue("STS_", QVariant());
        fm->Prms->SetValue("NMR", rks.value("NMR"));
        bool openBefore = false, openAfter = true;
        QString off;
        on<TV_P14_fm>([](TV_P14_fm *w) { key(w, Qt::Key_Backspace); });
        on<TV_P14_bk>([&](TV_P14_bk *w) {
            off = w->lSTS->text();
            openBefore = !w->eP14A->isReadOnly();
            w->eP14->setFocus();
            w->eP14->selectAll();
            key(w, Qt::Key_Backspace);
            openAfter = !w->eP14A->isReadOnly();
            key(w, Qt::Key_Return, Qt::ControlModifier);
        });
        on<TV_P14_fm>([](TV_P14_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        exec("update V_P14 set STS = '' where NMR = :N", {{"N", rks.value("NMR")}});

        QCOMPARE(off, QStringLiteral("отключен"));
        QVERIFY(openBefore);
        QVERIFY(!openAfter);
        const QVariantMap saved = row("select * from V_P14 where NMR = :N", {{"N", rks.value("NMR")}});
        QCOMPARE(saved.value("P14").toString(), QString());
        QVERIFY(saved.value("P14A").value<Decimal>().isZero());
        exec("update V_P14 set P14 = 'РКС', P14A = 0 where NMR = :N", {{"N", rks.value("NMR")}});
    }

    // The territorial card takes a coefficient no file refuses everywhere (0,00–2,00;
    // above 1,00 only periods before 2002 take it): one above is refused naming the
    // field, the card kept open, nothing written.
    void territorialCoefficientBounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("2,50 refused") << "2,5" << false;
        QTest::newRow("2,01 refused") << "2,01" << false;
        QTest::newRow("1,50 saved") << "1,5" << true;
        QTest::newRow("2,00 saved") << "2" << true;
    }
    void territorialCoefficientBounds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        const QVariantMap rks = row("select * from V_P14 where P14 = 'РКС'");
        const auto shipped = qScopeGuard([&] { exec("update V_P14 set P14A = 0 where NMR = :N", {{"N", rks.value("NMR")}}); });
        TV_P14_fm *fm = static_cast<TV_P14_fm *>(makeBook(P14));
        fm->Prms->SetValue("STS_", QVariant());
        fm->Prms->SetValue("NMR", rks.value("NMR"));
        Tzr_dlgAnswers answers;
        bool keptOpen = false;
        QString caption;
        on<TV_P14_fm>([](TV_P14_fm *w) { key(w, Qt::Key_Backspace); });
        on<TV_P14_bk>([&](TV_P14_bk *w) {
            caption = testkit::drawnCaption(w, w->eP14A);
            w->eP14A->setFocus();
            w->eP14A->selectAll();
            typeText(w->eP14A, typed);
            key(w, Qt::Key_Return, Qt::ControlModifier);
            keptOpen = w->isVisible();
            if (keptOpen)
                key(w, Qt::Key_Escape);
        });
        on<TV_P14_fm>([](TV_P14_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;
        QCOMPARE(keptOpen, !saved);
        QCOMPARE(answers.Seen.size(), saved ? 0 : 1);
        if (!saved)
            QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Число %1 больше допустимого в поле «%2»: не более 2").arg(typed, caption));
        const Decimal stored = row("select P14A from V_P14 where NMR = :N", {{"N", rks.value("NMR")}}).value("P14A").value<Decimal>();
        QCOMPARE(stored.toString(2, QLatin1Char(',')),
                 saved ? Decimal::parse(QString(typed).replace(',', '.'))->toString(2, QLatin1Char(','))
                       : QStringLiteral("0,00"));
    }

    // Special-conditions card: the list position and the units are open only next to
    // their codes, and a unit is stored only next to a non-empty code.
    void specialConditionsCard()
    {
        const QVariantMap ped = caseRow(P11);    // P13 "27-ПД" with the unit "d", no P11, no P12
        QCOMPARE(ped.value("P13V").toString(), QStringLiteral("d"));
        auto *fm = new TV_P11_fm(nullptr, QStringLiteral("2015"));
        fm->Prms->SetValue("NMR", ped.value("NMR"));
        bool p11aOpen = true, p12vOpen = true, p13vOpenBefore = false, p13vOpenAfter = true;
        QString off = QStringLiteral("?");
        on<TV_P11_fm>([](TV_P11_fm *w) { key(w, Qt::Key_Backspace); });
        on<TV_P11_bk>([&](TV_P11_bk *w) {
            off = w->lSTS->text();
            p11aOpen = !w->eP11A->isReadOnly();
            p12vOpen = w->cP12V->DropDownButton()->isEnabled();
            p13vOpenBefore = w->cP13V->DropDownButton()->isEnabled();
            w->eP13->setFocus();
            w->eP13->selectAll();
            key(w, Qt::Key_Backspace);
            p13vOpenAfter = w->cP13V->DropDownButton()->isEnabled();
            key(w, Qt::Key_Return, Qt::ControlModifier);
        });
        on<TV_P11_fm>([](TV_P11_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;

        QCOMPARE(off, QString());
        QVERIFY(!p11aOpen);
        QVERIFY(!p12vOpen);
        QVERIFY(p13vOpenBefore);
        QVERIFY(!p13vOpenAfter);
        const QVariantMap saved = row("select * from V_P11 where NMR = :N", {{"N", ped.value("NMR")}});
        QCOMPARE(saved.value("P13").toString(), QString());
        QCOMPARE(saved.value("P13V").toString(), QString());
        exec("update V_P11 set P13 = '27-ПД', P13V = 'd' where NMR = :N", {{"N", ped.value("NMR")}});
    }

    // Ins in a card's code editor opens the seniority code list of its type for the
    // card's year, on the present code; the chosen code goes into the editor and opens
    // its dependent editor. Esc on the card then writes nothing.
    void cardCodePicker_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("territorial P14") << P14 << QStringLiteral("  ТеррУсловия") << QStringLiteral("МКС");
        QTest::newRow("special P12") << P11 << QStringLiteral("  ИсчислениеСтажа") << QStringLiteral("ПОЛЕ");
    }
    void cardCodePicker()
    {
        QFETCH(Book, book);
        QFETCH(QString, caption);
        QFETCH(QString, chosen);
        const QVariantMap stored = caseRow(book);
        TList_fm *fm = makeBook(book);
        fm->Prms->SetValue("NMR", stored.value("NMR"));
        QString listCaption, presentCode, inEditor;
        bool dependentOpen = false;
        on<TList_fm>([](TList_fm *w) { key(w, Qt::Key_Backspace); });
        on<Tzr_bk>([&](Tzr_bk *w) {
            TZREditEh *code = book == P14 ? static_cast<TV_P14_bk *>(w)->eP14 : static_cast<TV_P11_bk *>(w)->eP12;
            code->setFocus();
            key(w, Qt::Key_Insert);
        });
        on<TV_P00_fm>([&](TV_P00_fm *w) {
            listCaption = w->windowTitle();
            presentCode = w->DataSet->value("P00").toString();
            QVERIFY(w->DataSet->locate("P00", chosen));
            key(w, Qt::Key_Return);
        });
        on<Tzr_bk>([&](Tzr_bk *w) {
            if (book == P14) {
                inEditor = static_cast<TV_P14_bk *>(w)->eP14->text();
                dependentOpen = !static_cast<TV_P14_bk *>(w)->eP14A->isReadOnly();
            } else {
                inEditor = static_cast<TV_P11_bk *>(w)->eP12->text();
                dependentOpen = static_cast<TV_P11_bk *>(w)->cP12V->DropDownButton()->isEnabled();
            }
            key(w, Qt::Key_Escape);
        });
        on<TList_fm>([](TList_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        delete fm;

        QCOMPARE(listCaption, caption);
        // The territorial row's present code is in the list; the special row has no P12.
        QCOMPARE(presentCode, book == P14 ? QStringLiteral("РКС")
                                          : scalar("select first 1 P00 from V_P00_SEL('P12', '2015')").toString());
        QCOMPARE(inEditor, chosen);
        QVERIFY(dependentOpen);
        QCOMPARE(caseRow(book), stored);
    }

    // --- seniority code list --------------------------------------------------------------

    void codeListCaptions_data()
    {
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("codeTitle");
        QTest::newRow("P10") << "P10" << "  ПрерывСтажа" << "Основание";
        QTest::newRow("P11") << "P11" << "  ОсобыеУслТруда" << "Основание";
        QTest::newRow("P12") << "P12" << "  ИсчислениеСтажа" << "Основание";
        QTest::newRow("P13") << "P13" << "  ДосрНазнПенсии" << "Основание";
        QTest::newRow("P14") << "P14" << "  ТеррУсловия" << "Код";
        QTest::newRow("P15") << "P15" << "  ВидДеятельн" << "Код";
        QTest::newRow("P16") << "P16" << "  КодИсч" << "Код";
    }
    void codeListCaptions()
    {
        QFETCH(QString, t);
        QFETCH(QString, caption);
        QFETCH(QString, codeTitle);
        auto *fm = new TV_P00_fm(nullptr, t, QStringLiteral("2015"), QVariant());
        QString shownCaption;
        QStringList shownTitles;
        int width = 0;
        on<TV_P00_fm>([&](TV_P00_fm *w) {
            shownCaption = w->windowTitle();
            shownTitles = titles(w);
            width = w->width();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownTitles, QStringList{codeTitle});
        // The list's own width, or wider where its whole caption needs more.
        QCOMPARE(width, std::max(180, TitleBarWidth(caption)));
    }

    // The present code is made current without regard to case; null or a code not in
    // the list leaves the first code current.
    void codeListPresentCode_data()
    {
        QTest::addColumn<QVariant>("present");
        QTest::addColumn<QString>("current");
        QTest::newRow("null") << QVariant() << "";            // "": the list's first code
        QTest::newRow("other case") << QVariant(QStringLiteral("поле")) << "ПОЛЕ";
        QTest::newRow("not in list") << QVariant(QStringLiteral("НЕТ")) << "";
    }
    void codeListPresentCode()
    {
        QFETCH(QVariant, present);
        QFETCH(QString, current);
        if (current.isEmpty())
            current = scalar("select first 1 P00 from V_P00_SEL('P12', '2015')").toString();
        QVERIFY(!current.isEmpty());
        auto *fm = new TV_P00_fm(nullptr, QStringLiteral("P12"), QStringLiteral("2015"), present);
        on<TV_P00_fm>([](TV_P00_fm *w) { key(w, Qt::Key_Return); });
        fm->exec();
        QCOMPARE(fm->Prms->GetValue("P00").toString(), current);
        delete fm;
    }

    // Right shows the names instead of the codes, Left the codes again; Backspace
    // shows the read-only card with the validity years and only "Закрыть", which Esc
    // closes, leaving the list open.
    void codeListPagesAndCard()
    {
        auto *fm = new TV_P00_fm(nullptr, QStringLiteral("P10"), QStringLiteral("2015"), QStringLiteral("НЕОПЛ"));
        QStringList page2, page1;
        QString cardCaption, gd1, code;
        bool onlyClose = false, editable = true, listOpen = false;
        on<TV_P00_fm>([&](TV_P00_fm *w) {
            key(w, Qt::Key_Right);
            page2 = titles(w);
            key(w, Qt::Key_Left);
            page1 = titles(w);
            key(w, Qt::Key_Backspace);
        });
        on<TV_P00_bk>([&](TV_P00_bk *w) {
            cardCaption = w->windowTitle();
            code = w->eP00->text();
            gd1 = w->eGD1->text();
            onlyClose = w->bCancel->isVisible() && w->bCancel->text() == QStringLiteral("Закрыть")
                && !w->bSave->isVisible() && !w->bPreview->isVisible();
            editable = !w->eNAM->isReadOnly();
            key(w, Qt::Key_Escape);
        });
        on<TV_P00_fm>([&](TV_P00_fm *w) {
            listOpen = w->isVisible();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(page2, QStringList{QStringLiteral("Наименование")});
        QCOMPARE(page1, QStringList{QStringLiteral("Основание")});
        QCOMPARE(cardCaption, QStringLiteral("  Карточка"));
        QCOMPARE(code, QStringLiteral("НЕОПЛ"));
        QCOMPARE(gd1, scalar("select GD1 from V_P00 where T = 'P10' and P00 = 'НЕОПЛ'").toString());
        QVERIFY(!gd1.isEmpty());
        QVERIFY(onlyClose);
        QVERIFY(!editable);
        QVERIFY(listOpen);
    }

    // The list offers only its keys: "Открыть" and the page arrows on its tool bars,
    // no "Создать" or "Удалить" there; Ins and Del open and delete nothing.
    void codeListOffersOnlyItsKeys()
    {
        auto *fm = new TV_P00_fm(nullptr, QStringLiteral("P10"), QStringLiteral("2015"), QVariant());
        QStringList shown;
        int rows = -1, rowsAfter = -2;
        bool stillUp = false;
        on<TV_P00_fm>([&](TV_P00_fm *w) {
            for (QToolButton *b : w->findChildren<QToolButton *>())
                if (b->objectName().startsWith(QLatin1String("tb")) && b->isVisible())
                    shown << b->objectName() + (b->isEnabled() ? QString() : QStringLiteral(" (grey)"));
            shown.sort();
            rows = w->DataSet->recordCount();
            key(w, Qt::Key_Insert);
            key(w, Qt::Key_Delete);
            // A card or question would have come up inside the key (and met no step).
            stillUp = QApplication::activeModalWidget() == w;
            rowsAfter = w->DataSet->recordCount();
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(shown, (QStringList{QStringLiteral("tbLeft"), QStringLiteral("tbOpe"), QStringLiteral("tbRight")}));
        QVERIFY(rows > 0);
        QCOMPARE(rowsAfter, rows);
        QVERIFY(stillUp);
    }

    // The codes of a list are those whose years GD1..GD2 (either open) hold the year.
    void codeListByYear_data()
    {
        QTest::addColumn<QString>("god");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("2011") << "2011" << QStringList{"Y1", "Y3"};
        QTest::newRow("2013") << "2013" << QStringList{"Y1", "Y4"};
        QTest::newRow("2014") << "2014" << QStringList{"Y1"};
        QTest::newRow("2015") << "2015" << QStringList{"Y2"};
        QTest::newRow("2030") << "2030" << QStringList{"Y2"};
        QTest::newRow("2009") << "2009" << QStringList{"Y3"};
    }
    void codeListByYear()
    {
        QFETCH(QString, god);
        QFETCH(QStringList, codes);
        static bool inserted = false;
        if (!inserted) {
            inserted = true;
            const char *rows[][3] = {{"Y1", "2010", "2014"}, {"Y2", "2015", ""}, {"Y3", "", "2012"}, {"Y4", "2013", "2013"}};
            for (auto &r : rows)
                exec("insert into V_P00 (NMR, T, P00, GD1, GD2, NAM) values (gen_id(NMR_ID, 1), 'P16', :P, :G1, :G2, 'x')",
                     {{"P", r[0]}, {"G1", r[1]}, {"G2", r[2]}});
        }
        auto *fm = new TV_P00_fm(nullptr, QStringLiteral("P16"), god, QVariant());
        QStringList listed;
        on<TV_P00_fm>([&](TV_P00_fm *w) {
            for (const QString &code : columnTexts(w, 0))
                if (code.startsWith('Y'))
                    listed << code;
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(listed, codes);
    }

    // --- rate lists -----------------------------------------------------------------------

    // Columns, titles and width by the year; the list holds exactly the year's rows,
    // rates shown as "22.0 ".
    void rateListsByYear_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<QString>("god");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("firstRate");     // the first rate column of the first row
        const QString sts;
        QTest::newRow("categories 2013") << Kat << "2013" << 297
            << QStringList{"Категория", "1966|Страхов", "1967|Страхов", "1967|Накопит", sts} << "22.0 ";
        QTest::newRow("categories 2014") << Kat << "2014" << 297
            << QStringList{"Категория", "Страховые взносы|до превыш", "Страховые взносы|с превыш", sts} << "22.0 ";
        QTest::newRow("categories 2017") << Kat << "2017" << 297
            << QStringList{"Категория", "Страховые взносы|до превыш", "Страховые взносы|с превыш", sts} << "22.0 ";
        QTest::newRow("tariffs 2011") << Tar << "2011" << 419
            << QStringList{"Тариф", "1966|Страхов", "1967|Страхов", "1967|Накопит", "ФФОМС", "ТФОМС", sts} << "26.0 ";
        QTest::newRow("tariffs 2013") << Tar << "2013" << 419
            << QStringList{"Тариф", "1966|Страхов", "1967|Страхов", "1967|Накопит", "Превыш|Страхов", "ФФОМС", sts} << "22.0 ";
        QTest::newRow("tariffs 2014") << Tar << "2014" << 298
            << QStringList{"Тариф", "ОПС", "Превыш", "ОМС", sts} << "22.0 ";
        QTest::newRow("tariffs 2009") << Tar << "2009" << 419 << QStringList{} << "";
        QTest::newRow("working conditions 2015") << Kut << "2015" << 297
            << QStringList{"УТ", "Страховые взносы [ДТ]|пп.1", "Страховые взносы [ДТ]|пп.2-18", sts} << "9.0 ";
    }
    void rateListsByYear()
    {
        QFETCH(Book, book);
        QFETCH(QString, god);
        QFETCH(int, width);
        QFETCH(QStringList, titles);
        QFETCH(QString, firstRate);
        const BookCase &c = caseOf(book);
        TList_fm *fm = makeBook(book);
        fm->Prms->SetValue("GOD_", god);
        QStringList shownTitles, years;
        QString rate;
        int shownWidth = 0, rows = -1;
        on<TList_fm>([&](TList_fm *w) {
            shownTitles = ::titles(w);
            shownWidth = w->width();
            rows = w->g->model()->rowCount();
            for (w->DataSet->first(); !w->DataSet->eof(); w->DataSet->next())
                years << w->DataSet->value("GOD").toString();
            if (rows > 0 && !shownTitles.isEmpty())
                rate = w->g->cellText(0, 1);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownWidth, width);
        QCOMPARE(rows, scalar(QStringLiteral("select cast(count(*) as integer) from %1 where GOD = :G and STS <> '#'").arg(c.table),
                              {{"G", god}}).toInt());
        QCOMPARE(years.size(), rows);
        QCOMPARE(years.count(god), rows);
        QCOMPARE(rate, firstRate);
    }

    // The special-conditions list has three column pages of four columns; on each the
    // names stand on one line, whole where the page leaves them room.
    void specialConditionsPages()
    {
        auto *fm = new TV_P11_fm(nullptr, QStringLiteral("2015"));
        QList<QStringList> pages;
        QStringList cut;
        on<TV_P11_fm>([&](TV_P11_fm *w) {
            testkit::settle();
            pages << titles(w);
            cut << testkit::lineFaults(w->g);
            key(w, Qt::Key_Right);
            testkit::settle();
            pages << titles(w);
            cut << testkit::lineFaults(w->g);
            key(w, Qt::Key_Right);
            testkit::settle();
            pages << titles(w);
            cut << testkit::lineFaults(w->g);
            key(w, Qt::Key_Right);
            pages << titles(w);
            key(w, Qt::Key_Left);
            pages << titles(w);
            key(w, Qt::Key_Escape);
        });
        fm->exec();
        delete fm;
        const QString nam = QStringLiteral("Льготные условия стажа");
        const QStringList p1{nam, "Особые условия труда|основание", "Особые условия труда|код позиции списка", ""};
        const QStringList p2{nam, "Исчисление стажа|основание", "Исчисление стажа|единица измерения", ""};
        const QStringList p3{nam, "Досрочное НазнПенсии|основание", "Досрочное НазнПенсии|единица измерения", ""};
        QCOMPARE(pages, (QList<QStringList>{p1, p2, p3, p3, p2}));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

TESTKIT_MAIN(TestClassifiers)
#include "tst_classifiers.moc"
