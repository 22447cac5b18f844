/*
 * Keeps the whole result of a select in memory and lets callers browse, edit, sort and write back
 * its rows. fetchAll packs each fetched message into a block, cell decodes a value when it is
 * read, and materialize unpacks a row into QVariant slots before it is edited, written or deleted.
 * insert and edit fill m_editBuf, Field::setValue works on that buffer, and post sends it through
 * applyInsert or applyUpdate before the cached row is touched. Field::value asks activeValue,
 * which picks the buffer or row that counts at that moment. Signals go through notify, so that
 * disableControls can hold them back, while the before and after hooks run regardless. An update
 * or delete that finds its row changed or gone brings the cached row in line first and throws
 * afterwards.
 */
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace {

// The first block of row values is small (most lists are); each further block is
// twice the last, up to 8 MiB. Blocks from 256 KiB on are mapped with their pages
// faulted in by one call instead of one trap per page as the rows are written.
constexpr size_t kFirstBlockBytes = 96 * 1024;
// The cap on the doubling. Message blocks grow 96, 192, 384, 768, 1536, 3072 and 6144 KiB, and
// from the eighth block on they stay at 8 MiB. A single row that needs more than the computed size
// still gets a block of its own size.
constexpr size_t kLastBlockBytes = 8 * 1024 * 1024;
// With the usual growth from 96 KiB the third block (384 KiB) is the first to reach this size, so
// a short list lives in plain heap memory.
constexpr size_t kMapBytes = 256 * 1024;

// A fetched row's state: a bit per field, set once its value slot holds the field.
bool isHeld(const unsigned char *state, size_t i) { return (state[i >> 3] >> (i & 7)) & 1; }
// Field 10 is bit 2 of byte 1. messageSlot zeroes the bits of a new row, and recalcAll clears
// those of the calculated fields again.
void setHeld(unsigned char *state, size_t i) { state[i >> 3] |= (unsigned char)(1u << (i & 7)); }

// An invalid QVariant and a typed one without a value count as the same null. An empty text is not
// null here; sameStored and coerceToFieldType treat it specially where they need to.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isDecimal(const QVariant &v) { return v.metaType() == QMetaType::fromType<Decimal>(); }

// Bool is left out on purpose of the comparison order: two bools have a branch of their own in
// compareValues.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Goes through text with a fixed number of decimals, so the binary tail of a double does not reach
// the Decimal: 0.1 + 0.2 with two decimals becomes "0.30". The count is held between 0 and
// MaxScale, so a negative size yields a whole number.
std::optional<Decimal> decimalFromDouble(double d, int decimals)
{
    return Decimal::parse(QString::number(d, 'f', qBound(0, decimals, Decimal::MaxScale)));
}

// "ID; NAME;" gives ID and NAME: blanks around a name are cut off and the trailing semicolon adds
// nothing.
QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << f.trimmed();
    return out;
}

// Orders two values of one field: null first; numbers numerically (Decimal exactly),
// texts by code point (optionally without case), dates and times chronologically.
int compareValues(const QVariant &a, const QVariant &b, bool caseInsensitive = false)
{
    // Two nulls are equal, which lets locate and lookup find a row by a null key. One null puts
    // its side first, so an ascending sort shows the empty values at the top.
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // One Decimal is enough to compare both sides as Decimal, so 1.50 equals an integer or text
    // that converts to the same number. When the other side does not convert, the comparison goes
    // on to the branches below.
    if (isDecimal(a) || isDecimal(b)) {
        auto da = Decimal::fromVariant(a), db = Decimal::fromVariant(b);
        if (da && db)
            return da->compare(*db);
    }
    // Compared as 64-bit integers and not as doubles: above 2^53 neighbouring integers become
    // equal as doubles, and two different row keys would then match.
    if (isIntegral(a) && isIntegral(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id(), tb = b.metaType().id();
    // Two integers have returned already, so at least one side is a double here.
    if ((ta == QMetaType::Double || isIntegral(a)) && (tb == QMetaType::Double || isIntegral(b))) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    if (ta == QMetaType::QTime && tb == QMetaType::QTime)
        return a.toTime() < b.toTime() ? -1 : (b.toTime() < a.toTime() ? 1 : 0);
    if (ta == QMetaType::Bool && tb == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Texts end here, and so do pairs of types that no branch above takes, compared by their text
    // form. QString::compare may return any distance, so the result is brought to -1, 0 or 1. Case
    // is ignored here alone, on request.
    const int c = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// "символа" after 1, 21, 31 ...; "символов" otherwise (after a comparative).
QString charactersWord(int n)
{
    // 11 and 111 end in 1 but take the second form, since their remainder by 100 is 11; 121 has
    // the remainder 21 and takes the first.
    return n % 10 == 1 && n % 100 != 11 ? QStringLiteral("символа") : QStringLiteral("символов");
}

// A quote inside the name is doubled, so A"B becomes "A""B" and cannot end the name early.
// Firebird takes a quoted name with its case as written, which is why setTable folds names to
// upper case before quoting them.
QString quoteName(const QString &n)
{
    QString q = n;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool isText(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }

// Whether a column still holds what the dataset read: both taken as the field's type;
// a text without its trailing blanks (a CHAR column pads, a procedure may not), null
// and an empty text alike.
bool sameStored(const QVariant &read, const QVariant &stored, FieldType type, int size)
{
    // Working copies: both are replaced by their converted forms or neither is.
    QVariant a = read, b = stored;
    if (type != FieldType::Unknown) {
        try {
            a = coerceToFieldType(read, type, size);
            b = coerceToFieldType(stored, type, size);
        } catch (const DbError &) {
            // The first conversion may have succeeded before the second one threw. Both raw values
            // are put back, so that a converted value is not compared with an unconverted one.
            a = read;
            b = stored;
        }
    }
    // "AB  " equals "AB", but " AB" does not: leading blanks count. Since null becomes an empty
    // text before the comparison, this branch has to come before the null test below.
    if (isText(type) || (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)) {
        const auto trimmed = [](const QVariant &v) {
            QString t = isNullValue(v) ? QString() : v.toString();
            qsizetype n = t.size();
            while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
                --n;
            t.truncate(n);
            return t;
        };
        return trimmed(a) == trimmed(b);
    }
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    // Compared byte by byte, because compareValues would turn both into text, where different
    // bytes can come out the same.
    if (type == FieldType::Blob)
        return a.toByteArray() == b.toByteArray();
    return compareValues(a, b) == 0;
}

// A static inside a function is built at the first call, so the hook exists even when
// setChangeWords runs while other static objects are still being set up.
DataSet::ChangeWords &changeWordsHook()
{
    static DataSet::ChangeWords words;
    return words;
}

// Counts the refusals thrown by refuseLost and refuseChanged, over all datasets of the process.
quint64 g_changedMeanwhile = 0;

}

// ---------------------------------------------------------------------------
QVariant coerceToFieldType(const QVariant &v, FieldType t, int size)
{
    // Null in any form comes out as an invalid QVariant, whatever the field's type.
    if (isNullValue(v))
        return {};
    // A cleared input means null for numbers, dates, times and booleans. String, Memo and Blob do
    // not look at this flag and keep an empty value. A text of blanks is not empty here and goes
    // on to the conversion.
    const bool emptyText = v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
        if (isDecimal(v))
            return v.value<Decimal>().toString();
        return v.toString();
    case FieldType::Blob:
        return v.toByteArray();
    case FieldType::Integer: {
        if (emptyText)
            return {};
        // A Decimal is rounded to a whole number, while a text with a fraction such as "4.5" fails
        // in toInt below and is refused.
        if (isDecimal(v))
            return int(v.value<Decimal>().toInt64Rounded());
        bool ok = false;
        const int i = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid integer").arg(v.toString()));
        return i;
    }
    case FieldType::Decimal: {
        if (emptyText)
            return {};
        std::optional<Decimal> d;
        // A double is rounded to the field's number of decimals on its way through text: 12.3456
        // with size 2 becomes 12.35. Other types are left to Decimal::fromVariant, which reports
        // failure as an empty optional.
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
            d = decimalFromDouble(v.toDouble(), size);
        else
            d = Decimal::fromVariant(v);
        if (!d)
            throw DbError(QStringLiteral("'%1' is not a valid number").arg(v.toString()));
        // The stored value takes the scale of its column, so 5 in a field of size 2 is held as
        // 5.00. A size outside 0..MaxScale leaves the scale the value arrived with.
        return QVariant::fromValue(size >= 0 && size <= Decimal::MaxScale ? d->rescaled(size) : *d);
    }
    case FieldType::Float: {
        if (emptyText)
            return {};
        if (isDecimal(v))
            return v.value<Decimal>().toDouble();
        bool ok = false;
        // A typed decimal comma is accepted: "12,5" is read as 12.5. Blanks around the number are
        // ignored.
        const double d = v.metaType().id() == QMetaType::QString
            ? v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
            : v.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid number").arg(v.toString()));
        return d;
    }
    case FieldType::Boolean:
        if (emptyText)
            return {};
        return v.toBool();
    case FieldType::Date: {
        if (emptyText)
            return {};
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::QString) {
            // The form shown to the user is tried first and the ISO form second, so "05.03.2024"
            // and "2024-03-05" give the same date. A text that fits neither is refused.
            QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!d.isValid())
                throw DbError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
            return d;
        }
        return v.toDate();
    }
    case FieldType::DateTime:
        if (emptyText)
            return {};
        // A plain date becomes midnight of that day.
        if (v.metaType().id() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return v.toDateTime();
    case FieldType::Time:
        if (emptyText)
            return {};
        return v.toTime();
    case FieldType::Unknown:
        break;
    }
    return v;
}

// ---------------------------------------------------------------------------
QVariant Field::value() const { return m_ds->activeValue(m_index); }

bool Field::isNull() const { return isNullValue(value()); }

// Changes one field of the edit buffer, or of the row being calculated. The checks come first,
// then the conversion and the width test, so a refused value leaves the buffer as it was.
void Field::setValue(const QVariant &v)
{
    // While onCalcFields runs, calculated fields alone can be set, without an edit state and
    // without signals. The buffer may hold nothing but the calculated slots: with 20 data fields
    // and an offset of 20, field 21 is slot 1.
    if (m_ds->m_calcBuf) {
        if (!isCalculated())
            throw DbError(QStringLiteral("Field %1 cannot be changed while calculating").arg(m_name));
        m_ds->m_calcBuf[size_t(m_index) - m_ds->m_calcOffset] = coerceToFieldType(v, m_type, m_size);
        return;
    }
    if (!m_ds->isEditing())
        throw DbError(QStringLiteral("Dataset not in edit or insert mode (field %1)").arg(m_name));
    if (readOnly)
        throw DbError(QStringLiteral("Field %1 cannot be modified").arg(m_name));
    QVariant c = coerceToFieldType(v, m_type, m_size);
    // Only String columns have a width above 0 after an open. With width 5, "ABCDE" and two blanks
    // passes and "ABCDEFG" is refused. The loop just measures: a value that passes is stored with
    // its blanks.
    if (m_width > 0 && c.metaType().id() == QMetaType::QString) {
        // Trailing blanks beyond the width are dropped by the server without loss.
        const QString &t = *static_cast<const QString *>(c.constData());
        qsizetype len = t.size();
        while (len > m_width && t.at(len - 1) == QLatin1Char(' '))
            --len;
        if (len > m_width)
            throw DbError(QStringLiteral("Значение поля %1 длиннее %2 %3")
                              .arg(displayLabel.isEmpty() ? m_name : displayLabel)
                              .arg(m_width)
                              .arg(charactersWord(m_width)));
    }
    // Stored before derive runs, because derive binds its query from m_editBuf.
    m_ds->m_editBuf[size_t(m_index)] = std::move(c);
    // Calculation comes after derivation, so that onCalcFields sees the derived values. Setting a
    // calculated field directly skips both steps: calcBuffer clears the calculated slots and would
    // wipe out the value just set.
    const QList<Field *> derived = isCalculated() ? QList<Field *>() : m_ds->derive(this);
    if (!isCalculated())
        m_ds->calcBuffer(m_ds->m_editBuf.data());
    // Sent once the buffer is complete, so a listener to the first signal already reads the
    // derived and calculated values.
    m_ds->notify([&] {
        emit m_ds->fieldChanged(this);
        for (Field *f : derived)
            emit m_ds->fieldChanged(f);
    });
}

// edit copies the row into m_editBuf and leaves the cached one alone, so until the post the old
// value is still there. A row being inserted has none: the current row is then merely its
// neighbour and must not be read for it.
QVariant Field::oldValue() const
{
    if (m_ds->state() == DataSet::Insert || m_ds->recNo() < 0)
        return {};
    return m_ds->cell(m_ds->m_rows[size_t(m_ds->recNo())], m_index);
}

// Text for further use rather than for the screen: date-times keep their seconds and a Decimal is
// written with its default separator, where displayText drops the seconds and uses a comma.
QString Field::asString() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return QString();
    if (isDecimal(v))
        return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// Null reads as 0, and a Decimal is rounded to a whole number.
int Field::asInteger() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (isDecimal(v))
        return int(v.value<Decimal>().toInt64Rounded());
    return v.toInt();
}

// Null reads as a default Decimal, and so does a value that does not convert. A double is taken
// with MaxScale decimals, independent of the field's size.
Decimal Field::asDecimal() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return Decimal();
    if (v.metaType().id() == QMetaType::Double)
        return decimalFromDouble(v.toDouble(), Decimal::MaxScale).value_or(Decimal());
    return Decimal::fromVariant(v).value_or(Decimal());
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0.0;
    return isDecimal(v) ? v.value<Decimal>().toDouble() : v.toDouble();
}

