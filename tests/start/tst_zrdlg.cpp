// Message dialogs through the real event loop (keys and clicks on the shown dialog),
// the test answers, the placing rule and the synthetic key presses.
#include "core/appinfo.h"
#include "core/zr_dlg.h"
#include "core/zrlog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {
// Runs `act` on the dialog once it is shown and active.
void whenShown(std::function<void(Tzr_dlg *)> act)
{
    // The calls under test block in the dialog's own event loop, so `act` has to be armed before
    // them; the ticks then arrive inside that loop. The timer has no parent and frees itself after
    // its one successful tick.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        Tzr_dlg *d = Tzr_dlg::Current();
        // Being visible is not enough: the actions send keys to QApplication::focusWidget(), which
        // lies in the dialog only once its window is active.
        if (!d || !d->isVisible() || QApplication::activeWindow() != d)
            return;
        // Stopped before `act` runs, since `act` may process events and a further tick would run
        // it twice. Deletion is deferred because this lambda, with its captures, belongs to the
        // timer's own connection.
        timer->stop();
        timer->deleteLater();
        act(d);
    });
    timer->start();
}

// A missing file and an empty one both give an empty list. The newline that ends the last line
// adds no entry, while blank lines inside the text are kept: "a\n\nb\n" gives "a", "", "b".
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString s = QString::fromUtf8(f.readAll());
    QStringList lines = s.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Records key events without consuming them: the filter returns false, so the watched widget still
// gets each one. `keys` and `mods` run in parallel, one index for one event, and have to be
// cleared together.
class KeyRecorder : public QObject {
public:
    QList<QPair<QEvent::Type, int>> keys;
    QList<Qt::KeyboardModifiers> mods;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && o->isWidgetType()) {
            auto *k = static_cast<QKeyEvent *>(e);
            keys.append({e->type(), k->key()});
            mods.append(k->modifiers());
        }
        return false;
    }
};
}

// Qt Test runs initTestCase first, then the other slots in their order here; a slot ending in
// _data supplies the rows for the function it is named after.
class TstZrDlg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void questionAnswers_data();
    void questionAnswers();
    void infoAndErrorCloseWithEscAndButton_data();
    void infoAndErrorCloseWithEscAndButton();
    void singleLineFillsPanel();
    void errorMarkerAndLog();
    void errorWithoutExceptionLogsNothing();
    void testAnswersRecordAndQueue();
    void placing_data();
    void placing();
    void keyStrokes_data();
    void keyStrokes();
    void keysFollowTheFocusAtDelivery();

private:
    // Serves as the program directory for the whole run and is deleted with the test object, so it
    // outlives every test function.
    QTemporaryDir m_dir;
};

void TstZrDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetProgramDir(m_dir.path());
    // The leading and doubled spaces are deliberate input: errorMarkerAndLog expects the title in
    // the log with its spacing unchanged.
    SetApplicationTitle(QStringLiteral("  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка"));
}

void TstZrDlg::questionAnswers_data()
{
    // 0 focuses Да and 1 focuses Нет. Esc must mean "no" under either focus, and so must closing
    // the window even with Да focused.
    QTest::addColumn<int>("focusButton");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Enter on Нет") << 1 << "enter" << false;
    QTest::newRow("Enter on Да") << 0 << "enter" << true;
    QTest::newRow("Esc with Да focused") << 0 << "esc" << false;
    QTest::newRow("Esc with Нет focused") << 1 << "esc" << false;
    QTest::newRow("title bar close") << 0 << "close" << false;
    // Both click rows focus the button that is not clicked, so an answer taken from the focus
    // instead of the click would fail.
    QTest::newRow("click Да") << 1 << "yes" << true;
    QTest::newRow("click Нет") << 0 << "no" << false;
}

