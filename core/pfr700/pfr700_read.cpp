/*
 * Turns the bytes of a received Pension Fund XML file into plain header, pack and person
 * structures. The tokenizer first fills a flat tree of nodes, and the readers then walk it by
 * index, where -1 stands for an absent element and passes through the lookups as "nothing". The
 * header comes first: the name of the pack's first document decides the kind, and the kind decides
 * which fields are read next. A pack reader given a file of another kind returns the header with
 * no persons, so callers tell the two cases apart by the header. Bad text in a field that is
 * checked raises Pfr700ReadError with the file and line instead of being replaced by a default.
 */
#include "core/pfr700/pfr700_read.h"

#include "core/zrchecks.h"
#include "platform/common/formats.h"

#include <QVector>
#include <functional>
#include <QXmlStreamReader>

namespace pfr700 {

namespace {

// The longest text of that element the reading takes; 0 for an element not kept.
int storedLimit(const QString &element)
{
    // One element can be listed several times, once for each column that keeps it. The smallest
    // limit wins, so a text that passes fits every one of those columns. The first match sets the
    // limit, because 0 still means "not listed" at that point.
    int limit = 0;
    for (const StoredText &f : StoredTexts())
        if (element == QString::fromUtf8(f.element))
            limit = limit > 0 ? qMin(limit, f.limit) : f.limit;
    return limit;
}

// The file as a tree of elements, read by the XML tokenizer (encoding, entities, empty
// elements): each element keeps its own text (empty for an empty element) and the
// source line of its start tag.
class Tree {
public:
    // Nodes refer to each other by index into m_nodes and not by pointer, because the vector moves
    // its nodes when it grows. Nodes are appended as their start tags are met, so index order is
    // document order.
    struct Node {
        QString name;
        QString text;
        qint64 line = 0;
        // Line where the element's first non-blank text begins, 0 while it has none. It can differ
        // from `line` when the value stands below its tag, and fail() prefers it.
        qint64 textLine = 0;
        // First child, last child and next sibling, -1 for none. `last` serves the building alone:
        // it lets a new child be linked without walking its siblings.
        int first = -1, last = -1, next = -1;
        int end = 0;        // one past the last node of its subtree
    };

    // headerOnly: the reading stops once the pack's first document (the inventory, or
    // the calculation) is closed; what follows is not looked at.
    Tree(const QByteArray &data, const QString &file, bool headerOnly) : m_file(file)
    {
        QXmlStreamReader r(data);
        // Indexes of the elements open at this moment, the innermost last. Its size is the nesting
        // depth, which the header-only stop below depends on.
        QVector<int> stack;
        QString text;
        qint64 textLine = 0;
        // Hands the text gathered so far to the innermost open element. It runs at each start and
        // end tag, so text standing before and after a child both go to the parent, joined with no
        // separator, and textLine keeps the line of the first piece.
        auto flush = [&] {
            if (stack.isEmpty())
                return;
            const QString t = XmlOneLine(text);
            text.clear();
            if (t.isEmpty())
                return;
            Node &n = m_nodes[stack.last()];
            if (n.text.isEmpty())
                n.textLine = textLine;
            n.text += t;
        };
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                // Must come before the new element is pushed: the text read so far belongs to the
                // parent, and after the push it would land in the child.
                flush();
                Node n;
                n.name = r.name().toString();
                n.line = r.lineNumber();
                const int k = int(m_nodes.size());
                m_nodes.append(n);
                if (!stack.isEmpty()) {
                    // This reference is taken after the append on purpose. Appending may move the
                    // whole vector, and a reference taken earlier would then dangle.
                    Node &p = m_nodes[stack.last()];
                    if (p.last >= 0)
                        m_nodes[p.last].next = k;
                    else
                        p.first = k;
                    p.last = k;
                } else if (m_root < 0) {
                    m_root = k;
                }
                stack.append(k);
                break;
            }
            case QXmlStreamReader::EndElement: {
                flush();
                // The tokenizer reports an end tag only for an element it has opened, and a
                // mismatched one as an error, so the stack is not empty here.
                const int k = stack.takeLast();
                // The nodes added since k are its descendants, so the subtree is k + 1 up to, not
                // including, this size. An element with no children gets k + 1, an empty range.
                m_nodes[k].end = int(m_nodes.size());
                // The header is the pack's first document; an SZV-6-1 inventory may be
                // the pack of an ADV-6-2 inventory, which is its second.
                if (headerOnly && stack.size() == 2 && m_nodes.at(stack.last()).name == QStringLiteral("ПачкаВходящихДокументов")) {
                    // With the closed element popped, a depth of 2 means root and pack are open
                    // and k was a direct child of the pack. A first child ends the reading unless
                    // it is the SZV-6-1 inventory; any later child ends it. On this return the
                    // pack and the root keep end = 0, so find() on them yields nothing, while
                    // child() and children() work. Errors further down the file go unreported in
                    // this mode.
                    const Node &pack = m_nodes.at(stack.last());
                    if (pack.first == k ? m_nodes.at(k).name != QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ") : true)
                        return;
                }
                break;
            }
            case QXmlStreamReader::Characters:
                if (r.isWhitespace())
                    break;      // indentation between tags: no text of any element
                if (text.isEmpty()) {
                    const QStringView t = r.text();
                    qsizetype i = 0;
                    while (i < t.size() && t.at(i).isSpace())
                        ++i;
                    textLine = r.lineNumber() - t.mid(i).count(QLatin1Char('\n'));
                }
                text += r.text();
                break;
            default:
                break;
            }
        }
        // atEnd() is also true after an error, so the loop ends the same way for a complete file
        // and a broken one. Without this check a file cut short would pass as a tree with its last
        // elements missing.
        if (r.hasError())
            throw Pfr700ReadError(file, r.lineNumber(), XmlReaderMessage(r));
    }