bool Field::asBoolean() const { return value().toBool(); }

QDate Field::asDate() const
{
    const QVariant v = value();
    return v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    return v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QString Field::displayText() const
{
    // A handler replaces the whole formatting and is asked for null values too.
    if (onGetText)
        return onGetText(*this);
    const QVariant v = value();
    if (isNullValue(v))
        return QString();
    if (isDecimal(v))
        return v.value<Decimal>().toString(QLatin1Char(','));
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return asString();
}

// ---------------------------------------------------------------------------
DataSet::DataSet(Database &db, QObject *parent) : QObject(parent), m_db(&db) {}

// Without a database m_db stays null, so open calls fetchAll with no retry and noteUnreadByLoss
// has nothing to record.
DataSet::DataSet(QObject *parent) : QObject(parent), m_db(nullptr) {}

namespace {
// The lists a lost session left unread, in the order they met the loss.
QList<DataSet *> &unreadByLoss()
{
    // Holds plain pointers for all databases together. The destructor takes its dataset out
    // through forgetUnreadByLoss, so that no freed one remains, and reopenUnreadByLoss picks those
    // of its own database.
    static QList<DataSet *> lists;
    return lists;
}
}

DataSet::~DataSet()
{
    forgetUnreadByLoss();
}

void DataSet::noteUnreadByLoss(const QString &keys, const QVariantList &values)
{
    // A read that failed for another reason is not remembered: reading it again in a new session
    // would not help.
    if (!m_db || !m_db->connectionLost())
        return;
    // A dataset enters the list once, but a later call replaces its keys. reopen needs this: the
    // failed open inside it records the dataset without keys, and reopen then repeats the call
    // with the key of the row to return to.
    if (!m_unreadByLoss)
        unreadByLoss().append(this);
    m_unreadByLoss = true;
    m_lostKeys = keys;
    m_lostKeyValues = values;
}

void DataSet::forgetUnreadByLoss()
{
    if (!m_unreadByLoss)
        return;
    m_unreadByLoss = false;
    m_lostKeys.clear();
    m_lostKeyValues.clear();
    unreadByLoss().removeOne(this);
}

void DataSet::reopenUnreadByLoss(Database &db)
{
    // A copy is walked, because the real list shrinks with each forgetUnreadByLoss and grows again
    // when an open meets another loss.
    const QList<DataSet *> lists = unreadByLoss();
    for (DataSet *ds : lists) {
        // An earlier list's reading (a master's) may have read or freed this one.
        if (!unreadByLoss().contains(ds) || ds->m_db != &db)
            continue;
        // Copied out first: forgetUnreadByLoss clears both, and so does the open that follows.
        const QString keys = ds->m_lostKeys;
        const QVariantList values = ds->m_lostKeyValues;
        ds->forgetUnreadByLoss();
        try {
            ds->open();
            if (!keys.isEmpty())
                ds->locate(keys, values);
        } catch (const std::exception &) {
            // Still unread: the next command that needs it says why.
            continue;
        }
        emit ds->readAgainAfterLoss();
    }
}

template <typename F> void DataSet::notify(F &&f)
{
    // A held-back signal is dropped, not queued. Only the fact that something changed is kept, and
    // enableControls then reports it as a change of the whole dataset, so listeners lose the row
    // numbers of such changes.
    if (m_disable > 0) {
        m_pendingChange = true;
        return;
    }
    f();
}

void DataSet::setSelectSql(const QString &sql) { m_selectSql = sql; }
void DataSet::setRefreshSql(const QString &sql) { m_refreshSql = sql; }

void DataSet::setDerivedSql(const QString &sql)
{
    m_derivedSql = sql;
    m_derivedFrom.clear();
    // The query is built just to learn its parameter names. They decide which fields set off
    // derive: a statement with :CUST_ID runs again when the field CUST_ID is set.
    if (!sql.isEmpty())
        for (const QString &n : Query(*m_db, sql).paramNames())
            m_derivedFrom << n.toUpper();
}

// Runs the derived statement with the values of the edit buffer and copies its columns into the
// fields of the same name. Returns the fields whose value really changed, so that setValue can
// announce them.
QList<Field *> DataSet::derive(const Field *changed)
{
    QList<Field *> out;
    if (m_derivedSql.isEmpty() || m_deriving || !m_derivedFrom.contains(changed->name().toUpper()))
        return out;
    // The flag keeps a nested call from running the statement again, and Done lowers it on every
    // way out, a failing query included.
    m_deriving = true;
    struct Done { bool &b; ~Done() { b = false; } } done{m_deriving};
    Query q(*m_db, m_derivedSql);
    bindRowParams(q, m_editBuf.data(), nullptr);
    q.open();
    const bool found = q.next();
    const auto &cols = q.columns();
    for (size_t i = 0; i < cols.size(); ++i) {
        Field *f = findField(cols[i].name);
        // The field just set is left alone even when the statement returns it, so the value the
        // caller gave stays. Calculated fields belong to calcBuffer.
        if (!f || f->isCalculated() || f == changed)
            continue;
        // When the statement finds no row, the fields it would have filled become null, so nothing
        // is left over from the earlier value.
        QVariant v = found ? coerceToFieldType(q.value(int(i)), f->m_type, f->m_size) : QVariant();
        QVariant &held = m_editBuf[size_t(f->m_index)];
        if (compareValues(held, v) != 0 || held.isNull() != v.isNull()) {
            held = std::move(v);
            out << f;
        }
    }
    return out;
}
void DataSet::setInsertSql(const QString &sql) { m_insertSql = sql; }
void DataSet::setUpdateSql(const QString &sql) { m_updateSql = sql; }
void DataSet::setDeleteSql(const QString &sql) { m_deleteSql = sql; }

// Checks a declaration of table, keys and columns and builds the statements from it: update and a
// locking select in each case, insert and delete when the declaration allows them. Names are
// trimmed and folded to upper case before use.
void DataSet::setTable(const TableColumns &t)
{
    if (t.table.trimmed().isEmpty())
        throw DbError(QStringLiteral("Не указана таблица набора данных %1").arg(objectName()));
    QStringList seen;
    // Keys and columns are checked as one list, so a column cannot be both key and written column.
    // The comparison is in upper case: "id" and "ID" are a repetition.
    for (const QString &c : t.keys + t.columns) {
        const QString u = c.trimmed().toUpper();
        if (u.isEmpty())
            throw DbError(QStringLiteral("Пустое имя столбца в объявлении таблицы %1").arg(t.table));
        if (seen.contains(u))
            throw DbError(QStringLiteral("Столбец %1 объявлен дважды в таблице %2").arg(u, t.table));
        seen << u;
    }
    if (t.columns.isEmpty())
        throw DbError(QStringLiteral("У таблицы %1 не объявлены записываемые столбцы").arg(t.table));
    auto upper = [](const QStringList &l) {
        QStringList out;
        for (const QString &c : l)
            out << c.trimmed().toUpper();
        return out;
    };
    m_tableDecl = TableColumns{t.table.trimmed().toUpper(), upper(t.keys), upper(t.columns), t.writes};
    m_keyFields = m_tableDecl.keys.join(QLatin1Char(';'));
    // A new declaration has not been compared with the database yet; the next open does that
    // through checkTable.
    m_tableChecked = false;

    const TableColumns &d = m_tableDecl;
    const QString tab = quoteName(d.table);
    QStringList where, sets;
    // Keys are bound as OLD_ parameters, so the row is looked for under the key it was read with.
    // For table T, key ID and column NAME the update reads: update "T" set "NAME" = :NAME where
    // "ID" = :OLD_ID.
    for (const QString &k : d.keys)
        where << quoteName(k) + QStringLiteral(" = :OLD_") + k;
    for (const QString &c : d.columns)
        sets << quoteName(c) + QStringLiteral(" = :") + c;
    m_updateSql = QStringLiteral("update %1 set %2").arg(tab, sets.join(QStringLiteral(", ")));
    if (!where.isEmpty())
        m_updateSql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    QStringList stored;
    for (const QString &c : d.keys + d.columns)
        stored << quoteName(c);
    m_storedSql = QStringLiteral("select %1 from %2").arg(stored.join(QStringLiteral(", ")), tab);
    if (!where.isEmpty())
        m_storedSql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    // In Firebird this makes the select lock the row it returns until the transaction ends, so
    // nobody can change it between the comparison in holdStoredRow and the write.
    m_storedSql += QStringLiteral(" with lock");
    // A copy of the generated text. applyUpdate compares it with m_updateSql, so a statement set
    // later through setUpdateSql runs without the check of the stored row. m_tableDeleteSql does
    // the same for deletes.
    m_tableUpdateSql = m_updateSql;
    m_insertSql.clear();
    m_deleteSql.clear();
    m_tableDeleteSql.clear();
    // Insert and delete were cleared above and stay empty here, so applyInsert and applyDelete
    // refuse with their own message. Without keys a generated delete would have no condition and
    // would hit the whole table.
    if (d.keys.isEmpty() || d.writes == TableColumns::UpdateOnly)
        return;
    QStringList names, values;
    for (const QString &c : d.keys + d.columns) {
        names << quoteName(c);
        values << QLatin1Char(':') + c;
    }
    // In the same example this gives: insert into "T" ("ID", "NAME") values (:ID, :NAME). The key
    // must therefore be in the edit buffer before the post.
    m_insertSql = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(tab, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    m_deleteSql = QStringLiteral("delete from %1 where %2").arg(tab, where.join(QStringLiteral(" and ")));
    m_tableDeleteSql = m_deleteSql;
}

// Names are stored and looked up in upper case, so setParam("id") and param("ID") meet.
void DataSet::setParam(const QString &name, const QVariant &v) { m_params.insert(name.toUpper(), v); }

QVariant DataSet::param(const QString &name) const { return m_params.value(name.toUpper()); }

void DataSet::clearParams() { m_params.clear(); }

void DataSet::setMasterSource(DataSource *master)
{
    // Drops all connections from the old master first; otherwise its moves would go on re-reading
    // this dataset.
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (!m_master)
        return;
    connect(m_master, &DataSource::scrolled, this, [this] { masterChanged(); });
    connect(m_master, &DataSource::dataSetChanged, this, [this] { masterChanged(); });
    // A change in another row of the master cannot alter the values this select was bound with, so
    // only the current row counts.
    connect(m_master, &DataSource::rowChanged, this, [this](int row) {
        if (m_master->dataSet() && row == m_master->dataSet()->recNo())
            masterChanged();
    });
    connect(m_master, &DataSource::rowsRemoved, this, [this] { masterChanged(); });
}

// Collects the select's MAS_ parameters from the master's current row: MAS_ID takes its field ID.
// Without an open master, without a row in it or without such a field the value is null, yet the
// name is in the map, so the parameter is still bound.
QVariantMap DataSet::masterParams() const
{
    QVariantMap out;
    DataSet *m = m_master ? m_master->dataSet() : nullptr;
    const ParsedSql p = parseNamedParams(m_selectSql);
    for (const QString &n : p.names) {
        if (!n.startsWith(QLatin1String("MAS_")))
            continue;
        Field *f = m && m->isActive() ? m->findField(n.mid(4)) : nullptr;
        out.insert(n, f && !m->isEmpty() ? f->value() : QVariant());
    }
    return out;
}

void DataSet::masterChanged()
{
    DataSet *m = m_master ? m_master->dataSet() : nullptr;
    // A closed master closes its detail. The reverse does not happen: a detail that is not open
    // stays closed when the master opens or moves.
    if (!m || !m->isActive()) {
        close();
        return;
    }
    if (!isActive())
        return;
    const QVariantMap mp = masterParams();
    const QVariantList now = mp.values();
    // Compared with the values of the last fetch. The map is ordered by name, so both lists have
    // the same order. An equal list means the same rows, and returning here also spares an unsaved
    // edit, which reopen would cancel.
    if (now == m_lastMaster)
        return;
    reopen();
}

// --- fields ---------------------------------------------------------------------
Field *DataSet::addField(const QString &name, FieldType type, int size, Field::Kind kind)
{
    if (findField(name))
        throw DbError(QStringLiteral("Duplicate field name %1").arg(name));
    // The size and layout of the cached rows follow the number of fields, so the list must not
    // grow while rows exist.
    if (isActive())
        throw DbError(QStringLiteral("Fields cannot be added to an open dataset (%1)").arg(name));
    auto f = std::unique_ptr<Field>(new Field(this, int(m_fields.size()), name, type, size, kind));
    Field *p = f.get();
    m_fields.push_back(std::move(f));
    m_byName.clear();
    return p;
}

Field *DataSet::addCalcField(const QString &name, FieldType type, int size)
{
    return addField(name, type, size, Field::Calculated);
}

Field *DataSet::declareField(const QString &name, FieldType type, int size)
{
    return addField(name, type, size, Field::Data);
}

void DataSet::clearFields()
{
    if (isActive())
        close();
    m_fields.clear();
    m_byName.clear();
}

void DataSet::setFieldSize(const QString &name, int size)
{
    // Remembered by name as well, because the field may not exist before the first open;
    // rebuildFields applies it then.
    m_sizeOverrides.insert(name.toUpper(), size);
    if (Field *f = findField(name))
        f->m_size = size;
}

void DataSet::setWholeDigits(const QString &name, int digits)
{
    m_wholeDigits.insert(name.toUpper(), digits);
    if (Field *f = findField(name))
        f->m_wholeDigits = digits;
}

Field *DataSet::findField(const QString &name) const
{
    // The cache is keyed by the spelling asked for, so one field can have several entries. It
    // holds plain pointers: whatever changes m_fields must clear it, as addField, clearFields and
    // rebuildFields do.
    if (Field *known = m_byName.value(name))
        return known;
    // Callers nearly always spell the name as the select does: an exact comparison
    // (length first, then the characters) finds it without folding case.
    Field *found = nullptr;
    for (const auto &f : m_fields)
        if (f->m_name == name) {
            found = f.get();
            break;
        }
    if (!found)
        for (const auto &f : m_fields)
            if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) {
                found = f.get();
                break;
            }
    // Only hits are remembered. A name that was not found is searched again the next time.
    if (found)
        m_byName.insert(name, found);
    return found;
}

Field *DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f->m_name;
    return out;
}

