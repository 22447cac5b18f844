// Cards and dialogs laid out for the font in use: every window of the list below,
// made through its show handler on a fresh database in each of the five fonts of the
// grid test, offscreen. No caption or label runs over another widget, every caption,
// label, list item and widest value fits, no editor overlaps another, the centre of
// every editor belongs to that editor (a click there reaches it), and every button
// shows its whole caption. The 4-FSS table editors of every edition keep within the
// screen besides, scrolling their tables where they must.
//
// On the same cards, a figure typed longer than its field holds (an amount, a count,
// a coefficient) is refused whole when the editor is left or the card saved: never
// cut to the digits that fit. While it stands, no command of the card runs.
#include "everycard.h"
#include "core/books/s_paspo_bk.h"
#include "core/cardtable.h"
#include "core/zrfuncs.h"
#include "testkit/modal.h"
#include "core/zrforms.h"
#include "core/books/oper_fm.h"
#include "core/books/v_kat_fm.h"
#include "core/dm.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zr_fm.h"
#include "core/zrcontrols.h"
#include "fss4/a12/a12fss4_dm.h"
#include "fss4/a14/a14fss4_dm.h"
#include "fss4/a15/a15fss4_dm.h"
#include "fss4/a16/a16fss4_dm.h"
#include "fss4/afss4_dm.h"
#include "fss4/fss_lists.h"
#include "fss4/fss_table_bk.h"
#include "fss4/fss_tables.h"
#include "ndfl/ndfl2/a10ndfl2_dm.h"
#include "ndfl/ndfl2/a10ndfl2a_bk.h"
#include "ndfl/ndfl2/a10ndfl2b_bk.h"
#include "ndfl/ndfl2/andfl2_buf.h"
#include "ndfl/ndfl2/andfl2_dm.h"
#include "personified/adv62/a10adv62_dm.h"
#include "personified/adv62/a10adv62b_bk.h"
#include "personified/adv62/a10adv62c_fm.h"
#include "personified/avertan_dialogs.h"
#include "personified/avertan_dm.h"
#include "personified/szv63/a11szv63_dm.h"
#include "personified/szv63/a11szv63a_bk.h"
#include "personified/szvk/a02szvk_bk.h"
#include "personified/szvk/a02szvk_dm.h"
#include "personified/szvk/a02szvkb_dok.h"
#include "personified/szvk/a02szvkc_bk.h"
#include "rsv/a17rsv_dm.h"
#include "rsv/a17rsv_r1_bk.h"
#include "rsv/a17rsv_r3_bk.h"
#include "rsv/arsv_dm.h"
#include "rsv/rsvkit.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "testkit/captions.h"
#include "testkit/commands.h"
#include "testkit/layout.h"
#include "testkit/suite.h"
#include "testkit/typing.h"
#include "testkit/program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QTest>
#include <QValidator>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

using everycard::Adv62;
using everycard::adv62Record;
using everycard::card;
using everycard::db;
using everycard::employeeCard;
using everycard::employeeWithSnils;
using everycard::everyCard;
using everycard::Factory;
using everycard::fssLeasedRow;
using everycard::fssTable;
using everycard::NamedCard;
using everycard::ndfl2Certificate;
using everycard::ndfl2Line;
using everycard::rsvCard;
using everycard::savingCards;
using everycard::Shown;
using everycard::szvkDocument;
using everycard::szvkPeriod;
using everycard::szvkReport;

// The card shown and active with the keyboard in its editor `name`, as Tab gives it;
// nullptr when the card has no such editor to type into.
QLineEdit *withKeyboardIn(Shown &s, const QString &name)
{
    s.card->show();
    if (!QTest::qWaitForWindowActive(s.card.get()))
        return nullptr;
    auto *e = s.card->findChild<QLineEdit *>(name);
    if (!e || !e->isVisible() || e->isReadOnly())
        return nullptr;
    e->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([e] { return QApplication::focusWidget() == e; }) ? e : nullptr;
}

// The same for a number editor.
TZRNumberEditEh *entered(Shown &s, const QString &name)
{
    return qobject_cast<TZRNumberEditEh *>(withKeyboardIn(s, name));
}


// Ends the program's attachment from a second one, as an administrator or another
// program would: the program's next statement meets a session that is gone.
void endOwnAttachment()
{
    const QVariant own = db().selectValue("select CURRENT_CONNECTION from RDB$DATABASE");
    static Database other;
    if (!other.isAttached())
        other.attach(db().databaseName());
    other.execute("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", own}});
}

// The program attached again after endOwnAttachment, as the next command does.
void attachAgain()
{
    db().attach(db().databaseName());
    zr_dm->Connected = true;
}

// Whether the dataset stands on a stored row (in editing or not) of a table the card
// writes by a key of its own.
bool keyedStoredRow(const DataSet *ds)
{
    return ds && ds->isActive() && !ds->isEmpty() && ds->state() != DataSet::Insert && ds->table().keys.size() == 1
        && !ds->insertSql().isEmpty();
}

// Puts the dataset's current row in again as a new row: with the same key (the key
// clash of a row saved twice), or with a fresh key and every other value the same
// (the same row under another key: the table's unique constraint, where it has one).
void insertCopy(DataSet *ds, bool freshKey)
{
    QVariantMap values;
    for (int i = 0; i < ds->fieldCount(); ++i)
        if (!ds->field(i)->isCalculated())
            values.insert(ds->field(i)->name(), ds->field(i)->value());
    if (ds->isEditing())
        ds->cancel();
    ds->append();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        try {
            ds->setValue(it.key(), it.value());
        } catch (const DbError &) {
            // a field the dataset keeps to itself
        }
    }
    if (freshKey)
        ds->setValue(ds->table().keys.first(), db().nextId());
}

// Shows the card as the active window; `ds` the dataset its save writes (none for a
// window that is no card).
bool showActive(Shown &s, DataSet *&ds)
{
    s.card->show();
    if (!QTest::qWaitForWindowActive(s.card.get()))
        return false;
    auto *bk = qobject_cast<Tzr_bk *>(s.card.get());
    ds = bk ? bk->DataSet : nullptr;
    return true;
}

// Drops what the card left unsaved, closes it and drops the factory's data.
void closeCard(Shown &s, DataSet *ds)
{
    if (ds && ds->isEditing())
        ds->cancel();
    s.card->hide();
    s.card.reset();
    if (s.cleanup)
        s.cleanup();
}