    int root() const { return m_root; }
    // Needs a real index: unlike child(), path(), find() and text() it has no case for -1.
    const Node &at(int i) const { return m_nodes.at(i); }
    const QString &file() const { return m_file; }

    // The first child of that name, -1 when none (also for i = -1).
    int child(int i, const QString &name) const
    {
        if (i < 0)
            return -1;
        for (int c = m_nodes.at(i).first; c >= 0; c = m_nodes.at(c).next)
            if (m_nodes.at(c).name == name)
                return c;
        return -1;
    }
    // Follows the names downwards one level each. A missing step gives -1, and child(-1) is -1
    // again, so the remaining names need no test of their own.
    int path(int i, std::initializer_list<const char *> names) const
    {
        for (const char *n : names)
            i = child(i, QString::fromUtf8(n));
        return i;
    }
    // Direct children only, in file order; an empty name takes them all.
    QList<int> children(int i, const QString &name) const
    {
        QList<int> out;
        if (i < 0)
            return out;
        for (int c = m_nodes.at(i).first; c >= 0; c = m_nodes.at(c).next)
            if (name.isEmpty() || m_nodes.at(c).name == name)
                out.append(c);
        return out;
    }
    // The first element of that name below i, in document order (the nodes of a
    // subtree follow their element).
    int find(int i, const QString &name) const
    {
        if (i < 0)
            return -1;
        for (int c = i + 1; c < m_nodes.at(i).end; ++c)
            if (m_nodes.at(c).name == name)
                return c;
        return -1;
    }
    // An absent element and an empty one both read as an empty text. Code that must tell them
    // apart tests the index first.
    QString text(int i) const { return i < 0 ? QString() : m_nodes.at(i).text; }
    QString text(int i, std::initializer_list<const char *> names) const { return text(path(i, names)); }
    // The text of element i that a column keeps: refused, never cut, when longer than
    // the column's limit (StoredTexts).
    QString stored(int i) const
    {
        const QString t = text(i);
        if (i < 0)
            return t;
        // The limit goes by the element's name alone, wherever it stands in the file. For
        // "СтраховойНомер" it is 14: a text of 14 characters passes and one of 15 ends the
        // reading.
        const int limit = storedLimit(m_nodes.at(i).name);
        if (limit > 0 && t.size() > limit)
            fail(i, QStringLiteral("%1 длиннее %2 знаков").arg(Fmt::quotedStart(t)).arg(limit));
        return t;
    }
    QString stored(int i, std::initializer_list<const char *> names) const { return stored(path(i, names)); }