// The data fields follow the select's columns; declared fields keep their objects and
// settings, calculated fields come after the data fields.
void DataSet::rebuildFields(const std::vector<ColumnInfo> &cols)
{
    // take moves a field out of this list and leaves a null pointer behind. What is still there
    // after the columns are done is either calculated or a declared field the select does not
    // return.
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    m_fields.clear();
    m_byName.clear();
    // Hands over the first match. When a select returns two columns of one name, the second finds
    // nothing here and gets a new Field.
    auto take = [&](const QString &name) -> std::unique_ptr<Field> {
        for (auto &f : old)
            if (f && !f->isCalculated() && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    for (const ColumnInfo &c : cols) {
        auto f = take(c.name);
        if (!f)
            f = std::unique_ptr<Field>(new Field(this, 0, c.name, c.type, c.size, Field::Data));
        // A column of unknown type keeps the type its field was declared with.
        f->m_type = c.type == FieldType::Unknown ? f->m_type : c.type;
        f->m_width = c.type == FieldType::String ? c.size : 0;
        // A display width never exceeds what the column holds.
        f->m_size = m_sizeOverrides.value(c.name.toUpper(), c.size);
        // For a text column 30 characters wide, a size of 50 becomes 30, a size of 10 stays, and 0
        // or less means the full width. Other types have no width and keep their size as it is.
        if (f->m_width > 0)
            f->m_size = f->m_size > 0 ? qMin(f->m_size, f->m_width) : f->m_width;
        f->m_wholeDigits = m_wholeDigits.value(c.name.toUpper(), f->m_wholeDigits);
        m_fields.push_back(std::move(f));
    }
    QStringList missing;
    for (auto &f : old) {
        if (f && f->isCalculated())
            m_fields.push_back(std::move(f));
        else if (f)
            missing << f->m_name;
    }
    // The index is the position in the list and serves as the slot number in every row buffer, so
    // it is set again after each rebuild.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = int(i);
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("Field '%1' not found").arg(missing.first()));
}

// --- open / close -----------------------------------------------------------------
DataSet::RawBlock::RawBlock(size_t n) : bytes(n)
{
    // A failed mmap is no error: the block then comes from operator new, which throws if it fails
    // too. The flag tells the destructor which of the two has to free it.
    if (n >= kMapBytes) {
        void *m = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (m != MAP_FAILED) {
            p = m;
            mapped = true;
            return;
        }
    }
    p = ::operator new(n);
}

DataSet::RawBlock::~RawBlock()
{
    if (!p)
        return;
    if (mapped)
        munmap(p, bytes);
    else
        ::operator delete(p);
}

DataSet::ValueBlock::ValueBlock(size_t n) : mem(n * sizeof(QVariant)), count(n)
{
    // The slots must be living QVariants before a row assigns to them, since assignment deals with
    // the old value first. The destructor ends all of them, the unused ones included.
    std::uninitialized_default_construct_n(v(), n);
}

DataSet::ValueBlock::~ValueBlock()
{
    if (mem.p)
        std::destroy_n(v(), count);
}

// Hands out one row of slots from the last block and adds a block when it is full. Blocks are not
// resized, so the pointers kept in the rows stay good, and slots are not given back before
// releaseRows. `rows` is the capacity of the last block and `used` what it has handed out.
QVariant *DataSet::takeSlots(std::vector<ValueBlock> &blocks, size_t &used, size_t &rows, size_t stride)
{
    if (used == rows) {
        const size_t rowBytes = sizeof(QVariant) * qMax<size_t>(1, stride);
        // With 32-byte QVariants and 10 fields a row takes 320 bytes, so the first block holds 307
        // rows and the second 614, up to 26214. The minimum of 8 rows serves very wide selects,
        // and the stride counts as at least 1, which keeps the division valid.
        const size_t n = blocks.empty() ? qMax<size_t>(8, kFirstBlockBytes / rowBytes)
                                        : qMax<size_t>(rows, qMin(rows * 2, kLastBlockBytes / rowBytes));
        blocks.emplace_back(n * qMax<size_t>(1, stride));
        rows = n;
        used = 0;
    }
    return blocks.back().v() + used++ * stride;
}

QVariant *DataSet::newSlots()
{
    // Blocks cut for another number of fields cannot be used further. With no rows pointing into
    // them they are thrown away; with rows the call is refused.
    if (!m_blocks.empty() && m_stride != m_fields.size()) {
        if (!m_rows.empty())
            throw DbError(QStringLiteral("The fields of an open dataset cannot change"));
        m_blocks.clear();
    }
    if (m_blocks.empty()) {
        m_stride = m_fields.size();
        m_blockRows = 0;
        m_blockUsed = 0;
    }
    return takeSlots(m_blocks, m_blockUsed, m_blockRows, m_stride);
}

QVariant *DataSet::slotsOf(const Row &r) const
{
    // Slots are taken when a row first needs them, even from a const read. With m_calcBase set, a
    // packed row takes room for its calculated fields only: with 20 columns and 2 calculated
    // fields that is 2 slots instead of 22.
    if (!r.v) {
        auto *self = const_cast<DataSet *>(this);
        r.v = r.msg && m_calcBase ? takeSlots(self->m_calcBlocks, self->m_calcUsed, self->m_calcRows,
                                              m_fields.size() - m_calcBase)
                                  : self->newSlots();
    }
    return r.v;
}

DataSet::Row DataSet::newRow()
{
    Row r;
    // The counter is not reset by releaseRows, so a bookmark taken before a reopen does not match
    // some other row afterwards.
    r.id = m_nextId++;
    r.v = newSlots();
    return r;
}

void DataSet::releaseRows()
{
    // Rows point into the blocks, so both go together. Resetting the counters makes takeSlots and
    // messageSlot begin with a new block; m_blockRows is reset by newSlots when it finds no block.
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_blockUsed = 0;
    m_stride = 0;
    m_calcBlocks.clear();
    m_calcUsed = 0;
    m_calcRows = 0;
    m_calcBase = 0;
    m_msgBlocks.clear();
    m_msgNext = nullptr;
    m_msgFree = 0;
}

// Room for one more fetched row: its state bits (all "not yet") and its packed
// message; the caller moves m_msgNext past what the row took.
unsigned char *DataSet::messageSlot()
{
    // Asks for the largest size a packed row can have, since the real one is known only after
    // packing. The rest of the old block stays unused.
    if (m_msgRowBytes > m_msgFree) {
        const size_t last = m_msgBlocks.empty() ? 0 : m_msgBlocks.back().bytes;
        const size_t bytes = qMax(m_msgRowBytes, last ? qMin(last * 2, kLastBlockBytes) : kFirstBlockBytes);
        m_msgBlocks.emplace_back(bytes);
        m_msgNext = static_cast<unsigned char *>(m_msgBlocks.back().p);
        m_msgFree = bytes;
    }
    // Heap memory is not zeroed, and a stray bit would make cell read a slot that was never
    // filled.
    std::memset(m_msgNext, 0, m_msgHead);
    return m_msgNext;
}

QVariant DataSet::cell(const Row &r, int i) const
{
    // A data column is decoded anew at each read and not stored. A calculated one is filled by
    // calcRow and then read from its slot below.
    if (r.msg && !isHeld(r.msg, i)) {
        if (i < m_layout.count())
            return m_layout.decode(i, r.msg + m_msgHead);
        calcRow(r);
    }
    // Reached for a calculated field of a row without slots while another row is being calculated:
    // calcRow has returned without doing anything.
    if (!r.v)
        return QVariant();
    // With m_calcBase 20, field 21 of a packed row is slot 1. A row without a message has all its
    // fields in the slots, numbered from 0.
    return r.msg ? r.v[size_t(i) - m_calcBase] : r.v[i];
}

// The calculated fields of a fetched row, the first time one of them is read. While
// another row is being calculated, they read as null and stay to be calculated.
void DataSet::calcRow(const Row &r) const
{
    if (m_calcBuf)
        return;
    QVariant *v = slotsOf(r);
    // Marked before the hook runs, so that cell takes these fields from their slots from here on.
    // They stay marked when the hook throws, and recalcAll is what clears them again.
    for (size_t i = size_t(m_layout.count()); i < m_fields.size(); ++i)
        setHeld(r.msg, i);
    auto *self = const_cast<DataSet *>(this);
    // Tells activeValue to read through this row: v may be just the calculated slots, while the
    // data the hook asks for is still packed. The address is kept for the duration of the hook, so
    // the row must stay where it is.
    self->m_calcRow = &r;
    try {
        self->calcBuffer(v, m_calcBase);
    } catch (...) {
        self->m_calcRow = nullptr;
        throw;
    }
    self->m_calcRow = nullptr;
}

// Turns a packed row into one with all fields in consecutive slots and no message. Code that uses
// Row::v as a whole row, such as edit, applyUpdate and reloadLostRow, must call this first. A row
// already in that form is left as it is.
void DataSet::materialize(Row &r)
{
    if (!r.msg)
        return;
    if (m_calcBase) {
        // Calculated first, into their own slots, while the message still holds the
        // values they read; then a whole row of slots, those values moved in.
        if (!isHeld(r.msg, m_calcBase))
            calcRow(r);
        // A second, full set of slots. The small one the calculated values come from stays unused
        // until releaseRows.
        QVariant *v = newSlots();
        if (QVariant *calc = r.v)
            std::move(calc, calc + (m_fields.size() - m_calcBase), v + m_calcBase);
        for (size_t i = 0; i < m_calcBase; ++i)
            v[i] = m_layout.decode(int(i), r.msg + m_msgHead);
        r.v = v;
        r.msg = nullptr;
        return;
    }
    // Here the slots have full width already: either there are no calculated fields, or the select
    // has blobs. Blobs were stored at the fetch and are marked as held, so the loop skips them.
    QVariant *v = slotsOf(r);
    for (int i = 0; i < m_layout.count(); ++i)
        if (!isHeld(r.msg, i)) {
            v[i] = m_layout.decode(i, r.msg + m_msgHead);
            setHeld(r.msg, i);
        }
    if (size_t(m_layout.count()) < m_fields.size() && !isHeld(r.msg, m_layout.count()))
        calcRow(r);
    r.msg = nullptr;
}

void DataSet::appendFetched(Row &&r)
{
    // A row without a message has no bits to postpone the calculation with, so it is calculated at
    // once.
    if (!r.msg)
        calcBuffer(r.v);
    m_rows.push_back(r);
}

void DataSet::calcBuffer(QVariant *buf, size_t offset)
{
    // A nested call does nothing: there is one m_calcBuf, and a second run would overwrite it in
    // the middle of the first.
    if (!onCalcFields || m_calcBuf)
        return;
    bool any = false;
    for (const auto &f : m_fields)
        if (f->isCalculated()) {
            // Cleared before the hook, so a field the hook does not set reads as null and does not
            // keep its earlier result. The offset is subtracted because the buffer may start at
            // the first calculated field.
            buf[size_t(f->m_index) - offset] = QVariant();
            any = true;
        }
    if (!any)
        return;
    // While this is set, Field::value reads the row being calculated and Field::setValue writes to
    // it. It has to be reset on the error path too, or each later read would go to this buffer.
    m_calcBuf = buf;
    m_calcOffset = offset;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_calcBuf = nullptr;
        m_calcOffset = 0;
        throw;
    }
    m_calcBuf = nullptr;
    m_calcOffset = 0;
}

