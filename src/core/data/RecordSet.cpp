#include "data/RecordSet.h"

#include "base/Format.h"
#include "base/TurkishText.h"
#include "data/FieldCaptions.h"
#include "data/FieldCheck.h"
#include "data/RowGrowth.h"
#include "data/UndoStack.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QThreadPool>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace az::data {

namespace {

constexpr int kPageBefore = 32;
constexpr int kPageAfter = 160;
constexpr int kCacheLimit = 20000;
// A query set with more rows than this keeps only its first rows and its
// count; the rest is read by position from a temporary copy when needed.
constexpr int kQueryWindow = 256;
// indexBySort() could not tell the place of a row.
constexpr int kPositionUnknown = -2;
// A look-up by key in a large query that takes more steps of the SQLite
// machine than this reads the query through: that source's look-ups then go
// to an indexed copy of its result.
constexpr int kLookupSteps = 20000;

QString key(const QString &name) { return name.toUpper(); }

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    const auto ta = a.typeId(), tb = b.typeId();
    const bool numA = ta == QMetaType::LongLong || ta == QMetaType::Int || ta == QMetaType::Double || ta == QMetaType::Bool;
    const bool numB = tb == QMetaType::LongLong || tb == QMetaType::Int || tb == QMetaType::Double || tb == QMetaType::Bool;
    if (numA && numB)
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

// Rewrites "?" placeholders of a program-written condition to named ones so
// they can be mixed with a query's own :NAME parameters.
QString nameFilterParams(const QString &pred, int *counter)
{
    QString out;
    bool inQuote = false;
    for (QChar c : pred) {
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (c == QLatin1Char('?') && !inQuote)
            out += QStringLiteral(":_f%1").arg((*counter)++);
        else
            out += c;
    }
    return out;
}

// The query without its closing top-level ORDER BY, for reads whose result does
// not depend on the order (counts, sums, look-ups by key): SQLite sorts a
// subquery in FROM even when the outer query only counts its rows. A query
// whose ORDER BY is followed by a LIMIT, or whose text cannot be followed
// (an unclosed quote or bracket), is returned unchanged.
QString withoutClosingOrder(const QString &sql)
{
    int depth = 0;
    int orderAt = -1;
    bool limitAfter = false;
    const int n = int(sql.size());
    auto wordAt = [&](int i, QLatin1String w) {
        if (i + int(w.size()) > n || QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const bool before = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'));
        const int e = i + int(w.size());
        const bool after = e >= n || !(sql[e].isLetterOrNumber() || sql[e] == QLatin1Char('_'));
        return before && after;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = int(sql.indexOf(close, i + 1));
            if (end < 0)
                return sql;
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = int(sql.indexOf(QLatin1Char('\n'), i));
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return sql;
            i = end + 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth < 0)
                return sql;
        } else if (depth == 0 && wordAt(i, QLatin1String("ORDER"))) {
            int j = i + 5;
            while (j < n && sql[j].isSpace())
                ++j;
            if (wordAt(j, QLatin1String("BY"))) {
                orderAt = i;
                limitAfter = false;
            }
        } else if (depth == 0 && orderAt >= 0 && wordAt(i, QLatin1String("LIMIT"))) {
            limitAfter = true;
        }
    }
    if (depth != 0 || orderAt < 0 || limitAfter)
        return sql;
    return sql.left(orderAt);
}

// A copy of a large result made by a connection of its own in a pooled
// thread: the connection opens a scratch file, attaches the project and runs
// the set's own statement into it. The program's thread waits on `done` when
// it needs the rows before the copy is finished, and stops it through the
// connection's progress handler.
struct CopyJob {
    std::mutex mutex;
    std::condition_variable done;
    sqlite3 *handle = nullptr;  // while the statement may run
    bool started = false;
    bool finished = false;
    bool cancelled = false;
    bool ok = false;
    int rows = 0;
    QString path;                   // the scratch file
    std::atomic<bool> stop{false};  // read by the connection's progress handler

    static int stopped(void *self) { return static_cast<CopyJob *>(self)->stop.load() ? 1 : 0; }
    bool isFinished()
    {
        std::lock_guard lock(mutex);
        return finished;
    }
};

// One copy at a time: copies queue behind each other instead of dividing the
// processors among them and the screens.
QThreadPool &copyPool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)once;
    return pool;
}

// Kept beside a query set whose result is larger than its first rows, from
// the read of its first rows to the next re-read or close.
struct LargeResult {
    int total = -1;                 // the rows of the result, once counted or copied
    bool copied = false;            // a copy exists (scratch file or temporary table)
    bool aside = false;             // the rest may be copied in the background
    int available = 0;              // rows announced to grids
    bool announcePending = false;
    std::shared_ptr<CopyJob> job;   // the background copy, running or done
    std::unique_ptr<db::Db> copyDb; // its scratch file, once taken
    qint64 jobChanges = 0;          // the program's connection's changes when it started
    // What the background copy runs.
    QString project;
    QString createSql;
    QString insertSql;
    QList<QPair<QByteArray, QVariant>> binds;
};

QMutex registryMutex;
QHash<const RecordSet *, std::shared_ptr<LargeResult>> &registry()
{
    static QHash<const RecordSet *, std::shared_ptr<LargeResult>> sets;
    return sets;
}

LargeResult *largeOf(const RecordSet *set)
{
    QMutexLocker lock(&registryMutex);
    auto it = registry().constFind(set);
    return it == registry().constEnd() ? nullptr : it->get();
}

LargeResult &makeLarge(const RecordSet *set)
{
    QMutexLocker lock(&registryMutex);
    auto &p = registry()[set];
    p = std::make_shared<LargeResult>();
    return *p;
}

// Stops the background copy (waiting for a started one, so that no other
// connection holds the project afterwards) and removes its scratch file.
void stopJob(LargeResult &large)
{
    large.copyDb.reset();
    if (!large.job)
        return;
    const std::shared_ptr<CopyJob> job = std::move(large.job);
    large.job.reset();
    std::unique_lock lock(job->mutex);
    job->cancelled = true;
    job->stop = true;
    if (job->handle)
        sqlite3_interrupt(job->handle);
    job->done.wait(lock, [&] { return job->finished || !job->started; });
    if (job->finished && job->ok)
        QFile::remove(job->path);
}

void forgetLarge(const RecordSet *set)
{
    std::shared_ptr<LargeResult> gone;
    {
        QMutexLocker lock(&registryMutex);
        gone = registry().take(set);
    }
    if (gone)
        stopJob(*gone);
}

// The background copy's rows, when it can be used: the program's connection
// wrote nothing since it started (its changes counter is unchanged), so the
// copy shows what this connection sees. Waits for a started copy; one that
// has not started (queued behind another) is stopped. -1: not usable.
int takeJob(LargeResult &large, db::Db &db)
{
    CopyJob &job = *large.job;
    int rows = -1;
    {
        std::unique_lock lock(job.mutex);
        if (sqlite3_total_changes64(db.handle()) == large.jobChanges && job.started) {
            job.done.wait(lock, [&] { return job.finished; });
            if (job.ok)
                rows = job.rows;
        }
    }
    if (rows >= 0) {
        try {
            large.copyDb = std::make_unique<db::Db>(job.path, db::Db::Mode::ReadWrite);
            return rows;
        } catch (const db::DbError &) {
        }
    }
    stopJob(large);
    return -1;
}

// The background copy is trusted only for what the program's connection has
// committed: nothing may be pending on it. A memory database has no file
// another connection could open.
bool canCopyAside(db::Db &db)
{
    const QString path = db.path();
    return QCoreApplication::instance() && !db.inTransaction() && !path.isEmpty()
        && path != QLatin1String(":memory:") && QFile::exists(path);
}

RowGrowth *growthOf(const RecordSet &set)
{
    return set.findChild<RowGrowth *>(QStringLiteral("az_satir_artisi"), Qt::FindDirectChildrenOnly);
}

// Tells the grids that every row of the copy can be read now.
void announceRows(RecordSet &set)
{
    LargeResult *large = largeOf(&set);
    if (!large)
        return;
    large->announcePending = false;
    if (!large->copied || large->total < 0 || large->available >= large->total)
        return;
    const int from = large->available;
    const int to = large->total;
    RowGrowth *growth = growthOf(set);
    if (growth)
        emit growth->rowsAboutToBeAppended(from, to - 1);
    large->available = to;
    if (growth)
        emit growth->rowsAppended();
}

