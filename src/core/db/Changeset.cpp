#include "db/Changeset.h"

// The session extension's declarations are only visible with these two.
#ifndef SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_SESSION 1
#endif
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#endif
#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>

#include <cstring>
#include <functional>
#include <memory>

namespace az::db {

// A prepared statement of our own, for reading values with their exact
// storage class and binding sqlite3_value pointers as they come.
class RawStatement {
public:
    RawStatement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)), sql);
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    // SQLITE_ROW, SQLITE_DONE or the error code (never throws for constraints).
    int step() { return sqlite3_step(m_stmt); }
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

namespace {

// ---- the changeset format (sqlite3session.c, "CHANGESET FORMAT") ----------

void putVarint(QByteArray &out, quint64 v)
{
    unsigned char buf[10];
    if (v & (quint64(0xff000000) << 32)) {
        unsigned char p[9];
        p[8] = static_cast<unsigned char>(v);
        v >>= 8;
        for (int i = 7; i >= 0; --i) {
            p[i] = static_cast<unsigned char>((v & 0x7f) | 0x80);
            v >>= 7;
        }
        out.append(reinterpret_cast<const char *>(p), 9);
        return;
    }
    int n = 0;
    do {
        buf[n++] = static_cast<unsigned char>((v & 0x7f) | 0x80);
        v >>= 7;
    } while (v != 0);
    buf[0] &= 0x7f;
    for (int j = n - 1; j >= 0; --j)
        out.append(static_cast<char>(buf[j]));
}

void putBigEndian(QByteArray &out, quint64 v)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.append(static_cast<char>((v >> shift) & 0xff));
}

constexpr char kUndefined = 0x00;

void putInteger(QByteArray &out, qint64 v)
{
    out.append(static_cast<char>(SQLITE_INTEGER));
    putBigEndian(out, static_cast<quint64>(v));
}

// A column of a result row, with its storage class.
void putColumn(QByteArray &out, sqlite3_stmt *st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        putInteger(out, sqlite3_column_int64(st, col));
        break;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, col);
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        out.append(static_cast<char>(SQLITE_FLOAT));
        putBigEndian(out, bits);
        break;
    }
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        const int n = sqlite3_column_bytes(st, col);
        out.append(static_cast<char>(SQLITE_TEXT));
        putVarint(out, quint64(n));
        out.append(p, n);
        break;
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(st, col));
        const int n = sqlite3_column_bytes(st, col);
        out.append(static_cast<char>(SQLITE_BLOB));
        putVarint(out, quint64(n));
        out.append(p, n);
        break;
    }
    default:
        out.append(static_cast<char>(SQLITE_NULL));
        break;
    }
}

