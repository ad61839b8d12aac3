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
#include <QVector>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace az::db {

namespace {

// Shadow table and trigger names of a rowid table.
QString shadowName(const QString &table) { return QStringLiteral("az_undo_") + table; }

} // namespace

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

// Same storage class and same value, byte for byte.
bool sameColumn(sqlite3_stmt *st, int a, int b)
{
    const int t = sqlite3_column_type(st, a);
    if (t != sqlite3_column_type(st, b))
        return false;
    switch (t) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(st, a) == sqlite3_column_int64(st, b);
    case SQLITE_FLOAT: {
        const double x = sqlite3_column_double(st, a), y = sqlite3_column_double(st, b);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void *p = t == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(st, a)) : sqlite3_column_blob(st, a);
        const int n = sqlite3_column_bytes(st, a);
        const void *q = t == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(st, b)) : sqlite3_column_blob(st, b);
        return n == sqlite3_column_bytes(st, b) && (n == 0 || std::memcmp(p, q, size_t(n)) == 0);
    }
    default:
        return true;
    }
}

void fnRecording(sqlite3_context *ctx, int, sqlite3_value **)
{
    const bool *active = static_cast<const bool *>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, *active ? 1 : 0);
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

namespace {

// The recorder of each connection, for RecordedStatement.
std::mutex g_recordersMutex;
QHash<const Db *, ChangeRecorder *> &recorders()
{
    static QHash<const Db *, ChangeRecorder *> r;
    return r;
}

} // namespace

ChangeRecorder *ChangeRecorder::recording(const Db &db)
{
    std::lock_guard<std::mutex> lock(g_recordersMutex);
    ChangeRecorder *r = recorders().value(&db);
    return r && r->m_session && !r->m_suspended ? r : nullptr;
}

ChangeRecorder::ChangeRecorder(Db &db) : m_db(db)
{
    {
        std::lock_guard<std::mutex> lock(g_recordersMutex);
        recorders().insert(&db, this);
    }
    // The shadow triggers ask this whether a step is being recorded.
    sqlite3_create_function(m_db.handle(), "az_recording", 0, SQLITE_UTF8, &m_active, fnRecording, nullptr, nullptr);
}

