#include "core/requisites.h"
#include "core/address.h"

#include "core/books/s_off_bk.h"
#include "core/cardtable.h"
#include "core/zr_dlg.h"
#include "core/zr_dm.h"
#include "core/zrfuncs.h"
#include "platform/db/query.h"
#include "platform/db/database.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <stdexcept>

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

CopiedFields SameColumns(const QString &table, const QStringList &columns)
{
    CopiedFields c{.table = table};
    for (const QString &column : columns)
        c.fields.append({.column = column});
    return c;
}

TRefusals OfCopies(const TRefusals &refusals)
{
    TRefusals out;
    for (const TRefusal &r : refusals.Items())
        if (!r.Field.isEmpty())
            out.Add(r);
    return out;
}

QString CardCaption(const QString &orgColumn)
{
    const CardTable &card = OrganisationCardTable();
    const auto captionAt = [&](qsizetype i) { return QString::fromUtf8(card[i].caption ? card[i].caption : ""); };
    // The first caption of the line editor i stands on (its group), and of the line above.
    const auto lineCaption = [&](qsizetype i) {
        qsizetype first = i;
        while (first > 0 && card[first - 1].at.y() == card[i].at.y())
            --first;
        return first;
    };
    for (qsizetype i = 0; i < card.size(); ++i) {
        if (!card[i].field || QLatin1String(card[i].field) != orgColumn)
            continue;
        const QString caption = captionAt(i);
        // "/" and "/2" go on the line of the editor before them.
        if (caption.startsWith(QLatin1Char('/')) && i > 0 && card[i - 1].caption)
            return captionAt(i - 1) + QLatin1Char(' ') + caption;
        // A caption that is only a hint ("[ФИО]") is read with the choice heading its
        // group above it (the signer's surname under "Отчеты подтверждает").
        const auto heading = [&](qsizetype from) {
            for (qsizetype j = from; j >= 0; --j)
                if (card[j].kind == CardKind::Combo && card[j].caption)
                    return captionAt(j);
            return QString();
        };
        if (caption.startsWith(QLatin1Char('[')))
            return (heading(i - 1) + QLatin1Char(' ') + caption).trimmed();
        // A caption two editors share ("Имя": the entrepreneur's and the signer's) is
        // named with its group: the line's first caption, else the line's above.
        int same = 0;
        for (const CardEditor &e : card)
            same += e.caption && QString::fromUtf8(e.caption) == caption;
        if (same < 2)
            return caption;
        const qsizetype first = lineCaption(i);
        QString group = captionAt(first);
        if (group.startsWith(QLatin1Char('[')))
            group = heading(first - 1);
        group = group.section(QLatin1Char('['), 0, 0).trimmed();
        return group + QStringLiteral(": ") + caption;
    }
    return {};
}

QString EmployeeCardCaption(const QString &paspoColumn)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("FM"), QStringLiteral("ФИО: фамилия")},
        {QStringLiteral("IM"), QStringLiteral("ФИО: имя")},
        {QStringLiteral("OT"), QStringLiteral("ФИО: отчество")},
        {QStringLiteral("DR"), QStringLiteral("Дата рождения")},
        {QStringLiteral("MG"), QStringLiteral("Дата рождения: пол")},
        {QStringLiteral("GRA"), QStringLiteral("Гражд")},
        {QStringLiteral("KUDL"), QStringLiteral("Удостоверение личности")},
        {QStringLiteral("NUDL"), QStringLiteral("Удостоверение личности: серия и номер")},
        {QStringLiteral("DUDL"), QStringLiteral("когда выдано")},
        {QStringLiteral("VUDL"), QStringLiteral("кем выдано")},
        {QStringLiteral("ADR_R"), QStringLiteral("Место рождения")},
        {QStringLiteral("ADR_P"), QStringLiteral("Место жительства")},
        {QStringLiteral("ADR_F"), QStringLiteral("Факт.проживание")},
        {QStringLiteral("KODIN"), QStringLiteral("Адрес ИН")},
        {QStringLiteral("ADRIN"), QStringLiteral("Адрес ИН: адрес")},
        {QStringLiteral("INN"), QStringLiteral("ИНН")},
        {QStringLiteral("NST"), QStringLiteral("СНИЛС")},
    };
    return captions.value(paspoColumn);
}