// Walks the changes of a changeset; throws DbError for malformed bytes.
class Iterator {
public:
    // inverted: the changes read as their inverse (inserts as deletes, old and new swapped).
    explicit Iterator(const QByteArray &cs, bool inverted = false)
    {
        const int rc = sqlite3changeset_start_v2(&m_it, int(cs.size()), const_cast<char *>(cs.constData()),
                                                 inverted ? SQLITE_CHANGESETSTART_INVERT : 0);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("değişiklik kümesi okunamadı (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
    ~Iterator() { sqlite3changeset_finalize(m_it); }
    Iterator(const Iterator &) = delete;
    Iterator &operator=(const Iterator &) = delete;
    bool next()
    {
        const int rc = sqlite3changeset_next(m_it);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("değişiklik kümesi bozuk (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))));
        return false;
    }
    // Table name, column count and operation of the current change.
    QString table(int *nCol = nullptr, int *op = nullptr) const
    {
        const char *name = nullptr;
        int n = 0, o = 0, indirect = 0;
        sqlite3changeset_op(m_it, &name, &n, &o, &indirect);
        if (nCol)
            *nCol = n;
        if (op)
            *op = o;
        return QString::fromUtf8(name);
    }
    QList<bool> primaryKey() const
    {
        unsigned char *pk = nullptr;
        int n = 0;
        sqlite3changeset_pk(m_it, &pk, &n);
        QList<bool> out;
        for (int i = 0; i < n; ++i)
            out << (pk[i] != 0);
        return out;
    }
    sqlite3_value *oldValue(int i) const
    {
        sqlite3_value *v = nullptr;
        sqlite3changeset_old(m_it, i, &v);
        return v;
    }
    sqlite3_value *newValue(int i) const
    {
        sqlite3_value *v = nullptr;
        sqlite3changeset_new(m_it, i, &v);
        return v;
    }

private:
    sqlite3_changeset_iter *m_it = nullptr;
};

struct ApplyContext {
    QSet<QString> rowTables;  // upper-case names applied by rowid, not by the engine
    QString conflictTable;
    ChangesetConflict::Kind kind = ChangesetConflict::Kind::Changed;
    bool conflict = false;
};

int applyFilter(void *ctx, const char *table)
{
    const auto *c = static_cast<ApplyContext *>(ctx);
    return c->rowTables.contains(QString::fromUtf8(table).toUpper()) ? 0 : 1;
}

int applyConflict(void *ctx, int type, sqlite3_changeset_iter *it)
{
    auto *c = static_cast<ApplyContext *>(ctx);
    const char *name = nullptr;
    int nCol = 0, op = 0, indirect = 0;
    sqlite3changeset_op(it, &name, &nCol, &op, &indirect);
    c->conflict = true;
    c->conflictTable = QString::fromUtf8(name);
    switch (type) {
    case SQLITE_CHANGESET_NOTFOUND:
        c->kind = ChangesetConflict::Kind::Missing;
        break;
    case SQLITE_CHANGESET_CONFLICT:
        c->kind = ChangesetConflict::Kind::Exists;
        break;
    case SQLITE_CHANGESET_CONSTRAINT:
    case SQLITE_CHANGESET_FOREIGN_KEY:
        c->kind = ChangesetConflict::Kind::Constraint;
        break;
    default:
        c->kind = ChangesetConflict::Kind::Changed;
        break;
    }
    return SQLITE_CHANGESET_ABORT;
}

// Checks that every table the changeset names exists with the shape the
// changeset was recorded with; returns the (upper-case) names of the tables
// without a primary key, whose sections carry the rowid first.
QSet<QString> checkTables(Db &db, const QByteArray &cs)
{
    QSet<QString> rowTables;
    QSet<QString> seen;
    Iterator it(cs);
    while (it.next()) {
        int nCol = 0;
        const QString table = it.table(&nCol);
        const QString key = table.toUpper();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (!db.hasTable(table))
            throw ChangesetConflict(table, ChangesetConflict::Kind::Schema);
        const QList<ColumnInfo> cols = db.columns(table);
        const QList<bool> pk = it.primaryKey();
        bool hasPk = false;
        for (const auto &c : cols)
            hasPk = hasPk || c.primaryKey;
        if (hasPk) {
            if (cols.size() < nCol)
                throw ChangesetConflict(table, ChangesetConflict::Kind::Schema);
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i].primaryKey != (i < nCol && pk.value(i)))
                    throw ChangesetConflict(table, ChangesetConflict::Kind::Schema);
        } else {
            // Our own section: the rowid, then the columns in declared order.
            if (nCol < 1 || nCol - 1 > cols.size() || !pk.value(0))
                throw ChangesetConflict(table, ChangesetConflict::Kind::Schema);
            for (int i = 1; i < nCol; ++i)
                if (pk.value(i))
                    throw ChangesetConflict(table, ChangesetConflict::Kind::Schema);
            rowTables.insert(key);
        }
    }
    return rowTables;
}

// Applies the sections of the rowid tables, change by change, with the
// engine's conflict rules: a deleted or updated row must still hold the values
// the change expects, an inserted rowid must be free. Deletes go first, then
// updates, then inserts; a change a unique index refuses is tried again after
// the others (as the engine does), and refused for good only when a whole
// round makes no progress.
class RowTableApplier {
public:
    RowTableApplier(Db &db, const QByteArray &cs, bool inverted, const QSet<QString> &rowTables)
        : m_db(db), m_h(db.handle()), m_cs(cs), m_inverted(inverted), m_rowTables(rowTables)
    {
    }

    void run()
    {
        if (m_rowTables.isEmpty())
            return;
        QSet<int> retry;
        for (int op : {SQLITE_DELETE, SQLITE_UPDATE, SQLITE_INSERT})
            pass([op](int changeOp, int) { return changeOp == op; }, retry);
        while (!retry.isEmpty()) {
            const QSet<int> before = retry;
            QSet<int> next;
            pass([&before](int, int index) { return before.contains(index); }, next);
            if (next.size() == before.size())
                throw ChangesetConflict(m_lastRefused, ChangesetConflict::Kind::Constraint);
            retry = next;
        }
    }

private:
    using Select = std::function<bool(int op, int index)>;

    std::shared_ptr<RawStatement> statement(const QString &sql)
    {
        auto &s = m_cache[sql];
        if (!s)
            s = std::make_shared<RawStatement>(m_h, sql);
        else
            s->reset();
        return s;
    }

    const QStringList &columns(const QString &table)
    {
        auto it = m_columns.find(table);
        if (it == m_columns.end()) {
            QStringList names;
            for (const auto &c : m_db.columns(table))
                names << Db::quoteIdentifier(c.name);
            it = m_columns.insert(table, names);
        }
        return *it;
    }

    // Walks the changeset and applies the rowid-table changes select picks;
    // the ordinals of those a unique index refused go into refused.
    void pass(const Select &select, QSet<int> &refused)
    {
        Iterator it(m_cs, m_inverted);
        int index = -1;
        while (it.next()) {
            ++index;
            int nCol = 0, op = 0;
            const QString table = it.table(&nCol, &op);
            if (!m_rowTables.contains(table.toUpper()) || !select(op, index))
                continue;
            if (!applyOne(it, table, nCol, op)) {
                refused.insert(index);
                m_lastRefused = table;
            }
        }
    }