// Reads run inside a grid's painting or a rule: the grids are told from the
// event loop.
void announceLater(const RecordSet &set)
{
    LargeResult *large = largeOf(&set);
    if (!large || large->announcePending || !large->copied || large->available >= large->total)
        return;
    large->announcePending = true;
    auto *s = const_cast<RecordSet *>(&set);
    QMetaObject::invokeMethod(
        s, [s] {
            LargeResult *l = largeOf(s);
            if (l && l->announcePending)
                announceRows(*s);
        },
        Qt::QueuedConnection);
}

void startJob(RecordSet &set, LargeResult &large, db::Db &db)
{
    static std::atomic<int> counter{0};
    auto job = std::make_shared<CopyJob>();
    job->path = QDir(QDir::tempPath())
                    .filePath(QStringLiteral("arazinota-kume-%1-%2.db")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(++counter));
    QFile::remove(job->path);
    large.job = job;
    large.jobChanges = sqlite3_total_changes64(db.handle());
    auto *s = &set;
    copyPool().start([job, s, project = large.project, create = large.createSql, insert = large.insertSql,
                      binds = large.binds] {
        {
            std::lock_guard lock(job->mutex);
            if (job->cancelled) {
                job->finished = true;
                job->done.notify_all();
                return;
            }
            job->started = true;
        }
        bool ok = false;
        int rows = 0;
        try {
            db::Db scratch(job->path, db::Db::Mode::ReadWriteCreate);
            // The handle is given back before the connection closes.
            struct Handle {
                CopyJob &job;
                ~Handle()
                {
                    std::lock_guard lock(job.mutex);
                    job.handle = nullptr;
                }
            } handle{*job};
            {
                std::lock_guard lock(job->mutex);
                if (job->cancelled)
                    throw db::DbError(QStringLiteral("durduruldu"));
                job->handle = scratch.handle();
            }
            sqlite3_progress_handler(scratch.handle(), 1000, &CopyJob::stopped, job.get());
            scratch.executeScript(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"));
            scratch.attach(project, QStringLiteral("proje"));
            // As much page cache as the program's connection has: the sort
            // of a large result then stays in memory instead of spilling
            // into temporary files, and the project is read once.
            scratch.executeScript(QStringLiteral("PRAGMA main.cache_size = -32768; PRAGMA proje.cache_size = -32768;"));
            scratch.execute(create);
            db::Statement st = scratch.prepare(insert);
            for (const auto &b : binds) {
                const int at = st.parameterIndex(b.first.constData());
                if (at > 0)
                    st.bind(at, b.second);
            }
            rows = st.exec();
            ok = true;
        } catch (const std::exception &) {
            ok = false;
        }
        // Posted while the set still waits for this copy to finish (a set
        // stops its copy before it goes), so the set is alive.
        QMetaObject::invokeMethod(
            s, [s, job] {
                LargeResult *l = largeOf(s);
                if (!l || l->job != job || l->copied)
                    return;  // stopped, or taken already by a reader that waited for it
                (void)s->count();  // takes the copy (or copies here if it cannot be used)
                announceRows(*s);
            },
            Qt::QueuedConnection);
        std::lock_guard lock(job->mutex);
        job->finished = true;
        job->ok = ok && !job->cancelled;
        job->rows = rows;
        if (!job->ok)
            QFile::remove(job->path);
        job->done.notify_all();
    });
}

// Rows of a large result whose count is not known yet: the first rows are
// never its last.
bool isLast(const RecordSet &set, int index, bool countUnknown, int held)
{
    if (countUnknown && index < held)
        return false;
    return index >= set.count() - 1;
}

int clampRow(const RecordSet &set, int index, bool countUnknown, int held)
{
    if (countUnknown && index < held)
        return std::max(index, 0);
    return std::clamp(index, 0, std::max(0, set.count() - 1));
}

} // namespace

RowGrowth *rowGrowth(RecordSet &set)
{
    RowGrowth *growth = growthOf(set);
    if (!growth) {
        growth = new RowGrowth(&set);
        growth->setObjectName(QStringLiteral("az_satir_artisi"));
    }
    return growth;
}

int availableCount(const RecordSet &set)
{
    if (!set.isOpen())
        return 0;
    set.recNo();  // a stale detail set reads its rows first
    const LargeResult *large = set.isQuery() ? largeOf(&set) : nullptr;
    if (!large || !large->aside)
        return set.count();
    return large->available;
}

int knownCount(const RecordSet &set)
{
    set.recNo();
    const LargeResult *large = set.isQuery() ? largeOf(&set) : nullptr;
    return large && large->total < 0 ? -1 : set.count();
}

bool hasMoreRows(const RecordSet &set)
{
    if (!set.isOpen())
        return false;
    set.recNo();
    const LargeResult *large = set.isQuery() ? largeOf(&set) : nullptr;
    return large && large->aside && (large->total < 0 || large->available < large->total);
}

void readRestAside(RecordSet &set)
{
    if (!set.isOpen())
        return;
    set.recNo();
    // Only started here: a copy made otherwise is announced from the event
    // loop (this is called from inside a grid's row count).
    LargeResult *large = set.isQuery() ? largeOf(&set) : nullptr;
    if (!large || !large->aside || large->job || large->copied)
        return;
    if (canCopyAside(set.database()))
        startJob(set, *large, set.database());
}

void readRestNow(RecordSet &set)
{
    if (!set.isOpen())
        return;
    set.recNo();
    LargeResult *large = set.isQuery() ? largeOf(&set) : nullptr;
    if (!large)
        return;
    // A row past the first ones makes the copy, or takes the background one.
    (void)set.valueAt(large->available, 0);
    announceRows(set);
}

bool isReadingAside(const RecordSet &set)
{
    const LargeResult *large = largeOf(&set);
    if (!large || !large->job)
        return false;
    std::lock_guard lock(large->job->mutex);
    return !large->job->finished && !large->job->cancelled;
}

bool FieldInfo::isText() const
{
    const QString t = declaredType.toUpper();
    return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB"));
}
bool FieldInfo::isDate() const { return declaredType.toUpper().startsWith(QLatin1String("DATE")); }
bool FieldInfo::isBool() const { return declaredType.toUpper().startsWith(QLatin1String("BOOL")); }
bool FieldInfo::isInteger() const { return declaredType.toUpper().contains(QLatin1String("INT")); }
bool FieldInfo::isFloat() const
{
    const QString t = declaredType.toUpper();
    return t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("REAL"))
        || t.contains(QLatin1String("NUMERIC"));
}

RecordSet::RecordSet(db::Db &db, const QString &name, QObject *parent) : QObject(parent), m_db(db), m_name(name)
{
    setObjectName(name);
}

RecordSet::~RecordSet()
{
    // The background copy is stopped and its scratch file removed; a copy in a
    // temporary table goes with the connection.
    forgetLarge(this);
}

void RecordSet::setTable(const QString &table)
{
    m_table = table;
    m_query.clear();
}

void RecordSet::setQuery(const QString &sql)
{
    m_lookupByCopy = false;
    m_query = sql;
    m_table.clear();
}

void RecordSet::setParam(const QString &name, const QVariant &value)
{
    QString n = name;
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    m_params.insert(n, value);
}

void RecordSet::setMaster(RecordSet *master, const QList<QPair<QString, QString>> &links)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_links = links;
    m_lastLinkValues.clear();
    if (m_master) {
        connect(m_master, &RecordSet::currentChanged, this, &RecordSet::masterMoved);
        connect(m_master, &RecordSet::rowsReset, this, &RecordSet::masterMoved);
        connect(m_master, &RecordSet::rowUpdated, this, &RecordSet::masterMoved);
        connect(m_master, &RecordSet::stateChanged, this, &RecordSet::masterMoved);
        connect(m_master, &RecordSet::closed, this, &RecordSet::masterMoved);
    }
}

void RecordSet::setSort(const QString &sort)
{
    QList<QPair<QString, bool>> parsed;
    for (const QString &part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(QLatin1Char(' '));
        if (words.isEmpty() || words[0].isEmpty())
            continue;
        bool desc = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        parsed.append({words[0], desc});
    }
    m_sortText = sort;
    m_sort = parsed;
    if (isOpen())
        reload(rowId(), m_current);
}

