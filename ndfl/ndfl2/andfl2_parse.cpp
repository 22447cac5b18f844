/*
 * Reads a 2-NDFL XML file in one forward pass into a header, its Документ entries, their rate
 * blocks and lines, and gives up the whole file at the first value it refuses. A stack of open
 * element names tells each element's parent, and pointers to the current document, block and
 * income line say where its values go. When a Документ closes, the stored rates of its blocks are
 * settled from their complete lines and notices. A second, lighter reader stops once the header is
 * known, and the last functions take offices and a date from the file name.
 */
#include "ndfl/ndfl2/andfl2_parse.h"

#include "core/zrchecks.h"
#include "platform/common/formats.h"
#include "platform/xml/tokenizer.h"

#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QXmlStreamReader>

// The line and the bare message are also kept on their own, beside the text of what(), which joins
// them with the file name in UTF-8.
Ndfl2ParseError::Ndfl2ParseError(const QString &file, qint64 line, const QString &message)
    : std::runtime_error(QStringLiteral("%1, строка %2: %3").arg(file).arg(line).arg(message).toStdString()),
      m_line(line), m_message(message)
{
}

// One table of the texts read from the file, with the column and the greatest length of each; the
// reader takes its limits from here through widthOf. A null attribute marks a value put together
// from several attributes, as the address of АдрМЖРФ is. The list is built on the first call and
// shared by reference afterwards.
const QVector<Ndfl2TextField> &Ndfl2TextFields()
{
    static const QVector<Ndfl2TextField> fields = {
        {"ПолучДох", "ИННФЛ", "A10NDFL2A", "INN", "INN", 12},
        {"ПолучДох", "Гражд", "A10NDFL2A", "GRA", "GRA", 3},
        {"ФИО", "Фамилия", "A10NDFL2A", "FM", "FM", 40},
        {"ФИО", "Имя", "A10NDFL2A", "IM", "IM", 40},
        {"ФИО", "Отчество", "A10NDFL2A", "OT", "OT", 40},
        {"УдЛичнФЛ", "КодУдЛичн", "A10NDFL2A", "KUDL", "KUDL", 2},
        {"УдЛичнФЛ", "СерНомДок", "A10NDFL2A", "NUDL", "NUDL", 25},
        {"АдрМЖРФ", nullptr, "A10NDFL2A", "ADRRF", "ADR_P", 240},
        {"АдрИНО", "КодСтр", "A10NDFL2A", "KODIN", "KODIN", 3},
        {"АдрИНО", "АдрТекст", "A10NDFL2A", "ADRIN", "ADRIN", 150},
        {"СвСумДох", "Месяц", "A10NDFL2B", "MES", nullptr, 2},
        {"СвСумДох", "КодДоход", "A10NDFL2B", "KOD", nullptr, 4},
        {"СвСумВыч", "КодВычет", "A10NDFL2B", "KOD", nullptr, 4},
        {"ПредВычССИ", "КодВычет", "A10NDFL2B", "KOD", nullptr, 4},
        {"УведИмущВыч", "НомерУвед", "A10NDFL2A", "UDOKU", nullptr, 20},
        {"УведИмущВыч", "ИФНСУвед", "A10NDFL2A", "UIFNS", nullptr, 4},
    };
    return fields;
}