    bool exists(const QString &t, sqlite3_value *rid)
    {
        auto st = statement(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(t));
        sqlite3_bind_value(st->get(), 1, rid);
        return st->step() == SQLITE_ROW;
    }

    // Rows changed, or -1 when a constraint refused the statement.
    int execute(RawStatement &st)
    {
        const int rc = st.step();
        if (rc == SQLITE_DONE)
            return sqlite3_changes(m_h);
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            return -1;
        throw DbError(st.error(), QString::fromUtf8(sqlite3_sql(st.get())), rc);
    }

    // False when a constraint refused the change (it may succeed later).
    bool applyOne(const Iterator &it, const QString &table, int nCol, int op)
    {
        const QStringList &cols = columns(table);
        const QString t = QStringLiteral("main.") + Db::quoteIdentifier(table);
        auto changedOrMissing = [&] {
            return exists(t, it.oldValue(0)) ? ChangesetConflict::Kind::Changed : ChangesetConflict::Kind::Missing;
        };
        if (op == SQLITE_INSERT) {
            if (exists(t, it.newValue(0)))
                throw ChangesetConflict(table, ChangesetConflict::Kind::Exists);
            QStringList names{QStringLiteral("rowid")}, marks{QStringLiteral("?1")};
            for (int i = 1; i < nCol; ++i) {
                names << cols[i - 1];
                marks << QStringLiteral("?%1").arg(i + 1);
            }
            auto st = statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(t, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
            for (int i = 0; i < nCol; ++i)
                sqlite3_bind_value(st->get(), i + 1, it.newValue(i));
            return execute(*st) >= 0;
        }
        if (op == SQLITE_DELETE) {
            QStringList where{QStringLiteral("rowid = ?1")};
            for (int i = 1; i < nCol; ++i)
                where << QStringLiteral("%1 IS ?%2").arg(cols[i - 1]).arg(i + 1);
            auto st = statement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t, where.join(QStringLiteral(" AND "))));
            for (int i = 0; i < nCol; ++i)
                sqlite3_bind_value(st->get(), i + 1, it.oldValue(i));
            const int n = execute(*st);
            if (n == 0)
                throw ChangesetConflict(table, changedOrMissing());
            return n > 0;
        }
        // UPDATE: the columns it changed must still hold their old values.
        QStringList sets, where{QStringLiteral("rowid = ?")};
        QList<sqlite3_value *> setValues, whereValues{it.oldValue(0)};
        for (int i = 1; i < nCol; ++i) {
            if (sqlite3_value *v = it.newValue(i)) {
                sets << QStringLiteral("%1 = ?").arg(cols[i - 1]);
                setValues << v;
            }
            if (sqlite3_value *v = it.oldValue(i)) {
                where << QStringLiteral("%1 IS ?").arg(cols[i - 1]);
                whereValues << v;
            }
        }
        if (sets.isEmpty())
            return true;
        auto st = statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(t, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND "))));
        int pos = 1;
        for (sqlite3_value *v : setValues)
            sqlite3_bind_value(st->get(), pos++, v);
        for (sqlite3_value *v : whereValues)
            sqlite3_bind_value(st->get(), pos++, v);
        const int n = execute(*st);
        if (n == 0)
            throw ChangesetConflict(table, changedOrMissing());
        return n > 0;
    }

    Db &m_db;
    sqlite3 *m_h;
    const QByteArray &m_cs;
    bool m_inverted;
    const QSet<QString> &m_rowTables;
    QHash<QString, std::shared_ptr<RawStatement>> m_cache;
    QHash<QString, QStringList> m_columns;
    QString m_lastRefused;
};

QByteArray takeSqliteBuffer(void *p, int n)
{
    QByteArray out(static_cast<const char *>(p), n);
    sqlite3_free(p);
    return out;
}

} // namespace

ChangesetConflict::ChangesetConflict(const QString &table, Kind kind)
    : std::runtime_error(("changeset conflict on " + table).toStdString()), m_table(table), m_kind(kind)
{
}

// ---- ChangeRecorder -------------------------------------------------------------
//
// The recorder listens to the connection's pre-update hook, which SQLite calls
// for every row a statement inserts, updates or deletes, with the row's values
// before and after. It keeps, per table and per row key, only what the step's
// changeset needs: for an updated row the columns that differ (their first old
// value and their latest new one), for an inserted row its latest values, for
// a deleted row its values before the step. The changeset is then written from
// memory in one pass, without reading any row back: a large set-based UPDATE
// costs one comparison of old and new values per column, and its changeset
// holds only the columns it changed.
//
// A statement that fails half-way or a savepoint rolled back inside the step
// takes back row changes the hook has already reported. When that happened
// (fewer rows counted among the connection's changes than the hook reported,
// or a ROLLBACK TO seen), finish() reads every recorded row back once and
// keeps what the table really holds.