ChangeRecorder::~ChangeRecorder()
{
    {
        std::lock_guard<std::mutex> lock(g_recordersMutex);
        if (recorders().value(&m_db) == this)
            recorders().remove(&m_db);
    }
    m_readers.clear();
    if (m_session)
        sqlite3session_delete(m_session);
    if (!m_db.isOpen())
        return;
    // The triggers call az_recording(), which goes away with this object.
    try {
        dropRowTables();
    } catch (...) {
    }
    sqlite3_create_function(m_db.handle(), "az_recording", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

void ChangeRecorder::dropRowTables()
{
    for (const RowTable &t : m_rowTables) {
        const QString s = shadowName(t.name);
        QString script;
        for (const char *suffix : {"_i", "_u", "_u2", "_d"})
            script += QStringLiteral("DROP TRIGGER IF EXISTS temp.%1;").arg(Db::quoteIdentifier(s + QString::fromLatin1(suffix)));
        script += QStringLiteral("DROP TABLE IF EXISTS temp.%1;").arg(Db::quoteIdentifier(s));
        m_db.executeScript(script);
    }
    m_db.executeScript(QStringLiteral("DROP TABLE IF EXISTS temp.az_undo_touched; DROP TABLE IF EXISTS temp.az_undo_marks;"));
    m_readers.clear();
    m_rowTables.clear();
    m_schemaVersion = -1;
}

qint64 ChangeRecorder::mainSchemaVersion()
{
    Statement &pragma = m_db.cached(QStringLiteral("PRAGMA main.schema_version"));
    const qint64 version = pragma.step() ? pragma.getInt(0) : -1;
    pragma.reset();
    return version;
}

void ChangeRecorder::prepareRowTables()
{
    const qint64 version = mainSchemaVersion();
    if (version == m_schemaVersion)
        return;
    dropRowTables();
    // Rows that REPLACE removes fire delete triggers only with recursive
    // triggers on; the program has no triggers of its own besides these.
    m_db.executeScript(QStringLiteral("PRAGMA recursive_triggers = ON;"));
    // Which shadow tables a step filled (by their place in m_rowTables), so
    // that the end of a step looks only at those.
    m_db.executeScript(QStringLiteral("CREATE TEMP TABLE az_undo_touched (t INTEGER PRIMARY KEY);"));
    // One row per part of the step made outside the session (see resumeAfterStatement).
    m_db.executeScript(QStringLiteral("CREATE TEMP TABLE az_undo_marks (n INTEGER PRIMARY KEY);"));
    for (const QString &table : m_db.tables()) {
        const QList<ColumnInfo> cols = m_db.columns(table);
        bool hasPk = false;
        for (const auto &c : cols)
            hasPk = hasPk || c.primaryKey;
        if (hasPk || cols.isEmpty())
            continue;
        RowTable rt{table, {}};
        QStringList shadowCols, olds, vals;
        for (int i = 0; i < cols.size(); ++i) {
            rt.columns << cols[i].name;
            shadowCols << QStringLiteral("v%1").arg(i + 1);
            olds << QStringLiteral("OLD.%1").arg(Db::quoteIdentifier(cols[i].name));
        }
        const QString s = Db::quoteIdentifier(shadowName(table));
        const QString trg = shadowName(table);
        const QString on = QStringLiteral("main.") + Db::quoteIdentifier(table);
        const QString touch = QStringLiteral("INSERT OR IGNORE INTO az_undo_touched (t) VALUES (%1);").arg(m_rowTables.size());
        const QString keepOld = touch
            + QStringLiteral("INSERT OR IGNORE INTO %1 (az_rid, az_op, %2) VALUES (OLD.rowid, 0, %3);")
                  .arg(s, shadowCols.join(QLatin1Char(',')), olds.join(QLatin1Char(',')));
        const QString keepNew = touch + QStringLiteral("INSERT OR IGNORE INTO %1 (az_rid, az_op) VALUES (NEW.rowid, 1);").arg(s);
        m_db.executeScript(
            QStringLiteral("CREATE TEMP TABLE %1 (az_rid INTEGER PRIMARY KEY, az_op INTEGER NOT NULL, %2);").arg(s, shadowCols.join(QLatin1Char(',')))
            + QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON %2 WHEN az_recording() BEGIN %3 END;")
                  .arg(Db::quoteIdentifier(trg + QStringLiteral("_i")), on, keepNew)
            + QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE UPDATE ON %2 WHEN az_recording() BEGIN %3 END;")
                  .arg(Db::quoteIdentifier(trg + QStringLiteral("_u")), on, keepOld)
            + QStringLiteral("CREATE TEMP TRIGGER %1 AFTER UPDATE ON %2 WHEN az_recording() AND NEW.rowid IS NOT OLD.rowid "
                             "BEGIN %3 END;")
                  .arg(Db::quoteIdentifier(trg + QStringLiteral("_u2")), on, keepNew)
            + QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE DELETE ON %2 WHEN az_recording() BEGIN %3 END;")
                  .arg(Db::quoteIdentifier(trg + QStringLiteral("_d")), on, keepOld));
        m_rowTables << rt;
    }
    m_schemaVersion = version;
}

void ChangeRecorder::begin()
{
    if (m_session)
        throw std::logic_error("ChangeRecorder::begin while recording");
    prepareRowTables();
    startSession();
    m_suspended = false;
    m_active = true;
}

void ChangeRecorder::startSession()
{
    sqlite3_session *s = nullptr;
    int rc = sqlite3session_create(m_db.handle(), "main", &s);
    if (rc == SQLITE_OK)
        rc = sqlite3session_attach(s, nullptr);
    if (rc != SQLITE_OK) {
        if (s)
            sqlite3session_delete(s);
        throw DbError(QStringLiteral("değişiklik kaydı başlatılamadı (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))));
    }
    m_session = s;
}

QByteArray ChangeRecorder::takeSessionChanges()
{
    int n = 0;
    void *p = nullptr;
    const int rc = sqlite3session_changeset(m_session, &n, &p);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("değişiklik kaydı alınamadı (%1)").arg(QString::fromUtf8(sqlite3_errstr(rc))),
                      QString(), rc);
    return takeSqliteBuffer(p, n);
}

void ChangeRecorder::closeOpenPart()
{
    if (!m_openRecords.isEmpty()) {
        QByteArray part = m_openHeader;
        part += m_openRecords;
        m_partBytes += part.size();
        m_parts << part;
    }
    m_openTable.clear();
    m_openHeader.clear();
    m_openRecords.clear();
    m_openKeys.clear();
}

void ChangeRecorder::pauseForStatement()
{
    if (!sqlite3session_isempty(m_session)) {
        // What the session holds so far ends here: its changeset is taken now
        // (the rows as they are before the statement) and a fresh session
        // records what follows it, so no row's change is counted twice and the
        // parts combine in the order they happened.
        closeOpenPart();
        QByteArray part = takeSessionChanges();
        sqlite3session_delete(m_session);
        m_session = nullptr;
        try {
            startSession();
            if (!part.isEmpty()) {
                m_partBytes += part.size();
                m_parts << part;
            }
            // The part holds changes made before any savepoint still open; a
            // rollback to one of those must not go unnoticed (see finish()).
            m_db.cached(QStringLiteral("INSERT INTO temp.az_undo_marks (n) VALUES (?1)")).bind(1, ++m_marks).exec();
        } catch (...) {
            // What the step changes from here on would not be recorded: the
            // step is not kept (StepScope empties the list).
            m_suspended = true;
            m_active = false;
            throw;
        }
    }
    sqlite3session_enable(m_session, 0);
}

void ChangeRecorder::resumeAfterStatement(bool ok)
{
    sqlite3session_enable(m_session, 1);
    if (!ok)
        return;
    try {
        m_db.cached(QStringLiteral("INSERT INTO temp.az_undo_marks (n) VALUES (?1)")).bind(1, ++m_marks).exec();
    } catch (...) {
        m_unreliable = true;
        throw;
    }
}

void ChangeRecorder::addStatementChanges(const QString &table, const QByteArray &header, const QByteArray &records,
                                         const QList<qint64> &keys)
{
    if (records.isEmpty())
        return;
    // One part holds each row once: a row met again, or another table, starts
    // a new part (the parts are combined in order at the end).
    bool again = m_openTable != table;
    for (qint64 k : keys)
        if (again || m_openKeys.contains(k)) {
            again = true;
            break;
        }
    if (again) {
        closeOpenPart();
        m_openTable = table;
        m_openHeader = header;
    }
    m_openRecords += records;
    for (qint64 k : keys)
        m_openKeys.insert(k);
}

qint64 ChangeRecorder::marksInTable()
{
    Statement &st = m_db.cached(QStringLiteral("SELECT count(*) FROM temp.az_undo_marks"));
    const qint64 n = st.step() ? st.getInt(0) : -1;
    st.reset();
    return n;
}

void ChangeRecorder::suspend()
{
    if (!m_session)
        return;
    sqlite3session_enable(m_session, 0);
    m_suspended = true;
    m_active = false;
}

qint64 ChangeRecorder::memoryUsed() const
{
    return (m_session ? qint64(sqlite3session_memory_used(m_session)) : 0) + m_partBytes + m_openRecords.size();
}

QList<int> ChangeRecorder::touchedRowTables()
{
    QList<int> out;
    if (m_rowTables.isEmpty())
        return out;
    Statement &st = m_db.cached(QStringLiteral("SELECT t FROM temp.az_undo_touched ORDER BY t"));
    while (st.step())
        if (const int i = int(st.getInt(0)); i >= 0 && i < m_rowTables.size())
            out << i;
    return out;
}

void ChangeRecorder::clearShadows()
{
    const QList<int> touched = touchedRowTables();
    if (touched.isEmpty())
        return;
    for (int i : touched)
        m_db.cached(QStringLiteral("DELETE FROM temp.%1").arg(Db::quoteIdentifier(shadowName(m_rowTables[i].name)))).exec();
    m_db.cached(QStringLiteral("DELETE FROM temp.az_undo_touched")).exec();
}

void ChangeRecorder::discard()
{
    m_active = false;
    m_suspended = false;
    if (m_session) {
        sqlite3session_delete(m_session);
        m_session = nullptr;
    }
    // What the step recorded from statements goes with it (the part still
    // open included: a step not kept must leave nothing for the next one).
    m_openTable.clear();
    m_openHeader.clear();
    m_openRecords.clear();
    m_openKeys.clear();
    m_parts.clear();
    m_partBytes = 0;
    const bool marked = m_marks > 0;
    m_marks = 0;
    m_unreliable = false;
    clearShadows();
    if (marked)
        m_db.cached(QStringLiteral("DELETE FROM temp.az_undo_marks")).exec();
}

QByteArray ChangeRecorder::rowTableChanges()
{
    QByteArray out;
    for (int index : touchedRowTables()) {
        const RowTable &t = m_rowTables[index];
        const int n = int(t.columns.size());
        QStringList shadowCols, liveCols;
        for (int i = 0; i < n; ++i) {
            shadowCols << QStringLiteral("s.v%1").arg(i + 1);
            liveCols << QStringLiteral("t.%1").arg(Db::quoteIdentifier(t.columns[i]));
        }
        // Columns: 0 rowid, 1 op, 2 row present now, 3..3+n-1 old, 3+n.. now.
        auto &reader = m_readers[index];
        if (!reader)
            reader = std::make_shared<RawStatement>(
                m_db.handle(), QStringLiteral("SELECT s.az_rid, s.az_op, t.rowid IS NOT NULL, %1, %2 FROM temp.%3 AS s "
                                              "LEFT JOIN main.%4 AS t ON t.rowid = s.az_rid ORDER BY s.az_rid")
                                   .arg(shadowCols.join(QLatin1Char(',')), liveCols.join(QLatin1Char(',')),
                                        Db::quoteIdentifier(shadowName(t.name)), Db::quoteIdentifier(t.name)));
        RawStatement &st = *reader;
        st.reset();
        QByteArray body;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            sqlite3_stmt *s = st.get();
            const qint64 rid = sqlite3_column_int64(s, 0);
            const bool inserted = sqlite3_column_int(s, 1) == 1;
            const bool present = sqlite3_column_int(s, 2) != 0;
            const int oldAt = 3, nowAt = 3 + n;
            if (inserted) {
                if (!present)
                    continue;
                body.append(static_cast<char>(SQLITE_INSERT)).append(char(0));
                putInteger(body, rid);
                for (int i = 0; i < n; ++i)
                    putColumn(body, s, nowAt + i);
            } else if (!present) {
                body.append(static_cast<char>(SQLITE_DELETE)).append(char(0));
                putInteger(body, rid);
                for (int i = 0; i < n; ++i)
                    putColumn(body, s, oldAt + i);
            } else {
                QByteArray olds, news;
                bool changed = false;
                putInteger(olds, rid);
                news.append(kUndefined);
                for (int i = 0; i < n; ++i) {
                    if (sameColumn(s, oldAt + i, nowAt + i)) {
                        olds.append(kUndefined);
                        news.append(kUndefined);
                    } else {
                        changed = true;
                        putColumn(olds, s, oldAt + i);
                        putColumn(news, s, nowAt + i);
                    }
                }
                if (!changed)
                    continue;
                body.append(static_cast<char>(SQLITE_UPDATE)).append(char(0)).append(olds).append(news);
            }
        }
        if (rc != SQLITE_DONE)
            throw DbError(st.error());
        st.reset();
        if (body.isEmpty())
            continue;
        out.append('T');
        putVarint(out, quint64(n + 1));
        out.append(char(1));
        out.append(QByteArray(n, char(0)));
        out.append(t.name.toUtf8()).append(char(0));
        out.append(body);
    }
    return out;
}

QByteArray ChangeRecorder::finish()
{
    if (!m_session)
        return {};
    m_active = false;
    QByteArray out;
    try {
        // Temporary tables change only the temp schema; a table of the
        // project created, dropped or altered changes this number (and a
        // rolled-back change restores it).
        if (mainSchemaVersion() != m_schemaVersion)
            throw NotRecordable();
        // Every part made outside the session left a mark in the same
        // transaction; a savepoint rolled back across one took its mark with
        // it, and the rows it recorded (or the rows the session saw before it)
        // may be back as they were: such a step is not kept.
        if (m_unreliable || (m_marks > 0 && marksInTable() != m_marks))
            throw std::runtime_error("a statement recorded from its image was rolled back or left rows out");
        closeOpenPart();
        QByteArray last = takeSessionChanges();
        if (m_parts.isEmpty())
            out = last;
        else {
            if (!last.isEmpty())
                m_parts << last;
            out = m_parts.size() == 1 ? m_parts.first() : concatChangesets(m_parts);
        }
        out += rowTableChanges();
    } catch (...) {
        discard();
        throw;
    }
    discard();
    return out;
}

// ---- RecordedStatement ------------------------------------------------------------

namespace {

quint64 getVarint(const char *&p)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) {
        const auto b = static_cast<unsigned char>(*p++);
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80))
            return v;
    }
    return (v << 8) | static_cast<unsigned char>(*p++);
}