namespace {

// The width of a text the loader stores (Ndfl2TextFields).
int widthOf(QStringView element, const char *attribute)
{
    // A null `attribute` matches only a row that has none, so the address row and the rows of
    // named attributes cannot be taken for each other.
    for (const Ndfl2TextField &f : Ndfl2TextFields())
        if (element == QString::fromUtf8(f.element)
            && (attribute ? f.attribute && qstrcmp(f.attribute, attribute) == 0 : !f.attribute))
            return f.width;
    // A text read without a row in the table stops a debug build here. In a release build the
    // width is 0, so text() would refuse any value of it that is not empty: a new attribute needs
    // its row first.
    Q_ASSERT_X(false, "widthOf", attribute);
    return 0;
}

// СвРекв: the territory code (ОКТМО or ОКАТО, whichever comes later), the year, the sign.
void readRequisites(const QXmlStreamAttributes &a, Ndfl2FileHeader &h)
{
    // Goes through the attributes in the order of the file instead of asking for them by name,
    // since that order decides between ОКТМО and ОКАТО when both are given.
    for (const QXmlStreamAttribute &at : a) {
        const QStringView n = at.qualifiedName();
        if (n == QStringLiteral("ОКТМО") || n == QStringLiteral("ОКАТО"))
            h.Okato = at.value().toString();
        else if (n == QStringLiteral("ОтчетГод"))
            h.Year = at.value().toString();
        else if (n == QStringLiteral("ПризнакФ"))
            h.Sign = at.value().toString();
    }
}

// Holds the state of one parse: the XML stream, the attributes of the latest start element and its
// line. The value helpers (attr, text, integer, date, amount, whole) read those attributes
// implicitly, so they are right only while that element is being handled. The stream is used up by
// run(), so each file needs a Reader of its own.
class Reader {
public:
    Reader(const QByteArray &data, const QString &name) : r(data), m_name(name) {}

