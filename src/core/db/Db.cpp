/*
 * Wraps a SQLite connection for the rest of the program. Db opens a file, falling back to
 * read-only when the user cannot write it and leaving WAL for a rollback journal where it can. It
 * registers jet_round, tr_upper and the TR_NOCASE collation on each handle it opens, and hands out
 * Statement objects that each own one prepared statement. Every engine failure becomes a DbError
 * whose message is chosen from the primary result code, with the engine's own text appended.
 * Transaction nests through savepoints on the same Db, and TimeLimit cuts off long statements
 * through the progress handler.
 */
#include "db/Db.h"

#include "base/Format.h"
#include "base/TurkishText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>

namespace az::db {

namespace {

// Falls back to a fixed message when there is no handle, that is when the connection is closed or
// was never opened.
QString errText(sqlite3 *db) { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("veritabanı açık değil"); }

// Matches names that start with a letter or underscore and go on with letters, digits, underscores
// or spaces. quoteIdentifier relies on it: a name that passes cannot hold a double quote, so it
// can be wrapped in quotes without escaping.
const QRegularExpression &plainName()
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_ ]*$"));
    return re;
}

// ---- registered functions -------------------------------------------------

void fnJetRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A NULL value gives NULL. In the two-argument form a NULL decimals count also gives NULL; in
    // the one-argument form n stays 0.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    int n = 0;
    if (argc > 1) {
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        n = sqlite3_value_int(argv[1]);
    }
    const int t = sqlite3_value_numeric_type(argv[0]);
    // An integer rounded to zero or more decimals has nothing to lose, so it comes back unchanged
    // as an integer. With negative n it goes through jetRound as a double: jet_round(1234, -2)
    // gives 1200.0.
    if (t == SQLITE_INTEGER && n >= 0) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    // sqlite3_value_numeric_type leaves text that does not look numeric, and blobs, as they are,
    // so these give NULL rather than 0.
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, jetRound(sqlite3_value_double(argv[0]), n));
}

void fnTrUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text is read with its byte length, so the exact UTF-8 content is kept. The result is
    // copied (SQLITE_TRANSIENT) because out is destroyed when the function returns.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray out = text::upper(QString::fromUtf8(p, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Collation callback for TR_NOCASE. The engine passes byte lengths rather than NUL-terminated