// The one place that decides which row a Field shows. The row being calculated comes first, so the
// hook sees it even during an edit; then the row displayTextAt is formatting, then the edit
// buffer, then the current row. With none of them the value is invalid.
QVariant DataSet::activeValue(int i) const
{
    if (m_calcBuf)
        return m_calcRow ? cell(*m_calcRow, i) : m_calcBuf[size_t(i) - m_calcOffset];
    if (m_peekRow)
        return cell(*m_peekRow, i);
    if (m_peek)
        return m_peek[i];
    if (m_state == Edit || m_state == Insert)
        return m_editBuf[size_t(i)];
    if (m_cur >= 0 && size_t(m_cur) < m_rows.size())
        return cell(m_rows[size_t(m_cur)], i);
    return {};
}

void DataSet::fetchAll()
{
    if (m_selectSql.isEmpty())
        throw DbError(QStringLiteral("No select statement"));
    Query q(*m_db, m_selectSql);
    q.setParams(m_params);
    // Set after the dataset's own parameters, so a MAS_ value from the master replaces one of the
    // same name. The values are kept for masterChanged to compare with.
    const QVariantMap mp = masterParams();
    q.setParams(mp);
    m_lastMaster = mp.values();
    q.open();
    rebuildFields(q.columns());
    // Each message is kept packed (its texts at their own length) and decoded when a
    // value is read; only blobs, which need the transaction, are read now.
    m_layout = q.layout().packed();
    // One bit per field, rounded up to whole bytes: 20 fields need 3. rebuildFields must have run
    // before this, as the count includes the calculated fields.
    m_msgHead = (m_fields.size() + 7) / 8;
    m_msgRowBytes = m_msgHead + m_layout.maxPacked();
    std::vector<int> blobs;
    for (int i = 0; i < m_layout.count(); ++i)
        if (m_layout.isBlob(i))
            blobs.push_back(i);
    // Non-zero only when no column is a blob and calculated fields exist; packed rows then keep
    // slots for the calculated fields alone. A blob needs a slot of its own at the fetch, so such
    // rows get full-width slots and the base stays 0.
    m_calcBase = blobs.empty() && size_t(m_layout.count()) < m_fields.size() ? size_t(m_layout.count()) : 0;
    while (q.next()) {
        unsigned char *p = messageSlot();
        const size_t used = m_msgHead + m_layout.pack(q.message(), p + m_msgHead);
        // Moves on by what the row really took, not by the maximum, so short texts leave room for
        // more rows in the block.
        m_msgNext += used;
        m_msgFree -= used;
        Row r;
        r.id = m_nextId++;
        r.msg = p;
        if (!blobs.empty()) {
            QVariant *v = slotsOf(r);
            for (int i : blobs) {
                v[i] = q.value(i);
                setHeld(p, i);
            }
        }
        m_rows.push_back(r);
    }
    q.close();
}

