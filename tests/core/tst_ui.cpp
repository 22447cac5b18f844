// Brand edit controls and the editor dialog, offscreen, through the real event loop;
// a sample card edits rows of a real embedded database.
#include "core/custom_fm.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "core/zrfuncs.h"
#include "platform/common/formats.h"
#include "platform/ui/dbgrid.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/query.h"
#include "testkit/modal.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using testkit::typeText;

namespace {

Decimal D(const char *s)
{
    return *Decimal::parse(QString::fromLatin1(s));
}

// A card over one row: name, amount, date, kind, flag.
class SampleCard : public Tzr_bk {
public:
    // The dataset a card created without one (by ShowBook) edits.
    static inline ::DataSet *defaultDataSet = nullptr;

    explicit SampleCard(::DataSet *ds = nullptr, quint8 buttons = bbSave | bbCancel)
        : m_ds(ds ? ds : defaultDataSet), m_buttons(buttons)
    {
        eNam = new TZREditEh(pBlank);
        eNam->setGeometry(160, 10, 200, 20);
        eSum = new TZRNumberEditEh(pBlank);
        eSum->setGeometry(160, 40, 120, 20);
        eDat = new TZRDateTimeEditEh(pBlank);
        eDat->setGeometry(160, 70, 90, 20);
        cKnd = new TZRComboBoxEh(pBlank);
        cKnd->setGeometry(160, 100, 200, 20);
        cKnd->addItems({QStringLiteral("Основной"), QStringLiteral("Дополнительный")});
        cKnd->KeyItems = {QStringLiteral("O"), QStringLiteral("D")};
        xFlg = new TZRCheckBoxEh(pBlank);
        xFlg->setGeometry(160, 130, 200, 20);
    }

    TZREditEh *eNam;
    TZRNumberEditEh *eSum;
    TZRDateTimeEditEh *eDat;
    TZRComboBoxEh *cKnd;
    TZRCheckBoxEh *xFlg;
    int prints = 0, settings = 0, openInserts = 0;
    QString defaultName = QStringLiteral("Новый");

protected:
    void FormShow() override
    {
        DataSet = m_ds;
        Buttons = m_buttons;
        SetupTextEdit(eNam, QStringLiteral("NAM"), DataSource, true, QString());
        SetupNumberEdit(eSum, QStringLiteral("AMT"), DataSource, true, 12, 2);
        SetupDateEdit(eDat, QStringLiteral("DAT"), DataSource, true);
        SetupComboBox(cKnd, QStringLiteral("KND"), DataSource, true);
        SetupCheckBox(xFlg, QStringLiteral("FLG"), DataSource, true, false, QStringLiteral("*"), QString());
        Tzr_bk::FormShow();
    }
    void BookOpenInsert() override
    {
        ++openInserts;
        if (DataSet->value(QStringLiteral("NAM")).isNull())
            DataSet->setValue(QStringLiteral("NAM"), defaultName);
    }
    void BookPrint() override { ++prints; }
    void BookSettings() override { ++settings; }

private:
    ::DataSet *m_ds;
    quint8 m_buttons;
};

// A card whose new row starts with a question (a picker in the program), answered
// with `answer`; how often and when it was asked is counted.
class AskingCard : public SampleCard {
public:
    using SampleCard::SampleCard;
    bool answer = true;
    int asks = 0;
    bool shownWhenAsked = false;

protected:
    void FormShow() override
    {
        SampleCard::FormShow();
        if (DataSet->state() == ::DataSet::Insert)
            BookOpenInsert();
    }
    void BookOpenInsert() override
    {
        SampleCard::BookOpenInsert();
        AskOnceShown([this] {
            ++asks;
            shownWhenAsked = isVisible();
            return answer;
        });
    }
};

// In-memory row for the control tests.
std::unique_ptr<MemTable> memRow()
{
    auto t = std::make_unique<MemTable>();
    t->addField(QStringLiteral("NAM"), FieldType::String, 40);
    t->addField(QStringLiteral("AMT"), FieldType::Decimal, 2);
    t->addField(QStringLiteral("DAT"), FieldType::Date);
    t->addField(QStringLiteral("KND"), FieldType::String, 1);
    t->addField(QStringLiteral("FLG"), FieldType::String, 1);
    t->open();
    t->append();
    t->setValue(QStringLiteral("NAM"), QStringLiteral("Иванов"));
    t->setValue(QStringLiteral("AMT"), D("10").toVariant());
    t->setValue(QStringLiteral("DAT"), QDate(2019, 4, 14));
    t->setValue(QStringLiteral("KND"), QStringLiteral("D"));
    t->post();
    t->edit();
    return t;
}

// A card over one row of registration codes: masked editors and a telephone.
class CodesCard : public Tzr_bk {
public:
    explicit CodesCard(::DataSet *ds) : m_ds(ds)
    {
        int y = 10;
        auto make = [&](const char *name, const QString &caption) {
            auto *e = new TZREditEh(pBlank);
            e->setObjectName(QLatin1String(name));
            e->setGeometry(160, y, 200, 20);
            e->Caption()->CaptionField = false;
            e->Caption()->setCaption(caption);
            y += 30;
            return e;
        };
        eNST = make("eNST", QStringLiteral("СНИЛС"));
        eRPFR = make("eRPFR", QStringLiteral("Рег.номер ПФР"));
        eOKVED = make("eOKVED", QStringLiteral("ОКВЭД"));
        eINN = make("eINN", QStringLiteral("ИНН"));
        eTLF = make("eTLF", QStringLiteral("Телефон"));
        eOKVED->MaskMinimum = 2;
        eINN->Rule = TextRule::Inn;
    }
    TZREditEh *eNST, *eRPFR, *eOKVED, *eINN, *eTLF;

protected:
    void FormShow() override
    {
        DataSet = m_ds;
        Buttons = bbSave | bbCancel;
        SetupTextEdit(eNST, QStringLiteral("NST"), DataSource, true, QStringLiteral("999-999-999 99"));
        SetupTextEdit(eRPFR, QStringLiteral("RPFR"), DataSource, true, QStringLiteral("999-999-999999"));
        SetupTextEdit(eOKVED, QStringLiteral("OKVED"), DataSource, true, QStringLiteral("99.99.99"));
        SetupTextEdit(eINN, QStringLiteral("INN"), DataSource, true, QString(12, QLatin1Char('9')));
        SetupTextEdit(eTLF, QStringLiteral("TLF"), DataSource, true, QString());
        Tzr_bk::FormShow();
    }

private:
    ::DataSet *m_ds;
};

// A card with editors of both sorts: bound to its row (name, amount) and bound to
// nothing, as dialogs have them (a batch number, an amount, a folder with its
// picker, a date, a choice, a flag). The tab order is the order below.
class TypingCard : public Tzr_bk {
public:
    explicit TypingCard(::DataSet *ds) : m_ds(ds)
    {
        int y = 10;
        auto place = [&](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            w->setGeometry(160, y, 200, 20);
            y += 30;
        };
        place(eNam = new TZREditEh(pBlank), "eNam");
        place(eSum = new TZRNumberEditEh(pBlank), "eSum");
        place(ePch = new TZRNumberEditEh(pBlank), "ePch");
        place(eMoney = new TZRNumberEditEh(pBlank), "eMoney");
        place(eDir = new TZREditEh(pBlank), "eDir");
        eDir->addEditButton(ZRCaptioned::Ellipsis);
        place(dDay = new TZRDateTimeEditEh(pBlank), "dDay");
        place(cWay = new TZRComboBoxEh(pBlank), "cWay");
        cWay->addItems({QStringLiteral("Основной"), QStringLiteral("Дополнительный")});
        cWay->KeyItems = {QStringLiteral("O"), QStringLiteral("D")};
        place(xOk = new TZRCheckBoxEh(pBlank), "xOk");
    }
    TZREditEh *eNam, *eDir;
    TZRNumberEditEh *eSum, *ePch, *eMoney;
    TZRDateTimeEditEh *dDay;
    TZRComboBoxEh *cWay;
    TZRCheckBoxEh *xOk;
    int picks = 0;

protected:
    void FormShow() override
    {
        DataSet = m_ds;
        Buttons = bbSave | bbCancel;
        SetupTextEdit(eNam, QStringLiteral("NAM"), DataSource, true, QString());
        SetupNumberEdit(eSum, QStringLiteral("AMT"), DataSource, true, 12, 2);
        SetupNumberEdit(ePch, QString(), nullptr, true, 5, 0);
        SetupNumberEdit(eMoney, QString(), nullptr, true, 12, 2);
        SetupTextEdit(eDir, QString(), nullptr, true, QString(), [this] { ++picks; });
        SetupDateEdit(dDay, QString(), nullptr, true);
        SetupComboBox(cWay, QString(), nullptr, true);
        SetupCheckBox(xOk, QString(), nullptr, true, false, QStringLiteral("*"), QString());
        Tzr_bk::FormShow();
    }

private:
    ::DataSet *m_ds;
};

} // namespace

class TestUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void maxValueFor_data();
    void maxValueFor();
    void numberEditLimits();
    void numberEditKeys_data();
    void numberEditKeys();
    void numberEditCommandKeys_data();
    void numberEditCommandKeys();
    void numberEditExit();
    void editsTakeTyping_data();
    void editsTakeTyping();
    void impossibleDateIsTold();
    void displayFormats_data();
    void displayFormats();
    void maskedEditStoresTheValue_data();
    void maskedEditStoresTheValue();
    void maskTakesWhatItsCharactersAllow_data();
    void maskTakesWhatItsCharactersAllow();
    void maskedFieldTakesDigitsFromItsStart();
    void maskedFieldEndGoesAfterTheTyped_data();
    void maskedFieldEndGoesAfterTheTyped();
    void maskedTextShowsItsValue_data();
    void maskedTextShowsItsValue();
    void textEditTakesTheFieldsWidth();
    void controlsShowAndWrite();
    void arrowsAndEnterMoveFocus();
    void wheelChangesNothing();
    void captionFollowsEdit();
    void buttonSets_data();
    void buttonSets();
    void escClosesCalendarFirst();
    void closeDiscardsInsert();
    void firstQuestionAskedOnceAfterShow_data();
    void firstQuestionAskedOnceAfterShow();
    void saveStaysOpenWhenPostFails();
    void sampleCardEditsDatabaseRow();
    void createFormWithParams();
    void pickerButtonAndReadOnly();
    void gridShowsFormattedRows();
    void gridOutlivesItsDataSource();
    void childSignalsStopWithTheWindow_data();
    void childSignalsStopWithTheWindow();
    void dateEditShowsWholeDate_data();
    void dateEditShowsWholeDate();
    void fieldMenuInRussian_data();
    void fieldMenuInRussian();
    void standardButtonsInRussian();

private:
    std::unique_ptr<Database> m_db;
    std::unique_ptr<::DataSet> openCards();
    std::unique_ptr<::DataSet> openCodes();
};

void TestUi::initTestCase()
{
    m_db = std::make_unique<Database>();
    m_db->attach(testkit::emptyDatabase(QStringLiteral("kit")));
    m_db->execute(QStringLiteral(
        "create table T_CARD (NMR integer not null primary key, NAM varchar(40) not null,"
        " AMT numeric(15,2), DAT date, KND char(1), FLG char(1))"));
    m_db->execute(QStringLiteral("insert into T_CARD values (1, 'Петров', 1234.50, '2019-04-14', 'O', '*')"));
    m_db->execute(QStringLiteral("insert into T_CARD values (2, 'Сидоров', 0, null, null, null)"));
    m_db->execute(QStringLiteral(
        "create table T_CODES (NMR integer not null primary key, NST varchar(14), RPFR varchar(14),"
        " OKVED varchar(8), INN varchar(12), TLF varchar(15))"));
}

std::unique_ptr<::DataSet> TestUi::openCodes()
{
    m_db->execute(QStringLiteral("delete from T_CODES"));
    m_db->execute(QStringLiteral("insert into T_CODES values (1, '111-222-333 44', '087-001-000001', '01.11',"
                                 " '7701234567', '22-33-44')"));
    auto ds = std::make_unique<::DataSet>(*m_db);
    ds->setSelectSql(QStringLiteral("select NMR, NST, RPFR, OKVED, INN, TLF from T_CODES"));
    ds->setTable({"T_CODES", {"NMR"}, {"NST", "RPFR", "OKVED", "INN", "TLF"}});
    ds->open();
    return ds;
}

std::unique_ptr<::DataSet> TestUi::openCards()
{
    auto ds = std::make_unique<::DataSet>(*m_db);
    ds->setSelectSql(QStringLiteral("select NMR, NAM, AMT, DAT, KND, FLG from T_CARD order by NMR"));
    ds->setTable({"T_CARD", {"NMR"}, {"NAM", "AMT", "DAT", "KND", "FLG"}});
    ds->open();
    return ds;
}

void TestUi::maxValueFor_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("expected");
    QTest::newRow("12,2") << 12 << 2 << 999999999;
    QTest::newRow("6,0") << 6 << 0 << 999999;
    QTest::newRow("15,2") << 11 << 2 << 99999999;
    QTest::newRow("3,2 none left") << 3 << 2 << 0;
    QTest::newRow("1 digit") << 1 << 0 << 9;
    QTest::newRow("nine") << 9 << 0 << 999999999;
}

void TestUi::maxValueFor()
{
    QFETCH(int, digits);
    QFETCH(int, decimals);
    QFETCH(int, expected);
    QCOMPARE(Tzr_fm::MaxValueFor(digits, decimals), expected);
    // Ten integer digits do not fit its 32-bit result: refused rather than wrong.
    QVERIFY_THROWS_EXCEPTION(std::range_error, Tzr_fm::MaxValueFor(13, 2));
}

void TestUi::numberEditLimits()
{
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QCOMPARE(card.eSum->DisplayFormat, QStringLiteral("########0.00;-########0.00;"));
    QCOMPARE(card.eSum->MaxValue->toString(), QStringLiteral("999999999.99"));
    QCOMPARE(card.eSum->integerPlaces(), 9);
    card.eSum->setText(QStringLiteral("-5"));
    QCOMPARE(card.eSum->refusal(), QStringLiteral("Число -5 меньше допустимого в поле «AMT»: не менее 0"));
    card.eSum->MinValue = D("-999999999.99");                // a card that allows negatives
    QCOMPARE(card.eSum->refusal(), QString());
    card.eSum->setText(QStringLiteral("-1 000 000 000"));
    QCOMPARE(card.eSum->refusal(),
             QStringLiteral("Число -1 000 000 000 меньше допустимого в поле «AMT»: не менее -999999999,99"));
    card.eSum->MinValue.reset();                              // no lower bound: the places hold it
    QCOMPARE(card.eSum->refusal(), QStringLiteral("Число -1 000 000 000 не помещается в поле «AMT»: не более 9 цифр до "
                                                  "запятой, наименьшее -999999999,99"));
    card.eSum->MinValue = D("-999999999.99");
    card.eSum->setText(QString());

    Tzr_fm fm;
    TZRNumberEditEh whole(&fm), qty(&fm);
    fm.SetupNumberEdit(&whole, QStringLiteral("AMT"), nullptr, true, 6, 0);
    QCOMPARE(whole.DisplayFormat, QString());
    QCOMPARE(whole.MaxValue->toString(), QStringLiteral("999999"));
    qty.Kolvo = true;
    fm.SetupNumberEdit(&qty, QStringLiteral("AMT"), nullptr, true, 9, 2);
    QCOMPARE(qty.DisplayFormat, QStringLiteral("0.######"));
    QCOMPARE(qty.MaxValue->toString(), QStringLiteral("99999999"));
    TZRNumberEditEh wide(&fm);                                // twelve integer digits
    fm.SetupNumberEdit(&wide, QStringLiteral("AMT"), nullptr, true, 15, 2);
    QCOMPARE(wide.MaxValue->toString(), QStringLiteral("999999999999.99"));
    QCOMPARE(fm.TabCounter, 3);
}

void TestUi::numberEditKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("negatives");     // the card lets the amount go below 0
    QTest::newRow("ninth digit fits") << "12345678" << "9" << "123456789" << false;
    // A digit past the integer places stays, to be refused whole on leaving.
    QTest::newRow("tenth digit kept") << "123456789" << "0" << "1234567890" << false;
    QTest::newRow("point becomes comma") << "12" << "." << "12," << false;
    QTest::newRow("comma kept") << "12" << "," << "12," << false;
    QTest::newRow("two decimals") << "1," << "23" << "1,23" << false;
    // A decimal past the field's stays, to be refused whole on leaving.
    QTest::newRow("third decimal kept") << "1,23" << "4" << "1,234" << false;
    QTest::newRow("second separator refused") << "1,2" << "." << "1,2" << false;
    QTest::newRow("letter refused") << "1" << "x" << "1" << false;
    // A minus stays where the value cannot be negative too, to be refused on leaving:
    // the digits after it never become a positive number nobody typed.
    QTest::newRow("minus kept to be refused") << "" << "-5" << "-5" << false;
    QTest::newRow("minus taken where negatives are") << "" << "-5" << "-5" << true;
    QTest::newRow("the minus takes no digit's place") << "" << "-123456789" << "-123456789" << true;
    // Blanks between thousands, as accountants write amounts, are not digits: they
    // take none of the room the value has.
    QTest::newRow("thousands blanks, whole amount") << "" << "123 456 789,12" << "123 456 789,12" << false;
    QTest::newRow("thousands blanks, digit too many") << "" << "123 456 789 0" << "123 456 789 0" << false;
}

void TestUi::numberEditKeys()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, negatives);
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    if (negatives)
        card.eSum->MinValue = -*card.eSum->MaxValue;
    card.eSum->setFocus();
    card.eSum->setText(start);
    card.eSum->end(false);
    QTest::keyClicks(card.eSum, typed);
    QCOMPARE(card.eSum->text(), expected);
}

void TestUi::numberEditCommandKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");    // pressed in "10" with the caret at its end
    QTest::addColumn<QString>("expected");
    QTest::newRow("Alt+letter types nothing") << QKeySequence(Qt::ALT | Qt::Key_S) << "10";
    QTest::newRow("Alt+digit types nothing") << QKeySequence(Qt::ALT | Qt::Key_7) << "10";
    QTest::newRow("Ctrl+digit types nothing") << QKeySequence(Qt::CTRL | Qt::Key_7) << "10";
    QTest::newRow("Alt+comma types nothing") << QKeySequence(Qt::ALT | Qt::Key_Comma, QKeyCombination(Qt::Key_5)) << "105";
    // The editor's own commands still act.
    QTest::newRow("Ctrl+A selects all") << QKeySequence(Qt::CTRL | Qt::Key_A, QKeyCombination(Qt::Key_5)) << "5";
    QTest::newRow("copy and paste") << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_C, QKeyCombination(Qt::Key_End), Qt::CTRL | Qt::Key_V)
                                    << "1010";
}