    // Handles each start element by its name and its direct parent, and closes the matching state
    // at the end element. An element that fits no branch is passed over, yet its name still goes
    // on the stack. The result is returned only after the last token, so a failure never yields a
    // part of the file.
    Ndfl2ParsedFile run()
    {
        Ndfl2ParsedFile file;
        QStringList stack;
        // These point into vectors that grow, and an append may move the items. Each pointer is
        // therefore set again right after an append to its vector, and the inner ones are null by
        // the time an outer vector grows.
        TA2NDFLA *doc = nullptr;
        TA2NDFLB *block = nullptr;
        TA2NDFLC *income = nullptr;
        bool recipient = false, named = false;
        bool root = true;
        while (!r.atEnd()) {
            const QXmlStreamReader::TokenType t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                const QString name = r.name().toString();
                const QString parent = stack.isEmpty() ? QString() : stack.last();
                // Remembered for fail() and for the Line of documents, blocks and notices, so a
                // message names the element and not the place the stream has reached since.
                m_line = r.lineNumber();
                a = r.attributes();
                // The first element decides whether the file is read at all; any root other than
                // Файл ends the parse before a value is taken.
                if (root) {
                    root = false;
                    if (name != QStringLiteral("Файл"))
                        fail(QStringLiteral("%1: это не файл 2-НДФЛ (нет элемента Файл)").arg(Fmt::quotedStart(name)));
                    file.Header.Version = attr("ВерсФорм");
                } else if (name == QStringLiteral("СвРекв") && parent == QStringLiteral("Файл")) {
                    readRequisites(a, file.Header);
                } else if ((name == QStringLiteral("СвЮЛ") || name == QStringLiteral("СвФЛ"))
                           && parent == QStringLiteral("СвРекв")) {
                    readAgent(name == QStringLiteral("СвЮЛ"), file.Header);
                } else if (name == QStringLiteral("Документ") && parent == QStringLiteral("Файл")) {
                    file.Documents.append(TA2NDFLA());
                    doc = &file.Documents.last();
                    doc->Line = m_line;
                    // The number is required: a missing attribute reads as an empty text, which
                    // integer() refuses. The correction below is optional, but once its attribute
                    // is present it must be a number from 0 to 99.
                    doc->Number = integer("НомСпр", 0, 32767);
                    if (a.hasAttribute(QStringLiteral("НомКорр")))
                        doc->Correction = integer("НомКорр", 0, 99);
                    // Cleared for each Документ, so a recipient or a name seen in the previous one
                    // cannot satisfy the checks made at its end.
                    recipient = named = false;
                } else if (doc && (name == QStringLiteral("СвНАЮЛ") || name == QStringLiteral("СвНАФЛ"))
                           && parent == QStringLiteral("СвНА")) {
                    // 5.01 names the agent here alone.
                    if (file.Header.AgentInn.isEmpty())
                        readAgent(name == QStringLiteral("СвНАЮЛ"), file.Header);
                } else if (doc && name == QStringLiteral("ПолучДох") && parent == QStringLiteral("Документ")) {
                    recipient = true;
                    doc->INN = text(name, "ИННФЛ");
                    // As the employee card takes it: twelve digits whose check digits agree.
                    if (const QString wrong = InnProblem(doc->INN, InnKind::Person); !wrong.isEmpty())
                        fail(QStringLiteral("ИННФЛ: ") + wrong);
                    // Not stored: a cancellation's certificate takes its rate from it.
                    doc->Status = attr("Статус");
                    if (doc->Status.size() > 1)
                        fail(QStringLiteral("Статус %1: длиннее 1 знака").arg(Fmt::quotedStart(doc->Status)));
                    doc->DR = date("ДатаРожд");
                    doc->GRA = text(name, "Гражд");
                } else if (doc && parent == QStringLiteral("ПолучДох")) {
                    if (name == QStringLiteral("ФИО")) {
                        named = true;
                        doc->FM = text(name, "Фамилия");
                        doc->IM = text(name, "Имя");
                        doc->OT = text(name, "Отчество");
                    } else if (name == QStringLiteral("УдЛичнФЛ")) {
                        doc->KUDL = text(name, "КодУдЛичн");
                        doc->NUDL = text(name, "СерНомДок");
                    } else if (name == QStringLiteral("АдрМЖРФ")) {
                        QStringList parts;
                        for (const char *n : {"Индекс", "КодРегион", "Район", "Город", "НаселПункт", "Улица", "Дом",
                                              "Корпус", "Кварт"})
                            parts << attr(n);
                        // All nine parts are joined even when empty, so each keeps its place: a
                        // lone index 101000 becomes 101000 followed by eight commas. The commas
                        // count towards the width checked next.
                        doc->ADRRF = parts.join(QLatin1Char(','));
                        const int width = widthOf(name, nullptr);
                        if (doc->ADRRF.size() > width)
                            fail(QStringLiteral("АдрМЖРФ %1: адрес длиннее %2 знаков")
                                     .arg(Fmt::quotedStart(doc->ADRRF))
                                     .arg(width));
                    } else if (name == QStringLiteral("АдрИНО")) {
                        doc->KODIN = text(name, "КодСтр");
                        doc->ADRIN = text(name, "АдрТекст");
                    }
                } else if (doc && name == QStringLiteral("СведДох") && parent == QStringLiteral("Документ")) {
                    doc->Rates.append(TA2NDFLB());
                    block = &doc->Rates.last();
                    block->Line = m_line;
                    // Rate stays as the file gives it, while Sta is the rate the block is stored
                    // at. They start equal, and only ResolveNdfl2Rates changes Sta.
                    block->Rate = block->Sta = integer("Ставка", 0, 32767);
                    income = nullptr;
                } else if (block && name == QStringLiteral("СвСумДох") && parent == QStringLiteral("ДохВыч")) {
                    TA2NDFLC c;
                    c.DXV = QStringLiteral("d");
                    c.MES = text(name, "Месяц");
                    c.KOD = text(name, "КодДоход");
                    c.SMM = amount("СумДоход");
                    block->Lines.append(c);
                    // Kept so that the СвСумВыч elements inside this СвСумДох find the income they
                    // reduce; those deductions go to its Deductions and not to the block's own
                    // Lines.
                    income = &block->Lines.last();
                } else if (income && name == QStringLiteral("СвСумВыч") && parent == QStringLiteral("СвСумДох")) {
                    TA2NDFLC c;
                    c.DXV = QStringLiteral("d");
                    c.KOD = text(name, "КодВычет");
                    c.SMM = amount("СумВычет");
                    income->Deductions.append(c);
                } else if (block && name == QStringLiteral("ПредВычССИ") && parent == QStringLiteral("НалВычССИ")) {
                    TA2NDFLC c;
                    // Lines holds both kinds of entry: "d" for an income and "v" for a deduction
                    // given in НалВычССИ. The rate rules below tell them apart by this mark.
                    c.DXV = QStringLiteral("v");
                    c.KOD = text(name, "КодВычет");
                    c.SMM = amount("СумВычет");
                    block->Lines.append(c);
                    // The append may have moved the items of Lines, so the pointer to an income
                    // line must not be used any more.
                    income = nullptr;
                } else if (block && name == QStringLiteral("УведИмущВыч") && parent == QStringLiteral("НалВычССИ")) {
                    // The certificate keeps one notice of the property deduction: the first.
                    const bool kept = std::none_of(block->Notices.begin(), block->Notices.end(),
                                                   [](const Ndfl2Notice &n) { return n.Kind == QStringLiteral("УведИмущВыч"); });
                    Ndfl2Notice n = notice(name);
                    if (kept) {
                        // Read again through text(), because these two values go to columns and
                        // must fit them (20 and 4 characters). A later property notice is only
                        // listed in Notices, with the texts notice() took without a length check.
                        n.Number = text(name, "НомерУвед");
                        n.Office = text(name, "ИФНСУвед");
                        block->UDOKU = n.Number;
                        block->UDATA = n.Date;
                        block->UIFNS = n.Office;
                    }
                    block->Notices.append(n);
                } else if (block
                           && ((name == QStringLiteral("УведСоцВыч") && parent == QStringLiteral("НалВычССИ"))
                               || (name == QStringLiteral("УведФиксПлат") && parent == QStringLiteral("СумИтНалПер")))) {
                    // Listed only: no column of the block is filled from these two kinds of
                    // notice.
                    block->Notices.append(notice(name));
                } else if (block && parent == QStringLiteral("СведДох")
                           && (name == QStringLiteral("СГДНалПер") || name == QStringLiteral("СумИтНалПер"))) {
                    // Each total from the element that gives it last.
                    if (a.hasAttribute(QStringLiteral("СумДохОбщ")))
                        block->SDO = amount("СумДохОбщ");
                    if (a.hasAttribute(QStringLiteral("НалБаза")))
                        block->SNB = amount("НалБаза");
                    // The taxes are whole numbers, unlike the two sums above, so a value with a
                    // fraction ends the parse.
                    const QList<QPair<const char *, qint64 *>> taxes = {{"НалИсчисл", &block->SNI},
                                                                        {"НалУдерж", &block->SNU},
                                                                        {"НалПеречисл", &block->SNO},
                                                                        {"НалУдержЛиш", &block->SNL},
                                                                        {"НалНеУдерж", &block->SNN}};
                    for (const auto &[attribute, target] : taxes)
                        if (a.hasAttribute(QString::fromUtf8(attribute)))
                            *target = whole(attribute);
                }
                // Pushed after the element was handled, so that during the handling the top of the
                // stack is its parent. Every start element is pushed, known or not; otherwise the
                // pops at the end elements would go out of step.
                stack.append(name);
            } else if (t == QXmlStreamReader::EndElement) {
                const QString name = stack.isEmpty() ? QString() : stack.takeLast();
                if (name == QStringLiteral("Документ") && doc) {
                    // Reported at the line of the Документ itself, since by now m_line stands at
                    // the last element inside it.
                    if (!recipient)
                        failAt(doc->Line, QStringLiteral("Документ (НомСпр %1): нет сведений о получателе дохода "
                                                         "(ПолучДох)")
                                              .arg(doc->Number));
                    if (!named)
                        failAt(doc->Line, QStringLiteral("Документ (НомСпр %1): нет ФИО получателя дохода")
                                              .arg(doc->Number));
                    // Done only at the end of the Документ, because the choice depends on all its
                    // blocks with their lines and notices. A year that is not a number becomes 0
                    // here, which leaves the rates as they are.
                    ResolveNdfl2Rates(*doc, file.Header.Year.toInt());
                    doc = nullptr;
                    block = nullptr;
                    income = nullptr;
                } else if (name == QStringLiteral("СведДох")) {
                    // Cleared so that nothing read between this block and the next is added to the
                    // block just closed.
                    block = nullptr;
                    income = nullptr;
                } else if (name == QStringLiteral("СвСумДох")) {
                    income = nullptr;
                }
            }
        }
        // A malformed document also makes atEnd() true, so the loop ends in the same way as on
        // success and the error has to be asked for here.
        if (r.hasError())
            failAt(r.lineNumber(), XmlReaderMessage(r));
        if (root)
            failAt(1, QStringLiteral("файл пуст"));
        return file;
    }


private:
    // For a value of the element being handled; failAt is for a message that belongs to another
    // line. Both throw, so the code after a call can rely on the value being good.
    [[noreturn]] void fail(const QString &message) { failAt(m_line, message); }
    [[noreturn]] void failAt(qint64 line, const QString &message) { throw Ndfl2ParseError(m_name, line, message); }

