#pragma once
// A SQL statement with named parameters (":NAME", repeated names allowed; literals,
// quoted names and comments are left alone) and typed results.
//
// Values are QVariant: NUMERIC/DECIMAL and BIGINT come back as Decimal (exact),
// INTEGER/SMALLINT as int, DOUBLE/FLOAT as double, DATE as QDate, TIMESTAMP as
// QDateTime, TIME as QTime, BOOLEAN as bool, CHAR/VARCHAR/text BLOB as QString (CHAR
// trimmed on the right, empty text stays empty), binary BLOB as QByteArray; NULL is an
// invalid QVariant. Parameters take the same kinds; a null or invalid QVariant binds
// NULL, an empty QString binds an empty string.
//
//     Query q(db);
//     q.prepare("select NMR, NAM from S_REG_SEL(:SRT_)");
//     q.setParam("SRT_", 1);
//     q.open();                         // read transaction
//     while (q.next()) use(q.value("NAM"));
//
//     Query u(db, "update S_OFF set ORG = :ORG");
//     u.setParam("ORG", text);
//     u.execute();                      // write transaction, committed at once
#include "platform/common/decimal.h"
#include "platform/db/database.h"
#include <QStringConverter>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <memory>
#include <vector>

namespace Firebird { class IStatement; class IResultSet; class IMessageMetadata; }
namespace fbapi { class Status; }

// Kinds of a result column or parameter as the data layer sees them.
enum class FieldType { Unknown, String, Integer, Decimal, Float, Boolean, Date, Time, DateTime, Memo, Blob };

struct ColumnInfo {
    QString name;        // alias (the column's name as the select returns it)
    FieldType type = FieldType::Unknown;
    int size = 0;        // characters of a text column, decimals of a Decimal column
    bool nullable = true;
    QString relation;    // table the column comes from, when the server knows it
};

// Splits ":NAME" markers out of sql: returns the text with "?" in their place and
// the names in order of appearance (upper-cased unless quoted as :"Name").
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql parseNamedParams(const QString &sql);

// Texts of many cached rows kept in shared blocks: each string refers into a block,
// counted like any shared QString, so a text costs no allocation of its own. A block
// is freed when the store and the last of its strings let go of it; changing such a
// string copies it first, as for any shared string.
class TextBlocks {
public:
    TextBlocks() = default;
    ~TextBlocks() { clear(); }
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;
    // The UTF-8 text s of len bytes as a string in the current block.
    QString fromUtf8(const char *s, qsizetype len);
    void clear();                       // the store lets go of its block

private:
    using Block = QTypedArrayData<char16_t>;
    Block *m_block = nullptr;
    char16_t *m_next = nullptr;
    qsizetype m_free = 0;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Where each column of a select's row message lies, and how it reads as a value:
// readers that keep the client's row messages (DataSet) decode a value only when it
// is asked for, as value() would give it. A blob column holds only the blob's id,
// readable while the cursor's transaction lasts: such a column is decoded at once.
//
// A message reserves every text's full width (a VARCHAR(60) in UTF-8 takes 242 bytes
// however short its text) and two bytes for each null flag. A reader that keeps many
// rows keeps them packed: packed() gives the layout of such rows, pack() packs one
// message into it. A packed row has a bit per null flag, the fixed-size values, then
// the texts that are not null, one after another, each at its own length (a CHAR
// without its trailing blanks).
class MessageLayout {
public:
    struct Column {
        unsigned type, offset, nullOffset, length;
        int scale;
        unsigned charset;
        unsigned subType;
        bool text = false;                  // packed: among the texts after the fixed part
        unsigned srcOffset = 0, srcNullOffset = 0;   // packed: where the message has it
    };
    int count() const { return int(m_cols.size()); }
    size_t length() const { return m_length; }
    bool isBlob(int i) const;
    bool isNull(int i, const unsigned char *msg) const
    {
        if (m_packed)
            return (msg[size_t(i) >> 3] >> (i & 7)) & 1;
        short n;
        std::memcpy(&n, msg + m_cols[size_t(i)].nullOffset, sizeof n);
        return n != 0;
    }
    // Column i of msg (not a blob); with texts, a string is kept in its shared blocks.
    QVariant decode(int i, const unsigned char *msg, TextBlocks *texts = nullptr) const;