// A key held with Alt or Ctrl is a command, never a character of the figure.
void TestUi::numberEditCommandKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    Tzr_dlgAnswers answers;
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    card.eSum->setFocus();
    card.eSum->selectAll();
    testkit::typeText(card.eSum, QStringLiteral("10"));
    for (int i = 0; i < keys.count(); ++i)
        testkit::key(card.eSum, keys[i].key(), keys[i].keyboardModifiers());
    QCOMPARE(card.eSum->text(), expected);
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D(expected.toLatin1().constData()));
    QVERIFY(answers.Seen.isEmpty());
}

void TestUi::numberEditExit()
{
    Tzr_dlgAnswers answers;
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));

    // Typed digits reach the field at once.
    card.eSum->setFocus();
    card.eSum->selectAll();
    QTest::keyClicks(card.eSum, QStringLiteral("15,5"));
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D("15.5"));
    card.eNam->setFocus(Qt::TabFocusReason);

    // A value too long for nine integer places is refused with a message, not cut:
    // left by a click elsewhere, the keyboard comes back to the text as typed and the
    // field keeps the value it had when the editor was entered.
    card.eSum->setFocus(Qt::TabFocusReason);
    card.eSum->setText(QStringLiteral("1234567890,5"));
    card.eNam->setFocus(Qt::MouseFocusReason);
    QCOMPARE(answers.Seen.size(), 1);
    QVERIFY(answers.Seen[0].Text2.contains(QStringLiteral("не более 9 цифр")));
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D("15.5"));
    QTRY_COMPARE(QApplication::focusWidget(), card.eSum);
    QCOMPARE(card.eSum->text(), QStringLiteral("1234567890,5"));

    // Pasted text goes the same way; the digits that would fit never reach the field.
    card.eSum->selectAll();
    card.eSum->insert(QStringLiteral("9876543210"));
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D("15.5"));
    card.eNam->setFocus(Qt::MouseFocusReason);
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D("15.5"));
    QTRY_COMPARE(QApplication::focusWidget(), card.eSum);

    // Cleared and left: 0, never null.
    card.eSum->setFocus();
    card.eSum->selectAll();
    QTest::keyClick(card.eSum, Qt::Key_Delete);
    QVERIFY(t->value(QStringLiteral("AMT")).isNull());
    card.eNam->setFocus();
    QVERIFY(!t->value(QStringLiteral("AMT")).isNull());
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D("0"));
    QCOMPARE(answers.Seen.size(), 2);
}

void TestUi::editsTakeTyping_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("start");     // bound: the row's value (null when empty); unbound: set as its dialog does
    QTest::addColumn<QString>("entry");     // "click" a third into the editor, or "tab" from the editor before it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");     // bound: stored in the database after the save; unbound: what its dialog reads
    const QString null;
    // Bound to a field: the amount of a new row holds 0 that its display shows blank.
    QTest::newRow("amount, click over zero") << "eSum" << "0" << "click" << "1500" << "1500.00";
    QTest::newRow("amount, tab over zero") << "eSum" << "0" << "tab" << "1500" << "1500.00";
    QTest::newRow("amount, click over empty") << "eSum" << null << "click" << "1500" << "1500.00";
    QTest::newRow("amount, click over a value") << "eSum" << "1234.50" << "click" << "77" << "77.00";
    QTest::newRow("amount, point as separator") << "eSum" << "0" << "click" << "10001.11" << "10001.11";
    QTest::newRow("amount, comma as separator") << "eSum" << "0" << "tab" << "10001,11" << "10001.11";
    QTest::newRow("amount, thousands blanks") << "eSum" << "0" << "tab" << "123 456 789,12" << "123456789.12";
    QTest::newRow("name, click into empty") << "eNam" << "" << "click" << "Петров" << "Петров";
    QTest::newRow("name, tab over a value") << "eNam" << "Иванов" << "tab" << "Петров" << "Петров";
    // Bound to nothing: the editor's own text is what the dialog reads.
    QTest::newRow("batch number, click over the proposal") << "ePch" << "16" << "click" << "20" << "20";
    QTest::newRow("batch number, tab over the proposal") << "ePch" << "16" << "tab" << "20" << "20";
    QTest::newRow("batch number, click over empty") << "ePch" << "" << "click" << "7" << "7";
    QTest::newRow("free amount, click over zero") << "eMoney" << "0" << "click" << "1500" << "1500";
    QTest::newRow("free amount, point as separator") << "eMoney" << "" << "click" << "0.51" << "0.51";
    QTest::newRow("free amount, comma as separator") << "eMoney" << "" << "tab" << "0,51" << "0.51";
    QTest::newRow("folder, click into empty") << "eDir" << "" << "click" << "/tmp/выгрузка" << "/tmp/выгрузка";
    QTest::newRow("folder, tab over a folder") << "eDir" << "/home/old" << "tab" << "/tmp/new" << "/tmp/new";
    QTest::newRow("date, tab over a date") << "dDay" << "14.04.2019" << "tab" << "01022020" << "01.02.2020";
    QTest::newRow("date, click into empty") << "dDay" << "" << "click" << "31122020" << "31.12.2020";
    QTest::newRow("choice, a letter") << "cWay" << "0" << "tab" << "Д" << "D";
    QTest::newRow("flag, space") << "xOk" << "" << "tab" << "" << "*";
}

// What a user types reaches what the window reads, whichever editor and however it
// was entered: an empty-looking number is empty to the typist, a point and a comma
// give the same amount, and an editor bound to no field keeps what is typed.
void TestUi::editsTakeTyping()
{
    QFETCH(QString, editor);
    QFETCH(QString, start);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, value);
    Tzr_dlgAnswers answers;
    auto ds = openCards();
    ds->append();
    ds->setValue(QStringLiteral("NMR"), 50);
    ds->setValue(QStringLiteral("NAM"), editor == QLatin1String("eNam") ? start : QStringLiteral("Новый"));
    if (editor == QLatin1String("eSum") && !start.isNull())
        ds->setValue(QStringLiteral("AMT"), D(start.toLatin1().constData()).toVariant());
    TypingCard card(ds.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QWidget *w = card.findChild<QWidget *>(editor);
    QVERIFY(w);
    // A dialog's own starting values, as the dialogs set them.
    if (auto *le = qobject_cast<QLineEdit *>(w); le && editor != QLatin1String("eSum") && editor != QLatin1String("eNam"))
        le->setText(start);
    if (editor == QLatin1String("cWay"))
        card.cWay->setCurrentIndex(start.toInt());
    FieldDataLink::refreshAll(&card);          // the window announces its row again

    if (entry == QLatin1String("tab")) {
        QWidget *before = w->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus))
            before = before->previousInFocusChain();
        before->setFocus();
        testkit::key(&card, Qt::Key_Tab);
    } else {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 3, w->height() / 2));
    }
    QCOMPARE(QApplication::focusWidget(), w);
    if (w == card.xOk)
        testkit::key(w, Qt::Key_Space);
    else
        typeText(w, typed);
    testkit::key(&card, Qt::Key_Tab);          // left for the next editor
    QVERIFY2(answers.Seen.isEmpty(), qPrintable(answers.Seen.value(0).Text2));

    if (editor == QLatin1String("eSum") || editor == QLatin1String("eNam")) {
        testkit::key(&card, Qt::Key_Return, Qt::ControlModifier);    // saved
        QCOMPARE(card.result(), int(Tzr_bk::mrOk));
        const QVariant v = m_db->selectValue(
            QStringLiteral("select %1 from T_CARD where NMR = 50").arg(editor == QLatin1String("eSum") ? "AMT" : "NAM"));
        m_db->execute(QStringLiteral("delete from T_CARD where NMR = 50"));
        QCOMPARE(v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString(), value);
        return;
    }
    // What the dialog reads from its editor.
    auto read = [&]() -> QString {
        if (auto *n = qobject_cast<TZRNumberEditEh *>(w))
            return n->value() ? n->value()->toString() : QStringLiteral("<empty>");
        if (w == card.dDay)
            return Fmt::date(card.dDay->date());
        if (w == card.cWay)
            return card.cWay->KeyItems.value(card.cWay->currentIndex());
        if (w == card.xOk)
            return card.xOk->isChecked() ? card.xOk->ValueChecked : card.xOk->ValueUnchecked;
        return qobject_cast<QLineEdit *>(w)->text();
    };
    QCOMPARE(read(), value);
    // The window announcing its row again leaves a dialog's own values alone.
    FieldDataLink::refreshAll(&card);
    QCOMPARE(read(), value);
    QCOMPARE(card.picks, 0);
    card.aCancel->trigger();
}

// A date the calendar does not have, typed whole, is told and stays as typed to be
// corrected; a possible one goes in without a word.
void TestUi::impossibleDateIsTold()
{
    Tzr_dlgAnswers answers;
    auto ds = openCards();
    ds->append();
    TypingCard card(ds.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    card.dDay->setText(QStringLiteral("14.04.2019"));
    card.eDir->setFocus();
    testkit::key(&card, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), card.dDay);
    typeText(card.dDay, QStringLiteral("31022019"));
    testkit::key(&card, Qt::Key_Tab);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Неверная дата: 31.02.2019"));
    QCOMPARE(card.dDay->text(), QStringLiteral("31.02.2019"));

    card.dDay->setFocus();
    card.dDay->selectAll();
    typeText(card.dDay, QStringLiteral("28022019"));
    testkit::key(&card, Qt::Key_Tab);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(card.dDay->date(), QDate(2019, 2, 28));
    card.aCancel->trigger();
}