    QString attr(const char *name) const { return a.value(QString::fromUtf8(name)).toString(); }

    // The agent the file is of: an organisation's INN and КПП, or an entrepreneur's INN.
    // Kept with the register as the file gives them, never cut.
    void readAgent(bool organisation, Ndfl2FileHeader &h)
    {
        h.AgentKind = organisation ? QStringLiteral("ul") : QStringLiteral("fl");
        h.AgentInn = attr(organisation ? "ИННЮЛ" : "ИННФЛ");
        h.AgentKpp = organisation ? attr("КПП") : QString();
        if (h.AgentInn.size() > 12)
            fail(QStringLiteral("ИНН налогового агента %1: длиннее 12 знаков").arg(Fmt::quotedStart(h.AgentInn)));
        if (h.AgentKpp.size() > 9)
            fail(QStringLiteral("КПП %1: длиннее 9 знаков").arg(Fmt::quotedStart(h.AgentKpp)));
    }

    // An attribute of `element` stored in its column (Ndfl2TextFields): never cut.
    // A value past its width is quoted by its start, never copied whole.
    QString text(const QString &element, const char *name)
    {
        // A missing attribute gives an empty text and passes. Only the length is checked here, in
        // characters.
        const QStringView v = a.value(QString::fromUtf8(name));
        const int width = widthOf(element, name);
        if (v.size() > width)
            fail(QStringLiteral("%1 %2: длиннее %3 знаков").arg(QString::fromUtf8(name), Fmt::quotedStart(v)).arg(width));
        return v.toString();
    }