// Bytes of one value written by putColumn.
int encodedLength(const char *p)
{
    const char *start = p;
    switch (*p++) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return 9;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const quint64 n = getVarint(p);
        return int(p - start) + int(n);
    }
    default:
        return 1;
    }
}

} // namespace

struct RecordedStatement::Impl {
    Impl(Db &d) : db(d) {}
    Db &db;
    QString table;
    bool isInsert = false;
    bool keyed = false;  // the primary key is the rowid: recordable from the statement
    int nCol = 0;
    int pkCol = -1;
    QList<int> setCols;      // UPDATE: table position of each column the statement sets
    QVector<int> imageSlot;  // table position -> place among setCols, -1 if not set
    QByteArray header;       // the changeset's table header
    QString sql, returningSql, imageSql;
    Statement plain, returning, image;
    QList<std::pair<int, QVariant>> binds;
    bool recorded = false;

    void describe(const QStringList &columns)
    {
        const QList<ColumnInfo> cols = db.columns(table);
        nCol = int(cols.size());
        int keys = 0;
        for (int i = 0; i < nCol; ++i)
            if (cols[i].primaryKey) {
                ++keys;
                pkCol = i;
            }
        keyed = keys == 1 && cols[pkCol].declaredType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        // Rows a statement changes beyond those it returns (a REPLACE that
        // deletes, an upsert that updates, a trigger or a foreign-key action
        // that writes elsewhere) would go unrecorded while the session is
        // paused: such statements are left to the session.
        const QString text = sql.simplified().toUpper();
        if (text.contains(QLatin1String("OR REPLACE")) || text.startsWith(QLatin1String("REPLACE"))
            || text.contains(QLatin1String("ON CONFLICT")))
            throw std::logic_error("RecordedStatement: REPLACE and upserts change rows they do not return");
        keyed = keyed && !hasTriggers() && !foreignKeysOn();
        if (!keyed)
            return;
        const QString name = db.canonicalName(table);
        header.append('T');
        putVarint(header, quint64(nCol));
        for (int i = 0; i < nCol; ++i)
            header.append(char(i == pkCol ? 1 : 0));
        header.append(name.toUtf8()).append(char(0));
        const QString key = Db::quoteIdentifier(cols[pkCol].name);
        QStringList returned{key};
        if (isInsert) {
            returned.clear();
            for (const ColumnInfo &c : cols)
                returned << Db::quoteIdentifier(c.name);
        } else {
            imageSlot = QVector<int>(nCol, -1);
            for (const QString &c : columns) {
                int at = -1;
                for (int i = 0; i < nCol; ++i)
                    if (cols[i].name.compare(c, Qt::CaseInsensitive) == 0)
                        at = i;
                if (at < 0 || at == pkCol || imageSlot[at] >= 0)
                    throw std::logic_error("RecordedStatement: a column that is not a settable column of the table");
                imageSlot[at] = int(setCols.size());
                setCols << at;
                returned << Db::quoteIdentifier(cols[at].name);
            }
        }
        returningSql = sql + QStringLiteral(" RETURNING ") + returned.join(QLatin1Char(','));
        if (!isInsert)
            imageSql = QStringLiteral("SELECT %1 FROM main.%2 AS %2 WHERE %3")
                           .arg(returned.join(QLatin1Char(',')), Db::quoteIdentifier(name), imageCondition);
    }
    QString imageCondition;