namespace {

constexpr char kNull = 0x05;

void putFloat(QByteArray &out, double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    out.append(static_cast<char>(SQLITE_FLOAT));
    putBigEndian(out, bits);
}

// A value as the changeset stores it. A column of REAL affinity reads as a
// real even where the file stores a whole number as an integer.
void putValue(QByteArray &out, sqlite3_value *v, bool real)
{
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        if (real)
            putFloat(out, double(sqlite3_value_int64(v)));
        else
            putInteger(out, sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        putFloat(out, sqlite3_value_double(v));
        break;
    case SQLITE_TEXT: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        out.append(static_cast<char>(SQLITE_TEXT));
        putVarint(out, quint64(n));
        out.append(p, n);
        break;
    }
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        out.append(static_cast<char>(SQLITE_BLOB));
        putVarint(out, quint64(n));
        if (n > 0)
            out.append(p, n);
        break;
    }
    default:
        out.append(kNull);
        break;
    }
}

// Same storage class and same value, byte for byte (as the changeset would hold them).
bool sameValue(sqlite3_value *a, sqlite3_value *b, bool real)
{
    int ta = a ? sqlite3_value_type(a) : SQLITE_NULL;
    int tb = b ? sqlite3_value_type(b) : SQLITE_NULL;
    if (real) {
        if (ta == SQLITE_INTEGER || ta == SQLITE_FLOAT || tb == SQLITE_INTEGER || tb == SQLITE_FLOAT) {
            const bool numA = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
            const bool numB = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
            if (!numA || !numB)
                return false;
            const double x = ta == SQLITE_INTEGER ? double(sqlite3_value_int64(a)) : sqlite3_value_double(a);
            const double y = tb == SQLITE_INTEGER ? double(sqlite3_value_int64(b)) : sqlite3_value_double(b);
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
    }
    if (ta != tb)
        return false;
    switch (ta) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case SQLITE_TEXT: {
        const auto *p = sqlite3_value_text(a);
        const int n = sqlite3_value_bytes(a);
        const auto *q = sqlite3_value_text(b);
        return n == sqlite3_value_bytes(b) && (n == 0 || std::memcmp(p, q, size_t(n)) == 0);
    }
    case SQLITE_BLOB: {
        const void *p = sqlite3_value_blob(a);
        const int n = sqlite3_value_bytes(a);
        const void *q = sqlite3_value_blob(b);
        return n == sqlite3_value_bytes(b) && (n == 0 || std::memcmp(p, q, size_t(n)) == 0);
    }
    default:
        return true;
    }
}

// Bytes of the serialised value at p (an undefined one is one byte).
qsizetype valueSize(const char *p, const char *end)
{
    if (p >= end)
        throw DbError(QStringLiteral("değişiklik kaydı bozuk"));
    switch (static_cast<unsigned char>(*p)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 9;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        quint64 n = 0;
        const char *q = p + 1;
        for (int i = 0; i < 9 && q < end; ++i, ++q) {
            const auto c = static_cast<unsigned char>(*q);
            if (i == 8) {
                n = (n << 8) | c;
                ++q;
                break;
            }
            n = (n << 7) | (c & 0x7f);
            if (!(c & 0x80)) {
                ++q;
                break;
            }
        }
        return (q - p) + qsizetype(n);
    }
    default:
        return 1;
    }
}

using Spans = QVarLengthArray<QByteArrayView, 64>;

// The n values of a record, each as its serialised bytes.
Spans splitRecord(const QByteArray &rec, int n)
{
    Spans out;
    const char *p = rec.constData();
    const char *end = p + rec.size();
    for (int i = 0; i < n; ++i) {
        const qsizetype len = valueSize(p, end);
        out.append(QByteArrayView(p, len));
        p += len;
    }
    return out;
}

bool isUndefined(QByteArrayView v) { return v.size() == 1 && v[0] == kUndefined; }

// Whether a declared column type gives REAL affinity (SQLite's rules, in order).
bool realAffinity(const QString &declared)
{
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return false;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return false;
    if (t.contains(QLatin1String("BLOB")) || t.isEmpty())
        return false;
    return t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"));
}

} // namespace

// The state of the recorder of one connection, reached by the hook.
struct Recording {
    enum class State : quint8 {
        Updated,   // existed before, still there: orig/cur hold the differing columns, the rest undefined
        Inserted,  // new in this step: cur holds every column
        Deleted,   // existed before, gone now: orig holds every column
        Replaced,  // deleted, then a row with its key inserted: orig and cur hold every column
        Gone       // inserted and deleted again: nothing to record
    };
    struct Entry {
        QByteArray key;  // the key values serialised (the rowid for a table without a primary key)
        QByteArray orig;
        QByteArray cur;
        State state;
    };
    struct Table {
        QByteArray name;
        int nCol = 0;
        bool rowid = false;  // no declared primary key: keyed by rowid, recorded with it first
        QList<bool> pk;
        QList<bool> real;
        QStringList columns;
        QHash<QByteArray, int> index;
        QList<Entry> entries;
    };

    explicit Recording(Db &d) : db(d), h(d.handle()) {}