QString OnOrganisationCard(const QString &orgColumn)
{
    return S("Справочники → Организация, поле «%1»").arg(CardCaption(orgColumn));
}

QString OnEmployeeCard(const QString &caption)
{
    return S("Справочники → Работники, поле «%1»").arg(caption);
}

QString PersonField(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column;
}

TRefusal LeadingOn(const CopiedFields &copied, const TRefusal &refusal)
{
    const Copy *c = refusal.Field.isEmpty() ? nullptr : copied.find(refusal.Field);
    if (!c)
        return refusal;
    TRefusal out = refusal;
    out.Reason += S(" (исправьте: %1)").arg(OnOrganisationCard(c->orgColumn()));
    out.Field.clear();   // led on: said once
    return out;
}

QString ToEmployeeCard(const QString &caption)
{
    return S(" (исправьте: %1%2)").arg(CloseWindowWords(), OnEmployeeCard(caption));
}

TRefusal LeadingOnAfterForming(const TRefusal &refusal)
{
    if (refusal.Field.isEmpty())
        return refusal;
    TRefusal out = refusal;
    if (!CardCaption(refusal.Field).isEmpty()) {
        out.Reason += S(" (исправьте: %1%2, затем расформируйте и сформируйте отчет заново)")
                          .arg(CloseWindowWords(), OnOrganisationCard(refusal.Field));
        out.Field.clear();
        return out;
    }
    // A person's value: tagged with its rows' table ("A10NDFL2A.FM") where the report
    // keeps a copy, or with the employee card's column alone ("NST").
    const QString caption = EmployeeCaptionOfField(refusal.Field);
    if (caption.isEmpty())
        return refusal;
    out.Reason += S(" (исправьте: %1%2, затем расформируйте и сформируйте отчет заново)")
                      .arg(CloseWindowWords(), OnEmployeeCard(caption));
    out.Field.clear();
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


const Copy *CopiedPersons::find(const QString &column) const
{
    for (const Copy &c : fields)
        if (c.column == column)
            return &c;
    return nullptr;
}

namespace {

QList<Declaration (*)()> &registry()
{
    static QList<Declaration (*)()> r;
    return r;
}

// A value as compared: dates by their ISO text, texts trimmed.
QString compared(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    return v.toString().trimmed();
}

// Whether the report's form takes the card's value: one kept in the report's own form
// (Copy::ownForm) only where it fits that form. An emptied card is as for any copy.
bool takesCardValue(const Copy &c, const QVariant &card)
{
    const QString v = compared(card);
    return !c.ownForm || v.isEmpty()
           || QRegularExpression(QRegularExpression::anchoredPattern(c.ownForm->pattern)).match(v).hasMatch();
}

// A value as a line of the question or the notice shows it: whole on its line. The
// message wraps a long line at its blanks, and a value cut there ("45 10" / "998877")
// would read as two.
QString wholeValue(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char(' '), QChar(0x00A0));
    return out;
}

// A value the organisation card chooses from a list reads as the list's item
// ("Юридическое лицо", not "ul").
QString chosenItem(const QString &orgColumn, const QString &value)
{
    for (const CardEditor &e : OrganisationCardTable())
        if (e.field && QLatin1String(e.field) == orgColumn && e.kind == CardKind::Combo) {
            const qsizetype i = e.keys.indexOf(value);
            return i >= 0 && i < e.items.size() ? e.items[i] : value;
        }
    return value;
}

QString reads(Database &db, const Copy &c, const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    const QString text = v.toString().trimmed();
    if (c.shown != Copy::Shown::Address)
        return chosenItem(c.orgColumn(), text);
    return AddressAsItReads(db, text);
}

// A row of the database as a hash of its columns (upper case); empty when none.
QVariantHash rowOf(Database &db, const QString &sql, const QVariantMap &params)
{
    Query q(db, sql);
    q.setParams(params);
    q.open();
    QVariantHash out;
    if (q.next())
        for (int i = 0; i < q.columnCount(); ++i)
            out.insert(q.columns()[size_t(i)].name.toUpper(), q.value(i));
    return out;
}

// The card's value as the report keeps it: a field the card left empty (null there)
// is an empty text in a text column of the report, null in a date or number column.
QVariant emptied(const QVariant &card, const QVariant &report)
{
    if (!card.isNull())
        return card;
    return report.typeId() == QMetaType::QString ? QVariant(QString()) : QVariant();
}

QVariant cardValueOf(const Copy &c, const QVariantHash &card)
{
    if (c.fromCard)
        return c.fromCard(card);
    return card.value(c.orgColumn());
}

void write(Database &db, const QString &table, const QString &where, QVariantMap params, const Copy &c,
           const QVariant &value)
{
    params.insert(QStringLiteral("V"), value);
    db.execute(QStringLiteral("update %1 set %2 = :V where %3").arg(table, c.column, where), params);
    for (const auto &[column, compute] : c.follow) {
        params.insert(QStringLiteral("V"), compute(value.toString()));
        db.execute(QStringLiteral("update %1 set %2 = :V where %3").arg(table, column, where), params);
    }
}

QString personCaption(const Copy &c) { return c.caption.isEmpty() ? EmployeeCardCaption(c.orgColumn()) : c.caption; }
QString organisationCaption(const Copy &c) { return c.caption.isEmpty() ? CardCaption(c.orgColumn()) : c.caption; }

}

