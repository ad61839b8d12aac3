#pragma once
// RecordSet: a table object of the data module. It shows the rows of one table
// (editable) or one query (read-only) with an optional master link, filter and
// sort; it has a current row, a state (browse / edit / insert) with an edit
// buffer, navigation, locate, display (lookup) fields, and hooks on which the
// record rules hang, so the rules run whoever posts the row.
//
// Tables are loaded lazily: opening reads only the ordered list of row ids;
// row values are fetched in pages as they are needed. Queries keep their first
// rows, read with a LIMIT (SQLite then keeps only that many while it sorts),
// and count a larger result without sorting it; only when rows past the first
// ones are read, or a row is searched for there, is the whole result copied
// into a temporary table and read from there by position in pages. Sums and
// look-ups by key ask the query itself. Memory stays bounded whatever the
// size of the result.
#include "db/Db.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace az::data {

enum class State { Inactive, Browse, Edit, Insert };

// Thrown by a hook to refuse the operation (its message has been shown already).
struct Abort : std::exception {
    const char *what() const noexcept override { return "işlem durduruldu"; }
};

// Thrown when an operation is refused with a message the caller should show.
class RecordError : public std::runtime_error {
public:
    explicit RecordError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

class RecordSet;
class UndoStack;

struct LookupField {
    QString name;            // display field name, e.g. NITELIKAD
    QString keyField;        // field of this set, e.g. NITELIK
    QPointer<RecordSet> lookupSet;  // e.g. Kod_Nitelik
    QString lookupKeyField;  // e.g. ID
    QString resultField;     // e.g. ADI
};

struct FieldInfo {
    QString name;
    QString declaredType;  // as declared in the table ("" for computed query columns)
    bool notNull = false;
    bool primaryKey = false;
    bool isText() const;
    bool isDate() const;
    bool isBool() const;
    bool isInteger() const;
    bool isFloat() const;
};

class RecordSet : public QObject {
    Q_OBJECT
public:
    enum class Event { NewRecord, BeforeInsert, BeforeEdit, BeforePost, AfterPost, BeforeCancel, BeforeDelete,
                       AfterDelete, AfterScroll, AfterOpen };
    using Hook = std::function<void(RecordSet &)>;

    RecordSet(db::Db &db, const QString &name, QObject *parent = nullptr);
    ~RecordSet() override;

    const QString &name() const { return m_name; }
    db::Db &database() const { return m_db; }

    // ---- configuration (while closed, or followed by refresh) ----
    void setTable(const QString &table);
    const QString &table() const { return m_table; }
    // A read-only query; named parameters are written :NAME.
    void setQuery(const QString &sql);
    bool isQuery() const { return !m_query.isEmpty(); }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const { return m_params.value(name); }
    // Detail fields follow the master's fields: {detailField, masterField}.
    void setMaster(RecordSet *master, const QList<QPair<QString, QString>> &links);
    RecordSet *master() const { return m_master; }
    // "ADA ASC, PARSEL ASC" or "ADA,PARSEL"; text fields sort in Turkish order.
    void setSort(const QString &sort);
    const QString &sort() const { return m_sortText; }
    // A condition written by the program with ? placeholders and its values.
    void setFilter(const QString &predicate, const QVariantList &params = {});
    void clearFilter() { setFilter(QString()); }
    void addLookup(const LookupField &lookup);
    // A display field computed from the row's other fields (never stored); the
    // calculator reads those fields through the getter it is given.
    using FieldGetter = std::function<QVariant(const QString &)>;
    using Calculator = std::function<QVariant(const FieldGetter &)>;
    void addCalculated(const QString &name, Calculator calc);
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly || isQuery(); }
    void addHook(Event e, Hook hook);
    // Posts and deletes are recorded as one undoable step each in this list.
    void setUndoStack(UndoStack *stack) { m_undo = stack; }

    // ---- lifecycle ----
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // Re-reads the rows, keeping the current row where it still exists.
    void refresh();