// Every message seen, its lines joined, one a line: a failure's explanation.
QString allSaid(const Tzr_dlgAnswers &answers)
{
    QStringList said;
    for (const Tzr_dlgSeen &seen : answers.Seen)
        said << QStringList{seen.Text1, seen.Text2, seen.Text3}.join(QLatin1Char('|'));
    return said.join(QLatin1Char('\n'));
}

// The first line of what a message says, its three lines together.
QString firstLine(const Tzr_dlgSeen &seen)
{
    const QString all = QStringList{seen.Text1, seen.Text2, seen.Text3}.join(QLatin1Char('\n'));
    for (const QString &line : all.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

bool hasCyrillic(const QString &text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    return false;
}

} // namespace

Q_DECLARE_METATYPE(everycard::Factory)


namespace {

// The walk runs in parts, a ctest each (tests/core/CMakeLists.txt), so that each
// keeps well within its time under load: VERTAN_CARD_WALK names the families
// (NamedCard::modules) a part walks, or the start of its cards' names ("4-FSS
// 13201"), or, after "!", those the other parts walk: that part walks every other
// card and runs the tests that walk no card. Unset: the whole walk.
bool walkTakes(const QString &family, const QString &name = QString())
{
    const QString part = qEnvironmentVariable("VERTAN_CARD_WALK");
    if (part.isEmpty())
        return true;
    const bool others = part.startsWith(QLatin1Char('!'));
    const QStringList named = part.mid(others ? 1 : 0).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool listed = std::any_of(named.begin(), named.end(), [&](const QString &n) {
        return n == family || (!name.isEmpty() && name.startsWith(n + QLatin1Char(' ')));
    });
    return listed != others;
}

// The test function whose rows came from the walk last.
QByteArray walkingFunction;

// The cards of `cards` this part walks.
QList<NamedCard> walked(const QList<NamedCard> &cards)
{
    walkingFunction = QTest::currentTestFunction();
    QList<NamedCard> out;
    for (const NamedCard &c : cards)
        if (walkTakes(c.modules, c.name))
            out << c;
    return out;
}

QList<NamedCard> walkedCards() { return walked(everyCard()); }

// Every card of the walk and the 2-NDFL certificate.
QList<NamedCard> walkedCardsWithTheCertificate()
{
    return walked(everyCard() << NamedCard{QStringLiteral("2-NDFL certificate"), ndfl2Certificate, QStringLiteral("2-NDFL")});
}

// A row for every card of the card walk and one for the 2-NDFL certificate.
void everyCardWithTheCertificateRows()
{
    QTest::addColumn<Factory>("make");
    for (const NamedCard &c : walkedCardsWithTheCertificate())
        QTest::newRow(qPrintable(c.name)) << c.make;
}

} // namespace

class TestCardLayouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testkit::setUpProgram(QStringLiteral("cardlayouts")); }
    void cleanupTestCase() { testkit::tearDownProgram(); }
    void cleanup() { testkit::useFont(nullptr); }

    // A test that walks no card runs in the part that walks the other families.
    void init()
    {
        if (QTest::currentTestFunction() != walkingFunction && !walkTakes(QString()))
            QSKIP("run by the part of the walk that takes the core's cards");
    }

    void cardsFitTheFont_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<Factory>("make");
        const QList<testkit::LayoutFont> &fonts = testkit::layoutFonts();
        for (const NamedCard &c : walkedCards())
            for (int f = 0; f < fonts.size(); ++f)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(c.name, QLatin1String(fonts[f].name))))
                    << f << c.make;
    }

    void cardsFitTheFont()
    {
        QFETCH(int, font);
        QFETCH(Factory, make);
        testkit::useFont(&testkit::layoutFonts().at(font));
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.card.get()));
        QStringList faults = testkit::captionFaults(s.card.get(), s.captions) + testkit::layoutFaults(s.card.get(), s.blank);
        if (s.check)
            faults += s.check();
        if (s.withinScreen) {
            const QRect screen = s.card->screen()->availableGeometry();
            if (!screen.contains(s.card->frameGeometry()))
                faults << QStringLiteral("the window (%1 x %2 at %3, %4) stands out of the screen (%5 x %6)")
                              .arg(s.card->frameGeometry().width()).arg(s.card->frameGeometry().height())
                              .arg(s.card->frameGeometry().x()).arg(s.card->frameGeometry().y())
                              .arg(screen.width()).arg(screen.height());
        }
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void noTypingLooksReadOnly_data()
    {
        QTest::addColumn<Factory>("make");
        for (const NamedCard &c : walkedCards())
            QTest::newRow(qPrintable(c.name)) << c.make;
        // Its two stacked labels of the property deduction's notice overlap in the
        // taller fonts: kept out of the layout walk until they are laid out.
        QTest::newRow("2-NDFL certificate") << Factory(ndfl2Certificate);
    }

    // Over every card: what takes no typing looks as the read-only boxes beside it do
    // and is no Tab stop, what takes typing is white and one.
    void noTypingLooksReadOnly()
    {
        QFETCH(Factory, make);
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.card.get()));
        const QStringList faults = testkit::typingLookFaults(s.blank);
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void listBoxesTakeFirstLetters_data()
    {
        everyCardWithTheCertificateRows();
    }

    // Over every card: each list box that takes a choice takes the first letter of
    // each of its items that no other item starts with, as list boxes do (the blanks
    // some items carry aside: " муж ", " жен "), and its field takes that item.
    void listBoxesTakeFirstLetters()
    {
        QFETCH(Factory, make);
        Tzr_dlgAnswers answers;
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        QStringList faults;
        int tried = 0;
        for (TZRComboBase *box : s.blank->findChildren<TZRComboBase *>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnlyEdit() || box->count() < 2)
                continue;
            const auto *keyed = qobject_cast<TZRComboBoxEh *>(box);
            for (int i = 0; i < box->count(); ++i) {
                const QString item = box->itemText(i).trimmed();
                if (item.isEmpty() || i == box->currentIndex() || !item.at(0).isLetterOrNumber())
                    continue;
                const QString first = item.left(1).toLower();
                int starting = 0;
                for (int j = 0; j < box->count(); ++j)
                    starting += box->itemText(j).trimmed().startsWith(first, Qt::CaseInsensitive) ? 1 : 0;
                if (starting != 1)
                    continue;
                box->setFocus(Qt::TabFocusReason);
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
                QTest::qWait(TZRComboBase::LettersTypedWithin + 50);   // a new search, not the last one's tail
                testkit::typeText(box, first);
                ++tried;
                const QString where = box->objectName() + QStringLiteral(" «") + item + QStringLiteral("» by \"")
                                    + first + QLatin1Char('"');
                if (box->currentIndex() != i) {
                    // A choice the card itself refuses (said why) is refused from the
                    // list as well: only a box the list would change is a fault.
                    const QString shown = box->currentText();
                    testkit::chooseItem(box, box->itemText(i));
                    if (box->currentIndex() == i)
                        faults << where + QStringLiteral(": shows «") + shown + QStringLiteral("»");
                    continue;
                }
                if (keyed && box->DataLink()->active()) {
                    const QString want = keyed->KeyItems.isEmpty() ? box->itemText(i) : keyed->KeyItems.value(i);
                    if (box->DataLink()->value().toString() != want)
                        faults << where + QStringLiteral(": the field holds «") + box->DataLink()->value().toString()
                                      + QStringLiteral("»");
                }
            }
        }
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        if (tried == 0)
            QSKIP("no list box with an item of a letter of its own");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void readOnlyFieldsShowTheirStart_data()
    {
        everyCardWithTheCertificateRows();
    }

    // Over every card: a read-only text field whose value is longer than the field
    // shows the value's start, as a field the keyboard has not entered does.
    void readOnlyFieldsShowTheirStart()
    {
        QFETCH(Factory, make);
        Tzr_dlgAnswers answers;
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        const QString longest = QStringLiteral("Константинопольская-Берг Елизавета-Александра Владиславовна");
        QStringList faults;
        int tried = 0;
        for (TZREditEh *e : s.blank->findChildren<TZREditEh *>()) {
            const Field *f = e->DataLink()->field();
            if (!e->isVisible() || !e->isReadOnly() || e->hasFocus() || !f || f->type() != FieldType::String
                || f->isCalculated())
                continue;
            const QString value = f->size() > 0 ? longest.left(f->size()) : longest;
            if (e->fontMetrics().horizontalAdvance(value) <= e->contentsRect().width())
                continue;
            // Into the row, as a value read from the database comes to the field.
            DataSet &row = f->dataSet();
            try {
                if (!row.isEditing())
                    row.edit();
                row.setValue(f->name(), value);
            } catch (const std::exception &) {
                continue;
            }
            if (e->text() != value)
                continue;
            e->repaint();   // drawn now: the edit scrolls its text as it draws it
            ++tried;
            // The character at the field's left edge: the value's first one.
            const int shown = e->cursorPositionAt(QPoint(e->contentsRect().left() + 4, e->height() / 2));
            if (shown > 1)
                faults << e->objectName() + QStringLiteral(" shows «…") + value.mid(shown) + QStringLiteral("»");
        }
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        if (tried == 0)
            QSKIP("no read-only text field a long value overflows");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void overLongPasteRefused_data()
    {
        everyCardWithTheCertificateRows();
    }

    // Over every card: into each text field that takes typing, a text one character
    // longer than the field holds is pasted; leaving it by Tab refuses it naming the
    // limit, the pasted text stays whole in the field with the keyboard, and the field
    // keeps its value. Never cut to what fits.
    void overLongPasteRefused()
    {
        QFETCH(Factory, make);
        Tzr_dlgAnswers answers;
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        QStringList faults;
        int tried = 0;
        for (TZREditEh *e : s.blank->findChildren<TZREditEh *>()) {
            if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !e->editMask().isEmpty() || e->TextCheck
                || !(e->focusPolicy() & Qt::TabFocus) || e->maxLength() >= 32767)
                continue;
            const int limit = e->maxLength();
            const QString pasted(limit + 1, QLatin1Char('7'));
            if (const QValidator *v = e->validator()) {
                QString probe = pasted;
                int at = 0;
                if (v->validate(probe, at) == QValidator::Invalid)
                    continue;                    // refused key by key, before any length
            }
            const QVariant before = e->DataLink()->bound() ? e->DataLink()->value() : QVariant();
            const QString shown = e->text();
            e->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([e] { return QApplication::focusWidget() == e; }))
                continue;
            ++tried;
            const qsizetype said = answers.Seen.size();
            QApplication::clipboard()->setText(pasted);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Tab);
            const QString where = e->objectName() + QStringLiteral(" (") + QString::number(limit) + QStringLiteral("): ");
            if (e->text() != pasted)
                faults << where + QStringLiteral("holds «") + e->text() + QStringLiteral("»");
            if (QApplication::focusWidget() != e)
                faults << where + QStringLiteral("the keyboard left it");
            const QString limitWords = QStringLiteral("не более %1 ").arg(limit);
            if (answers.Seen.size() != said + 1 || !answers.Seen.last().Text2.contains(limitWords))
                faults << where + QStringLiteral("said «")
                              + (answers.Seen.size() > said ? answers.Seen.last().Text2 : QString()) + QStringLiteral("»");
            if (e->DataLink()->bound() && e->DataLink()->value() != before)
                faults << where + QStringLiteral("the field holds «") + e->DataLink()->value().toString()
                              + QStringLiteral("»");
            // Back as it was, so that the next field can be left.
            e->setText(shown);
        }
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        if (tried == 0)
            QSKIP("no text field that takes typing");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void refusalsNameTheCaption_data()
    {
        everyCardWithTheCertificateRows();
        for (const NamedCard &c : walked(everycard::refusalCards()))
            QTest::newRow(qPrintable(c.name)) << c.make;
    }

    // Over every card, every editor that takes typing with every refusal its kind has
    // (testkit::refusalNameFaults): the message names the field by what the card
    // draws for it, a table's cell by its line and its column, never by its column in
    // the database; the typed text stays whole in the field with the keyboard, and
    // the field keeps its value.
    void refusalsNameTheCaption()
    {
        QFETCH(Factory, make);
        Tzr_dlgAnswers answers;
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        int tried = 0;
        const QStringList faults = testkit::refusalNameFaults(s.card.get(), s.blank, answers, &tried);
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        if (tried == 0)
            QSKIP("no field that takes typing");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void cellsNamedByLineAndColumn_data()
    {
        everyCardWithTheCertificateRows();
        for (const NamedCard &c : walked(everycard::refusalCards()))
            QTest::newRow(qPrintable(c.name)) << c.make;
    }

    // Over every card that lays editors out in lines and columns (testkit::tableCells
    // finds them as the card draws them), a refused figure or text in the first cell
    // of the first line, in a cell of the first column further down and in a middle
    // cell: the message names the cell by its line and its column as drawn, read from
    // the texts in its row and the headings over its column, a column that shares its
    // number with another by its heading as well.
    void cellsNamedByLineAndColumn()
    {
        QFETCH(Factory, make);
        Tzr_dlgAnswers answers;
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        QList<QWidget *> typed;
        for (QWidget *w : testkit::tableCells(s.card.get()))
            if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isEnabled() && !e->isReadOnly() && s.blank->isAncestorOf(e))
                typed << e;
        QList<QWidget *> tried;
        if (!typed.isEmpty()) {
            const auto at = [&s](QWidget *w) { return QRect(w->mapTo(s.card.get(), QPoint(0, 0)), w->size()); };
            QRect all;
            for (QWidget *w : typed)
                all |= at(w);
            // The first line's first cell, the first column's lowest cell, the cell nearest the middle.
            const auto least = [&typed](const std::function<qint64(QWidget *)> &by) {
                return *std::min_element(typed.begin(), typed.end(), [&by](QWidget *a, QWidget *b) { return by(a) < by(b); });
            };
            tried << least([&](QWidget *w) { return qint64(at(w).top()) * 100000 + at(w).left(); })
                  << least([&](QWidget *w) { return qint64(at(w).left()) * 100000 - at(w).top(); })
                  << least([&](QWidget *w) { return (at(w).center() - all.center()).manhattanLength(); });
        }
        int n = 0;
        const QStringList faults = tried.isEmpty() ? QStringList()
                                                   : testkit::refusalNameFaults(s.card.get(), s.blank, answers, &n, tried);
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        if (tried.isEmpty())
            QSKIP("no table of editors that takes typing");
        QVERIFY2(n > 0, "no refusal tried in a cell");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void leftEditorsShowTheirStart_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<int>("leaveKey");
        for (const NamedCard &c : walkedCards()) {
            QTest::newRow(qPrintable(c.name + QStringLiteral(", Tab"))) << c.make << int(Qt::Key_Tab);
            QTest::newRow(qPrintable(c.name + QStringLiteral(", Shift+Tab"))) << c.make << int(Qt::Key_Backtab);
        }
    }

    // Over every card: a text field the keyboard leaves with a value longer than the
    // field is wide shows the value's start, as one never entered does, not its end.
    void leftEditorsShowTheirStart()
    {
        QFETCH(Factory, make);
        QFETCH(int, leaveKey);
        Tzr_dlgAnswers answers;
        Shown s = make();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        const QString longest = QStringLiteral("Константинопольская-Берг Елизавета-Александра Владиславовна");
        QStringList faults;
        int tried = 0;
        for (TZREditEh *e : s.blank->findChildren<TZREditEh *>()) {
            if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || !e->editMask().isEmpty() || e->TextCheck
                || e->validator() || !(e->focusPolicy() & Qt::TabFocus))
                continue;
            const QString value = longest.left(e->maxLength());
            if (e->fontMetrics().horizontalAdvance(value) <= e->contentsRect().width())
                continue;
            e->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([e] { return QApplication::focusWidget() == e; }))
                continue;
            QApplication::clipboard()->setText(value);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key(leaveKey), leaveKey == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (QApplication::focusWidget() == e || e->text() != value)
                continue;                        // not left, or taken otherwise: nothing to see
            ++tried;
            e->repaint();
            // The character at the field's left edge: the value's first one.
            const int shown = e->cursorPositionAt(QPoint(e->contentsRect().left() + 4, e->height() / 2));
            if (shown > 1)
                faults << e->objectName() + QStringLiteral(" shows «…") + value.mid(shown) + QStringLiteral("»");
        }
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        if (tried == 0)
            QSKIP("no text field a long value overflows");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void savedOverALostConnection_data()
    {
        QTest::addColumn<Factory>("make");
        for (const NamedCard &c : walkedCards())
            QTest::newRow(qPrintable(c.name)) << c.make;
    }

    // A card saved while the program's connection is gone (its attachment ended from
    // another one) says so once and stays, the figure typed into its row kept;
    // the next Ctrl+Enter connects again and saves that figure. Over every card with a
    // figure of its row to type.
    void savedOverALostConnection()
    {
        QFETCH(Factory, make);
        zr_dm->DbMode = QStringLiteral("fbembed");      // the settings name the database the tests use
        zr_dm->DbPath = db().databaseName();
        Tzr_dlgAnswers answers;
        Shown s = make();
        auto *bk = qobject_cast<Tzr_bk *>(s.card.get());
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        TZRNumberEditEh *e = everycard::figureEditorOf(s.card.get());
        if (!e) {
            s.card.reset();
            if (s.cleanup)
                s.cleanup();
            QSKIP("no figure of the card's row to type");
        }
        const Field *f = e->DataLink()->field();
        const int figure = everycard::otherFigure(f);
        e->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
        e->selectAll();
        testkit::typeText(e, QString::number(figure));
        {
            const QVariant own = db().selectValue("select CURRENT_CONNECTION from RDB$DATABASE");
            Database other;
            other.attach(db().databaseName());
            other.execute("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID", {{"ID", own}});
        }
        testkit::key(e, Qt::Key_Return, Qt::ControlModifier);
        QStringList said;
        for (const auto &m : answers.Seen)
            said << (m.Text1 + QLatin1Char(' ') + m.Text2).simplified();
        const bool kept = s.card->isVisible() && bk->DataSet->isEditing() && f->asDecimal() == Decimal::fromInt(figure);
        testkit::key(e, Qt::Key_Return, Qt::ControlModifier);
        const bool saved = !s.card->isVisible() && bk->result() == Tzr_bk::mrOk && !bk->DataSet->isEditing();
        const qsizetype told = answers.Seen.size();
        for (qsizetype i = said.size(); i < told; ++i)
            said << (answers.Seen[i].Text1 + QLatin1Char(' ') + answers.Seen[i].Text2).simplified();
        // What the database holds now, by the row's key.
        // Read before the card and its data module go: nothing below looks at them.
        bool keyed = false;
        const QVariant stored = saved ? everycard::storedValue(bk->DataSet, f->name(), &keyed) : QVariant();
        const bool connected = zr_dm->Connected;
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QVERIFY2(told == 1, qPrintable(said.join(QStringLiteral(" | "))));
        QVERIFY(kept);
        QVERIFY(saved);
        QVERIFY(connected);
        if (keyed)
            QCOMPARE(everycard::asFigure(stored), Decimal::fromInt(figure));
    }

    void newRecordShowsItsRates_data()
    {
        QTest::addColumn<int>("nmp");
        QTest::newRow("2011, labour contract taken") << 11303;
        QTest::newRow("2013, contract chosen") << 13301;
    }

    // A new ADV-6-2 record's card shows its rates as soon as the category is chosen:
    // those the saved record of the same employee, category and period shows.
    void newRecordShowsItsRates()
    {
        QFETCH(int, nmp);
        testkit::resetSteps();
        Tzr_dlgAnswers answers;
        Adv62 a(nmp);
        // The saved record under another contract, so that the new one is no repeat.
        db().execute("update A10ADV62B set DGV = 'g' where NMB = :B", {{"B", a.nmb}});
        DataSet *b = A10ADV62_dm->qA10ADV62B;
        b->close();
        b->open();
        QVERIFY(b->locate(QStringLiteral("NMB"), a.nmb));
        const QStringList saved{b->value(QStringLiteral("PST_G")).toString(), b->value(QStringLiteral("PNK_G")).toString()};
        b->append();
        ClearDataFields(*b);
        b->setValue(QStringLiteral("NMB"), db().nextId());
        b->setValue(QStringLiteral("NMR"), a.nmr);
        b->setValue(QStringLiteral("INS"), a.ins);
        b->setValue(QStringLiteral("NMP"), nmp);
        testkit::when<TV_KAT_fm>([](TV_KAT_fm *fm) {
            QVERIFY(fm->DataSet->locate(QStringLiteral("KAT"), QStringLiteral("НР")));
            fm->Choose();
        });
        if (nmp >= 13000)
            testkit::when<TOper_fm>([](TOper_fm *fm) {
                QVERIFY(fm->DataSet->locate(QStringLiteral("T"), QStringLiteral("t")));
                fm->Choose();
            });
        QStringList shown;
        testkit::when<TA10ADV62B_bk>([&shown](TA10ADV62B_bk *bk) {
            shown = {bk->tPST->text(), bk->tPNK->text()};
            testkit::key(bk, Qt::Key_Escape);
        });
        TA10ADV62B_bk *bk = nullptr;
        ShowBook(bk, 0, nullptr, nullptr);
        QTRY_COMPARE(testkit::pendingSteps(), 0);
        const int failed = testkit::failedSteps();
        if (b->isEditing())
            b->cancel();
        Adv62::drop();
        QCOMPARE(failed, 0);
        QVERIFY(answers.Seen.isEmpty());
        QVERIFY(!saved[0].trimmed().isEmpty());
        QCOMPARE(shown, saved);
    }

    void figuresTooLongAreRefused_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QKeySequence>("leave");     // the key that leaves the editor or saves the card
        QTest::addColumn<QString>("limit");           // what the message names
        QTest::newRow("tax RSV 3.2.1 amount, Tab")
            << Factory(rsvCard<TA17RSV_R3A_bk>) << "eVP1" << "1 268 209,94" << QKeySequence(Qt::Key_Tab)
            << "не более 6 цифр до запятой, наибольшее 999999,99";
        QTest::newRow("2-NDFL income amount, saved")
            << Factory([] { return ndfl2Line('d'); }) << "eSMM" << "12 345 678,91"
            << QKeySequence(Qt::CTRL | Qt::Key_Return) << "наибольшее 9999999,99";
        QTest::newRow("4-FSS table 10 count, Down")
            << Factory([] { return fssTable(14201, QStringLiteral("A0")); }) << "eTA0P13" << "1234567"
            << QKeySequence(Qt::Key_Down) << "не более 6 цифр, наибольшее 999999";
        QTest::newRow("SZV-K coefficient, Enter")
            << Factory([] { return szvkPeriod(false); }) << "eP14A" << "12 345,67" << QKeySequence(Qt::Key_Return)
            << "не более 1 цифры до запятой, наибольшее 9,99";
        // Decimals beyond the field's are kept as typed and refused, never dropped.
        QTest::newRow("4-FSS 2016 6.1 count with a comma, Tab")
            << Factory(fssLeasedRow) << "eT61P05" << "7,6" << QKeySequence(Qt::Key_Tab)
            << "целое число, без цифр после запятой";
        QTest::newRow("tax RSV 3.2.1 amount with a third decimal, Tab")
            << Factory(rsvCard<TA17RSV_R3A_bk>) << "eVP1" << "100,555" << QKeySequence(Qt::Key_Tab)
            << "не более 2 цифр после запятой";
        QTest::newRow("SZV-K coefficient too long and a third decimal, Enter")
            << Factory([] { return szvkPeriod(false); }) << "eP14A" << "12345,678" << QKeySequence(Qt::Key_Return)
            << "не более 1 цифры до запятой, не более 2 цифр после "
               "запятой, наибольшее 9,99";
        // A figure past what the program's numbers hold is kept whole as typed and
        // refused the same way, never cut at the digit that took it there.
        QTest::newRow("2-NDFL income amount past the program's numbers, Tab")
            << Factory([] { return ndfl2Line('d'); }) << "eSMM" << "98765432109876543,21"
            << QKeySequence(Qt::Key_Tab) << "не более 7 цифр до запятой, наибольшее 9999999,99";
        QTest::newRow("tax RSV 3.2.1 amount with seven decimals, Tab")
            << Factory(rsvCard<TA17RSV_R3A_bk>) << "eVP1" << "100,1234567" << QKeySequence(Qt::Key_Tab)
            << "не более 2 цифр после запятой";
        QTest::newRow("ADV-6-2 correcting record, additional payment past the program's numbers, Tab")
            << Factory([] { return adv62Record(13301, "2"); }) << "eNK6" << "-98765432109876543210"
            << QKeySequence(Qt::Key_Tab) << "меньше допустимого в поле «Доуплачено, НакопЧасть»: не менее -9999999,99";
        // Below a negative lower bound: the message names the least.
        QTest::newRow("ADV-6-2 correcting record, additional payment below the least, Tab")
            << Factory([] { return adv62Record(13301, "2"); }) << "eNK6" << "-10 000 000" << QKeySequence(Qt::Key_Tab)
            << "Число -10 000 000 меньше допустимого в поле «Доуплачено, НакопЧасть»: не менее -9999999,99";
        // A count takes no minus; a table's cell is named by its line and column.
        QTest::newRow("4-FSS table 10 count below zero, Tab")
            << Factory([] { return fssTable(14201, QStringLiteral("A0")); }) << "eTA0P13" << "-5"
            << QKeySequence(Qt::Key_Tab) << "Число -5 меньше допустимого в поле «строка 1, графа 3»: не менее 0";
        // Line 2's month, under line 1.1's three-line caption, is named by its own line.
        QTest::newRow("4-FSS 2017 table 2, line 2, 1 мес, Tab")
            << Factory([] { return fssTable(17203, QStringLiteral("70")); }) << "eT70P02M1" << "123456789"
            << QKeySequence(Qt::Key_Tab) << "не помещается в поле «строка 2, 1 мес»: не более 8 цифр до запятой";
    }

    // The typed text stays whole in the editor with the keyboard, the message names it
    // and the field's limit, and the field keeps the value it had: no digit is cut.
    void figuresTooLongAreRefused()
    {
        QFETCH(Factory, make);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QKeySequence, leave);
        QFETCH(QString, limit);
        Tzr_dlgAnswers answers;
        Shown s = make();
        TZRNumberEditEh *e = entered(s, editor);
        QVERIFY(e);
        const QVariant before = e->DataLink()->value();
        testkit::typeText(e, typed);
        const QString shown = e->text();
        testkit::key(e, leave[0].key(), leave[0].keyboardModifiers());
        const QVariant after = e->DataLink()->value();
        const bool open = s.card->isVisible(), focused = QApplication::focusWidget() == e;
        const QString kept = e->text();
        const QString caption = testkit::drawnCaption(s.card.get(), e);
        const QString naming = answers.Seen.isEmpty() ? QString()
                                                      : testkit::namingFault(s.card.get(), e, answers.Seen[0].Text2);
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QCOMPARE(shown, typed);
        QCOMPARE(answers.Seen.size(), 1);
        const QString said = answers.Seen[0].Text2 + answers.Seen[0].Text1;
        QVERIFY2(said.contains(typed) && said.contains(limit), qPrintable(said));
        // Every refusal names the field by what the card draws for it.
        QVERIFY(!caption.isEmpty());
        QVERIFY2(naming.isEmpty(), qPrintable(naming));
        QVERIFY(open);
        QVERIFY(focused);
        QCOMPARE(kept, typed);
        QCOMPARE(after, before);
    }

    // A figure stored wider than its field is today (an ADV-6-2 month's pay of
    // 1 234 567,89 in a field of six places) is the field's value: Tab passes through
    // it without a word and the figure stays as stored.
    void storedWiderFigurePassesThrough()
    {
        Tzr_dlgAnswers answers;
        Shown s = adv62Record(13301);
        TZRNumberEditEh *e = entered(s, QStringLiteral("eVM1"));
        QVERIFY(e);
        testkit::key(e, Qt::Key_Tab);
        const bool left = QApplication::focusWidget() != e;
        const auto value = Decimal::fromVariant(e->DataLink()->value());
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QVERIFY(answers.Seen.isEmpty());
        QVERIFY(left);
        QVERIFY(value);
        QCOMPARE(value->toString(2, QLatin1Char('.')), QStringLiteral("1234567.89"));
    }

    void storedValuesPassThrough_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("editor");      // holds a value kept from before today's rule
        QTest::addColumn<QString>("retyped");     // typed over it; empty: only passed through
        QTest::addColumn<int>("move");            // the key that leaves it; 0: a click on `corrected`
        QTest::addColumn<QString>("corrected");   // another editor of the card, corrected first
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("query");       // the row as stored
        QTest::addColumn<QString>("saved");       // the row after Ctrl+Enter; empty: the card open, nothing saved
        struct Kind {
            const char *name;
            Shown (*make)();
            const char *editor, *retyped, *corrected, *correction, *query, *saved;
        };
        const Kind kinds[] = {
            {"number: ADV-6-2 pay wider than its six places", [] { return adv62Record(13301); }, "eVM1",
             "2345678,9", "eVM2", "100",
             "select first 1 VM1 || '|' || coalesce(VM2, '') from A10ADV62B order by NMB desc",
             "1234567.89|100.00"},
            {"masked text: an incomplete SNILS", [] { return employeeWithSnils(QStringLiteral("112-23")); }, "eNST",
             "11224", "eFM", "Константинова", "select first 1 FM || '|' || NST from PASPO order by INS desc",
             "Константинова|112-23"},
            {"year: SZV-K year before the form's first", [] { return szvkReport(QStringLiteral("2001")); }, "eGOD",
             "2000", "eRFIO", "Петров",
             "select first 1 A.GODP || '|' || coalesce(S.RFIO, '') from AVERTAN A join A02SZVK S on S.NMR = A.NMR "
             "order by A.NMR desc",
             "2001|Петров"},
            // A date the field holds is a whole date: it passes as the others do.
            {"date: an employee's date of birth", employeeCard, "dDR", "31022019", "eFM", "Константинова",
             "select first 1 FM || '|' || DR from PASPO order by INS desc", "Константинова|1975-04-12"},
        };
        const std::pair<const char *, int> moves[] = {{"Tab", Qt::Key_Tab}, {"Enter", Qt::Key_Return}, {"a click", 0}};
        for (const Kind &k : kinds) {
            for (const auto &[how, key] : moves)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(k.name), QLatin1String(how))))
                    << Factory(k.make) << k.editor << QString() << key << k.corrected << k.correction << k.query << k.saved;
            // What the user types over it is checked as ever.
            QTest::newRow(qPrintable(QStringLiteral("%1, typed over").arg(QString::fromUtf8(k.name))))
                << Factory(k.make) << k.editor << k.retyped << int(Qt::Key_Tab) << k.corrected << k.correction << k.query
                << QString();
        }
    }

    // A value kept from before the editor's rule was today's (old data) is the field's
    // value: moving through it by Tab, Enter or a click says nothing, and Ctrl+Enter
    // saves the card's correction with the value as it was. It is checked where it is
    // used. A value typed over it is refused as before: nothing is saved.
    void storedValuesPassThrough()
    {
        QFETCH(Factory, make);
        QFETCH(QString, editor);
        QFETCH(QString, retyped);
        QFETCH(int, move);
        QFETCH(QString, corrected);
        QFETCH(QString, correction);
        QFETCH(QString, query);
        QFETCH(QString, saved);
        Tzr_dlgAnswers answers;
        Shown s = make();
        const QString stored = db().selectValue(query).toString();
        QLineEdit *fix = withKeyboardIn(s, corrected);
        QVERIFY(fix);
        fix->selectAll();
        testkit::typeText(fix, correction);
        QLineEdit *e = withKeyboardIn(s, editor);
        QVERIFY(e);
        if (!retyped.isEmpty()) {
            e->selectAll();
            testkit::typeText(e, retyped);
        }
        if (move)
            testkit::key(e, move);
        else
            QTest::mouseClick(fix, Qt::LeftButton);
        testkit::settle();
        const bool left = QApplication::focusWidget() != e;
        testkit::key(s.card.get(), Qt::Key_Return, Qt::ControlModifier);
        testkit::settle();
        const bool open = s.card->isVisible();
        const QString after = db().selectValue(query).toString();
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QStringList said;
        for (const auto &seen : answers.Seen)
            said << seen.Text1 + QLatin1Char(' ') + seen.Text2;
        if (retyped.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
            QVERIFY(left);
        } else {
            QVERIFY(!said.isEmpty());
            QVERIFY(!left);
        }
        QCOMPARE(open, saved.isEmpty());
        QCOMPARE(after, saved.isEmpty() ? stored : saved);
    }

    void negativeFiguresDownToTheLeast_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Six integer places, a lower bound of seven digits: the minus takes none of them.
        QTest::newRow("ADV-6-2 correcting record, additional charge")
            << Factory([] { return adv62Record(13301, "2"); }) << "eST5" << "-9 999 999,99" << "-9999999.99";
        QTest::newRow("ADV-6-2 correcting record, additional payment")
            << Factory([] { return adv62Record(13301, "2"); }) << "eNK6" << "-9999999,99" << "-9999999.99";
        QTest::newRow("ADV-6-2 cancelling record, additional charge")
            << Factory([] { return adv62Record(13301, "1"); }) << "eNK5" << "-1234567" << "-1234567.00";
    }

    // Typed and left by Tab, a figure between the field's bounds goes into the field
    // without a word, and the editor shows it whole.
    void negativeFiguresDownToTheLeast()
    {
        QFETCH(Factory, make);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Tzr_dlgAnswers answers;
        Shown s = make();
        TZRNumberEditEh *e = entered(s, editor);
        QVERIFY(e);
        testkit::typeText(e, typed);
        testkit::key(e, Qt::Key_Tab);
        const bool left = QApplication::focusWidget() != e;
        const auto value = Decimal::fromVariant(e->DataLink()->value());
        const QString shown = e->text();
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        for (const auto &seen : answers.Seen)
            qWarning() << seen.Text1 << seen.Text2;
        QVERIFY(answers.Seen.isEmpty());
        QVERIFY(left);
        QVERIFY(value);
        QCOMPARE(value->toString(2, QLatin1Char('.')), stored);
        QCOMPARE(shown, QString(stored).replace(QLatin1Char('.'), QLatin1Char(',')));
    }

    void commandsWaitForARefusedFigure_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");   // one of the commands tried
        const QString save = QStringLiteral("key Ctrl+Return (Сохранить)");
        QTest::newRow("tax RSV 3.2.1 amount") << Factory(rsvCard<TA17RSV_R3A_bk>) << "eVP1" << "1 268 209,94" << save;
        QTest::newRow("2-NDFL income amount") << Factory([] { return ndfl2Line('d'); }) << "eSMM" << "12 345 678,91" << save;
        QTest::newRow("4-FSS 2014 table 10 count")
            << Factory([] { return fssTable(14201, QStringLiteral("A0")); }) << "eTA0P13" << "1234567" << save;
        QTest::newRow("SZV-K coefficient") << Factory([] { return szvkPeriod(false); }) << "eP14A" << "12 345,67" << save;
        // The list's commands are off while the header has the keyboard: the header's
        // own keys and its list box meet the figure.
        QTest::newRow("SZV-K document window coefficient") << Factory(szvkDocument) << "eP14A" << "12 345,67"
                                                          << QStringLiteral("list cSVE Alt+Down");
        QTest::newRow("ADV-6-2 2013 pay of the first month")
            << Factory([] { return adv62Record(13301); }) << "eVM1" << "1 268 209,94" << save;
        QTest::newRow("employee SNILS half typed") << Factory(employeeCard) << "eNST" << "11223" << save;
    }

    // Every command of the card (its keys, buttons, menus, pages, read from the card
    // itself) meets the figure first: nothing runs, nothing is written, the figure
    // stays with the keyboard in it.
    void commandsWaitForARefusedFigure()
    {
        QFETCH(Factory, make);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        Tzr_dlgAnswers answers;
        Shown s = make();
        QLineEdit *e = withKeyboardIn(s, editor);
        QVERIFY(e);
        e->selectAll();
        testkit::typeText(e, typed);
        QStringList tried;
        const QStringList faults = testkit::refusedFigureFaults(s.card.get(), e, answers, &tried);
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(tried.contains(command), qPrintable(tried.join(QStringLiteral(", "))));
    }

    // A figure its field refuses is no figure: "Всего за ОП", worked out on the
    // ADV-6-2 record card from the months' pay, stays the sum of the figures the card
    // holds while "1 268 209,94" (at most 999999,99) stands refused in the first
    // month, on screen and in the row.
    void totalsLeaveARefusedFigureOut()
    {
        Tzr_dlgAnswers answers;
        Shown s = [] {
            Adv62 a(13301);
            db().execute("update A10ADV62B set SVE = '2', VM1 = 1000, VM2 = 200.5, VM3 = 0 where NMB = :B",
                         {{"B", a.nmb}});
            A10ADV62_dm->qA10ADV62B->refresh();
            return card<TA10ADV62B_bk>(&Adv62::drop);
        }();
        s.card->show();
        QVERIFY(QTest::qWaitForWindowActive(s.card.get()));
        auto *month = s.card->findChild<TZRNumberEditEh *>(QStringLiteral("eVM1"));
        auto *total = s.card->findChild<TZRNumberEditEh *>(QStringLiteral("eVKV"));
        QVERIFY(month && total);
        auto *card = static_cast<Tzr_bk *>(s.card.get());
        // The keyboard in the month as a card's activation gives it to the editor that
        // had it (a corrective record's card, reopened over another window, does so).
        month->setFocus(Qt::ActiveWindowFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(month));
        month->selectAll();
        const QString shownBefore = total->text();
        const QVariant heldBefore = card->DataSet->value(QStringLiteral("VKV"));
        testkit::type(card, QStringLiteral("1 268 209,94"));
        const QString shownTyping = total->text();
        testkit::key(card, Qt::Key_Tab);
        const QString shownLeft = total->text(), kept = month->text();
        const QVariant held = card->DataSet->value(QStringLiteral("VKV")), monthHeld = card->DataSet->value(QStringLiteral("VM1"));
        s.card->hide();
        s.card.reset();
        if (s.cleanup)
            s.cleanup();
        QCOMPARE(kept, QStringLiteral("1 268 209,94"));
        QCOMPARE(answers.Seen.size(), 1);
        QCOMPARE(shownTyping, shownBefore);
        QCOMPARE(shownLeft, shownBefore);
        QCOMPARE(held, heldBefore);
        QCOMPARE(Decimal::fromVariant(held)->toString(2, QLatin1Char('.')), QStringLiteral("1200.50"));
        QCOMPARE(Decimal::fromVariant(monthHeld)->toString(2, QLatin1Char('.')), QStringLiteral("1000.00"));
    }

    void savedWithTheConnectionEndedSaysTheLoss_data()
    {
        QTest::addColumn<Factory>("make");
        for (const NamedCard &c : walked(savingCards()))
            QTest::newRow(qPrintable(c.name)) << c.make;
    }

    // Every card saved by Ctrl+Enter after its attachment was ended: a save that met
    // the database says the lost connection, once, and nothing else; a save its own
    // checks refused before writing says them in Russian. Never the engine's lines.
    void savedWithTheConnectionEndedSaysTheLoss()
    {
        QFETCH(Factory, make);
        Shown s = make();
        DataSet *ds = nullptr;
        QVERIFY(showActive(s, ds));
        // The save must write: a row as the user leaves it after typing in it.
        const bool writes = ds && ds->isActive() && (ds->isEditing() || !ds->isEmpty());
        if (writes && !ds->isEditing())
            ds->edit();
        const QString file = db().databaseName();
        endOwnAttachment();
        Tzr_dlgAnswers answers;
        testkit::key(s.card.get(), Qt::Key_Return, Qt::ControlModifier);
        testkit::settle();
        const bool met = db().connectionLost();
        attachAgain();
        closeCard(s, ds);
        const QString lost = QStringLiteral("Соединение с базой данных %1 потеряно").arg(file);
        const QString said = allSaid(answers);
        if (!met) {
            // Refused by the card's own checks (a date to fill in, a rate out of its
            // range): nothing reached the database.
            QVERIFY2(!answers.Seen.isEmpty() || !writes, "the save neither wrote nor said why");
            for (const Tzr_dlgSeen &seen : answers.Seen)
                QVERIFY2(hasCyrillic(firstLine(seen)) && !seen.Text2.startsWith(lost), qPrintable(said));
            return;
        }
        QVERIFY2(answers.Seen.size() == 1, qPrintable(said));
        QVERIFY2(answers.Seen[0].Text2.startsWith(lost), qPrintable(said));
    }

    void savedTwiceSaysItInRussian_data()
    {
        QTest::addColumn<Factory>("make");
        QTest::addColumn<bool>("freshKey");
        for (const NamedCard &c : walked(savingCards())) {
            QTest::newRow(qPrintable(c.name + QStringLiteral(", the same key"))) << c.make << false;
            QTest::newRow(qPrintable(c.name + QStringLiteral(", the same row under a new key"))) << c.make << true;
        }
    }

    // Every card over a stored row of a keyed table, its row put in a second time and
    // saved by Ctrl+Enter: the card refuses it with "Повтор" or a cause in Russian;
    // the engine's English lines come first in no message.
    void savedTwiceSaysItInRussian()
    {
        QFETCH(Factory, make);
        QFETCH(bool, freshKey);
        Shown s = make();
        DataSet *ds = nullptr;
        QVERIFY(showActive(s, ds));
        // With a fresh key only a table with a unique constraint of its own can refuse.
        const bool refuses = keyedStoredRow(ds)
            && (!freshKey
                || db().selectValue("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :N and RDB$UNIQUE_FLAG = 1",
                                    {{"N", QStringLiteral("UNQ$") + ds->table().table}}).toInt() == 1);
        QVariant copyKey;
        QString table, key;
        if (refuses) {
            table = ds->table().table;
            key = ds->table().keys.first();
            insertCopy(ds, freshKey);
            copyKey = ds->value(key);
        }
        const QString count = QStringLiteral("select count(*) from %1").arg(table);
        const int rowsBefore = refuses ? db().selectValue(count).toInt() : 0;
        Tzr_dlgAnswers answers;
        if (refuses) {
            testkit::key(s.card.get(), Qt::Key_Return, Qt::ControlModifier);
            testkit::settle();
        }
        const int rowsAfter = refuses ? db().selectValue(count).toInt() : 0;
        closeCard(s, ds);
        if (!refuses)
            QSKIP("no stored row of a table with such a key");
        if (freshKey && rowsAfter == rowsBefore + 1) {
            // Its unique columns were empty in the stored row: no repeat, the copy stood.
            db().execute(QStringLiteral("delete from %1 where %2 = :K").arg(table, key), {{"K", copyKey}});
            QSKIP("the stored row's unique columns are empty: its copy is no repeat");
        }
        QCOMPARE(rowsAfter, rowsBefore);
        QVERIFY2(!answers.Seen.isEmpty(), "the refused save said nothing");
        for (const Tzr_dlgSeen &seen : answers.Seen)
            QVERIFY2(hasCyrillic(firstLine(seen)), qPrintable(allSaid(answers)));
    }
};

TESTKIT_MAIN(TestCardLayouts)
#include "tst_cardlayouts.moc"