QString EmployeeCaptionOfField(const QString &field)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return EmployeeCardCaption(field);
    const QString table = field.left(dot), column = field.mid(dot + 1);
    for (const Declaration &d : Declarations())
        for (const CopiedPersons &persons : d.persons)
            if (persons.table == table)
                if (const Copy *c = persons.find(column))
                    return personCaption(*c);
    return EmployeeCardCaption(column);
}

Declared::Declared(Declaration (*make)())
{
    registry().append(make);
}

QList<Declaration> Declarations()
{
    QList<Declaration> out;
    for (auto make : registry())
        out.append(make());
    return out;
}

std::optional<Declaration> DeclaredAs(const QString &name)
{
    for (auto make : registry()) {
        Declaration d = make();
        if (d.name == name)
            return d;
    }
    return std::nullopt;
}

QString Difference::line() const
{
    // The values stand in «» of their own: a name holding quotes (ООО "Альфа") reads
    // as it is, never as quotes within quotes.
    const QString value =
        QStringLiteral("«%1»: в отчете «%2», в карточке «%3»").arg(caption, wholeValue(report), wholeValue(card));
    return person.isEmpty() ? value : person + QStringLiteral(", ") + value;
}

QList<Difference> Differences(Database &db, const Declaration &declared, qint64 key, const QSet<QString> &cleared)
{
    QList<Difference> out;
    const QVariantMap byKey = {{QStringLiteral("KEY"), key}};
    const QVariantHash card = rowOf(db, QStringLiteral("select first 1 * from S_OFF"), {});
    const CopiedFields &org = declared.organisation;
    QHash<QString, QVariantHash> reportRows;   // table → the report's row
    for (const Copy &c : org.fields) {
        const QString table = tableOf(org, c);
        if (!reportRows.contains(table))
            reportRows.insert(table, rowOf(db, QStringLiteral("select * from %1 where %2 = :KEY").arg(table, org.key),
                                           byKey));
        const QVariant own = reportRows.value(table).value(c.column);
        const QVariant theirs = cardValueOf(c, card);
        if ((compared(theirs).isEmpty() && !cleared.contains(c.column)) || compared(theirs) == compared(own)
            || !takesCardValue(c, theirs))
            continue;
        out.append({.copy = &c, .table = table, .caption = organisationCaption(c), .report = reads(db, c, own),
                    .card = reads(db, c, theirs), .cardStored = emptied(theirs, own)});
    }
    for (const CopiedPersons &persons : declared.persons) {
        Query q(db, QStringLiteral("select r.*, p.FM as P$FM, p.IM as P$IM, p.OT as P$OT, %1 from %2 r "
                                   "join PASPO p on p.INS = r.%3 where r.%4 = :KEY order by p.FM, p.IM, p.OT, p.INS")
                        .arg([&] {
                            QStringList cols;
                            for (const Copy &c : persons.fields)
                                cols << QStringLiteral("p.%1 as P$%2").arg(c.orgColumn(), c.column);
                            return cols.join(QStringLiteral(", "));
                        }(),
                             persons.table, persons.employee, persons.key));
        q.setParam(QStringLiteral("KEY"), key);
        q.open();
        QSet<QString> seen;   // a person's several rows are one difference
        while (q.next()) {
            // Rows that forming renews and that were never formed keep no copy yet.
            if (persons.renewedByForming
                && std::all_of(persons.fields.begin(), persons.fields.end(),
                               [&](const Copy &c) { return compared(q.value(c.column)).isEmpty(); }))
                continue;
            const QVariant employee = q.value(persons.employee);
            const QString name = QStringList{q.value(QStringLiteral("P$FM")).toString().trimmed(),
                                             q.value(QStringLiteral("P$IM")).toString().trimmed(),
                                             q.value(QStringLiteral("P$OT")).toString().trimmed()}
                                     .join(QLatin1Char(' '))
                                     .trimmed();
            for (const Copy &c : persons.fields) {
                if (!c.carriedBy.isEmpty() && q.value(c.carriedBy).toString().trimmed().isEmpty())
                    continue;
                const QVariant own = q.value(c.column);
                QVariant theirs = q.value(QStringLiteral("P$") + c.column);
                if (c.fromCard) {
                    QVariantHash row;
                    for (int i = 0; i < q.columnCount(); ++i) {
                        const QString n = q.columns()[size_t(i)].name.toUpper();
                        if (n.startsWith(QStringLiteral("P$")))
                            row.insert(n.mid(2), q.value(i));
                    }
                    theirs = c.fromCard(row);
                }
                // A value emptied on the card is a change like any other (a foreign address
                // removed once the person lives here): the report's copy is offered to be
                // cleared, or nothing could mend it, the report's card showing it read-only.
                if (compared(theirs) == compared(own) || !takesCardValue(c, theirs))
                    continue;
                const QString id = employee.toString() + QLatin1Char('|') + c.column;
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                out.append({.copy = &c, .table = persons.table, .person = name, .employee = employee,
                            .caption = personCaption(c), .report = reads(db, c, own), .card = reads(db, c, theirs),
                            .cardStored = emptied(theirs, own)});
            }
        }
    }
    return out;
}

