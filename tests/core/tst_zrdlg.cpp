// Message dialogs through the real event loop (keys and clicks on the shown dialog),
// the test answers, the placing rule and the synthetic key presses.
#include "core/appinfo.h"
#include "core/zr_dlg.h"
#include "core/zrapplication.h"
#include "core/zrlog.h"
#include "testkit/layout.h"
#include "testkit/mainwindow.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QTest>
#include <QTextLayout>
#include <QThread>
#include <functional>
#include <stdexcept>

namespace {
// Runs `act` on the dialog once it is shown and active.
void whenShown(std::function<void(Tzr_dlg *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        Tzr_dlg *d = Tzr_dlg::Current();
        if (!d || !d->isVisible() || QApplication::activeWindow() != d)
            return;
        timer->stop();
        timer->deleteLater();
        act(d);
    });
    timer->start();
}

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

class TstZrDlg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void questionAnswers_data();
    void questionAnswers();
    void infoAndErrorCloseWithEscAndButton_data();
    void infoAndErrorCloseWithEscAndButton();
    void singleLineFillsPanel();
    void commandOptionsStayWhole_data();
    void commandOptionsStayWhole();
    void longTextsStayReadable_data();
    void longTextsStayReadable();
    void longLinesWrapWithinTheMainWindow_data();
    void longLinesWrapWithinTheMainWindow();
    void messagesKeepMarginsOnScreen_data();
    void messagesKeepMarginsOnScreen();
    void plainMessageHasOk();
    void errorMarkerAndLog();
    void errorWithoutExceptionLogsNothing();
    void testAnswersRecordAndQueue();
    void placing_data();
    void placing();
    void keyStrokes_data();
    void keyStrokes();
    void keysBelongToTheirWindow_data();
    void keysBelongToTheirWindow();
    void escapeReachesTheCardBelowAClosedPicker();
    void untitledWindowsShowABlankTitle();

private:
    QTemporaryDir m_dir;
};

void TstZrDlg::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetProgramDir(m_dir.path());
    SetApplicationTitle(QStringLiteral("  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка"));
}

void TstZrDlg::questionAnswers_data()
{
    QTest::addColumn<int>("focusButton");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Enter on Нет") << 1 << "enter" << false;
    QTest::newRow("Enter on Да") << 0 << "enter" << true;
    QTest::newRow("Esc with Да focused") << 0 << "esc" << false;
    QTest::newRow("Esc with Нет focused") << 1 << "esc" << false;
    QTest::newRow("title bar close") << 0 << "close" << false;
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
    int result = -1;
    whenShown([&](Tzr_dlg *d) {
        caption = d->bReady->text();
        onlyReady = d->bReady->isVisible() && !d->bYes->isVisible() && !d->bNo->isVisible();
        if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()))
            focusedText = b->text();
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
    QCOMPARE(result, esc ? int(Tzr_dlg::mrNo) : int(Tzr_dlg::mrOk));
}

void TstZrDlg::singleLineFillsPanel()
{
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
    QCOMPARE(d.size(), QSize(388, 108));
}

void TstZrDlg::commandOptionsStayWhole_data()
{
    QTest::addColumn<QString>("text");   // "%1" where the moving name stands
    QTest::newRow("a command's option")
        << "Архивная копия программы /tmp/%1 удалена не вся: не удалось удалить data/ (каталог защищен от "
           "изменения и удаления: снять защиту может администратор компьютера (chattr -i)). Копия остается в "
           "списке: когда причина будет устранена, удалите ее снова";
    QTest::newRow("a file's name with hyphens")
        << "Файл не создан\nНе удалось записать файл /tmp/%1/ПФР_087-105-012345_087105_СЗВ-М_20170405_"
           "6f1c2a44-8b7d-4e0b-9a1c-3d5e7f9a0b1c.xml: на диске нет места";
}