    // Points at the value when there is one, else at the start tag, as for an empty element. The
    // index must be a real one.
    [[noreturn]] void fail(int i, const QString &message) const
    {
        const Node &n = m_nodes.at(i);
        throw Pfr700ReadError(m_file, n.textLine > 0 ? n.textLine : n.line,
                              QStringLiteral("<%1>: %2").arg(n.name, message));
    }
    // Absent: 0. Present, it must be a whole number.
    qint64 integer(int i) const
    {
        if (i < 0)
            return 0;
        bool ok = false;
        // An element that is present but empty does not convert and is refused, as is a value
        // beyond 64 bits; only a missing element counts as 0. A negative number is accepted, so
        // ranges are the caller's matter.
        const qint64 v = text(i).trimmed().toLongLong(&ok);
        if (!ok)
            fail(i, QStringLiteral("\"%1\" не является целым числом").arg(text(i)));
        return v;
    }
    // Absent: 0. Present, a number with a decimal point.
    Decimal amount(int i) const
    {
        if (i < 0)
            return Decimal();
        const QString t = text(i).trimmed();
        std::optional<Decimal> d;
        // A comma is turned away before the parser sees it: "12.50" goes on to be parsed, "12,50"
        // is refused with its line.
        if (!t.contains(QLatin1Char(',')))
            d = Decimal::parse(t);
        if (!d)
            fail(i, QStringLiteral("\"%1\" не является числом").arg(text(i)));
        return *d;
    }
    // Absent: no date. Present, dd.mm.yyyy.
    QDate date(int i) const
    {
        if (i < 0)
            return QDate();
        // A date that does not exist, such as 31.02.2014, is invalid and refused, and so is an
        // empty element. Only a missing element gives a null date.
        const QDate d = QDate::fromString(text(i).trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            fail(i, QStringLiteral("\"%1\" не является датой").arg(text(i)));
        return d;
    }

private:
    QString m_file;
    QVector<Node> m_nodes;
    int m_root = -1;
};

// The calculation's document of each form that has section 2.5: the form's year ends
// its name.
const QString kCalculation = QStringLiteral("РАСЧЕТ_ПО_СТРАХОВЫМ_ВЗНОСАМ_НА_ОПС_И_ОМС_ПЛАТЕЛЬЩИКАМИ_ПРОИЗВОДЯЩИМИ_ВЫПЛАТЫ_ФЛ_");
// A form added here is recognised by calculationForm() at once and then read by readCalculation(),
// so its elements must bear the names used there.
const QList<int> kCalculationForms{2014, 2015};

// The form of a calculation's document by its name; 0 for another element.
int calculationForm(const QString &name)
{
    for (int form : kCalculationForms)
        if (name == kCalculation + QString::number(form))
            return form;
    return 0;
}
// Names without "Doc" at the end are compared with the pack's first element and decide the kind.
// Names with it are the documents an inventory lists and the pack holds after it. The SZV-6-1
// inventory name is also written out in the Tree constructor, above this constant, and the two
// must stay equal.
const QString kSzv61 = QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СТРАХОВЫМ_ВЗНОСАМ");
const QString kSzv64 = QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ_И_ПО_СТРАХОВЫМ_ВЗНОСАМ");
const QString kSection6 = QStringLiteral("СВЕДЕНИЯ_ПО_ПАЧКЕ_ДОКУМЕНТОВ_РАЗДЕЛА_6");
const QString kSzv61Doc = QStringLiteral("СВЕДЕНИЯ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ");
const QString kSection6Doc = QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ");
const QString kAdv62Doc = QStringLiteral("ОПИСЬ_СВЕДЕНИЙ_ПЕРЕДАВАЕМЫХ_СТРАХОВАТЕЛЕМ");
const QString kSzv64Doc = QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_О_СТРАХОВЫХ_ВЗНОСАХ_И_СТРАХОВОМ_СТАЖЕ_ЗЛ");
const QString kSzv63 = QStringLiteral("ВХОДЯЩАЯ_ОПИСЬ_ПО_СУММАМ_ВЫПЛАТ");
const QString kSzv63Doc = QStringLiteral("СВЕДЕНИЯ_О_СУММЕ_ВЫПЛАТ_И_ВОЗНАГРАЖДЕНИЙ");

// The pack element and its first document; -1 when the file is not a Fund file.
int packOf(const Tree &t)
{
    // A file with another root gives the same -1 as one without a pack. Should several packs stand
    // under the root, the first is the one read.
    if (t.root() < 0 || t.at(t.root()).name != QStringLiteral("ФайлПФР"))
        return -1;
    return t.child(t.root(), QStringLiteral("ПачкаВходящихДокументов"));
}

void readCalculation(const Tree &t, int calc, FileHeader &h)
{
    h.rpfr = t.text(calc, {"РегистрационныйНомерПФР"});
    h.periodCode = t.text(calc, {"КодОтчетногоПериода"});
    h.calcYear = t.text(calc, {"КалендарныйГод"});
    h.insured = t.integer(t.child(calc, QStringLiteral("КоличествоЗЛ")));
    h.averageStaff = t.integer(t.child(calc, QStringLiteral("СреднесписочнаяЧисленность")));
    // Searched for at any depth below the calculation, unlike the fields above, which are its
    // direct children. The first one in document order counts.
    h.filled = t.date(t.find(calc, QStringLiteral("ДатаЗаполнения")));
    // Without section 2.5 this is -1, and the lists below then come out empty without a test of
    // their own.
    const int s25 = t.find(calc, QStringLiteral("Раздел_2_5"));
    // Either list may stand alone: a report of corrections only names no initial pack.
    // Each row: the file it names (a row naming none names no pack) and its figures.
    const auto rows = [&](const char *list, const char *row, bool corrective,
                          const std::function<void(int, NamedPack &)> &figures) {
        for (int e : t.children(t.child(s25, QString::fromUtf8(list)), QString::fromUtf8(row))) {
            NamedPack p;
            p.fileName = t.text(e, {"ИмяФайла"}).trimmed();
            if (p.fileName.isEmpty())
                continue;
            p.corrective = corrective;
            p.count = t.integer(t.child(e, QStringLiteral("КоличествоЗЛвПачке")));
            figures(e, p);
            h.packs.append(p);
        }
    };
    rows("ПереченьПачекИсходныхСведенийПУ", "СведенияОпачкеИсходных", false, [&](int e, NamedPack &p) {
        // A plain amount() is strict here: a missing element gives 0 but an empty one stops the
        // reading. The correction rows below are more lenient through `charge`.
        p.base = t.amount(t.child(e, QStringLiteral("БазаДляНачисленияСтраховыхВзносовНеПревышающаяПредельную")));
        p.contributions = t.amount(t.child(e, QStringLiteral("СтраховыхВзносовОПС")));
    });
    rows("ПереченьПачекКорректирующихСведенийПУ", "СведенияОпачкеКорректирующих", true, [&](int e, NamedPack &p) {
        p.corrQuarter = t.text(e, {"КорректируемыйОтчетныйПериод", "Квартал"}).trimmed();
        p.corrYear = t.text(e, {"КорректируемыйОтчетныйПериод", "Год"}).trimmed();
        // The total may be written empty ("nil"): none charged.
        const auto charge = [&](const char *name) {
            // Absent, empty and blank all give zero before amount() could refuse them; any other
            // text still has to be a number.
            const int c = t.child(e, QString::fromUtf8(name));
            return t.text(c).trimmed().isEmpty() ? Decimal() : t.amount(c);
        };
        p.charged = charge("ДоначисленоСтраховыхВзносовОПС");
        p.insurancePart = charge("ДоначисленоНаСтраховуюЧасть");
        p.fundedPart = charge("ДоначисленоНаНакопительнуюЧасть");
    });
}

// The caller sets h.kind beforehand, because it decides here which listed documents count, whether
// category and contract are read, and where the year stands.
void readInventory(const Tree &t, int inv, FileHeader &h)
{
    h.rpfr = t.text(inv, {"СоставительПачки", "РегистрационныйНомер"});
    h.packNumber = t.integer(t.path(inv, {"НомерПачки", "Основной"}));
    for (int d : t.children(t.child(inv, QStringLiteral("СоставДокументов")), QStringLiteral("НаличиеДокументов"))) {
        const QString type = t.text(d, {"ТипДокумента"});
        // For SZV-6-1 the rows of other documents are passed over until one names the persons'
        // records or an ADV-6-2 inventory. For the other kinds the first row is taken as it is.
        // readHeader() decides by this docType what the pack really holds.
        if (h.kind == DocKind::Szv61 && type != kSzv61Doc && type != kAdv62Doc)
            continue;
        h.docType = type;
        h.count = t.integer(t.child(d, QStringLiteral("Количество")));
        break;
    }
    h.made = t.date(t.child(inv, QStringLiteral("ДатаСоставления")));
    h.kindText = t.text(inv, {"ТипСведений"});
    // A section 6 inventory is left without a category: its persons bring their own, one or
    // several each. Elsewhere it goes through stored(), so an overlong code stops the reading
    // already at the header.
    if (h.kind != DocKind::Section6)
        h.category = t.stored(inv, {"КодКатегории"});
    if (h.kind != DocKind::Section6)
        h.contract = t.text(inv, {"ТипДоговора"});
    h.quarter = t.text(inv, {"ОтчетныйПериод", "Квартал"});
    h.year = h.kind == DocKind::Szv63 ? t.text(inv, {"ОтчетныйГод"}) : t.text(inv, {"ОтчетныйПериод", "Год"});
    // The corrected period starts out as the reporting one, and each half is then replaced on its
    // own. With quarter 2 of 2014 reported and only a corrected year 2013 given, the result is
    // quarter 2 of 2013. The test is for presence, so an element that is there but empty replaces
    // the value with an empty text.
    h.corrQuarter = h.quarter;
    h.corrYear = h.year;
    const int corr = t.child(inv, QStringLiteral("КорректируемыйОтчетныйПериод"));
    if (t.child(corr, QStringLiteral("Квартал")) >= 0)
        h.corrQuarter = t.text(corr, {"Квартал"});
    if (t.child(corr, QStringLiteral("Год")) >= 0)
        h.corrYear = t.text(corr, {"Год"});
}

// The ADV-6-2 inventory document: its period, date and the packs its lists name. The
// lists follow the date; the first element of another name ends them.
void readAdv62Inventory(const Tree &t, int doc, FileHeader &h)
{
    h.kind = DocKind::Adv62Inventory;
    h.quarter = t.text(doc, {"ОтчетныйПериод", "Квартал"}).trimmed();
    h.year = t.text(doc, {"ОтчетныйПериод", "Год"}).trimmed();
    h.corrQuarter = h.quarter;
    h.corrYear = h.year;
    const int filled = t.child(doc, QStringLiteral("ДатаЗаполнения"));
    h.filled = t.date(filled);
    // The lists are reached as siblings of the date, so without the date there is no starting
    // point and no packs are named.
    if (filled < 0)
        return;
    int e = t.at(filled).next;
    // Both calls move the same `e`, so their order matters: the second starts where the first
    // stopped. Rows initial, initial, correction give two packs from the first call and one from
    // the second. Initial rows standing after a correction are not reached. A row naming no file
    // is skipped without ending its list.
    auto take = [&](const QString &entry, bool corrective) {
        for (; e >= 0 && t.at(e).name == entry; e = t.at(e).next) {
            const QString name = t.text(e, {"ИмяФайла"}).trimmed();
            if (!name.isEmpty())
                h.packs.append({name, corrective});
        }
    };
    take(QStringLiteral("СведенияОбИсходныхСведениях"), false);
    take(QStringLiteral("СведенияОкорректирующихСведениях"), true);
}

// The header of the file in tree t; the pack's inventory element in *inventory.
FileHeader readHeader(const Tree &t, int *inventory)
{
    // Each early return hands back what is known so far; for a file with no pack, or an empty one,
    // that is the program's name at most.
    FileHeader h;
    h.program = t.text(t.root(), {"ЗаголовокФайла", "ПрограммаПодготовкиДанных", "НазваниеПрограммы"}).trimmed();
    const int pack = packOf(t);
    const QList<int> docs = t.children(pack, QString());
    if (docs.isEmpty())
        return h;
    const int first = docs.first();
    const QString name = t.at(first).name;
    // A calculation is a document in itself with no inventory, so it returns before
    // readInventory() and leaves *inventory untouched.
    if (const int form = calculationForm(name)) {
        h.kind = DocKind::Calculation;
        h.calcForm = form;
        readCalculation(t, first, h);
        return h;
    }
    if (name == kSzv61)
        h.kind = DocKind::Szv61;
    else if (name == kSzv64)
        h.kind = DocKind::Szv64;
    else if (name == kSection6)
        h.kind = DocKind::Section6;
    else if (name == kSzv63)
        h.kind = DocKind::Szv63;
    else
        return h;
    readInventory(t, first, h);
    // An SZV-6-1 inventory whose pack holds an ADV-6-2 inventory is read twice over: registration
    // number and pack number stay from the outer one, while kind, period, filling date and named
    // packs come from the inner one. If the inner document is listed but absent, the kind stays
    // None. This is why a header-only tree reads on past such a first document.
    if (h.kind == DocKind::Szv61 && h.docType == kAdv62Doc) {
        h.kind = DocKind::None;
        const int doc = t.child(pack, kAdv62Doc);
        if (doc >= 0)
            readAdv62Inventory(t, doc, h);
        return h;
    }
    // An SZV-6-1 inventory that lists no SZV-6-1 records loses its kind, so ReadAdv62Pack() does
    // not look for persons in it.
    if (h.kind == DocKind::Szv61 && h.docType != kSzv61Doc)
        h.kind = DocKind::None;
    if (inventory)
        *inventory = first;
    return h;
}

// Where a month of the year goes in its quarter: 1, 2 or 3.
int monthSlot(const Tree &t, int monthNode)
{
    // A missing or empty month is refused too: absent reads as 0, outside the range, so callers
    // check that the element exists before calling.
    const qint64 m = t.integer(monthNode);
    if (m < 1 || m > 12)
        t.fail(monthNode, QStringLiteral("месяц \"%1\" не от 1 до 12").arg(t.text(monthNode)));
    // Month 5 gives (5 - 1) % 3 + 1 = 2 and month 12 gives 11 % 3 + 1 = 3. Months 1, 4, 7 and 10
    // share place 1.
    return int((m - 1) % 3) + 1;
}

// "МЕСЦ" rows add to the month's amount, "ИТОГ" rows to the total (rows of one code
// are merged); other types store nothing.
void place(const Tree &t, int row, Quad &q, const Decimal &v)
{
    // The slot stays null for a type that is not stored and the row is dropped. By then its amount
    // has been parsed, so a malformed number stops the reading even in such a row.
    const QString type = t.text(row, {"ТипСтроки"});
    Decimal *slot = nullptr;
    if (type == QStringLiteral("ИТОГ")) {
        slot = &q.total;
    } else if (type == QStringLiteral("МЕСЦ")) {
        const int monthNode = t.child(row, QStringLiteral("Месяц"));
        if (monthNode < 0)
            return;
        switch (monthSlot(t, monthNode)) {
        case 1: slot = &q.m1; break;
        case 2: slot = &q.m2; break;
        default: slot = &q.m3; break;
        }
    }
    if (!slot)
        return;
    // before() is called for its overflow check alone and its result dropped. A sum that does not
    // fit is thus reported here, where the row's line is still known, and not later when the value
    // is used.
    try {
        *slot += v;
        (void)q.before();
    } catch (const std::overflow_error &) {
        t.fail(row, QStringLiteral("сумма слишком велика"));
    }
}

// Finds the row of that code or appends one, so codes A, B, A give two rows in order of first
// appearance. The reference points into the list and holds until the next append to it; callers
// finish with it before asking for another row.
template <class Row>
Row &rowOf(QList<Row> &rows, const QString &code)
{
    for (Row &r : rows)
        if (r.code == code)
            return r;
    rows.append(Row{});
    rows.last().code = code;
    return rows.last();
}

// A number of blanks under its mask ("   -   -") loses its leading blanks as a text;
// it is still no number.
QString insuranceNumber(const QString &text)
{
    // Empty text stays empty; "-   -" and the like, nothing but blanks and dashes, becomes the
    // full mask, so one spelling of "no number" reaches the comparisons that follow.
    if (!text.isEmpty() && QString(text).remove(QLatin1Char('-')).trimmed().isEmpty())
        return QStringLiteral("   -   -");
    return text;
}

// The person's insurance number: refused, naming its line, unless of the form the
// employee card takes (a letter among its digits is no number), or no number at all.
QString personNumber(const Tree &t, int d)
{
    const int n = t.child(d, QStringLiteral("СтраховойНомер"));
    const QString nst = insuranceNumber(t.stored(n));
    // The blank mask skips the form check, since a person may have no number and is then sought by
    // names. The comparison works because insuranceNumber() has already restored the leading
    // blanks.
    if (nst != QStringLiteral("   -   -"))
        if (const QString wrong = SnilsFormProblem(nst); !wrong.isEmpty())
            t.fail(n, wrong);
    return nst;
}

// A person's insurance number and names, as every kind of document gives them.
template <class Person>
void readPersonNames(const Tree &t, int d, Person &p)
{
    // A template because the person types share these four members but no base. The names go
    // through stored(), so one over its limit stops the reading.
    p.nst = personNumber(t, d);
    p.fm = t.stored(d, {"ФИО", "Фамилия"});
    p.im = t.stored(d, {"ФИО", "Имя"});
    p.ot = t.stored(d, {"ФИО", "Отчество"});
}

// A worked amount of the calculated seniority or the length of service into its unit
// and two figures.
void readWork(const Tree &t, int parent, QString &unit, qint64 &a, qint64 &b)
{
    // Unit "d" goes with months and days, "m" with hours and minutes: 2 hours 30 minutes give "m",
    // 2, 30. When both elements are there the calendar one wins; when neither is, the outputs keep
    // what they had.
    if (const int k = t.child(parent, QStringLiteral("ВыработкаКалендарная")); k >= 0) {
        unit = QStringLiteral("d");
        a = t.integer(t.child(k, QStringLiteral("ВсеМесяцы")));
        b = t.integer(t.child(k, QStringLiteral("ВсеДни")));
    } else if (const int h = t.child(parent, QStringLiteral("ВыработкаВчасах")); h >= 0) {
        unit = QStringLiteral("m");
        a = t.integer(t.child(h, QStringLiteral("Часы")));
        b = t.integer(t.child(h, QStringLiteral("Минуты")));
    }
}

// One privileged component ("ЛьготныйСтаж") into the codes of w.
void readPrivileged(const Tree &t, int l, WorkPeriod &w)
{
    // Each condition is looked up on its own, so one component can fill several groups of codes.
    // Groups that are absent leave their fields as they were.
    const int u = t.child(l, QStringLiteral("ОсобенностиУчета"));
    if (u < 0)
        return;
    const int tu = t.child(u, QStringLiteral("ТерриториальныеУсловия"));
    if (tu >= 0) {
        w.p14 = t.stored(tu, {"ОснованиеТУ"});
        const int k = t.child(tu, QStringLiteral("Коэффициент"));
        // Assigned only when the element exists, because amount() would turn its absence into a 0
        // that the file never gave. The rate share p13c below is handled the same way.
        if (k >= 0)
            w.p14a = t.amount(k);
    }
    const int ou = t.child(u, QStringLiteral("ОсобыеУсловияТруда"));
    if (ou >= 0) {
        w.p11 = t.stored(ou, {"ОснованиеОУТ"});
        w.p11a = t.stored(ou, {"ПозицияСписка"});
    }
    const int is = t.child(u, QStringLiteral("ИсчисляемыйСтаж"));
    if (is >= 0) {
        w.p12 = t.stored(is, {"ОснованиеИС"});
        readWork(t, is, w.p12v, w.p12a, w.p12b);
    }
    const int dd = t.child(u, QStringLiteral("ДекретДети"));
    // This code is the element's own text, not that of a child. Its length is checked before the
    // blanks are trimmed.
    if (dd >= 0)
        w.p10 = t.stored(dd).trimmed();
    const int vl = t.child(u, QStringLiteral("ВыслугаЛет"));
    if (vl >= 0) {
        w.p13 = t.stored(vl, {"ОснованиеВЛ"});
        readWork(t, vl, w.p13v, w.p13a, w.p13b);
        const int share = t.child(vl, QStringLiteral("ДоляСтавки"));
        if (share >= 0)
            w.p13c = t.amount(share);
    }
}

// The first privileged component gives the period's own codes; each further one is
// a line of additional information under it, in file order.
WorkPeriod readPeriod(const Tree &t, int p)
{
    WorkPeriod w;
    w.from = t.date(t.child(p, QStringLiteral("ДатаНачалаПериода")));
    w.to = t.date(t.child(p, QStringLiteral("ДатаКонцаПериода")));
    const QList<int> parts = t.children(p, QStringLiteral("ЛьготныйСтаж"));
    // Three components give the period its own codes and two further lines. Those lines have no
    // dates, which is how InsertWorkPeriods() expects them. A period without components keeps just
    // its dates.
    for (int i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            readPrivileged(t, parts.at(i), w);
        } else {
            WorkPeriod extra;
            readPrivileged(t, parts.at(i), extra);
            w.components.append(extra);
        }
    }
    return w;
}