namespace {

// The differences forming's question lists: not those of rows forming renews anyway.
QList<Difference> Asked(const Declaration &declared, QList<Difference> differ)
{
    differ.removeIf([&](const Difference &d) {
        if (!d.employee.isValid())
            return false;
        for (const CopiedPersons &persons : declared.persons)
            if (persons.table == d.table && persons.find(d.copy->column) == d.copy)
                return persons.renewedByForming;
        return false;
    });
    return differ;
}

}

QString QuestionList(const QList<Difference> &differ)
{
    // A report of hundreds of persons whose cards were mended would make a question
    // taller than the screen, its buttons out of reach: the first lines stand for them.
    constexpr int most = 30;
    QStringList lines;
    for (int i = 0; i < differ.size() && i < most; ++i)
        lines << differ[i].line();
    if (differ.size() > most)
        lines << QStringLiteral("… и еще %1 (все они берутся ответом «Да»)").arg(differ.size() - most);
    return lines.join(QLatin1Char('\n'));
}

Taken CompareWithCards(Database &db, const Declaration &declared, qint64 key, QWidget *control,
                       const QSet<QString> &cleared)
{
    // "Да" is the user's word on the cards' values: written in a transaction of its own
    // and committed, so that no refusal after it (its own forming's, rolled back) takes
    // them back. Inside another's write scope that commit would not happen.
    if (db.inWriteScope())
        throw std::logic_error("requisites: the cards are compared outside a write scope");
    const QList<Difference> differ = Asked(declared, Differences(db, declared, key, cleared));
    if (differ.isEmpty())
        return Taken::NothingDiffered;
    if (!AskYesNo(QStringLiteral("Отчет хранит иные значения, чем карточки:"),
                  QStringLiteral("Взять значения из карточек?"), QuestionList(differ), 0, 0, control))
        return Taken::No;
    WriteScope w(db);
    for (const Difference &d : differ) {
        if (!d.employee.isValid())
            write(db, d.table, QStringLiteral("%1 = :KEY").arg(declared.organisation.key), {{QStringLiteral("KEY"), key}},
                  *d.copy, d.cardStored);
        else
            for (const CopiedPersons &persons : declared.persons)
                if (persons.table == d.table && persons.find(d.copy->column) == d.copy)
                    write(db, d.table,
                          QStringLiteral("%1 = :KEY and %2 = :EMP%3")
                              .arg(persons.key, persons.employee,
                                   d.copy->carriedBy.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" and coalesce(%1, '') <> ''").arg(d.copy->carriedBy)),
                          {{QStringLiteral("KEY"), key}, {QStringLiteral("EMP"), d.employee}}, *d.copy, d.cardStored);
    }
    w.commit();
    return Taken::Yes;
}

