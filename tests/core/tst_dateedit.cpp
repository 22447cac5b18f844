// The date editor typed by keys as a user types a date: over the date a card shows,
// into a field emptied with the caret left at its end, an impossible date refused as
// typed, naming the editor's caption, with the field's date from before the typing
// kept, the keyboard in the editor, the caret at the date's start and the card's
// save stopped until it is corrected; a date
// field's calendar dropped down by Ins and Alt+Down, the work-date dialog's too.
#include "core/books/z_workdate_bk.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "platform/db/memtable.h"
#include "testkit/suite.h"
#include "testkit/testkit.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTest>
#include <memory>

#ifndef Q_MOC_RUN
namespace { namespace tst_dateedit {
#endif

namespace {

// A card with a date of its row, a date of its own (as dialogs have them) and a
// text editor after each, in this tab order.
class DateCard : public Tzr_bk {
public:
    explicit DateCard(::DataSet *ds) : m_ds(ds)
    {
        int y = 10;
        auto place = [&](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            w->setGeometry(160, y, 200, 20);
            y += 30;
        };
        place(dDat = new TZRDateTimeEditEh(pBlank), "dDat");
        dDat->Caption()->CaptionField = false;
        dDat->Caption()->setCaption(QStringLiteral("Дата приема"));
        place(eNam = new TZREditEh(pBlank), "eNam");
        place(dOwn = new TZRDateTimeEditEh(pBlank), "dOwn");
        place(eDir = new TZREditEh(pBlank), "eDir");
    }
    TZRDateTimeEditEh *dDat, *dOwn;
    TZREditEh *eNam, *eDir;

protected:
    void FormShow() override
    {
        DataSet = m_ds;
        Buttons = bbSave | bbCancel;
        SetupDateEdit(dDat, QStringLiteral("DAT"), DataSource, true);
        SetupTextEdit(eNam, QStringLiteral("NAM"), DataSource, true, QString());
        SetupDateEdit(dOwn, QString(), nullptr, true);
        SetupTextEdit(eDir, QString(), nullptr, true, QString());
        Tzr_bk::FormShow();
    }

private:
    ::DataSet *m_ds;
};

std::unique_ptr<MemTable> dateRow(const QDate &d)
{
    auto t = std::make_unique<MemTable>();
    t->addField(QStringLiteral("NAM"), FieldType::String, 40);
    t->addField(QStringLiteral("DAT"), FieldType::Date);
    t->open();
    t->append();
    t->setValue(QStringLiteral("NAM"), QStringLiteral("Иванов"));
    t->setValue(QStringLiteral("DAT"), d.isValid() ? QVariant(d) : QVariant());
    t->post();
    t->edit();
    return t;
}

} // namespace

class TestDateEdit : public QObject {
    Q_OBJECT
private slots:
    void typedDates_data();
    void typedDates();
    void calendarByKeys_data();
    void calendarByKeys();
    void workDateRefusesAnImpossibleDate();
};

void TestDateEdit::typedDates_data()
{
    QTest::addColumn<bool>("bound");        // the row's date, or the dialog's own
    QTest::addColumn<QDate>("start");       // invalid: empty
    QTest::addColumn<QString>("caret");     // "home": at the first digit; "emptied": Ctrl+A, Delete, End
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leave");         // the key that leaves the editor
    QTest::addColumn<QDate>("kept");        // the editor's date afterwards (and the field's)
    QTest::addColumn<QString>("told");      // the message, none when empty
    const QDate dec1(2026, 12, 1), feb28(2019, 2, 28), apr14(2019, 4, 14), none;
    const QString wrong = QStringLiteral("Неверная дата: 31.02.2019 в поле «Дата приема»");
    // Typed over 01.12.2026 from its first digit the date passes through 31.12.2026.
    QTest::newRow("impossible over a date, Tab") << true << dec1 << "home" << "31022019" << int(Qt::Key_Tab) << dec1 << wrong;
    QTest::newRow("impossible over a date, Enter") << true << dec1 << "home" << "31022019" << int(Qt::Key_Return) << dec1
                                                   << wrong;
    QTest::newRow("impossible over a date, Down") << true << dec1 << "home" << "31022019" << int(Qt::Key_Down) << dec1
                                                  << wrong;
    QTest::newRow("impossible over a dialog's date") << false << dec1 << "home" << "31022019" << int(Qt::Key_Return)
                                                     << dec1 << QStringLiteral("Неверная дата: 31.02.2019");
    QTest::newRow("impossible into an emptied date") << true << dec1 << "emptied" << "31022019" << int(Qt::Key_Tab)
                                                     << dec1 << wrong;
    QTest::newRow("possible over a date") << true << dec1 << "home" << "28022019" << int(Qt::Key_Tab) << feb28 << "";
    QTest::newRow("emptied, caret at the end") << true << dec1 << "emptied" << "14042019" << int(Qt::Key_Tab) << apr14
                                               << "";
    QTest::newRow("dialog's date emptied, caret at the end") << false << dec1 << "emptied" << "14042019"
                                                             << int(Qt::Key_Return) << apr14 << "";
    QTest::newRow("empty, caret at the end") << true << none << "end" << "14042019" << int(Qt::Key_Return) << apr14 << "";
    QTest::newRow("incomplete into an empty date") << true << none << "end" << "1404" << int(Qt::Key_Tab) << none << "";
}

void TestDateEdit::typedDates()
{
    QFETCH(bool, bound);
    QFETCH(QDate, start);
    QFETCH(QString, caret);
    QFETCH(QString, typed);
    QFETCH(int, leave);
    QFETCH(QDate, kept);
    QFETCH(QString, told);
    Tzr_dlgAnswers answers;
    auto t = dateRow(start);
    DateCard card(t.get());
    card.show();
    QVERIFY(QTest::qWaitForWindowActive(&card));
    TZRDateTimeEditEh *d = bound ? card.dDat : card.dOwn;
    QWidget *next = bound ? static_cast<QWidget *>(card.eNam) : card.eDir;
    if (!bound)
        d->setDate(start);
    // Entered by Tab from the editor before it, as a user comes into it.
    QWidget *before = d->previousInFocusChain();
    while (before != d && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    before->setFocus();
    testkit::key(&card, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d);
    if (caret == QLatin1String("home")) {
        testkit::key(&card, Qt::Key_Home);
    } else if (caret == QLatin1String("emptied")) {
        testkit::key(&card, Qt::Key_A, Qt::ControlModifier);
        testkit::key(&card, Qt::Key_Delete);
        testkit::key(&card, Qt::Key_End);
    } else {
        testkit::key(&card, Qt::Key_End);
    }
    testkit::type(&card, typed);
    testkit::key(&card, leave);

    QCOMPARE(answers.Seen.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QCOMPARE(answers.Seen[0].Text2, told);
    // A date told impossible stays as typed; the field keeps its date from before.
    if (told.isEmpty())
        QCOMPARE(d->date(), kept);
    else
        QCOMPARE(d->text(), QStringLiteral("31.02.2019"));
    if (bound)
        QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), kept);
    // A date told impossible keeps the keyboard to be corrected; any other is left.
    QCOMPARE(QApplication::focusWidget(), told.isEmpty() ? next : static_cast<QWidget *>(d));
    if (!told.isEmpty()) {
        // The card's save meets it first: told again, nothing saved, the typing kept.
        testkit::key(&card, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen[1].Text2, told);
        QVERIFY(card.isVisible());
        QCOMPARE(d->text(), QStringLiteral("31.02.2019"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d));
        if (bound)
            QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), kept);
        // The typed date is corrected over it from its start, and the corrected date kept.
        QCOMPARE(d->cursorPosition(), 0);
        testkit::type(&card, QStringLiteral("28022019"));
        testkit::key(&card, leave);
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(d->date(), QDate(2019, 2, 28));
        if (bound)
            QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), QDate(2019, 2, 28));
        QCOMPARE(QApplication::focusWidget(), next);
    }
    card.aCancel->trigger();
}

