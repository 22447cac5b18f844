#include "testkit/typing.h"

#include <QApplication>
#include <QKeyEvent>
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
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void type(QWidget *w, const QString &text)
{
    typeText(w->focusWidget() ? w->focusWidget() : w, text);
}

}
