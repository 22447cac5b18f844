#include "core/address.h"

#include "core/requisites.h"
#include "core/zr_dlg.h"
#include "core/zrexport.h"
#include "platform/db/query.h"

#include <algorithm>
#include <QHash>
#include <QRegularExpression>

namespace {

// The abbreviations an address written by hand puts before or after a name (lower
// case, without the dot), with the part they mark and the abbreviation the cards
// write. A region's kind marks "Reg": such a piece is a region or nothing. An empty
// part marks a piece the card has no place for ("стр. 2", "оф. 5"): it still ends the
// piece before it, and is shown as left.
struct AddressMark {
    const char *part;
    const char *written;
};

const QHash<QString, AddressMark> &addressMarks()
{
    static const QHash<QString, AddressMark> marks = [] {
        QHash<QString, AddressMark> m;
        const auto add = [&m](std::initializer_list<const char *> typed, const char *part, const char *written) {
            for (const char *t : typed)
                m.insert(QString::fromUtf8(t), {part, written});
        };
        add({"обл", "область"}, "Reg", "обл");
        add({"респ", "республика"}, "Reg", "Респ");
        add({"край"}, "Reg", "край");
        add({"ао"}, "Reg", "АО");
        add({"аобл"}, "Reg", "Аобл");
        add({"р-н", "район"}, "Rai", "р-н");
        add({"г", "город"}, "Gor", "г");
        add({"п", "пос", "поселок", "посёлок"}, "Pun", "п");
        add({"пгт"}, "Pun", "пгт");
        add({"рп"}, "Pun", "рп");
        add({"с", "село"}, "Pun", "с");
        add({"дер", "деревня"}, "Pun", "д");
        add({"ст-ца", "станица"}, "Pun", "ст-ца");
        add({"х", "хутор"}, "Pun", "х");
        add({"ул", "улица"}, "Uli", "ул");
        add({"пр-т", "пр-кт", "пр", "просп", "проспект"}, "Uli", "пр-кт");
        add({"пер", "переулок"}, "Uli", "пер");
        add({"ш", "шоссе"}, "Uli", "ш");
        add({"б-р", "бульвар"}, "Uli", "б-р");
        add({"пл", "площадь"}, "Uli", "пл");
        add({"наб", "набережная"}, "Uli", "наб");
        add({"проезд", "пр-д"}, "Uli", "проезд");
        add({"туп", "тупик"}, "Uli", "туп");
        add({"мкр", "микрорайон"}, "Uli", "мкр");
        add({"дом"}, "Dom", "");
        add({"корп", "корпус", "к"}, "Kor", "");
        add({"кв", "квартира"}, "Kva", "");
        add({"стр", "строение", "оф", "офис", "пом", "помещение", "комн", "комната", "лит", "литера", "влд",
             "владение"},
            "", "");
        return m;
    }();
    return marks;
}

QString foldedName(const QString &name)
{
    QString s = name.simplified().toLower();
    s.replace(QChar(0x0451), QChar(0x0435));   // ё as е
    return s;
}

// A word as the marks know it: lower case, without its dots ("Обл." → "обл").
QString markWord(const QString &word)
{
    QString w = foldedName(word);
    while (w.endsWith(QLatin1Char('.')))
        w.chop(1);
    return w;
}

// "д" is a house before a number and a village before a name: known either way.
bool isMark(const QString &word)
{
    const QString w = markWord(word);
    return w == QStringLiteral("д") || addressMarks().contains(w);
}

// The words of a piece, a dot glued to the next word opened ("ул.Тверская", "д.5").
QStringList addressWords(const QString &text)
{
    static const QRegularExpression dotBeforeWord(QStringLiteral("(?<=\\p{L})\\.(?=\\S)"),
                                                  QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(dotBeforeWord, QStringLiteral(". ")).split(blanks, Qt::SkipEmptyParts);
}

bool isIndex(const QString &text)
{
    static const QRegularExpression index(QStringLiteral("^\\d{6}$"));
    return index.match(text).hasMatch();
}

bool isCountry(const QStringList &words)
{
    static const QStringList countries = {QStringLiteral("россия"), QStringLiteral("рф"),
                                          QStringLiteral("российская федерация")};
    return countries.contains(markWord(words.join(QLatin1Char(' '))));
}

// The text cut into pieces: at commas and semicolons, and at every abbreviation known
// here. An abbreviation opens a piece ("ул. Тверская") unless it follows a name that
// has none yet and is not itself followed by one ("Невский пр-т", "Московская обл.");
// a dotted one before a name always opens a piece ("Москва ул. Тверская"). A postal
// index and a country stand alone.
QStringList addressPieces(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList out;
    for (const QString &chunk : text.split(separators)) {
        const QStringList words = addressWords(chunk);
        QStringList piece;
        bool marked = false, named = false;
        const auto flush = [&] {
            if (!piece.isEmpty())
                out << piece.join(QLatin1Char(' '));
            piece.clear();
            marked = named = false;
        };
        for (int i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            if (isMark(w)) {
                const bool beforeName = w.endsWith(QLatin1Char('.')) && i + 1 < words.size() && !isMark(words[i + 1]);
                if (named && !marked && !beforeName) {
                    piece << w;       // after its name
                    flush();
                    continue;
                }
                flush();
                piece << w;
                marked = true;
                continue;
            }
            if (isIndex(w) && !(marked && !named)) {
                flush();
                out << w;
                continue;
            }
            piece << w;
            named = true;
            if (!marked && isCountry(piece))
                flush();
        }
        flush();
    }
    return out;
}

// The longest text each part takes in the address card.
int addressPartLength(const QString &part)
{
    if (part == QLatin1String("Dom") || part == QLatin1String("Kor"))
        return 8;
    if (part == QLatin1String("Kva"))
        return 4;
    if (part == QLatin1String("Ind"))
        return 6;
    return 40;
}

} // namespace

QString ComposeAddressText(const QStringList &parts)
{
    QStringList clean;
    bool any = false;
    for (int i = 0; i < 9; ++i) {
        QString p = i < parts.size() ? parts[i] : QString();
        // A comma inside a part would split it in two in the stored text and shift
        // every part after it.
        p = p.replace(QLatin1Char(','), QLatin1Char(' ')).trimmed();
        any = any || !p.isEmpty();
        clean << p;
    }
    return any ? clean.join(QLatin1Char(',')) : QString();
}

bool IsAddressCardText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 9)
        return false;
    for (const QString &p : parts)
        if (p != p.trimmed())
            return false;
    if (!parts[0].isEmpty() && !isIndex(parts[0]))
        return false;
    if (!parts[1].isEmpty() && !IsRegionCode(parts[1]))
        return false;
    // House, building and flat: the card keeps the number alone, never an abbreviation
    // before it ("д. 1", "корп.2", "кв3", "оф. 5"); "12 А" or a lone letter is a number.
    static const QRegularExpression abbreviated(QStringLiteral("^([\\p{L}-]+)(?:\\.|\\s|(?=\\d))"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    for (int i = 6; i < 9; ++i)
        if (const auto m = abbreviated.match(parts[i]); m.hasMatch() && isMark(m.captured(1)))
            return false;
    return true;
}

Address Address::Of(const QVariant &text)
{
    Address a;
    a.m_text = VarText(text).trimmed();
    a.m_parts = SplitAddressText(text);
    a.m_whole = a.m_text.isEmpty() || IsAddressCardText(a.m_text);
    return a;
}

bool IsRegionCode(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("^\\d{2}$"));
    return code.match(text).hasMatch();
}