QString DifferencesHeading()
{
    return S("Отчет сформирован с иными значениями, чем в карточках сейчас (бумага и файл отчета несут его значения):");
}

QString DifferencesWay()
{
    return S("Взять значения карточек: «Расформировать», затем «Сформировать» и ответ «Да».");
}

bool SayDifferences(Database &db, const Declaration &declared, qint64 key, QWidget *control)
{
    // What the report carries against what the cards say now: a copy the report never
    // took (empty in it) is forming's question, not a mend made after forming.
    QList<Difference> differ = Differences(db, declared, key);
    differ.removeIf([](const Difference &d) { return d.report.trimmed().isEmpty(); });
    if (differ.isEmpty())
        return false;
    ShowInfo(DifferencesHeading(), QuestionList(differ), DifferencesWay(), control);
    return true;
}

bool SayDifferences(Database &db, const QString &declaredName, qint64 key, QWidget *control)
{
    const std::optional<Declaration> declared = DeclaredAs(declaredName);
    return declared && SayDifferences(db, *declared, key, control);
}

namespace {

struct ReportPapers {
    QPointer<QWidget> window;
    Declaration declared;
    std::function<qint64()> key;
    std::function<bool()> formed;
};

QList<ReportPapers> &openReports()
{
    static QList<ReportPapers> open;
    return open;
}

}

void PapersOfReport(QWidget *window, Declaration declared, std::function<qint64()> key, std::function<bool()> formed)
{
    QList<ReportPapers> &open = openReports();
    open.removeIf([window](const ReportPapers &r) { return !r.window || r.window == window; });
    open.append({window, std::move(declared), std::move(key), std::move(formed)});
}

void PapersOfReport(QWidget *window, const QString &declaredName, std::function<qint64()> key,
                    std::function<bool()> formed)
{
    std::optional<Declaration> declared = DeclaredAs(declaredName);
    if (!declared)
        throw std::logic_error("requisites: no declaration " + declaredName.toStdString());
    PapersOfReport(window, std::move(*declared), std::move(key), std::move(formed));
}

bool NoticeBeforePaper(QWidget *control)
{
    QList<ReportPapers> &open = openReports();
    open.removeIf([](const ReportPapers &r) { return !r.window; });
    // Report windows stand modal one over another: the last one shown is the user's.
    for (qsizetype i = open.size() - 1; i >= 0; --i) {
        const ReportPapers &r = open.at(i);
        if (!r.window->isVisible())
            continue;
        if (!zr_dm || !zr_dm->db.isAttached() || !r.formed())
            return false;
        return SayDifferences(zr_dm->db, r.declared, r.key(), control ? control : r.window.data());
    }
    return false;
}

QString KeptCopyWords()
{
    return QStringLiteral("отчет хранит свою копию; значение карточки будет взято ответом «Да» при следующем формировании");
}

QString CloseWindowWords()
{
    return QStringLiteral("закройте окно отчета, затем ");
}

QString OnReportCard(const QString &caption)
{
    return CloseWindowWords()
           + QStringLiteral("Backspace на отчете в реестре, карточка «Реквизиты отчета», поле «%1»").arg(caption);
}

