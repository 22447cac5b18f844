#pragma once
// "Выгрузить" of an RSV-1 report window, whatever the form: with the report spoiled
// the form's dialog shows the file's name, refuses with "= Запрет =" naming `refusal`
// and writes nothing; with it mended the file `name` is written and "Файл создан"
// said. `Window` opens the report's window for nmr, `Exp` is the form's dialog.
#include "core/zr_dlg.h"
#include "testkit/modal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace rsv1test {

// "Сформировать" of report nmr's window (`Window`), which the file's writer refuses
// with `reason` (its words for the report, `words`): one message before the pack
// number is asked, under forming's headline, naming the reason; nothing formed.
template <class Window>
void CheckFormingRefused(qint64 nmr, const QString &words, const QString &reason)
{
    QVERIFY2(words.contains(reason), qPrintable(words));
    Window f(nmr);
    Tzr_dlgAnswers answers;
    // A refused copy of the organisation card's value whose card holds a sound one is
    // offered the card's value first: declined here, so the refusal stands.
    answers.Push(Tzr_dlg::mrNo);
    f.w->FormReport();
    QVERIFY(!f.w->Formed);
    QVERIFY(answers.Seen.size() == 1 || (answers.Seen.size() == 2 && answers.Pending() == 0));
    const Tzr_dlgSeen &refusal = answers.Seen.last();
    QCOMPARE(refusal.Text1, QStringLiteral("Отчет не сформирован: данные не пройдут проверку ПФР"));
    QCOMPARE(refusal.Text2, QStringLiteral("= Запрет ="));
    QVERIFY2(refusal.Text3.contains(reason), qPrintable(refusal.Text3));
}

template <class Window, class Exp>
void CheckExportThroughWindow(qint64 nmr, const QString &name, const QString &refusal,
                              const std::function<void()> &spoil, const std::function<void()> &mend)
{
    QTemporaryDir dir;
    {
        spoil();
        Window f(nmr);
        QVERIFY(f.w->miExport->isEnabled());
        Tzr_dlgAnswers answers;
        testkit::when<Exp>([&](Exp *exp) {
            QCOMPARE(exp->lName->text(), QStringLiteral("Имя файла:"));
            QCOMPARE(exp->lFileName->text().remove(QLatin1Char(' ')), name);
            exp->eEOtchDir->setText(dir.path());
            exp->aSave->trigger();
            exp->aCancel->trigger();
        });
        f.w->miExport->trigger();
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen[0].Text2, QStringLiteral("= Запрет ="));
        QVERIFY2(answers.Seen[0].Text3.contains(refusal), qPrintable(answers.Seen[0].Text3));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
    mend();
    Window f(nmr);
    Tzr_dlgAnswers answers;
    testkit::when<Exp>([&](Exp *exp) {
        exp->eEOtchDir->setText(dir.path());
        exp->aSave->trigger();
    });
    f.w->miExport->trigger();
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen[0].Text2, QStringLiteral("Файл создан"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

}