// A cause that names a command ("chattr -i") never breaks at the option's hyphen,
// before it or after it, nor a file's name at a hyphen of its own ("СЗВ-" / "М_"),
// wherever the text puts it on its line: the folder's name moves it letter by letter
// across the label's width.
void TstZrDlg::commandOptionsStayWhole()
{
    QFETCH(QString, text);
    for (int n = 0; n < 90; ++n) {
        Tzr_dlg d;
        d.Mode = 2;
        d.Text2 = text.arg(QString(n, QLatin1Char('x')));
        d.ShowTexts();
        // The lines as the label wraps its text at its width.
        QTextLayout layout(d.lText2->text(), d.lText2->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(d.lText2->contentsRect().width());
            lines << d.lText2->text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060)).remove(QChar(0x200B)).trimmed();
        }
        layout.endLayout();
        QVERIFY(lines.size() > 1);
        for (const QString &line : lines)
            QVERIFY2(!line.endsWith("-") && !line.startsWith("-"), qPrintable(lines.join(" | ")));
    }
}

namespace {
QString reasons(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1. Сотрудник %1: Иванов-%1 Иван Петрович, СНИЛС 112-233-445 00 не проходит проверку").arg(i);
    return lines.join(QLatin1Char('\n'));
}

QString longServerText()
{
    const QString sentence = QStringLiteral("Dynamic SQL Error SQL error code = -303 arithmetic exception, numeric "
                                            "overflow, or string truncation string right truncation ");
    return sentence.repeated(8) + QLatin1Char('\n') + sentence.repeated(5) + QLatin1Char('\n') + sentence;
}
}

void TstZrDlg::longTextsStayReadable_data()
{
    QTest::addColumn<QString>("how");      // info | error | question
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("text3");
    QTest::addColumn<bool>("standard");    // keeps the 388 x 108 layout
    QTest::newRow("short info") << "info" << "" << "Файл создан" << "" << true;
    QTest::newRow("three short lines") << "question" << "Удалить" << "запись" << "?" << true;
    QTest::newRow("refusal with 30 reasons") << "info" << "Файл не создан: данные не пройдут проверку ПФР"
                                             << "= Запрет =" << reasons(30) << false;
    QTest::newRow("refusal with 80 reasons") << "info" << "Файл не создан: данные не пройдут проверку ПФР"
                                             << "= Запрет =" << reasons(80) << false;
    QTest::newRow("very long lines") << "error" << "" << longServerText() << "" << false;
    QTest::newRow("two lines in the middle") << "error" << "" << "Ошибки при подготовке отчета:\nнет поля NAM" << "" << true;
    QTest::newRow("unbreakable line") << "error" << ""
                                      << "Файл не записан: /home/user/" + QString(400, QLatin1Char('x')) + "/report.pdf"
                                      << "" << false;
    QTest::newRow("long question") << "question" << QString(3, QLatin1Char(' ')) + reasons(3) << "Продолжить?" << "" << false;
}