// strings, so the lengths go on to text::compareUtf8.
int collTrNoCase(void *, int na, const void *a, int nb, const void *b)
{
    return text::compareUtf8(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

} // namespace

// Rounds the decimal number the double stands for: its shortest round-trip
// text (what the value reads as, 12345.674999996 rather than the binary
// expansion) is rounded digit by digit, halves to the even digit, and read back.
// So "exactly half" means half in that decimal text, never within an epsilon.
double jetRound(double x, int decimals)
{
    // NaN, infinities and zero pass through unchanged, so a negative zero keeps its sign here.
    if (std::isnan(x) || std::isinf(x) || x == 0)
        return x;
    char buf[64];
    // The magnitude is formatted and the sign is put back only at the end. to_chars without a
    // precision gives the shortest text that reads back as the same double.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    const std::string_view text(buf, size_t(res.ptr - buf));
    // d.ddddde[+-]XX: the significant digits and the power of ten of the first.
    const size_t e = text.find('e');
    // The decimal point is dropped, leaving the significant digits. For 12345.675
    // ("1.2345675e+04") digits is 12345675 and exponent is 4.
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.')
            digits += c;
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    // Digits kept: those down to the 10^-decimals place.
    const long keep = long(exponent) + 1 + decimals;
    // For example, 0.5 at 2 decimals has keep = -1 + 1 + 2 = 2 but only one digit, so it is
    // returned as is.
    if (keep >= long(digits.size()))
        return x;  // nothing below the place to round away
    std::string kept;
    bool up = false;
    // A negative keep means the value lies wholly below half a unit at that place. For 0.004 at 0
    // decimals, keep = -3 + 1 + 0 = -2, so nothing is kept and the result is zero. With keep = 0,
    // as for 0.6 at 0 decimals, kept is empty and only the first digit decides.
    if (keep >= 0) {
        kept = digits.substr(0, size_t(keep));
        const std::string_view rest = std::string_view(digits).substr(size_t(keep));
        if (rest[0] > '5') {
            up = true;
        } else if (rest[0] == '5') {
            // Any nonzero digit after the 5 makes it more than half. lastOdd breaks an exact half
            // toward the even digit, with an empty kept counting as an even 0, so 0.5 at 0
            // decimals gives 0.
            const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string_view::npos;
            const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
            up = beyondHalf || lastOdd;
        }
    }
    if (kept.empty())
        kept = "0";
    if (up) {
        // A carry runs left through trailing nines. For 0.996 at 2 decimals, kept 99 becomes 00
        // and then 100 with the leading 1 inserted, which reads back as 100e-2 = 1.
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9')
            kept[size_t(i--)] = '0';
        if (i >= 0)
            ++kept[size_t(i)];
        else
            kept.insert(kept.begin(), '1');
    }
    // kept holds the integer number of 10^-decimals units.
    const std::string out = kept + "e" + std::to_string(-decimals);
    double r = 0;
    std::from_chars(out.data(), out.data() + out.size(), r);
    // A zero result comes back as positive zero whatever the sign of x, so -0.004 at 0 decimals
    // gives 0.0, not -0.0.
    if (r == 0)
        return 0.0;
    return x < 0 ? -r : r;
}

// Both jet_round arities share one callback, which tells them apart by argc. Db::open calls this
// on every handle it opens. The functions are flagged deterministic and innocuous, which the
// engine requires before they may appear in index expressions or, with trusted_schema off, in the
// schema.
void registerExtensions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "jet_round", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, fnJetRound,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_round", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, fnJetRound,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tr_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, fnTrUpper,
                               nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "TR_NOCASE", SQLITE_UTF8, nullptr, collTrNoCase, nullptr);
    // The engine's Bloom filters (built beside automatic indexes in joins) hash
    // the raw bytes of a key whatever the comparison's collation, so a TR_NOCASE
    // equality in a join lost the rows whose case differed ("sarıkamış" against
    // "SARIKAMIŞ"). They are only a speed-up; switch them off for the connection.
    constexpr int kBloomFilter = 0x00080000, kBloomPulldown = 0x00100000;
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilter | kBloomPulldown);
}

// ---- DbError ----------------------------------------------------------------

DbError::DbError(const QString &engineText, const QString &sql, int code, int systemErrno)
    : std::runtime_error(userMessage(code, engineText, systemErrno).toStdString()), m_engine(engineText), m_sql(sql),
      m_code(code), m_errno(systemErrno)
{
}