void TestUi::displayFormats_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("quantity");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");     // the editor without the focus
    QTest::addColumn<QString>("editing");   // the editor with the focus
    QTest::addColumn<QString>("grid");      // a grid column of the same field
    QTest::newRow("amount below one") << 12 << 2 << false << "0.51" << "0,51" << "0,51" << "0,51";
    QTest::newRow("amount, tens of kopecks") << 12 << 2 << false << "10150.5" << "10150,50" << "10150,50" << "10150,50";
    QTest::newRow("tariff") << 5 << 2 << false << "0.2" << "0,20" << "0,20" << "0,20";
    // A figure of one decimal (the 4-FSS tariff) shows its one decimal; the grid column
    // below is given two.
    QTest::newRow("tariff of one decimal") << 4 << 1 << false << "0.2" << "0,2" << "0,2" << "0,20";
    QTest::newRow("tariff of one decimal, whole") << 4 << 1 << false << "12" << "12,0" << "12,0" << "12,00";
    QTest::newRow("negative amount") << 12 << 2 << false << "-7.1" << "-7,10" << "-7,10" << "-7,10";
    QTest::newRow("zero amount is blank") << 12 << 2 << false << "0" << "" << "" << "0,00";
    QTest::newRow("whole roubles") << 9 << 0 << false << "1500" << "1500" << "1500" << "1500,00";
    QTest::newRow("whole zero") << 9 << 0 << false << "0" << "0" << "0" << "0,00";
    QTest::newRow("quantity") << 9 << 2 << true << "1.5" << "1,5" << "1,5" << "1,50";
}

void TestUi::displayFormats()
{
    QFETCH(int, length);
    QFETCH(int, decimals);
    QFETCH(bool, quantity);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, editing);
    QFETCH(QString, grid);
    auto t = memRow();
    t->setValue(QStringLiteral("AMT"), D(stored.toLatin1().constData()).toVariant());
    DataSource src(t.get());
    Tzr_fm fm;
    auto *other = new TZREditEh(&fm);
    auto *edit = new TZRNumberEditEh(&fm);
    edit->setGeometry(0, 30, 120, 20);
    edit->Kolvo = quantity;
    if (stored.startsWith(QLatin1Char('-')))
        edit->MinValue = D("-999999999.99");             // as the cards that take negatives
    Tzr_dlgAnswers answers;
    fm.SetupTextEdit(other, QStringLiteral("NAM"), &src, true, QString());
    fm.SetupNumberEdit(edit, QStringLiteral("AMT"), &src, true, length, decimals);
    fm.show();
    QVERIFY(QTest::qWaitForWindowActive(&fm));
    other->setFocus();
    QCOMPARE(edit->text(), shown);
    testkit::key(&fm, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->text(), editing);
    QCOMPARE(edit->selectedText(), editing);            // entered by Tab: all of it selected
    testkit::key(&fm, Qt::Key_Tab);
    QCOMPARE(edit->text(), shown);
    QVERIFY(answers.Seen.isEmpty());
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D(stored.toLatin1().constData()));

    DBGrid g;
    g.setDataSource(&src);
    AddGridColumn(&g, 0, QStringLiteral("AMT"), 80, 2, QStringLiteral("Сумма"), {});
    QCOMPARE(g.cellText(0, 0), grid);
}

void TestUi::maskedEditStoresTheValue_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");      // after the editor was cleared
    QTest::addColumn<QString>("leave");      // "down": the next editor; "save": the save key
    QTest::addColumn<QVariant>("stored");    // in the database afterwards
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("said");       // part of the one message shown; empty: none
    const QVariant none;
    QTest::newRow("SNILS complete") << "eNST" << "12345678964" << "down" << QVariant("123-456-789 64") << false << "";
    QTest::newRow("SNILS cleared") << "eNST" << "" << "down" << none << false << "";
    QTest::newRow("SNILS incomplete") << "eNST" << "123" << "down" << QVariant("111-222-333 44") << true
                                      << "Поле «СНИЛС» заполнено не полностью: в СНИЛС 11 цифр";
    QTest::newRow("SNILS of ten digits, saved") << "eNST" << "1234567890" << "save" << QVariant("111-222-333 44")
                                                << true << "Поле «СНИЛС» заполнено не полностью: в СНИЛС 11 цифр";
    QTest::newRow("SNILS with wrong check digits, warned and kept")
        << "eNST" << "13820567154" << "down" << QVariant("138-205-671 54") << false
        << "СНИЛС 138-205-671 54 неверен: не сходится контрольное число";
    QTest::newRow("SNILS with wrong check digits, saved") << "eNST" << "13820567154" << "save"
                                                          << QVariant("138-205-671 54") << false << "контрольное число";
    QTest::newRow("registration number complete") << "eRPFR" << "087123456789" << "down"
                                                  << QVariant("087-123-456789") << false << "";
    QTest::newRow("registration number incomplete") << "eRPFR" << "087123" << "down"
                                                    << QVariant("087-001-000001") << true
                                                    << "Поле «Рег.номер ПФР» заполнено не полностью";
    QTest::newRow("registration number cleared, saved") << "eRPFR" << "" << "save" << none << false << "";
    QTest::newRow("OKVED class and subclass") << "eOKVED" << "6201" << "down" << QVariant("62.01") << false << "";
    QTest::newRow("OKVED full") << "eOKVED" << "620101" << "save" << QVariant("62.01.01") << false << "";
    QTest::newRow("OKVED class") << "eOKVED" << "62" << "down" << QVariant("62") << false << "";
    QTest::newRow("OKVED one digit") << "eOKVED" << "6" << "down" << QVariant("01.11") << true << "Поле «ОКВЭД»";
    QTest::newRow("OKVED cleared") << "eOKVED" << "" << "down" << none << false << "";
    QTest::newRow("INN of 12 digits") << "eINN" << "500100732259" << "down" << QVariant("500100732259") << false << "";
    QTest::newRow("INN of 10 digits") << "eINN" << "7707083893" << "down" << QVariant("7707083893") << false << "";
    QTest::newRow("INN of 11 digits") << "eINN" << "77070838931" << "down" << QVariant("7701234567") << true
                                      << "Поле «ИНН» заполнено не полностью: в ИНН 10 или 12 цифр";
    QTest::newRow("INN with a wrong check digit") << "eINN" << "7707083890" << "save" << QVariant("7707083890")
                                                  << false << "ИНН 7707083890 неверен: не сходятся контрольные цифры";
    QTest::newRow("INN cleared") << "eINN" << "" << "save" << none << false << "";
}

void TestUi::maskedEditStoresTheValue()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QVariant, stored);
    QFETCH(bool, refused);
    QFETCH(QString, said);
    const QString field = editor.mid(1);
    Tzr_dlgAnswers answers;
    auto ds = openCodes();
    CodesCard card(ds.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    auto *e = card.findChild<TZREditEh *>(editor);
    QVERIFY(e);
    const QVariant before = ds->value(field);
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, typed);
    const QString shown = e->displayText();
    if (leave == "down")
        QTest::keyClick(e, Qt::Key_Down);
    else
        QTest::keyClick(e, Qt::Key_Return, Qt::ControlModifier);

    // Said once, naming the field by its caption, or not at all.
    QCOMPARE(answers.Seen.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) {
        const QString text = answers.Seen[0].Text1 + QLatin1Char(' ') + answers.Seen[0].Text2;
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("«%1»").arg(e->Caption()->Caption())), qPrintable(text));
    }
    if (refused) {
        // The field keeps its value; the editor keeps what was typed, and the focus,
        // so that it can be corrected; a refused save leaves the card open.
        QCOMPARE(ds->value(field), before);
        QCOMPARE(e->displayText(), shown);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
        QVERIFY(card.isVisible());
        QTest::keyClick(e, Qt::Key_Escape);
    } else {
        QCOMPARE(ds->value(field).isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(ds->value(field).toString(), stored.toString());
        if (card.isVisible())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    }
    QVERIFY(!card.isVisible());
    QCOMPARE(answers.Seen.size(), said.isEmpty() ? 0 : 1);   // nothing said twice
    const QVariant inDb = m_db->selectValue(QStringLiteral("select %1 from T_CODES where NMR = 1").arg(field));
    QCOMPARE(inDb.isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(inDb.toString(), stored.toString());
}

void TestUi::maskTakesWhatItsCharactersAllow_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");     // written into the field; null: nothing
    QTest::addColumn<QString>("refusal");    // part of the refusal; empty: taken
    const QVariant none;
    QTest::newRow("passport with blanks") << "99 99 9999999" << "" << "22 03 456789" << QVariant("22 03 456789") << "";
    QTest::newRow("passport digits only") << "99 99 9999999" << "" << "2203456789" << QVariant("22 03 456789") << "";
    QTest::newRow("passport of seven digits") << "99 99 9999999" << "" << "22034567890" << QVariant("22 03 4567890")
                                              << "";
    QTest::newRow("military card") << "ll 9999999" << "" << "АБ 1234567" << QVariant("АБ 1234567") << "";
    QTest::newRow("military card, short number") << "ll 9999999" << "" << "АБ 123456" << QVariant("АБ 123456") << "";
    QTest::newRow("OKPO of eight digits") << "9999999999" << "ОКПО" << "12345678" << QVariant("12345678") << "";
    QTest::newRow("OKPO of ten digits") << "9999999999" << "ОКПО" << "1234567890" << QVariant("1234567890") << "";
    QTest::newRow("OKOPF of five digits") << "99999" << "ОКОПФ" << "12300" << QVariant("12300") << "";
    QTest::newRow("citizenship") << "999" << "Гражд" << "643" << QVariant("643") << "";
    QTest::newRow("nothing typed") << "999" << "Гражд" << "" << none << "";
    QTest::newRow("letters into digits") << "999" << "Гражд" << "6a4" << QVariant("64") << "";
    QTest::newRow("SNILS of ten digits") << "999-999-999 99" << "СНИЛС" << "1234567896" << none
                                         << "Поле «СНИЛС» заполнено не полностью: в СНИЛС 11 цифр";
    QTest::newRow("a required digit missing") << "000" << "Код" << "12" << none
                                              << "Поле «Код» заполнено не полностью: 000";
}