void DataSet::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    releaseRows();
    // Read now: the list is no longer one a taken-up session has to read again.
    forgetUnreadByLoss();
    try {
        // The function may run twice when the session is lost during the read. It starts by
        // dropping the rows, so those of the broken attempt do not stay in front of the new ones.
        if (m_db)
            m_db->retryAfterLoss([&] {
                releaseRows();
                fetchAll();
            });
        else
            fetchAll();
        // Follows the fetch because it looks the declared columns up among the fields, which
        // rebuildFields has just made.
        if (!m_sqlLess)
            checkTable();
    } catch (...) {
        // The state is still Inactive, so after a failure the dataset is simply closed, without
        // rows.
        releaseRows();
        noteUnreadByLoss();
        throw;
    }
    forgetUnreadByLoss();
    m_cur = m_rows.empty() ? -1 : 0;
    // Begin is set even when there are rows, while end is set for an empty result alone, so a loop
    // that runs until the end starts with the first row.
    m_bof = true;
    m_eof = m_rows.empty();
    m_state = Browse;
    notify([&] {
        emit dataSetChanged();
        emit stateChanged();
        emit scrolled();
    });
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::close()
{
    forgetUnreadByLoss();          // closed on purpose: nothing to read again
    if (!isActive())
        return;
    if (beforeClose)
        beforeClose(*this);
    m_editBuf.clear();
    releaseRows();
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = Inactive;
    notify([&] {
        emit dataSetChanged();
        emit stateChanged();
    });
    if (afterClose)
        afterClose(*this);
}

void DataSet::reopen()
{
    // Keep the current row by its key (the update key, else the first field).
    QStringList keys = splitFields(m_keyFields);
    // Read before close, which drops the rows. An edit under way is cancelled further down, not
    // posted.
    QVariantList keyVals;
    if (isActive() && m_cur >= 0 && !m_fields.empty()) {
        if (keys.isEmpty())
            keys << m_fields.front()->name();
        for (const QString &k : keys)
            keyVals << (findField(k) ? findField(k)->value() : QVariant());
    }
    // Closing, opening and moving reach the listeners as one change, when enableControls ends the
    // block. It is called on both ways out to keep the count even.
    disableControls();
    try {
        if (isEditing())
            cancel();
        close();
        open();
        // When no row has the key any more, the first row stays current.
        if (!keyVals.isEmpty())
            locate(keys.join(QLatin1Char(';')), keyVals);
    } catch (...) {
        // open has recorded the loss without a position; this adds the key, so reopenUnreadByLoss
        // can return to the row.
        if (m_unreadByLoss && !keyVals.isEmpty())
            noteUnreadByLoss(keys.join(QLatin1Char(';')), keyVals);
        enableControls();
        throw;
    }
    enableControls();
}

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    notify([&] { emit stateChanged(); });
}

// Moves without checks: callers bring a valid index, or -1 when no row is left, and run
// beforeScroll themselves where it is wanted.
void DataSet::scrolledTo(int row)
{
    m_cur = row;
    notify([&] { emit scrolled(); });
    if (afterScroll)
        afterScroll(*this);
}

// --- navigation -----------------------------------------------------------------
void DataSet::checkBrowseMode()
{
    // Leaving a row saves it. When post throws, the exception passes through the calling move, so
    // the position and the edit stay.
    if (isEditing())
        post();
}

void DataSet::setRecNo(int row)
{
    if (!isActive() || m_rows.empty())
        return;
    checkBrowseMode();
    // Out-of-range numbers go to the nearest row: 50 in a list of 10 becomes 9, and -3 becomes 0.
    row = qBound(0, row, int(m_rows.size()) - 1);
    m_bof = m_eof = false;
    if (row == m_cur)
        return;
    if (beforeScroll)
        beforeScroll(*this);
    scrolledTo(row);
}