void RecordSet::setFilter(const QString &predicate, const QVariantList &params)
{
    m_filter = predicate;
    m_filterParams = params;
    if (isOpen())
        reload(rowId(), 0);
}

void RecordSet::addLookup(const LookupField &lookup)
{
    m_lookups.append(lookup);
    if (lookup.lookupSet) {
        connect(lookup.lookupSet, &RecordSet::rowsReset, this, &RecordSet::invalidateLookups, Qt::UniqueConnection);
        connect(lookup.lookupSet, &RecordSet::rowUpdated, this, &RecordSet::invalidateLookups, Qt::UniqueConnection);
        connect(lookup.lookupSet, &RecordSet::closed, this, &RecordSet::invalidateLookups, Qt::UniqueConnection);
    }
}

void RecordSet::addCalculated(const QString &name, Calculator calc) { m_calculated.append({name, std::move(calc)}); }

void RecordSet::addHook(Event e, Hook hook) { m_hooks[int(e)].append(std::move(hook)); }

void RecordSet::runHooks(Event e)
{
    const auto it = m_hooks.constFind(int(e));
    if (it == m_hooks.constEnd())
        return;
    ++m_hookDepth;
    try {
        for (const auto &h : *it)
            h(*this);
    } catch (...) {
        --m_hookDepth;
        throw;
    }
    --m_hookDepth;
}

// ---- lifecycle ----------------------------------------------------------------

void RecordSet::loadFields()
{
    m_fields.clear();
    m_fieldIndex.clear();
    if (!m_table.isEmpty()) {
        const auto cols = m_db.columns(m_table);
        if (cols.isEmpty())
            throw RecordError(QStringLiteral("Tablo bulunamadı: %1").arg(m_table));
        for (const auto &c : cols)
            m_fields.append(FieldInfo{c.name, c.declaredType, c.notNull, c.primaryKey});
    } else {
        db::Statement st = m_db.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(m_query));
        for (int i = 0; i < st.columnCount(); ++i)
            m_fields.append(FieldInfo{st.columnName(i), st.columnDeclaredType(i), false, false});
    }
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_fieldIndex.contains(key(m_fields[i].name)))
            m_fieldIndex.insert(key(m_fields[i].name), i);
}

void RecordSet::open()
{
    if (isOpen())
        return;
    if (m_table.isEmpty() && m_query.isEmpty())
        throw RecordError(QStringLiteral("%1: kaynak tanımlanmamış").arg(m_name));
    loadFields();
    m_state = State::Browse;
    m_lastLinkValues.clear();
    reload(-1, 0);
    emit opened();
    runHooks(Event::AfterOpen);
}

void RecordSet::close()
{
    if (!isOpen())
        return;
    m_state = State::Inactive;
    dropCopy();
    m_queryCount = -1;
    m_keys.clear();
    m_rows.clear();
    m_cache.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_stale = false;
    invalidateLookups();
    emit stateChanged(m_state);
    emit closed();
}

void RecordSet::refresh()
{
    if (!isOpen() || m_stale)
        return;  // a stale set reads the current rows anyway when it is next read
    if (isEditing())
        cancel();
    reload(rowId(), m_current);
}