// Only the low byte, the primary code, is compared. Db::open turns on extended result codes, so
// m_code may hold a variant such as SQLITE_BUSY_SNAPSHOT.
bool DbError::isBusy() const
{
    const int primary = m_code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool DbError::isCorrupt() const { return (m_code & 0xFF) == SQLITE_CORRUPT; }

QString DbError::userMessage(int code, const QString &engineText, int systemErrno)
{
    // A zero code shows engineText unchanged, with no general message in front.
    if (code == 0)
        return engineText;
    const char *text = nullptr;
    // A full disk, an exceeded quota or the file-size limit, as reported through errno, gets the
    // full-disk message whatever code the engine gave, an I/O error for instance.
    const bool noRoom = systemErrno == ENOSPC || systemErrno == EDQUOT || systemErrno == EFBIG;
    switch (noRoom ? SQLITE_FULL : code & 0xFF) {
    case SQLITE_NOTADB: text = "Dosya bir proje veritabanı değil ya da şifrelenmiş."; break;
    case SQLITE_CORRUPT: text = "Veritabanı dosyası bozuk."; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        text = "Proje başka bir program tarafından kullanılıyor; o programın işi bitince yeniden deneyin.";
        break;
    case SQLITE_READONLY: text = "Proje dosyası salt okunur; değişiklik kaydedilemez."; break;
    case SQLITE_CANTOPEN: text = "Veritabanı dosyası açılamadı (dosya ya da klasörü yok veya erişilemiyor)."; break;
    case SQLITE_PERM:
    case SQLITE_AUTH: text = "Veritabanı dosyasına erişim izni yok."; break;
    case SQLITE_FULL: text = "Diskte yer kalmadı (ya da dosya boyutu sınırına gelindi); işlem yapılamadı."; break;
    case SQLITE_IOERR: text = "Disk okuma/yazma hatası; işlem yapılamadı."; break;
    case SQLITE_NOLFS:
    case SQLITE_TOOBIG: text = "Veri ya da dosya çok büyük."; break;
    case SQLITE_NOMEM: text = "Bellek yetersiz."; break;
    case SQLITE_INTERRUPT: text = "İşlem durduruldu."; break;
    case SQLITE_CONSTRAINT: text = "Kayıt veritabanının kısıtlamalarına uymuyor."; break;
    case SQLITE_MISMATCH: text = "Veri türü uyuşmuyor."; break;
    default: text = "Veritabanı hatası: işlem yapılamadı."; break;
    }
    QString out = QString::fromUtf8(text);
    // The engine's own text is appended in parentheses, so the specific cause stays visible after
    // the general message.
    if (!engineText.isEmpty())
        out += QStringLiteral(" (SQLite: %1)").arg(engineText);
    return out;
}

// ---- Statement --------------------------------------------------------------

Statement::Statement(Statement &&o) noexcept : m_stmt(o.m_stmt), m_db(o.m_db)
{
    // The moved-from object keeps its m_db but no statement, so its destructor finalizes nothing.
    o.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&o) noexcept
{
    if (this != &o) {
        // The statement this object held is finalized before it takes over the other's, so none is
        // leaked and none is finalized twice.
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_stmt = o.m_stmt;
        m_db = o.m_db;
        o.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const
{
    // Each bind funnels its result code through here and throws with the connection's message, the
    // SQL and the system errno.
    if (rc != SQLITE_OK)
        throw DbError(errText(m_db->handle()), sql(), rc, sqlite3_system_errno(m_db->handle()));
}

Statement &Statement::bindNull(int pos)
{
    check(sqlite3_bind_null(m_stmt, pos));
    return *this;
}

Statement &Statement::bind(int pos, qint64 v)
{
    check(sqlite3_bind_int64(m_stmt, pos, v));
    return *this;
}

Statement &Statement::bind(int pos, double v)
{
    check(sqlite3_bind_double(m_stmt, pos, v));
    return *this;
}

Statement &Statement::bind(int pos, const QString &v)
{
    // A null QString binds SQL NULL, while an empty but non-null one binds empty text.
    if (v.isNull())
        return bindNull(pos);
    const QByteArray u = v.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, because u is destroyed on return.
    check(sqlite3_bind_text(m_stmt, pos, u.constData(), int(u.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bindDate(int pos, const QDate &d)
{
    if (!d.isValid())
        return bindNull(pos);
    return bind(pos, fmt::isoDate(d));
}

Statement &Statement::bind(int pos, const QVariant &v)
{
    // Invalid or null variants bind NULL. Bools become 0 or 1, integer types int64, floats double,
    // dates ISO text through bindDate, and date-times "yyyy-MM-dd HH:mm:ss" text. Byte arrays
    // become blobs, and anything else binds its toString text.
    if (!v.isValid() || v.isNull())
        return bindNull(pos);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return bind(pos, qint64(v.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return bind(pos, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return bind(pos, v.toDouble());
    case QMetaType::QDate:
        return bindDate(pos, v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? bind(pos, dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : bindNull(pos);
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        check(sqlite3_bind_blob(m_stmt, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        return *this;
    }
    default:
        return bind(pos, v.toString());
    }
}

Statement &Statement::bind(const char *name, const QVariant &v)
{
    const int idx = parameterIndex(name);
    // sqlite3_bind_parameter_index gives 0 for a name the statement lacks. The name must include
    // its prefix character, as in ":id".
    if (idx <= 0)
        throw DbError(QStringLiteral("Bilinmeyen parametre: %1").arg(QString::fromUtf8(name)), sql());
    return bind(idx, v);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

QString Statement::parameterName(int pos) const
{
    const char *n = sqlite3_bind_parameter_name(m_stmt, pos);
    return n ? QString::fromUtf8(n) : QString();
}

int Statement::parameterIndex(const char *name) const { return sqlite3_bind_parameter_index(m_stmt, name); }

Statement &Statement::clearBindings()
{
    // Sets every parameter back to NULL. reset alone keeps the bindings.
    sqlite3_clear_bindings(m_stmt);
    return *this;
}

bool Statement::step()
{
    // Returns true for each row and false when done; any other code throws. The message and codes
    // are read before sqlite3_reset, which can set the connection's error state again. rc stands
    // in when the connection reports no code.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString text = errText(m_db->handle());
    const int code = sqlite3_extended_errcode(m_db->handle());
    const int sysErrno = sqlite3_system_errno(m_db->handle());
    sqlite3_reset(m_stmt);
    throw DbError(text, sql(), code ? code : rc, sysErrno);
}

int Statement::exec()
{
    // Any rows are stepped through and dropped. sqlite3_changes then counts the rows of the last
    // completed INSERT, UPDATE or DELETE on the connection, so for other statements it is whatever
    // that count last was.
    while (step()) {
    }
    return sqlite3_changes(m_db->handle());
}

void Statement::reset() { sqlite3_reset(m_stmt); }

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, col)); }

QString Statement::columnDeclaredType(int col) const
{
    const char *t = sqlite3_column_decltype(m_stmt, col);
    return t ? QString::fromUtf8(t) : QString();
}

int Statement::columnIndex(const QString &name) const
{
    // A case-insensitive linear search that gives the first match when names repeat, and -1 when
    // none matches.
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Statement::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }

qint64 Statement::getInt(int col) const { return sqlite3_column_int64(m_stmt, col); }

double Statement::getDouble(int col) const { return sqlite3_column_double(m_stmt, col); }

QString Statement::getText(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    if (!p)
        return {};
    // A NULL column gives a null QString. The byte count is read after sqlite3_column_text,
    // because the conversion to text can change it.
    return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
}

// A NULL column gives an invalid QDate; any other value is parsed from its text by fmt::parseDate.
QDate Statement::getDate(int col) const { return isNull(col) ? QDate() : fmt::parseDate(getText(col)); }

QVariant Statement::value(int col) const
{
    // The QVariant type follows the value's storage class: qint64, double, QString or QByteArray.
    // NULL gives an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, col));
    case SQLITE_TEXT: return QVariant(getText(col));
    case SQLITE_BLOB: {
        const auto *p = static_cast<const char *>(sqlite3_column_blob(m_stmt, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_stmt, col)));
    }
    default: return QVariant();
    }
}

bool Statement::isReadOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }

QString Statement::sql() const { return m_stmt ? QString::fromUtf8(sqlite3_sql(m_stmt)) : QString(); }

// ---- Db -----------------------------------------------------------------------

Db::~Db() { close(); }

namespace {

// A file name as SQLite must see it. A relative name could begin with "file:"
// and be taken for a URI (with its own ?mode= and other parameters), so every
// name is made absolute; only the engine's own ":memory:" and "" stay.
QString fileName(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String(":memory:"))
        return path;
    return QFileInfo(path).absoluteFilePath();
}

// Whether this user may change the file: write it and create its journal
// beside it. (For root both are always true, as for the engine.)
bool writable(const QString &absolutePath)
{
    const QFileInfo fi(absolutePath);
    // A file that does not exist yet counts as writable, leaving the engine to report whether it
    // can be created.
    if (!fi.exists())
        return true;
    return ::access(QFile::encodeName(absolutePath).constData(), W_OK) == 0
           && ::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK | X_OK) == 0;
}

} // namespace

void Db::open(const QString &path, Mode mode)
{
    // Any open connection is closed first, so a failed open leaves the Db closed.
    close();
    const QString name = fileName(path);
    // A file the user may not write is opened read-only from the start, so
    // that nothing (no journal, no header) is attempted on it.
    if (mode == Mode::ReadWrite && !name.isEmpty() && name != QLatin1String(":memory:") && !writable(name))
        mode = Mode::ReadOnly;
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    sqlite3 *h = nullptr;
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // When open fails the engine may still return a handle that carries the message. That
        // handle is closed; sqlite3_close_v2 accepts null. With no handle, the text comes from
        // sqlite3_errstr of rc.
        const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int code = h ? sqlite3_extended_errcode(h) : rc;
        const int sysErrno = h ? sqlite3_system_errno(h) : 0;
        sqlite3_close_v2(h);
        throw DbError(text, {}, code, sysErrno);
    }
    m_db = h;
    m_path = name;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    registerExtensions(m_db);
    // Any failure from here on closes the handle again before rethrowing, so a half-set-up
    // connection never stays open.
    try {
        // The program keeps its links itself; a rollback journal (not WAL) keeps
        // a transaction spanning attached files atomic. A file in WAL mode may
        // be open in the program (which works with the log while a project is
        // open): leaving the log needs the file to itself, so it is tried
        // without waiting, and while another connection holds the file this
        // one joins the log.
        executeScript(QStringLiteral("PRAGMA foreign_keys=OFF;"));
        if (!isReadOnly()) {
            if (scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
                executeScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
            } else {
                sqlite3_busy_timeout(m_db, 0);
                // Masking to the primary code lets extended codes such as SQLITE_BUSY_RECOVERY
                // count as busy. BUSY or LOCKED leave the file in WAL without an error; any other
                // failure throws.
                const int rc = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr) & 0xff;
                sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
                if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    fail(QStringLiteral("PRAGMA journal_mode=DELETE;"));
            }
        }
        // Reading the schema proves that the file is a database at all.
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

void Db::setBusyTimeout(int ms)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

bool Db::isReadOnly() const { return m_db && sqlite3_db_readonly(m_db, "main") == 1; }

QStringList Db::quickCheck(int limit)
{
    Statement st = prepare(QStringLiteral("PRAGMA quick_check(%1)").arg(std::max(1, limit)));
    QStringList findings;
    while (st.step()) {
        const QString row = st.getText(0);
        if (row != QLatin1String("ok"))
            findings << row;
    }
    return findings;
}

void Db::close()
{
    // Cached statements are finalized before sqlite3_close_v2. Otherwise close_v2 would keep the
    // connection alive as a zombie until they were.
    qDeleteAll(m_cache);
    m_cache.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

void Db::fail(const QString &sql) const
{
    throw DbError(errText(m_db), sql, m_db ? sqlite3_extended_errcode(m_db) : 0, m_db ? sqlite3_system_errno(m_db) : 0);
}

Statement Db::prepare(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("Veritabanı açık değil"), sql);
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // tail is left pointing just after the first statement.
    if (sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &stmt, &tail) != SQLITE_OK)
        fail(sql);
    if (!stmt)
        throw DbError(QStringLiteral("Boş SQL ifadesi"), sql);
    // st is made before the tail check so that its destructor finalizes the first statement when
    // the check throws.
    Statement st(stmt, this);
    // Anything after the first statement must be blanks or comments.
    if (tail && *tail) {
        sqlite3_stmt *extra = nullptr;
        const char *tail2 = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, tail, -1, &extra, &tail2);
        if (extra || rc != SQLITE_OK) {
            sqlite3_finalize(extra);
            throw DbError(QStringLiteral("Birden fazla SQL ifadesi verildi"), sql);
        }
    }
    return st;
}

Statement &Db::cached(const QString &sql)
{
    // A hit is reset and its bindings cleared, so the caller always binds afresh.
    if (Statement *st = m_cache.value(sql)) {
        st->reset();
        st->clearBindings();
        return *st;
    }
    // At 128 entries every cached statement is deleted at once. A reference returned earlier
    // therefore holds only until that happens or close() runs.
    if (m_cache.size() >= 128) {
        qDeleteAll(m_cache);
        m_cache.clear();
    }
    auto *st = new Statement(prepare(sql));
    m_cache.insert(sql, st);
    return *st;
}

int Db::execute(const QString &sql, std::initializer_list<QVariant> params)
{
    Statement st = prepare(sql);
    // params bind to positions 1, 2, … in the order given.
    int i = 1;
    for (const auto &p : params)
        st.bind(i++, p);
    return st.exec();
}

QVariant Db::scalar(const QString &sql, std::initializer_list<QVariant> params)
{
    Statement st = prepare(sql);
    int i = 1;
    for (const auto &p : params)
        st.bind(i++, p);
    // The first column of the first row, or an invalid QVariant when there is no row.
    return st.step() ? st.value(0) : QVariant();
}

void Db::executeScript(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("Veritabanı açık değil"), sql);
    char *err = nullptr;
    // sqlite3_exec runs every statement in sql and discards any rows. The SQL kept in the error is
    // cut to 2000 characters.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : errText(m_db);
        sqlite3_free(err);
        throw DbError(text, sql.left(2000), sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db));
    }
}