// Single fields are looked up by name, then one pass over the children gathers the repeated rows
// in file order. Elements of other names are passed over.
Section6Person readPerson(const Tree &t, int d)
{
    Section6Person p;
    p.line = t.at(d).line;
    p.number = t.integer(t.child(d, QStringLiteral("НомерВпачке")));
    p.kindText = t.text(d, {"ТипСведений"});
    readPersonNames(t, d, p);
    p.corrQuarter = t.text(d, {"КорректируемыйОтчетныйПериод", "Квартал"});
    p.corrYear = t.text(d, {"КорректируемыйОтчетныйПериод", "Год"});
    p.dismissed = t.text(d, {"СведенияОбУвольнении"}).trimmed() == QStringLiteral("УВОЛЕН");
    for (int c = t.at(d).first; c >= 0; c = t.at(c).next) {
        const QString &name = t.at(c).name;
        if (name == QStringLiteral("СведенияОсуммеВыплатИвознагражденийВпользуЗЛ")) {
            // Rows of one category meet in one CategoryRow: month 4 goes to m1, month 5 to m2, and
            // the "ИТОГ" row to the total of each of the four sums. The row is created before its
            // type is looked at, so a category with no stored amounts still appears.
            CategoryRow &r = rowOf(p.categories, t.stored(c, {"КодКатегории"}));
            place(t, c, r.vp, t.amount(t.child(c, QStringLiteral("СуммаВыплатИныхВознаграждений"))));
            place(t, c, r.op, t.amount(t.child(c, QStringLiteral("НеПревышающиеВсего"))));
            place(t, c, r.gp, t.amount(t.child(c, QStringLiteral("НеПревышающиеПоДоговорам"))));
            place(t, c, r.mx, t.amount(t.child(c, QStringLiteral("ПревышающиеПредельную"))));
        } else if (name == QStringLiteral("СведенияОсуммеВыплатИвознагражденийПоДопТарифу")) {
            TariffRow &r = rowOf(p.tariffs, t.stored(c, {"КодСпециальнойОценкиУсловийТруда"}));
            place(t, c, r.da, t.amount(t.child(c, QStringLiteral("СуммаВыплатПоДопТарифу27-1"))));
            place(t, c, r.db, t.amount(t.child(c, QStringLiteral("СуммаВыплатПоДопТарифу27-2-18"))));
        } else if (name == QStringLiteral("СтажевыйПериод")) {
            p.periods.append(readPeriod(t, c));
        } else if (name == QStringLiteral("СуммаВзносовНаОПС")) {
            p.contributions = t.amount(c);
        } else if (name == QStringLiteral("СведенияОкорректировках")
                   && t.text(c, {"ТипСтроки"}).trimmed() == QStringLiteral("МЕСЦ")) {
            CorrectionRow k;
            // Goes through a number to get one spelling: "02" becomes "2", a missing quarter
            // becomes "0", and anything that is not a whole number is refused. Correction rows of
            // another type are left before their amounts are read.
            k.quarter = QString::number(t.integer(t.child(c, QStringLiteral("Квартал"))));
            k.year = t.text(c, {"Год"}).trimmed();
            k.svd = t.amount(t.child(c, QStringLiteral("СуммаДоначисленныхВзносовОПС")));
            k.sdn = t.amount(t.child(c, QStringLiteral("СуммаДоначисленныхВзносовНаСтраховую")));
            k.ndn = t.amount(t.child(c, QStringLiteral("СуммаДоначисленныхВзносовНаНакопительную")));
            p.corrections.append(k);
        }
    }
    return p;
}