QString RecordSet::whereClause(QVariantList &params) const
{
    QStringList parts;
    if (m_master) {
        for (const auto &link : m_links) {
            const QVariant v = m_master->isOpen() ? m_master->value(link.second) : QVariant();
            if (!v.isValid() || v.isNull()) {
                parts << QStringLiteral("0 = 1");
            } else {
                parts << QStringLiteral("%1 = ?").arg(db::Db::quoteIdentifier(link.first));
                params << v;
            }
        }
    }
    if (!m_filter.isEmpty()) {
        parts << QStringLiteral("(%1)").arg(m_filter);
        params << m_filterParams;
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString RecordSet::sortCollation(const FieldInfo &f) const
{
    // Texts sort in Turkish order.
    return f.isText() ? QStringLiteral(" COLLATE TR_NOCASE") : QString();
}

QString RecordSet::orderClause() const
{
    QStringList parts;
    for (const auto &s : m_sort) {
        const int idx = fieldIndex(s.first);
        if (idx < 0)
            throw RecordError(QStringLiteral("%1: sıralama alanı bulunamadı: %2").arg(m_name, s.first));
        QString p = db::Db::quoteIdentifier(m_fields[idx].name) + sortCollation(m_fields[idx]);
        if (s.second)
            p += QStringLiteral(" DESC");
        parts << p;
    }
    if (!m_table.isEmpty())
        parts << QStringLiteral("rowid");
    return parts.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

void RecordSet::reload(qint64 keepRowId, int keepIndex, bool quiet)
{
    m_stale = false;
    QVariantList params;
    const QString where = whereClause(params);
    const QString order = orderClause();
    int counter = 0;
    const QString namedWhere = nameFilterParams(where, &counter);
    m_cache.clear();
    m_keys.clear();
    m_rows.clear();
    if (m_master) {
        m_lastLinkValues.clear();
        for (const auto &link : m_links)
            m_lastLinkValues << (m_master->isOpen() ? m_master->value(link.second) : QVariant());
    }
    if (!m_table.isEmpty()) {
        db::Statement &st = m_db.cached(QStringLiteral("SELECT rowid FROM %1%2%3")
                                            .arg(db::Db::quoteIdentifier(m_table), namedWhere, order));
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params[i]);
        m_keys.reserve(1024);
        while (st.step())
            m_keys.append(st.getInt(0));
    } else {
        // The first rows are kept; a larger result is copied, in the same
        // pass, into a temporary table read by position when rows past the
        // first ones are needed.
        dropCopy();
        m_queryCount = -1;
        m_selectSql = QStringLiteral("SELECT * FROM (%1)%2%3").arg(m_query, namedWhere, order);
        m_unorderedSql = QStringLiteral("SELECT * FROM (%1)%2").arg(withoutClosingOrder(m_query), namedWhere);
        m_selectParams = params;
        readQuery();
    }
    // A large result is not counted here: it has more rows than its first ones.
    const bool none = isPagedQuery() ? false : count() == 0;
    int index = -1;
    if (keepRowId >= 0 && !m_table.isEmpty())
        index = int(m_keys.indexOf(keepRowId));
    if (index < 0) {
        const LargeResult *large = isPagedQuery() ? largeOf(this) : nullptr;
        index = none ? 0 : clampRow(*this, keepIndex, large && large->total < 0, int(m_rows.size()));
    }
    if (quiet) {
        // Read on demand after the master moved: the observers were told when
        // the set went stale; only the rules hanging on the scroll run now.
        m_current = -2;
        setCurrent(none ? -1 : index, false);
        m_bof = true;
        m_eof = none;
        runHooks(Event::AfterScroll);
        return;
    }
    emit rowsReset();
    m_current = -2;  // force notification
    setCurrent(none ? -1 : index);
    m_bof = true;
    m_eof = none;
}

void RecordSet::ensureFresh() const
{
    if (m_stale)
        const_cast<RecordSet *>(this)->reload(-1, 0, true);
}

void RecordSet::markStale()
{
    forgetLarge(this);  // a copy of rows the set no longer shows is stopped
    m_stale = true;
    m_cache.clear();
    m_keys.clear();
    m_rows.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit rowsReset();
    emit currentChanged(-1);
}

// ---- rows -----------------------------------------------------------------------

int RecordSet::count() const
{
    ensureFresh();
    if (!m_table.isEmpty())
        return int(m_keys.size());
    LargeResult *large = largeOf(this);
    if (!large)
        return int(m_rows.size());
    if (large->total < 0 && large->job && large->job->isFinished()) {
        // A finished background copy knows the count.
        ensureCopy();
        announceLater(*this);
        large = largeOf(this);
        if (!large)
            return int(m_rows.size());  // the copy found a result small enough to be held whole
    }
    if (large->total < 0) {
        // The database counts the rows without sorting them.
        db::Statement &st = m_db.cached(QStringLiteral("SELECT count(*) FROM (%1)").arg(m_unorderedSql));
        bindQuery(st);
        const int n = st.step() ? int(st.getInt(0)) : int(m_rows.size());
        st.reset();
        large->total = std::max(n, int(m_rows.size()));
    }
    return large->total;
}

void RecordSet::bindQuery(db::Statement &st) const
{
    for (int i = 1; i <= st.parameterCount(); ++i) {
        const QString pname = st.parameterName(i);
        if (pname.startsWith(QLatin1String(":_f")))
            st.bind(i, m_selectParams.value(pname.mid(3).toInt()));
        else if (!pname.isEmpty())
            st.bind(i, m_params.value(pname.mid(1)));
    }
}

bool RecordSet::isPagedQuery() const { return m_table.isEmpty() && largeOf(this); }

void RecordSet::bindLimit(db::Statement &st, qint64 limit) const
{
    bindQuery(st);
    const int at = st.parameterIndex(":_limit");
    if (at > 0)
        st.bind(at, limit);
}

QVector<RecordSet::Row> RecordSet::readRows(db::Statement &st) const
{
    QVector<Row> rows;
    const int n = st.columnCount();
    while (st.step()) {
        Row r;
        r.values.resize(n);
        for (int c = 0; c < n; ++c)
            r.values[c] = st.value(c);
        rows.append(std::move(r));
    }
    st.reset();
    return rows;
}

void RecordSet::readQuery()
{
    // The first rows, one more than kept, tell a small result from a large
    // one. The limit is a bound value, so that the copy of the whole result
    // (made later, only if rows past these are read) runs the very same
    // statement: SQLite then keeps rows that sort alike in one order in both,
    // and the first rows of the copy are these.
    QVector<Row> first;
    {
        db::Statement &st = m_db.cached(m_selectSql + QStringLiteral(" LIMIT :_limit"));
        bindLimit(st, kQueryWindow + 1);
        first = readRows(st);
    }
    if (first.size() <= kQueryWindow) {
        m_rows = std::move(first);
        return;
    }
    // A large result: nothing more is read, nor counted, until rows past the
    // first ones or the count are wanted, or a grid shows the set (then the
    // rest is copied in the background).
    first.resize(kQueryWindow);
    m_rows = std::move(first);
    LargeResult &large = makeLarge(this);
    large.available = int(m_rows.size());
    large.aside = canCopyAside(m_db);
    if (!large.aside)
        return;
    // The background copy runs the very statement of the first rows with the
    // limit lifted, so that rows which sort alike come in the order shown.
    QStringList cols;
    for (int i = 0; i < m_fields.size(); ++i)
        cols << copyColumn(i);
    large.project = m_db.path();
    large.createSql = QStringLiteral("CREATE TABLE main.kume (%1)").arg(cols.join(QLatin1Char(',')));
    large.insertSql = QStringLiteral("INSERT INTO main.kume (%1) %2 LIMIT :_limit").arg(cols.join(QLatin1Char(',')), m_selectSql);
    db::Statement &st = m_db.cached(m_selectSql + QStringLiteral(" LIMIT :_limit"));
    for (int i = 1; i <= st.parameterCount(); ++i) {
        const QString pname = st.parameterName(i);
        if (pname == QLatin1String(":_limit"))
            large.binds.append({pname.toUtf8(), qint64(-1)});
        else if (pname.startsWith(QLatin1String(":_f")))
            large.binds.append({pname.toUtf8(), m_selectParams.value(pname.mid(3).toInt())});
        else if (!pname.isEmpty())
            large.binds.append({pname.toUtf8(), m_params.value(pname.mid(1))});
    }
}

void RecordSet::makeCopy() const
{
    // The whole result, rows numbered in the set's order (a row's position is
    // its rowid - 1), untyped columns keeping every value exactly as the query
    // gives it: the background copy where it can be used, else a temporary
    // table filled here in one statement.
    LargeResult *large = largeOf(this);
    const int n = int(m_fields.size());
    int copied = large && large->job ? takeJob(*large, m_db) : -1;
    if (copied < 0) {
        static int counter = 0;
        const QString name = QStringLiteral("az_kume_%1").arg(++counter);
        QStringList cols;
        for (int i = 0; i < n; ++i)
            cols << copyColumn(i);
        m_db.execute(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(name, cols.join(QLatin1Char(','))));
        m_copy = name;
        db::Statement insert = m_db.prepare(QStringLiteral("INSERT INTO temp.%1 (%2) %3 LIMIT :_limit")
                                                .arg(name, cols.join(QLatin1Char(',')), m_selectSql));
        bindLimit(insert, -1);
        copied = insert.exec();
    }
    m_copyIndexes.clear();
    m_cache.clear();
    const int known = large ? large->total : -1;
    if (large) {
        large->copied = true;
        large->total = copied;
    }
    // The first rows were read when the set was opened (and maybe counted
    // since); if the file changed in between (a write through another set that
    // did not refresh this one, another program), the copy is the truth: the
    // set takes its count and first rows and tells whoever shows it, once the
    // current read is over.
    QVector<Row> rows;
    {
        db::Statement window = (large && large->copyDb ? *large->copyDb : m_db)
                                   .prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid <= %2 ORDER BY rowid")
                                                .arg(large && large->copyDb ? QStringLiteral("main.kume")
                                                                            : QStringLiteral("temp.") + m_copy)
                                                .arg(kQueryWindow));
        rows = readRows(window);
    }
    bool same = (known < 0 || copied == known) && rows.size() == m_rows.size();
    for (int r = 0; same && r < rows.size(); ++r)
        for (int c = 0; same && c < n; ++c)
            same = sameValue(rows[r].values[c], m_rows[r].values.value(c))
                && rows[r].values[c].typeId() == m_rows[r].values.value(c).typeId();
    if (same)
        return;
    auto *self = const_cast<RecordSet *>(this);
    self->m_rows = std::move(rows);
    if (copied <= kQueryWindow) {
        // Now small enough to be held whole.
        const QString gone = m_copy;
        m_copy.clear();
        forgetLarge(this);
        large = nullptr;
        if (!gone.isEmpty()) {
            try {
                m_db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(gone));
            } catch (const db::DbError &) {
            }
        }
    } else {
        large->available = copied;  // the views are reset: they show every row
        large->announcePending = false;
    }
    if (self->m_current >= count())
        self->m_current = count() - 1;
    QMetaObject::invokeMethod(
        self,
        [self] {
            if (!self->isOpen())
                return;
            const int keep = self->m_current;
            emit self->rowsReset();
            self->m_current = -2;  // force notification
            self->setCurrent(self->count() == 0 ? -1 : std::max(0, keep));
        },
        Qt::QueuedConnection);
}

bool RecordSet::copyPresent() const
{
    if (const LargeResult *large = largeOf(this); large && large->copyDb)
        return true;  // a file of its own: no rollback of this connection takes it
    if (m_copy.isEmpty())
        return false;
    db::Statement &st =
        m_db.cached(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?1"));
    st.bind(1, m_copy);
    const bool present = st.step() && st.getInt(0) > 0;
    st.reset();
    return present;
}

void RecordSet::ensureCopy() const
{
    // A copy made inside a transaction that was rolled back since is gone:
    // the query is read again.
    if (isPagedQuery() && !copyPresent()) {
        m_copy.clear();
        m_copyIndexes.clear();
        m_cache.clear();
        makeCopy();
        announceLater(*this);
    }
}

void RecordSet::dropCopy() const
{
    forgetLarge(this);
    if (m_copy.isEmpty())
        return;
    const QString name = m_copy;
    m_copy.clear();
    m_copyIndexes.clear();
    if (m_table.isEmpty())
        m_cache.clear();
    try {
        m_db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(name));
    } catch (const db::DbError &) {
        // Still in use by a running statement: it goes with the connection.
    }
}

QString RecordSet::copyColumn(int fieldIndex) const { return QStringLiteral("c%1").arg(fieldIndex); }