QString RegionNameOfCode(Database &db, const QString &code)
{
    const QString c = code.trimmed();
    if (!IsRegionCode(c))
        return {};
    return db.selectValue(QStringLiteral("select first 1 NAM from S_REG where REG = :REG"), {{QStringLiteral("REG"), c}})
        .toString()
        .trimmed();
}

QString AddressProblem(const Address &adr)
{
    if (adr.whole())
        return {};
    return QStringLiteral("адрес записан текстом, не по частям карточки адреса");
}

bool AddAddressRefusal(TRefusals &out, const Address &adr, const QString &field, const QString &whom)
{
    const QString wrong = AddressProblem(adr);
    if (wrong.isEmpty())
        return false;
    out.Add(wrong, whom, field);
    return true;
}

bool RefusedOnPaper(const QList<PaperAddress> &addresses, bool formed, QWidget *over)
{
    TRefusals refused;
    for (const PaperAddress &a : addresses) {
        TRefusals one;
        if (!AddAddressRefusal(one, Address::Of(a.text), a.field, a.whom))
            continue;
        TRefusal r = one.Items().first();
        if (formed) {
            refused.Add(requisites::LeadingOnAfterForming(r));
            continue;
        }
        // Not formed: the paper still reads the report's copy of the address, so mending
        // the card is not enough by itself: forming takes the mended card's address (its
        // question, «Да»). Said here, or a second print would repeat the same words over
        // a card already mended.
        const QString organisation = requisites::CardCaption(r.Field);
        const QString card = organisation.isEmpty()
                                 ? requisites::OnEmployeeCard(requisites::EmployeeCaptionOfField(r.Field))
                                 : requisites::OnOrganisationCard(r.Field);
        r.Reason += QStringLiteral(" (исправьте: %1%2, затем сформируйте отчет: ответ «Да» на вопрос о значениях "
                                   "карточек возьмет исправленный адрес)")
                        .arg(requisites::CloseWindowWords(), card);
        r.Field.clear();
        refused.Add(r);
    }
    if (refused.isEmpty())
        return false;
    ShowInfo(QString(), QStringLiteral("= Запрет ="), refused.Text(), over);
    return true;
}

