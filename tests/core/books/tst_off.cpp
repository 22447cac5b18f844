// The organisation card over the one S_OFF row: every column typed through its editor
// and saved, the program key and version untouched, masks, cancelling, the address
// from the address card.
#include "testkit/captions.h"
#include "testkit/layout.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include "core/books/adr_bk.h"
#include "core/books/s_off_bk.h"
#include "core/dm.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#ifndef Q_MOC_RUN
namespace { namespace tst_off {
#endif

using namespace testkit;

namespace {

// Reads S_OFF through a query of its own, so a test compares what the database holds and not what
// dm->qS_OFF keeps in memory. The map goes from column name to value. Only the first row is read,
// and an empty table gives an empty map.
QVariantMap organisation()
{
    Query q(zr_dm->db, "select * from S_OFF");
    q.open();
    QVariantMap row;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            row.insert(q.columns()[size_t(i)].name, q.value(i));
    return row;
}

// A line edit is emptied first, and home(false) then puts the cursor at the first position with
// nothing selected, so typing starts at the left even where an input mask keeps its separators. An
// editor of another class is not emptied: the text goes into whatever it already holds.
void retype(QWidget *edit, const QString &text)
{
    edit->setFocus();
    if (auto *le = qobject_cast<QLineEdit *>(edit)) {
        le->selectAll();
        QTest::keyClick(le, Qt::Key_Delete);
        le->home(false);
    }
    typeText(edit, text);
}

// Insert opens the list, the view is moved to the row, and Return sent to the view accepts it. The
// index counts from 0 in the box's model, so choose(bk->cLIC, 1) takes the second entry, which
// savesEveryColumn finds stored as "fl".
void choose(TZRComboBoxEh *box, int index)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Insert);
    box->view()->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
}

// The steps have to be queued before ShowBook, because the call comes back only after the card is
// closed. The step for the card goes in first, then those queued by more for windows opened from
// the card. The result is ShowBook's own, to be compared with mrOk.
int showCard(const std::function<void(TS_OFF_bk *)> &act, const std::function<void()> &more = {})
{
    when<TS_OFF_bk>(act);
    if (more)
        more();
    TS_OFF_bk *bk = nullptr;
    return ShowBook(bk, 0, nullptr, nullptr);
}

} // namespace