void DataSet::first()
{
    if (!isActive())
        return;
    checkBrowseMode();
    // Set before the early return, so first() on row 0 still marks the beginning although nothing
    // moves.
    m_bof = true;
    m_eof = m_rows.empty();
    if (m_rows.empty() || m_cur == 0)
        return;
    if (beforeScroll)
        beforeScroll(*this);
    scrolledTo(0);
}

void DataSet::last()
{
    if (!isActive())
        return;
    checkBrowseMode();
    m_eof = true;
    m_bof = m_rows.empty();
    const int l = int(m_rows.size()) - 1;
    if (m_rows.empty() || m_cur == l)
        return;
    if (beforeScroll)
        beforeScroll(*this);
    scrolledTo(l);
}

void DataSet::next()
{
    if (!isActive())
        return;
    checkBrowseMode();
    // On the last row the position stays and just the end mark is set. In a list of 10 rows,
    // started at the first, nine calls reach the last row and the tenth sets the mark, so a loop
    // until the end sees each row once.
    if (m_cur + 1 >= int(m_rows.size())) {
        m_eof = true;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    m_bof = m_eof = false;
    scrolledTo(m_cur + 1);
}

void DataSet::prior()
{
    if (!isActive())
        return;
    checkBrowseMode();
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    m_bof = m_eof = false;
    scrolledTo(m_cur - 1);
}

DataSet::Bookmark DataSet::bookmark() const
{
    // The row's id and not its position, so it still finds the row after a sort or after other
    // rows were removed. 0 stands for no row.
    return (m_cur >= 0 && size_t(m_cur) < m_rows.size()) ? m_rows[size_t(m_cur)].id : 0;
}

bool DataSet::bookmarkValid(Bookmark b) const
{
    return b && std::any_of(m_rows.begin(), m_rows.end(), [b](const Row &r) { return r.id == b; });
}

bool DataSet::gotoBookmark(Bookmark b)
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == b) {
            setRecNo(int(i));
            return true;
        }
    }
    return false;
}

// Goes to the first row, counted from the top, whose fields equal the values. An edit under way is
// posted first. Without a match the position stays and the result is false.
bool DataSet::locate(const QString &fields, const QVariantList &values, bool caseInsensitive, bool partialKey)
{
    if (!isActive())
        throw DbError(notOpenText());
    checkBrowseMode();
    const QStringList names = splitFields(fields);
    if (names.size() != values.size())
        throw DbError(QStringLiteral("Locate: %1 fields, %2 values").arg(names.size()).arg(values.size()));
    std::vector<int> idx;
    for (const QString &n : names)
        idx.push_back(fieldByName(n)->index());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k) {
            const QVariant have = cell(m_rows[r], idx[k]);
            const QVariant &want = values[int(k)];
            // A partial key applies to texts only: "Iv" finds "Ivanov". A null field goes to the
            // exact comparison, because as text it would be empty and match an empty prefix.
            if (partialKey && want.metaType().id() == QMetaType::QString && !isNullValue(have)) {
                match = have.toString().startsWith(want.toString(),
                                                   caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            } else {
                match = compareValues(have, want, caseInsensitive) == 0;
            }
        }
        if (match) {
            m_bof = m_eof = false;
            if (int(r) != m_cur) {
                if (beforeScroll)
                    beforeScroll(*this);
                scrolledTo(int(r));
            }
            return true;
        }
    }
    return false;
}

// Like locate, but it neither moves nor posts and returns a field of the row found. It reads the
// cached rows, so unsaved edits do not count. A key without a value in the list is compared with
// null.
QVariant DataSet::lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const
{
    const QStringList names = splitFields(keyFields);
    const int res = fieldByName(resultField)->index();
    std::vector<int> idx;
    for (const QString &n : names)
        idx.push_back(fieldByName(n)->index());
    for (const Row &r : m_rows) {
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k)
            match = compareValues(cell(r, idx[k]), values.value(int(k))) == 0;
        if (match)
            return cell(r, res);
    }
    return {};
}

QVariant DataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || fieldIndex < 0 || size_t(fieldIndex) >= m_fields.size())
        return {};
    // A row being inserted is not among the rows yet: the current row keeps its own
    // values until the new one is posted.
    if (row == m_cur && m_state == Edit)
        return m_editBuf[size_t(fieldIndex)];
    return cell(m_rows[size_t(row)], fieldIndex);
}

QString DataSet::displayTextAt(int row, int fieldIndex) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || fieldIndex < 0 || size_t(fieldIndex) >= m_fields.size())
        return {};
    auto *self = const_cast<DataSet *>(this);
    // The earlier values are saved because an onGetText handler may ask for the text of another
    // cell in turn; on return the outer call goes on with its own row. m_peekRow is cleared for an
    // edited row, since activeValue looks at it first.
    const QVariant *saved = self->m_peek;
    const Row *savedRow = self->m_peekRow;
    if (row == m_cur && m_state == Edit) {
        self->m_peek = m_editBuf.data();
        self->m_peekRow = nullptr;
    } else {
        self->m_peek = nullptr;
        self->m_peekRow = &m_rows[size_t(row)];
    }
    QString t;
    try {
        t = m_fields[size_t(fieldIndex)]->displayText();
    } catch (...) {
        self->m_peek = saved;
        self->m_peekRow = savedRow;
        throw;
    }
    self->m_peek = saved;
    self->m_peekRow = savedRow;
    return t;
}