// Three shapes are tried in turn, foreign, unstructured, Russian, and the first present wins. The
// first two clear `structured` and keep the address as one text; the last fills separate parts.
Adv62Address readAddress(const Tree &t, int a)
{
    Adv62Address r;
    r.line = t.at(a).line;
    r.index = t.text(a, {"Индекс"}).trimmed();
    if (const int f = t.child(a, QStringLiteral("ИностранныйАдрес")); f >= 0) {
        r.structured = false;
        r.countryName = t.text(f, {"НазваниеСтраны"}).trimmed();
        r.text = t.text(f, {"Адрес"}).trimmed();
        return r;
    }
    if (const int u = t.child(a, QStringLiteral("НеструктурированныйАдрес")); u >= 0) {
        r.structured = false;
        r.text = t.text(u, {"Адрес"}).trimmed();
        return r;
    }
    const int ru = t.child(a, QStringLiteral("РоссийскийАдрес"));
    // An absent part gives an empty text. A present one is always name, blank, abbreviation, so
    // the blank stays even when one side is empty. Within this function the name hides the place()
    // that adds row amounts.
    auto place = [&](const char *name) {
        const int e = t.child(ru, QString::fromUtf8(name));
        if (e < 0)
            return QString();
        const QString n = t.text(e, {"ГеографическоеНазвание"}).trimmed();
        const QString s = t.text(e, {"Сокращение"}).trimmed();
        return n + QLatin1Char(' ') + s;
    };
    // The region's name and abbreviation are kept apart, unlike the parts below, which are joined.
    // Without a Russian address `ru` is -1 and these fields all come out empty.
    const int reg = t.child(ru, QStringLiteral("Регион"));
    r.regionName = t.text(reg, {"ГеографическоеНазвание"}).trimmed();
    r.regionAbbr = t.text(reg, {"Сокращение"}).trimmed();
    r.district = place("Район");
    r.city = place("Город");
    r.locality = place("НаселенныйПункт");
    r.street = place("Улица");
    r.house = t.text(ru, {"Дом", "Номер"}).trimmed();
    r.building = t.text(ru, {"Корпус", "Номер"}).trimmed();
    r.flat = t.text(ru, {"Квартира", "Номер"}).trimmed();
    return r;
}