void TstZrDlg::questionAnswers()
{
    QFETCH(int, focusButton);
    QFETCH(QString, action);
    QFETCH(bool, expected);
    QWidget host;
    host.resize(400, 300);
    host.show();
    // The lambda only stores what it sees, and the checks follow after AskYesNo. A failing
    // QCOMPARE inside it would return from the lambda alone, before the dialog was closed, and the
    // call would go on blocking.
    QString focused;
    bool yesShown = false, readyHidden = false;
    whenShown([&](Tzr_dlg *d) {
        if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()))
            focused = b->text();
        yesShown = d->bYes->isVisible() && d->bNo->isVisible();
        readyHidden = !d->bReady->isVisible();
        if (action == "enter")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (action == "esc")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (action == "close")
            d->close();
        else if (action == "yes")
            QTest::mouseClick(d->bYes, Qt::LeftButton);
        else
            QTest::mouseClick(d->bNo, Qt::LeftButton);
    });
    const bool answer = AskYesNo("", "Завершить работу", "", quint8(focusButton), 0, &host);
    QCOMPARE(answer, expected);
    QVERIFY(yesShown);
    QVERIFY(readyHidden);
    QCOMPARE(focused, focusButton == 0 ? QString("Да") : QString("Нет"));
    // The pointer must be cleared once the dialog is gone, because whenShown takes whatever
    // Current() returns as the dialog to act on.
    QCOMPARE(Tzr_dlg::Current(), nullptr);
}

void TstZrDlg::infoAndErrorCloseWithEscAndButton_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("esc");
    QTest::newRow("info Esc") << false << true;
    QTest::newRow("info button") << false << false;
    QTest::newRow("error Esc") << true << true;
    QTest::newRow("error button") << true << false;
}

