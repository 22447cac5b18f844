// Names on the cards as a user meets them, in the real main window. A report's card
// made by "Создать" (Ins on the register) gets the organisation's details only once
// its period picker returns; it and the same card reopened (Backspace) show a
// 120-character organisation whole. The organisation's own card keeps a long name
// wrapped on its two lines while it is typed.
#include "longnames.h"
#include "registerreports.h"

#include "core/appinfo.h"
#include "core/books/s_off_bk.h"
#include "core/books/v_per_fm.h"
#include "core/dm.h"
#include "core/families.h"
#include "core/main_fm.h"
#include "core/module_mf.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/memtable.h"
#include "platform/ui/dbgrid.h"
#include "rsv1/rsv1_forms.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/program.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_cardnames {
#endif

using longnames::longOrganisationName;
using longnames::nameShownFaults;
using longnames::showsLongName;
using longnames::textRoom;

// Whether `card` shows the long organisation name in any of its fields or labels.
bool showsTheName(QWidget *card)
{
    for (QLineEdit *e : card->findChildren<QLineEdit *>())
        if (e->isVisibleTo(card) && showsLongName(e->text()))
            return true;
    for (QLabel *l : card->findChildren<QLabel *>())
        if (l->isVisibleTo(card) && showsLongName(l->text()))
            return true;
    return false;
}

// How many lines of text of font `fm` are drawn in `room` of `image`: by the height
// from the first row of pixels holding ink to the last (lines touch where a letter's
// tail meets the accent of the next line's letter).
int inkLines(const QImage &image, const QRect &room, const QFontMetrics &fm)
{
    int first = -1, last = -1;
    for (int y = room.top(); y <= room.bottom(); ++y)
        for (int x = room.left(); x <= room.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    if (first < 0)
        return 0;
    return std::max(0, qRound(double(last - first + 1 - fm.height()) / fm.lineSpacing())) + 1;
}

// How many pixels two images of one size differ in.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// A card met by answerUntilCard: shown, and showing a long name.
struct Looked {
    bool shown = false, name = false;
};

// The steps of a card and of the pickers before it: each picker answered by Return on
// the row it offers (a period picker on the first period of RSV-1 form `form` where
// one is given, a person's picker on the person of the long name), the card looked at
// once its row is written (no longer being inserted) and closed by Esc; its faults
// (nameShownFaults) added to `faults`, `when` naming it.
void answerUntilCard(int form, Looked &looked, QStringList &faults, int mainWidth, const QString &when)
{
    testkit::whenModal(
        [](QWidget *w) {
            auto *bk = qobject_cast<Tzr_bk *>(w);
            return !bk || !bk->DataSet || bk->DataSet->state() != DataSet::Insert;
        },
        [=, &looked, &faults](QWidget *w) {
            if (qobject_cast<Tzr_bk *>(w)) {
                testkit::settle();
                const QString where = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w->metaObject()->className()), when);
                faults << nameShownFaults(w, where, mainWidth);

                looked.shown = true;
                looked.name = showsTheName(w);
                QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                return;
            }
            if (auto *per = qobject_cast<TV_PERBase_fm *>(w); per && form != 0) {
                bool found = false;
                for (int row = 0; row < per->qPer->recordCount() && !found; ++row) {
                    per->qPer->setRecNo(row);
                    found = !per->IsSeparator(row)
                            && Rsv1FormForPeriod(per->qPer->value(QStringLiteral("NMP"))) == Rsv1Form(form);
                }
                QVERIFY2(found, "no period of the form in the picker");
            }
            for (DBGrid *g : w->findChildren<DBGrid *>())
                if (::DataSet *ds = g->dataSource() ? g->dataSource()->dataSet() : nullptr; ds && ds->findField(QStringLiteral("FM")))
                    ds->locate(QStringLiteral("FM"), longnames::fortyCharacterName().first());
            answerUntilCard(form, looked, faults, mainWidth, when);
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
        });
}

class TestCardNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_main = registerreports::startProgramOn(testkit::freshDatabase(QStringLiteral("cardnames")), m_prog);
        QVERIFY(m_main);
        // Started, the menu bar takes the keyboard: the registers open after that.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_main->MainMenu));
        QTRY_COMPARE(PendingSyntheticKeys(), 0);
    }

    void cleanupTestCase()
    {
        m_main.reset();
        ClearRegistrations();
        testkit::useOwnProgramDir();
    }

    void init() { testkit::resetSteps(); }

    void cleanup()
    {
        testkit::useFont(nullptr);
        // A failed row leaves its register open: the next starts from the main window.
        if (m_main->ModuleWindow()) {
            m_main->ReleaseChildren();
            m_main->ModuleClosed(MenuTag::Szvm);
            testkit::settle();
        }
        QCOMPARE(testkit::failedSteps(), 0);
        QCOMPARE(testkit::pendingSteps(), 0);
    }

    void newAndReopenedCardsShowTheName_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("form");   // an RSV-1 form (Rsv1Form), 0 for the picker's own choice
        QTest::addColumn<int>("font");   // of testkit::layoutFonts(), -1 the program's own
        // In the program's font and in the widest of the layout tests' (a name wraps
        // onto more lines than the card's design gives it).
        const QList<testkit::LayoutFont> &fonts = testkit::layoutFonts();
        const int wide = int(std::find_if(fonts.begin(), fonts.end(), [](const testkit::LayoutFont &f) { return f.bold; })
                             - fonts.begin());
        for (const int font : {-1, wide}) {
            const QString in = font < 0 ? QString() : QStringLiteral(", ") + QLatin1String(fonts[font].name);
            for (int top = 0; m_main->TopItem(top); ++top) {
                const int tag = (top + 1) * 10;
                if (tag > MenuTag::Personified || !FindFamily(tag))
                    continue;
                if (tag != MenuTag::Rsv1) {
                    QTest::newRow(qPrintable(m_main->TopItem(top)->text() + in)) << top << 0 << font;
                    continue;
                }
                // Each yearly form of its own card, by a period of the form.
                for (Rsv1Form f : RegisteredRsv1Forms())
                    if (const Rsv1FormEntry *entry = FindRsv1Form(f); entry && entry->ShowCard)
                        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(m_main->TopItem(top)->text())
                                                     .arg(Rsv1FormYear(f)) + in))
                            << top << int(f) << font;
            }
        }
    }

    // The card "Создать" makes (Ins on the register), its pickers answered by Return,
    // and the same report's card reopened (Backspace): each shows the organisation's
    // 120-character name readable whole (wrapped onto lines enough, or taking the
    // keyboard to be scrolled), the new one as the reopened one does.
    void newAndReopenedCardsShowTheName()
    {
        QFETCH(int, top);
        QFETCH(int, form);
        QFETCH(int, font);
        testkit::useFont(font < 0 ? nullptr : &testkit::layoutFonts().at(font));
        longnames::giveLongOrganisationName();
        if (dm->qS_OFF.isActive())
            dm->qS_OFF.reopen();
        QWidget *grid = openRegister(top);
        QVERIFY(grid);
        const int mainWidth = m_main->frameGeometry().width();

        QStringList faults;
        Looked fresh, reopened;
        answerUntilCard(form, fresh, faults, mainWidth, QStringLiteral("new"));
        testkit::activateOnStep(false);
        QTest::keyClick(grid, Qt::Key_Insert);
        testkit::activateOnStep(true);
        testkit::settle();
        if (!fresh.shown && testkit::failedSteps() == 0) {
            // Its pickers answered and closed, no card came: the family's "Создать"
            // makes the report without one.
            testkit::resetSteps();
            QSKIP("«Создать» of this family opens no card");
        }
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        QVERIFY(fresh.shown);

        // The report made, reopened from its row.
        answerUntilCard(form, reopened, faults, mainWidth, QStringLiteral("reopened"));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_main.get()));
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QTRY_COMPARE(PendingSyntheticKeys(), 0);
        QTest::keyClick(grid, Qt::Key_Backspace);
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        QVERIFY(reopened.shown);
        // Its period free again for the same family in another font.
        QVERIFY(dropNewReport(grid));
        if (!reopened.name)
            QSKIP("the card shows no organisation name");
        if (!fresh.name)
            faults << QStringLiteral("the new card shows no organisation name, the reopened one does");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A 2-NDFL certificate of a person of a 40-character surname, first name and
    // patronymic, made by Ins in the report's certificates (the person chosen, the
    // rate asked over the card) and reopened by Backspace: each shows the names
    // readable whole.
    void certificateShowsThePersonWhole()
    {
        const int top = MenuTag::Ndfl2 / 10 - 1;
        registerreports::makeReport[top](8);
        Database &db = zr_dm->db;
        const qint64 nmr = db.selectValue("select max(NMR) from ANDFL2").toLongLong();
        db.execute("insert into PASPO (INS, FM, IM, OT, INN, DR, GRA, KUDL, NUDL) values (:I, 'Константинопольская', "
                   "'Александра', 'Константиновна', '770100000093', '1980-05-06', '643', '21', '45 01 123456')",
                   {{"I", db.nextId()}});
        longnames::giveFortyCharacterName({QStringLiteral("Константинопольская")});
        QWidget *grid = openRegister(top);
        QVERIFY(grid);
        QVERIFY(qobject_cast<TModule_mf *>(m_main->ModuleWindow())->Register()->locate(QStringLiteral("NMR"), nmr));
        testkit::settle();
        const int mainWidth = m_main->frameGeometry().width();
        QStringList faults;
        Looked fresh, reopened;
        testkit::whenModal([](QWidget *w) { return !qobject_cast<Tzr_bk *>(w) && w->findChild<DBGrid *>(); },
                           [&](QWidget *w) {
                               answerUntilCard(0, fresh, faults, mainWidth, QStringLiteral("new"));
                               QTest::keyClick(w->focusWidget(), Qt::Key_Insert);
                               testkit::settle();
                               answerUntilCard(0, reopened, faults, mainWidth, QStringLiteral("reopened"));
                               QTest::keyClick(w->focusWidget(), Qt::Key_Backspace);
                               testkit::settle();
                               QTest::keyClick(w->focusWidget(), Qt::Key_Escape);
                           });
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        QVERIFY(fresh.shown);
        QVERIFY(reopened.shown);
        QVERIFY(fresh.name);
        QVERIFY(reopened.name);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Справочники → Организация: a long name typed into «Наименование» stays on the
    // editor's two lines from its start, as it shows once left; Enter still moves to
    // the next field, and a name past the field's length is refused there.
    void organisationNameWrappedWhileTyped()
    {
        const std::function<void()> *command = FindMenuCommand(MenuTag::Books, BooksTag::Organisation);
        QVERIFY(command);
        bool shown = false;
        QStringList faults;
        const QString name = longOrganisationName().left(120);
        testkit::when<TS_OFF_bk>([&](TS_OFF_bk *bk) {
            shown = true;
            TZREditEh *e = bk->eORG;
            // Into it by Enter from the first field.
            for (int i = 0; i < 3 && QApplication::focusWidget() != e; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            testkit::typeText(e, name);
            QCOMPARE(e->text(), name);
            const QRect room = textRoom(e);
            const QFontMetrics fm = e->fontMetrics();
            const int needs = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, name).height()
                              / fm.lineSpacing();
            // Typed to its end: every line of it drawn within the editor, the cursor
            // on the last.
            const QImage atEnd = e->grab().toImage();
            const int lines = inkLines(atEnd, room, fm);
            if (needs < 2 || lines != needs)
                faults << QStringLiteral("typed, «Наименование» draws %1 lines of ink in %2 px, its text needs %3")
                              .arg(lines).arg(room.height()).arg(needs);
            const QRect cursor = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (!room.adjusted(-2, -2, 2, 2).contains(cursor) || cursor.top() < room.center().y())
                faults << QStringLiteral("the cursor after the last letter stands at %1, %2 (the text in %3, %4 %5 x %6)")
                              .arg(cursor.x()).arg(cursor.y()).arg(room.x()).arg(room.y()).arg(room.width())
                              .arg(room.height());
            // Its start where Home shows it: only the cursor moved.
            QTest::keyClick(e, Qt::Key_Home);
            const QImage atHome = e->grab().toImage();
            const int cursorPixels = 4 * fm.height() * 2;
            if (const int differ = differingPixels(atEnd, atHome); differ > cursorPixels)
                faults << QStringLiteral("the name typed to its end and at Home differs in %1 pixels (the cursor "
                                         "takes %2 at most): its start is out of sight")
                              .arg(differ).arg(cursorPixels);
            const QRect first = e->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (first.left() > room.left() + 2 || first.bottom() > room.center().y() + 1)
                faults << QStringLiteral("Home puts the cursor at %1, %2").arg(first.x()).arg(first.y());

            // Past its length: refused naming the field, the keyboard kept there.
            QTest::keyClick(e, Qt::Key_End);
            {
                Tzr_dlgAnswers answers;
                testkit::typeText(e, QString(e->maxLength() - int(name.size()) + 1, QChar(0x0416)));
                QTest::keyClick(e, Qt::Key_Return);
                const Tzr_dlgSeen said = answers.Seen.value(0);
                if (!(said.Text1 + said.Text2 + said.Text3).contains(QStringLiteral("Наименование")))
                    faults << QStringLiteral("a name past %1 characters is not refused naming «Наименование»")
                                  .arg(e->maxLength());
                if (QApplication::focusWidget() != e)
                    faults << QStringLiteral("the refused name let the keyboard go");
            }
            for (int i = int(e->text().size()); i > int(name.size()); --i)
                QTest::keyClick(e, Qt::Key_Backspace);
            // Enter goes on to the next field.
            QTest::keyClick(e, Qt::Key_Return);
            if (QApplication::focusWidget() != bk->eFML)
                faults << QStringLiteral("Enter on «Наименование» moved the keyboard to %1")
                              .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                               : QStringLiteral("nothing"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        (*command)();
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        QVERIFY(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private:
    // The register of the family of top menu item `top` opened, its list with the
    // keyboard once the keys the main window sends itself as it opens have landed;
    // nullptr where it did not open so.
    QWidget *openRegister(int top)
    {
        m_main->OpenModule(m_main->TopItem(top));
        if (!qobject_cast<TModule_mf *>(m_main->ModuleWindow()))
            return nullptr;
        const bool ready = QTest::qWaitFor([this] {
            return QApplication::activeWindow() == m_main.get() && PendingSyntheticKeys() == 0
                   && qobject_cast<DBGrid *>(QApplication::focusWidget());
        });
        testkit::settle();
        return ready ? QApplication::focusWidget() : nullptr;
    }

    // Del on the register's row (the report just made), answered "Да"; false where the
    // register kept it.
    bool dropNewReport(QWidget *grid)
    {
        ::DataSet *reg = qobject_cast<TModule_mf *>(m_main->ModuleWindow())->Register();
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == grid && PendingSyntheticKeys() == 0; }))
            return false;
        const int before = reg->recordCount();
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        QTest::keyClick(grid, Qt::Key_Delete);
        return reg->recordCount() == before - 1;
    }

    std::unique_ptr<QTemporaryDir> m_prog;
    std::unique_ptr<TMain_fm> m_main;
};

TESTKIT_MAIN(TestCardNames)
#include "tst_cardnames.moc"
#ifndef Q_MOC_RUN
} }
#endif