void TestDateEdit::calendarByKeys_data()
{
    QTest::addColumn<bool>("workDate");     // the work-date dialog, or a card's date
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::newRow("work date, Ins") << true << int(Qt::Key_Insert) << int(Qt::NoModifier);
    QTest::newRow("work date, Alt+Down") << true << int(Qt::Key_Down) << int(Qt::AltModifier);
    QTest::newRow("card's date, Ins") << false << int(Qt::Key_Insert) << int(Qt::NoModifier);
    QTest::newRow("card's date, Alt+Down") << false << int(Qt::Key_Down) << int(Qt::AltModifier);
}

// The key drops the calendar down; a day chosen in it by the arrows and Enter is the
// editor's date, and the keyboard is back in the editor.
void TestDateEdit::calendarByKeys()
{
    QFETCH(bool, workDate);
    QFETCH(int, key);
    QFETCH(int, mods);
    auto t = dateRow(QDate(2019, 4, 14));
    std::unique_ptr<Tzr_bk> dialog;
    TZRDateTimeEditEh *d = nullptr;
    if (workDate) {
        auto *w = new Tz_WorkDate_bk;
        d = w->dWorkDate;
        dialog.reset(w);
    } else {
        auto *c = new DateCard(t.get());
        d = c->dDat;
        dialog.reset(c);
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    d->setFocus();
    d->setDate(QDate(2019, 4, 14));
    testkit::key(dialog.get(), key, Qt::KeyboardModifiers(mods));
    QVERIFY(d->isCalendarOpen());
    QCOMPARE(d->calendar()->selectedDate(), QDate(2019, 4, 14));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!d->isCalendarOpen());
    QCOMPARE(d->date(), QDate(2019, 4, 15));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d));
    if (!workDate)
        QCOMPARE(t->value(QStringLiteral("DAT")).toDate(), QDate(2019, 4, 15));
    dialog->aCancel->trigger();
}