namespace {

// The organisation's copies the report keeps while the card's field is now empty, and
// which the writer's check refuses as the report stands: the card was emptied to mend
// them. Read only where such a copy exists, so the check runs once in the usual case.
QSet<QString> ClearedOnCard(Database &db, const Declaration &declared, qint64 key, const Check &check)
{
    const QVariantHash card = rowOf(db, QStringLiteral("select first 1 * from S_OFF"), {});
    const CopiedFields &org = declared.organisation;
    QHash<QString, QVariantHash> reportRows;
    QSet<QString> emptied;
    for (const Copy &c : org.fields) {
        const QString table = tableOf(org, c);
        if (!reportRows.contains(table))
            reportRows.insert(table, rowOf(db, QStringLiteral("select * from %1 where %2 = :KEY").arg(table, org.key),
                                           {{QStringLiteral("KEY"), key}}));
        if (compared(cardValueOf(c, card)).isEmpty() && !compared(reportRows.value(table).value(c.column)).isEmpty())
            emptied.insert(c.column);
    }
    QSet<QString> out;
    if (emptied.isEmpty())
        return out;
    const TRefusals found = check({});
    for (const TRefusal &r : found.Items())
        if (emptied.contains(r.Field))
            out.insert(r.Field);
    return out;
}

}