    Db &db;
    sqlite3 *h;
    bool active = false;
    bool broken = false;  // the hook saw what cannot be: the step is not recordable
    qint64 bytes = 0;
    qint64 changesAtBegin = 0;  // sqlite3_total_changes64 when the step began
    qint64 rowsSeen = 0;        // rows the hook reported during the step
    bool rolledBack = false;    // a ROLLBACK (TO a savepoint) ran during the step
    QList<Table> tables;
    QHash<QByteArray, int> byName;
    QList<int> touched;  // tables with entries, in the order first changed
    const char *lastName = nullptr;
    int lastTable = -1;

    using Values = sqlite3_value *(*)(sqlite3 *, int);
    static sqlite3_value *oldValue(sqlite3 *h, int i)
    {
        sqlite3_value *v = nullptr;
        sqlite3_preupdate_old(h, i, &v);
        return v;
    }
    static sqlite3_value *newValue(sqlite3 *h, int i)
    {
        sqlite3_value *v = nullptr;
        sqlite3_preupdate_new(h, i, &v);
        return v;
    }

    Table *find(const char *name)
    {
        if (name != lastName || lastTable < 0 || tables[lastTable].name != name) {
            const int i = byName.value(QByteArray(name), -1);
            if (i < 0)
                return nullptr;
            lastName = name;
            lastTable = i;
        }
        return &tables[lastTable];
    }

    // False for a key holding NULL (such rows cannot be found again by key; not recorded).
    bool key(const Table &t, Values values, qint64 rowid, QByteArray &out)
    {
        if (t.rowid) {
            putInteger(out, rowid);
            return true;
        }
        for (int i = 0; i < t.nCol; ++i) {
            if (!t.pk[i])
                continue;
            sqlite3_value *v = values(h, i);
            if (!v || sqlite3_value_type(v) == SQLITE_NULL)
                return false;
            putValue(out, v, t.real[i]);
        }
        return true;
    }

    QByteArray row(const Table &t, Values values)
    {
        QByteArray out;
        for (int i = 0; i < t.nCol; ++i)
            putValue(out, values(h, i), t.real[i]);
        return out;
    }

    Entry *entry(Table &t, const QByteArray &k)
    {
        const auto it = t.index.constFind(k);
        return it == t.index.cend() ? nullptr : &t.entries[*it];
    }

    void add(Table &t, const QByteArray &k, QByteArray orig, QByteArray cur, State s)
    {
        if (t.entries.isEmpty())
            touched << int(&t - tables.data());
        bytes += k.size() + orig.size() + cur.size() + 48;
        t.index.insert(k, int(t.entries.size()));
        t.entries.append(Entry{k, std::move(orig), std::move(cur), s});
    }

    void inserted(Table &t, const QByteArray &k)
    {
        Entry *e = entry(t, k);
        if (!e)
            return add(t, k, {}, row(t, newValue), State::Inserted);
        switch (e->state) {
        case State::Deleted:
            e->state = State::Replaced;
            break;
        case State::Gone:
            e->state = State::Inserted;
            break;
        case State::Inserted:
        case State::Replaced:
            break;  // only after a rolled-back delete; finish() reads the row back
        case State::Updated:
            broken = true;
            return;
        }
        e->cur = row(t, newValue);
    }

    void deleted(Table &t, const QByteArray &k)
    {
        Entry *e = entry(t, k);
        if (!e)
            return add(t, k, row(t, oldValue), {}, State::Deleted);
        switch (e->state) {
        case State::Updated: {
            // The columns changed earlier keep their value before the step.
            const Spans first = splitRecord(e->orig, t.nCol);
            QByteArray full;
            for (int i = 0; i < t.nCol; ++i) {
                if (isUndefined(first[i]))
                    putValue(full, oldValue(h, i), t.real[i]);
                else
                    full.append(first[i].data(), first[i].size());
            }
            e->orig = full;
            e->state = State::Deleted;
            break;
        }
        case State::Inserted:
            e->state = State::Gone;
            break;
        case State::Replaced:
            e->state = State::Deleted;
            break;
        case State::Deleted:
        case State::Gone:
            break;  // only after a rolled-back insert; finish() reads the row back
        }
        e->cur.clear();
    }

    void updated(Table &t, const QByteArray &k)
    {
        Entry *e = entry(t, k);
        if (!e || e->state == State::Updated) {
            const Spans first = e ? splitRecord(e->orig, t.nCol) : Spans();
            QByteArray orig, cur;
            bool any = false;
            for (int i = 0; i < t.nCol; ++i) {
                sqlite3_value *n = newValue(h, i);
                if (e && !isUndefined(first[i])) {
                    orig.append(first[i].data(), first[i].size());
                    putValue(cur, n, t.real[i]);
                    any = true;
                    continue;
                }
                sqlite3_value *o = oldValue(h, i);
                if (sameValue(o, n, t.real[i])) {
                    orig.append(kUndefined);
                    cur.append(kUndefined);
                } else {
                    putValue(orig, o, t.real[i]);
                    putValue(cur, n, t.real[i]);
                    any = true;
                }
            }
            if (e) {
                e->orig = orig;
                e->cur = cur;
            } else if (any) {
                add(t, k, std::move(orig), std::move(cur), State::Updated);
            }
            return;
        }
        switch (e->state) {
        case State::Deleted:
            e->state = State::Replaced;  // only after a rolled-back delete
            break;
        case State::Gone:
            e->state = State::Inserted;  // only after a rolled-back delete
            break;
        default:
            break;
        }
        e->cur = row(t, newValue);
    }

