#include "testkit/pickers.h"
#include "testkit/typing.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace testkit {

bool tabReaches(QWidget *card, QWidget *field, int k)
{
    QWidget *start = QApplication::focusWidget();
    for (int i = 0; i < 200; ++i) {
        key(card, k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *now = QApplication::focusWidget();
        if (now == field)
            return true;
        if (now == start || !now)
            return false;
    }
    return false;
}

namespace {

// The buttons a line edit shows for its trailing actions, left to right.
QList<QToolButton *> editButtons(QLineEdit *field)
{
    QList<QToolButton *> buttons;
    for (QToolButton *b : field->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            buttons.append(b);
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
    return buttons;
}

}

bool showsBesideButtons(QLineEdit *field, const QString &text)
{
    const QList<QToolButton *> buttons = editButtons(field);
    const int right = buttons.isEmpty() ? field->width() : buttons.first()->x();
    // The frame and the text margin on the left.
    return field->fontMetrics().horizontalAdvance(text) + 6 <= right;
}

void clickEditButton(QLineEdit *field, int index)
{
    // By the order the buttons' actions were added, not by where they stand: a line
    // edit puts each later trailing action to the left of the earlier ones, so a
    // field's "…" stands right of its "−".
    QList<QToolButton *> buttons = editButtons(field);
    const QList<QAction *> order = field->actions();
    std::sort(buttons.begin(), buttons.end(), [&order](QToolButton *a, QToolButton *b) {
        return order.indexOf(a->defaultAction()) < order.indexOf(b->defaultAction());
    });
    if (index >= buttons.size()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 has no button %2").arg(field->objectName()).arg(index)), __FILE__,
                     __LINE__);
        return;
    }
    QTest::mouseClick(buttons[index], Qt::LeftButton);
}

}
