#include "core/requisites.h"

#include "core/books/s_off_bk.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "platform/db/database.h"

#include <QSet>

namespace requisites {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QString tableOf(const CopiedFields &copied, const Copy &c)
{
    return c.table.isEmpty() ? copied.table : c.table;
}

QString reportValue(Database &db, const CopiedFields &copied, const Copy &c, qint64 key)
{
    return db
        .selectValue(S("select %1 from %2 where %3 = :KEY").arg(c.column, tableOf(copied, c), copied.key),
                     {{S("KEY"), key}})
        .toString()
        .trimmed();
}

QString cardValue(Database &db, const Copy &c)
{
    return db.selectValue(S("select first 1 %1 from S_OFF").arg(c.orgColumn())).toString().trimmed();
}

bool refuses(const TRefusals &refusals, const QString &column)
{
    for (const TRefusal &r : refusals.Items())
        if (r.Field == column)
            return true;
    return false;
}

void takeCardValue(Database &db, const CopiedFields &copied, const Copy &c, qint64 key, const QString &value)
{
    WriteScope w(db);
    QVariantMap params = {{S("KEY"), key}, {S("V"), value}};
    db.execute(S("update %1 set %2 = :V where %3 = :KEY").arg(tableOf(copied, c), c.column, copied.key), params);
    for (const auto &[column, compute] : c.follow)
        db.execute(S("update %1 set %2 = :V where %3 = :KEY").arg(tableOf(copied, c), column, copied.key),
                   {{S("KEY"), key}, {S("V"), compute(value)}});
    w.commit();
}

}

const Copy *CopiedFields::find(const QString &column) const
{
    for (const Copy &c : fields)
        if (c.column == column)
            return &c;
    return nullptr;
}

QString CardCaption(const QString &orgColumn)
{
    const CardTable &card = OrganisationCardTable();
    for (qsizetype i = 0; i < card.size(); ++i) {
        if (!card[i].field || QLatin1String(card[i].field) != orgColumn)
            continue;
        const QString caption = QString::fromUtf8(card[i].caption ? card[i].caption : "");
        // "/" and "/2" go on the line of the editor before them.
        if (caption.startsWith(QLatin1Char('/')) && i > 0 && card[i - 1].caption)
            return QString::fromUtf8(card[i - 1].caption) + QLatin1Char(' ') + caption;
        return caption;
    }
    return {};
}

QString OnOrganisationCard(const QString &orgColumn)
{
    return S("Справочники → Организация, поле «%1»").arg(CardCaption(orgColumn));
}

QString OnEmployeeCard(const QString &caption)
{
    return S("Справочники → Работники, поле «%1»").arg(caption);
}

TRefusal LeadingOn(const CopiedFields &copied, const TRefusal &refusal)
{
    const Copy *c = refusal.Field.isEmpty() ? nullptr : copied.find(refusal.Field);
    if (!c)
        return refusal;
    TRefusal out = refusal;
    out.Reason += S(" (исправьте: %1)").arg(OnOrganisationCard(c->orgColumn()));
    return out;
}

TRefusals OfferCardValues(Database &db, const CopiedFields &copied, qint64 key, const Check &check,
                          QWidget *control)
{
    TRefusals refusals = check({});
    // Each copied value is offered once; a value taken may bring another to light
    // (the additional number cleared on the card: the main one is then read).
    QSet<QString> offered;
    for (bool again = true; again;) {
        again = false;
        for (const TRefusal &r : refusals.Items()) {
            const Copy *c = r.Field.isEmpty() ? nullptr : copied.find(r.Field);
            if (!c || offered.contains(c->column))
                continue;
            offered.insert(c->column);
            const QString own = reportValue(db, copied, *c, key);
            const QString card = cardValue(db, *c);
            if (card == own || refuses(check({{c->column, card}}), c->column))
                continue;
            if (!AskYesNo(S("«%1»: в отчете \"%2\"").arg(CardCaption(c->orgColumn()), own),
                          S("Взять из карточки организации"), S("\"%1\" ?").arg(card), 0, 0, control))
                continue;
            takeCardValue(db, copied, *c, key, card);
            refusals = check({});
            again = true;
            break;
        }
    }
    TRefusals out;
    for (const TRefusal &r : refusals.Items())
        out.Add(LeadingOn(copied, r));
    return out;
}

}