    MessageLayout packed() const;
    // Of a packed layout: the most bytes a row takes, and msg (laid out as the layout
    // it was made from) packed into out; returns the bytes written.
    size_t maxPacked() const { return m_maxPacked; }
    size_t pack(const unsigned char *msg, unsigned char *out) const;

private:
    friend class Query;
    std::vector<Column> m_cols;
    size_t m_length = 0;                    // packed: the null bits and fixed values
    size_t m_maxPacked = 0;
    bool m_packed = false;
};

class Query {
public:
    explicit Query(Database &db, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Sets the text (closes an open cursor; the statement is prepared on first use).
    void prepare(const QString &sql);
    // Sets a text sent as it stands (":name" not taken as parameters): DDL, PSQL.
    void prepareRaw(const QString &sql);
    QString sql() const { return m_text; }
    QStringList paramNames() const;          // distinct, in order of appearance
    bool hasParam(const QString &name) const;
    // Unknown names are ignored (one value bag can serve several statements).
    void setParam(const QString &name, const QVariant &value);
    void setParams(const QVariantMap &values);
    QVariant param(const QString &name) const;
    void clearParams();

    // Runs a select in the given transaction (default: the session's read
    // transaction, or the write transaction inside a WriteScope).
    void open(Transaction *tra = nullptr);
    bool next();                             // fetches the next row; false at the end
    bool isOpen() const { return m_cursor != nullptr; }
    void close();

    // Runs a non-select (insert/update/delete/execute procedure/DDL). Without a
    // transaction it runs in the write transaction, committed at once (or joining a
    // WriteScope). EXECUTE PROCEDURE outputs and RETURNING values are then readable
    // through value().
    void execute(Transaction *tra = nullptr);
    // Rows changed by the last execute() (insert/update/delete), -1 when unknown.
    qint64 rowsAffected() const { return m_rowsAffected; }
    // True for a prepared UPDATE or DELETE (not a procedure call): its rowsAffected()
    // tells whether the rows it aimed at were there.
    bool isUpdateOrDelete() const;

    int columnCount() const;
    const std::vector<ColumnInfo> &columns() const;  // valid after prepare-on-use
    int columnIndex(const QString &name) const;     // -1 when absent (case-insensitive)
    QVariant value(int column) const;
    QVariant value(const QString &name) const;      // DbError for an unknown name
    bool isNull(int column) const;
    // Fills out with the current row's values (one per column); for bulk readers.
    // With texts, the row's strings are kept in its shared blocks.
    void readRow(QVariant *out, TextBlocks *texts = nullptr) const;
    // The current row's message as fetched, laid out as layout() says (valid after
    // prepare-on-use); for readers that keep messages and decode later.
    const unsigned char *message() const { return m_outBuf.data(); }
    const MessageLayout &layout() const { return m_layout; }

    Database &database() const { return m_db; }

private:
    void ensurePrepared(Transaction &tra);
    void openIn(Transaction *tra);
    struct InputMessage;
    void buildInput(InputMessage &msg, Transaction &tra);
    Transaction &defaultTransaction();

    Database &m_db;
    QString m_text;
    ParsedSql m_parsed;
    QVariantMap m_params;
    void resetStatement();
    QVariant readColumn(int i, TextBlocks *texts = nullptr) const;
    Transaction *m_tra = nullptr;           // where the statement was last run
    bool m_raw = false;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    std::unique_ptr<fbapi::Status> m_fetchStatus;
    Firebird::IMessageMetadata *m_inMeta = nullptr;
    Firebird::IMessageMetadata *m_outMeta = nullptr;
    std::vector<ColumnInfo> m_columns;
    MessageLayout m_layout;
    std::vector<unsigned char> m_outBuf;
    bool m_hasRow = false;
    qint64 m_rowsAffected = -1;
    unsigned m_stmtType = 0;
    quint64 m_stmtSession = 0;              // the attachment the statement was prepared on
};