    // ---- navigation ----
    int count() const;
    bool isEmpty() const { return count() == 0; }
    int recNo() const { ensureFresh(); return m_current; }  // 0-based, -1 when empty
    bool bof() const { ensureFresh(); return m_bof; }
    bool eof() const { ensureFresh(); return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int index);
    // Finds the first row whose fields equal the values (texts case-insensitively
    // with partial=true meaning "starts with"); moves there and returns true.
    bool locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive = false,
                bool partial = false);
    bool locateRowId(qint64 rowId);
    // The row locate() would move to, without moving; -1 when none matches.
    int indexOf(const QStringList &fields, const QVariantList &values, bool caseInsensitive = false,
                bool partial = false) const;
    // The sum of a field over every row of the set (grid footers); the
    // database adds up tables and large query results.
    double sum(const QString &field) const;

    // ---- fields ----
    const QVector<FieldInfo> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;  // -1 if absent (lookup fields not counted)
    bool hasField(const QString &name) const;
    QStringList fieldNames() const;
    // The current row's value (the edit buffer while editing); lookup fields too.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    qint64 integer(const QString &field) const { return value(field).toLongLong(); }
    double real(const QString &field) const { return value(field).toDouble(); }
    bool boolean(const QString &field) const;
    QDate date(const QString &field) const;
    bool isNull(const QString &field) const;
    // The value the current row had when it was read (before this edit).
    QVariant oldValue(const QString &field) const;
    // Values of any row by index (for grids and reports), lookup fields included.
    QVariant valueAt(int row, const QString &field) const;
    QVariant valueAt(int row, int fieldIndex) const;
    qint64 rowIdAt(int row) const;
    qint64 rowId() const;  // of the current row; -1 for none or an unposted insert
    // Sets a field of the current row; starts an edit when browsing.
    void setValue(const QString &field, const QVariant &value);
    void setNull(const QString &field) { setValue(field, QVariant()); }

    // ---- editing ----
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Something was typed into the pending row (defaults of a new row do not count).
    bool isModified() const { return m_modified; }
    void insert();
    void edit();
    // Writes the edit buffer (hooks BeforePost / AfterPost run). Throws Abort,
    // RecordError or db::DbError; the set stays in its edit state then.
    void post();
    void cancel();
    // Deletes the current row (hooks BeforeDelete / AfterDelete run).
    void remove();

    // A call depth guard so that hooks can tell a nested post apart.
    bool inHook() const { return m_hookDepth > 0; }

    // A detail set whose master moved is not re-read at once: it is marked
    // stale (rowsReset and currentChanged are emitted, so whoever shows it
    // reads it again) and re-reads its rows the first time anything reads it.
    // A walk over the master therefore costs nothing for details nobody reads.
    bool isStale() const { return m_stale; }

signals:
    void opened();
    void closed();
    // The list of rows changed (open, refresh, sort, filter, master move, insert, delete).
    void rowsReset();
    // One row's values changed in place.
    void rowUpdated(int row);
    void currentChanged(int row);
    void stateChanged(az::data::State state);

private:
    struct Row {
        QVector<QVariant> values;
    };
    void runHooks(Event e);
    void checkValues() const;  // throws FieldError (FieldCheck.h)
    void loadFields();
    void reload(qint64 keepRowId, int keepIndex, bool quiet = false);
    void ensureFresh() const;
    void markStale();
    void bindQuery(db::Statement &st) const;
    bool isPagedQuery() const;
    void readQuery();
    void bindLimit(db::Statement &st, qint64 limit) const;
    QVector<Row> readRows(db::Statement &st) const;
    void makeCopy() const;
    bool copyPresent() const;
    void ensureCopy() const;
    void dropCopy() const;
    QString copyColumn(int fieldIndex) const;
    void fetchQueryPage(int index) const;
    QString whereClause(QVariantList &params) const;
    QString orderClause() const;
    QString sortCollation(const FieldInfo &f) const;
    QString matchCondition(const QVector<int> &idx, const QVariantList &values, bool caseInsensitive, bool partial,
                           QHash<QString, QVariant> &bound) const;
    int indexBySort(const QVector<int> &idx, const QVariantList &values, bool caseInsensitive, bool partial) const;
    const Row *rowAt(int index) const;
    void fetchPage(int index) const;
    void setCurrent(int index, bool notify = true);
    void masterMoved();
    QVariant lookupValue(const LookupField &l, const QVariant &key) const;
    void invalidateLookups();
    bool linkValuesChanged();

    db::Db &m_db;
    QString m_name;
    QString m_table;
    QString m_query;
    QHash<QString, QVariant> m_params;
    QPointer<RecordSet> m_master;
    QList<QPair<QString, QString>> m_links;
    QVariantList m_lastLinkValues;
    QString m_sortText;
    QList<QPair<QString, bool>> m_sort;  // field, descending
    QString m_filter;
    QVariantList m_filterParams;
    QList<LookupField> m_lookups;
    QList<QPair<QString, Calculator>> m_calculated;
    mutable QHash<QString, QHash<QString, QVariant>> m_lookupCache;
    bool m_readOnly = false;
    QHash<int, QList<Hook>> m_hooks;
    UndoStack *m_undo = nullptr;

    QVector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex;  // upper-case name -> index

    State m_state = State::Inactive;
    QVector<qint64> m_keys;              // tables: row ids in order
    mutable QHash<qint64, Row> m_cache;  // tables: fetched rows
    QVector<Row> m_rows;                 // queries: all rows
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    Row m_buffer;
    Row m_original;
    bool m_modified = false;
    int m_hookDepth = 0;
    bool m_stale = false;
    // Query sets larger than their first rows: the statement and its filter
    // values, the row count, and the temporary copy read by position.
    QString m_selectSql;
    QString m_unorderedSql;  // the same rows in no particular order (counts, sums, look-ups)
    QVariantList m_selectParams;
    int m_queryCount = -1;
    mutable QString m_copy;
    mutable bool m_lookupByCopy = false;
    mutable QSet<int> m_copyIndexes;
};

} // namespace az::data
