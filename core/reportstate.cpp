/*
 * Tells the user in words how a stored report differs from what a window still shows. Unchanged
 * reads the two state flags from the database through Read and stops a command when they no longer
 * match the window's. ChangeWords describes changes that a dataset hands it, and
 * InstallChangeWords registers it with DataSet. Both paths word a register's state through
 * StateWords, where an empty text means no difference.
 */
#include "core/reportstate.h"

#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrcontrols.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/fieldlink.h"

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QWidget>

namespace reportstate {

namespace {

// Only "*" sets a flag: null and blank read as unset, and trimming lets a padded "* " count.
bool star(const QVariant &v)
{
    return v.toString().trimmed() == QLatin1String("*");
}

QString tableOf(const DataSet &ds)
{
    return ds.table().table;
}

// The window being saved: the editors that show a field name it.
QWidget *savingWindow()
{
    // A modal dialog goes first, as it is the one taking input; the result may be null, which
    // editorOf accepts.
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// The editor of `window` that shows `field` of `ds`.
QWidget *editorOf(QWidget *window, const DataSet &ds, const QString &field)
{
    if (!window)
        return nullptr;
    // Datasets are compared by address, so a field of the same name in another table's editor does
    // not match. An editor hidden within the window is passed over, since the user cannot see its
    // caption.
    for (FieldDataLink *link : window->findChildren<FieldDataLink *>()) {
        const Field *f = link->field();
        if (f && &f->dataSet() == &ds && f->name().compare(field, Qt::CaseInsensitive) == 0)
            if (auto *w = qobject_cast<QWidget *>(link->parent()); w && w->isVisibleTo(window))
                return w;
    }
    return nullptr;
}

QString quoted(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("пусто") : QStringLiteral("«%1»").arg(value);
}

// A value as the editor that shows it says it: a tick, a list's item, the text.
QString shownValue(QWidget *editor, const QVariant &v)
{
    const QString plain = DataSet::valueWords(v);
    // Any value other than the box's checked one, null included, reads as not ticked.
    if (auto *box = qobject_cast<TZRCheckBoxEh *>(editor))
        return plain == box->ValueChecked.trimmed() ? QStringLiteral("отмечено") : QStringLiteral("не отмечено");
    if (auto *combo = qobject_cast<TZRComboBoxEh *>(editor)) {
        // KeyItems runs parallel to the list's items: a key found at position 2 is shown as the
        // text of item 2. A key that is missing or lies past the items falls through to the plain
        // value.
        const qsizetype at = combo->KeyItems.indexOf(plain);
        if (at >= 0 && at < combo->count())
            return quoted(combo->itemText(int(at)).trimmed());
    }
    return quoted(plain);
}

QString editorName(QWidget *editor)
{
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        return box->text().trimmed();
    return EditorCaption(editor);
}

} // namespace

// The key must be NMR alone: a table with a second key column is no register even if it has STS
// and STR.
bool IsRegister(const DataSet &ds)
{
    const TableColumns &t = ds.table();
    return t.keys == QStringList{QStringLiteral("NMR")} && t.columns.contains(QStringLiteral("STS"))
        && t.columns.contains(QStringLiteral("STR"));
}

QString AcceptedCaption(const QString &table)
{
    static const QMap<QString, QString> authority = {
        {QStringLiteral("ANDFL2"), QStringLiteral("ИФНС")}, {QStringLiteral("ANDFL6"), QStringLiteral("ИФНС")},
        {QStringLiteral("ARSV"), QStringLiteral("ИФНС")},   {QStringLiteral("ASZVM"), QStringLiteral("ПФР")},
        {QStringLiteral("ARSV1"), QStringLiteral("ПФР")},   {QStringLiteral("AVERTAN"), QStringLiteral("ПФР")},
        {QStringLiteral("AFSS4"), QStringLiteral("ФСС")},
    };
    // The lookup ignores case: "arsv1" gives "Принято в ПФР", and a table not listed gives plain
    // "Принято".
    const QString to = authority.value(table.toUpper());
    return to.isEmpty() ? QStringLiteral("Принято") : QStringLiteral("Принято в ") + to;
}

// Needs `reg` to stand on a row, whose NMR picks the record. Inside a write scope the row is read
// with a lock in the write transaction, so no other user can change it between this check and the
// write that follows; otherwise a plain read is enough.
Stored Read(DataSet &reg)
{
    Stored s;
    Database &db = *reg.database();
    const bool scoped = db.inWriteScope();
    Query q(db, QStringLiteral("select STS, STR from %1 where NMR = :NMR%2")
                    .arg(tableOf(reg), scoped ? QStringLiteral(" with lock") : QString()));
    q.setParam(QStringLiteral("NMR"), reg.value(QStringLiteral("NMR")));
    db.retryAfterLoss([&] {
        q.open(scoped ? &db.writeTransaction() : &db.readTransaction());
        // Reset on every run of the lambda, so a repeated attempt keeps nothing from one that
        // broke off.
        s = Stored{};
        if (q.next()) {
            s.found = true;
            s.formed = star(q.value(0));
            s.accepted = star(q.value(1));
        }
        q.close();
    });
    return s;
}

// For AFSS4, a report that was neither formed nor accepted and now is both gives "отчет
// сформирован, поставлена отметка «Принято в ФСС»". A deleted report is said alone, as its flags
// mean nothing.
QString StateWords(const QString &table, bool wasFormed, bool wasAccepted, const Stored &now)
{
    if (!now.found)
        return QStringLiteral("отчет удален");
    QStringList words;
    if (now.formed != wasFormed)
        words << (now.formed ? QStringLiteral("отчет сформирован") : QStringLiteral("отчет расформирован"));
    if (now.accepted != wasAccepted)
        words << (now.accepted ? QStringLiteral("поставлена отметка «%1»") : QStringLiteral("снята отметка «%1»"))
                     .arg(AcceptedCaption(table));
    return words.join(QStringLiteral(", "));
}

// True also when there is nothing to compare: a closed or empty dataset, or one that is no
// register. `formed`, when given, is both read and updated.
bool Unchanged(DataSet &reg, bool *formed)
{
    if (!reg.isActive() || reg.isEmpty() || !IsRegister(reg))
        return true;
    // The window's own flag where it keeps one: its copy of the row may have been read
    // again since (a comparison of copies does), its commands act on what it showed.
    // A row being edited (a card's tick) is compared by what it was read with.
    const auto read = [&reg](const char *field) {
        const Field *f = reg.fieldByName(QLatin1String(field));
        return star(reg.isEditing() ? f->oldValue() : f->value());
    };
    const bool wasFormed = formed ? *formed : read("STS");
    const bool wasAccepted = read("STR");
    const Stored now = Read(reg);
    const QString words = StateWords(tableOf(reg), wasFormed, wasAccepted, now);
    if (words.isEmpty())
        return true;
    // The window shows what the database holds before the user reads why; an edit of
    // the stale row is dropped with it.
    if (reg.isEditing())
        reg.cancel();
    if (now.found)
        reg.refresh();
    // The window's flag follows the database, so its next check does not report the same change
    // again.
    if (formed)
        *formed = now.found && now.formed;
    ShowError(QStringLiteral("Другой пользователь изменил отчет после того, как окно его прочитало: %1. "
                             "Команда не выполнена, окно показывает отчет, как он записан в базе данных.")
                  .arg(words));
    return false;
}

QString ChangeWords(const DataSet &ds, const QList<DataSet::StoredChange> &changes)
{
    QStringList words;
    const bool reg = IsRegister(ds);
    const auto isState = [reg](const DataSet::StoredChange &c) {
        return reg && (c.field == QLatin1String("STS") || c.field == QLatin1String("STR"));
    };
    // A register's state in words; the file's names and numbers that change with it
    // are said by it.
    bool stateSaid = false;
    if (reg) {
        const auto read = [&ds](const char *field) {
            const Field *f = ds.fieldByName(QLatin1String(field));
            return star(ds.isEditing() ? f->oldValue() : f->value());
        };
        const bool wasFormed = read("STS"), wasAccepted = read("STR");
        // Starts from the old flags, so a flag absent from `changes` counts as unchanged.
        Stored now{true, wasFormed, wasAccepted};
        for (const DataSet::StoredChange &c : changes) {
            if (c.field == QLatin1String("STS"))
                now.formed = star(c.now);
            else if (c.field == QLatin1String("STR"))
                now.accepted = star(c.now);
        }
        const QString state = StateWords(tableOf(ds), wasFormed, wasAccepted, now);
        stateSaid = !state.isEmpty();
        if (stateSaid)
            words << state;
    }
    QWidget *window = savingWindow();
    bool unnamed = false;
    for (const DataSet::StoredChange &c : changes) {
        if (isState(c))
            continue;
        // The name comes from the editor on screen, else from the field's label; a field with
        // neither is only noted as unnamed.
        QWidget *editor = editorOf(window, ds, c.field);
        QString name = editor ? editorName(editor) : QString();
        if (name.isEmpty())
            if (const Field *f = ds.findField(c.field))
                name = f->displayLabel.trimmed();
        if (name.isEmpty()) {
            unnamed = true;
            continue;
        }
        // One arg call with all three texts fills them in a single pass, so a value that itself
        // contains "%2" is left as it is.
        words << QStringLiteral("«%1»: было %2, стало %3").arg(name, shownValue(editor, c.was), shownValue(editor, c.now));
    }
    // Unnamed fields get a general phrase, worded by whether anything was named before. After a
    // state change they are left out, being taken as part of it.
    if (unnamed && words.isEmpty())
        words << QStringLiteral("изменены данные, которые окно показывало");
    else if (unnamed && !stateSaid)
        words << QStringLiteral("изменены и другие данные");
    return words.join(QStringLiteral("; "));
}

void InstallChangeWords()
{
    DataSet::setChangeWords(&ChangeWords);
}

}