void RecordSet::fetchQueryPage(int index) const
{
    if (m_cache.size() > kCacheLimit)
        m_cache.clear();
    ensureCopy();
    if (!isPagedQuery())
        return;  // the copy found a result small enough to be held whole
    const LargeResult *large = largeOf(this);
    const bool scratch = large && large->copyDb;
    const int from = std::max(int(m_rows.size()), index - kPageBefore);
    const int to = std::min(count(), index + kPageAfter);
    db::Statement &st = (scratch ? *large->copyDb : m_db)
                            .cached(QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid > ?1 AND rowid <= ?2")
                                        .arg(scratch ? QStringLiteral("main.kume") : QStringLiteral("temp.") + m_copy));
    st.bind(1, qint64(from)).bind(2, qint64(to));
    const int n = int(m_fields.size());
    while (st.step()) {
        Row r;
        r.values.resize(n);
        for (int c = 0; c < n; ++c)
            r.values[c] = st.value(c + 1);
        m_cache.insert(st.getInt(0) - 1, std::move(r));
    }
    st.reset();
}

void RecordSet::fetchPage(int index) const
{
    if (m_cache.size() > kCacheLimit)
        m_cache.clear();
    const int from = std::max(0, index - kPageBefore);
    const int to = std::min(int(m_keys.size()), index + kPageAfter);
    QVector<qint64> wanted;
    for (int i = from; i < to; ++i)
        if (!m_cache.contains(m_keys[i]))
            wanted.append(m_keys[i]);
    if (wanted.isEmpty())
        return;
    QStringList cols;
    for (const auto &f : m_fields)
        cols << db::Db::quoteIdentifier(f.name);
    // Always the same number of places, so that one prepared statement serves
    // every page; places beyond the wanted ids stay NULL.
    constexpr int kPlaces = kPageBefore + kPageAfter;
    QString marks;
    for (int i = 0; i < kPlaces; ++i)
        marks += i ? QStringLiteral(",?") : QStringLiteral("?");
    db::Statement &st = m_db.cached(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                                        .arg(cols.join(QLatin1Char(',')), db::Db::quoteIdentifier(m_table), marks));
    for (int i = 0; i < wanted.size() && i < kPlaces; ++i)
        st.bind(i + 1, wanted[i]);
    const int n = int(m_fields.size());
    while (st.step()) {
        Row r;
        r.values.resize(n);
        for (int c = 0; c < n; ++c)
            r.values[c] = st.value(c + 1);
        m_cache.insert(st.getInt(0), std::move(r));
    }
}

const RecordSet::Row *RecordSet::rowAt(int index) const
{
    if (m_table.isEmpty() && index >= 0 && index < m_rows.size())
        return &m_rows[index];
    // Past the first rows of a large result: its copy tells the count.
    if (index >= 0 && isPagedQuery())
        ensureCopy();
    if (index < 0 || index >= count())
        return nullptr;
    if (m_table.isEmpty()) {
        if (index < m_rows.size())
            return &m_rows[index];
        auto it = m_cache.constFind(index);
        if (it == m_cache.constEnd()) {
            fetchQueryPage(index);
            if (index >= count())
                return nullptr;
            if (index < m_rows.size())
                return &m_rows[index];
            it = m_cache.constFind(index);
            if (it == m_cache.constEnd())
                return nullptr;
        }
        return &*it;
    }
    const qint64 id = m_keys[index];
    auto it = m_cache.constFind(id);
    if (it == m_cache.constEnd()) {
        fetchPage(index);
        it = m_cache.constFind(id);
        if (it == m_cache.constEnd())
            return nullptr;  // deleted behind our back
    }
    return &*it;
}

qint64 RecordSet::rowIdAt(int row) const
{
    ensureFresh();
    if (m_table.isEmpty() || row < 0 || row >= m_keys.size())
        return -1;
    return m_keys[row];
}

qint64 RecordSet::rowId() const
{
    ensureFresh();
    if (m_state == State::Insert)
        return -1;
    return rowIdAt(m_current);
}

// ---- navigation -------------------------------------------------------------------

void RecordSet::setCurrent(int index, bool notify)
{
    const int old = m_current;
    const LargeResult *large = isPagedQuery() ? largeOf(this) : nullptr;
    const bool unknown = large && large->total < 0;
    const int held = int(m_rows.size());
    m_current = (large ? false : count() == 0) ? -1 : clampRow(*this, index, unknown, held);
    m_bof = m_current <= 0;
    m_eof = m_current < 0 || isLast(*this, m_current, unknown, held);
    if (notify && (old != m_current || old == -2)) {
        emit currentChanged(m_current);
        runHooks(Event::AfterScroll);
    }
}

void RecordSet::first()
{
    ensureFresh();
    if (isEditing())
        post();
    setCurrent(0);
    m_bof = true;
    // Past the end only when there is no row: a walk first(); !eof(); next()
    // visits a set of one row too.
    m_eof = isPagedQuery() ? false : count() == 0;
}

void RecordSet::last()
{
    ensureFresh();
    if (isEditing())
        post();
    setCurrent(count() - 1);
    m_eof = true;
}