void TstZrDlg::infoAndErrorCloseWithEscAndButton()
{
    QFETCH(bool, error);
    QFETCH(bool, esc);
    QString caption, focusedText;
    bool onlyReady = false;
    // -1 stands for "finished was never emitted", so a missing signal cannot pass for a real
    // result.
    int result = -1;
    whenShown([&](Tzr_dlg *d) {
        caption = d->bReady->text();
        onlyReady = d->bReady->isVisible() && !d->bYes->isVisible() && !d->bNo->isVisible();
        if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()))
            focusedText = b->text();
        // ShowError and ShowInfo hand back no result here, so it is taken from the signal. The
        // connection comes before the key press because that press closes the dialog.
        QObject::connect(d, &QDialog::finished, [&](int r) { result = r; });
        if (esc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    if (error)
        ShowError("Ошибка уникальности");
    else
        ShowInfo("", "Файл создан", "");
    const QString expectedCaption = error ? "Отмена" : "Закрыть";
    QCOMPARE(caption, expectedCaption);
    QCOMPARE(focusedText, expectedCaption);
    QVERIFY(onlyReady);
    // Esc yields mrNo although no Нет button is visible; Enter on the single focused button yields
    // mrOk.
    QCOMPARE(result, esc ? int(Tzr_dlg::mrNo) : int(Tzr_dlg::mrOk));
}

void TstZrDlg::singleLineFillsPanel()
{
    // The dialog is never shown: ShowTexts alone does the layout. Calling it twice on one object
    // checks that adding Text1 undoes the full-panel geometry of the single line.
    Tzr_dlg d;
    d.Mode = 2;
    d.Text2 = "Одна строка";
    d.ShowTexts();
    QCOMPARE(d.lText2->geometry(), d.pText->rect());
    QVERIFY(d.lText2->alignment() & Qt::AlignHCenter);
    QVERIFY(d.lText2->alignment() & Qt::AlignVCenter);
    d.Text1 = "Первая";
    d.ShowTexts();
    QCOMPARE(d.lText2->geometry(), QRect(6, 27, 370, 17));
    // The placing rows compute their expected positions from this size, so a change here has to be
    // carried over to them.
    QCOMPARE(d.size(), QSize(388, 108));
}

void TstZrDlg::errorMarkerAndLog()
{
    QFile::remove(MainLog().FilePath());
    // Lines of an earlier run stay in front.
    {
        // The enclosing block closes the file, which flushes the line before ShowError appends to
        // the same log.
        QFile f(MainLog().FilePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("earlier run\n");
    }
    QString shown;
    int linesWhileOpen = -1;
    whenShown([&](Tzr_dlg *d) {
        shown = d->lText2->text();
        linesWhileOpen = readLines(MainLog().FilePath()).size();
        QTest::mouseClick(d->bReady, Qt::LeftButton);
    });
    const std::runtime_error e("lock conflict on no wait transaction");
    // The log header has minute precision and the minute may turn while the dialog is open:
    // started at 10:59:59, it may be stamped 10-59 or 11-00. Times from both sides of the call are
    // therefore accepted.
    const QDateTime before = QDateTime::currentDateTime();
    // Everything up to and including the first "Exception 1." is dropped from the shown text; the
    // second occurrence must stay, so the cut is made once and from the front.
    ShowError("Unhandled Exception 1.Деление Exception 1. на ноль", &e);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(shown, QString("Деление Exception 1. на ноль"));
    QCOMPARE(linesWhileOpen, 1);   // the block is written after the dialog closed
    const QStringList lines = readLines(MainLog().FilePath());
    // One earlier line plus a block of seven: a blank line, a rule, title with time, a rule, the
    // heading, the exception's what() and a closing rule. The text shown in the dialog is not part
    // of the block.
    QCOMPARE(lines.size(), 8);
    const QString rule(50, '=');
    QCOMPARE(lines[0], QString("earlier run"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], rule);
    const QString title = "  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка ";
    QVERIFY(lines[3] == title + before.toString("(yyyy-MM-dd_hh-mm)")
            || lines[3] == title + after.toString("(yyyy-MM-dd_hh-mm)"));
    QCOMPARE(lines[4], rule);
    QCOMPARE(lines[5], QString("Исключение: "));
    QCOMPARE(lines[6], QString("lock conflict on no wait transaction"));
    QCOMPARE(lines[7], rule);
}

void TstZrDlg::errorWithoutExceptionLogsNothing()
{
    // An earlier test may have left a log, which would make the check for its absence meaningless.
    QFile::remove(MainLog().FilePath());
    // While this object lives, dialog calls return at once and are recorded in Seen, so no
    // whenShown is needed.
    Tzr_dlgAnswers answers;
    ShowError("Повтор");
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QString("Повтор"));
    QVERIFY(!QFile::exists(MainLog().FilePath()));
}

void TstZrDlg::testAnswersRecordAndQueue()
{
    Tzr_dlgAnswers answers;
    // Queued answers are used in the order pushed and outrank the focus: mrYes answers a question
    // with Нет focused, mrCancel one with Да focused.
    answers.Push(Tzr_dlg::mrYes);
    answers.Push(Tzr_dlg::mrCancel);
    QVERIFY(AskYesNo("a", "b", "c", 1, 0, nullptr));
    QVERIFY(!AskYesNo("", "Удалить?", "", 0, 0, nullptr));
    // Queue empty: the focused button answers, as Enter would.
    QVERIFY(AskYesNo("", "x", "", 0, 0, nullptr));
    QVERIFY(!AskYesNo("", "x", "", 1, 0, nullptr));
    ShowInfo("", "Готово", "");
    QCOMPARE(answers.Seen.size(), 5);
    QCOMPARE(answers.Seen[0].Text1, QString("a"));
    QCOMPARE(answers.Seen[0].Text3, QString("c"));
    QCOMPARE(answers.Seen[0].Mode, quint8(0));
    QCOMPARE(answers.Seen[0].FocusButton, quint8(1));
    QCOMPARE(answers.Seen[4].Mode, quint8(2));
    QCOMPARE(answers.Pending(), 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!w->isVisible());
}

void TstZrDlg::placing_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QSize>("controlSize");
    QTest::addColumn<QPoint>("expected");   // relative to the control's client origin
    // Dialog 388 x 108.
    QTest::newRow("centred") << 0 << QSize(600, 400) << QPoint((600 - 388) / 2, (400 - 108) / 2);
    // Align 1 leaves 11 pixels between the right edges: x = 600 - 388 - 11 = 201, y = 292 / 2 =
    // 146.
    QTest::newRow("right aligned") << 1 << QSize(600, 400) << QPoint(600 - 388 - 11, (400 - 108) / 2);
    // Odd and negative halves truncate toward zero, not down.
    QTest::newRow("small control") << 0 << QSize(101, 51) << QPoint((101 - 388) / 2, (51 - 108) / 2);
    // A dialog larger than the control is not pushed back inside it: x is -298. For y, -57 / 2
    // gives -28, where rounding down would give -29.
    QTest::newRow("small control right") << 1 << QSize(101, 51) << QPoint(101 - 388 - 11, -28);
}