    bool hasTriggers()
    {
        for (const char *schema : {"main", "temp"}) {
            Statement st = db.prepare(QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type = 'trigger' AND "
                                                     "tbl_name = ?1 COLLATE NOCASE LIMIT 1")
                                          .arg(QString::fromLatin1(schema)));
            st.bind(1, table);
            if (st.step())
                return true;
        }
        return false;
    }

    bool foreignKeysOn()
    {
        int on = 0;
        sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_ENABLE_FKEY, -1, &on);
        return on != 0;
    }

    void applyBinds(Statement &st, bool onlyKnown)
    {
        st.reset();
        st.clearBindings();
        const int n = st.parameterCount();
        for (const auto &[pos, v] : binds)
            if (!onlyKnown || pos <= n)
                st.bind(pos, v);
    }

    int runPlain()
    {
        if (!plain.isValid())
            plain = db.prepare(sql);
        applyBinds(plain, false);
        const int n = plain.exec();
        plain.reset();
        return n;
    }

    int runUpdate(ChangeRecorder &rec)
    {
        if (!image.isValid())
            image = db.prepare(imageSql);
        if (!returning.isValid())
            returning = db.prepare(returningSql);
        const int k = int(setCols.size());
        // The before-image: the columns the statement sets, of every row it may change.
        std::unordered_map<qint64, qsizetype> at;
        QByteArray olds;
        applyBinds(image, true);
        sqlite3_stmt *h = image.handle();
        while (image.step()) {
            at.emplace(sqlite3_column_int64(h, 0), olds.size());
            for (int j = 0; j < k; ++j)
                putColumn(olds, h, j + 1);
        }
        image.reset();

        QByteArray news;
        QVarLengthArray<int, 16> oldAt(k), oldLen(k), newAt(k), newLen(k);
        QVarLengthArray<bool, 16> changed(k);
        return recordAround(rec, [&](QByteArray &records, QList<qint64> &keys, int &rows) {
            applyBinds(returning, false);
            sqlite3_stmt *r = returning.handle();
            while (returning.step()) {
                ++rows;
                const qint64 key = sqlite3_column_int64(r, 0);
                const auto found = at.find(key);
                if (found == at.end()) {
                    rec.markUnreliable();
                    continue;
                }
                news.clear();
                for (int j = 0; j < k; ++j)
                    putColumn(news, r, j + 1);
                const char *o = olds.constData() + found->second;
                const char *n = news.constData();
                bool any = false;
                for (int j = 0, po = 0, pn = 0; j < k; ++j) {
                    oldAt[j] = po;
                    oldLen[j] = encodedLength(o + po);
                    newAt[j] = pn;
                    newLen[j] = encodedLength(n + pn);
                    changed[j] = oldLen[j] != newLen[j] || std::memcmp(o + po, n + pn, size_t(oldLen[j])) != 0;
                    any = any || changed[j];
                    po += oldLen[j];
                    pn += newLen[j];
                }
                if (!any)
                    continue;
                records.append(char(SQLITE_UPDATE)).append(char(0));
                for (int i = 0; i < nCol; ++i) {
                    const int j = imageSlot[i];
                    if (i == pkCol)
                        putInteger(records, key);
                    else if (j >= 0 && changed[j])
                        records.append(o + oldAt[j], oldLen[j]);
                    else
                        records.append(kUndefined);
                }
                for (int i = 0; i < nCol; ++i) {
                    const int j = imageSlot[i];
                    if (j >= 0 && changed[j])
                        records.append(n + newAt[j], newLen[j]);
                    else
                        records.append(kUndefined);
                }
                keys << key;
            }
            returning.reset();
        });
    }

    int runInsert(ChangeRecorder &rec)
    {
        if (!returning.isValid())
            returning = db.prepare(returningSql);
        return recordAround(rec, [&](QByteArray &records, QList<qint64> &keys, int &rows) {
            applyBinds(returning, false);
            sqlite3_stmt *r = returning.handle();
            while (returning.step()) {
                ++rows;
                records.append(char(SQLITE_INSERT)).append(char(0));
                for (int i = 0; i < nCol; ++i)
                    putColumn(records, r, i);
                keys << sqlite3_column_int64(r, pkCol);
            }
            returning.reset();
        });
    }

    // Runs one statement with the session paused: `body` steps it, appending
    // each row's change to the records and its key to the keys and counting
    // the rows; the changes join the step's changeset afterwards.
    template <class Body>
    int recordAround(ChangeRecorder &rec, Body &&body)
    {
        QByteArray records;
        QList<qint64> keys;
        int rows = 0;
        rec.pauseForStatement();
        try {
            body(records, keys, rows);
        } catch (...) {
            // Rows came back, so the statement had made its changes: they
            // are not all recorded.
            if (rows > 0)
                rec.markUnreliable();
            rec.resumeAfterStatement(false);
            throw;
        }
        rec.resumeAfterStatement(true);
        rec.addStatementChanges(table, header, records, keys);
        return rows;
    }
};