qint64 Db::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Db::changes() const { return sqlite3_changes(m_db); }

bool Db::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void Db::attach(const QString &path, const QString &alias)
{
    // The alias goes through quoteIdentifier, which accepts only plain names. The path is bound as
    // a parameter and made absolute by fileName, so it is never taken for a URI.
    Statement st = prepare(QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoteIdentifier(alias)));
    st.bind(1, fileName(path));
    st.exec();
}

void Db::detach(const QString &alias) { executeScript(QStringLiteral("DETACH DATABASE %1;").arg(quoteIdentifier(alias))); }

QStringList Db::objectNames(const QString &type, const QString &schema) const
{
    auto *self = const_cast<Db *>(this);
    // The escape makes "_" literal, so only names starting with "sqlite_" are left out; other
    // names beginning with "sqlite" stay.
    Statement st = self->prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = ?1 "
                                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")
                                     .arg(quoteIdentifier(schema)));
    st.bind(1, type);
    QStringList out;
    while (st.step())
        out << st.getText(0);
    return out;
}

QStringList Db::tables(const QString &schema) const { return objectNames(QStringLiteral("table"), schema); }

QStringList Db::views(const QString &schema) const { return objectNames(QStringLiteral("view"), schema); }

QString Db::canonicalName(const QString &name, const QString &schema) const
{
    auto *self = const_cast<Db *>(this);
    // NOCASE folds only ASCII letters. The stored spelling comes back, or a null QString when no
    // table or view matches.
    Statement st = self->prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') "
                                                "AND name = ?1 COLLATE NOCASE")
                                     .arg(quoteIdentifier(schema)));
    st.bind(1, name);
    return st.step() ? st.getText(0) : QString();
}