void TstZrDlg::longTextsStayReadable()
{
    QFETCH(QString, how);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QString, text3);
    QFETCH(bool, standard);
    // A control near the screen's bottom-right corner: a dialog placed over it must
    // still come up inside the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget host;
    host.setGeometry(area.right() - 150, area.bottom() - 100, 120, 80);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    bool checked = false;
    whenShown([&](Tzr_dlg *d) {
        auto done = qScopeGuard([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
        // Every message is kept inside the screen.
        QVERIFY2(area.contains(d->frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                 .arg(d->frameGeometry().x()).arg(d->frameGeometry().y())
                 .arg(d->frameGeometry().width()).arg(d->frameGeometry().height())));
        QVERIFY(d->rect().contains(d->pEnd->geometry()));
        QPushButton *button = how == "question" ? d->bNo : d->bReady;
        QVERIFY(button->isVisible());
        QVERIFY(d->pEnd->rect().contains(button->geometry()));

        QScrollArea *area2 = d->sbText;
        QWidget *view = area2->viewport();
        for (QLabel *l : {d->lText1, d->lText2, d->lText3}) {
            if (l->text().isEmpty())
                continue;
            QVERIFY(l->isVisible());
            // Nothing cut: the label is as high as its wrapped text, as wide as its
            // longest word, and lies inside the scrolled panel.
            QVERIFY2(l->height() >= l->heightForWidth(l->width()),
                     qPrintable(QString("%1: %2 < %3").arg(l->objectName()).arg(l->height()).arg(l->heightForWidth(l->width()))));
            const QFontMetrics fm(l->font());
            // A folder path breaks after its folders' names (a zero-width space).
            for (const QString &word : l->text().split(QRegularExpression("[\\s\u200B]+"), Qt::SkipEmptyParts))
                QVERIFY(fm.horizontalAdvance(word) <= l->width());
            QVERIFY(d->pText->rect().contains(l->geometry()));
            // Every line of it can be brought into view, both of its ends.
            const int step = fm.lineSpacing();
            for (int y = l->y(); y + step <= l->geometry().bottom() + 1; y += step) {
                for (int x : {l->x(), l->geometry().right()}) {
                    area2->ensureVisible(x, y + step / 2, 1, step / 2);
                    const QRect line(d->pText->mapTo(view, QPoint(x, y)), QSize(1, step));
                    QVERIFY2(view->rect().contains(line),
                             qPrintable(QString("%1 line at %2,%3 not reachable: seen at %4,%5 in %6x%7, panel %8x%9")
                                        .arg(l->objectName()).arg(x).arg(y).arg(line.x()).arg(line.y())
                                        .arg(view->width()).arg(view->height())
                                        .arg(d->pText->width()).arg(d->pText->height())));
                }
            }
        }
        // With no scroll bar the whole panel is on view.
        if (!area2->verticalScrollBar()->isVisible())
            QVERIFY(d->pText->height() <= view->height());
        if (!area2->horizontalScrollBar()->isVisible())
            QVERIFY(d->pText->width() <= view->width());
        QCOMPARE(d->Grown(), !standard);
        if (standard)
            QCOMPARE(d->size(), QSize(388, 108));
        else
            QVERIFY(d->height() > 108 || d->width() > 388);
        checked = true;
    });
    if (how == "info")
        ShowInfo(text1, text2, text3, &host);
    else if (how == "error")
        ShowError(text2);
    else
        AskYesNo(text1, text2, text3, 1, 0, &host);
    QVERIFY(checked);
}

void TstZrDlg::longLinesWrapWithinTheMainWindow_data()
{
    QTest::addColumn<QString>("how");      // info | error
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("text3");
    QTest::newRow("tax RSV refusal of its activity code")
        << "info" << "Файл не создан: данные не пройдут проверку ИФНС" << "= Запрет ="
        << "ОКВЭД (ОКВЭД2) \"62.0\": нужен код вида NN, NN.N, NN.NN, NN.NN.N или NN.NN.NN; впишите его в "
           "\"ОКВЭД /2\" организации (Справочники - Организация): отчет без верного кода получает код "
           "организации при формировании";
    QTest::newRow("refused 2-NDFL load")
        << "error" << ""
        << "Файл не загружен: /home/бухгалтерия/Отчетность за 2016 год/buffer/NO_NDFL2_7700_7701_"
           "7701234560770101001_20160301_0F8FAD5B-D9CB-469F-A165-70867728950E.xml, строка 32: файл оборван: "
           "неожиданный конец документа"
        << "";
    QTest::newRow("long question") << "question" << "" << QString("Удалить отчет за 2016 год вместе со всеми "
                                                                  "справками о доходах физических лиц, ").repeated(3)
                                   << "";
}

// A line longer than the main window wraps within the main window's width, a folder
// path after its folders' names: nothing to scroll sideways, no word cut, the box no
// wider than the window the user works in (narrower than the screen here).
void TstZrDlg::longLinesWrapWithinTheMainWindow()
{
    QFETCH(QString, how);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QString, text3);
    testkit::StandInMain main(QDate(2017, 3, 1), QSize(640, 480));
    SetMainWindow(&main);
    const auto restore = qScopeGuard([] { SetMainWindow(nullptr); });
    QStringList faults{QStringLiteral("not shown")};
    whenShown([&](Tzr_dlg *d) {
        faults = testkit::shownWholeFaults(d, main.FrameGeometry());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    if (how == "info")
        ShowInfo(text1, text2, text3, nullptr);
    else if (how == "error")
        ShowError(text2);
    else
        AskYesNo(text1, text2, text3, 1, 0, nullptr);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TstZrDlg::messagesKeepMarginsOnScreen_data()
{
    QTest::addColumn<QString>("how");      // info over the card | error over the window in use
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("corner");       // of the screen the card stands in: 0 top left, 1 top right, 2 bottom left, 3 bottom right
    const QList<QPair<QString, QString>> messages = {
        {"error", "База данных не найдена: /home/бухгалтерия/Отчетность за 2016 год/data/vertan.fdb"},
        {"info", "Число 123 456 789 012,34 не помещается в поле: Начислено страховых взносов на обязательное "
                 "социальное страхование, в том числе за последние три месяца отчетного периода"},
        {"info", QStringLiteral("Файл не загружен: строка %1 файла не читается, ").arg(17).repeated(12)},
    };
    const char *corners[] = {"top left", "top right", "bottom left", "bottom right"};
    for (int m = 0; m < messages.size(); ++m)
        for (int c = 0; c < 4; ++c)
            QTest::addRow("%s %d, card at the %s", qPrintable(messages[m].first), m, corners[c])
                << messages[m].first << messages[m].second << c;
}

// A long message over a small card in a corner of the screen: the whole box on the
// screen, its text clear of both sides of the box (a margin, not edge to edge).
void TstZrDlg::messagesKeepMarginsOnScreen()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(int, corner);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog card;
    card.setFixedSize(180, 90);
    card.move(corner % 2 ? area.right() + 1 - card.width() : area.left(),
              corner / 2 ? area.bottom() + 1 - card.height() : area.top());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    testkit::activate(&card);
    QStringList faults{QStringLiteral("not shown")};
    whenShown([&](Tzr_dlg *d) {
        faults.clear();
        if (!area.contains(d->frameGeometry()))
            faults << QStringLiteral("box %1,%2 %3x%4 beyond the screen %5x%6")
                          .arg(d->frameGeometry().x()).arg(d->frameGeometry().y())
                          .arg(d->frameGeometry().width()).arg(d->frameGeometry().height())
                          .arg(area.width()).arg(area.height());
        const QImage shot = d->grab().toImage();
        const testkit::Ink ink = testkit::inkIn(shot, QRect(0, 0, d->width(), d->pEnd->y()));
        const int least = 10;
        if (ink.left < least || ink.right > d->width() - 1 - least)
            faults << QStringLiteral("text from %1 to %2 in a box %3 wide").arg(ink.left).arg(ink.right).arg(d->width());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    if (how == "info")
        ShowInfo(QString(), text, QString(), &card);
    else
        ShowError(text);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TstZrDlg::plainMessageHasOk()
{
    QString caption, title = "-";
    int result = -1;
    whenShown([&](Tzr_dlg *d) {
        caption = d->bReady->text();
        title = d->windowTitle();
        QObject::connect(d, &QDialog::finished, [&](int r) { result = r; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ShowMessage("lock conflict on no wait transaction");
    QCOMPARE(caption, QString("OK"));
    QCOMPARE(title, QString());
    QCOMPARE(result, int(Tzr_dlg::mrOk));
}

void TstZrDlg::errorMarkerAndLog()
{
    QFile::remove(MainLog().FilePath());
    // Lines of an earlier run stay in front.
    {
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
    const QDateTime before = QDateTime::currentDateTime();
    ShowError("Unhandled Exception 1.Деление Exception 1. на ноль", &e);
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(shown, QString("Деление Exception 1. на ноль"));
    QCOMPARE(linesWhileOpen, 1);   // the block is written after the dialog closed
    const QStringList lines = readLines(MainLog().FilePath());
    QCOMPARE(lines.size(), 9);
    const QString rule(50, '=');
    QCOMPARE(lines[0], QString("earlier run"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], rule);
    const QString title = "  ZR · ПФР  ФСС  НДФЛ    ООО Ромашка ";
    QVERIFY(lines[3] == title + before.toString("(yyyy-MM-dd_hh-mm)")
            || lines[3] == title + after.toString("(yyyy-MM-dd_hh-mm)"));
    QCOMPARE(lines[4], rule);
    QCOMPARE(lines[5], QString("Исключение: "));
    // What the user read first, the exception's own words after it.
    QCOMPARE(lines[6], QString("Деление Exception 1. на ноль"));
    QCOMPARE(lines[7], QString("Подробности: lock conflict on no wait transaction"));
    QCOMPARE(lines[8], rule);
}

void TstZrDlg::errorWithoutExceptionLogsNothing()
{
    QFile::remove(MainLog().FilePath());
    Tzr_dlgAnswers answers;
    ShowError("Повтор");
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QString("Повтор"));
    QVERIFY(!QFile::exists(MainLog().FilePath()));
}

void TstZrDlg::testAnswersRecordAndQueue()
{
    Tzr_dlgAnswers answers;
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
    QTest::newRow("right aligned") << 1 << QSize(600, 400) << QPoint(600 - 388 - 11, (400 - 108) / 2);
    // Odd and negative halves truncate toward zero, not down.
    QTest::newRow("small control") << 0 << QSize(101, 51) << QPoint((101 - 388) / 2, (51 - 108) / 2);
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
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    Tzr_dlg d;
    PlaceOverControl(&d, control, align);
    QCOMPARE(d.pos(), control->mapToGlobal(QPoint(0, 0)) + expected);
    // Any other Align keeps Left.
    d.move(5, 5);
    PlaceOverControl(&d, control, 2);
    QCOMPARE(d.x(), 5);
    QCOMPARE(d.y(), control->mapToGlobal(QPoint(0, 0)).y() + expected.y());
    // The question goes where the rule says, moved inside the screen where the rule
    // puts it partly beyond the screen's left or top edge.
    Tzr_dlgAnswers answers;
    AskYesNo("", "?", "", 1, quint8(align), control);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint rule = control->mapToGlobal(QPoint(0, 0)) + expected;
    QCOMPARE(answers.Seen.at(0).Geometry.topLeft(), QPoint(std::max(rule.x(), area.left()), std::max(rule.y(), area.top())));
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
    KeyRecorder rec;
    edit->installEventFilter(&rec);
    SendKeyStrokes(Qt::Key_Down, count);
    QCoreApplication::processEvents();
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
    QCOMPARE(rec.keys.size(), 6);
    QVERIFY(rec.mods[1] & Qt::AltModifier);
    QVERIFY(!(rec.mods[4] & Qt::AltModifier));
}

// A key belongs to the window it was sent for. Sent while that window is not active
// (a dialog over it has just closed and the window system has not given it the
// keyboard back), it waits and arrives in order once the window is active; a window
// opened over it meanwhile, or its closing, or a long wait drops it: it never lands
// in another window (a preview's Ctrl+P would print, Down would move a list). A program
// busy past that wait (a loaded machine) does not drop a key its window has the
// keyboard for by the time the key's turn comes.
void TstZrDlg::keysBelongToTheirWindow_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("arrive");
    QTest::newRow("active again later") << "" << true;
    QTest::newRow("a window opens over it first") << "open" << false;
    QTest::newRow("it closes") << "close" << false;
    QTest::newRow("it waits too long") << "wait" << false;
    QTest::newRow("the program busy past the wait") << "busy" << true;
}

void TstZrDlg::keysBelongToTheirWindow()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, arrive);
    QDialog w;
    auto *edit = new QLineEdit(&w);
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    edit->setFocus();
    // What the test kit's window manager still has to do for windows closed before.
    QTest::qWait(3 * testkit::reactivationDelay());
    QApplication::setActiveWindow(nullptr);   // as when a dialog over it has just closed
    KeyRecorder rec;
    edit->installEventFilter(&rec);
    QDialog over(&w);
    auto *overEdit = new QLineEdit(&over);
    overEdit->installEventFilter(&rec);

    SendKeyDown(Qt::Key_Control);
    SendKeyStrokes(Qt::Key_P, 1);
    SendKeyUp(Qt::Key_Control);
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), nullptr);
    QCOMPARE(rec.keys.size(), 0);   // not before the window is active
    if (meanwhile == "open") {
        over.setWindowModality(Qt::ApplicationModal);
        over.show();
        QVERIFY(QTest::qWaitForWindowActive(&over));
        QTest::qWait(50);
        over.hide();
    } else if (meanwhile == "close") {
        w.hide();
        QTest::qWait(50);
        w.show();
    } else if (meanwhile == "wait") {
        QTest::qWait(1600);
    } else if (meanwhile == "busy") {
        // Active again, and no event handled until long after.
        QApplication::setActiveWindow(&w);
        QThread::msleep(1600);
    }
    QApplication::setActiveWindow(&w);
    QTest::qWait(50);
    if (!arrive) {
        QCOMPARE(rec.keys.size(), 0);
        return;
    }
    QCOMPARE(rec.keys.size(), 4);
    const QList<QPair<QEvent::Type, int>> order{{QEvent::KeyPress, Qt::Key_Control},
                                                {QEvent::KeyPress, Qt::Key_P},
                                                {QEvent::KeyRelease, Qt::Key_P},
                                                {QEvent::KeyRelease, Qt::Key_Control}};
    QCOMPARE(rec.keys, order);
    QVERIFY(rec.mods[1] & Qt::ControlModifier);
}

// Esc sent by a card after its picker closed with nothing chosen reaches the card once
// the window system has made it active again, and closes it.
void TstZrDlg::escapeReachesTheCardBelowAClosedPicker()
{
    QDialog card;
    new QLineEdit(&card);
    int pickerResult = -1;
    QTimer::singleShot(0, &card, [&] {
        QDialog picker(&card);
        QTimer::singleShot(20, &picker, [&picker] { picker.reject(); });
        pickerResult = picker.exec();
        SendKeyStrokes(Qt::Key_Escape, 1);
        QVERIFY(QApplication::activeWindow() != &card);   // the activation comes later
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &card, [&card] { card.done(42); });
    watchdog.start(3000);
    QCOMPARE(card.exec(), int(QDialog::Rejected));
    QCOMPARE(pickerResult, int(QDialog::Rejected));
}

// The windowing system shows the program's name for a window without a title; a
// message box without a heading and a window whose title is cleared show a blank.
void TstZrDlg::untitledWindowsShowABlankTitle()
{
    InstallBlankWindowTitles(qApp);
    QString shown = QStringLiteral("(not shown)"), own = QStringLiteral("(not shown)");
    whenShown([&](Tzr_dlg *d) {
        shown = d->windowHandle()->title();
        own = d->windowTitle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    ShowInfo(QString(), QStringLiteral("Нет данных"), QString());
    QCOMPARE(shown, QStringLiteral(" "));
    QCOMPARE(own, QString());

    QDialog titled;
    titled.setWindowTitle(QStringLiteral("  Настройки программы"));
    titled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&titled));
    QCOMPARE(titled.windowHandle()->title(), QStringLiteral("  Настройки программы"));
    titled.setWindowTitle(QString());
    QCOMPARE(titled.windowHandle()->title(), QStringLiteral(" "));
    titled.setWindowTitle(QStringLiteral("Отчеты"));
    QCOMPARE(titled.windowHandle()->title(), QStringLiteral("Отчеты"));
}

TESTKIT_MAIN(TstZrDlg)
#include "tst_zrdlg.moc"
#include "testkit/suite.h"