    void change(int op, const char *name, qint64 rowid1, qint64 rowid2)
    {
        Table *t = find(name);
        if (!t)
            return;  // SQLite's own tables, or a table created in this step (finish() refuses the step)
        if (sqlite3_preupdate_count(h) != t->nCol) {
            broken = true;
            return;
        }
        QByteArray k;
        if (op == SQLITE_INSERT) {
            if (key(*t, newValue, rowid2, k))
                inserted(*t, k);
            return;
        }
        if (op == SQLITE_DELETE) {
            if (key(*t, oldValue, rowid1, k))
                deleted(*t, k);
            return;
        }
        QByteArray k2;
        const bool hasOld = key(*t, oldValue, rowid1, k);
        const bool hasNew = key(*t, newValue, rowid2, k2);
        if (hasOld && hasNew && k == k2)
            return updated(*t, k);
        // A row given another key: the old key deleted, the new one inserted.
        if (hasOld)
            deleted(*t, k);
        if (hasNew)
            inserted(*t, k2);
    }

    void clear()
    {
        for (int i : touched) {
            tables[i].index.clear();
            tables[i].entries.clear();
        }
        touched.clear();
        bytes = 0;
        broken = false;
        rowsSeen = 0;
        rolledBack = false;
    }

    // Reads every recorded row back and keeps what the table holds now (after
    // a statement or savepoint of the step took back changes the hook saw).
    void reconcile()
    {
        for (int ti : touched) {
            Table &t = tables[ti];
            QStringList cols, where;
            for (int i = 0; i < t.nCol; ++i) {
                cols << QStringLiteral("t.%1").arg(Db::quoteIdentifier(t.columns[i]));
                if (!t.rowid && t.pk[i])
                    where << QStringLiteral("t.%1 = ?").arg(Db::quoteIdentifier(t.columns[i]));
            }
            if (t.rowid)
                where << QStringLiteral("t.rowid = ?");
            RawStatement st(h, QStringLiteral("SELECT %1 FROM main.%2 AS t WHERE %3")
                                   .arg(cols.join(QLatin1Char(',')), Db::quoteIdentifier(QString::fromUtf8(t.name)),
                                        where.join(QStringLiteral(" AND "))));
            for (Entry &e : t.entries) {
                st.reset();
                const Spans keyValues = splitRecord(e.key, int(where.size()));
                for (int i = 0; i < keyValues.size(); ++i)
                    bindSerialized(st.get(), i + 1, keyValues[i]);
                const int rc = st.step();
                if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                    throw DbError(st.error());
                const bool present = rc == SQLITE_ROW;
                QByteArray now;
                if (present)
                    for (int i = 0; i < t.nCol; ++i)
                        putColumn(now, st.get(), i);
                const bool existed = e.state == State::Updated || e.state == State::Deleted || e.state == State::Replaced;
                if (e.state == State::Updated) {
                    if (!present)
                        throw DbError(QStringLiteral("%1 tablosunda değişen bir kayıt bulunamadı")
                                          .arg(QString::fromUtf8(t.name)));
                    const Spans first = splitRecord(e.orig, t.nCol);
                    const Spans values = splitRecord(now, t.nCol);
                    QByteArray cur;
                    for (int i = 0; i < t.nCol; ++i) {
                        if (isUndefined(first[i]))
                            cur.append(kUndefined);
                        else
                            cur.append(values[i].data(), values[i].size());
                    }
                    e.cur = cur;
                } else if (existed) {
                    e.state = present ? State::Replaced : State::Deleted;
                    e.cur = now;
                } else {
                    e.state = present ? State::Inserted : State::Gone;
                    e.cur = now;
                }
            }
            st.reset();
        }
    }

    static void bindSerialized(sqlite3_stmt *st, int pos, QByteArrayView v)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(v.data());
        auto be = [p] {
            quint64 x = 0;
            for (int i = 1; i <= 8; ++i)
                x = (x << 8) | p[i];
            return x;
        };
        switch (p[0]) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(st, pos, static_cast<qint64>(be()));
            break;
        case SQLITE_FLOAT: {
            const quint64 bits = be();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            sqlite3_bind_double(st, pos, d);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The length's varint precedes the bytes.
            qsizetype head = 1;
            while (head < v.size() && (p[head] & 0x80) && head < 9)
                ++head;
            ++head;
            const int n = int(v.size() - head);
            if (p[0] == SQLITE_TEXT)
                sqlite3_bind_text(st, pos, v.data() + head, n, SQLITE_TRANSIENT);
            else
                sqlite3_bind_blob(st, pos, v.data() + head, n, SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(st, pos);
            break;
        }
    }

