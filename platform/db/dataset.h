#pragma once
// The data layer's dataset: cached rows of a select (or, in MemTable, of rows kept in
// memory), a current row, fields by name, the states Inactive/Browse/Edit/Insert,
// calculated fields, hooks and master-detail.
//
// SQL datasets read through the session's read transaction and write every posted
// change through the write transaction, committed at once (or inside an active
// WriteScope). After a post the row is read again through the refresh statement
// (a "_REF" procedure) when one is set. Insert/update/delete statements take their
// parameters by field name (":NMR") and old values as ":OLD_NMR"; the statements of
// a table's columns are generated from one declaration, setTable(TableColumns).
// An UPDATE or DELETE that changes no row fails (see post()). A dataset with a
// declared table never writes over another user's work: its update or delete first
// reads the row's declared columns in the write transaction, locked there (as the
// refresh statement reads them, where there is one), and is refused, naming what
// changed, when they no longer hold what the dataset read.
//
//     DataSet ds(db);
//     ds.setSelectSql("select * from PASPO_SEL(:STS_)");
//     ds.setRefreshSql("select * from PASPO_REF(:INS)");
//     ds.setTable({"PASPO", {"INS"}, {"FM", "IM", "OT", ...}});
//     ds.setParam("STS_", QVariant());
//     ds.open();
//     ds.edit(); ds.setValue("FM", "Иванов"); ds.post();   // committed now
//
// A fetched row keeps the client's row message, packed (its texts at their own
// length); a value is decoded from it each time it is read (a grid reads only the
// rows it shows) and held only once the row is edited. The calculated fields
// (addCalcField before open) are filled by onCalcFields when one of them is first
// read for that row; again for the edited row after each field change.
#include "platform/db/query.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class DataSet;
class DataSource;

class Field {
public:
    enum Kind { Data, Calculated };

    const QString &name() const { return m_name; }
    FieldType type() const { return m_type; }
    // Characters of a text field (for a column of the select: the column's own width,
    // which a value set in code may not exceed), decimals of a Decimal.
    int size() const { return m_size; }
    // Digits a number field holds before its decimal comma where the program knows
    // them better than the column's type (a rate kept in a wide numeric column); 0
    // unknown. Grids size the field's columns for it.
    int wholeDigits() const { return m_wholeDigits; }
    Kind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == Calculated; }
    int index() const { return m_index; }
    DataSet &dataSet() const { return *m_ds; }

    // The value in the active row (the edit buffer while editing).
    QVariant value() const;
    // Only in Edit/Insert (or for calculated fields inside onCalcFields); the value is
    // converted to the field's type (text "" to a non-text field gives null). A text
    // longer than the column holds is refused (DbError naming the field), never cut.
    void setValue(const QVariant &v);
    void clear() { setValue(QVariant()); }
    bool isNull() const;
    // The value before the current edit (the posted value), null in Insert.
    QVariant oldValue() const;

    QString asString() const;          // null gives ""; Decimal with '.', date dd.MM.yyyy
    int asInteger() const;             // null gives 0
    Decimal asDecimal() const;         // null gives 0
    double asFloat() const;            // for display helpers only
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    // Text for grids and captions: onGetText when set; else Decimal with ',' and its
    // scale, dates dd.MM.yyyy, date-times dd.MM.yyyy hh:mm, booleans "True"/"False".
    QString displayText() const;
    std::function<QString(const Field &)> onGetText;

    bool required = false;             // post refuses a null (DbError)
    bool readOnly = false;             // setValue refuses
    QString displayLabel;              // caption; empty = name
    // The widest text a field of figures shows (an amount the program formats as
    // text: as many digits as the amount's editor takes); empty where its type says
    // it (a number, a date) or it holds no figures. Grids size its columns for it.
    QString widestText;

private:
    friend class DataSet;
    Field(DataSet *ds, int index, QString name, FieldType type, int size, Kind kind)
        : m_ds(ds), m_index(index), m_name(std::move(name)), m_type(type), m_size(size), m_kind(kind) {}
    DataSet *m_ds;
    int m_index;
    QString m_name;
    FieldType m_type;
    int m_size;
    Kind m_kind;
    int m_width = 0;                   // the column's width on the server, 0 unknown
    int m_wholeDigits = 0;
};