// One "МЕСЦ" payment row into its month of the quarter; other row types store nothing.
void placeMonth(const Tree &t, int row, std::initializer_list<std::pair<const char *, Decimal *>> targets)
{
    if (t.text(row, {"ТипСтроки"}).trimmed() != QStringLiteral("МЕСЦ"))
        return;
    const int monthNode = t.child(row, QStringLiteral("Месяц"));
    if (monthNode < 0)
        return;
    // Turned into an array index: month 8 is place 2 of its quarter, so index 1. Each target must
    // therefore point at three amounts.
    const int slot = monthSlot(t, monthNode) - 1;
    // The amount is assigned, not added as in place(): of two rows for the same month the later
    // one stands. A missing amount element writes 0.
    for (const auto &[name, months] : targets)
        months[slot] = t.amount(t.child(row, QString::fromUtf8(name)));
}

// Serves SZV-6-1 and SZV-6-4 records alike; elements that one form lacks are simply not met in the
// pass over the children. The filling date is parsed and dropped, which still refuses a record
// whose date is invalid.
Adv62Person readAdv62Person(const Tree &t, int d)
{
    Adv62Person p;
    p.line = t.at(d).line;
    p.number = t.integer(t.child(d, QStringLiteral("НомерВпачке")));
    // An SZV-6-4 record is known by its element's name; the other records say their form in a
    // field.
    p.formKind = t.at(d).name == kSzv64Doc ? QStringLiteral("СЗВ-6-4") : t.text(d, {"ВидФормы"}).trimmed();
    p.kindText = t.text(d, {"ТипСведений"});
    p.category = t.stored(d, {"КодКатегории"});
    p.contract = t.text(d, {"ТипДоговора"});
    readPersonNames(t, d, p);
    p.corrQuarter = t.text(d, {"КорректируемыйОтчетныйПериод", "Квартал"});
    p.corrYear = t.text(d, {"КорректируемыйОтчетныйПериод", "Год"});
    (void)t.date(t.child(d, QStringLiteral("ДатаЗаполнения")));
    for (int c = t.at(d).first; c >= 0; c = t.at(c).next) {
        const QString &name = t.at(c).name;
        if (name == QStringLiteral("АдресЗЛ")) {
            p.hasAddress = true;
            p.address = readAddress(t, c);
        } else if (name == QStringLiteral("СуммаВыплатИвознагражденийВпользуЗЛ")) {
            // The arrays are passed as pointers to their first month, and placeMonth() picks the
            // month.
            placeMonth(t, c, {{"СуммаВыплатВсего", p.vm},
                              {"СуммаВыплатНачисленыСтраховыеВзносыНеПревышающие", p.pm},
                              {"СуммаВыплатНачисленыСтраховыеВзносыПревышающие", p.mm}});
        } else if (name == QStringLiteral("СуммаВыплатИвознагражденийПоДопТарифу")) {
            placeMonth(t, c, {{"СуммаВыплатПоДопТарифу27-1", p.da}, {"СуммаВыплатПоДопТарифу27-2-18", p.db}});
        } else if (name == QStringLiteral("СуммаВзносовНаСтраховую")) {
            p.stn = t.amount(t.child(c, QStringLiteral("Начислено")));
            p.stu = t.amount(t.child(c, QStringLiteral("Уплачено")));
        } else if (name == QStringLiteral("СуммаВзносовНаНакопительную")) {
            p.nkn = t.amount(t.child(c, QStringLiteral("Начислено")));
            p.nku = t.amount(t.child(c, QStringLiteral("Уплачено")));
        } else if (name == QStringLiteral("СтажевыйПериод")) {
            p.periods.append(readPeriod(t, c));
        }
    }
    return p;
}

