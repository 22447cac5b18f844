// The classifier books on a fresh database, driven by keys through the real event
// loop: what the pickers return, the reference-book mode, the status toggle and the
// pickers honouring it, the cards (dependent editors, stored values, duplicates), the
// year filter and columns of the rate lists and the seniority code lists by year.
#include "../books/bookskit.h"

#include "core/books/s_okved_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/books/v_kut_fm.h"
#include "core/books/v_p00_fm.h"
#include "core/books/v_p11_bk.h"
#include "core/books/v_p11_fm.h"
#include "core/books/v_p14_bk.h"
#include "core/books/v_p14_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace bookskit;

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
// a window's shortcuts only then).
template <class T>
void on(std::function<void(T *)> act)
{
    whenModal([](QWidget *w) { return qobject_cast<T *>(w) != nullptr && w->isActiveWindow(); },
              [act](QWidget *w) { act(static_cast<T *>(w)); });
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
    void initTestCase() { setUp(QStringLiteral("classifiers")); }
    void cleanupTestCase() { tearDown(); }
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
    // leaves the row out, one given STS_ null lists it.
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

        auto toggle = [&](QString *shown) {
            TList_fm *fm = makeBook(book);
            fm->Prms->SetValue("_spr", "true");
            fm->Prms->SetValue("STS_", QVariant());     // the book shows every row
            fm->Prms->SetValue(c.key, stored.value(c.key));
            on<TList_fm>([&](TList_fm *w) {
                key(w, Qt::Key_Tab);
                *shown = w->DataSet->value("STS").toString();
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
    }
};

QTEST_MAIN(TestClassifiers)
#include "tst_classifiers.moc"