// The columns a dataset writes to one table, declared once; DataSet::setTable makes
// the insert, update and delete statements from it:
//     insert into PASPO (INS, FM, ...) values (:INS, :FM, ...)
//     update PASPO set FM = :FM, ... where INS = :OLD_INS
//     delete from PASPO where INS = :OLD_INS
// keys name the row and are not changed by an update; a table without keys holds one
// row (its update has no condition; no insert or delete). UpdateOnly: only the update
// statement (a list whose rows are added and removed elsewhere).
struct TableColumns {
    enum Writes { All, UpdateOnly };
    QString table;
    QStringList keys;
    QStringList columns;               // the written columns apart from the keys
    Writes writes = All;
};

// Converts v to the representation of a field of type t (see Field::setValue).
QVariant coerceToFieldType(const QVariant &v, FieldType t, int size);

class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    using Bookmark = quint64;            // 0 is no bookmark
    using Hook = std::function<void(DataSet &)>;

    explicit DataSet(Database &db, QObject *parent = nullptr);
    ~DataSet() override;

    Database *database() const { return m_db; }

    // --- statements -------------------------------------------------------------
    void setSelectSql(const QString &sql);
    QString selectSql() const { return m_selectSql; }
    void setRefreshSql(const QString &sql);          // one row by key (a "_REF")
    // Columns the select joins from elsewhere (a rate of the row's tariff, the
    // employee's birth date) as the edited row's values give them: a select of one
    // row whose parameters name fields of the row (":TAR"). While a row is edited,
    // a change of one of those fields reads the statement again and puts its columns
    // into the fields of the same name, so that a new row, which the select never
    // read, and a changed one compute their calculated fields from what they hold
    // now. No row found: the columns are null.
    void setDerivedSql(const QString &sql);
    void setInsertSql(const QString &sql);
    void setUpdateSql(const QString &sql);
    void setDeleteSql(const QString &sql);
    // Declares the written table and makes its statements (replacing any given ones).
    // A column named twice is refused here (DbError naming it); at open, a column
    // that is not a field of the dataset or not a stored column of the table is
    // refused, naming it, before any row is written.
    void setTable(const TableColumns &t);
    const TableColumns &table() const { return m_tableDecl; }
    QString insertSql() const { return m_insertSql; }
    QString updateSql() const { return m_updateSql; }
    QString deleteSql() const { return m_deleteSql; }

    // Parameters of the select ("STS_" for ":STS_"); kept across reopen.
    void setParam(const QString &name, const QVariant &v);
    QVariant param(const QString &name) const;
    void clearParams();

    // Master-detail: the select's ":MAS_<column>" parameters take the master's
    // current <column>; the detail reopens when the master scrolls, posts or
    // reopens, and closes when the master closes.
    void setMasterSource(DataSource *master);
    DataSource *masterSource() const { return m_master; }

    // --- fields -----------------------------------------------------------------
    // Adds a calculated field (before open); type String with size = width, Decimal
    // with size = decimals, Integer, Boolean, Float, Date, DateTime.
    Field *addCalcField(const QString &name, FieldType type, int size = 0);
    // Declares a data field before open (its settings then survive reopen); open
    // fails when the select does not return it.
    Field *declareField(const QString &name, FieldType type, int size = 0);
    // Fixes the width of a text field (display only; the server checks real widths).
    // May be called before open.
    void setFieldSize(const QString &name, int size);
    // Sets Field::wholeDigits (kept over reopen); may be called before open.
    void setWholeDigits(const QString &name, int digits);
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int i) const { return m_fields[size_t(i)].get(); }
    Field *findField(const QString &name) const;     // case-insensitive; nullptr
    Field *fieldByName(const QString &name) const;   // DbError when absent
    QStringList fieldNames() const;
    QVariant value(const QString &name) const { return fieldByName(name)->value(); }
    void setValue(const QString &name, const QVariant &v) { fieldByName(name)->setValue(v); }

    // --- open / state -------------------------------------------------------------
    void open();
    void close();
    void reopen();                        // keeps the current row by key when possible
    // Whether a lost session left the list unread: its open (or reopen) failed with
    // the session gone, and nothing closed it since.
    bool isUnreadByLoss() const { return m_unreadByLoss; }
    // Once the session of `db` is taken up again: every list of it that the loss left
    // unread is read again, on the row it stood on when the key allows. A list that
    // still cannot be read stays closed (and unread by loss when the loss is why).
    static void reopenUnreadByLoss(Database &db);
    bool isActive() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }

    // --- navigation ---------------------------------------------------------------
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_cur; }                 // 0-based, -1 when empty
    void setRecNo(int row);                             // clamps; posts no edit
    void first();
    void last();
    void next();                                        // at the last row: eof()
    void prior();                                       // at the first row: bof()
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);
    // fields "A;B", values one per field; true and moved when found.
    bool locate(const QString &fields, const QVariantList &values, bool caseInsensitive = false,
                bool partialKey = false);
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false)
    { return locate(field, QVariantList{value}, caseInsensitive); }
    QVariant lookup(const QString &keyFields, const QVariantList &values, const QString &resultField) const;

    // --- editing ------------------------------------------------------------------
    void insert();                   // new row before the current one
    void append();                   // new row at the end
    void edit();
    // On failure stays in Edit/Insert with its values, except when the row the update
    // aimed at is gone or changed its key (another user's work): then the edit is
    // dropped, the row read again (or removed from the cache when it no longer
    // exists) and DbError(rowLostText()) raised; nothing is written. With a declared
    // table the same when a declared column of the row no longer holds what the
    // dataset read (another user changed it since): DbError of changedText(), naming
    // the changes. Both errors are DbError::isChangedMeanwhile().
    void post();
    void cancel();
    void remove();                   // Delete: writes at once, then drops the row (see post)
    void refresh();                  // the current row again through the refresh statement
    void checkBrowseMode();          // posts a pending edit

    // Sorts the cached rows on several fields ("A;B"), descending where asked;
    // nulls first. The current row stays current.
    void sortBy(const QString &fields, const QList<bool> &descending = {});

    // Recomputes the calculated fields of every cached row.
    void recalcAll();

    // insert, append, edit, post, remove and locate on a dataset that is not open
    // (its rows could not be read) refuse with DbError of this text.
    static QString notOpenText();
    // The message of an update or delete that found its row no longer there.
    static QString rowLostText();
    // A declared column whose stored value changed since the dataset read the row:
    // the value read, the value stored now.
    struct StoredChange {
        QString field;
        QVariant was;
        QVariant now;
    };
    // The words for what another user changed in a row of `ds`, as a message names it
    // ("отчет расформирован"); empty leaves it to the data layer's own words (each
    // field by its display label, the values read and stored). The core gives its own.
    using ChangeWords = std::function<QString(const DataSet &ds, const QList<StoredChange> &changes)>;
    static void setChangeWords(ChangeWords words);
    // The message of an update (`removing` false) or delete refused for `changes`.
    QString changedText(const QList<StoredChange> &changes, bool removing) const;
    // Refusals of a write by another user's work (a changed or a lost row) since the
    // program started: a window that met one knows its copy was stale.
    static quint64 changedMeanwhileCount();
    // What a refused write would have changed, its field's own words: "" for null.
    static QString valueWords(const QVariant &v);

    // --- controls -----------------------------------------------------------------
    void disableControls();
    void enableControls();           // the last one sends a full data change
    bool controlsDisabled() const { return m_disable > 0; }

    // Value / display text of a field at a row without moving (for grids).
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;

    // --- hooks --------------------------------------------------------------------
    Hook beforeOpen, afterOpen, beforeClose, afterClose;
    Hook beforeInsert, afterInsert, beforeEdit, afterEdit;
    Hook beforePost, afterPost, beforeCancel, afterCancel;
    Hook beforeDelete, afterDelete, beforeScroll, afterScroll;
    Hook onNewRecord, onCalcFields;