// The tests work on one shared S_OFF row and on the shared dm->qS_OFF. init() resets just six
// columns, so a test that needs a known value in another column must set it or compare with a copy
// taken beforehand, as savesEveryColumn does for PRG and VER.
class TestOrganisation : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        resetSteps();
        // The starting LIC and OTV differ from what savesEveryColumn picks ("fl" and "2"), so a
        // choice that was not saved shows up. ADR is nine parts joined by commas; eDOM edits the
        // seventh, here 7.
        zr_dm->db.execute("update S_OFF set LIC = 'ul', ORG = 'Старое', INN = '', KPP = '', ADR = '101000,77,3,4,5,6,7,8,9', OTV = '1'");
        // The update went past the data set, which would otherwise still hold the row as it was
        // read earlier.
        dm->qS_OFF.close();
        dm->qS_OFF.open();
    }
    // Runs after each test, a failed one too. A pending step means that a window the test waited
    // for never opened, which the checks in the test body might not notice.
    void cleanup()
    {
        QCOMPARE(failedSteps(), 0);
        QCOMPARE(pendingSteps(), 0);
    }

    // Each editor reads as the card names it: the name's parts and the second code
    // by labels of their own, none hidden, covered or cut.
    void readsAsDrawn()
    {
        showCard([](TS_OFF_bk *bk) {
            // Each entry is the editor's object name, an equals sign and the caption expected for
            // it. eFML and eFMO begin two separate groups of name parts, so the captions for the
            // later parts appear twice.
            const QStringList captions = {"cLIC=Организация", "eORG=Наименование", "eFML=Физическое лицо [ФИО]",
                                          "eIML=Имя", "eOTL=Отчество", "eOKTMO=ОКТМО/ОКАТО", "eOKATO=ОКАТО",
                                          "eFMO=[ФИО]", "eIMO=Имя", "eOTO=Отчество"};
            const QStringList faults = testkit::readingFaults(bk, bk->pBlank, captions);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            testkit::key(bk, Qt::Key_Escape);
        });
    }

    // The name the field takes whole (120 characters) reads whole on the editor's two
    // lines, wrapped on its words, while the keyboard is elsewhere.
    void longNameShownWrappedOnTwoLines()
    {
        const QString name = QStringLiteral("Общество с ограниченной ответственностью \"Научно-производственное "
                                            "объединение кадрового учета и отчетности номер один-А\"");
        // The test says something about the limit only at full length, so a change to the literal
        // that alters its length stops here, before the card opens.
        QCOMPARE(name.size(), 120);
        zr_dm->db.execute("update S_OFF set ORG = :O", {{"O", name}});
        dm->qS_OFF.close();
        dm->qS_OFF.open();
        // The step only fills these locals and the checks come after showCard, since a failing
        // QCOMPARE returns just from the function it is written in.
        QString shown;
        bool focused = true;
        int needs = 0, has = 0, bands = 0;
        showCard([&](TS_OFF_bk *bk) {
            shown = bk->eORG->text();
            focused = bk->eORG->hasFocus();
            // The room the editor draws its text in, as its frame leaves it.
            QStyleOptionFrame opt;
            opt.initFrom(bk->eORG);
            opt.lineWidth = bk->eORG->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, bk->eORG);
            // The contents rectangle loses 2 px at the left and right and 1 px at the top and
            // bottom: 200 by 40 would leave 196 by 38 for the text.
            const QRect inside = bk->eORG->style()->subElementRect(QStyle::SE_LineEditContents, &opt, bk->eORG)
                                     .adjusted(2, 1, -2, -1);
            // The height of 1000 is only ample room. The width decides where the words wrap, and
            // the height returned is what the wrapped name takes.
            needs = QFontMetrics(bk->eORG->font())
                        .boundingRect(QRect(0, 0, inside.width(), 1000), Qt::TextWordWrap, name).height();
            has = inside.height();
            // The lines drawn: bands of rows with ink, apart from each other.
            const QImage img = bk->eORG->grab().toImage();
            bool inked = false;
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                const bool row = testkit::inkIn(img, QRect(inside.left(), y, inside.width(), 1)).darkest < 120;
                // A band is counted where an inked row follows one without ink. Rows reading
                // blank, ink, ink, blank, ink give 2, so two lines of text need at least one clear
                // row between them.
                bands += row && !inked;
                inked = row;
            }
            testkit::key(bk, Qt::Key_Escape);
        });
        QCOMPARE(shown, name);
        QVERIFY(!focused);
        QVERIFY2(needs <= has, qPrintable(QStringLiteral("needs %1 px, has %2").arg(needs).arg(has)));
        QCOMPARE(bands, 2);
    }

    void savesEveryColumn()
    {
        // editor is an object name for findChild. stored differs from text where the card adds
        // separators: 087123456789 is kept as 087-123-456789, and 620110 as 62.01.10.
        struct Typed {
            const char *editor;
            QString text;
            const char *column;
            QString stored;
        };
        const QList<Typed> typed = {
            {"eORG", "ООО \"Ромашка\"", "ORG", "ООО \"Ромашка\""},
            {"eFML", "Иванов", "FML", "Иванов"},
            {"eIML", "Иван", "IML", "Иван"},
            {"eOTL", "Иванович", "OTL", "Иванович"},
            {"eOGRN", "102770013219512", "OGRN", "102770013219512"},
            {"eINN", "7707083893", "INN", "7707083893"},
            {"eKPP", "773601001", "KPP", "773601001"},
            {"eRPFR", "087123456789", "RPFR", "087-123-456789"},
            {"eRFMS", "123456789012345", "RFMS", "123456789012345"},
            {"eRFSS", "7701234567", "RFSS", "7701234567"},
            {"eRFSSDK", "1234567890", "RFSSDK", "1234567890"},
            {"eRFSSKP", "12345", "RFSSKP", "12345"},
            {"eOKTMO", "45380000000", "OKTMO", "45380000000"},
            {"eOKATO", "45286555000", "OKATO", "45286555000"},
            {"eOKVED", "620110", "OKVED", "62.01.10"},
            {"eOKVED2", "620200", "OKVED2", "62.02.00"},
            {"eOKPO", "12345678", "OKPO", "12345678"},
            {"eOKOPF", "12300", "OKOPF", "12300"},
            {"eOKFS", "16", "OKFS", "16"},
            {"eTLF", "+7 495 1234567", "TLF", "+7 495 1234567"},
            {"eFMO", "Петров", "FMO", "Петров"},
            {"eIMO", "Пётр", "IMO", "Пётр"},
            {"eOTO", "Петрович", "OTO", "Петрович"},
        };
        const QVariantMap before = organisation();
        QString caption;
        const int result = showCard([&](TS_OFF_bk *bk) {
            caption = bk->windowTitle();
            choose(bk->cLIC, 1);
            choose(bk->cOTV, 1);
            for (const Typed &t : typed)
                retype(bk->findChild<QWidget *>(t.editor), t.text);
            activate(bk);
            bk->eADR->setFocus();
            QTest::keyClick(bk->eADR, Qt::Key_Insert);      // the address card
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        }, [] {
            // Queued before the card opens, but run while the card's step is still inside the
            // Insert key on eADR. Ctrl+Return here hands the address back to the card, and only
            // the card's own Ctrl+Return then writes it.
            when<TADRBlank>([](TADRBlank *adr) {
                adr->eDOM->setFocus();
                // With the old 7 selected, typing replaces it, so the seventh part becomes 17 and
                // not 717 or 177.
                adr->eDOM->selectAll();
                typeText(adr->eDOM, "17");
                key(adr, Qt::Key_Return, Qt::ControlModifier);
            });
        });
        QCOMPARE(caption, QStringLiteral("  Организация"));
        QCOMPARE(result, int(Tzr_bk::mrOk));
        const QVariantMap after = organisation();
        for (const Typed &t : typed)
            QCOMPARE(after.value(t.column).toString(), t.stored);
        QCOMPARE(after.value("LIC").toString(), QStringLiteral("fl"));
        QCOMPARE(after.value("OTV").toString(), QStringLiteral("2"));
        QCOMPARE(after.value("ADR").toString(), QStringLiteral("101000,77,3,4,5,6,17,8,9"));
        QCOMPARE(after.value("PRG"), before.value("PRG"));
        QCOMPARE(after.value("VER"), before.value("VER"));
        // The shared data set must show the saved row as well, not just the table behind it.
        QCOMPARE(dm->qS_OFF.value("ORG").toString(), QStringLiteral("ООО \"Ромашка\""));
    }

    // The address is accepted in its own card, but that changes only what the organisation card
    // shows. Esc there drops both edits, and dm->qS_OFF has to be back in Browse with the old ORG
    // so that no open edit is left to its next user.
    void escDiscardsTheEdits()
    {
        const QVariantMap before = organisation();
        QString addressShown;
        showCard([&](TS_OFF_bk *bk) {
            retype(bk->eORG, "Новое");
            bk->eADR->setFocus();
            QTest::keyClick(bk->eADR, Qt::Key_Insert);
            addressShown = bk->eADR->text();
            key(bk, Qt::Key_Escape);
        }, [] {
            when<TADRBlank>([](TADRBlank *adr) {
                adr->eDOM->setFocus();
                // End puts the cursor behind the 7 without selecting it, so the 5 is added and the
                // part reads 75.
                key(adr->eDOM, Qt::Key_End);
                typeText(adr->eDOM, "5");
                key(adr, Qt::Key_Return, Qt::ControlModifier);
            });
        });
        QCOMPARE(addressShown, QStringLiteral("101000,77,3,4,5,6,75,8,9"));   // shown, not written
        QCOMPARE(organisation(), before);
        QCOMPARE(dm->qS_OFF.value("ORG").toString(), QStringLiteral("Старое"));
        QCOMPARE(dm->qS_OFF.state(), DataSet::Browse);
    }

    // Here Esc closes the address card itself, so the typed 5 never reaches eADR, unlike in
    // escDiscardsTheEdits, where the changed address is shown first.
    void leavingTheAddressCardKeepsTheAddress()
    {
        QString shown;
        showCard([&](TS_OFF_bk *bk) {
            bk->eADR->setFocus();
            QTest::keyClick(bk->eADR, Qt::Key_Insert);
            shown = bk->eADR->text();
            key(bk, Qt::Key_Escape);
        }, [] {
            when<TADRBlank>([](TADRBlank *adr) {
                typeText(adr->eDOM, "5");
                key(adr, Qt::Key_Escape);
            });
        });
        QCOMPARE(shown, QStringLiteral("101000,77,3,4,5,6,7,8,9"));
    }

    // A number whose check digits disagree is said when the INN is left, and written
    // all the same; the KPP typed before or after that message stays in its field and
    // is saved with the card, whichever key left the INN.
    void kppTypedAroundTheInnMessageIsKept_data()
    {
        // kppFirst fills the KPP before the INN. leaveInn is the key sent to eINN; 0 sends none,
        // so Ctrl+Return saves the card with the keyboard still in the INN.
        QTest::addColumn<bool>("kppFirst");
        QTest::addColumn<int>("leaveInn");
        QTest::newRow("KPP first, INN left by Tab") << true << int(Qt::Key_Tab);
        QTest::newRow("KPP first, saved from the INN") << true << 0;
        QTest::newRow("INN left by Tab, KPP after the message") << false << int(Qt::Key_Tab);
        QTest::newRow("INN left by Down, KPP after the message") << false << int(Qt::Key_Down);
        QTest::newRow("INN left by Enter, KPP after the message") << false << int(Qt::Key_Return);
    }
    void kppTypedAroundTheInnMessageIsKept()
    {
        QFETCH(bool, kppFirst);
        QFETCH(int, leaveInn);
        Tzr_dlgAnswers answers;
        QString shown;
        const int result = showCard([&](TS_OFF_bk *bk) {
            if (kppFirst)
                retype(bk->eKPP, "773601001");
            // The check digit does not agree: the first nine digits weighted 2, 4, 10, 3, 5, 9, 4,
            // 6, 8 sum to 267, which leaves 3 when divided by 11, while the number ends in 0.
            // savesEveryColumn uses the same number ending in 3.
            retype(bk->eINN, "7707083890");
            if (leaveInn)
                QTest::keyClick(bk->eINN, Qt::Key(leaveInn));
            if (!kppFirst) {
                // typeText is given eKPP directly, so this check is what proves that the keyboard
                // moved on after the message, whichever key left the INN.
                QCOMPARE(QApplication::focusWidget(), bk->eKPP);
                typeText(bk->eKPP, "773601001");
            }
            shown = bk->eKPP->text();
            key(bk, Qt::Key_Return, Qt::ControlModifier);
        });
        // One message in all: saving the card does not say it a second time.
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.contains("не сходятся контрольные цифры"), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(shown, QStringLiteral("773601001"));
        QCOMPARE(result, int(Tzr_bk::mrOk));
        QCOMPARE(organisation().value("KPP").toString(), QStringLiteral("773601001"));
        QCOMPARE(organisation().value("INN").toString(), QStringLiteral("7707083890"));
    }

    void masksAndListsRefuseWhatDoesNotFit()
    {
        Tzr_dlgAnswers answers;
        QString inn, lic, otv;
        showCard([&](TS_OFF_bk *bk) {
            retype(bk->eINN, "12ab34");
            inn = bk->eINN->text();
            bk->cLIC->setFocus();                           // four digits make no INN: refused
            QTest::keyClick(bk->cLIC, Qt::Key_Delete);
            bk->cOTV->setFocus();
            QTest::keyClick(bk->cOTV, Qt::Key_Delete);
            // Read while the card is still open. After Esc the edit is gone, and a value cleared
            // by Delete would look untouched.
            lic = dm->qS_OFF.value("LIC").toString();
            otv = dm->qS_OFF.value("OTV").toString();
            key(bk, Qt::Key_Escape);
        });
        QCOMPARE(inn, QStringLiteral("1234"));
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.contains("Поле «ИНН» заполнено не полностью"), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(lic, QStringLiteral("ul"));
        QCOMPARE(otv, QStringLiteral("1"));
    }
};

// Q_MOC_RUN hides the two outer namespaces from moc, which therefore takes the class as a global
// one. Its output has to be included inside them, and after the class it describes.
TESTKIT_REGISTER(TestOrganisation)
#include "tst_off.moc"
#ifndef Q_MOC_RUN
} }
#endif