void RecordSet::next()
{
    ensureFresh();
    if (isEditing())
        post();
    const LargeResult *large = isPagedQuery() ? largeOf(this) : nullptr;
    if (!isLast(*this, m_current, large && large->total < 0, int(m_rows.size()))) {
        setCurrent(m_current + 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void RecordSet::prior()
{
    ensureFresh();
    if (isEditing())
        post();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void RecordSet::moveTo(int index)
{
    ensureFresh();
    if (isEditing())
        post();
    setCurrent(index);
}

bool RecordSet::locateRowId(qint64 id)
{
    ensureFresh();
    const int index = int(m_keys.indexOf(id));
    if (index < 0)
        return false;
    moveTo(index);
    return true;
}

bool RecordSet::locate(const QStringList &fields, const QVariantList &values, bool caseInsensitive, bool partial)
{
    const int index = indexOf(fields, values, caseInsensitive, partial);
    if (index < 0)
        return false;
    moveTo(index);
    return true;
}

int RecordSet::indexOf(const QStringList &fields, const QVariantList &values, bool caseInsensitive, bool partial) const
{
    ensureFresh();
    if (!isOpen() || fields.size() != values.size() || fields.isEmpty())
        return -1;
    QVector<int> idx;
    for (const auto &f : fields) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw RecordError(QStringLiteral("%1: alan bulunamadı: %2").arg(m_name, f));
        idx.append(i);
    }
    if (!m_table.isEmpty()) {
        // Let SQLite find the first matching row in our order, then find its place.
        QVariantList params;
        QString where = whereClause(params);
        QStringList conds;
        for (int k = 0; k < idx.size(); ++k) {
            const FieldInfo &f = m_fields[idx[k]];
            const QString col = db::Db::quoteIdentifier(f.name);
            const QVariant &v = values[k];
            if (!v.isValid() || v.isNull()) {
                conds << QStringLiteral("%1 IS NULL").arg(col);
            } else if (f.isText() && partial) {
                // COLLATE stands on the column side: SQLite may drop it from the value side.
                conds << QStringLiteral("substr(%1, 1, length(?))%2 = ?")
                             .arg(col, caseInsensitive ? QStringLiteral(" COLLATE TR_NOCASE") : QString());
                params << v.toString() << v.toString();
            } else if (f.isText() && caseInsensitive) {
                conds << QStringLiteral("%1 COLLATE TR_NOCASE = ?").arg(col);
                params << v.toString();
            } else {
                conds << QStringLiteral("%1 = ?").arg(col);
                params << v;
            }
        }
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + conds.join(QStringLiteral(" AND "));
        db::Statement st = m_db.prepare(QStringLiteral("SELECT rowid FROM %1%2%3 LIMIT 1")
                                            .arg(db::Db::quoteIdentifier(m_table), where, orderClause()));
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params[i]);
        if (!st.step())
            return -1;
        return int(m_keys.indexOf(st.getInt(0)));
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k) {
            const QVariant &have = m_rows[r].values[idx[k]];
            const QVariant &want = values[k];
            if (have.typeId() == QMetaType::QString && want.isValid() && !want.isNull()) {
                QString h = have.toString(), w = want.toString();
                if (partial)
                    h = h.left(w.size());
                all = caseInsensitive ? text::compare(h, w) == 0 : h == w;
            } else {
                all = sameValue(have, want);
            }
        }
        if (all)
            return r;
    }
    if (!isPagedQuery())
        return -1;
    if (!m_sort.isEmpty() && !copyPresent()) {
        // A search in a set the user sorted, before anything past its first
        // rows was read: counted where it can be. Repeated searches (a
        // drop-down's current item) go to the copy, which is cheaper per
        // search once it is made.
        const int at = indexBySort(idx, values, caseInsensitive, partial);
        if (at != kPositionUnknown)
            return at;
    }
    // Past the first rows: the database searches the copy of the result.
    ensureCopy();
    if (!isPagedQuery())  // the copy found a result small enough to be held whole
        return indexOf(fields, values, caseInsensitive, partial);
    QStringList conds;
    QVariantList params;
    for (int k = 0; k < idx.size(); ++k) {
        const QString col = copyColumn(idx[k]);
        const QVariant &v = values[k];
        if (!v.isValid() || v.isNull()) {
            conds << QStringLiteral("%1 IS NULL").arg(col);
        } else if (v.typeId() == QMetaType::QString && partial) {
            conds << QStringLiteral("typeof(%1) = 'text' AND substr(%1, 1, length(?))%2 = ?")
                         .arg(col, caseInsensitive ? QStringLiteral(" COLLATE TR_NOCASE") : QString());
            params << v << v;
        } else if (v.typeId() == QMetaType::QString) {
            conds << QStringLiteral("typeof(%1) = 'text' AND %1%2 = ?")
                         .arg(col, caseInsensitive ? QStringLiteral(" COLLATE TR_NOCASE") : QString());
            params << v;
        } else {
            conds << QStringLiteral("%1 = ?").arg(col);
            params << v;
        }
    }
    const LargeResult *large = largeOf(this);
    const bool scratch = large && large->copyDb;
    db::Statement st = (scratch ? *large->copyDb : m_db)
                           .prepare(QStringLiteral("SELECT rowid FROM %1 WHERE rowid > %2 AND %3 ORDER BY rowid LIMIT 1")
                                        .arg(scratch ? QStringLiteral("main.kume") : QStringLiteral("temp.") + m_copy)
                                        .arg(m_rows.size())
                                        .arg(conds.join(QStringLiteral(" AND "))));
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
    return st.step() ? int(st.getInt(0) - 1) : -1;
}

QString RecordSet::matchCondition(const QVector<int> &idx, const QVariantList &values, bool caseInsensitive,
                                  bool partial, QHash<QString, QVariant> &bound) const
{
    QStringList conds;
    for (int k = 0; k < idx.size(); ++k) {
        const QString col = db::Db::quoteIdentifier(m_fields[idx[k]].name);
        const QVariant &v = values[k];
        const QString mark = QStringLiteral(":_v%1").arg(bound.size());
        if (!v.isValid() || v.isNull()) {
            conds << QStringLiteral("%1 IS NULL").arg(col);
            continue;
        }
        bound.insert(mark, v);
        if (v.typeId() == QMetaType::QString && partial)
            conds << QStringLiteral("typeof(%1) = 'text' AND substr(%1, 1, length(%3))%2 = %3")
                         .arg(col, caseInsensitive ? QStringLiteral(" COLLATE TR_NOCASE") : QString(), mark);
        else if (v.typeId() == QMetaType::QString)
            conds << QStringLiteral("typeof(%1) = 'text' AND %1%2 = %3")
                         .arg(col, caseInsensitive ? QStringLiteral(" COLLATE TR_NOCASE") : QString(), mark);
        else
            conds << QStringLiteral("%1 = %2").arg(col, mark);
    }
    return conds.join(QStringLiteral(" AND "));
}

int RecordSet::indexBySort(const QVector<int> &idx, const QVariantList &values, bool caseInsensitive,
                           bool partial) const
{
    // The set is sorted on its own fields: the first matching row is read
    // with its sort values, and its place is the number of rows that sort
    // before it, counted without sorting or copying anything. Rows that sort
    // alike keep the order SQLite met them in, which only a copy shows: then
    // the place is unknown here.
    QHash<QString, QVariant> bound;
    const QString match = matchCondition(idx, values, caseInsensitive, partial, bound);
    auto bindAll = [&](db::Statement &st) {
        bindQuery(st);
        for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
            const int at = st.parameterIndex(it.key().toUtf8().constData());
            if (at > 0)
                st.bind(at, it.value());
        }
    };
    QStringList sortCols;
    for (const auto &t : m_sort)
        sortCols << db::Db::quoteIdentifier(m_fields[fieldIndex(t.first)].name);
    QVariantList keys;
    {
        db::Statement st = m_db.prepare(QStringLiteral("SELECT %1 FROM (%2) WHERE %3%4 LIMIT 1")
                                            .arg(sortCols.join(QLatin1Char(',')), m_unorderedSql, match, orderClause()));
        bindAll(st);
        if (!st.step())
            return -1;
        for (int i = 0; i < sortCols.size(); ++i)
            keys << st.value(i);
    }
    // Rows before the found one, and rows that sort alike with it: for each
    // sort field, its expression as the ORDER BY writes it, NULL first when
    // ascending and last when descending.
    QStringList before, same;
    for (int i = 0; i < m_sort.size(); ++i) {
        const FieldInfo &f = m_fields[fieldIndex(m_sort[i].first)];
        const bool desc = m_sort[i].second;
        const QString col = db::Db::quoteIdentifier(f.name) + sortCollation(f);
        const QString mark = QStringLiteral(":_k%1").arg(i);
        QString less, equal;
        if (keys[i].isNull() || !keys[i].isValid()) {
            less = desc ? QStringLiteral("%1 IS NOT NULL").arg(col) : QStringLiteral("0 = 1");
            equal = QStringLiteral("%1 IS NULL").arg(col);
        } else {
            bound.insert(mark, keys[i]);
            less = desc ? QStringLiteral("%1 > %2").arg(col, mark)
                        : QStringLiteral("(%1 IS NULL OR %1 < %2)").arg(col, mark);
            equal = QStringLiteral("%1 = %2").arg(col, mark);
        }
        before << (same.isEmpty() ? less : QStringLiteral("(%1 AND %2)").arg(same.join(QStringLiteral(" AND ")), less));
        same << equal;
    }
    db::Statement st = m_db.prepare(
        QStringLiteral("SELECT sum(CASE WHEN %1 THEN 1 ELSE 0 END), sum(CASE WHEN %2 THEN 1 ELSE 0 END) FROM (%3)")
            .arg(before.join(QStringLiteral(" OR ")), same.join(QStringLiteral(" AND ")), m_unorderedSql));
    bindAll(st);
    if (!st.step() || st.getInt(1) != 1)
        return kPositionUnknown;
    return int(st.getInt(0));
}

double RecordSet::sum(const QString &field) const
{
    ensureFresh();
    const int fi = fieldIndex(field);
    double total = 0;
    if (!isOpen())
        return total;
    if (fi < 0 || (m_table.isEmpty() && !isPagedQuery())) {
        // Display fields and rows held in memory are added up here.
        for (int r = 0; r < count(); ++r)
            total += fi >= 0 ? valueAt(r, fi).toDouble() : valueAt(r, field).toDouble();
        return total;
    }
    if (!m_table.isEmpty()) {
        QVariantList params;
        const QString where = whereClause(params);
        db::Statement &st = m_db.cached(QStringLiteral("SELECT total(%1) FROM %2%3")
                                            .arg(db::Db::quoteIdentifier(m_fields[fi].name),
                                                 db::Db::quoteIdentifier(m_table), where));
        for (int i = 0; i < params.size(); ++i)
            st.bind(i + 1, params[i]);
        total = st.step() ? st.getDouble(0) : 0.0;
        st.reset();
        // The row being edited counts with the values typed into it.
        if (m_state == State::Edit)
            total += m_buffer.values.value(fi).toDouble() - m_original.values.value(fi).toDouble();
        return total;
    }
    if (const LargeResult *large = largeOf(this); large && large->copyDb) {
        // Its copy is there: added up from it, without running the query.
        db::Statement &st = large->copyDb->cached(QStringLiteral("SELECT total(%1) FROM main.kume").arg(copyColumn(fi)));
        total = st.step() ? st.getDouble(0) : 0.0;
        st.reset();
        return total;
    }
    // A large query result: the database adds it up, in no particular order.
    db::Statement &st = m_db.cached(QStringLiteral("SELECT total(%1) FROM (%2)")
                                        .arg(db::Db::quoteIdentifier(m_fields[fi].name), m_unorderedSql));
    bindQuery(st);
    total = st.step() ? st.getDouble(0) : 0.0;
    st.reset();
    return total;
}