signals:
    void stateChanged();
    void fieldChanged(Field *field);      // a value of the active row changed while editing
    void scrolled();                      // the current row moved
    void rowChanged(int row);             // a cached row changed (post, refresh)
    void rowAboutToBeInserted(int row);
    void rowsInserted(int row);           // one row added at row
    void rowAboutToBeRemoved(int row);
    void rowsRemoved(int row);            // one row removed from row
    void dataSetChanged();                // open/close/sort/reopen: everything changed
    // A list the loss left unread read again once the session was taken up, on the row
    // it stood on (reopenUnreadByLoss).
    void readAgainAfterLoss();

protected:
    explicit DataSet(QObject *parent);   // a dataset without a database (MemTable)
    // MemTable overrides these; the SQL dataset reads and writes through Firebird.
    virtual void fetchAll();
    virtual void applyInsert();
    virtual void applyUpdate();
    virtual void applyDelete();
    virtual bool canRefresh() const;

    // A cached row. A fetched row keeps the row's message packed (see MessageLayout)
    // behind a state bit per field (msg), and decodes a value from it when one is read.
    // It takes value slots (v: fieldCount() values in blocks shared by many rows, one
    // allocation per block) only for what it must hold: its blobs, read at fetch while
    // the cursor's transaction lasts, and its calculated fields once calculated; a
    // field's state bit is set once v holds it. An edited or re-read row, and a
    // row made by newRow(), holds every value in v; its msg is null.
    struct Row {
        Bookmark id = 0;
        mutable QVariant *v = nullptr;
        unsigned char *msg = nullptr;
    };
    Field *addField(const QString &name, FieldType type, int size, Field::Kind kind);
    void clearFields();
    Row newRow();
    void appendFetched(Row &&r);
    void calcBuffer(QVariant *buf, size_t offset = 0);  // buf[0] holds field `offset`
    void bindRowParams(Query &q, const QVariant *cur, const QVariant *old) const;
    void setState(State s);
    void scrolledTo(int row);
    bool m_sqlLess = false;

    std::vector<std::unique_ptr<Field>> m_fields;
    // The fields by the names they were asked for: a calculated-field handler names a
    // dozen fields for every row it calculates. Emptied whenever m_fields changes.
    mutable QHash<QString, Field *> m_byName;
    std::vector<Row> m_rows;