void TestUi::maskTakesWhatItsCharactersAllow()
{
    QFETCH(QString, mask);
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);
    Tzr_dlgAnswers answers;
    auto t = memRow();
    QWidget w;
    auto *e = new TZREditEh(&w);
    e->setGeometry(160, 10, 200, 20);
    e->Caption()->CaptionField = false;
    e->Caption()->setCaption(caption);
    auto *next = new QLineEdit(&w);
    next->setGeometry(160, 40, 200, 20);
    DataSource src(t.get());
    e->setDataSource(&src);
    e->setDataField(QStringLiteral("NAM"));
    e->setEditMask(mask);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->home(false);
    typeText(e, typed);
    const QString shown = e->displayText(), why = e->refusal();
    QVERIFY2(e->finishEdit() == refusal.isEmpty(), qPrintable(shown + QLatin1Char('|') + why));
    QCOMPARE(answers.Seen.size(), refusal.isEmpty() ? 0 : 1);
    if (refusal.isEmpty()) {
        QCOMPARE(e->editValue(), value);
        QCOMPARE(t->value(QStringLiteral("NAM")), value);
    } else {
        QVERIFY2(answers.Seen[0].Text2.contains(refusal), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(t->value(QStringLiteral("NAM")).toString(), QStringLiteral("Иванов"));   // the field's old value
        QVERIFY(!e->editValue().isNull());                                                // the typed text stays
    }
}

void TestUi::maskedTextShowsItsValue_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("OKVED of two levels") << "99.99.99" << "62.01" << "62.01";
    QTest::newRow("OKVED stored as its digits") << "99.99.99" << "6201" << "62.01";
    QTest::newRow("OKVED whole") << "99.99.99" << "62.01.10" << "62.01.10";
    QTest::newRow("passport number of six digits") << "99 99 9999999" << "22 03 456789" << "22 03 456789";
}

// Without the keyboard a masked text shows the value it holds, drawn as an editor
// without a mask draws that text: none of the mask's separators after its last typed
// character ("62.01", not "62.01."). With the keyboard the mask's places show.
void TestUi::maskedTextShowsItsValue()
{
    QFETCH(QString, mask);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    auto t = memRow();
    t->setValue(QStringLiteral("NAM"), stored);
    QWidget w;
    auto *masked = new TZREditEh(&w);
    auto *plain = new TZREditEh(&w);
    masked->setGeometry(10, 10, 120, 20);
    plain->setGeometry(10, 40, 120, 20);
    DataSource src(t.get());
    masked->setDataSource(&src);
    masked->setDataField(QStringLiteral("NAM"));
    masked->setEditMask(mask);
    plain->setText(shown);
    auto *other = new QLineEdit(&w);
    other->setGeometry(10, 70, 120, 20);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    other->setFocus();
    QCOMPARE(masked->editValue().toString(), shown);
    QCOMPARE(masked->grab().toImage(), plain->grab().toImage());
    masked->setFocus();
    QVERIFY(masked->displayText().startsWith(shown));
}

void TestUi::maskedFieldTakesDigitsFromItsStart()
{
    auto t = memRow();
    t->setValue(QStringLiteral("NAM"), QVariant());
    QWidget w;
    auto *e = new TZREditEh(&w);
    e->setGeometry(10, 10, 200, 20);
    DataSource src(t.get());
    e->setDataSource(&src);
    e->setDataField(QStringLiteral("NAM"));
    e->setEditMask(QStringLiteral("99 99 9999999"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // A click in the middle of the empty field.
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() / 2, e->height() / 2));
    QCOMPARE(e->cursorPosition(), 0);
    QTest::keyClicks(e, QStringLiteral("2203456789"));
    QCOMPARE(e->editValue().toString(), QStringLiteral("22 03 456789"));
    // A click past the typed digits comes back to their end.
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
    QCOMPARE(e->cursorPosition(), 12);
    // A digit past the end of the mask is not dropped silently: it is refused as a
    // text too long for its field is, each time it is typed, naming the field.
    QTest::keyClicks(e, QStringLiteral("1"));
    Tzr_dlgAnswers answers;
    QTest::keyClicks(e, QStringLiteral("9"));
    QCOMPARE(e->editValue().toString(), QStringLiteral("22 03 4567891"));
    QTest::keyClicks(e, QStringLiteral("8"));
    QCOMPARE(answers.Seen.size(), 2);
    QCOMPARE(answers.Seen[0].Text2,
             QStringLiteral("Текст \"22 03 45678919\" не помещается в поле «NAM»: не более 11 знаков, набрано 12"));
    QVERIFY(answers.Seen[1].Text2.startsWith(QStringLiteral("Текст \"22 03 45678918\" не помещается")));
    QCOMPARE(e->editValue().toString(), QStringLiteral("22 03 4567891"));
}

void TestUi::maskedFieldEndGoesAfterTheTyped_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");   // before End
    QTest::addColumn<QString>("after");   // typed after End
    QTest::addColumn<QString>("value");
    QTest::newRow("the tax office's code") << "9999" << "77" << "0" << "770";
    QTest::newRow("a passport's number") << "99 99 9999999" << "2203" << "45" << "22 03 45";
    QTest::newRow("the field full") << "9999" << "7701" << "" << "7701";
}

// End in a masked field goes after the last character typed: what is typed next lands
// in the first free place, never refused as too long while places are free.
void TestUi::maskedFieldEndGoesAfterTheTyped()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, value);
    auto t = memRow();
    t->setValue(QStringLiteral("NAM"), QVariant());
    QWidget w;
    auto *e = new TZREditEh(&w);
    e->setGeometry(10, 10, 200, 20);
    DataSource src(t.get());
    e->setDataSource(&src);
    e->setDataField(QStringLiteral("NAM"));
    e->setEditMask(mask);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    e->setFocus();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Home);
    Tzr_dlgAnswers answers;
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, after);
    QCOMPARE(answers.Seen.size(), 0);
    QCOMPARE(e->editValue().toString(), value);
    QCOMPARE(e->refusal(), QString());
}

void TestUi::textEditTakesTheFieldsWidth()
{
    auto ds = openCodes();
    CodesCard card(ds.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QCOMPARE(card.eTLF->maxLength(), 15);                   // TLF varchar(15)
    const QVariant before = ds->value(QStringLiteral("TLF"));
    card.eTLF->setFocus();
    card.eTLF->selectAll();
    QTest::keyClicks(card.eTLF, QStringLiteral("+7 (495) 123-45-67 ext. 89"));
    // Nothing typed is dropped: the text stays whole, the field keeps its value and
    // the save refuses it, naming the limit, with the keyboard left in the field.
    QCOMPARE(card.eTLF->text(), QStringLiteral("+7 (495) 123-45-67 ext. 89"));
    QCOMPARE(ds->value(QStringLiteral("TLF")), before);
    {
        Tzr_dlgAnswers answers;
        QTest::keyClick(card.eTLF, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(card.isVisible());
        QCOMPARE(answers.Seen.size(), 1);
        QVERIFY2(answers.Seen[0].Text2.contains(QStringLiteral("не более 15 знаков")), qPrintable(answers.Seen[0].Text2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(card.eTLF));
    }
    card.eTLF->selectAll();
    QTest::keyClicks(card.eTLF, QStringLiteral("+7 (495) 123-45"));
    QCOMPARE(ds->value(QStringLiteral("TLF")).toString(), QStringLiteral("+7 (495) 123-45"));
    QTest::keyClick(card.eTLF, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!card.isVisible());
    QCOMPARE(card.result(), int(Tzr_bk::mrOk));
    QCOMPARE(m_db->selectValue(QStringLiteral("select TLF from T_CODES where NMR = 1")).toString(),
             QStringLiteral("+7 (495) 123-45"));
    // A wider column lets the same editor take more.
    auto cards = openCards();
    SampleCard other(cards.get());
    other.show();
    QCOMPARE(other.eNam->maxLength(), 40);
}

void TestUi::controlsShowAndWrite()
{
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QCOMPARE(card.eNam->text(), QStringLiteral("Иванов"));
    QCOMPARE(card.eDat->text(), QStringLiteral("14.04.2019"));
    QCOMPARE(card.cKnd->currentText(), QStringLiteral("Дополнительный"));
    QCOMPARE(card.xFlg->checkState(), Qt::Unchecked);
    QCOMPARE(card.eSum->text(), QStringLiteral("10,00"));   // not focused: display format

    card.eDat->setFocus();
    card.eDat->selectAll();
    QTest::keyClicks(card.eDat, QStringLiteral("01022020"));
    QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), QDate(2020, 2, 1));
    card.cKnd->setFocus();
    card.cKnd->setCurrentIndex(0);
    emit card.cKnd->activated(0);
    QCOMPARE(t->value(QStringLiteral("KND")).toString(), QStringLiteral("O"));
    QTest::keyClick(card.xFlg, Qt::Key_Space);
    QCOMPARE(t->value(QStringLiteral("FLG")).toString(), QStringLiteral("*"));
    card.eNam->setFocus();
    card.eNam->selectAll();
    typeText(card.eNam, QStringLiteral("Кузнецов"));
    QCOMPARE(t->value(QStringLiteral("NAM")).toString(), QStringLiteral("Кузнецов"));

    // A field changed by code shows in its control.
    t->setValue(QStringLiteral("NAM"), QStringLiteral("Смирнов"));
    QCOMPARE(card.eNam->text(), QStringLiteral("Смирнов"));
}

void TestUi::arrowsAndEnterMoveFocus()
{
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QCOMPARE(QApplication::focusWidget(), card.eNam);       // the first editor
    QTest::keyClick(card.eNam, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), card.eSum);
    QVERIFY(card.isVisible());                              // Enter did not reach the buttons
    QTest::keyClick(card.eSum, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), card.eDat);
    QTest::keyClick(card.eDat, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), card.eSum);
    card.cKnd->setFocus();
    const int before = card.cKnd->currentIndex();
    QTest::keyClick(card.cKnd, Qt::Key_Down);               // closed list: next editor
    QCOMPARE(QApplication::focusWidget(), card.xFlg);
    QCOMPARE(card.cKnd->currentIndex(), before);
    QTest::keyClick(card.xFlg, Qt::Key_Down);               // last editor: on to the buttons
    QCOMPARE(QApplication::focusWidget(), card.bSave);
    QTest::keyClick(card.bSave, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), card.bCancel);
    QTest::keyClick(card.bCancel, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), card.bSave);
    QCOMPARE(card.TabCounter, 5);
}