// ---- fields ------------------------------------------------------------------------

int RecordSet::fieldIndex(const QString &name) const { return m_fieldIndex.value(key(name), -1); }

bool RecordSet::hasField(const QString &name) const
{
    if (fieldIndex(name) >= 0)
        return true;
    for (const auto &l : m_lookups)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    for (const auto &c : m_calculated)
        if (c.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList RecordSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.name;
    for (const auto &l : m_lookups)
        out << l.name;
    for (const auto &c : m_calculated)
        out << c.first;
    return out;
}

void RecordSet::invalidateLookups() { m_lookupCache.clear(); }

QVariant RecordSet::lookupValue(const LookupField &l, const QVariant &keyValue) const
{
    if (!keyValue.isValid() || keyValue.isNull() || !l.lookupSet)
        return {};
    RecordSet *src = l.lookupSet;
    if (!src->isOpen()) {
        // Sources such as the person picker open the first time they are needed.
        try {
            src->open();
        } catch (const std::exception &) {
            return {};
        }
    }
    QString k = keyValue.toString();
    if (keyValue.typeId() == QMetaType::Double && keyValue.toDouble() == double(keyValue.toLongLong()))
        k = QString::number(keyValue.toLongLong());
    auto &cache = m_lookupCache[l.name];
    if (auto it = cache.constFind(k); it != cache.constEnd())
        return *it;

    const int ki = src->fieldIndex(l.lookupKeyField);
    const int ri = src->fieldIndex(l.resultField);
    if (!src->isQuery() && !src->m_master && src->m_filter.isEmpty() && ki >= 0 && ri >= 0) {
        // A plain table: ask the database for this one key instead of reading
        // the whole table (persons may number tens of thousands).
        db::Statement &st = m_db.cached(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid LIMIT 1")
                                            .arg(db::Db::quoteIdentifier(src->m_fields[ri].name),
                                                 db::Db::quoteIdentifier(src->m_table),
                                                 db::Db::quoteIdentifier(src->m_fields[ki].name)));
        st.bind(1, keyValue);
        const QVariant v = st.step() ? st.value(0) : QVariant();
        st.reset();  // a kept statement must not hold its read open
        cache.insert(k, v);
        return v;
    }
    if (ki < 0)
        return {};
    if (src->isPagedQuery() && ri >= 0) {
        QVariant bound = keyValue;
        if (bound.typeId() == QMetaType::QString) {
            bool ok = false;
            const qint64 n = bound.toString().toLongLong(&ok);
            if (ok)
                bound = n;
        }
        if (!src->m_lookupByCopy) {
            // A large query (the person pickers) is asked for this one key:
            // SQLite takes the condition into the query and reads the row by
            // its table's key. If the query has to be read through for that,
            // this source's look-ups go to an indexed copy instead.
            db::Statement &st = m_db.cached(QStringLiteral("SELECT %1 FROM (%2) WHERE %3 = :_key LIMIT 1")
                                                .arg(db::Db::quoteIdentifier(src->m_fields[ri].name), src->m_selectSql,
                                                     db::Db::quoteIdentifier(src->m_fields[ki].name)));
            src->bindQuery(st);
            st.bind(st.parameterIndex(":_key"), bound);
            sqlite3_stmt_status(st.handle(), SQLITE_STMTSTATUS_VM_STEP, 1);
            const QVariant v = st.step() ? st.value(0) : QVariant();
            const int steps = sqlite3_stmt_status(st.handle(), SQLITE_STMTSTATUS_VM_STEP, 1);
            st.reset();
            if (steps > kLookupSteps)
                src->m_lookupByCopy = true;
            cache.insert(k, v);
            return v;
        }
        // Its copy gets an index on the key and is asked for this one key.
        src->ensureCopy();
        if (!src->isPagedQuery())  // the copy found a result small enough to be held whole
            return lookupValue(l, keyValue);
        const LargeResult *large = largeOf(src);
        const bool scratch = large && large->copyDb;
        if (!src->m_copyIndexes.contains(ki)) {
            if (scratch)
                large->copyDb->execute(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS main.kume_%1 ON kume (%1)").arg(src->copyColumn(ki)));
            else
                m_db.execute(QStringLiteral("CREATE INDEX temp.%1_%2 ON %1 (%2)").arg(src->m_copy, src->copyColumn(ki)));
            src->m_copyIndexes.insert(ki);
        }
        db::Statement &st = (scratch ? *large->copyDb : m_db)
                                .cached(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid LIMIT 1")
                                            .arg(src->copyColumn(ri),
                                                 scratch ? QStringLiteral("main.kume") : QStringLiteral("temp.") + src->m_copy,
                                                 src->copyColumn(ki)));
        st.bind(1, bound);
        const QVariant v = st.step() ? st.value(0) : QVariant();
        st.reset();
        cache.insert(k, v);
        return v;
    }
    // A query, a filtered set or a display field of the source: index its rows once.
    if (!cache.contains(QStringLiteral("\x01built"))) {
        const int n = src->count();
        cache.reserve(n + 1);
        for (int r = 0; r < n; ++r) {
            const QString rk = src->valueAt(r, ki).toString();
            if (!cache.contains(rk))
                cache.insert(rk, src->valueAt(r, l.resultField));
        }
        cache.insert(QStringLiteral("\x01built"), QVariant());
        return cache.value(k);
    }
    return cache.value(k);
}

QVariant RecordSet::valueAt(int row, int fi) const
{
    ensureFresh();
    if (fi < 0 || fi >= m_fields.size())
        return {};
    if (row == m_current && m_state == State::Edit)
        return m_buffer.values.value(fi);
    const Row *r = rowAt(row);
    return r ? r->values.value(fi) : QVariant();
}

QVariant RecordSet::valueAt(int row, const QString &field) const
{
    const int fi = fieldIndex(field);
    if (fi >= 0)
        return valueAt(row, fi);
    for (const auto &l : m_lookups)
        if (l.name.compare(field, Qt::CaseInsensitive) == 0)
            return lookupValue(l, valueAt(row, l.keyField));
    for (const auto &c : m_calculated)
        if (c.first.compare(field, Qt::CaseInsensitive) == 0)
            return c.second([this, row](const QString &f) { return valueAt(row, f); });
    throw RecordError(QStringLiteral("%1: alan bulunamadı: %2").arg(m_name, field));
}

QVariant RecordSet::value(const QString &field) const
{
    if (!isOpen())
        return {};
    ensureFresh();
    if (isEditing()) {
        const int fi = fieldIndex(field);
        if (fi >= 0)
            return m_buffer.values.value(fi);
        for (const auto &l : m_lookups)
            if (l.name.compare(field, Qt::CaseInsensitive) == 0)
                return lookupValue(l, value(l.keyField));
        for (const auto &c : m_calculated)
            if (c.first.compare(field, Qt::CaseInsensitive) == 0)
                return c.second([this](const QString &f) { return value(f); });
        throw RecordError(QStringLiteral("%1: alan bulunamadı: %2").arg(m_name, field));
    }
    if (m_current < 0) {
        if (!hasField(field))
            throw RecordError(QStringLiteral("%1: alan bulunamadı: %2").arg(m_name, field));
        return {};
    }
    return valueAt(m_current, field);
}

QVariant RecordSet::oldValue(const QString &field) const
{
    const int fi = fieldIndex(field);
    if (fi < 0)
        throw RecordError(QStringLiteral("%1: alan bulunamadı: %2").arg(m_name, field));
    ensureFresh();
    if (m_state == State::Edit)
        return m_original.values.value(fi);
    if (m_state == State::Insert)
        return {};
    return valueAt(m_current, fi);
}

bool RecordSet::boolean(const QString &field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().toLower();
        return s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("-1");
    }
    return v.toLongLong() != 0;
}

QDate RecordSet::date(const QString &field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return fmt::parseDate(v.toString());
}

bool RecordSet::isNull(const QString &field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

void RecordSet::setValue(const QString &field, const QVariant &value)
{
    const int fi = fieldIndex(field);
    if (fi < 0)
        throw RecordError(QStringLiteral("%1: alan bulunamadı: %2").arg(m_name, field));
    ensureFresh();
    if (!isEditing())
        edit();
    // Typed text that cannot be read as the column's type stays as typed; the
    // post refuses it with a message (FieldCheck).
    const QVariant v = fieldcheck::convert(m_fields[fi], value);
    if (!sameValue(m_buffer.values[fi], v) || m_buffer.values[fi].typeId() != v.typeId()) {
        m_buffer.values[fi] = v;
        m_modified = true;
        emit rowUpdated(m_current);
    }
}

// ---- editing --------------------------------------------------------------------------

void RecordSet::insert()
{
    if (!isOpen())
        throw RecordError(QStringLiteral("%1 açık değil").arg(m_name));
    ensureFresh();
    if (isReadOnly())
        throw RecordError(QStringLiteral("%1 yalnızca okunabilir").arg(m_name));
    if (isEditing())
        post();
    runHooks(Event::BeforeInsert);
    m_buffer.values = QVector<QVariant>(m_fields.size());
    m_original = m_buffer;
    if (m_master && m_master->isOpen()) {
        for (const auto &link : m_links) {
            const int fi = fieldIndex(link.first);
            if (fi >= 0)
                m_buffer.values[fi] = m_master->value(link.second);
        }
    }
    m_state = State::Insert;
    try {
        runHooks(Event::NewRecord);
    } catch (...) {
        m_state = State::Browse;
        throw;
    }
    // The defaults a new row gets are not typed edits: a new row nobody has
    // typed into is not "modified" and can be dropped without asking.
    m_modified = false;
    emit stateChanged(m_state);
    emit currentChanged(m_current);
}

void RecordSet::edit()
{
    if (isEditing())
        return;
    if (!isOpen())
        throw RecordError(QStringLiteral("%1 açık değil").arg(m_name));
    if (isReadOnly())
        throw RecordError(QStringLiteral("%1 yalnızca okunabilir").arg(m_name));
    ensureFresh();
    const Row *r = rowAt(m_current);
    if (!r)
        throw RecordError(QStringLiteral("Düzenlenecek kayıt yok"));
    runHooks(Event::BeforeEdit);
    m_buffer = *r;
    m_original = *r;
    m_state = State::Edit;
    m_modified = false;
    emit stateChanged(m_state);
}

void RecordSet::checkValues() const
{
    if (m_state == State::Insert || m_state == State::Edit)
        fieldcheck::checkRow(m_table, m_fields, m_buffer.values, m_state == State::Edit ? &m_original.values : nullptr);
}

void RecordSet::post()
{
    if (!isEditing())
        return;
    // A value that does not fit its column is refused before any rule runs or
    // asks; the typed values stay in the edit buffer.
    checkValues();
    // The row and everything the rules write before and after it form one
    // transaction: either all of it is in the file or none of it, and one
    // step of the undo list.
    StepScope step(m_undo, m_db, QStringLiteral("Kayıt: %1").arg(setCaption(m_name)));
    db::Transaction transaction(m_db);
    runHooks(Event::BeforePost);
    checkValues();  // and what the rules wrote into the row
    const State stateBefore = m_state;
    const Row bufferBefore = m_buffer;
    const Row originalBefore = m_original;
    const qint64 idBefore = rowIdAt(m_current);
    const QString table = db::Db::quoteIdentifier(m_table);
    if (m_state == State::Insert) {
        QStringList cols, marks;
        QVariantList vals;
        for (int i = 0; i < m_fields.size(); ++i) {
            const QVariant &v = m_buffer.values[i];
            if (!v.isValid() || v.isNull())
                continue;  // the column's default applies
            cols << db::Db::quoteIdentifier(m_fields[i].name);
            marks << QStringLiteral("?");
            vals << v;
        }
        db::Statement st = m_db.prepare(cols.isEmpty()
                                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (int i = 0; i < vals.size(); ++i)
            st.bind(i + 1, vals[i]);
        st.exec();
        const qint64 id = m_db.lastInsertId();
        m_state = State::Browse;
        m_modified = false;
        emit stateChanged(m_state);
        reload(id, m_current);
    } else {
        QStringList sets;
        QVariantList vals;
        bool orderChanged = false;
        for (int i = 0; i < m_fields.size(); ++i) {
            QVariant v = m_buffer.values[i];
            if (sameValue(v, m_original.values[i]))
                continue;
            if ((!v.isValid() || v.isNull()) && m_fields[i].notNull && m_fields[i].isBool())
                v = QVariant(qint64(0));
            sets << QStringLiteral("%1 = ?").arg(db::Db::quoteIdentifier(m_fields[i].name));
            vals << v;
            for (const auto &s : m_sort)
                orderChanged = orderChanged || s.first.compare(m_fields[i].name, Qt::CaseInsensitive) == 0;
            for (const auto &l : m_links)
                orderChanged = orderChanged || l.first.compare(m_fields[i].name, Qt::CaseInsensitive) == 0;
        }
        const qint64 id = rowIdAt(m_current);
        if (!sets.isEmpty()) {
            db::Statement st = m_db.prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", "))));
            int i = 1;
            for (const auto &v : vals)
                st.bind(i++, v);
            st.bind(i, id);
            st.exec();
        }
        m_state = State::Browse;
        m_modified = false;
        m_cache.remove(id);
        emit stateChanged(m_state);
        if (!sets.isEmpty() && (orderChanged || !m_filter.isEmpty()))
            reload(id, m_current);
        else
            emit rowUpdated(m_current);
    }
    try {
        runHooks(Event::AfterPost);
    } catch (...) {
        // A rule after the write failed: nothing of this post stays, and the
        // typed values are back in the edit buffer so the user can correct them.
        transaction.rollback();
        reload(idBefore, m_current);
        m_state = stateBefore;
        m_buffer = bufferBefore;
        m_original = originalBefore;
        m_modified = true;
        emit stateChanged(m_state);
        emit currentChanged(m_current);
        throw;
    }
    transaction.commit();
    step.commit();
}