private:
    friend class Field;
    QVariant activeValue(int i) const;      // field i of the active row; null: no row
    // Field i of row r: decoded from the message, or calculated first when it is not yet.
    QVariant cell(const Row &r, int i) const;
    void calcRow(const Row &r) const;
    void materialize(Row &r);               // every value into v; msg null after
    QVariant *newSlots();
    QVariant *slotsOf(const Row &r) const;  // r's value slots, taken when it has none
    unsigned char *messageSlot();           // room for one more row's message
    void checkTable();
    void masterChanged();
    bool readRefresh(const QVariant *key, QVariant *out, Transaction &tra);
    // The declared columns of the row `old` names, read locked in `tra` (through the
    // refresh statement where there is one, as the rows were read) and compared with
    // `old`: false when the row is gone, else `changes` holds the columns that differ.
    bool readStored(Transaction &tra, const QVariant *old, QList<StoredChange> &changes);
    // Before an update or delete made from the declared table, in its transaction:
    // the row held as stored; where it is gone (`lost`) or changed (`changes`), the
    // write is stopped by an error the caller replaces with the refusal.
    void holdStoredRow(Transaction &tra, const QVariant *old, bool &lost, QList<StoredChange> &changes);
    [[noreturn]] void refuseChanged(const QList<StoredChange> &changes, bool removing);
    [[noreturn]] void refuseLost();
    // Reads the derived columns for the edit buffer after `changed` changed; the
    // fields whose value this changed.
    QList<Field *> derive(const Field *changed);
    void calcPosted();
    void reloadLostRow();
    void eraseRow(int at);
    QVariant paramValue(const QString &name, const QVariant *cur, const QVariant *old) const;
    void releaseRows();
    template <typename F> void notify(F &&f);
    void rebuildFields(const std::vector<ColumnInfo> &cols);
    QVariantMap masterParams() const;

    Database *m_db;
    bool m_unreadByLoss = false;
    QString m_lostKeys;                     // the row it stood on, for reading it again
    QVariantList m_lostKeyValues;
    void noteUnreadByLoss(const QString &keys = {}, const QVariantList &values = {});
    void forgetUnreadByLoss();
    QString m_selectSql, m_refreshSql, m_insertSql, m_updateSql, m_deleteSql;
    QString m_derivedSql;
    QStringList m_derivedFrom;              // the fields its parameters name
    bool m_deriving = false;
    TableColumns m_tableDecl;
    QString m_storedSql;                    // the declared columns of one row, locked
    QString m_tableUpdateSql, m_tableDeleteSql;   // the statements made from the table
    QString m_keyFields;
    bool m_tableChecked = false;
    QVariantMap m_params;
    DataSource *m_master = nullptr;
    State m_state = Inactive;
    int m_cur = -1;
    bool m_eof = true, m_bof = true;
    std::vector<QVariant> m_editBuf;
    const QVariant *m_peek = nullptr;       // the edit buffer read without moving
    const Row *m_peekRow = nullptr;         // a cached row read without moving
    const Row *m_calcRow = nullptr;         // the cached row onCalcFields fills
    QVariant *m_calcBuf = nullptr;          // the row onCalcFields fills
    // Memory for many rows: blocks that grow with the dataset (few, large blocks for a
    // big result, each mapped and faulted in at once rather than a trap per page).
    struct RawBlock {
        void *p = nullptr;
        size_t bytes = 0;
        bool mapped = false;
        RawBlock() = default;
        explicit RawBlock(size_t n);
        ~RawBlock();
        RawBlock(RawBlock &&o) noexcept : p(o.p), bytes(o.bytes), mapped(o.mapped) { o.p = nullptr; o.bytes = 0; }
        RawBlock &operator=(RawBlock &&) = delete;
    };
    // Value slots of the rows that hold values.
    struct ValueBlock {
        RawBlock mem;
        size_t count = 0;
        explicit ValueBlock(size_t n);
        ~ValueBlock();
        ValueBlock(ValueBlock &&o) noexcept = default;
        ValueBlock &operator=(ValueBlock &&) = delete;
        QVariant *v() const { return static_cast<QVariant *>(mem.p); }
    };
    std::vector<ValueBlock> m_blocks;
    size_t m_blockUsed = 0;                 // rows used in the last block
    size_t m_stride = 0;                    // values per row in the blocks
    size_t m_blockRows = 0;                 // rows per block
    // A packed row whose calculated fields were read keeps only their values, in blocks
    // of their own (a list fitted over every row calculates every row: a whole row of
    // slots each was most of the memory it wrote). m_calcBase: the first calculated
    // field, whose value is a packed row's slot 0; 0 while packed rows hold blobs, whose
    // values sit in whole rows of slots.
    std::vector<ValueBlock> m_calcBlocks;
    size_t m_calcUsed = 0;
    size_t m_calcRows = 0;
    size_t m_calcBase = 0;
    size_t m_calcOffset = 0;                // m_calcBuf holds the fields from this one
    static QVariant *takeSlots(std::vector<ValueBlock> &blocks, size_t &used, size_t &rows, size_t stride);
    // The fetched rows' packed messages, their layout, where a row's message starts
    // after its state bits, and the most bytes a row may take.
    std::vector<RawBlock> m_msgBlocks;
    unsigned char *m_msgNext = nullptr;
    size_t m_msgFree = 0;
    size_t m_msgHead = 0;
    size_t m_msgRowBytes = 0;
    MessageLayout m_layout;
    QHash<QString, int> m_sizeOverrides;
    QHash<QString, int> m_wholeDigits;
    QVariantList m_lastMaster;
    int m_disable = 0;
    bool m_pendingChange = false;
    Bookmark m_nextId = 1;
    bool m_insertAtEnd = false;
};