    // The changeset section of one table ("" when nothing in it changed in the end).
    QByteArray section(const Table &t) const
    {
        QByteArray body;
        const int nKey = t.rowid ? 1 : int(std::count(t.pk.begin(), t.pk.end(), true));
        for (const Entry &e : t.entries) {
            switch (e.state) {
            case State::Gone:
                break;
            case State::Inserted:
                body.append(static_cast<char>(SQLITE_INSERT)).append(char(0));
                if (t.rowid)
                    body.append(e.key);
                body.append(e.cur);
                break;
            case State::Deleted:
                body.append(static_cast<char>(SQLITE_DELETE)).append(char(0));
                if (t.rowid)
                    body.append(e.key);
                body.append(e.orig);
                break;
            case State::Updated:
            case State::Replaced: {
                const Spans before = splitRecord(e.orig, t.nCol);
                const Spans after = splitRecord(e.cur, t.nCol);
                const Spans keyValues = splitRecord(e.key, nKey);
                QByteArray olds, news;
                int nextKey = 0;
                if (t.rowid) {
                    olds.append(e.key);
                    news.append(kUndefined);
                }
                bool changed = false;
                for (int i = 0; i < t.nCol; ++i) {
                    if (!t.rowid && t.pk[i]) {
                        const QByteArrayView k = keyValues[nextKey++];
                        olds.append(k.data(), k.size());
                        news.append(kUndefined);
                    } else if (!isUndefined(before[i]) && !isUndefined(after[i]) && before[i] != after[i]) {
                        olds.append(before[i].data(), before[i].size());
                        news.append(after[i].data(), after[i].size());
                        changed = true;
                    } else {
                        olds.append(kUndefined);
                        news.append(kUndefined);
                    }
                }
                if (changed)
                    body.append(static_cast<char>(SQLITE_UPDATE)).append(char(0)).append(olds).append(news);
                break;
            }
            }
        }
        if (body.isEmpty())
            return {};
        QByteArray out;
        out.append('T');
        putVarint(out, quint64(t.rowid ? t.nCol + 1 : t.nCol));
        if (t.rowid) {
            out.append(char(1));
            out.append(QByteArray(t.nCol, char(0)));
        } else {
            for (bool k : t.pk)
                out.append(char(k ? 1 : 0));
        }
        out.append(t.name).append(char(0));
        out.append(body);
        return out;
    }
};

namespace {

QHash<const ChangeRecorder *, Recording *> &recordings()
{
    static QHash<const ChangeRecorder *, Recording *> r;
    return r;
}

void preUpdate(void *ctx, sqlite3 *, int op, const char *db, const char *table, sqlite3_int64 rowid1,
               sqlite3_int64 rowid2)
{
    auto *r = static_cast<Recording *>(ctx);
    if (!r->active)
        return;
    ++r->rowsSeen;
    if (r->broken || std::strcmp(db, "main") != 0)
        return;
    try {
        r->change(op, table, rowid1, rowid2);
    } catch (...) {
        // Never let an exception cross SQLite; the step is just not recordable.
        r->broken = true;
    }
}

// Notes a ROLLBACK or ROLLBACK TO run while a step is recorded (statements of
// trigger programs come as "-- ..." and are left out).
int traceStatement(unsigned type, void *ctx, void *, void *sql)
{
    auto *r = static_cast<Recording *>(ctx);
    if (type == SQLITE_TRACE_STMT && r->active && sql
        && sqlite3_strnicmp(static_cast<const char *>(sql), "ROLLBACK", 8) == 0)
        r->rolledBack = true;
    return 0;
}

} // namespace

ChangeRecorder::ChangeRecorder(Db &db) : m_db(db)
{
    auto *r = new Recording(db);
    recordings().insert(this, r);
    // Installed for the connection's lifetime, not only during steps: SQLite
    // decides when it prepares a statement whether a DELETE without WHERE may
    // empty the table wholesale, which the hook would not see. With the hook
    // always there, no statement prepared between steps escapes a later step.
    sqlite3_preupdate_hook(m_db.handle(), preUpdate, r);
    sqlite3_trace_v2(m_db.handle(), SQLITE_TRACE_STMT, traceStatement, r);
}

ChangeRecorder::~ChangeRecorder()
{
    if (m_db.isOpen()) {
        sqlite3_preupdate_hook(m_db.handle(), nullptr, nullptr);
        sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr);
    }
    delete recordings().take(this);
}

qint64 ChangeRecorder::mainSchemaVersion()
{
    Statement &pragma = m_db.cached(QStringLiteral("PRAGMA main.schema_version"));
    const qint64 version = pragma.step() ? pragma.getInt(0) : -1;
    pragma.reset();
    return version;
}

