// The address card over a real address classifier (kladr.fdb made from db/kladr):
// splitting and composing the address text, the recognition marks of each level, the
// pickers and the memory of the last choices, commas inside a part, a missing
// classifier.
#include "testkit/modal.h"
#include "core/address.h"
#include "testkit/suite.h"
#include "testkit/typing.h"

#include "core/books/adr_bk.h"
#include "core/books/kladr_fm.h"
#include "core/books/s_paspo_bk.h"
#include "core/books/s_paspo_fm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/fieldlink.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "testkit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

using namespace testkit;

namespace {

// Builds the classifier database on the first call and returns the same folder on later ones, so
// the scripts run once per process. The static path doubles as the mark that the work is done.
QString classifierDir()
{
    static QString dir;
    if (dir.isEmpty()) {
        dir = testkit::tempDir() + QStringLiteral("/sprav");
        QDir().mkpath(dir);
        Database::createFromScripts(dir + QStringLiteral("/kladr.fdb"), testkit::sourceDir() + QStringLiteral("/db/kladr"));
    }
    return dir;
}

// What the card leaves behind: the value ShowBook() returned, compared with mrOk or mrCancel, and
// the ADR value read from the bag afterwards. adr stays a QVariant so that a test can tell null
// from an empty text.
struct CardResult {
    int result = 0;
    QVariant adr;
};

// Opens the address card on `adr`, runs `act` on it, returns its result and the bag.
// `more` queues the steps of windows the card opens (its pickers).
CardResult runCard(const QVariant &adr, const std::function<void(TADRBlank *)> &act,
                   const std::function<void()> &more = {})
{
    TPrms prms;
    prms.SetValue("ADR", adr);
    // The steps are queued before ShowBook(), which returns only when the card has closed; queued
    // later they would come too late. Those of `more` stand behind the card's own, because the
    // pickers open while the card's action is running.
    when<TADRBlank>(act);
    if (more)
        more();
    TADRBlank *bk = nullptr;
    CardResult r;
    r.result = ShowBook(bk, 0, nullptr, &prms);
    r.adr = prms.GetValue("ADR");
    return r;
}

// Ctrl+Enter saves. A card that refuses a part stays open after this call, so an action may
// correct the part and save again.
void save(QWidget *w) { key(w, Qt::Key_Return, Qt::ControlModifier); }

// Opens the address card on `adr`, checks the nine parts it shows (`parts`: Ind ...
// Kva) and the words it shows as left (`rest`, empty: none shown), saves it unchanged
// and checks that it wrote those parts as its own text.
CardResult openAndSave(const QString &adr, const QStringList &parts, const QString &rest)
{
    QStringList shown;
    QString restShown;
    bool restVisible = false;
    const CardResult r = runCard(adr, [&](TADRBlank *bk) {
        for (TZREditEh *e : {bk->eIND, bk->eREG, bk->eRAI, bk->eGOR, bk->ePUN, bk->eULI, bk->eDOM, bk->eKOR, bk->eKVA})
            shown << e->text();
        restShown = bk->lRest->text();
        // Visibility has to be read here, while the card is open; once ShowBook() has returned,
        // the label is hidden along with its window.
        restVisible = bk->lRest->isVisible();
        save(bk);
    });
    // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which a function
    // returning CardResult does not allow. The void lambda takes that return instead, and the
    // result is handed back even when a check failed.
    [&] {
        QCOMPARE(shown, parts);
        QCOMPARE(restShown, rest);
        QCOMPARE(restVisible, !rest.isEmpty());
        QCOMPARE(r.result, int(Tzr_bk::mrOk));
        // Whatever form the given text had, the saved one is the nine parts joined in order. A
        // region code written first and an index written last, for example, come back with the
        // index first and the code second.
        QCOMPARE(r.adr.toString(), ComposeAddressText(parts));
        QVERIFY(Address::Of(r.adr).whole());
    }();
    return r;
}

// The order is region, district, city, settlement, street and then index, although the index is
// the first part of the address text. Expected lists have to follow this order.
QStringList marks(TADRBlank *bk)
{
    return {bk->lReg->text(), bk->lRai->text(), bk->lGor->text(), bk->lPun->text(), bk->lUli->text(),
            bk->lInd->text()};
}

} // namespace

