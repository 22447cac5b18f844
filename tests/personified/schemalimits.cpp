/*
 * Works out how long a text each element of the Fund's schemas may hold, and how long a text a
 * database column can hold, so that the two can be compared. ElementLimits() first gathers the
 * elements and simple types of all the schema files, and only then follows each element's type
 * through its bases, because a type may be declared in a file read later than the one that uses
 * it. ColumnLength() asks the database's own system tables.
 */
#include "schemalimits.h"

#include "platform/db/database.h"
#include "testkit/xsdcheck.h"

#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>

namespace schemalimits {

namespace {

// One simple type as declared, before its base is looked at. A length of 0 means that the type
// itself sets none, and the search goes on to `base`.
struct TypeInfo {
    QString base;
    int length = 0;
    QString longestValue;   // the longest enumerated value
    bool enumerated = false;
};

QString localName(const QString &type)
{
    // Drops the namespace prefix: "a:Name" gives "Name", and a name without a colon stays whole.
    // Types are stored under their plain names, so references must be cut down to match.
    return type.section(QLatin1Char(':'), -1);
}

QString decoded(const QByteArray &bytes)
{
    // The declaration itself is plain ASCII, so the first 200 bytes can be read as Latin-1 to find
    // the encoding. The text is decoded here because the XML reader does no decoding of its own
    // when it is given a QString.
    static const QRegularExpression declared(QStringLiteral("encoding=\"([^\"]+)\""));
    const QString head = QString::fromLatin1(bytes.left(200));
    const QString encoding = declared.match(head).captured(1);
    if (encoding.isEmpty() || encoding.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    QStringDecoder d(encoding.toLatin1().constData());
    // An encoding that Qt has no decoder for falls back to UTF-8.
    return d.isValid() ? d(bytes) : QString::fromUtf8(bytes);
}

std::optional<Limit> limitOf(const QHash<QString, TypeInfo> &types, QString type, int depth = 0)
{
    // The type nearest to the element wins: its own enumeration or length is taken before anything
    // its base says. The count of 20 steps ends the walk even if types name each other in a
    // circle.
    while (depth++ < 20) {
        const auto it = types.constFind(localName(type));
        // Built-in types such as xs:string are not declared in the files, so a chain that reaches
        // one without a length has no limit.
        if (it == types.cend())
            return std::nullopt;
        // For an enumeration the sample value must be one of the listed ones, so the longest of
        // them is returned and not a run of letters.
        if (it->enumerated)
            return Limit{int(it->longestValue.size()), it->longestValue, true};
        if (it->length > 0)
            return Limit{it->length, QString(it->length, QChar(0x0416)), false};   // "Ж", a letter every text type takes
        type = it->base;
    }
    return std::nullopt;
}

}

QHash<QString, Limit> ElementLimits()
{
    QHash<QString, TypeInfo> types;
    QList<QPair<QString, QString>> elements;   // name, type (an inline one by its key)
    int anonymous = 0;
    QDirIterator files(xsdcheck::schemaPath(QStringLiteral("PFR_07.00")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith(QLatin1String(".xsd"), Qt::CaseInsensitive))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader r(decoded(f.readAll()));
        // These two lists serve as stacks that follow the nesting of tags. Both are made anew for
        // each file, while `types`, `elements` and `anonymous` run on over all of them.
        QList<int> elementAt;      // the open elements' entries in `elements`
        QStringList typeAt;        // the open simple types' keys
        while (!r.atEnd()) {
            const auto token = r.readNext();
            const QString name = r.name().toString();
            if (token == QXmlStreamReader::StartElement) {
                const auto a = r.attributes();
                if (name == QLatin1String("element")) {
                    const QString n = a.value(QLatin1String("name")).toString();
                    // An element without a name, such as a reference, still gets an entry, -1,
                    // because its end tag will remove one. Without it the stack would slip and
                    // later inline types would go to the wrong element.
                    elementAt << (n.isEmpty() ? -1 : int(elements.size()));
                    if (!n.isEmpty())
                        elements.append({n, a.value(QLatin1String("type")).toString()});
                } else if (name == QLatin1String("simpleType")) {
                    QString key = a.value(QLatin1String("name")).toString();
                    if (key.isEmpty()) {
                        // A type written inside an element has no name, so it gets a made-up key
                        // such as "#1", which becomes the element's type. "#" cannot occur in an
                        // XML name, so such a key never meets a declared one.
                        key = QStringLiteral("#%1").arg(++anonymous);
                        if (!elementAt.isEmpty() && elementAt.last() >= 0)
                            elements[elementAt.last()].second = key;
                    }
                    types.insert(key, TypeInfo{});
                    typeAt << key;
                } else if (!typeAt.isEmpty()) {
                    // Tags inside an open simple type describe the innermost one, the last on the
                    // stack.
                    TypeInfo &t = types[typeAt.last()];
                    const QString value = a.value(QLatin1String("value")).toString();
                    if (name == QLatin1String("restriction"))
                        t.base = a.value(QLatin1String("base")).toString();
                    else if (name == QLatin1String("maxLength") || name == QLatin1String("length"))
                        t.length = value.toInt();
                    else if (name == QLatin1String("enumeration")) {
                        t.enumerated = true;
                        if (value.size() > t.longestValue.size())
                            t.longestValue = value;
                    }
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (name == QLatin1String("element") && !elementAt.isEmpty())
                    elementAt.removeLast();
                else if (name == QLatin1String("simpleType") && !typeAt.isEmpty())
                    typeAt.removeLast();
            }
        }
    }
    QHash<QString, Limit> out;
    // The same element name may be declared in several places with different types. The greatest
    // length is kept: of 40 and 100 the result is 100. Elements without a limit are left out of
    // the result.
    for (const auto &[name, type] : std::as_const(elements))
        if (const std::optional<Limit> l = limitOf(types, type); l && l->length > out.value(name).length)
            out.insert(name, *l);
    return out;
}

int ColumnLength(Database &db, const QString &column)
{
    // `column` is written "TABLE.FIELD" and is split at the dot. Firebird keeps the length with
    // the field's domain, hence the join through RDB$FIELD_SOURCE. It counts characters, not
    // bytes, and is null for columns that hold no text, which gives 0. Names must be in capitals,
    // as Firebird stores unquoted ones.
    return db
        .selectValue(QStringLiteral("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                                    "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = :T and "
                                    "R.RDB$FIELD_NAME = :C"),
                     {{QStringLiteral("T"), column.section(QLatin1Char('.'), 0, 0)},
                      {QStringLiteral("C"), column.section(QLatin1Char('.'), 1)}})
        .toInt();
}

}