// Holds a whole year, so v and s are indexed by the month itself and not by its place in a
// quarter. As in readAdv62Person(), the filling date is parsed only to refuse an invalid one.
Szv63Person readSzv63Person(const Tree &t, int d)
{
    Szv63Person p;
    p.line = t.at(d).line;
    p.number = t.integer(t.child(d, QStringLiteral("НомерВпачке")));
    p.kindText = t.text(d, {"ТипСведений"});
    p.category = t.stored(d, {"КодКатегории"});
    p.contract = t.text(d, {"ТипДоговора"});
    readPersonNames(t, d, p);
    (void)t.date(t.child(d, QStringLiteral("ДатаЗаполнения")));
    for (int c : t.children(d, QStringLiteral("СуммаВыплатИвознаграждений"))) {
        // Only month rows are stored; a total row is not read further.
        if (t.text(c, {"ТипСтроки"}).trimmed() != QStringLiteral("МЕСЯЦ"))
            continue;
        const qint64 m = t.integer(t.child(c, QStringLiteral("Месяц")));
        const Decimal v = t.amount(t.child(c, QStringLiteral("СуммаВыплатВсего")));
        const Decimal s = t.amount(t.child(c, QStringLiteral("СуммаВыплатНачисленыСтраховыеВзносы")));
        // Keeps the index within the twelve months. A missing month reads as 0 and its row is
        // skipped here without an error, unlike in monthSlot(); its amounts have been parsed by
        // then and must be valid numbers.
        if (m >= 1 && m <= 12) {
            p.v[m - 1] = v;
            p.s[m - 1] = s;
        }
    }
    return p;
}

} // namespace