// In the work-date dialog Return saves at once (its one editor): an impossible date
// is told as such and stays as typed, the dialog open; Return again tells it again,
// and the date corrected is saved.
void TestDateEdit::workDateRefusesAnImpossibleDate()
{
    Tzr_dlgAnswers answers;
    Tz_WorkDate_bk bk;
    bk.show();
    QVERIFY(QTest::qWaitForWindowActive(&bk));
    bk.dWorkDate->setDate(QDate(2026, 12, 1));
    bk.dWorkDate->setFocus();
    testkit::key(&bk, Qt::Key_Home);
    testkit::type(&bk, QStringLiteral("31022019"));
    testkit::key(&bk, Qt::Key_Return);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Неверная дата: 31.02.2019"));
    QVERIFY(bk.isVisible());
    QCOMPARE(bk.dWorkDate->text(), QStringLiteral("31.02.2019"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bk.dWorkDate));
    testkit::key(&bk, Qt::Key_Return);
    QCOMPARE(answers.Seen.size(), 2);
    QVERIFY(bk.isVisible());
    QCOMPARE(bk.dWorkDate->text(), QStringLiteral("31.02.2019"));
    testkit::key(&bk, Qt::Key_Home);
    testkit::type(&bk, QStringLiteral("28022019"));
    testkit::key(&bk, Qt::Key_Return);        // the corrected date is saved
    QCOMPARE(bk.result(), int(Tzr_bk::mrOk));
    QCOMPARE(bk.dWorkDate->date(), QDate(2019, 2, 28));
    QCOMPARE(answers.Seen.size(), 2);
}

TESTKIT_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
#ifndef Q_MOC_RUN
} }
#endif