    // A notice as the log names it; the date is read as every date of the file is.
    Ndfl2Notice notice(const QString &element)
    {
        Ndfl2Notice n;
        n.Kind = element;
        n.Number = attr("НомерУвед");
        n.Office = attr("ИФНСУвед");
        n.Date = date("ДатаУвед");
        n.Line = m_line;
        return n;
    }

    // Reads a required whole number and fails when it is missing, empty, not a number or outside
    // min to max, both ends included.
    int integer(const char *name, int min, int max)
    {
        const QString v = attr(name);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok || n < min || n > max)
            fail(QStringLiteral("%1 %2: не является целым числом от %3 до %4")
                     .arg(QString::fromUtf8(name), Fmt::quotedStart(v))
                     .arg(min)
                     .arg(max));
        return n;
    }

    // A missing or empty date is allowed and gives an invalid QDate; anything else must be a real
    // date in ten characters, as 05.03.2016, so 5.3.2016 ends the parse.
    QDate date(const char *name)
    {
        const QString v = attr(name);
        if (v.isEmpty())
            return {};
        const QDate d = QDate::fromString(v, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid() || v.size() != 10)
            fail(QStringLiteral("%1 %2: не является датой дд.мм.гггг").arg(QString::fromUtf8(name), Fmt::quotedStart(v)));
        return d;
    }

    // Reads a sum with two decimals; a missing or empty one is 0.00. The comma gets a message of
    // its own before parsing, so the reader of the log learns that a point is needed.
    Decimal amount(const char *name)
    {
        const QString v = attr(name);
        if (v.isEmpty())
            return Decimal(0, 2);
        if (v.contains(QLatin1Char(',')))
            fail(QStringLiteral("%1 %2: десятичная запятая (нужна точка)").arg(QString::fromUtf8(name), Fmt::quotedStart(v)));
        const std::optional<Decimal> d = Decimal::parse(v);
        // NUMERIC(15,2): at most two decimals and 13 digits before the point.
        static const Decimal limit = Decimal::fromInt(10000000000000LL);
        // The limit itself is already too large: 9999999999999.99 passes and 10000000000000 does
        // not. The sign is ignored by the comparison, so negative sums have the same bound.
        if (!d || d->normalized().scale() > 2 || d->abs() >= limit)
            fail(QStringLiteral("%1 %2: не является суммой (до 13 цифр и двух знаков после точки)")
                     .arg(QString::fromUtf8(name), Fmt::quotedStart(v)));
        return d->rescaled(2);
    }

    // Reads a tax in whole units; a missing or empty one is 0. The value may be negative but must
    // lie within 2147483647 either way, though it is returned in 64 bits.
    qint64 whole(const char *name)
    {
        const QString v = attr(name);
        if (v.isEmpty())
            return 0;
        if (v.contains(QLatin1Char(',')))
            fail(QStringLiteral("%1 %2: десятичная запятая (нужна точка)").arg(QString::fromUtf8(name), Fmt::quotedStart(v)));
        const std::optional<Decimal> d = Decimal::parse(v);
        if (!d || d->normalized().scale() > 0 || d->abs() > Decimal::fromInt(2147483647))
            fail(QStringLiteral("%1 %2: не является целым числом").arg(QString::fromUtf8(name), Fmt::quotedStart(v)));
        return d->toInt64Rounded();
    }

    QXmlStreamReader r;
    QString m_name;
    qint64 m_line = 0;
    QXmlStreamAttributes a;
};

} // namespace