// Compared exactly apart from outer blanks, letter case included. An unknown or empty text gives
// an empty code, which the caller has to handle.
QString RecordType(const QString &kindText)
{
    const QString k = kindText.trimmed();
    if (k == QStringLiteral("ОТМЕНЯЮЩАЯ"))
        return QStringLiteral("1");
    if (k == QStringLiteral("КОРРЕКТИРУЮЩАЯ"))
        return QStringLiteral("2");
    if (k == QStringLiteral("ИСХОДНАЯ"))
        return QStringLiteral("3");
    return QString();
}

// Works like RecordType(): an unknown contract gives an empty code, not an error.
QString ContractCode(const QString &contractText)
{
    const QString k = contractText.trimmed();
    if (k == QStringLiteral("ТРУДОВОЙ"))
        return QStringLiteral("t");
    if (k == QStringLiteral("ГРАЖДАНСКО-ПРАВОВОЙ"))
        return QStringLiteral("g");
    return QString();
}

// Cheap enough to run over a whole folder, as the tokenizing stops after the header. Success says
// nothing about the rest of the file, which a pack reader may still refuse.
FileHeader ReadFileHeader(const QByteArray &data, const QString &fileName)
{
    const Tree t(data, fileName, true);
    return readHeader(t, nullptr);
}

Section6Pack ReadSection6Pack(const QByteArray &data, const QString &fileName)
{
    const Tree t(data, fileName, false);
    Section6Pack pack;
    int inv = -1;
    pack.header = readHeader(t, &inv);
    // Both must match: the inventory is of section 6 and the first document it lists is the
    // persons' record. Otherwise the header goes back with no persons.
    if (pack.header.kind != DocKind::Section6 || pack.header.docType != kSection6Doc)
        return pack;
    for (int d : t.children(packOf(t), kSection6Doc))
        pack.persons.append(readPerson(t, d));
    return pack;
}

Adv62Pack ReadAdv62Pack(const QByteArray &data, const QString &fileName)
{
    const Tree t(data, fileName, false);
    Adv62Pack pack;
    pack.header = readHeader(t, nullptr);
    if (pack.header.kind != DocKind::Szv61 && pack.header.kind != DocKind::Szv64)
        return pack;
    // The kind picks the record element, and both record types go through the same person reader.
    // A pack holding an ADV-6-2 inventory has its own kind by now and has already returned above.
    const QString doc = pack.header.kind == DocKind::Szv64 ? kSzv64Doc : kSzv61Doc;
    for (int d : t.children(packOf(t), doc))
        pack.persons.append(readAdv62Person(t, d));
    return pack;
}

// The whole file is tokenized before the kind is looked at, so broken XML anywhere raises an error
// even when the pack is of another kind.
Szv63Pack ReadSzv63Pack(const QByteArray &data, const QString &fileName)
{
    const Tree t(data, fileName, false);
    Szv63Pack pack;
    pack.header = readHeader(t, nullptr);
    if (pack.header.kind != DocKind::Szv63)
        return pack;
    for (int d : t.children(packOf(t), kSzv63Doc))
        pack.persons.append(readSzv63Person(t, d));
    return pack;
}

}

namespace pfr700 {

// Ties each kept element to the columns that take it and their lengths. Tree::stored() checks
// against it by element name, so an element read through stored() but not listed here passes at
// any length. A column added or widened needs its row here, and the shortest row of an element
// still sets its limit. The list is built once and returned by reference.
const QList<StoredText> &StoredTexts()
{
    // A person's number and names go to the employee book too (a new employee, a field
    // filled or overwritten).
    static const QList<StoredText> texts = {
        {"СтраховойНомер", "PASPO.NST", 14},   {"СтраховойНомер", "A10ADV62B.NST", 14},
        {"СтраховойНомер", "A14R6B.NST", 14},  {"СтраховойНомер", "A11SZV63A.NST", 14},
        {"Фамилия", "PASPO.FM", 40},           {"Фамилия", "A10ADV62B.FM", 40},
        {"Фамилия", "A14R6B.FM", 40},          {"Фамилия", "A11SZV63A.FM", 40},
        {"Имя", "PASPO.IM", 40},               {"Имя", "A10ADV62B.IM", 40},
        {"Имя", "A14R6B.IM", 40},              {"Имя", "A11SZV63A.IM", 40},
        {"Отчество", "PASPO.OT", 40},          {"Отчество", "A10ADV62B.OT", 40},
        {"Отчество", "A14R6B.OT", 40},         {"Отчество", "A11SZV63A.OT", 40},
        {"КодКатегории", "A10ADV62D.KAT", 4},  {"КодКатегории", "A10ADV62B.KAT", 4},
        {"КодКатегории", "A14R6C.KAT", 4},     {"КодКатегории", "A11SZV63B.KAT", 4},
        {"КодКатегории", "A11SZV63A.KAT", 4},  {"КодСпециальнойОценкиУсловийТруда", "A14R6D.KUT", 4},
        {"ДекретДети", "A10ADV62C.P10", 9},    {"ДекретДети", "A14R6E.P10", 9},
        {"ОснованиеОУТ", "A10ADV62C.P11", 6},  {"ОснованиеОУТ", "A14R6E.P11", 6},
        {"ПозицияСписка", "A10ADV62C.P11A", 20}, {"ПозицияСписка", "A14R6E.P11A", 20},
        {"ОснованиеИС", "A10ADV62C.P12", 7},   {"ОснованиеИС", "A14R6E.P12", 7},
        {"ОснованиеВЛ", "A10ADV62C.P13", 8},   {"ОснованиеВЛ", "A14R6E.P13", 8},
        {"ОснованиеТУ", "A10ADV62C.P14", 4},   {"ОснованиеТУ", "A14R6E.P14", 4},
    };
    return texts;
}

}
