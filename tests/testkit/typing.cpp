/*
 * Drives real widgets by sending them synthetic key events, and checks how a paged grid answers
 * the first Right. activate makes a window active; key and typeKeys call it when needed and then
 * send to whatever holds the focus, while typeText sends to exactly the widget it is given.
 * enterText, chooseItem and firstRightFaults are built from these and set the focus themselves
 * before the first key. A misfit in chooseItem is recorded as a QTest failure, whereas
 * firstRightFaults hands its findings back as text.
 */
#include "testkit/typing.h"

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/dbgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace testkit {

void activate(QWidget *w)
{
    QApplication::setActiveWindow(w->window());
}

void key(QWidget *w, int k, Qt::KeyboardModifiers mods)
{
    if (QApplication::activeWindow() != w->window())
        activate(w);
    QWidget *target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key(k), mods);
}

void typeText(QWidget *target, const QString &text)
{
    for (QChar c : text) {
        // Key code 0 leaves the character itself as the only content, so no key code has to exist
        // for it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void enterText(QWidget *window, QLineEdit *e, const QString &text)
{
    activate(window);
    e->setFocus();
    e->selectAll();
    key(window, Qt::Key_Backspace);
    // Empty text leaves the editor cleared by the Backspace; the Tab still follows.
    if (!text.isEmpty())
        typeText(e, text);
    key(window, Qt::Key_Tab);
}

void type(QWidget *w, const QString &text)
{
    typeText(w->focusWidget() ? w->focusWidget() : w, text);
}

void typeKeys(QWidget *w, const QString &text)
{
    if (QApplication::activeWindow() != w->window())
        activate(w);
    for (const QChar c : text) {
        // Looked up again for each character, because the previous key may have moved the focus.
        QWidget *target = w->focusWidget() ? w->focusWidget() : w;
        const bool capital = c.isUpper();
        // Letter key codes equal the upper-case character: "a" and "A" both give 0x41, Qt::Key_A,
        // and the modifiers tell them apart.
        const Qt::Key code = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(c.toUpper().unicode());
        if (capital)
            QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier);
        const Qt::KeyboardModifiers mods = capital ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Press, target, code, QString(c), mods);
        QTest::sendKeyEvent(QTest::Release, target, code, QString(c), mods);
        if (capital)
            QTest::keyRelease(target, Qt::Key_Shift);
    }
}

void chooseItem(QComboBox *box, const QString &text)
{
    const int to = box->findText(text);
    if (to < 0) {
        // qFail records the failure but does not leave the function, hence the return.
        QTest::qFail(qPrintable(QStringLiteral("no item \"%1\" in the list").arg(text)), __FILE__, __LINE__);
        return;
    }
    box->setFocus();
    key(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *list = box->view();
    if (!list->isVisible()) {
        QTest::qFail("the list did not drop down", __FILE__, __LINE__);
        return;
    }
    // A list showing nothing yet starts before its first item.
    for (int at = box->currentIndex(); at != to; at += at < to ? 1 : -1)
        QTest::keyClick(list, at < to ? Qt::Key_Down : Qt::Key_Up);
    // The arrows walk one item at a time: from index 1 to 3 takes two Downs, from -1 to 0 one.
    // When the item is already current, Return alone closes the list.
    QTest::keyClick(list, Qt::Key_Return);
}

QStringList firstRightFaults(DBGrid *grid)
{
    const auto shown = [grid] {
        QStringList out;
        for (const DBGrid::Column &c : grid->visibleColumns())
            out << QString::number(c.tag) + QLatin1Char(':') + c.field;
        return out.join(QLatin1Char(' '));
    };
    // Tag 0 marks a column that belongs to each page, so it is expected beside those of the asked
    // page, in grid order.
    const auto onPages = [grid](int page) {
        QStringList out;
        for (const DBGrid::Column &c : grid->columns())
            if (c.tag == 0 || c.tag == page)
                out << QString::number(c.tag) + QLatin1Char(':') + c.field;
        return out.join(QLatin1Char(' '));
    };
    // The next page is the smallest tag above 1: tags 0, 1, 3, 2 give 2. Pages need not be
    // numbered without gaps.
    int next = 0;
    for (const DBGrid::Column &c : grid->columns())
        if (c.tag > 1 && (next == 0 || c.tag < next))
            next = c.tag;
    QStringList faults;
    const QString name = grid->window()->objectName() + QLatin1Char('.') + grid->objectName();
    if (next == 0)
        return {name + QStringLiteral(": no second page of columns")};
    if (shown() != onPages(1))
        faults << name + QStringLiteral(": opens on ") + shown();
    grid->setFocus();
    // The row the list stands on is drawn as the current one, and stays so across the
    // pages.
    const ::DataSet *ds = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    // -1 switches the row checks off when there is no current record to compare with.
    const int row = ds && ds->isActive() && !ds->isEmpty() ? ds->recNo() : -1;
    const auto rowShown = [grid, row, &faults, &name](const char *after) {
        if (row >= 0 && (grid->currentIndex().row() != row || !grid->selectionModel()->isRowSelected(row, {})))
            faults << name + QStringLiteral(": after ") + QLatin1String(after) + QStringLiteral(" row ")
                          + QString::number(row) + QStringLiteral(" is not shown current (current ")
                          + QString::number(grid->currentIndex().row()) + QLatin1Char(')');
    };
    rowShown("the focus");
    key(grid, Qt::Key_Right);
    if (shown() != onPages(next))
        faults << name + QStringLiteral(": the first Right shows ") + shown() + QStringLiteral(", not ") + onPages(next);
    rowShown("Right");
    key(grid, Qt::Key_Left);
    rowShown("Left");
    // Left has undone the first Right, so this one puts the grid back on its next page.
    key(grid, Qt::Key_Right);
    return faults;
}

}