bool Db::hasTable(const QString &name, const QString &schema) const
{
    for (const auto &t : tables(schema))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Db::hasView(const QString &name, const QString &schema) const
{
    for (const auto &t : views(schema))
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<ColumnInfo> Db::columns(const QString &table, const QString &schema) const
{
    auto *self = const_cast<Db *>(this);
    // pk is nonzero for each primary-key column. A table unknown in that schema gives no rows and
    // so an empty list.
    Statement st = self->prepare(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                "FROM pragma_table_info(?1, ?2)"));
    st.bind(1, table);
    st.bind(2, schema);
    QList<ColumnInfo> out;
    while (st.step())
        out.append(ColumnInfo{st.getText(0), st.getText(1), st.getInt(2) != 0, st.value(3), st.getInt(4) != 0});
    return out;
}

bool Db::hasColumn(const QString &table, const QString &column, const QString &schema) const
{
    for (const auto &c : columns(table, schema))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString Db::columnType(const QString &table, const QString &column, const QString &schema) const
{
    for (const auto &c : columns(table, schema))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.declaredType;
    return {};
}

void Db::vacuumInto(const QString &path)
{
    // The target is made absolute like every file name. VACUUM INTO refuses a file that already
    // exists unless it is empty.
    Statement st = prepare(QStringLiteral("VACUUM INTO ?1"));
    st.bind(1, fileName(path));
    st.exec();
}

QString Db::quoteIdentifier(const QString &name)
{
    // An empty name, one over 128 characters or one outside plainName is refused rather than
    // escaped. The error shows at most 64 characters of it.
    if (name.isEmpty() || name.size() > 128 || !plainName().match(name).hasMatch())
        throw DbError(QStringLiteral("Geçersiz tablo veya alan adı: %1").arg(name.left(64)));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// ---- Transaction -------------------------------------------------------------

Transaction::Transaction(Db &db) : m_db(db)
{
    // Each Transaction takes a fresh savepoint name from the Db's counter, so nested ones never
    // share a name. Only one opened outside any transaction issues BEGIN. On a writable file it is
    // IMMEDIATE, which takes the write lock at the start rather than at the first write.
    m_name = QStringLiteral("az_sp%1").arg(++m_db.m_savepointCounter);
    m_outermost = !m_db.inTransaction();
    if (m_outermost)
        m_db.executeScript(m_db.isReadOnly() ? QStringLiteral("BEGIN;") : QStringLiteral("BEGIN IMMEDIATE;"));
    else
        m_db.executeScript(QStringLiteral("SAVEPOINT %1;").arg(m_name));
}

Transaction::~Transaction()
{
    // An unfinished Transaction rolls back when destroyed. Errors are swallowed because a
    // destructor must not throw, for instance while an exception is already unwinding.
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    // A second commit, or a commit after rollback, does nothing.
    if (m_done)
        return;
    m_db.executeScript(m_outermost ? QStringLiteral("COMMIT;") : QStringLiteral("RELEASE %1;").arg(m_name));
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // m_done is set before the SQL runs, so the destructor does not retry a rollback that failed.
    m_done = true;
    // The outermost level rolls the whole transaction back: "ROLLBACK TO" then
    // "RELEASE" would end it with a commit that still rewrites the file header.
    if (m_outermost) {
        // A failed COMMIT or a full disk may have ended the transaction already.
        if (m_db.inTransaction())
            m_db.executeScript(QStringLiteral("ROLLBACK;"));
    } else {
        // ROLLBACK TO undoes the savepoint's changes but leaves it open. RELEASE then removes it,
        // so the enclosing transaction goes on.
        m_db.executeScript(QStringLiteral("ROLLBACK TO %1; RELEASE %1;").arg(m_name));
    }
}

// ---- TimeLimit ---------------------------------------------------------------

namespace {
qint64 nowMs()
{
    // steady_clock is used, so changes to the wall clock never move the deadline.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

TimeLimit::TimeLimit(Db &db, qint64 ms) : m_db(db), m_deadline(nowMs() + std::max<qint64>(0, ms))
{
    // The handler runs about every 1000 virtual-machine instructions, and a negative ms counts as
    // 0. A connection has one progress handler, so this replaces any set before, and the
    // destructor removes whatever is set.
    if (m_db.handle())
        sqlite3_progress_handler(m_db.handle(), 1000, &TimeLimit::check, this);
}

TimeLimit::~TimeLimit()
{
    if (m_db.handle())
        sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
}

int TimeLimit::check(void *self)
{
    auto *t = static_cast<TimeLimit *>(self);
    // Returning nonzero makes the engine interrupt the running statement, which then fails with
    // SQLITE_INTERRUPT. m_expired records that the deadline caused it.
    if (nowMs() < t->m_deadline)
        return 0;
    t->m_expired = true;
    return 1;
}

} // namespace az::db