// Most tests here work in two phases: an action inside the modal loop only collects values and
// closes the card, and the checks follow once runCard() has returned. A failing check inside the
// action would leave only the lambda, with the card still open. The tests share zr_dm, the
// classifier and PickerMemory(), so a test that depends on their content sets it first.
class TestAddress : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row. Setting the folder again also undoes
    // withoutTheClassifierOnlyTheRegionIsChecked(), which points it at a folder that does not
    // exist.
    void init()
    {
        resetSteps();
        zr_dm->SpravDirValue = classifierDir();
    }
    // Catches a scripted step whose window did not come. Without these counts, a test whose checks
    // do not depend on that step could pass although part of its script did not run.
    void cleanup()
    {
        QCOMPARE(failedSteps(), 0);
        QCOMPARE(pendingSteps(), 0);
    }

    void composeAndSplitRoundTrip_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("text");
        // Equal to `parts` except in the comma row, where composing changes the parts for good.
        QTest::addColumn<QStringList>("splitBack");
        QTest::newRow("full") << QStringList{"420000", "16", "", "Казань", "", "Баумана", "5", "", "12"}
                              << "420000,16,,Казань,,Баумана,5,,12"
                              << QStringList{"420000", "16", "", "Казань", "", "Баумана", "5", "", "12"};
        // Nine empty parts give an empty text, not eight bare commas, and the empty text still
        // splits into nine empty parts.
        QTest::newRow("all empty") << QStringList(9, QString()) << "" << QStringList(9, QString());
        // Empty parts in front keep their commas: eight of them put the 7 into the ninth place,
        // the flat.
        QTest::newRow("only the flat") << QStringList{"", "", "", "", "", "", "", "", "7"} << ",,,,,,,,7"
                                       << QStringList{"", "", "", "", "", "", "", "", "7"};
        // A comma inside a part becomes a blank, so the text keeps its eight separators.
        // "Можайское ш, д" has a comma and a blank, which makes two blanks, and "5,1" becomes "5
        // 1". Splitting cannot bring those commas back.
        QTest::newRow("comma inside parts")
            << QStringList{"143000", "50", "", "Одинцово", "", "Можайское ш, д", "5,1", "", "3"}
            << "143000,50,,Одинцово,,Можайское ш  д,5 1,,3"
            << QStringList{"143000", "50", "", "Одинцово", "", "Можайское ш  д", "5 1", "", "3"};
    }
    void composeAndSplitRoundTrip()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, text);
        QFETCH(QStringList, splitBack);
        QCOMPARE(ComposeAddressText(parts), text);
        const TNameValues v = SplitAddressText(text);
        QStringList back;
        // Reading by name in the composer's order makes a part stored under the wrong name show up
        // as a shifted list.
        for (const char *n : {"Ind", "Reg", "Rai", "Gor", "Pun", "Uli", "Dom", "Kor", "Kva"})
            back << v.value(n);
        QCOMPARE(back, splitBack);
    }

    void cardShowsThePartsAndSavesThemUnchanged()
    {
        const QString text = "420000,16,,Казань,,Баумана,5,,12";
        QStringList shown;
        const CardResult r = runCard(text, [&](TADRBlank *bk) {
            for (TZREditEh *e : {bk->eIND, bk->eREG, bk->eRAI, bk->eGOR, bk->ePUN, bk->eULI, bk->eDOM, bk->eKOR, bk->eKVA})
                shown << e->text();
            // eSUB is not one of the nine parts: it shows the name that belongs to the region
            // code, here 16, and the saved text does not contain it.
            shown << bk->eSUB->text() << bk->windowTitle();
            save(bk);
        });
        QCOMPARE(shown, (QStringList{"420000", "16", "", "Казань", "", "Баумана", "5", "", "12", "Татарстан Респ",
                                     "  Адрес в Российской Федерации"}));
        QCOMPARE(r.result, int(Tzr_bk::mrOk));
        QCOMPARE(r.adr.toString(), text);
    }

    // A region's name longer than its field shows (43 characters) shows from its first
    // letter; Tab from the code reaches it, End brings its last letter into sight, and
    // left it shows from its first again.
    void longRegionNameReadByTheKeyboard()
    {
        const QString name = QStringLiteral("Ханты-Мансийский Автономный округ - Югра АО");
        // Gives the cursor position nearest to x at half the height of the edit. A result of 0
        // close to the left edge means that the text is shown from its start.
        const auto shownAt = [](QLineEdit *e, int x) {
            e->repaint();   // the edit scrolls its text as it draws it
            return e->cursorPositionAt(QPoint(x, e->height() / 2));
        };
        int opened = -1, last = -1, left = -1;
        QString shown, afterCode;
        runCard(",86,,,,,,,", [&](TADRBlank *bk) {
            QLineEdit *e = bk->eSUB;
            shown = e->text();
            opened = shownAt(e, e->contentsRect().left() + 4);
            bk->eREG->setFocus();
            QTest::keyClick(bk->eREG, Qt::Key_Tab);
            // Taken at once, since the second Tab below moves the focus on. focusWidget() is null
            // when no control has the focus, which would give an empty name and fail the
            // comparison.
            afterCode = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            QTest::keyClick(e, Qt::Key_End);
            last = shownAt(e, e->contentsRect().right() - 4);
            QTest::keyClick(e, Qt::Key_Tab);
            left = shownAt(e, e->contentsRect().left() + 4);
            key(bk, Qt::Key_Escape);
        });
        QCOMPARE(shown, name);
        QCOMPARE(opened, 0);
        QCOMPARE(afterCode, QStringLiteral("eSUB"));
        // The point lies four pixels inside the right edge, so the nearest cursor position may be
        // on either side of the last letter: 42 or 43 for this name of 43 characters.
        QVERIFY2(last >= name.size() - 1, qPrintable(QString::number(last)));
        QCOMPARE(left, 0);
    }

    void emptyingEveryPartSavesAnEmptyText()
    {
        const CardResult r = runCard("123456,77,,,,Арбат,1,,", [](TADRBlank *bk) {
            // These four are the only parts the given text fills; the other five are empty from
            // the start.
            for (TZREditEh *e : {bk->eIND, bk->eREG, bk->eULI, bk->eDOM}) {
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
            }
            save(bk);
        });
        // A null value would also read as an empty string below, so it is ruled out first: the
        // card has to write an empty text, not remove the value.
        QVERIFY(!r.adr.isNull());
        QCOMPARE(r.adr.toString(), QString());
    }

    // The text has nine different parts, so a single part written back from the card would show.
    // The typed 99 would appear in the seventh place, the house.
    void cancelKeepsTheGivenText()
    {
        const CardResult r = runCard("1,2,3,4,5,6,7,8,9", [](TADRBlank *bk) {
            bk->eDOM->setFocus();
            typeText(bk->eDOM, "99");
            key(bk, Qt::Key_Escape);
        });
        QCOMPARE(r.result, int(Tzr_bk::mrCancel));
        QCOMPARE(r.adr.toString(), QStringLiteral("1,2,3,4,5,6,7,8,9"));
    }

    // The house ends up as "51": the comma is dropped while typing, whereas ComposeAddressText()
    // would have made a blank of it. Eight commas in the saved text show that there are still nine
    // parts, with the 2 in its own place and the flat empty.
    void typedCommaDoesNotShiftTheParts()
    {
        const CardResult r = runCard("630000,54,,Новосибирск,,,,,", [](TADRBlank *bk) {
            bk->eDOM->setFocus();
            typeText(bk->eDOM, "5,1");
            bk->eKOR->setFocus();
            typeText(bk->eKOR, "2");
            save(bk);
        });
        const TNameValues v = SplitAddressText(r.adr);
        QCOMPARE(v.value("Dom"), QStringLiteral("51"));
        QCOMPARE(v.value("Kor"), QStringLiteral("2"));
        QCOMPARE(v.value("Kva"), QString());
        QCOMPARE(r.adr.toString().count(','), 8);
    }

    void recognitionMarks_data()
    {
        QTest::addColumn<QString>("adr");
        // "*" stands for a part that was accepted, "#" for one that was not found or does not
        // agree, and an empty mark for a level left unchecked because one above it failed. An
        // empty district, city, settlement or street gets "*" as long as the levels above it were
        // accepted, and in these rows an empty index gets "*" even under an unknown region.
        QTest::addColumn<QStringList>("expected");   // lReg lRai lGor lPun lUli lInd
        // Fifteen digits beginning with the region's two. It goes only as deep as the chain was
        // recognised; with no region accepted it is all zeros.
        QTest::addColumn<QString>("code");
        QTest::newRow("district in another case")
            << ",50,одинцовский,,,,,," << QStringList{"*", "*", "*", "*", "*", "*"} << "500260000000000";
        // The city is spelt correctly but is not looked up, because its district was not found.
        // The code stops at the region, 50 followed by zeros, and the index is marked as well.
        QTest::newRow("misspelt district stops the chain")
            << "143000,50,Одинцовскй,Одинцово,,,,," << QStringList{"*", "#", "", "", "", "#"} << "500000000000000";
        // An empty district does not break the chain: the city is then looked up directly under
        // region 54.
        QTest::newRow("empty district, city of the region")
            << "630000,54,,Новосибирск,,,,," << QStringList{"*", "*", "*", "*", "*", "*"} << "540000010000000";
        QTest::newRow("settlement of a district")
            << "630559,54,Новосибирский,,Кольцово,,,," << QStringList{"*", "*", "*", "*", "*", "*"} << "540190000470000";
        QTest::newRow("street index matches")
            << "125009,77,,,,тверская,1,," << QStringList{"*", "*", "*", "*", "*", "*"} << "770000000000020";
        // The street is found with the same code as in the row above. Only the index differs,
        // 125000 against 125009, so a wrong index leaves the place recognised.
        QTest::newRow("street index differs")
            << "125000,77,,,,Тверская,1,," << QStringList{"*", "*", "*", "*", "*", "#"} << "770000000000020";
        QTest::newRow("unknown region")
            << ",00,Одинцовский,,,,,," << QStringList{"#", "", "", "", "", "*"} << "000000000000000";
        // Unlike an empty district, an empty region is not passed over: it gets "#" and nothing
        // below it is checked.
        QTest::newRow("no region")
            << "143000,,Одинцовский,,,,,," << QStringList{"#", "", "", "", "", "#"} << "000000000000000";
        // Older data: the address kept as free text is read piece by piece, the region
        // by its name and the street by its abbreviation, each then found.
        QTest::newRow("address kept as free text")
            << "125009, г. Москва, ул. Тверская, д. 1" << QStringList{"*", "*", "*", "*", "*", "*"} << "770000000000020";
        // A part kept with its abbreviation after the name is the classifier's place.
        QTest::newRow("street with its abbreviation")
            << "125009,77,,,,Тверская ул,1,," << QStringList{"*", "*", "*", "*", "*", "*"} << "770000000000020";
        QTest::newRow("city with its abbreviation")
            << "420000,16,,Казань г,,,,," << QStringList{"*", "*", "*", "*", "*", "*"} << "160000010000000";
    }
    void recognitionMarks()
    {
        QFETCH(QString, adr);
        QFETCH(QStringList, expected);
        QFETCH(QString, code);
        QStringList seen;
        QString seenCode;
        // Starts as true so that the last check fails if the action does not run. The label is
        // expected only when the classifier is missing.
        bool kladrShown = true;
        runCard(adr, [&](TADRBlank *bk) {
            seen = marks(bk);
            seenCode = bk->Code();
            kladrShown = bk->lKladr->isVisible();
            key(bk, Qt::Key_Escape);
        });
        QCOMPARE(seen, expected);
        QCOMPARE(seenCode, code);
        QVERIFY(!kladrShown);
    }

    // An address kept as free text (older data, or typed by hand elsewhere) opens with
    // each piece it can read under its own caption, whatever its position: the index by
    // its six digits, the region by its code or its name, the others by their
    // abbreviations. A piece it cannot read is shown, its part left empty; saved
    // unchanged, the card writes the parts where they were shown.
    void freeTextOpensPieceByPiece_data()
    {
        QTest::addColumn<QString>("adr");
        QTest::addColumn<QStringList>("parts");   // Ind Reg Rai Gor Pun Uli Dom Kor Kva
        QTest::addColumn<QString>("rest");        // the words under the parts; empty: hidden
        const QString none;
        // Moscow is a region of its own, so "г. Москва" becomes code 77 and the city part stays
        // empty. The street's abbreviation moves behind its name.
        QTest::newRow("federal city, street, house")
            << "125009, г. Москва, ул. Тверская, д. 1"
            << QStringList{"125009", "77", "", "", "", "Тверская ул", "1", "", ""} << none;
        QTest::newRow("republic before its name, flat")
            << "420000, Респ. Татарстан, г. Казань, ул. Баумана, д. 5, кв. 12"
            << QStringList{"420000", "16", "", "Казань г", "", "Баумана ул", "5", "", "12"} << none;
        // The last piece has no commas and no blanks after its dots, yet it fills three parts:
        // house 5, building 2 and flat 3.
        QTest::newRow("region, district, city; numbers in one piece")
            << "143000, Московская обл., Одинцовский р-н, г. Одинцово, Можайское ш., д.5 корп.2 кв.3"
            << QStringList{"143000", "50", "Одинцовский р-н", "Одинцово г", "", "Можайское ш", "5", "2", "3"} << none;
        // Position does not matter for the index: its six digits identify it at the end of the
        // text, while the two digits in front are taken as the region. "пр-т" is rewritten as
        // "пр-кт".
        QTest::newRow("index last, region by its code, avenue")
            << "78, Невский пр-т, дом 10, 191025"
            << QStringList{"191025", "78", "", "", "", "Невский пр-кт", "10", "", ""} << none;
        QTest::newRow("region's name alone; settlement; pieces not read")
            << "Санкт-Петербург, пос. Шушары, литера А, офис 5"
            << QStringList{"", "78", "", "", "Шушары п", "", "", "", ""} << "Не размещено: «литера А», «офис 5»";
        // "д." has two readings in one text: before a name it is a village and goes to Pun, before
        // a number it is a house and goes to Dom. "к. 1" is read as the building.
        QTest::newRow("village and a house")
            << "Московская область, Одинцовский район, д. Немчиновка, д. 7, к. 1"
            << QStringList{"", "50", "Одинцовский р-н", "", "Немчиновка д", "", "7", "1", ""} << none;
        // The first city keeps its part, so the second is left over. "Баумана" has no abbreviation
        // to say what it is, and 00 is no known region. The leftovers are listed in the order of
        // the text.
        QTest::newRow("a second city, a bare name, an unknown region")
            << "г. Казань, г. Зеленодольск, Баумана, 00"
            << QStringList{"", "", "", "Казань г", "", "", "", "", ""}
            << "Не размещено: «г. Зеленодольск», «Баумана», «00»";
        // With no piece placed, the card saves an empty text, since that is what nine empty parts
        // compose to.
        QTest::newRow("one line, nothing read")
            << "где-то рядом" << QStringList(9, QString()) << "Не размещено: «где-то рядом»";
    }
    void freeTextOpensPieceByPiece()
    {
        QFETCH(QString, adr);
        QFETCH(QStringList, parts);
        QFETCH(QString, rest);
        openAndSave(adr, parts, rest);
    }

    // Whatever its commas, a text is placed by what its pieces are: the card's own text
    // by its nine parts, any other piece by piece, split at commas and at every
    // abbreviation, a country and what the card has no place for shown as left. Only
    // the card's own text counts whole for the writers; what the card saves does.
    void everyTextPlacedByWhatItsPiecesAre_data()
    {
        QTest::addColumn<QString>("adr");
        QTest::addColumn<QStringList>("parts");   // Ind Reg Rai Gor Pun Uli Dom Kor Kva
        QTest::addColumn<QString>("rest");        // the words under the parts; empty: hidden
        // True only in the last three rows. Several rows marked false have eight commas too, so
        // the number of commas alone does not make a text whole.
        QTest::addColumn<bool>("whole");          // Address::Of counts the text whole
        const QString none;
        QTest::newRow("0 commas: city, street, house, flat")
            << "г. Москва ул. Тверская д. 1 кв. 3"
            << QStringList{"", "77", "", "", "", "Тверская ул", "1", "", "3"} << none << false;
        // With no commas to help, the pieces need both orders of name and abbreviation: "обл" and
        // "р-н" follow their names, "д." precedes its own.
        QTest::newRow("0 commas: country, region by name, district, village")
            << "Россия Московская обл Раменский р-н д. Ивановка"
            << QStringList{"", "50", "Раменский р-н", "", "Ивановка д", "", "", "", ""} << "Не размещено: «Россия»"
            << false;
        // The region stays empty: it is not worked out from the index when the text does not name
        // it.
        QTest::newRow("1 comma: index, avenue after its name, стр. and оф. left")
            << "190000, Невский пр-т д. 28 корп. 1 стр. 2 оф. 5"
            << QStringList{"190000", "", "", "", "", "Невский пр-кт", "28", "1", ""}
            << "Не размещено: «стр. 2», «оф. 5»" << false;
        QTest::newRow("2 commas: republic by name, no index")
            << "Респ Татарстан, г. Казань, ул. Баумана д. 5"
            << QStringList{"", "16", "", "Казань г", "", "Баумана ул", "5", "", ""} << none << false;
        QTest::newRow("3 commas: region, district, village, street with numbers")
            << "Московская обл, Раменский р-н, д. Ивановка, ул. Лесная д. 3 кв. 2"
            << QStringList{"", "50", "Раменский р-н", "", "Ивановка д", "Лесная ул", "3", "", "2"} << none << false;
        QTest::newRow("5 commas: federal city, district before its name, office")
            << "125009, г. Москва, р-н Тверской, ул. Тверская, д. 1, оф. 4"
            << QStringList{"125009", "77", "Тверской р-н", "", "", "Тверская ул", "1", "", ""}
            << "Не размещено: «оф. 4»" << false;
        QTest::newRow("6 commas: the country's full name first")
            << "Российская Федерация, 630000, Новосибирская обл, г. Новосибирск, Красный пр., д. 1, кв. 5"
            << QStringList{"630000", "54", "", "Новосибирск г", "", "Красный пр-кт", "1", "", "5"}
            << "Не размещено: «Российская Федерация»" << false;
        // Seven commas make eight pieces, one short of the card's form, so places no longer count
        // and the bare 1 and 2 are left over. "Москва" repeats what code 77 already says and is
        // neither put into the city part nor listed as left.
        QTest::newRow("7 commas: the card's parts but one, bare numbers left")
            << "101000,77,,Москва,,Тверская ул,1,2"
            << QStringList{"101000", "77", "", "", "", "Тверская ул", "", "", ""} << "Не размещено: «1», «2»" << false;
        // There are nine pieces, as in the card's own text, but the second is a country where a
        // region code would stand. Read by position, the later pieces would all land in wrong
        // parts.
        QTest::newRow("8 commas: country, federal city, district, building, flat, office")
            << "125009, Россия, г. Москва, р-н Тверской, ул. Тверская, д. 1, корп. 2, кв. 3, оф. 4"
            << QStringList{"125009", "77", "Тверской р-н", "", "", "Тверская ул", "1", "2", "3"}
            << "Не размещено: «Россия», «оф. 4»" << false;
        QTest::newRow("8 commas: federal city by name, district and avenue after their names")
            << "190000, г. Санкт-Петербург, Адмиралтейский р-н, Невский пр-т, д. 28, корп. 1, стр. 2, кв. 7, оф. 5"
            << QStringList{"190000", "78", "Адмиралтейский р-н", "", "", "Невский пр-кт", "28", "1", "7"}
            << "Не размещено: «стр. 2», «оф. 5»" << false;
        QTest::newRow("8 commas: the region's code in place, blanks after the commas")
            << "125009, 77, г. Москва, ул. Тверская, д. 1, корп. 2, стр. 3, кв. 4, оф. 5"
            << QStringList{"125009", "77", "", "", "", "Тверская ул", "1", "2", "4"}
            << "Не размещено: «стр. 3», «оф. 5»" << false;
        // The same address as above without blanks after the commas is still not whole, so the
        // blanks are not what tells such a text from the card's own.
        QTest::newRow("8 commas without blanks, abbreviations before the numbers")
            << "125009,77,г. Москва,ул. Тверская,д. 1,корп. 2,стр. 3,кв. 4,оф. 5"
            << QStringList{"125009", "77", "", "", "", "Тверская ул", "1", "2", "4"}
            << "Не размещено: «стр. 3», «оф. 5»" << false;
        QTest::newRow("8 commas: no index, a country, a village")
            << "Россия, Московская обл, Раменский р-н, д. Ивановка, ул. Лесная, д. 3, корп. 1, кв. 2, оф. 1"
            << QStringList{"", "50", "Раменский р-н", "", "Ивановка д", "Лесная ул", "3", "1", "2"}
            << "Не размещено: «Россия», «оф. 1»" << false;
        QTest::newRow("9 commas: country, federal city")
            << "190000, Россия, г. Санкт-Петербург, Адмиралтейский р-н, Невский пр-т, д. 28, корп. 1, стр. 2, кв. 7, оф. 5"
            << QStringList{"190000", "78", "Адмиралтейский р-н", "", "", "Невский пр-кт", "28", "1", "7"}
            << "Не размещено: «Россия», «стр. 2», «оф. 5»" << false;
        // Eleven pieces for nine parts: all nine are filled, and the two without a place, the
        // country and the office, are shown as left.
        QTest::newRow("10 commas: every part, a country and an office")
            << "РФ, 420000, Респ Татарстан, Зеленодольский р-н, г. Зеленодольск, с. Васильево, ул. Баумана, д. 5, "
               "корп. 2, кв. 12, оф. 3"
            << QStringList{"420000", "16", "Зеленодольский р-н", "Зеленодольск г", "Васильево с", "Баумана ул", "5",
                           "2", "12"}
            << "Не размещено: «РФ», «оф. 3»" << false;
        QTest::newRow("the card's own: every part")
            << "420000,16,Зеленодольский р-н,Казань г,Васильево с,Баумана ул,5,2,12"
            << QStringList{"420000", "16", "Зеленодольский р-н", "Казань г", "Васильево с", "Баумана ул", "5", "2", "12"}
            << none << true;
        // Read by position, the parts stay exactly as written, capitals included. "МОСКВА Г" keeps
        // the city part beside region 77, while "г. Москва" in free text leaves that part empty.
        QTest::newRow("the card's own: bare names, a house with a letter")
            << "101000,77,Район1,МОСКВА Г,,ТВЕРСКАЯ УЛ,12 А,2,5"
            << QStringList{"101000", "77", "Район1", "МОСКВА Г", "", "ТВЕРСКАЯ УЛ", "12 А", "2", "5"} << none << true;
        // Empty places count: five commas before the street and three after it make the eight of
        // the card's form.
        QTest::newRow("the card's own: only the street and the flat")
            << ",,,,,Арбат,,,7" << QStringList{"", "", "", "", "", "Арбат", "", "", "7"} << none << true;
    }
    void everyTextPlacedByWhatItsPiecesAre()
    {
        QFETCH(QString, adr);
        QFETCH(QStringList, parts);
        QFETCH(QString, rest);
        QFETCH(bool, whole);
        QCOMPARE(Address::Of(adr).whole(), whole);
        const CardResult r = openAndSave(adr, parts, rest);
        // A failed check inside openAndSave() does not end this function, so it is asked for here;
        // going on would add a second message about the same failure.
        if (QTest::currentTestFailed())
            return;
        // A whole text has to come back character for character. The others are rewritten into
        // nine parts, which openAndSave() has already compared.
        if (whole)
            QCOMPARE(r.adr.toString(), adr);
    }

    // «Регион» takes only a code the region classifier has: another is refused naming
    // the field, the card stays open with the keyboard in it; a known code is then saved.
    void regionOutsideTheClassifierIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a place's name cut to two characters") << "г.";
        QTest::newRow("a code no region has") << "00";
        // A single digit is refused as it stands; it is not completed to 07.
        QTest::newRow("one digit") << "7";
    }
    void regionOutsideTheClassifierIsRefused()
    {
        QFETCH(QString, typed);
        // Has to live through runCard(): the refusal is read from its Seen list afterwards. The
        // action simply goes on after save(), so no step is queued to close a message window.
        Tzr_dlgAnswers answers;
        bool keptOpen = false, keyboardInRegion = false;
        const CardResult r = runCard(",,,,,Арбат,,,", [&](TADRBlank *bk) {
            bk->eREG->setFocus();
            typeText(bk->eREG, typed);
            save(bk);
            // Taken between the two saves. The first must leave the card visible and on top; the
            // second closes it.
            keptOpen = bk->isVisible() && QApplication::activeModalWidget() == bk;
            keyboardInRegion = QApplication::focusWidget() == bk->eREG;
            // Selecting the refused text first makes 77 replace it instead of being typed after
            // it.
            bk->eREG->selectAll();
            typeText(bk->eREG, "77");
            save(bk);
        });
        QVERIFY(keptOpen);
        QVERIFY(keyboardInRegion);
        // One message for two saves: the second, with a known code, has to pass without any.
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Поле «Регион»: кода \"%1\" нет в справочнике регионов "
                                                       "(введите код из 2 цифр или выберите регион: Ins)")
                                             .arg(typed));
        QCOMPARE(r.result, int(Tzr_bk::mrOk));
        QCOMPARE(r.adr.toString(), QStringLiteral(",77,,,,Арбат,,,"));
    }

    // A region typed as a place's name is refused when the editor is left, quoting the
    // whole text typed (not what would fit two characters); the text and the keyboard
    // stay in «Регион» to be corrected, and a code then leaves and saves.
    void regionRefusedWhenLeft_data()
    {
        QTest::addColumn<QString>("typed");
        // Three different keys leave the editor in these rows, so the refusal cannot depend on Tab
        // alone.
        QTest::addColumn<int>("leaveKey");
        QTest::newRow("a city by Tab") << "г. Москва" << int(Qt::Key_Tab);
        QTest::newRow("a city by Down") << "г. Москва" << int(Qt::Key_Down);
        QTest::newRow("a region's name by Tab") << "Московская обл" << int(Qt::Key_Tab);
        QTest::newRow("a code no region has by Enter") << "00" << int(Qt::Key_Return);
    }
    void regionRefusedWhenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(int, leaveKey);
        Tzr_dlgAnswers answers;
        QString keptText;
        bool keyboardInRegion = false, leftWithCode = false;
        // -1 is a count that Seen cannot have, so an action that did not run fails the first
        // check.
        qsizetype saidOnLeaving = -1;
        const CardResult r = runCard(",,,,,Арбат,,,", [&](TADRBlank *bk) {
            bk->eREG->setFocus();
            typeText(bk->eREG, typed);
            key(bk->eREG, leaveKey);
            // Counted before anything is corrected or saved, which ties the message to leaving the
            // editor and not to save().
            saidOnLeaving = answers.Seen.size();
            keptText = bk->eREG->text();
            keyboardInRegion = QApplication::focusWidget() == bk->eREG;
            bk->eREG->selectAll();
            typeText(bk->eREG, "77");
            key(bk->eREG, Qt::Key_Tab);
            // Shows that the refusal does not hold the keyboard for good: once the code is known,
            // the same Tab moves on.
            leftWithCode = QApplication::focusWidget() != bk->eREG;
            save(bk);
        });
        QCOMPARE(saidOnLeaving, qsizetype(1));
        // Still one after leaving with 77 and saving, so neither of these raised another message.
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Поле «Регион»: кода \"%1\" нет в справочнике регионов "
                                                       "(введите код из 2 цифр или выберите регион: Ins)")
                                             .arg(typed));
        QCOMPARE(keptText, typed);
        QVERIFY(keyboardInRegion);
        QVERIFY(leftWithCode);
        QCOMPARE(r.result, int(Tzr_bk::mrOk));
        QCOMPARE(r.adr.toString(), QStringLiteral(",77,,,,Арбат,,,"));
    }

    // An address in a question or a message reads as written on an envelope.
    void addressAsItReads_data()
    {
        QTest::addColumn<QString>("adr");
        QTest::addColumn<QString>("reads");
        // Only some parts change: code 16 is replaced by the region's name, and the house,
        // building and flat get "д.", "корп." and "кв." in front. The others are joined as they
        // stand.
        QTest::newRow("every part") << "420000,16,Зеленодольский р-н,Казань г,Васильево с,Баумана ул,5,2,12"
                                    << "420000, Татарстан Респ, Зеленодольский р-н, Казань г, Васильево с, Баумана ул, "
                                       "д. 5, корп. 2, кв. 12";
        QTest::newRow("empty parts left out") << "125009,77,,,,Тверская ул,1,," << "125009, Москва г, Тверская ул, д. 1";
        // A code without a name is printed itself instead of being dropped, so the reader still
        // sees what is stored.
        QTest::newRow("a code no region has") << ",00,,,,,1,," << "00, д. 1";
        // A text not in the nine-part form comes back untouched: here the region is not looked up
        // and nothing is reordered.
        QTest::newRow("free text as written") << "125009, г. Москва, ул. Тверская, д. 1"
                                              << "125009, г. Москва, ул. Тверская, д. 1";
        QTest::newRow("empty") << "" << "";
    }
    void addressAsItReads()
    {
        QFETCH(QString, adr);
        QFETCH(QString, reads);
        // Called directly with the program's own connection, so no card is opened and no step is
        // queued.
        QCOMPARE(AddressAsItReads(zr_dm->db, adr), reads);
    }

    void editingALevelChecksAgain()
    {
        QStringList before, after;
        runCard(",50,Одинцовскй,,,,,,", [&](TADRBlank *bk) {
            before = marks(bk);
            bk->eRAI->setFocus();
            // End, one Backspace and "ий" turn "Одинцовскй" into "Одинцовский": the last letter
            // goes and two are added.
            QTest::keyClick(bk->eRAI, Qt::Key_End);
            QTest::keyClick(bk->eRAI, Qt::Key_Backspace);
            typeText(bk->eRAI, "ий");
            key(bk, Qt::Key_Return);                       // confirms and moves on
            after = marks(bk);
            key(bk, Qt::Key_Escape);
        });
        QCOMPARE(before.mid(0, 2), (QStringList{"*", "#"}));
        // The third mark belongs to the empty city. It was blank while the district failed; "*"
        // shows that the check went on below the corrected level and did not stop at the edited
        // one.
        QCOMPARE(after.mid(0, 3), (QStringList{"*", "*", "*"}));
    }

    // The misspelt district is not recognised, so there is nothing to list cities under. Insert in
    // the city editor must then leave the card itself as the active modal window.
    void pickersBelowAnUnrecognisedLevelDoNotOpen()
    {
        bool opened = false;
        runCard(",50,Одинцовскй,,,,,,", [&](TADRBlank *bk) {
            bk->eGOR->setFocus();
            QTest::keyClick(bk->eGOR, Qt::Key_Insert);       // would open the city picker
            opened = QApplication::activeModalWidget() != bk;
            key(bk, Qt::Key_Escape);
        });
        QVERIFY(!opened);
    }

    void regionAndDistrictPickersRememberTheChoice()
    {
        // Tests that ran earlier in the process may have left a choice here. With both values
        // null, the region picker can start on 50 only because of the typed code.
        PickerMemory()->SetValue("REG", QVariant());
        PickerMemory()->SetValue("RAI", QVariant());
        QString reg, sub, rai, regionShown, districtTitle;
        QStringList districts;
        const CardResult r = runCard("", [&](TADRBlank *bk) {
            bk->eREG->setFocus();
            typeText(bk->eREG, "50");
            // The key click returns only when the picker has closed again: its step runs in the
            // nested event loop meanwhile. The editors can therefore be read on the next lines
            // with the choice already in them.
            QTest::keyClick(bk->eREG, Qt::Key_Insert);     // the region picker
            reg = bk->eREG->text();
            sub = bk->eSUB->text();
            // The picker that just closed may not have handed the activation back to the card yet,
            // and the next keys need the card active.
            activate(bk);
            bk->eRAI->setFocus();
            QTest::keyClick(bk->eRAI, Qt::Key_Insert);     // the district picker
            rai = bk->eRAI->text();
            save(bk);
        }, [&] {
            // The steps stand in the order in which the card opens the windows, region before
            // district; swapped, the first would wait for a window that cannot come.
            when<TS_REG_fm>([&](TS_REG_fm *w) {
                regionShown = w->DataSet->value("REG").toString();
                key(w, Qt::Key_Return);
            });
            when<Tsp_KLADR_fm>([&](Tsp_KLADR_fm *w) {
                // All rows are collected, not just the chosen one, so that the test can tell
                // whether the list is limited to the region.
                for (int i = 0; i < w->DataSet->recordCount(); ++i)
                    districts << w->g->cellText(i, 0);
                districtTitle = w->g->visibleColumns().value(0).title;
                key(w, Qt::Key_Return);
            });
        });
        QCOMPARE(regionShown, QStringLiteral("50"));
        QCOMPARE(reg, QStringLiteral("50"));
        QCOMPARE(sub, QStringLiteral("Московская обл"));
        QCOMPARE(districtTitle, QStringLiteral("Район"));
        // The classifier also has a district in region 54, which recognitionMarks() finds; its
        // absence here shows that the picker lists only those of region 50.
        QCOMPARE(districts, QStringList{"Одинцовский"});
        QCOMPARE(rai, QStringLiteral("Одинцовский"));
        QCOMPARE(r.adr.toString(), QStringLiteral(",50,Одинцовский,,,,,,"));
        // The region is remembered by its code, the district by its name.
        QCOMPARE(PickerMemory()->GetValue("REG").toString(), QStringLiteral("50"));
        QCOMPARE(PickerMemory()->GetValue("RAI").toString(), QStringLiteral("Одинцовский"));

        // The next card's region picker, opened on an empty editor, starts there.
        QString startsOn;
        runCard("", [](TADRBlank *bk) {
            bk->eREG->setFocus();
            QTest::keyClick(bk->eREG, Qt::Key_Insert);
            // Closes the card. The picker was closed before this by its own step, while the key
            // click above was still waiting.
            key(bk, Qt::Key_Escape);
        }, [&] {
            when<TS_REG_fm>([&](TS_REG_fm *w) {
                startsOn = w->DataSet->value("REG").toString();
                key(w, Qt::Key_Escape);
            });
        });
        // Nothing was typed this time, so the 50 can only come from the remembered choice.
        QCOMPARE(startsOn, QStringLiteral("50"));
    }

    // The index is empty and the street is known, so Insert in the index editor opens the street's
    // list, whose second column is the index. Enter takes the row the list opens on, and its
    // 119002 goes into the first part while region and street stay as they were.
    void indexPickerOfAStreet()
    {
        QString title;
        const CardResult r = runCard(",77,,,,Арбат,,,", [&](TADRBlank *bk) {
            bk->eIND->setFocus();
            QTest::keyClick(bk->eIND, Qt::Key_Insert);
            save(bk);
        }, [&] {
            when<Tsp_STREET_fm>([&](Tsp_STREET_fm *w) {
                title = w->g->visibleColumns().value(1).title;
                key(w, Qt::Key_Return);
            });
        });
        QCOMPARE(title, QStringLiteral("Индекс"));
        QCOMPARE(r.adr.toString(), QStringLiteral("119002,77,,,,Арбат,,,"));
    }

    void withoutTheClassifierOnlyTheRegionIsChecked()
    {
        zr_dm->SpravDirValue = testkit::tempDir() + QStringLiteral("/no-such-folder");
        bool kladrShown = false;
        QStringList seen;
        const CardResult r = runCard(",50,Одинцовский,,,,5,,", [&](TADRBlank *bk) {
            kladrShown = bk->lKladr->isVisible();
            seen = marks(bk);
            bk->eRAI->setFocus();
            QTest::keyClick(bk->eRAI, Qt::Key_Insert);     // no picker without the classifier
            save(bk);
        });
        QVERIFY(kladrShown);
        // Only the region is marked, so its check does not need the classifier folder. The other
        // marks are blank, even those of empty parts and of the empty index, which get "*" when
        // the classifier is there.
        QCOMPARE(seen, (QStringList{"*", "", "", "", "", ""}));
        // An unchecked address can still be saved: the missing classifier turns off marks and
        // pickers but does not block the card.
        QCOMPARE(r.adr.toString(), QStringLiteral(",50,Одинцовский,,,,5,,"));
    }

    void employeeAddressComesFromTheCard_data()
    {
        QTest::addColumn<bool>("saveAddress");
        QTest::addColumn<QString>("expected");
        QTest::newRow("saved") << true << "630000,54,,Новосибирск,,,7,,";
        QTest::newRow("cancelled") << false << "old";
    }
    // Follows an address through three nested windows and back into the table: the employee list,
    // the employee's card and the address card opened from it.
    void employeeAddressComesFromTheCard()
    {
        QFETCH(bool, saveAddress);
        QFETCH(QString, expected);
        zr_dm->db.execute("delete from PASPO");
        // 'old' is no nine-part text and differs from anything the address card would compose, so
        // finding it afterwards proves that the address was not written.
        zr_dm->db.execute("insert into PASPO (INS, FM, ADR_P) values (501, 'Жуков', 'old')");
        auto *fm = new TS_PASPO_fm;
        fm->Prms->SetValue("_spr", "true");
        fm->Prms->SetValue("INS", 501);
        // The steps mirror the nesting. Backspace in the list opens the employee's card, and
        // Insert there opens the address card. The last step meets the list again when both have
        // closed, and its Esc lets fm->exec() return.
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Backspace); });
        when<TS_PASPO_bk>([](TS_PASPO_bk *bk) {
            bk->eADR_P->setFocus();
            QTest::keyClick(bk->eADR_P, Qt::Key_Insert);
            // Runs after the address card has closed, in both rows. The employee is saved even
            // when the address was cancelled, so 'old' must survive a real save and not just a
            // card that was abandoned.
            save(bk);
        });
        when<TADRBlank>([saveAddress](TADRBlank *bk) {
            const QStringList parts{"630000", "54", "", "Новосибирск", "", "", "7", "", ""};
            const QList<TZREditEh *> edits{bk->eIND, bk->eREG, bk->eRAI, bk->eGOR, bk->ePUN,
                                           bk->eULI, bk->eDOM, bk->eKOR, bk->eKVA};
            // parts and edits have to keep the same order, index to flat, because they are matched
            // by position. Each editor is emptied before typing, so the result does not depend on
            // what the card made of the old text.
            for (int i = 0; i < edits.size(); ++i) {
                edits[i]->setFocus();
                edits[i]->selectAll();
                QTest::keyClick(edits[i], Qt::Key_Delete);
                typeText(edits[i], parts[i]);
            }
            // One action serves both rows: Ctrl+Enter saves the address card, a plain Esc cancels
            // it after the same typing.
            key(bk, saveAddress ? Qt::Key_Return : Qt::Key_Escape,
                saveAddress ? Qt::ControlModifier : Qt::NoModifier);
        });
        when<TS_PASPO_fm>([](TS_PASPO_fm *w) { key(w, Qt::Key_Escape); });
        fm->exec();
        // Read back with a query of its own, so the check covers what reached the table and not
        // what a window shows.
        Query q(zr_dm->db, "select ADR_P from PASPO where INS = 501");
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), expected);
        delete fm;
    }
};

TESTKIT_REGISTER(TestAddress)
#include "tst_adr.moc"