void TestUi::wheelChangesNothing()
{
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    for (QWidget *w : std::initializer_list<QWidget *>{card.eDat, card.cKnd, card.eSum}) {
        QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }
    QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), QDate(2019, 4, 14));
    QCOMPARE(t->value(QStringLiteral("KND")).toString(), QStringLiteral("D"));
    QCOMPARE(card.cKnd->currentIndex(), 1);
    QCOMPARE(t->value(QStringLiteral("AMT")).value<Decimal>(), D("10"));
}

void TestUi::captionFollowsEdit()
{
    QWidget host;
    host.resize(400, 200);
    auto *edit = new TZREditEh(&host);
    edit->setGeometry(200, 50, 100, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    TZRCaption *cap = edit->Caption();
    QCOMPARE(cap->parentWidget(), &host);
    // Without text the caption takes no room: nothing beside the edit is covered.
    QCOMPARE(cap->geometry(), QRect(200, 50, 0, 20));
    QVERIFY(!cap->CheckBox()->isVisible());
    cap->CaptionField = false;
    cap->setCaption(QStringLiteral("Сумма"));
    // Left of the edit, 6 free; the check box that switches the edit off stays hidden,
    // as every window of the program keeps it.
    QCOMPARE(cap->geometry(), QRect(50, 50, 144, 20));
    QVERIFY(!cap->CheckedVisible());
    QVERIFY(!cap->CheckBox()->isVisible());
    // Shown, it stands first.
    cap->setCheckedVisible(true);
    QCOMPARE(cap->geometry(), QRect(62, 50, 132, 20));
    QCOMPARE(cap->CheckBox()->x(), 50);
    QCOMPARE(cap->CheckBox()->width(), 12);
    QVERIFY(cap->CheckBox()->isVisible());
    cap->setCaptionWidth(100);
    QCOMPARE(cap->geometry(), QRect(112, 50, 82, 20));
    cap->setCheckedVisible(false);
    QCOMPARE(cap->geometry(), QRect(100, 50, 94, 20));
    cap->setCheckedVisible(true);
    cap->setAnchor(TZRCaption::AnchorTop);
    QCOMPARE(cap->x(), 200);
    QCOMPARE(cap->width(), 100);
    QCOMPARE(cap->y() + cap->height() + 6, 50);
    edit->hide();
    QVERIFY(cap->isHidden());
    edit->show();
    QVERIFY(!cap->isHidden());

    // The enabling check box: unchecked keeps the edit off even when code enables it.
    int calls = 0;
    edit->OnChecked() = [&](QObject *sender) {
        ++calls;
        QCOMPARE(sender, edit);
    };
    cap->setChecked(false);
    QVERIFY(!edit->isEnabled());
    QVERIFY(!cap->isEnabled());
    QCOMPARE(cap->CheckBox()->toolTip(), QStringLiteral("Включить"));
    edit->setEnabled(true);
    QVERIFY(!edit->isEnabled());
    cap->setChecked(true);
    QVERIFY(edit->isEnabled());
    QCOMPARE(cap->CheckBox()->toolTip(), QStringLiteral("Отключить"));
    QVERIFY(calls >= 3);
    edit->setEnabled(false);                                // code disables: caption greys too
    QVERIFY(!cap->isEnabled());
    QVERIFY(!cap->CheckBox()->isEnabled());
}

void TestUi::buttonSets_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("shown");        // visible buttons with their x in their panel
    QTest::addColumn<QString>("cancelCaption");
    QTest::newRow("4 save only") << 4 << "save@88" << "Отмена";
    QTest::newRow("5 print and save") << 5 << "print@0 save@88" << "Отмена";
    QTest::newRow("12 save and cancel") << 12 << "save@0 cancel@88" << "Отмена";
    QTest::newRow("16 close") << 16 << "cancel@88" << "Закрыть";
    QTest::newRow("17 print and close") << 17 << "print@0 cancel@88" << "Закрыть";
    QTest::newRow("2 settings at left end") << 2 << "settings@0" << "Отмена";
}

void TestUi::buttonSets()
{
    QFETCH(int, buttons);
    QFETCH(QString, shown);
    QFETCH(QString, cancelCaption);
    auto t = memRow();
    SampleCard card(t.get(), quint8(buttons));
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QStringList got;
    const QList<QPair<QString, QPushButton *>> all{
        {"print", card.bPreview}, {"settings", card.bNastr}, {"save", card.bSave}, {"cancel", card.bCancel}};
    for (const auto &[name, b] : all)
        if (b->isVisible())
            got << QStringLiteral("%1@%2").arg(name).arg(b->x());
    QCOMPARE(got.join(QLatin1Char(' ')), shown);
    QCOMPARE(card.bCancel->text(), cancelCaption);
    QCOMPARE(card.bPreview->geometry().size(), QSize(81, 27));
    QCOMPARE(card.pRight->x() + card.pRight->width(), card.width());
    QCOMPARE(card.minimumSize(), card.maximumSize());       // cannot be resized

    // Shortcuts of hidden buttons do nothing; Esc always cancels.
    QTest::keyClick(card.eNam, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(card.eNam, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(card.prints, (buttons & 1) ? 1 : 0);
    QCOMPARE(card.settings, (buttons & 2) ? 1 : 0);
    QTest::keyClick(card.eNam, Qt::Key_Escape);
    QVERIFY(!card.isVisible());
    QCOMPARE(card.result(), int(Tzr_bk::mrCancel));
    QCOMPARE(t->state(), ::DataSet::Browse);                // closing discarded the edit
}

void TestUi::escClosesCalendarFirst()
{
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    card.eDat->setFocus();
    QTest::keyClick(card.eDat, Qt::Key_Insert);             // the calendar button's key
    QVERIFY(card.eDat->isCalendarOpen());
    // The highlighted day is not taken by Esc.
    card.eDat->calendar()->setSelectedDate(QDate(2019, 4, 20));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!card.eDat->isCalendarOpen());
    QVERIFY(card.isVisible());
    QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), QDate(2019, 4, 14));

    // The same through the cancel action while the calendar is open.
    card.eDat->openCalendar();
    QVERIFY(card.eDat->isCalendarOpen());
    card.aCancel->trigger();
    QVERIFY(!card.eDat->isCalendarOpen());
    QVERIFY(card.isVisible());
    card.aCancel->trigger();                                // the second closes the dialog
    QVERIFY(!card.isVisible());
    QCOMPARE(card.result(), int(Tzr_bk::mrCancel));
}

void TestUi::closeDiscardsInsert()
{
    auto ds = openCards();
    const int before = ds->recordCount();
    ds->append();
    ds->setValue(QStringLiteral("NMR"), 100);
    SampleCard card(ds.get());
    card.defaultName = QStringLiteral("Черновик");
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QVERIFY(card.openInserts >= 1);                          // defaults on activation
    QCOMPARE(card.eNam->text(), QStringLiteral("Черновик"));
    QTest::keyClicks(card.eNam, QStringLiteral(" 2"));
    card.close();                                            // the title bar's close
    QCOMPARE(card.result(), int(Tzr_bk::mrCancel));
    QCOMPARE(ds->state(), ::DataSet::Browse);
    QCOMPARE(ds->recordCount(), before);
    QCOMPARE(m_db->selectValue(QStringLiteral("select count(*) from T_CARD where NMR = 100")).toInt(), 0);
}