void TstZrDlg::placing()
{
    QFETCH(int, align);
    QFETCH(QSize, controlSize);
    QFETCH(QPoint, expected);
    QCOMPARE((101 - 388) / 2, -143);   // what "truncated toward zero" means
    QWidget top;
    top.setGeometry(30, 40, 900, 700);
    auto *control = new QWidget(&top);
    control->setGeometry(17, 23, controlSize.width(), controlSize.height());
    top.show();
    // Global coordinates are compared below, so the window must have reached its place on the
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    Tzr_dlg d;
    PlaceOverControl(&d, control, align);
    QCOMPARE(d.pos(), control->mapToGlobal(QPoint(0, 0)) + expected);
    // Any other Align keeps Left.
    d.move(5, 5);
    // Only x is left alone; y is still centred over the control.
    PlaceOverControl(&d, control, 2);
    QCOMPARE(d.x(), 5);
    QCOMPARE(d.y(), control->mapToGlobal(QPoint(0, 0)).y() + expected.y());
    // The question goes where the rule says.
    Tzr_dlgAnswers answers;
    AskYesNo("", "?", "", 1, quint8(align), control);
    QCOMPARE(answers.Seen.at(0).Geometry.topLeft(), control->mapToGlobal(QPoint(0, 0)) + expected);
}

void TstZrDlg::keyStrokes_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -2;
    QTest::newRow("one") << 1;
    QTest::newRow("three") << 3;
}

void TstZrDlg::keyStrokes()
{
    QFETCH(int, count);
    QWidget w;
    auto *edit = new QLineEdit(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Installed only after the window is active and the edit focused, so that only the synthetic
    // keys are recorded.
    KeyRecorder rec;
    edit->installEventFilter(&rec);
    SendKeyStrokes(Qt::Key_Down, count);
    // The keys wait in the event queue until it is processed; keysFollowTheFocusAtDelivery depends
    // on the same delay.
    QCoreApplication::processEvents();
    // Each stroke is a press and a release, so 3 gives 6 events with presses at even indexes; a
    // negative count sends nothing, like zero.
    QCOMPARE(rec.keys.size(), qMax(0, count) * 2);
    for (int i = 0; i < rec.keys.size(); ++i) {
        QCOMPARE(rec.keys[i].first, i % 2 ? QEvent::KeyRelease : QEvent::KeyPress);
        QCOMPARE(rec.keys[i].second, int(Qt::Key_Down));
    }
    // A held Alt is in the modifiers of the keys that follow, until released.
    rec.keys.clear();
    rec.mods.clear();
    SendKeyDown(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Right, 1);
    SendKeyUp(Qt::Key_Alt);
    SendKeyStrokes(Qt::Key_Right, 1);
    QCoreApplication::processEvents();
    // The order is Alt press, Right press, Right release, Alt release, Right press, Right release.
    // Index 1 is therefore the press under Alt and index 4 the press after its release.
    QCOMPARE(rec.keys.size(), 6);
    QVERIFY(rec.mods[1] & Qt::AltModifier);
    QVERIFY(!(rec.mods[4] & Qt::AltModifier));
}

void TstZrDlg::keysFollowTheFocusAtDelivery()
{
    // Esc sent by a window that then opens a dialog reaches the dialog, as a key in
    // the system queue would: this is how a card closes itself when nothing was chosen.
    QWidget w;
    auto *edit = new QLineEdit(&w);
    w.show();
    edit->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Tzr_dlg d;
    d.Mode = 2;
    d.FocusButton = 2;
    d.Text2 = "Esc";
    // The key is still queued when ShowModal starts its loop, which delivers it to the dialog.
    // Delivered at once, it would go to the edit and nothing would close the dialog.
    SendKeyStrokes(Qt::Key_Escape, 1);   // sent while the edit has the focus
    QCOMPARE(d.ShowModal(), int(Tzr_dlg::mrNo));
    QCOMPARE(edit->text(), QString());
}

QTEST_MAIN(TstZrDlg)
#include "tst_zrdlg.moc"