RecognisedAddress RecogniseAddressText(const QString &text, const QList<QPair<QString, QString>> &regions)
{
    RecognisedAddress out;
    const auto place = [&out](const QString &part, const QString &value, const QString &piece) {
        if (out.parts.contains(part) || value.isEmpty() || value.size() > addressPartLength(part))
            out.unplaced << piece;
        else
            out.parts.setValue(part, value);
    };
    // The region whose name (without its abbreviation) is `name`; an abbreviation
    // given must be the region's own.
    const auto regionOf = [&regions](const QString &name, const QString &written) -> QString {
        for (const auto &[code, full] : regions) {
            const TNameValues sn = SplitSocrName(full.trimmed());
            if (foldedName(sn.value(QStringLiteral("Name"))) == foldedName(name)
                && (written.isEmpty() || foldedName(written) == foldedName(sn.value(QStringLiteral("Socr")))))
                return code;
            if (written.isEmpty() && foldedName(full) == foldedName(name))
                return code;
        }
        return {};
    };
    for (const QString &piece : addressPieces(text)) {
        if (isIndex(piece)) {
            place(QStringLiteral("Ind"), piece, piece);
            continue;
        }
        if (IsRegionCode(piece)) {
            const bool known = std::any_of(regions.begin(), regions.end(), [&piece](const auto &r) { return r.first == piece; });
            if (known)
                place(QStringLiteral("Reg"), piece, piece);
            else
                out.unplaced << piece;
            continue;
        }
        QStringList words = addressWords(piece);
        QString typedMark;
        if (words.size() > 1 && isMark(words.first()))
            typedMark = markWord(words.takeFirst());
        else if (words.size() > 1 && isMark(words.last()))
            typedMark = markWord(words.takeLast());
        const QString name = words.join(QLatin1Char(' '));
        const bool number = !name.isEmpty() && name.front().isDigit();
        // "д" is a house before a number and a village before a name.
        if (typedMark == QStringLiteral("д"))
            typedMark = number ? QStringLiteral("дом") : QStringLiteral("дер");
        const AddressMark mark = addressMarks().value(typedMark, {nullptr, nullptr});
        const QString part = mark.part ? QString::fromLatin1(mark.part) : QString();
        // Known, but the card has no place for it ("стр. 2", "оф. 5").
        if (mark.part && part.isEmpty()) {
            out.unplaced << piece;
            continue;
        }
        const bool numberPart = part == QLatin1String("Dom") || part == QLatin1String("Kor") || part == QLatin1String("Kva");
        if (numberPart) {
            if (number)
                place(part, name, piece);
            else
                out.unplaced << piece;
            continue;
        }
        // A region by its name: "Московская обл.", "Респ. Татарстан", "г. Москва".
        if (part.isEmpty() || part == QLatin1String("Reg") || part == QLatin1String("Gor")) {
            const QString written = mark.written ? QString::fromUtf8(mark.written) : QString();
            if (const QString code = regionOf(name, written); !code.isEmpty()) {
                if (out.parts.value(QStringLiteral("Reg")) != code)
                    place(QStringLiteral("Reg"), code, piece);
                continue;
            }
        }
        if (part.isEmpty() || part == QLatin1String("Reg")) {
            out.unplaced << piece;
            continue;
        }
        place(part, name + QLatin1Char(' ') + QString::fromUtf8(mark.written), piece);
    }
    return out;
}

QString AddressPartName(const QString &part)
{
    const QString text = part.trimmed();
    const TNameValues sn = SplitSocrName(text);
    const QString written = sn.value(QStringLiteral("Socr"));
    if (written.isEmpty() || sn.value(QStringLiteral("Name")).trimmed().isEmpty())
        return text;
    for (const AddressMark &m : addressMarks())
        if (m.written && *m.written && QString::fromUtf8(m.written).compare(written, Qt::CaseInsensitive) == 0)
            return sn.value(QStringLiteral("Name")).trimmed();
    return text;
}

QList<QPair<QString, QString>> RegionCodesAndNames(Database &db)
{
    QList<QPair<QString, QString>> out;
    Query q(db, QStringLiteral("select REG, NAM from S_REG order by REG"));
    q.open();
    while (q.next())
        out.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    q.close();
    return out;
}

QString AddressAsItReads(Database &db, const QVariant &text)
{
    const Address a = Address::Of(text);
    if (!a.whole())
        return a.text();
    QStringList out;
    const auto add = [&out](const QString &prefix, const QString &value) {
        if (!value.trimmed().isEmpty())
            out << prefix + value.trimmed();
    };
    add(QString(), a.value(QStringLiteral("Ind")));
    const QString reg = a.value(QStringLiteral("Reg"));
    const QString regName = RegionNameOfCode(db, reg);
    add(QString(), regName.isEmpty() ? reg : regName);
    for (const char *n : {"Rai", "Gor", "Pun", "Uli"})
        add(QString(), a.value(QLatin1String(n)));
    add(QStringLiteral("д. "), a.value(QStringLiteral("Dom")));
    add(QStringLiteral("корп. "), a.value(QStringLiteral("Kor")));
    add(QStringLiteral("кв. "), a.value(QStringLiteral("Kva")));
    return out.join(QStringLiteral(", "));
}