void TestUi::firstQuestionAskedOnceAfterShow_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("answered: the card stays on its new row") << true;
    QTest::newRow("nothing chosen: the row is dropped, the card closes") << false;
}

// The show, the activation and any other caller all ask; the question comes once,
// after the show has finished, over a card already up.
void TestUi::firstQuestionAskedOnceAfterShow()
{
    QFETCH(bool, answer);
    auto ds = openCards();
    const int before = ds->recordCount();
    ds->append();
    ds->setValue(QStringLiteral("NMR"), 101);
    AskingCard card(ds.get());
    card.answer = answer;
    Tzr_bk &asked = card;
    card.show();
    QCOMPARE(card.asks, 0);
    asked.BookOpenInsert();                 // before the show's own question has come
    QTRY_COMPARE(card.asks, 1);
    if (answer)
        QTRY_VERIFY(card.isActiveWindow()); // the activation asks as well
    asked.BookOpenInsert();
    testkit::settle();
    QCOMPARE(card.asks, 1);
    QVERIFY(card.shownWhenAsked);
    QCOMPARE(card.isVisible(), answer);
    if (answer) {
        QCOMPARE(ds->state(), ::DataSet::Insert);
        card.close();
    } else {
        QCOMPARE(card.result(), int(Tzr_bk::mrCancel));
    }
    QCOMPARE(ds->state(), ::DataSet::Browse);
    QCOMPARE(ds->recordCount(), before);
    QCOMPARE(m_db->selectValue(QStringLiteral("select count(*) from T_CARD where NMR = 101")).toInt(), 0);
}

void TestUi::saveStaysOpenWhenPostFails()
{
    Tzr_dlgAnswers answers;
    auto ds = openCards();
    ds->append();
    ds->setValue(QStringLiteral("NMR"), 1);                  // the key of an existing row
    SampleCard card(ds.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QTest::keyClick(card.eNam, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(answers.Seen.size(), 1);                        // the error was shown
    QVERIFY(card.isVisible());
    QCOMPARE(ds->state(), ::DataSet::Insert);
    QCOMPARE(card.eNam->text(), QStringLiteral("Новый"));
    // Mending the key lets the same dialog save.
    ds->setValue(QStringLiteral("NMR"), 3);
    card.aSave->trigger();
    QVERIFY(!card.isVisible());
    QCOMPARE(card.result(), int(Tzr_bk::mrOk));
    QCOMPARE(m_db->selectValue(QStringLiteral("select NAM from T_CARD where NMR = 3")).toString(),
             QStringLiteral("Новый"));
    m_db->execute(QStringLiteral("delete from T_CARD where NMR = 3"));
}

void TestUi::sampleCardEditsDatabaseRow()
{
    auto ds = openCards();
    QVERIFY(ds->locate(QStringLiteral("NMR"), 1));
    ds->edit();
    QPushButton caller;
    caller.setGeometry(100, 100, 300, 200);
    TPrms prms;
    prms.SetValue(QStringLiteral("NMR_"), 1);
    SampleCard::defaultDataSet = ds.get();
    SampleCard *card = nullptr;
    TPrms *seen = nullptr;
    QString sumShown;
    QPoint placed;
    QSize cardSize;
    QTimer::singleShot(0, [&] {
        auto *dlg = dynamic_cast<SampleCard *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = dlg->Prms;
        placed = dlg->pos();
        cardSize = dlg->size();
        if (QTest::qWaitForWindowActive(dlg)) {
            sumShown = dlg->eSum->text();
            dlg->eNam->setFocus();
            dlg->eNam->selectAll();
            typeText(dlg->eNam, QStringLiteral("Петрова"));
            QTest::keyClick(dlg->eNam, Qt::Key_Return);       // on to the amount
            dlg->eSum->selectAll();
            QTest::keyClicks(dlg->eSum, QStringLiteral("2000.75"));
            QTest::keyClick(dlg->eSum, Qt::Key_Return);       // on to the date
            dlg->eDat->selectAll();
            QTest::keyClicks(dlg->eDat, QStringLiteral("31122020"));
            QTest::keyClick(dlg->eDat, Qt::Key_Return, Qt::ControlModifier);
        }
        if (dlg->isVisible())
            dlg->done(Tzr_bk::mrCancel);                   // never leave the test hanging
    });
    const int r = ShowBook(card, 0, &caller, &prms);
    SampleCard::defaultDataSet = nullptr;
    QCOMPARE(sumShown, QStringLiteral("1234,50"));          // display format, not focused
    const QPoint origin = caller.mapToGlobal(QPoint(0, 0)); // centred over the caller
    QCOMPARE(placed, QPoint(origin.x() + (caller.width() - cardSize.width()) / 2,
                            origin.y() + (caller.height() - cardSize.height()) / 2));
    QCOMPARE(r, int(Tzr_bk::mrOk));
    QCOMPARE(seen, &prms);
    QCOMPARE(ds->state(), ::DataSet::Browse);

    // Another statement reads what was committed.
    Query q(*m_db, QStringLiteral("select NAM, AMT, DAT from T_CARD where NMR = 1"));
    q.open();
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("NAM")).toString(), QStringLiteral("Петрова"));
    QCOMPARE(q.value(QStringLiteral("AMT")).value<Decimal>(), D("2000.75"));
    QCOMPARE(q.value(QStringLiteral("DAT")).toDate(), QDate(2020, 12, 31));
    q.close();
}

namespace {
class Picker : public TCustom_fm {
public:
    Picker() : TCustom_fm(nullptr) {}
};
class Plain : public QDialog {};
} // namespace

void TestUi::createFormWithParams()
{
    Picker *p = nullptr;
    TPrms *bag = CreateFormWithParams(p);
    QVERIFY(p);
    QCOMPARE(bag, p->Prms);
    bag->SetValue(QStringLiteral("_opr"), QStringLiteral("AVERTAN"));
    QCOMPARE(p->Prms->GetValue(QStringLiteral("_OPR")).toString(), QStringLiteral("AVERTAN"));
    QVERIFY(p->DataSource);
    QAction *item = p->NewMenuItem(30, QStringLiteral("Копия"), [] {});
    QCOMPARE(item->property("tag").toInt(), 30);
    QVERIFY(item->shortcut().isEmpty());
    delete p;
    Plain *plain = nullptr;
    QCOMPARE(CreateFormWithParams(plain), nullptr);
    delete plain;
}

void TestUi::pickerButtonAndReadOnly()
{
    auto t = memRow();
    Tzr_fm fm;
    auto *picked = new TZREditEh(&fm);
    picked->addEditButton(ZRCaptioned::Ellipsis);
    picked->addEditButton(ZRCaptioned::Minus);
    auto *locked = new TZREditEh(&fm);
    DataSource src(t.get());
    int inserts = 0, deletes = 0;
    fm.SetupTextEdit(picked, QStringLiteral("NAM"), &src, true, QString(), [&] { ++inserts; },
                     [&] { ++deletes; });
    fm.SetupTextEdit(locked, QStringLiteral("KND"), &src, false, QString());
    fm.show();
    QVERIFY(QTest::qWaitForWindowActive(&fm));
    picked->setFocus();
    QCOMPARE(picked->EditButtons[0]->toolTip(), QStringLiteral("Ins"));
    QCOMPARE(picked->EditButtons[1]->shortcut(), QKeySequence(Qt::Key_Delete));
    QTest::keyClick(picked, Qt::Key_Insert);
    QTest::keyClick(picked, Qt::Key_Delete);
    QCOMPARE(inserts, 1);
    QCOMPARE(deletes, 1);
    QTest::keyClicks(picked, QStringLiteral("xyz"));          // typing is refused
    QCOMPARE(t->value(QStringLiteral("NAM")).toString(), QStringLiteral("Иванов"));
    QVERIFY(picked->focusPolicy() & Qt::TabFocus);
    QVERIFY(!(locked->focusPolicy() & Qt::TabFocus));        // read-only: no tab stop
    QVERIFY(locked->isReadOnly());
    QCOMPARE(locked->palette().color(QPalette::Base), ReadOnlyColor());
    Tzr_fm::DisableTextEdit(picked);
    QVERIFY(!picked->EditButtons[0]->isEnabled());
    Tzr_fm::EnableTextEdit(picked);
    QVERIFY(picked->EditButtons[1]->isEnabled());
    QVERIFY(picked->isReadOnly());                           // still only through the picker

    // An editable date edit leaves Del to its clearing button.
    auto *date = new TZRDateTimeEditEh(&fm);
    date->addEditButton(ZRCaptioned::Minus);
    int clears = 0;
    fm.SetupDateEdit(date, QStringLiteral("DAT"), &src, true, [&] { ++clears; });
    date->show();
    date->setFocus();
    date->setCursorPosition(0);
    QTest::keyClick(date, Qt::Key_Delete);
    QCOMPARE(clears, 1);
    QCOMPARE(date->text(), QStringLiteral("14.04.2019"));

    // ShowBook without a bag: the dialog's bag is empty; Enter presses a focused button.
    SampleCard::defaultDataSet = t.get();
    SampleCard *card = nullptr;
    bool bagEmpty = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = dynamic_cast<SampleCard *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        bagEmpty = dlg->Prms == nullptr;
        if (QTest::qWaitForWindowActive(dlg)) {
            dlg->bCancel->setFocus();
            QTest::keyClick(dlg->bCancel, Qt::Key_Return);
        }
        if (dlg->isVisible())
            dlg->done(Tzr_bk::mrOk);
    });
    const int r = ShowBook(card, 1, picked, nullptr);
    SampleCard::defaultDataSet = nullptr;
    QVERIFY(bagEmpty);
    QCOMPARE(r, int(Tzr_bk::mrCancel));
}

