#include "longnames.h"

#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/common/formats.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <algorithm>

namespace longnames {
// A surname, first name and patronymic as long as the name fields take them.
const QStringList &fortyCharacterName()
{
    static const QStringList name = {QStringLiteral("Преображенская-Константинопольская-Берга"),
                                     QStringLiteral("Елизавета-Александра-Анастасия-Екатерина"),
                                     QStringLiteral("Владиславовна-Константиновна-Святославна")};
    return name;
}

// The persons of the surnames `surnames` take the 40-character name in the employee
// book and in every table that keeps a copy of a person's name.
void giveFortyCharacterName(const QStringList &surnames)
{
    Query q(zr_dm->db, QStringLiteral("select trim(f.RDB$RELATION_NAME) from RDB$RELATION_FIELDS f join RDB$RELATIONS r "
                                 "on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME where f.RDB$FIELD_NAME = 'FM' "
                                 "and r.RDB$VIEW_BLR is null and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"));
    q.open();
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    q.close();
    const QStringList &name = fortyCharacterName();
    for (const QString &t : tables)
        for (const QString &surname : surnames)
            zr_dm->db.execute(QStringLiteral("update %1 set FM = :F, IM = :I, OT = :O where FM = :S").arg(t),
                         {{"F", name[0]}, {"I", name[1]}, {"O", name[2]}, {"S", surname}});
}

// An organisation's name as long as the name fields of the reports take it.
const QString &longOrganisationName()
{
    static const QString name = QStringLiteral("Общество с ограниченной ответственностью «Северо-Западная "
                                               "строительно-монтажная и проектно-изыскательская фирма Вертана»");
    return name;
}

// The organisation takes the 120-character name in every table that keeps a copy of
// it (as much of it as the column holds).
void giveLongOrganisationName()
{
    Query q(zr_dm->db, QStringLiteral("select trim(f.RDB$RELATION_NAME), d.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS f "
                                 "join RDB$RELATIONS r on r.RDB$RELATION_NAME = f.RDB$RELATION_NAME join RDB$FIELDS d "
                                 "on d.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE where f.RDB$FIELD_NAME = 'ORG' "
                                 "and r.RDB$VIEW_BLR is null and coalesce(r.RDB$SYSTEM_FLAG, 0) = 0"));
    q.open();
    QList<std::pair<QString, int>> columns;
    while (q.next())
        columns.append({q.value(0).toString(), q.value(1).toInt()});
    q.close();
    for (const auto &[table, length] : columns)
        zr_dm->db.execute(QStringLiteral("update %1 set ORG = :O").arg(table), {{"O", longOrganisationName().left(length)}});
}

// Whether `text` shows one of the long names (or as much of one as a field holds).
bool showsLongName(const QString &text)
{
    QStringList names = fortyCharacterName();
    names << longOrganisationName().left(100);
    return std::any_of(names.begin(), names.end(), [&text](const QString &n) { return text.contains(n); });
}

QRect textRoom(QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins())
        .adjusted(2, 1, -2, -1);
}

// Where `w` shows a long name (the 40-character person, the 120-character
// organisation) so that it cannot be read whole: an editor that cuts it, neither
// wrapped onto lines enough for it nor taking the keyboard to scroll it to its end
// (nor wrapped where it is wider than the main window, `mainWidth`);
// a label that cuts it, on one line or on too few (the status line under a list
// elides it: its card shows it whole).
QStringList nameShownFaults(QWidget *w, const QString &where, int mainWidth)
{
    QStringList faults;
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (!e->isVisibleTo(w) || e->window() != w || !showsLongName(e->text()))
            continue;
        const QRect room = textRoom(e);
        const QFontMetrics fm = e->fontMetrics();
        if (auto *t = qobject_cast<TZREditEh *>(e); t && t->wordWrap() && !t->hasFocus()) {
            const int needs = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap,
                                              Fmt::breakableAfter(t->text(), u"/\\")).height();
            if (needs > room.height())
                faults << QStringLiteral("%1: %2 \"%3\" wrapped needs %4 px high, has %5")
                              .arg(where, e->objectName(), e->text()).arg(needs).arg(room.height());
            continue;
        }
        const int needs = fm.horizontalAdvance(e->text());
        if (needs <= room.width())
            continue;
        // A name longer than the main window is wide cannot be read scrolled by a
        // field's width at a time: it is wrapped.
        if (needs > mainWidth) {
            faults << QStringLiteral("%1: %2 \"%3\" shows %4 of %5 px on one line")
                          .arg(where, e->objectName(), e->text()).arg(room.width()).arg(needs);
            continue;
        }
        if (!e->isEnabled() || !(e->focusPolicy() & Qt::TabFocus)) {
            faults << QStringLiteral("%1: %2 \"%3\" shows %4 of %5 px and takes no keyboard")
                          .arg(where, e->objectName(), e->text()).arg(room.width()).arg(needs);
            continue;
        }
        // Entered, End brings its last letter into sight and Home its first.
        QWidget *had = QApplication::focusWidget();
        e->setFocus(Qt::TabFocusReason);
        // (drawn at once: the edit scrolls its text as it draws it)
        QTest::keyClick(e, Qt::Key_End);
        e->repaint();
        const int last = e->cursorPositionAt(QPoint(room.right() - 1, e->height() / 2));
        QTest::keyClick(e, Qt::Key_Home);
        e->repaint();
        const int first = e->cursorPositionAt(QPoint(room.left() + 1, e->height() / 2));
        if (had)
            had->setFocus(Qt::OtherFocusReason);
        if (last < e->text().size() - 1 || first > 0)
            faults << QStringLiteral("%1: %2 \"%3\" scrolled by the keyboard shows up to %4 and from %5")
                          .arg(where, e->objectName(), e->text()).arg(last).arg(first);
    }
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisibleTo(w) || l->window() != w || l->objectName() == QLatin1String("lFIO_G")
            || !showsLongName(l->text()))
            continue;
        if (l->wordWrap()) {
            const int needs = l->heightForWidth(l->width());
            if (needs > l->height())
                faults << QStringLiteral("%1: label %2 \"%3\" wrapped needs %4 px high, has %5")
                              .arg(where, l->objectName(), l->text()).arg(needs).arg(l->height());
            continue;
        }
        const QRect room = l->contentsRect();
        const int needs = l->fontMetrics().horizontalAdvance(l->text());
        if (needs > room.width())
            faults << QStringLiteral("%1: label %2 \"%3\" shows %4 of %5 px")
                          .arg(where, l->objectName(), l->text()).arg(room.width()).arg(needs);
    }
    return faults;
}

}