void RecordSet::cancel()
{
    if (!isEditing())
        return;
    runHooks(Event::BeforeCancel);
    m_state = State::Browse;
    m_modified = false;
    m_buffer = Row{};
    emit stateChanged(m_state);
    emit rowUpdated(m_current);
    emit currentChanged(m_current);
}

void RecordSet::remove()
{
    if (!isOpen())
        throw RecordError(QStringLiteral("%1 açık değil").arg(m_name));
    ensureFresh();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (isReadOnly())
        throw RecordError(QStringLiteral("%1 yalnızca okunabilir").arg(m_name));
    if (m_current < 0)
        throw RecordError(QStringLiteral("Silinecek kayıt yok"));
    if (m_state == State::Edit)
        cancel();
    // The row and what the rules delete or write with it are one transaction
    // and one step of the undo list.
    StepScope step(m_undo, m_db, QStringLiteral("Silme: %1").arg(setCaption(m_name)));
    db::Transaction transaction(m_db);
    runHooks(Event::BeforeDelete);
    const qint64 id = rowIdAt(m_current);
    const int index = m_current;
    db::Statement st = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(db::Db::quoteIdentifier(m_table)));
    st.bind(1, id);
    st.exec();
    m_keys.removeAt(m_current);
    m_cache.remove(id);
    emit rowsReset();
    m_current = -2;
    setCurrent(std::min(index, count() - 1));
    try {
        runHooks(Event::AfterDelete);
    } catch (...) {
        // A rule after the delete failed: the row and its children are back.
        transaction.rollback();
        reload(id, index);
        throw;
    }
    transaction.commit();
    step.commit();
}

// ---- master / detail ---------------------------------------------------------------

bool RecordSet::linkValuesChanged()
{
    QVariantList now;
    for (const auto &link : m_links)
        now << (m_master && m_master->isOpen() ? m_master->value(link.second) : QVariant());
    if (now.size() != m_lastLinkValues.size())
        return true;
    for (int i = 0; i < now.size(); ++i)
        if (!sameValue(now[i], m_lastLinkValues[i]))
            return true;
    return false;
}

void RecordSet::masterMoved()
{
    if (!isOpen() || m_stale)
        return;
    // A stale master is not read here: its details go stale with it.
    const bool masterStale = m_master && m_master->m_stale;
    if (!masterStale && !linkValuesChanged())
        return;
    if (isEditing())
        post();
    markStale();
}

} // namespace az::data
