/*
 * Runs Firebird statements and turns their rows into QVariants. Setting a text only stores and
 * parses it; open() and execute() prepare it on first use, pack the parameters into an input
 * message and let the server write the result into m_outBuf. A result column is then decoded from
 * that buffer by MessageLayout, except that a blob which is not null is fetched from the server
 * through the transaction of the last run. The order is fixed: the input message is built from the
 * prepared statement's metadata, and the cursor is closed before the statement is freed.
 * MessageLayout can also repack a row into a shorter form, and TextBlocks gives decoded strings
 * shared storage, for readers that keep many rows.
 */
#include "platform/db/query.h"
#include "platform/common/decimal.h"
#include "platform/db/fbapi.h"
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>

using namespace Firebird;

namespace {

// Day zero of ISC_DATE, used both to encode and to decode, so 1858-11-18 is day 1 and earlier
// dates are negative.
const QDate kFbEpoch(1858, 11, 17);

// Letters of any script count, not just Latin ones. Digits pass too, so the parser checks the
// first character of a name separately.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

void check(fbapi::Status &st) { st.check(); }

// Expects type with its nullable bit already cleared. The choice must agree with what
// MessageLayout::decode() returns: a 64-bit integer is a Decimal even with scale 0, while the
// shorter integers become one only with a negative scale.
FieldType typeOf(unsigned type, int scale, unsigned subType)
{
    switch (type) {
    case SQL_TEXT:
    case SQL_VARYING: return FieldType::String;
    case SQL_SHORT:
    case SQL_LONG: return scale < 0 ? FieldType::Decimal : FieldType::Integer;
    case SQL_INT64: return FieldType::Decimal;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

// Divides a column's byte length into characters. A VARCHAR(40) in charset 4 reports 160 bytes,
// and 160 / 4 gives back 40.
int charsPerByte(unsigned charset) { return charset == 4 ? 4 : (charset == 3 ? 3 : 1); }

// Decoding reserves one UTF-16 unit per byte; Cyrillic text needs half of that, and
// a cached dataset keeps every string, so the excess is given back.
QString fromUtf8Exact(const char *s, int len)
{
    QString r = QString::fromUtf8(s, len);
    // Up to 8 spare units are tolerated, since squeezing costs a reallocation and a copy.
    if (r.capacity() - r.size() > 8)
        r.squeeze();
    return r;
}

}

// ---------------------------------------------------------------------------
namespace {
constexpr qsizetype kTextBlockChars = 16 * 1024;   // 32 KiB of UTF-16 per block
}

// Decodes straight into the free tail of the current block and returns a string that points there.
// When the tail is too short the store drops its block and starts another; the old one lives on
// while strings refer to it. A two-letter Cyrillic text of 4 bytes asks for 5 units but uses 3,
// two letters and the terminator, and the rest stays free for the next text.
QString TextBlocks::fromUtf8(const char *s, qsizetype len)
{
    // Empty text takes no room in a block and comes back as an empty string, not a null one, when
    // s is not null.
    if (len == 0)
        return QString::fromUtf8(s, 0);
    // UTF-8 never takes fewer bytes than UTF-16 units; one more for the terminator.
    const qsizetype need = len + 1;
    if (need > m_free) {
        clear();
        // A text longer than the usual block gets a block of its own size. If the allocation
        // fails, the text falls back to an ordinary string, and since clear() left m_free at 0 the
        // next call tries a new block again.
        auto [block, data] = Block::allocate(qMax(kTextBlockChars, need));
        if (!block)
            return QString::fromUtf8(s, len);
        m_block = block;     // the store's own reference
        m_next = data;
        m_free = block->constAllocatedCapacity();
    }
    char16_t *start = m_next;
    // The decoder does not check the room itself; the test of need against m_free above is what
    // keeps it inside the block.
    QChar *end = m_decoder.appendToBuffer(reinterpret_cast<QChar *>(start), QByteArrayView(s, len));
    const qsizetype n = reinterpret_cast<char16_t *>(end) - start;
    // QString hands out its data as null-terminated, so each text in the block needs its own
    // terminator.
    start[n] = 0;
    m_next = start + n + 1;
    m_free -= n + 1;
    // DataPointer takes over a reference without adding one. Without this ref() the string's
    // destruction would use up the store's own reference and free the block under the other
    // strings.
    m_block->ref();
    return QString(QString::DataPointer(m_block, start, n));
}

void TextBlocks::clear()
{
    // deref() returns false when the count reaches zero, that is when no string refers to the
    // block any more; otherwise the last string frees it.
    if (m_block && !m_block->deref())
        Block::deallocate(m_block);
    m_block = nullptr;
    m_next = nullptr;
    m_free = 0;
}

// ---------------------------------------------------------------------------
ParsedSql parseNamedParams(const QString &sql)
{
    // Copies the text piece by piece, replacing markers only outside literals, quoted names and
    // comments: "A = :x and B = ':y'" becomes "A = ? and B = ':y'" with the single name X. A
    // repeated marker adds its name again, so names matches the question marks position by
    // position, which buildInput() relies on.
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped one and does not end the literal, as in
                    // 'it''s'.
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // An unclosed literal leaves j at n; mid() cuts the length to what is there, and the
            // loop ends with the rest copied unchanged.
            out.sql += QStringView(sql).mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // Stops before the newline, which the main loop then copies, so the text after the
            // comment stays on its own line.
            int j = i;
            while (j < n && sql[j] != QLatin1Char('\n'))
                ++j;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment runs to the end of the text.
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n) {
            if (sql[i + 1] == QLatin1Char('"')) {
                const int j = sql.indexOf(QLatin1Char('"'), i + 2);
                // Without a closing quote the colon is copied as an ordinary character further
                // down.
                if (j > 0) {
                    out.names << sql.mid(i + 2, j - i - 2);
                    out.sql += QLatin1Char('?');
                    i = j + 1;
                    continue;
                }
            } else if (isNameChar(sql[i + 1]) && !sql[i + 1].isDigit()) {
                // A name cannot start with a digit, so array bounds such as 1:2 are left as they
                // are.
                int j = i + 1;
                while (j < n && isNameChar(sql[j]))
                    ++j;
                out.names << sql.mid(i + 1, j - i - 1).toUpper();
                out.sql += QLatin1Char('?');
                i = j;
                continue;
            }
        }
        out.sql += c;
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------------------
struct Query::InputMessage {
    // Owns one reference to the built metadata. With no parameters meta stays null and buf empty,
    // and the callers then pass m_inMeta and a null buffer instead.
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buf;
    ~InputMessage()
    {
        if (meta)
            meta->release();
    }
};

Query::Query(Database &db, const QString &sql) : m_db(db)
{
    if (!sql.isEmpty())
        prepare(sql);
}

Query::~Query()
{
    // An exception leaving a destructor would end the program, so a failure while freeing is
    // dropped here.
    try {
        resetStatement();
    } catch (...) {
    }
}

// Drops everything that came from the server but keeps the text, its parsed form and the parameter
// values, so ensurePrepared() can prepare the same statement again on a new session.
void Query::resetStatement()
{
    close();
    fbapi::Status st;
    if (m_inMeta) { m_inMeta->release(); m_inMeta = nullptr; }
    if (m_outMeta) { m_outMeta->release(); m_outMeta = nullptr; }
    if (m_stmt) {
        // A successful free() also releases the interface; only after a failed one is the
        // reference still ours to release. close() works the same way for the cursor.
        m_stmt->free(&st);
        if (st.failed())
            m_stmt->release();
        m_stmt = nullptr;
    }
    m_columns.clear();
    m_layout = MessageLayout();
    m_outBuf.clear();
    m_hasRow = false;
}

// Parameter values survive a change of text, so a value set for the previous statement is bound
// again if the new one uses the same name; clearParams() drops them.
void Query::prepare(const QString &sql)
{
    resetStatement();
    m_text = sql;
    m_raw = false;
    m_parsed = parseNamedParams(sql);
}

void Query::prepareRaw(const QString &sql)
{
    resetStatement();
    m_text = sql;
    m_raw = true;
    // With no names recorded, a raw text in which the server finds parameters is refused by the
    // count check in buildInput().
    m_parsed = ParsedSql{sql, {}};
}

QStringList Query::paramNames() const
{
    QStringList out;
    for (const QString &n : m_parsed.names)
        if (!out.contains(n))
            out << n;
    return out;
}

bool Query::hasParam(const QString &name) const
{
    // Plain markers are stored upper-cased and quoted ones as written, so both spellings are
    // looked up.
    return m_parsed.names.contains(name.toUpper()) || m_parsed.names.contains(name);
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // The exact spelling is the key when the current text has it, otherwise the upper-cased one:
    // "srt_" is stored as "SRT_" for the marker :srt_.
    m_params.insert(m_parsed.names.contains(name) ? name : name.toUpper(), value);
}

void Query::setParams(const QVariantMap &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        setParam(it.key(), it.value());
}

// The upper-cased fallback also finds the value of a quoted marker that was set before its text
// was known. A name without a value gives an invalid QVariant, which binds NULL.
QVariant Query::param(const QString &name) const
{
    auto it = m_params.find(name);
    if (it == m_params.end())
        it = m_params.find(name.toUpper());
    return it == m_params.end() ? QVariant() : *it;
}

void Query::clearParams() { m_params.clear(); }

// Inside a write scope a select has to run in the write transaction to see the scope's own
// uncommitted changes.
Transaction &Query::defaultTransaction()
{
    return m_db.inWriteScope() ? m_db.writeTransaction() : m_db.readTransaction();
}

// Does nothing when the statement is already prepared on the current session. Otherwise it
// prepares the text and fills the metadata, m_columns, m_layout and m_outBuf, which have to
// describe the same statement.
void Query::ensurePrepared(Transaction &tra)
{
    // A statement of an earlier session (one lost and taken up again) is gone with it.
    if (m_stmt && m_stmtSession != m_db.session())
        resetStatement();
    if (m_stmt)
        return;
    if (!m_db.handle())
        throw DbError(Database::notAttachedText());
    fbapi::Status st;
    const QByteArray text = m_parsed.sql.toUtf8();
    // Length 0 tells the client that the text is null-terminated, and 3 is the SQL dialect.
    IStatement *stmt = m_db.handle()->prepare(&st, tra.handle(), 0, text.constData(), 3,
                                              IStatement::PREPARE_PREFETCH_METADATA);
    check(st);
    m_stmt = stmt;
    m_stmtSession = m_db.session();
    m_stmtType = m_stmt->getType(&st);
    check(st);
    m_inMeta = m_stmt->getInputMetadata(&st);
    check(st);
    m_outMeta = m_stmt->getOutputMetadata(&st);
    check(st);
    const unsigned cnt = m_outMeta->getCount(&st);
    check(st);
    m_columns.clear();
    m_layout = MessageLayout();
    m_columns.reserve(cnt);
    for (unsigned i = 0; i < cnt; ++i) {
        MessageLayout::Column oc;
        // The lowest bit of a Firebird type code only says that the column may be null; it is
        // cleared so that the code compares equal to the SQL_ constants. Nullability is read
        // separately below.
        oc.type = m_outMeta->getType(&st, i) & ~1u;
        oc.offset = m_outMeta->getOffset(&st, i);
        oc.nullOffset = m_outMeta->getNullOffset(&st, i);
        oc.length = m_outMeta->getLength(&st, i);
        oc.scale = m_outMeta->getScale(&st, i);
        oc.charset = m_outMeta->getCharSet(&st, i);
        oc.subType = unsigned(m_outMeta->getSubType(&st, i));
        ColumnInfo ci;
        ci.name = QString::fromUtf8(m_outMeta->getAlias(&st, i));
        if (ci.name.isEmpty())
            ci.name = QString::fromUtf8(m_outMeta->getField(&st, i));
        ci.relation = QString::fromUtf8(m_outMeta->getRelation(&st, i));
        ci.nullable = m_outMeta->isNullable(&st, i);
        check(st);
        ci.type = typeOf(oc.type, oc.scale, oc.subType);
        // Text length is in bytes and is turned into characters; a decimal scale is negative, so
        // -2 becomes a size of 2.
        if (ci.type == FieldType::String)
            ci.size = int(oc.length) / charsPerByte(oc.charset);
        else if (ci.type == FieldType::Decimal)
            ci.size = -oc.scale;
        m_layout.m_cols.push_back(oc);
        m_columns.push_back(ci);
    }
    const unsigned len = m_outMeta->getMessageLength(&st);
    check(st);
    // One buffer serves the whole statement: each fetch overwrites the previous row, so a reader
    // that keeps a row has to copy or pack it first.
    m_outBuf.assign(len, 0);
    m_layout.m_length = len;
}

namespace {

// A VARYING value is a two-byte length followed by the bytes, with no terminator.
void putString(unsigned char *p, const QByteArray &b)
{
    const ISC_USHORT l = ISC_USHORT(b.size());
    std::memcpy(p, &l, sizeof l);
    std::memcpy(p + sizeof l, b.constData(), size_t(b.size()));
}

ISC_DATE encodeDate(const QDate &d) { return ISC_DATE(kFbEpoch.daysTo(d)); }

// ISC_TIME counts tenths of a millisecond: 00:00:01.500 is 1500 ms and is stored as 15000.
ISC_TIME encodeTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

}

// Works in two passes. The first describes each value's type and length to a metadata builder; the
// second writes the values, because the offsets are known only once the builder has produced the
// final metadata. When there are no parameters msg stays empty.
void Query::buildInput(InputMessage &msg, Transaction &tra)
{
    fbapi::Status st;
    const unsigned cnt = m_inMeta->getCount(&st);
    check(st);
    if (cnt == 0)
        return;
    // Values are bound by position, so the counts must agree; a name used twice counts twice.
    if (cnt != unsigned(m_parsed.names.size()))
        throw DbError(QStringLiteral("The statement has %1 parameters, %2 named").arg(cnt).arg(m_parsed.names.size()));

    // The message describes each value as we hold it; the server converts it to the
    // parameter's own type (and refuses what does not fit).
    IMetadataBuilder *b = m_inMeta->getBuilder(&st);
    check(st);
    std::vector<QVariant> vals(cnt);
    // Text is encoded in the first pass because its byte length goes into the metadata; the bytes
    // wait here for the second pass.
    std::vector<QByteArray> texts(cnt);
    for (unsigned i = 0; i < cnt; ++i) {
        QVariant v = param(m_parsed.names[int(i)]);
        const unsigned declared = m_inMeta->getType(&st, i) & ~1u;
        // Qt 6 no longer calls a variant holding an invalid date null; such a date
        // means "no date" and must not reach the table as the engine's day zero.
        const int id = v.metaType().id();
        const bool noDate = (id == QMetaType::QDate && !v.toDate().isValid())
            || (id == QMetaType::QDateTime && !v.toDateTime().isValid())
            || (id == QMetaType::QTime && !v.toTime().isValid());
        if (v.isNull() || !v.isValid() || noDate) {
            vals[i] = QVariant();
            continue;   // keep the declared type, send NULL
        }
        if (declared == SQL_BLOB) {
            b->setType(&st, i, SQL_BLOB);
            b->setCharSet(&st, i, 4);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::LongLong:
            case QMetaType::Long:
                // The builder starts from the parameter's declared description, so the scale must
                // be reset: for a parameter declared with scale -2, an integer 5 would otherwise
                // be read as 0.05.
                b->setType(&st, i, SQL_INT64);
                b->setLength(&st, i, sizeof(ISC_INT64));
                b->setScale(&st, i, 0);
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                b->setType(&st, i, SQL_INT64);
                b->setLength(&st, i, sizeof(ISC_INT64));
                b->setScale(&st, i, 0);
                v = QVariant(qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                b->setType(&st, i, SQL_DOUBLE);
                b->setLength(&st, i, sizeof(double));
                b->setScale(&st, i, 0);
                break;
            case QMetaType::Bool:
                b->setType(&st, i, SQL_BOOLEAN);
                b->setLength(&st, i, 1);
                break;
            case QMetaType::QDate:
                b->setType(&st, i, SQL_TYPE_DATE);
                b->setLength(&st, i, sizeof(ISC_DATE));
                break;
            case QMetaType::QTime:
                b->setType(&st, i, SQL_TYPE_TIME);
                b->setLength(&st, i, sizeof(ISC_TIME));
                break;
            case QMetaType::QDateTime:
                b->setType(&st, i, SQL_TIMESTAMP);
                b->setLength(&st, i, sizeof(ISC_TIMESTAMP));
                break;
            case QMetaType::QByteArray:
                texts[i] = v.toByteArray();
                b->setType(&st, i, SQL_VARYING);
                b->setCharSet(&st, i, 1);   // OCTETS
                // The declared length is at least 1 even for an empty value; the length prefix
                // written later says 0, so it stays an empty value and does not become NULL.
                b->setLength(&st, i, unsigned(qMax<qsizetype>(1, texts[i].size())));
                break;
            default:
                if (v.metaType() == QMetaType::fromType<Decimal>()) {
                    const Decimal d = v.value<Decimal>();
                    // The unscaled units travel with the value's own scale: 12.34 goes as 1234
                    // with scale -2, so nothing passes through floating point.
                    b->setType(&st, i, SQL_INT64);
                    b->setLength(&st, i, sizeof(ISC_INT64));
                    b->setScale(&st, i, -d.scale());
                } else {
                    texts[i] = v.toString().toUtf8();
                    b->setType(&st, i, SQL_VARYING);
                    b->setCharSet(&st, i, 4);   // UTF8
                    b->setLength(&st, i, unsigned(qMax<qsizetype>(1, texts[i].size())));
                    v = QVariant(QString());    // marks "text" below
                }
            }
        }
        check(st);
        vals[i] = v;
    }
    msg.meta = b->getMetadata(&st);
    // Released before the check, so a failed getMetadata() does not leave the builder behind.
    b->release();
    check(st);
    msg.buf.assign(msg.meta->getMessageLength(&st), 0);
    check(st);
    for (unsigned i = 0; i < cnt; ++i) {
        // Offsets must come from the built metadata; those of m_inMeta belong to the declared
        // types and no longer fit.
        unsigned char *p = msg.buf.data() + msg.meta->getOffset(&st, i);
        short *nul = reinterpret_cast<short *>(msg.buf.data() + msg.meta->getNullOffset(&st, i));
        const unsigned type = msg.meta->getType(&st, i) & ~1u;
        check(st);
        const QVariant &v = vals[i];
        // Only the invalid QVariant left by the first pass means NULL. The marker of a text is a
        // valid QVariant whose bytes are in texts[i], so empty text is still sent as text.
        if (!v.isValid()) {
            *nul = -1;
            continue;
        }
        *nul = 0;
        switch (type) {
        case SQL_INT64: {
            ISC_INT64 x = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().units()
                                                                        : v.toLongLong();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN: *p = v.toBool() ? 1 : 0; break;
        case SQL_TYPE_DATE: {
            const ISC_DATE x = encodeDate(v.toDate());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME x = encodeTime(v.toTime());
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            // Date and time are taken as the QDateTime shows them, with no conversion between time
            // zones.
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_VARYING: putString(p, texts[i]); break;
        case SQL_BLOB: {
            const QVariant orig = param(m_parsed.names[int(i)]);
            // A byte array is stored as it is; any other value is stored as its text in UTF-8.
            const QByteArray data = orig.metaType().id() == QMetaType::QByteArray ? orig.toByteArray()
                                                                                 : orig.toString().toUtf8();
            ISC_QUAD id{};
            // The message carries only the blob's id, so the blob is created and filled first, in
            // the same transaction the statement will run in.
            IBlob *blob = m_db.handle()->createBlob(&st, tra.handle(), &id, 0, nullptr);
            check(st);
            // A segment's length is limited to 16 bits, hence the pieces: 70000 bytes go as 32768,
            // 32768 and 4464. Empty data writes no segment and gives an empty blob, not NULL.
            for (qsizetype off = 0; off < data.size(); off += 32768) {
                const unsigned len = unsigned(qMin<qsizetype>(32768, data.size() - off));
                blob->putSegment(&st, len, data.constData() + off);
                if (st.failed()) {
                    // The error is copied first and the cancel gets its own status, so discarding
                    // the half-written blob cannot replace the error that is reported.
                    DbError e = st.error();
                    fbapi::Status s2;
                    blob->cancel(&s2);
                    throw e;
                }
            }
            blob->close(&st);
            check(st);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            break;
        }
    }
}

void Query::open(Transaction *tra)
{
    close();
    // In the session's own read transaction a select that met a lost session is run
    // again once the session is back.
    if (!tra || tra == &m_db.readTransaction()) {
        m_db.ensureSession();
        // openIn() may run more than once here, so it keeps nothing from a failed attempt: it
        // prepares again if the session has changed and builds the input message anew. A
        // transaction other than the read one gets a single attempt.
        m_db.retryAfterLoss([&] { openIn(tra); });
        return;
    }
    openIn(tra);
}

void Query::openIn(Transaction *tra)
{
    try {
        Transaction &t = tra ? *tra : defaultTransaction();
        ensurePrepared(t);
        InputMessage in;
        buildInput(in, t);
        fbapi::Status st;
        IResultSet *rs = m_stmt->openCursor(&st, t.handle(), in.meta ? in.meta : m_inMeta,
                                            in.buf.empty() ? nullptr : in.buf.data(), m_outMeta, 0);
        check(st);
        // The members are set only after the check, so a failed open leaves the query without a
        // cursor.
        m_cursor = rs;
        m_tra = &t;
        m_hasRow = false;
    } catch (DbError &e) {
        // Errors raised on this side, such as a wrong parameter count, say nothing about the
        // connection and are passed on without being noted.
        if (e.isServerError())
            m_db.noteFailure(e, DbError::Operation::Read);
        throw;
    }
}

bool Query::next()
{
    if (!m_cursor)
        return false;
    // One status object serves every fetch of the cursor (each is an allocation).
    if (!m_fetchStatus)
        m_fetchStatus = std::make_unique<fbapi::Status>();
    fbapi::Status &st = *m_fetchStatus;
    st.reset();
    const int r = m_cursor->fetchNext(&st, m_outBuf.data());
    if (st.failed()) {
        // The error is copied before the cursor is closed. After a failed fetch the query is no
        // longer open, and a further next() returns false.
        DbError e = st.error();
        m_db.noteFailure(e, DbError::Operation::Read);
        close();
        throw e;
    }
    // At the end of the rows the cursor stays open until close(), but value() gives invalid
    // QVariants from here on.
    m_hasRow = r == IStatus::RESULT_OK;
    return m_hasRow;
}

// Ends the cursor only; the prepared statement stays and can be opened again without another
// prepare.
void Query::close()
{
    if (m_cursor) {
        fbapi::Status st;
        m_cursor->close(&st);
        if (st.failed())
            m_cursor->release();
        m_cursor = nullptr;
    }
    m_hasRow = false;
}

bool Query::isUpdateOrDelete() const
{
    return m_stmt && (m_stmtType == isc_info_sql_stmt_update || m_stmtType == isc_info_sql_stmt_delete);
}

void Query::execute(Transaction *tra)
{
    close();
    // Reset first, so a run that fails does not leave the count of the previous one.
    m_rowsAffected = -1;
    // One body serves both cases: the caller's transaction, or the write transaction that
    // inWrite() supplies.
    auto run = [&](Transaction &t) {
        ensurePrepared(t);
        InputMessage in;
        buildInput(in, t);
        fbapi::Status st;
        const bool hasOut = !m_columns.empty();
        if (m_stmtType == isc_info_sql_stmt_select || m_stmtType == isc_info_sql_stmt_select_for_upd) {
            // A select run as a command: the first row becomes the result.
            IResultSet *rs = m_stmt->openCursor(&st, t.handle(), in.meta ? in.meta : m_inMeta,
                                                in.buf.empty() ? nullptr : in.buf.data(), m_outMeta, 0);
            check(st);
            const int r = rs->fetchNext(&st, m_outBuf.data());
            // The error is saved before the cursor is closed, and closing uses a second status, so
            // the cursor is closed on both paths and the fetch error is the one thrown.
            DbError e = st.failed() ? st.error() : DbError(QString());
            const bool failed = st.failed();
            fbapi::Status s2;
            rs->close(&s2);
            if (failed)
                throw e;
            m_hasRow = r == IStatus::RESULT_OK;
            m_tra = &t;
            return;
        }
        // Output values land in the same buffer as fetched rows, so value() reads them in the same
        // way.
        m_stmt->execute(&st, t.handle(), in.meta ? in.meta : m_inMeta,
                        in.buf.empty() ? nullptr : in.buf.data(), hasOut ? m_outMeta : nullptr,
                        hasOut ? m_outBuf.data() : nullptr);
        check(st);
        m_hasRow = hasOut;
        m_tra = &t;
        m_rowsAffected = qint64(m_stmt->getAffectedRecords(&st));
        // The statement has already run at this point; failing to get the count only makes it
        // unknown.
        if (st.failed())
            m_rowsAffected = -1;
    };
    try {
        if (tra)
            run(*tra);
        else
            m_db.inWrite(run);
    } catch (DbError &e) {
        // A select run as a command reads; everything else a command runs writes.
        const bool reads = m_stmt && (m_stmtType == isc_info_sql_stmt_select
                                      || m_stmtType == isc_info_sql_stmt_select_for_upd);
        if (e.isServerError())
            m_db.noteFailure(e, reads ? DbError::Operation::Read : DbError::Operation::Write);
        throw;
    }
}

int Query::columnCount() const { return int(m_columns.size()); }

const std::vector<ColumnInfo> &Query::columns() const { return m_columns; }

// When several columns share a name the first one wins.
int Query::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A column out of range, or no current row, counts as null here, while value() throws for a bad
// index.
bool Query::isNull(int column) const
{
    if (!m_hasRow || column < 0 || column >= m_layout.count())
        return true;
    return m_layout.isNull(column, m_outBuf.data());
}

QVariant Query::value(int column) const
{
    if (column < 0 || column >= m_layout.count())
        throw DbError(QStringLiteral("No column %1 in the result").arg(column));
    if (!m_hasRow)
        return {};
    return readColumn(column);
}

QVariant Query::value(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No column %1 in the result").arg(name));
    return value(i);
}

// The caller provides room for one value per column and must be on a row, since m_hasRow is not
// checked here. Blobs are fetched from the server along the way.
void Query::readRow(QVariant *out, TextBlocks *texts) const
{
    for (int i = 0; i < m_layout.count(); ++i)
        out[i] = readColumn(i, texts);
}

bool MessageLayout::isBlob(int i) const { return m_cols[size_t(i)].type == SQL_BLOB; }

// The source offsets are kept beside the new ones, so pack() can read from the original message.
// For an INTEGER, a UTF-8 VARCHAR(60) and a BIGINT the null bits take 1 byte, the integers lie at
// 1 and 5, m_length is 13, and the largest row is 13 + 2 + 240 = 255 bytes.
MessageLayout MessageLayout::packed() const
{
    MessageLayout out;
    out.m_cols = m_cols;
    out.m_packed = true;
    size_t at = (m_cols.size() + 7) / 8;
    size_t texts = 0;
    for (Column &c : out.m_cols) {
        c.srcOffset = c.offset;
        c.srcNullOffset = c.nullOffset;
        // A CHAR of raw bytes (charset 1) stays among the fixed values, because a trailing 0x20
        // there is data and may not be trimmed as padding.
        c.text = c.type == SQL_VARYING || (c.type == SQL_TEXT && c.charset != 1);
        if (c.text) {
            c.offset = 0;
            texts += sizeof(ISC_USHORT) + c.length;
        } else {
            c.offset = unsigned(at);
            at += c.length;
        }
    }
    out.m_length = at;
    out.m_maxPacked = at + texts;
    return out;
}

// Call it on a layout made by packed(), with maxPacked() bytes at out. The fixed slot of a null
// column is left unwritten, so packed rows cannot be compared byte by byte.
size_t MessageLayout::pack(const unsigned char *msg, unsigned char *out) const
{
    std::memset(out, 0, (m_cols.size() + 7) / 8);
    size_t end = m_length;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const Column &c = m_cols[i];
        const unsigned char *src = msg + c.srcOffset;
        short nul;
        std::memcpy(&nul, msg + c.srcNullOffset, sizeof nul);
        if (nul) {
            // Column 10 is bit 2 of byte 1.
            out[i >> 3] |= (unsigned char)(1u << (i & 7));
            continue;
        }
        if (!c.text) {
            std::memcpy(out + c.offset, src, c.length);
            continue;
        }
        ISC_USHORT len;
        if (c.type == SQL_VARYING) {
            std::memcpy(&len, src, sizeof len);
            src += sizeof len;
        } else {
            len = ISC_USHORT(c.length);
            while (len > 0 && src[len - 1] == ' ')
                --len;
        }
        std::memcpy(out + end, &len, sizeof len);
        std::memcpy(out + end + sizeof len, src, len);
        end += sizeof len + len;
    }
    return end;
}

// Serves plain messages and packed rows alike. Values are read with memcpy because packed rows
// place them without alignment. Blobs end in the default branch, so readColumn() handles them
// before coming here.
QVariant MessageLayout::decode(int i, const unsigned char *msg, TextBlocks *texts) const
{
    const Column &c = m_cols[size_t(i)];
    const unsigned char *p = msg + c.offset;
    if (isNull(i, msg))
        return {};
    if (c.text) {
        // Past the texts before it that are not null.
        p = msg + m_length;
        ISC_USHORT len;
        // Packed texts have no stored offsets, so the earlier ones are stepped over by their
        // lengths; null ones take no room. With "ab", a null and "x", the third text starts 4
        // bytes after m_length.
        for (int j = 0; j < i; ++j)
            if (m_cols[size_t(j)].text && !isNull(j, msg)) {
                std::memcpy(&len, p, sizeof len);
                p += sizeof len + len;
            }
        std::memcpy(&len, p, sizeof len);
        const char *s = reinterpret_cast<const char *>(p + sizeof len);
        if (c.charset == 1)
            return QByteArray(s, len);
        return texts ? texts->fromUtf8(s, len) : fromUtf8Exact(s, len);
    }
    switch (c.type) {
    case SQL_TEXT: {
        int len = int(c.length);
        const char *s = reinterpret_cast<const char *>(p);
        if (c.charset == 1)   // OCTETS: bytes as they are
            return QByteArray(s, len);
        while (len > 0 && s[len - 1] == ' ')
            --len;
        return texts ? texts->fromUtf8(s, len) : fromUtf8Exact(s, len);
    }
    case SQL_VARYING: {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        const char *s = reinterpret_cast<const char *>(p + sizeof len);
        if (c.charset == 1)
            return QByteArray(s, len);
        return texts ? texts->fromUtf8(s, len) : fromUtf8Exact(s, len);
    }
    case SQL_SHORT: {
        ISC_SHORT x;
        std::memcpy(&x, p, sizeof x);
        // A stored 1234 with scale -2 becomes the Decimal 12.34; without a scale the value stays
        // an int.
        return c.scale < 0 ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(int(x));
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, p, sizeof x);
        return c.scale < 0 ? QVariant::fromValue(Decimal(x, -c.scale)) : QVariant(int(x));
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof x);
        return QVariant::fromValue(Decimal(x, -c.scale));
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        return double(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof x);
        return x;
    }
    case SQL_BOOLEAN: return bool(*p);
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return kFbEpoch.addDays(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        // QTime holds whole milliseconds, so the last digit is dropped: 15007 reads as 1500 ms.
        return QTime::fromMSecsSinceStartOfDay(int(t / 10));
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        // No time zone is given, so the stored date and time are taken as local time.
        return QDateTime(kFbEpoch.addDays(ts.timestamp_date),
                         QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    default:
        return {};
    }
}

// Blob values are fetched over the connection at the moment of the call; other columns and nulls
// come from the buffer alone.
QVariant Query::readColumn(int i, TextBlocks *texts) const
{
    if (!m_layout.isBlob(i) || m_layout.isNull(i, m_outBuf.data()))
        return m_layout.decode(i, m_outBuf.data(), texts);
    const MessageLayout::Column &c = m_layout.m_cols[size_t(i)];
    const unsigned char *p = m_outBuf.data() + c.offset;
    ISC_QUAD id;
    std::memcpy(&id, p, sizeof id);
    // The row holds only the blob's id, which can be opened only while the transaction that read
    // it is active.
    if (!m_tra || !m_tra->isActive())
        throw DbError(QStringLiteral("The transaction of a blob has ended"));
    fbapi::Status st;
    IBlob *blob = m_db.handle()->openBlob(&st, m_tra->handle(), &id, 0, nullptr);
    st.check();
    QByteArray data;
    char buf[32768];
    for (;;) {
        unsigned got = 0;
        // A segment longer than the buffer arrives in parts over several calls; got says how much
        // is valid each time, and appending the parts restores the whole.
        const int r = blob->getSegment(&st, sizeof buf, buf, &got);
        if (st.failed()) {
            DbError e = st.error();
            fbapi::Status s2;
            blob->close(&s2);
            throw e;
        }
        if (r == IStatus::RESULT_NO_DATA)
            break;
        data.append(buf, got);
    }
    blob->close(&st);
    // Subtype 1 is text and is decoded as UTF-8; other subtypes come back as raw bytes.
    if (c.subType == 1)
        return QString::fromUtf8(data);
    return data;
}