RecordedStatement::RecordedStatement(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
RecordedStatement::RecordedStatement(RecordedStatement &&) noexcept = default;
RecordedStatement::~RecordedStatement() = default;

RecordedStatement RecordedStatement::update(Db &db, const QString &table, const QStringList &columns, const QString &sql,
                                            const QString &rows)
{
    auto d = std::make_unique<Impl>(db);
    d->table = table;
    d->sql = sql;
    d->imageCondition = rows;
    d->describe(columns);
    return RecordedStatement(std::move(d));
}

RecordedStatement RecordedStatement::insert(Db &db, const QString &table, const QString &sql)
{
    auto d = std::make_unique<Impl>(db);
    d->table = table;
    d->sql = sql;
    d->isInsert = true;
    d->describe({});
    return RecordedStatement(std::move(d));
}

RecordedStatement &RecordedStatement::bind(int pos, const QVariant &value)
{
    for (auto &b : d->binds)
        if (b.first == pos) {
            b.second = value;
            return *this;
        }
    d->binds.append({pos, value});
    return *this;
}

int RecordedStatement::exec()
{
    ChangeRecorder *rec = d->keyed ? ChangeRecorder::recording(d->db) : nullptr;
    d->recorded = false;
    if (!rec)
        return d->runPlain();
    const int n = d->isInsert ? d->runInsert(*rec) : d->runUpdate(*rec);
    d->recorded = true;
    return n;
}

bool RecordedStatement::lastRunRecorded() const { return d->recorded; }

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