// Reads the columns of every table of the project (again after a layout change).
void ChangeRecorder::prepareRowTables()
{
    const qint64 version = mainSchemaVersion();
    if (version == m_schemaVersion)
        return;
    Recording &r = *recordings().value(this);
    r.clear();
    r.tables.clear();
    r.byName.clear();
    r.lastName = nullptr;
    r.lastTable = -1;
    for (const QString &table : m_db.tables()) {
        const QList<ColumnInfo> cols = m_db.columns(table);
        if (cols.isEmpty())
            continue;
        Recording::Table t;
        t.name = table.toUtf8();
        t.nCol = int(cols.size());
        bool hasPk = false;
        for (const auto &c : cols) {
            t.pk << c.primaryKey;
            t.real << realAffinity(c.declaredType);
            t.columns << c.name;
            hasPk = hasPk || c.primaryKey;
        }
        t.rowid = !hasPk;
        r.byName.insert(t.name, int(r.tables.size()));
        r.tables << t;
    }
    m_schemaVersion = version;
}

void ChangeRecorder::begin()
{
    if (m_session)
        throw std::logic_error("ChangeRecorder::begin while recording");
    prepareRowTables();
    Recording &r = *recordings().value(this);
    r.clear();
    r.changesAtBegin = sqlite3_total_changes64(m_db.handle());
    r.active = m_active = true;
    // Only a marker for isRecording(); the state is reached through recordings().
    m_session = reinterpret_cast<sqlite3_session *>(&r);
    m_suspended = false;
}

void ChangeRecorder::suspend()
{
    if (!m_session)
        return;
    recordings().value(this)->active = m_active = false;
    m_suspended = true;
}

qint64 ChangeRecorder::memoryUsed() const { return m_session ? recordings().value(this)->bytes : 0; }

void ChangeRecorder::discard()
{
    Recording &r = *recordings().value(this);
    r.active = m_active = false;
    r.clear();
    m_session = nullptr;
    m_suspended = false;
}

QByteArray ChangeRecorder::finish()
{
    if (!m_session)
        return {};
    Recording &r = *recordings().value(this);
    r.active = m_active = false;
    QByteArray out;
    try {
        // Temporary tables change only the temp schema; a table of the
        // project created, dropped or altered changes this number (and a
        // rolled-back change restores it).
        if (mainSchemaVersion() != m_schemaVersion)
            throw NotRecordable();
        if (r.broken)
            throw DbError(QStringLiteral("değişiklikler izlenemedi"));
        // A statement that failed half-way counts none of its rows among the
        // connection's changes although the hook saw them; a savepoint rolled
        // back shows as its ROLLBACK TO. Either way the rows are read back.
        if (r.rolledBack || sqlite3_total_changes64(m_db.handle()) - r.changesAtBegin != r.rowsSeen)
            r.reconcile();
        for (int i : r.touched)
            out += r.section(r.tables[i]);
    } catch (...) {
        discard();
        throw;
    }
    discard();
    return out;
}

// ---- free functions -------------------------------------------------------------

QByteArray invertChangeset(const QByteArray &cs)
{
    if (cs.isEmpty())
        return {};
    int n = 0;
    void *p = nullptr;
    const int rc = sqlite3changeset_invert(int(cs.size()), cs.constData(), &n, &p);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("değişiklik kümesi ters çevrilemedi (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))),
                      QString(), rc);
    return takeSqliteBuffer(p, n);
}

QByteArray concatChangesets(const QList<QByteArray> &parts)
{
    sqlite3_changegroup *g = nullptr;
    int rc = sqlite3changegroup_new(&g);
    for (const QByteArray &part : parts) {
        if (rc != SQLITE_OK)
            break;
        if (!part.isEmpty())
            rc = sqlite3changegroup_add(g, int(part.size()), const_cast<char *>(part.constData()));
    }
    int n = 0;
    void *p = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3changegroup_output(g, &n, &p);
    sqlite3changegroup_delete(g);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("değişiklik kümeleri birleştirilemedi (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))),
                      QString(), rc);
    return takeSqliteBuffer(p, n);
}

void applyChangeset(Db &db, const QByteArray &cs, bool inverted)
{
    if (cs.isEmpty())
        return;
    ApplyContext ctx;
    ctx.rowTables = checkTables(db, cs);
    Transaction t(db);
    // Applying inverted saves building the inverse in memory first.
    const int rc = sqlite3changeset_apply_v2(db.handle(), int(cs.size()), const_cast<char *>(cs.constData()), applyFilter,
                                             applyConflict, &ctx, nullptr, nullptr,
                                             inverted ? SQLITE_CHANGESETAPPLY_INVERT : 0);
    if (ctx.conflict)
        throw ChangesetConflict(ctx.conflictTable, ctx.kind);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db.handle())), QString(), rc);
    RowTableApplier(db, cs, inverted, ctx.rowTables).run();
    t.commit();
}

QList<TableChanges> summarizeChangeset(const QByteArray &cs)
{
    QList<TableChanges> out;
    if (cs.isEmpty())
        return out;
    Iterator it(cs);
    while (it.next()) {
        int op = 0;
        const QString table = it.table(nullptr, &op);
        if (out.isEmpty() || out.last().table != table)
            out.append(TableChanges{table});
        TableChanges &c = out.last();
        if (op == SQLITE_INSERT)
            ++c.inserts;
        else if (op == SQLITE_UPDATE)
            ++c.updates;
        else if (op == SQLITE_DELETE)
            ++c.deletes;
    }
    return out;
}

} // namespace az::db
