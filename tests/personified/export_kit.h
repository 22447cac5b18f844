#pragma once
// The export dialogs of the personified reports run as a user runs them, for the tests
// of SZV-6-3 and SZV-K: the folder given, "Создать", the dialog closed when it stays
// open; the questions are seen and answered by the caller's Tzr_dlgAnswers.
#include "core/zr_dlg.h"
#include "core/zrcontrols.h"
#include "core/zrforms.h"
#include "testkit/layout.h"
#include "testkit/modal.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace exportkit {

// With `names`, the dialog first shows the names of the files it writes whole, one a
// line, within a main window of its first size (808 pixels).
template <class E>
void exportInto(const QString &folder, const QStringList &names = {})
{
    QStringList faults;
    testkit::when<E>([folder, names, &faults](E *exp) {
        if (!names.isEmpty())
            faults = testkit::fileNameFaults(exp->lFileName, names)
                + testkit::shownWholeFaults(exp, QRect(0, 0, 808, 600));
        exp->eEOtchDir->setText(folder);
        exp->aSave->trigger();
        if (exp->isVisible())
            exp->aCancel->trigger();
    });
    E *exp = nullptr;
    ShowBook(exp, 0, nullptr, nullptr);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// `folder` holds the files of an export; `name` is one of them. Exporting again asks
// "Заменить файл" once, focused on "Нет": "Нет" leaves every file as it was (the one
// named is overwritten first to show it), "Да" writes them all anew.
template <class E>
void checkReplaceAsked(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QFile old(dir.filePath(name));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const auto read = [&] {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrNo);
        exportInto<E>(folder);
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Заменить файл"));
        QCOMPARE(answers.Seen.first().FocusButton, quint8(1));
        QCOMPARE(read(), QByteArray("old"));
    }
    {
        Tzr_dlgAnswers answers;
        answers.Push(Tzr_dlg::mrYes);
        exportInto<E>(folder);
        QCOMPARE(answers.Seen.size(), 2);
        QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Заменить файл"));
        QCOMPARE(answers.Seen.last().Text2, QStringLiteral("Файлы созданы"));
        QVERIFY(read().startsWith("<?xml"));
    }
    QCOMPARE(dir.entryList(QDir::Files, QDir::Name), files);
}

} // namespace exportkit