// Reads the whole file from memory or throws Ndfl2ParseError; `name` serves only for the messages.
Ndfl2ParsedFile ParseNdfl2File(const QByteArray &data, const QString &name)
{
    return Reader(data, name).run();
}

// Finds the version, requisites and agent's INN without reading the rest, so what follows the
// header is not checked. An XML error before that point gives no header and puts its line and text
// into `error`, which may be null. A file that is well formed so far but of another kind gives no
// header and leaves `error` untouched.
std::optional<Ndfl2FileHeader> ScanNdfl2Header(QIODevice &in, QString *error)
{
    QXmlStreamReader r(&in);
    Ndfl2FileHeader h;
    bool root = true, versionFound = false;
    QStringList stack;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            const QString name = r.name().toString();
            const QXmlStreamAttributes a = r.attributes();
            if (root) {
                root = false;
                // Both the root's name and its version attribute are needed, since other kinds of
                // file may be offered here too.
                if (name != QStringLiteral("Файл") || !a.hasAttribute(QStringLiteral("ВерсФорм")))
                    return std::nullopt;
                h.Version = a.value(QStringLiteral("ВерсФорм")).toString();
                versionFound = true;
            } else if (name == QStringLiteral("СвРекв") && stack.size() == 1) {
                readRequisites(a, h);
            } else if (stack.size() == 2 && stack.last() == QStringLiteral("СвРекв")
                       && (name == QStringLiteral("СвЮЛ") || name == QStringLiteral("СвФЛ"))) {
                h.AgentInn = a.value(name == QStringLiteral("СвЮЛ") ? QStringLiteral("ИННЮЛ") : QStringLiteral("ИННФЛ"))
                                 .toString();
            } else if (name == QStringLiteral("Документ") && !h.AgentInn.isEmpty()) {
                break;   // the header is over
            } else if (stack.size() == 3 && stack.at(1) == QStringLiteral("Документ")
                       && stack.last() == QStringLiteral("СвНА")
                       && (name == QStringLiteral("СвНАЮЛ") || name == QStringLiteral("СвНАФЛ"))) {
                // 5.01 names the agent in each Документ alone: the first one's.
                h.AgentInn = a.value(name == QStringLiteral("СвНАЮЛ") ? QStringLiteral("ИННЮЛ")
                                                                      : QStringLiteral("ИННФЛ"))
                                 .toString();
                break;
            }
            stack.append(name);
        } else if (t == QXmlStreamReader::EndElement) {
            const QString name = stack.isEmpty() ? QString() : stack.takeLast();
            // The end of СвРекв is enough only when it named the agent; otherwise the search goes
            // on into the first Документ. The end of that one stops it in any case, so the header
            // can come back with an empty INN.
            if ((name == QStringLiteral("СвРекв") && !h.AgentInn.isEmpty()) || name == QStringLiteral("Документ"))
                break;
        }
    }
    if (r.hasError()) {
        if (error)
            *error = QStringLiteral("строка %1: %2").arg(r.lineNumber()).arg(XmlReaderMessage(r));
        return std::nullopt;
    }
    if (!versionFound)
        return std::nullopt;
    return h;
}