void TestUi::gridShowsFormattedRows()
{
    MemTable t;
    t.addField(QStringLiteral("NAM"), FieldType::String, 20);
    t.addField(QStringLiteral("AMT"), FieldType::Decimal, 2);
    t.open();
    for (const char *a : {"1234.5", "0", "-7.125"}) {
        t.append();
        t.setValue(QStringLiteral("NAM"), QString::fromLatin1(a));
        t.setValue(QStringLiteral("AMT"), D(a).toVariant());
        t.post();
    }
    DataSource src(&t);
    DBGrid grid;
    grid.setDataSource(&src);
    AddGridColumn(&grid, 0, QStringLiteral("NAM"), 80, 0, QStringLiteral("Имя"), {});
    AddGridColumn(&grid, 1, QStringLiteral("AMT"), 0, 2, QStringLiteral("Сумма"), QStringLiteral("#0.00 ;-#0.00 ; "));
    grid.show();
    QCOMPARE(grid.model()->rowCount(), 3);
    QCOMPARE(grid.model()->columnCount(), 2);
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Сумма"));
    QCOMPARE(grid.cellText(0, 1), QStringLiteral("1234,50 "));
    QCOMPARE(grid.cellText(1, 1), QStringLiteral(" "));
    QCOMPARE(grid.cellText(2, 1), QStringLiteral("-7,13 "));
    QCOMPARE(grid.columnWidth(0), grid.fittedWidth(grid.columns().at(0)));   // 80 in the grid's font
    QVERIFY(grid.columnWidth(0) >= 80);
    grid.setCurrentIndex(grid.model()->index(2, 0));
    QCOMPARE(t.recNo(), 2);                                  // the grid moves the dataset
}

void TestUi::gridOutlivesItsDataSource()
{
    // A window may free its data source before its grid; the grid must not read it then.
    MemTable t;
    t.addField(QStringLiteral("NAM"), FieldType::String, 20);
    t.open();
    t.append();
    t.setValue(QStringLiteral("NAM"), QStringLiteral("a"));
    t.post();
    DBGrid grid;
    auto src = std::make_unique<DataSource>(&t);
    grid.setDataSource(src.get());
    AddGridColumn(&grid, 0, QStringLiteral("NAM"), 80, 0, QStringLiteral("Имя"), {});
    grid.show();
    src.reset();
    QCOMPARE(grid.dataSource(), nullptr);
    grid.repaint();
}

namespace {

// Windows whose list box, bound to the window's own data source, calls a slot of the
// window's class on every change of its index. Freeing the data source (as the window
// goes) moves the index: a call arriving after the class's destructor finds no such
// object any more. The destructor's flag lets the slot count such calls.
struct LateCalls {
    static inline bool classGone = false;
    static inline int count = 0;
    static void slot()
    {
        if (classGone)
            ++count;
    }
};

class WatchingCard : public SampleCard, LateCalls {
public:
    explicit WatchingCard(::DataSet *ds) : SampleCard(ds)
    {
        connect(cKnd, &QComboBox::currentIndexChanged, this, [this] { indexMoved(); });
    }
    ~WatchingCard() override { classGone = true; }
    void indexMoved() { slot(); }
};

class WatchingWindow : public TCustom_fm, LateCalls {
public:
    explicit WatchingWindow(::DataSet *ds)
    {
        DataSource->setDataSet(ds);
        auto *box = new TZRComboBoxEh(this);
        box->addItems({QStringLiteral("Основной"), QStringLiteral("Дополнительный")});
        box->KeyItems = {QStringLiteral("O"), QStringLiteral("D")};
        box->setDataSource(DataSource);
        box->setDataField(QStringLiteral("KND"));
        connect(box, &QComboBox::currentIndexChanged, this, [this] { indexMoved(); });
    }
    ~WatchingWindow() override { classGone = true; }
    void indexMoved() { slot(); }
};

} // namespace

void TestUi::childSignalsStopWithTheWindow_data()
{
    QTest::addColumn<bool>("card");
    QTest::newRow("card") << true;
    QTest::newRow("report window") << false;
}

void TestUi::childSignalsStopWithTheWindow()
{
    QFETCH(bool, card);
    auto t = memRow();
    LateCalls::classGone = false;
    LateCalls::count = 0;
    QWidget *w = nullptr;
    if (card)
        w = new WatchingCard(t.get());
    else
        w = new WatchingWindow(t.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *box = w->findChild<TZRComboBoxEh *>();
    QCOMPARE(box->currentIndex(), 1);   // the row's "D" is shown: the box follows the row
    delete w;
    QCOMPARE(LateCalls::count, 0);
}

void TestUi::dateEditShowsWholeDate_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("buttons");
    QTest::newRow("sans 11 px") << "DejaVu Sans" << 11 << false << 0;
    QTest::newRow("sans 12 px, clearing button") << "DejaVu Sans" << 12 << false << 1;
    QTest::newRow("sans 16 px bold") << "DejaVu Sans" << 16 << true << 0;
    QTest::newRow("mono 13 px") << "DejaVu Sans Mono" << 13 << false << 0;
    QTest::newRow("serif 9 px") << "DejaVu Serif" << 9 << false << 0;
}

// A date editor placed at a card's narrow width keeps every digit in view, the
// first as well as the last, beside its buttons.
void TestUi::dateEditShowsWholeDate()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, buttons);
    QWidget card;
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    card.setFont(f);
    card.resize(400, 100);
    auto *e = new TZRDateTimeEditEh(&card);
    for (int i = 0; i < buttons; ++i)
        e->addEditButton(ZRCaptioned::Minus);
    e->setGeometry(10, 10, 73, 20);
    e->setDate(QDate(1984, 3, 14));
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(e->text(), QStringLiteral("14.03.1984"));
    QVERIFY(e->width() >= 73);

    // Unscrolled, the cursor after the last digit stands a whole text's advance
    // right of the cursor before the first.
    const auto cursor = [e] { return e->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    e->setFocus();
    e->setCursorPosition(0);
    const int first = cursor().center().x();
    e->setCursorPosition(10);
    const int last = cursor().center().x();
    const int advance = QFontMetrics(e->font()).horizontalAdvance(e->text());
    QVERIFY2(last - first >= advance - 1,
             qPrintable(QStringLiteral("%1 of %2 pixels in view").arg(last - first).arg(advance)));
    // The cursor after the last digit is clear of the buttons.
    const QList<QToolButton *> icons = e->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(icons.size(), 1 + buttons);
    for (const QToolButton *b : icons)
        QVERIFY(cursor().right() <= b->geometry().left());
}

void TestUi::fieldMenuInRussian_data()
{
    QTest::addColumn<int>("field");   // 0 text, 1 amount, 2 date
    QTest::newRow("text") << 0;
    QTest::newRow("amount") << 1;
    QTest::newRow("date") << 2;
}

// Qt's own texts come from its Russian catalogue, loaded at the start as the program
// loads it: the right-click menu of a card's field has its items in Russian, none in
// English.
void TestUi::fieldMenuInRussian()
{
    QFETCH(int, field);
    auto t = memRow();
    SampleCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    QWidget *edit = field == 0 ? static_cast<QWidget *>(card.eNam)
                  : field == 1 ? static_cast<QWidget *>(card.eSum) : static_cast<QWidget *>(card.eDat);
    edit->setFocus();
    QStringList items;
    testkit::readPopup(&items);
    // Through the window, as the platform delivers a click: the window makes the
    // right-click a context menu request.
    QTest::mouseClick(card.windowHandle(), Qt::RightButton, {}, edit->mapTo(&card, QPoint(5, 5)));
    QTRY_VERIFY(!items.isEmpty());
    QCOMPARE(testkit::failedSteps(), 0);
    QStringList plain;   // without the accelerator marks and the shortcut behind a tab
    for (QString item : items)
        plain << item.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    const QString seen = plain.join(QStringLiteral(" | "));
    for (const char *ru : {"Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
                           "Удалить", "Выделить всё"})
        QVERIFY2(plain.contains(QString::fromUtf8(ru)), qPrintable(QString::fromUtf8(ru) + QStringLiteral(": ") + seen));
    for (const char *en : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
        QVERIFY2(!plain.contains(QLatin1String(en)), qPrintable(seen));
}

// Qt's standard buttons of a message box or a button box name themselves in Russian,
// "OK" in Cyrillic letters too.
void TestUi::standardButtonsInRussian()
{
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("Текст"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No | QMessageBox::Close
                        | QMessageBox::Save);
    QStringList seen;
    for (QAbstractButton *b : box.buttons())
        seen << QString::number(box.standardButton(b)) + QStringLiteral("=") + b->text().remove(QLatin1Char('&'));
    seen.sort();
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString &s : seen)
        QVERIFY2(!s.section(QLatin1Char('='), 1).contains(latin), qPrintable(seen.join(QStringLiteral(" | "))));
    QCOMPARE(seen.size(), 6);
}

TESTKIT_MAIN(TestUi)
#include "tst_ui.moc"
