/*
 * Scripts the windows that a load of received Fund files opens, and turns what they and the
 * database show into plain strings that a test can compare. Steps are queued before the key press
 * that opens a window, and they run later, when the window is up. The log window's step passes its
 * text through logText() into the caller's list, and block() and counts() then give the found and
 * the expected part of that log. The helpers work on the program's own database through zr_dm, so
 * what they insert is seen by the load under test.
 */
#include "pfr700load_kit.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_pp.h"
#include "core/zrcontrols.h"
#include "personified/avertan_dialogs.h"
#include "personified/load/pfr700_buf.h"
#include "platform/db/database.h"
#include "platform/db/memtable.h"
#include "platform/ui/checkboxdelegate.h"
#include "platform/ui/dbgrid.h"
#include "testkit/menus.h"
#include "testkit/modal.h"
#include "testkit/typing.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>

namespace pfr700kit {

namespace {

// Queues the options dialog (date, "Принято в ПФР", the employee book updated or not)
// and the log window, whose text is appended to `logs`.
void queueLoad(QStringList *logs, const QDate &date, bool accepted, bool update)
{
    // The step runs after queueLoad() has returned, so the date and the two flags are captured by
    // value. `logs` in the next step is a bare pointer, and the list must outlive the load.
    testkit::when<TAVERTAN_imp>([=](TAVERTAN_imp *d) {
        d->dDAT->setDate(date);
        d->cSTR->setChecked(accepted);
        // The box says what the load will do with the employees in the book, before
        // and after the choice.
        QCOMPARE(d->cUPD->currentText(), QStringLiteral(" не обновлять "));
        const QString choice = update ? QStringLiteral("    обновлять ") : QStringLiteral(" не обновлять ");
        testkit::chooseItem(d->cUPD, choice);
        QCOMPARE(d->cUPD->currentText(), choice);
        d->aSave->trigger();
    });
    // The text is read before Escape closes the window, because the preview's pages are needed for
    // it.
    testkit::whenNamed(QStringLiteral("AVERTAN_log"), [logs](QWidget *w) {
        *logs << logText(w);
        testkit::key(w, Qt::Key_Escape);
    });
}

} // namespace

QStringList rows(MemTable *t, const QStringList &fields)
{
    // Each field is read through the table's current record, which is why the loop moves that
    // record. Cells follow the order of `fields`, and an empty table gives an empty list.
    QStringList out;
    for (int i = 0; i < t->recordCount(); ++i) {
        t->setRecNo(i);
        QStringList v;
        for (const QString &f : fields)
            v << t->value(f).toString();
        out << v.join(QLatin1Char('|'));
    }
    return out;
}

QStringList marks(TPfr700_bufPacks *w)
{
    // The delegate is asked, not the table, so the result shows what the grid draws. A column
    // without that delegate gives one telling entry in place of a crash or an empty list that
    // could pass for "no packs".
    const auto *box = qobject_cast<CheckBoxDelegate *>(w->g->itemDelegateForColumn(0));
    if (!box || box->field() != QLatin1String("STS"))
        return {QStringLiteral("(no check box)")};
    QStringList out;
    for (int i = 0; i < w->PackList->recordCount(); ++i)
        out << (box->isChecked(i) ? QStringLiteral("x") : QString());
    return out;
}

void markAll(TPfr700_bufPacks *w)
{
    // The answer and the popup's Return must be in place before Alt+A is sent, since the menu and
    // the question come up while that key is handled. The checks after it prove that exactly one
    // question was asked, and that it was the expected one.
    Tzr_dlgAnswers answers;
    answers.Push(Tzr_dlg::mrYes);
    testkit::keyInPopup(Qt::Key_Return);   // the first item, one Return
    testkit::key(w->g, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(answers.Seen.size(), 1);
    QCOMPARE(answers.Seen.first().Text2, QStringLiteral("Установить метки [все]"));
    QCOMPARE(testkit::menuAfterCommand(), QStringLiteral("Установить [все]"));
}

QStringList tableCounts(const QStringList &tables)
{
    // Table names are put into the statement as text, because SQL takes no parameter in place of a
    // table name.
    QStringList out;
    for (const QString &t : tables)
        out << QStringLiteral("%1=%2").arg(t).arg(zr_dm->db.selectValue(QStringLiteral("select count(*) from ") + t).toInt());
    return out;
}

void queueTwoLoads(QStringList *logs, const QDate &date)
{
    // The steps stand in the order the windows appear: options and log of the first load, the pack
    // window again, options and log of the second, the pack window a last time. The Alt+X in
    // between starts the second load, and the Escape ends the series.
    queueLoad(logs, date, true, false);
    testkit::when<TPfr700_bufPacks>([](TPfr700_bufPacks *w) { testkit::key(w->g, Qt::Key_X, Qt::AltModifier); });
    queueLoad(logs, date, false, true);
    testkit::when<TPfr700_bufPacks>([](TPfr700_bufPacks *w) { testkit::key(w->g, Qt::Key_Escape); });
}

QString logText(QWidget *preview)
{
    // A failed check gives a text in brackets in place of the log, so the caller's comparison
    // fails and shows the reason.
    auto *pp = qobject_cast<Tzr_pp *>(preview);
    if (!pp)
        return QStringLiteral("(not a report preview)");
    QStringList lines;
    const QVector<report::PreparedPage> &pages = pp->frxReport.pages();
    for (int i = 0; i < pages.size(); ++i) {
        const report::PreparedPage &page = pages[i];
        if (page.width != 210 || page.height != 297)
            return QStringLiteral("(sheet %1 not A4)").arg(i + 1);
        bool numbered = false;
        for (const report::PageItem &item : page.items) {
            if (item.kind != report::PageItem::Text)
                continue;
            // Page measures are in millimetres, so right-aligned text starting below 250 of 297 is
            // taken as the sheet's number and kept out of the lines. On the second sheet it must
            // read "2".
            if (item.halign == report::HAlign::Right && item.rect.top() > 250)
                numbered = item.text == QString::number(i + 1);
            else
                lines << item.text;
        }
        if (!numbered)
            return QStringLiteral("(sheet %1 without its number at its foot)").arg(i + 1);
    }
    return lines.join(QLatin1Char('\n'));
}

QString block(const QString &log, const QString &file)
{
    const qsizetype from = log.indexOf(QStringLiteral("Файл: ") + file);
    if (from < 0)
        return QString();
    // The search starts one character past this block's own heading, or it would find that heading
    // again. With no later heading, the length -1 takes the rest of the log.
    const qsizetype to = log.indexOf(QStringLiteral("Файл: "), from + 1);
    QString out = log.mid(from, to < 0 ? -1 : to - from);
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

QString counts(int processed, int added, int newEmployees, int filled, int differing, bool update)
{
    // The last line has its caption as a parameter too: the same figure counts updated employees
    // when the book is updated, and mismatches when it is not.
    return QStringLiteral("Обработано индивидуальных сведений: %1\nДобавлено индивидуальных сведений: %2\n"
                          "Добавлено новых работников [+]: %3\nДобавлено данных по работникам [*]: %4\n%5: %6")
        .arg(processed)
        .arg(added)
        .arg(newEmployees)
        .arg(filled)
        .arg(update ? QStringLiteral("Обновлено данных по работникам [#]")
                    : QStringLiteral("Несовпадений по данным работников [#]"))
        .arg(differing);
}

void addEmployee(const QString &fm, const QString &im, const QString &ot, const QString &nst)
{
    zr_dm->db.execute(QStringLiteral("insert into PASPO (INS, FM, IM, OT, NST) values (gen_id(NMR_ID, 1), :F, :I, :O, :S)"),
                      {{QStringLiteral("F"), fm}, {QStringLiteral("I"), im}, {QStringLiteral("O"), ot},
                       {QStringLiteral("S"), nst}});
}

void damageDigits(QByteArray &data, qsizetype from, QRandomGenerator &rng)
{
    // Positions of digits are collected first, so the damage falls on figures and leaves markup
    // letters alone. Data without a digit after `from` stays as it is.
    QList<qsizetype> digits;
    for (qsizetype at = from; at < data.size(); ++at)
        if (data.at(at) >= '0' && data.at(at) <= '9')
            digits << at;
    if (digits.isEmpty())
        return;
    // bounded(2) gives 0 or 1, hence one or two replacements, and bounded(13) picks one of the 13
    // characters without the closing null. The size of the data never changes.
    for (int k = 0, n = 1 + int(rng.bounded(2)); k < n; ++k)
        data[digits.at(qsizetype(rng.bounded(quint32(digits.size()))))] = "0123456789x.-"[rng.bounded(13)];
}

}