TRefusals CompareAndCheck(Database &db, const Declaration &declared, qint64 key, const Check &check,
                          QWidget *control)
{
    const QSet<QString> cleared = ClearedOnCard(db, declared, key, check);
    const QList<Difference> before = Asked(declared, Differences(db, declared, key, cleared));
    const Taken taken = CompareWithCards(db, declared, key, control, cleared);
    // The values taken, for a check that reads the report as its window last read it.
    QVariantHash copies;
    if (taken == Taken::Yes)
        for (const Difference &d : before)
            if (!d.employee.isValid())
                copies.insert(d.copy->column, d.cardStored);
    // What still differs after "Нет" is kept by the user's choice, not wrong on the card.
    QSet<QString> kept;
    if (taken == Taken::No)
        for (const Difference &d : Asked(declared, Differences(db, declared, key, cleared))) {
            kept.insert(d.copy->column);
            if (d.employee.isValid())
                kept.insert(PersonField(d.table, d.copy->column));
        }
    const QVariantHash card = rowOf(db, QStringLiteral("select first 1 * from S_OFF"), {});
    const CopiedFields &org = declared.organisation;
    // A value whose check reads another copy the user kept.
    const auto keptCause = [&](const QString &field) {
        const Copy *c = org.find(field);
        return c && std::any_of(c->followsFrom.begin(), c->followsFrom.end(),
                                [&](const QString &from) { return kept.contains(from); });
    };
    const auto lead = [&](const TRefusal &r) {
        TRefusal out = r;
        if (r.Field.isEmpty())
            return out;
        if (kept.contains(r.Field) || keptCause(r.Field)) {
            // An address kept is named by the card's caption: the check's words say
            // what is wrong with it ("адрес записан текстом …"), not which one it is.
            QString caption;
            if (const Copy *c = org.find(r.Field); c && c->shown == Copy::Shown::Address)
                caption = organisationCaption(*c);
            for (const CopiedPersons &persons : declared.persons)
                if (const Copy *c = r.Field.startsWith(persons.table + QLatin1Char('.'))
                                        ? persons.find(r.Field.mid(persons.table.size() + 1))
                                        : nullptr;
                    c && c->shown == Copy::Shown::Address)
                    caption = personCaption(*c);
            if (!caption.isEmpty() && !r.Reason.contains(QStringLiteral("«%1»").arg(caption)))
                out.Reason = QStringLiteral("«%1»: %2").arg(caption, r.Reason);
            out.Reason += QStringLiteral(" (%1)").arg(KeptCopyWords());
            out.Field.clear();
            return out;
        }
        // A person's value, tagged with its rows' table: the employee card mends it.
        for (const CopiedPersons &persons : declared.persons)
            if (const Copy *c = r.Field.startsWith(persons.table + QLatin1Char('.'))
                                    ? persons.find(r.Field.mid(persons.table.size() + 1))
                                    : nullptr) {
                out.Reason += ToEmployeeCard(personCaption(*c));
                out.Field.clear();
                return out;
            }
        if (const Copy *c = org.find(r.Field); c && !takesCardValue(*c, cardValueOf(*c, card))) {
            // The card cannot hold the report's form of it: the report's card can.
            out.Reason += QStringLiteral(" (исправьте: %1)").arg(OnReportCard(c->ownForm->caption));
            out.Field.clear();
            return out;
        }
        if (const Copy *c = org.find(r.Field)) {
            out.Reason += QStringLiteral(" (исправьте: %1%2)")
                              .arg(CloseWindowWords(), c->caption.isEmpty() ? OnOrganisationCard(c->orgColumn())
                                                                            : QStringLiteral("Справочники → Организация, поле «%1»").arg(c->caption));
            out.Field.clear();
            return out;
        }
        for (const CopiedPersons &persons : declared.persons)
            if (const Copy *c = persons.find(r.Field)) {
                out.Reason += ToEmployeeCard(personCaption(*c));
                out.Field.clear();
                return out;
            }
        return out;
    };
    TRefusals out;
    QSet<QString> refused;
    const TRefusals found = check(copies);
    for (const TRefusal &r : found.Items())
        refused.insert(r.Field);
    // Required values the report and the card both lack: the card is where they go.
    QHash<QString, QVariantHash> reportRows;
    for (const Copy &c : org.fields) {
        if (!c.required || refused.contains(c.column))
            continue;
        const QString table = tableOf(org, c);
        if (!reportRows.contains(table))
            reportRows.insert(table, rowOf(db, QStringLiteral("select * from %1 where %2 = :KEY").arg(table, org.key),
                                           {{QStringLiteral("KEY"), key}}));
        if (!compared(reportRows.value(table).value(c.column)).isEmpty() || kept.contains(c.column)
            || (c.requiredWhen && !c.requiredWhen(reportRows.value(table))))
            continue;
        // Required only by what the report kept of its own (an entrepreneur's names
        // where the card now says a legal entity): the kept copy is the cause.
        if (c.requiredWhen && !c.requiredWhen(card) && taken == Taken::No) {
            out.Add(QStringLiteral("Не указано «%1» (%2)").arg(organisationCaption(c), KeptCopyWords()));
            continue;
        }
        out.Add(lead({.Reason = QStringLiteral("Не указано «%1»").arg(organisationCaption(c)), .Whom = QString(),
                      .Field = compared(cardValueOf(c, card)).isEmpty() ? c.column : QString()}));
    }
    // The same for a person's value the file requires: the person's employee card is
    // where it goes (or, kept by "Нет", the report's own copy is the cause).
    for (const CopiedPersons &persons : declared.persons) {
        QList<const Copy *> required;
        for (const Copy &c : persons.fields)
            if (c.required && !refused.contains(PersonField(persons.table, c.column)) && !refused.contains(c.column))
                required << &c;
        if (required.isEmpty())
            continue;
        QStringList cols;
        for (const Copy *c : required)
            cols << QStringLiteral("r.%1 as R$%1, p.%2 as P$%1").arg(c->column, c->orgColumn());
        Query q(db, QStringLiteral("select p.%1 as EMP, p.FM as P$$FM, p.IM as P$$IM, p.OT as P$$OT, %2 from %3 r "
                                   "join PASPO p on p.INS = r.%1 where r.%4 = :KEY order by p.FM, p.IM, p.OT, p.INS")
                        .arg(persons.employee, cols.join(QStringLiteral(", ")), persons.table, persons.key));
        q.setParam(QStringLiteral("KEY"), key);
        q.open();
        QSet<QString> said;   // a person's several rows are one refusal
        while (q.next()) {
            const QString name = QStringList{q.value(QStringLiteral("P$$FM")).toString().trimmed(),
                                             q.value(QStringLiteral("P$$IM")).toString().trimmed(),
                                             q.value(QStringLiteral("P$$OT")).toString().trimmed()}
                                     .join(QLatin1Char(' '))
                                     .simplified();
            for (const Copy *c : required) {
                if (!compared(q.value(QStringLiteral("R$") + c->column)).isEmpty())
                    continue;
                const QString id = q.value(QStringLiteral("EMP")).toString() + QLatin1Char('|') + c->column;
                if (said.contains(id))
                    continue;
                said.insert(id);
                const bool cardHasIt = !compared(q.value(QStringLiteral("P$") + c->column)).isEmpty();
                const QString reason = QStringLiteral("Не указано «%1»").arg(personCaption(*c));
                out.Add(reason + (cardHasIt ? QStringLiteral(" (%1)").arg(KeptCopyWords()) : ToEmployeeCard(personCaption(*c))),
                        name);
            }
        }
    }
    for (const TRefusal &r : found.Items())
        out.Add(lead(r));
    return out;
}

}