namespace {

// True when the block has at least one income line and each of them bears the dividend code.
// Deduction lines are skipped, and a block without income gives false, so an empty block is never
// taken for dividends.
bool dividendsOnly(const TA2NDFLB &b)
{
    bool any = false;
    for (const TA2NDFLC &c : b.Lines) {
        if (c.DXV != QLatin1String("d"))
            continue;
        if (c.KOD != QLatin1String(kNdfl2DividendCode))
            return false;
        any = true;
    }
    return any;
}

// True when the block has a deduction line or a notice of a deduction. УведФиксПлат does not
// count, being listed under the tax totals and not under НалВычССИ. The notice columns are tested
// as well as the list, so either one is enough.
bool hasTableDeductions(const TA2NDFLB &b)
{
    return std::any_of(b.Lines.begin(), b.Lines.end(), [](const TA2NDFLC &c) { return c.DXV == QLatin1String("v"); })
           || !b.UDOKU.isEmpty() || b.UDATA.isValid() || !b.UIFNS.isEmpty()
           || std::any_of(b.Notices.begin(), b.Notices.end(),
                          [](const Ndfl2Notice &n) { return n.Kind != QStringLiteral("УведФиксПлат"); });
}

} // namespace

// Picks at most one block the file gives at 13 whose income is dividends and sets its stored rate
// to 9, for years from 2015 on. The choice reads only Rate and writes only Sta, so a second call
// gives the same result. For 2016, with wages at 13 and then a dividends block at 13, at13 is {0,
// 1} and block 1 gets Sta 9; for 2014 nothing changes.
void ResolveNdfl2Rates(TA2NDFLA &document, int year)
{
    if (year < 2015)
        return;
    QVector<int> at13;
    for (int i = 0; i < document.Rates.size(); ++i) {
        if (document.Rates.at(i).Rate == 9)
            return;   // the dividends are written at their own rate
        if (document.Rates.at(i).Rate == 13)
            at13.append(i);
    }
    int dividends = -1;
    // A lone block at 13 is moved only if it also has no deductions. With several such blocks that
    // is not asked, and the first one made up of dividends alone is taken; any further one keeps
    // 13.
    if (at13.size() == 1) {
        const TA2NDFLB &b = document.Rates.at(at13.first());
        if (dividendsOnly(b) && !hasTableDeductions(b))
            dividends = at13.first();
    } else {
        // Never a block of wages, nor one that mixes other incomes with the dividends:
        // those would be stored as dividends at 9.
        for (int i : std::as_const(at13))
            if (dividendsOnly(document.Rates.at(i))) {
                dividends = i;
                break;
            }
    }
    if (dividends >= 0)
        document.Rates[dividends].Sta = 9;
}

// Takes the sixth part of the name, counted between underscores or spaces, as yyyyMMdd. Two
// separators in a row make an empty part and shift the count. In A_B_7701_7702_C_20180315_D.xml it
// is 15 March 2018; had the name ended right there, the part would be 20180315.xml, longer than 8,
// and the date invalid.
QDate Ndfl2NameDate(const QString &fileName)
{
    static const QRegularExpression separators(QStringLiteral("[_ ]"));
    const QStringList parts = fileName.split(separators);
    if (parts.size() <= 5 || parts.at(5).size() != 8)
        return {};
    return QDate::fromString(parts.at(5), QStringLiteral("yyyyMMdd"));
}

// Splits the name as Ndfl2NameDate does and takes the third and fourth parts as offices, 7701 and
// 7702 in A_B_7701_7702_C_20180315_D.xml. Each is accepted by its length of 4 alone, not by its
// characters, and one that does not fit stays empty without affecting the others.
Ndfl2NameParts SplitNdfl2Name(const QString &fileName)
{
    Ndfl2NameParts p;
    static const QRegularExpression separators(QStringLiteral("[_ ]"));
    const QStringList parts = fileName.split(separators);
    if (parts.size() > 2 && parts.at(2).size() == 4)
        p.Ifns1 = parts.at(2);
    if (parts.size() > 3 && parts.at(3).size() == 4)
        p.Ifns2 = parts.at(3);
    p.Date = Ndfl2NameDate(fileName);
    return p;
}
