/*
 * Keeps process-wide state for the report windows, a table of section editors and a pointer to the
 * window now shown, along with helpers that the windows and their cards share. Editors enter the
 * table under form and section code, and a report window looks one up by the same pair before
 * calling it. The helpers handle dialogs, register rows and list positions without touching that
 * state. Nothing is locked, so calls belong on the GUI thread.
 */
#include "rsv1/a14/a14rsv1_sections.h"

#include "core/books/s_okved_fm.h"
#include "core/books/v_tar_fm.h"
#include "core/report_rows.h"
#include "core/zr_bk.h"
#include "core/zr_dlg.h"
#include "core/zrfuncs.h"
#include "platform/db/dataset.h"
#include "platform/ui/guards.h"

#include <QHash>
#include <QPointer>

namespace rsv1 {

namespace {
QHash<QString, SectionEditor> &editors()
{
    // Created on the first call, so an editor can register during static initialisation of another
    // source file without depending on the order of that initialisation.
    static QHash<QString, SectionEditor> table;
    return table;
}
// Form 2014 with section "21" gives "2014/21"; registering the same pair again replaces the
// earlier editor.
QString keyOf(int form, const QString &raz) { return QString::number(form) + QLatin1Char('/') + raz; }
QPointer<QWidget> &current()
{
    static QPointer<QWidget> window;
    return window;
}
}

void RegisterSectionEditor(int form, const QString &raz, SectionEditor editor)
{
    editors().insert(keyOf(form, raz), std::move(editor));
}

const SectionEditor *FindSectionEditor(int form, const QString &raz)
{
    auto it = editors().constFind(keyOf(form, raz));
    // The pointer leads into the table, and a later registration may move the entry, so call the
    // editor at once rather than keep the pointer.
    return it == editors().constEnd() ? nullptr : &it.value();
}

bool LocateRow(DataSet *ds, const QString &key, const QVariant &value)
{
    if (ds->locate(key, value))
        return true;
    ds->reopen();
    return ds->locate(key, value);
}

void ReopenWindowMenu(int modifier, int key, int downs)
{
    reportrows::ReopenWindowMenu(modifier, key, downs);
}

void AbandonNewRow(Tzr_bk *card)
{
    if (card->DataSet && card->DataSet->isEditing())
        card->DataSet->cancel();
    // Queued, so the card closes after the current handler has returned to the event loop; with
    // the card as context, the call is dropped if the card is destroyed first.
    QMetaObject::invokeMethod(card, [card] { card->done(Tzr_bk::mrCancel); }, Qt::QueuedConnection);
}

bool RefusedFormed(bool formed, QWidget *over)
{
    if (!formed)
        return false;
    ShowInfo(QString(), QStringLiteral("= Запрет ="), QStringLiteral("Период закрыт"), over);
    return true;
}

QString ReportWindowCaption(DataSet *reg)
{
    const auto text = [reg](const char *field) { return reg->value(QLatin1String(field)).toString(); };
    QString caption = QStringLiteral("  ") + text("DAT_G") + QStringLiteral("  ") + text("PER_G")
                      + QStringLiteral("  ") + text("PCH_G");
    if (text("STR") == QLatin1String("*"))
        caption += QStringLiteral("  [Принято]");
    return caption;
}

void RereadSectionList(DataSet *list, const std::function<void()> &refreshReport, const QString &raz,
                       const QVariant &nma)
{
    reportrows::RereadListOnLine(list, QStringLiteral("RAZ;NMA"), refreshReport,
                                 nma.isValid() ? QVariantList{raz, nma} : QVariantList{});
}

QVariant PickTariff(QWidget *owner, const QString &year, const QVariant &current)
{
    TV_TAR_fm picker(owner);
    picker.Prms->SetValue(QStringLiteral("GOD_"), year);
    picker.Prms->SetValue(QStringLiteral("STS_"), QString());
    picker.Prms->SetValue(QStringLiteral("TAR"), current);
    picker.exec();
    return picker.Prms->GetValue(QStringLiteral("TAR"));
}

namespace {
template <class Book>
void showBook(QWidget *owner, const QVariant &year)
{
    Book fm(owner);
    fm.Prms->SetValue(QStringLiteral("_spr"), QStringLiteral("true"));
    fm.Prms->SetValue(QStringLiteral("GOD_"), year);
    fm.exec();
}
}

void ShowReferenceBook(QWidget *owner, ReferenceBook book, const QVariant &year)
{
    if (book == ReferenceBook::Tariffs)
        showBook<TV_TAR_fm>(owner, year);
    else
        showBook<TS_OKVED_fm>(owner, year);
}

QWidget *CurrentReportWindow() { return current(); }
void SetCurrentReportWindow(QWidget *window) { current() = window; }

}