// --- editing --------------------------------------------------------------------
void DataSet::insert()
{
    if (!isActive())
        throw DbError(notOpenText());
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    // The new row lives in the edit buffer alone. m_cur stays on the old row until the post, and
    // cancel has nothing to take out.
    m_editBuf.assign(m_fields.size(), QVariant());
    m_insertAtEnd = false;
    // The state changes before onNewRecord, because setValue refuses a default value outside an
    // edit or insert. The calculated fields follow, so they see those defaults.
    setState(Insert);
    if (onNewRecord)
        onNewRecord(*this);
    calcBuffer(m_editBuf.data());
    notify([&] { emit fieldChanged(nullptr); });
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::append()
{
    insert();
    // Must come after insert, which resets the flag.
    m_insertAtEnd = true;
}

void DataSet::edit()
{
    if (!isActive())
        throw DbError(notOpenText());
    if (isEditing())
        return;
    if (m_rows.empty() || m_cur < 0) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    // The copy below needs all fields side by side in the slots. The cached row stays unchanged
    // until the post, as the source of old values.
    materialize(m_rows[size_t(m_cur)]);
    const QVariant *cur = m_rows[size_t(m_cur)].v;
    m_editBuf.assign(cur, cur + m_fields.size());
    setState(Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::post()
{
    if (!isActive())
        throw DbError(notOpenText());
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    // Checked before any SQL runs, so a refusal leaves both the database and the edit as they
    // were.
    for (const auto &f : m_fields)
        if (f->required && !f->isCalculated() && isNullValue(m_editBuf[size_t(f->m_index)]))
            throw DbError(QStringLiteral("Field '%1' must have a value").arg(f->m_name));
    if (m_state == Insert) {
        applyInsert();   // on failure: still Insert, the values untouched
        calcPosted();
        Row r = newRow();
        std::move(m_editBuf.begin(), m_editBuf.end(), r.v);
        m_editBuf.clear();
        // With row 3 of 10 current, an insert puts the new row at 3 and the old one moves to 4; an
        // append puts it at 10. In an empty list both give 0.
        int at = m_insertAtEnd || m_cur < 0 ? int(m_rows.size()) : m_cur;
        notify([&] { emit rowAboutToBeInserted(at); });
        m_rows.insert(m_rows.begin() + at, r);
        m_cur = at;
        m_bof = m_eof = false;
        m_state = Browse;
        notify([&] {
            emit rowsInserted(at);
            emit stateChanged();
            emit scrolled();
        });
    } else {
        applyUpdate();
        calcPosted();
        // applyUpdate has unpacked this row, so its slots take the whole buffer. Moving the values
        // is fine because the buffer is cleared next.
        std::move(m_editBuf.begin(), m_editBuf.end(), m_rows[size_t(m_cur)].v);
        m_editBuf.clear();
        m_state = Browse;
        const int at = m_cur;
        notify([&] {
            emit rowChanged(at);
            emit stateChanged();
        });
    }
    if (afterPost)
        afterPost(*this);
}

// The posted row's calculated fields, as a row read from the table has them: the
// hook sees it browsed (one that leaves a row being inserted alone would otherwise
// leave the new row blank until it is read again).
void DataSet::calcPosted()
{
    const State was = m_state;
    // The hook still reads its values from the edit buffer, through m_calcBuf. What differs is the
    // state it sees if it asks for it.
    m_state = Browse;
    try {
        calcBuffer(m_editBuf.data());
    } catch (...) {
        m_state = was;
        throw;
    }
    m_state = was;
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    // The cached row was not touched by the edit, so dropping the buffer is enough; rowChanged
    // makes the views show its values again.
    m_editBuf.clear();
    m_state = Browse;
    const int at = m_cur;
    notify([&] {
        emit stateChanged();
        if (at >= 0)
            emit rowChanged(at);
    });
    if (afterCancel)
        afterCancel(*this);
}

void DataSet::remove()
{
    if (!isActive())
        throw DbError(notOpenText());
    // A row not yet posted exists only in the buffer, so removing it is the same as cancelling it.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_rows.empty() || m_cur < 0)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (m_state == Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    // The database comes first: when the delete is refused, the exception skips eraseRow for this
    // call.
    applyDelete();
    eraseRow(m_cur);
    if (afterDelete)
        afterDelete(*this);
    // Sent even when the index is the same, because another row now stands there.
    scrolledTo(m_cur);
}

void DataSet::eraseRow(int at)
{
    notify([&] { emit rowAboutToBeRemoved(at); });
    // Clears the values to give back their memory. The number of slots depends on the kind of row:
    // a packed one with m_calcBase 20 out of 22 fields has 2, a full one m_stride.
    if (QVariant *v = m_rows[size_t(at)].v)   // the slots stay unused
        std::fill(v, v + (m_rows[size_t(at)].msg && m_calcBase ? m_fields.size() - m_calcBase : m_stride), QVariant());
    m_rows[size_t(at)].msg = nullptr;
    m_rows.erase(m_rows.begin() + at);
    // The next row takes the place of the removed one. After the last of 10 rows, index 9, the
    // current one is 8, and -1 when nothing is left.
    m_cur = m_rows.empty() ? -1 : qMin(at, int(m_rows.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    notify([&] { emit rowsRemoved(at); });
}

QString DataSet::notOpenText()
{
    return QStringLiteral("Данные не прочитаны из базы данных: команда не выполнена");
}

QString DataSet::rowLostText()
{
    return QStringLiteral("Запись изменена или удалена другим пользователем. "
                          "Изменения не сохранены, показаны данные из базы.");
}

void DataSet::setChangeWords(ChangeWords words)
{
    changeWordsHook() = std::move(words);
}

quint64 DataSet::changedMeanwhileCount()
{
    return g_changedMeanwhile;
}

QString DataSet::valueWords(const QVariant &v)
{
    if (isNullValue(v))
        return {};
    if (isDecimal(v))
        return v.value<Decimal>().toString(QLatin1Char(','));
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("да") : QStringLiteral("нет");
    default:
        return v.toString().trimmed();
    }
}

QString DataSet::changedText(const QList<StoredChange> &changes, bool removing) const
{
    const ChangeWords &hook = changeWordsHook();
    // The hook may word the changes its own way. An empty answer, or no hook, leads to the default
    // list of field, old value and new value, with a word for "empty" in place of a null.
    QString words = hook ? hook(*this, changes) : QString();
    if (words.isEmpty()) {
        const auto shown = [](const QVariant &v) {
            const QString w = valueWords(v);
            return w.isEmpty() ? QStringLiteral("пусто") : QStringLiteral("«%1»").arg(w);
        };
        QStringList parts;
        for (const StoredChange &c : changes) {
            const Field *f = findField(c.field);
            const QString name = f && !f->displayLabel.isEmpty() ? f->displayLabel : c.field;
            parts << QStringLiteral("%1: было %2, стало %3").arg(name, shown(c.was), shown(c.now));
        }
        words = parts.join(QStringLiteral("; "));
    }
    return QStringLiteral("Запись изменена другим пользователем после того, как окно ее прочитало: %1. %2")
        .arg(words, removing ? QStringLiteral("Запись не удалена, показаны данные из базы.")
                             : QStringLiteral("Изменения не сохранены, показаны данные из базы."));
}

void DataSet::refuseChanged(const QList<StoredChange> &changes, bool removing)
{
    // Named while the row still shows what the window read; then the row shows what
    // the database holds.
    DbError e(changedText(changes, removing));
    e.setChangedMeanwhile(true);
    ++g_changedMeanwhile;
    if (m_cur >= 0 && size_t(m_cur) < m_rows.size()) {
        // With a refresh statement the row is read again as a whole. Otherwise only the columns
        // found changed are replaced by their stored values, and the calculated fields follow.
        if (canRefresh()) {
            reloadLostRow();
        } else {
            const bool wasEditing = isEditing();
            m_editBuf.clear();
            m_state = Browse;
            materialize(m_rows[size_t(m_cur)]);
            QVariant *row = m_rows[size_t(m_cur)].v;
            for (const StoredChange &c : changes)
                if (const Field *f = findField(c.field))
                    row[f->index()] = c.now;
            calcBuffer(row);
            const int at = m_cur;
            notify([&] {
                if (wasEditing)
                    emit stateChanged();
                emit rowChanged(at);
            });
        }
    }
    throw e;
}

void DataSet::holdStoredRow(Transaction &tra, const QVariant *old, bool &lost, QList<StoredChange> &changes)
{
    // No table was declared through setTable, so there is no statement to compare with.
    if (m_storedSql.isEmpty())
        return;
    if (!readStored(tra, old, changes)) {
        // Set by reference, because the exception itself only serves to make inWrite roll back.
        // The catch in applyUpdate or applyDelete looks at `lost` and `changes` and raises the
        // final error.
        lost = true;
        throw DbError(rowLostText());
    }
    if (!changes.isEmpty())
        throw DbError(QStringLiteral("changed meanwhile"));   // said by the caller, once rolled back
}

bool DataSet::readStored(Transaction &tra, const QVariant *old, QList<StoredChange> &changes)
{
    // The table's own columns, locked; where the dataset reads its rows through a
    // refresh statement, what that statement reads now in their place: the window
    // showed its values (a name as the employee book gives it, a copy as formed), not
    // necessarily the stored ones.
    std::vector<QVariant> now(m_fields.size());
    QList<int> declared;
    {
        Query q(*m_db, m_storedSql);
        bindRowParams(q, old, old);
        q.open(&tra);
        if (!q.next())
            return false;
        const auto &cols = q.columns();
        for (size_t i = 0; i < cols.size(); ++i)
            if (const Field *f = findField(cols[i].name); f && !f->isCalculated()) {
                now[size_t(f->index())] = q.value(int(i));
                declared << f->index();
            }
    }
    if (canRefresh() && !readRefresh(old, now.data(), tra))
        return false;
    for (int i : std::as_const(declared)) {
        const Field *f = m_fields[size_t(i)].get();
        if (!sameStored(old[i], now[size_t(i)], f->type(), f->size()))
            changes.append({f->name(), old[i], now[size_t(i)]});
    }
    return true;
}

// The current row's update or delete found nothing under its key: the row was
// deleted (or its key changed) by someone else. The edit is dropped and the row read
// again as the database holds it now; a row that is no longer there leaves the cache.
// The read goes through the read transaction: it sees what is committed, not the
// write transaction's work that is about to be rolled back.
void DataSet::reloadLostRow()
{
    if (m_cur < 0 || size_t(m_cur) >= m_rows.size())
        return;
    const bool wasEditing = isEditing();
    m_editBuf.clear();
    m_state = Browse;
    materialize(m_rows[size_t(m_cur)]);
    QVariant *row = m_rows[size_t(m_cur)].v;
    // The read works on a copy, so a failure halfway does not leave the cached row half replaced.
    std::vector<QVariant> buf(row, row + m_fields.size());
    bool found = false;
    if (canRefresh()) {
        try {
            found = readRefresh(buf.data(), buf.data(), m_db->readTransaction());
        } catch (const DbError &) {
            found = false;   // the original error is the one to report
        }
    }
    if (found) {
        calcBuffer(buf.data());
        std::move(buf.begin(), buf.end(), row);
        const int at = m_cur;
        notify([&] {
            if (wasEditing)
                emit stateChanged();
            emit rowChanged(at);
        });
        return;
    }
    // Reached when the row is gone, when the read failed, and also when there is no refresh
    // statement to look for it with.
    eraseRow(m_cur);
    if (wasEditing)
        notify([&] { emit stateChanged(); });
    scrolledTo(m_cur);
}

void DataSet::refresh()
{
    if (!isActive() || m_cur < 0 || !canRefresh())
        return;
    checkBrowseMode();
    materialize(m_rows[size_t(m_cur)]);
    QVariant *row = m_rows[size_t(m_cur)].v;
    std::vector<QVariant> buf(row, row + m_fields.size());
    // Inside a WriteScope the read uses the write transaction, which sees the scope's own
    // uncommitted changes. When no row is found the cached one stays as it is.
    if (!readRefresh(buf.data(), buf.data(),
                     m_db->inWriteScope() ? m_db->writeTransaction() : m_db->readTransaction()))
        return;
    calcBuffer(buf.data());
    std::move(buf.begin(), buf.end(), row);
    const int at = m_cur;
    notify([&] { emit rowChanged(at); });
}

// --- writing through SQL ------------------------------------------------------------
bool DataSet::canRefresh() const { return !m_refreshSql.isEmpty(); }

// Finds the value for one statement parameter: OLD_ names first, then a field of that name, then
// the master's value, then the dataset's own parameters.
QVariant DataSet::paramValue(const QString &name, const QVariant *cur, const QVariant *old) const
{
    // OLD_ID is the field ID as it was read. When no old row is given, as for an insert or a
    // refresh, the current values stand in. A name whose rest is no field falls through, so a
    // column really called OLD_X is still found below.
    if (name.startsWith(QLatin1String("OLD_"))) {
        if (Field *f = findField(name.mid(4)))
            return old ? old[f->index()] : cur[f->index()];
    }
    if (Field *f = findField(name))
        return cur[f->index()];
    if (name.startsWith(QLatin1String("MAS_"))) {
        const QVariantMap mp = masterParams();
        if (mp.contains(name))
            return mp.value(name);
    }
    return m_params.value(name);
}

void DataSet::bindRowParams(Query &q, const QVariant *cur, const QVariant *old) const
{
    for (const QString &n : q.paramNames())
        q.setParam(n, paramValue(n, cur, old));
}

// Overwrites just the fields the refresh statement returns and leaves the others in `out`. `key`
// and `out` may be the same buffer, since the parameters are bound before the first value is
// written.
bool DataSet::readRefresh(const QVariant *key, QVariant *out, Transaction &tra)
{
    Query r(*m_db, m_refreshSql);
    bindRowParams(r, key, nullptr);
    r.open(&tra);
    if (!r.next())
        return false;
    const auto &cols = r.columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (Field *f = findField(cols[i].name); f && !f->isCalculated())
            out[f->index()] = r.value(int(i));
    return true;
}

// A declared column must be a field of the dataset and a stored column of the table:
// a misspelt or computed column is named at open, not found by a failing write later.
void DataSet::checkTable()
{
    if (m_tableChecked || m_tableDecl.table.isEmpty())
        return;
    const TableColumns &d = m_tableDecl;
    for (const QString &c : d.keys + d.columns) {
        const Field *f = findField(c);
        if (!f || f->isCalculated())
            throw DbError(QStringLiteral("Столбец %1 таблицы %2 не найден среди полей набора данных %3")
                              .arg(c, d.table, objectName()));
    }
    // Reads the column names from Firebird's system tables. They are padded with blanks, hence the
    // trim, and held in upper case for unquoted names, as d.table is. Columns with a computed
    // source are left out because they cannot be written.
    Query q(*m_db,
            QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                           "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = :T and f.rdb$computed_blr is null"));
    q.setParam(QStringLiteral("T"), d.table);
    q.open();
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    q.close();
    if (stored.isEmpty())
        throw DbError(QStringLiteral("Таблица %1 не найдена").arg(d.table));
    for (const QString &c : d.keys + d.columns)
        if (!stored.contains(c))
            throw DbError(QStringLiteral("Столбец %1 не найден в таблице %2").arg(c, d.table));
    m_tableChecked = true;
}

void DataSet::applyInsert()
{
    if (m_insertSql.isEmpty())
        throw DbError(QStringLiteral("No insert statement"));
    // The refresh runs in the same transaction, so it picks up what triggers or defaults put into
    // the new row. The result goes to a copy that replaces the buffer once the commit has
    // succeeded; until then the user's values stay.
    std::vector<QVariant> fresh = m_editBuf;
    m_db->inWrite([&](Transaction &t) {
        Query q(*m_db, m_insertSql);
        bindRowParams(q, m_editBuf.data(), nullptr);
        q.execute(&t);
        if (canRefresh())
            readRefresh(m_editBuf.data(), fresh.data(), t);
    });
    m_editBuf = std::move(fresh);
}

// Writes the edited row under its old key. For a generated statement the row is first locked and
// compared with what was read. Every failure leaves inWrite as an exception, and the catch decides
// what the user is told.
void DataSet::applyUpdate()
{
    if (m_updateSql.isEmpty())
        throw DbError(QStringLiteral("No update statement"));
    materialize(m_rows[size_t(m_cur)]);
    const QVariant *old = m_rows[size_t(m_cur)].v;
    // The update finds its row by the old key; a changed key would not be written.
    for (const QString &k : m_tableDecl.keys) {
        const int i = fieldByName(k)->index();
        if (compareValues(old[i], m_editBuf[size_t(i)]) != 0)
            throw DbError(QStringLiteral("Поле %1 (ключ записи) не изменяется").arg(k));
    }
    std::vector<QVariant> fresh = m_editBuf;
    bool lost = false;
    QList<StoredChange> changes;
    try {
        m_db->inWrite([&](Transaction &t) {
            // What the row holds now, locked until the write commits: another user's
            // change since it was read is never written over.
            if (m_updateSql == m_tableUpdateSql)
                holdStoredRow(t, old, lost, changes);
            Query q(*m_db, m_updateSql);
            bindRowParams(q, m_editBuf.data(), old);
            q.execute(&t);
            // A procedure call reports no count to rely on; an UPDATE that changed
            // nothing did not find its row.
            if (q.isUpdateOrDelete() && q.rowsAffected() == 0) {
                lost = true;
                throw DbError(rowLostText());
            }
            if (canRefresh())
                readRefresh(m_editBuf.data(), fresh.data(), t);
        });
    } catch (...) {
        // By now inWrite has ended its part, so the row can be read again. Both refuse functions
        // throw, so the plain rethrow is reached for other errors alone.
        if (lost)
            refuseLost();
        if (!changes.isEmpty())
            refuseChanged(changes, false);
        throw;
    }
    m_editBuf = std::move(fresh);
}

void DataSet::applyDelete()
{
    if (m_deleteSql.isEmpty())
        throw DbError(QStringLiteral("No delete statement"));
    materialize(m_rows[size_t(m_cur)]);
    const QVariant *cur = m_rows[size_t(m_cur)].v;
    bool lost = false;
    QList<StoredChange> changes;
    try {
        m_db->inWrite([&](Transaction &t) {
            if (m_deleteSql == m_tableDeleteSql)
                holdStoredRow(t, cur, lost, changes);
            Query q(*m_db, m_deleteSql);
            // The cached row serves as both current and old values, since remove has cancelled any
            // edit beforehand.
            bindRowParams(q, cur, cur);
            q.execute(&t);
            if (q.isUpdateOrDelete() && q.rowsAffected() == 0) {
                lost = true;
                throw DbError(rowLostText());
            }
        });
    } catch (...) {
        if (lost)
            refuseLost();
        if (!changes.isEmpty())
            refuseChanged(changes, true);
        throw;
    }
}

void DataSet::refuseLost()
{
    // The row is brought up to date before the error goes out, so the window already shows the
    // database's state when the message appears.
    reloadLostRow();
    DbError e(rowLostText());
    e.setChangedMeanwhile(true);
    ++g_changedMeanwhile;
    throw e;
}

// --- sorting, recalculation, controls ---------------------------------------------------
void DataSet::sortBy(const QString &fields, const QList<bool> &descending)
{
    if (!isActive())
        return;
    checkBrowseMode();
    const QStringList names = splitFields(fields);
    std::vector<int> idx;
    for (const QString &n : names)
        idx.push_back(fieldByName(n)->index());
    // The sort changes positions, so the current row is remembered by its id and looked up again
    // afterwards.
    const Bookmark keep = bookmark();
    // Each row's keys are read once (decoded or calculated), then the rows ordered.
    const size_t n = m_rows.size(), k = idx.size();
    // One flat table of keys, k per row: with two sort fields the keys of row 3 are at 6 and 7.
    // Decoding inside the comparison would repeat the work many times.
    std::vector<QVariant> keys(n * k);
    for (size_t r = 0; r < n; ++r)
        for (size_t j = 0; j < k; ++j)
            keys[r * k + j] = cell(m_rows[r], idx[j]);
    std::vector<size_t> order(n);
    for (size_t r = 0; r < n; ++r)
        order[r] = r;
    // Rows with equal keys keep their former order, so sorting by date and then by name leaves the
    // dates in order within a name. Fields without an entry in `descending` sort upwards; a
    // descending field also puts its nulls last.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        for (size_t j = 0; j < k; ++j) {
            int c = compareValues(keys[a * k + j], keys[b * k + j]);
            if (descending.value(int(j), false))
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (size_t r : order)
        sorted.push_back(m_rows[r]);
    m_rows.swap(sorted);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == keep)
            m_cur = int(i);
    notify([&] {
        emit dataSetChanged();
        emit scrolled();
    });
}

void DataSet::recalcAll()
{
    // A fetched row not yet calculated is calculated when read, as at open.
    for (Row &r : m_rows) {
        // Clearing the bits is enough for a packed row: cell then calls calcRow at the next read.
        // A full row has no bits and is calculated now.
        if (r.msg)
            for (size_t i = size_t(m_layout.count()); i < m_fields.size(); ++i)
                r.msg[i >> 3] &= (unsigned char)~(1u << (i & 7));
        else
            calcBuffer(r.v);
    }
    if (isEditing())
        calcBuffer(m_editBuf.data());
    notify([&] { emit dataSetChanged(); });
}

void DataSet::disableControls() { ++m_disable; }

void DataSet::enableControls()
{
    if (m_disable == 0)
        return;
    // Calls nest and only the last one reports, and only when notify held something back. The
    // three signals together tell listeners to take everything anew.
    if (--m_disable == 0 && m_pendingChange) {
        m_pendingChange = false;
        emit dataSetChanged();
        emit stateChanged();
        emit scrolled();
    }
}
