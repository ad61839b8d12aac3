#include "foreign/MdbStage.h"

#include "base/Progress.h"
#include "base/Settings.h"
#include "db/Db.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <mdbtools.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace az::foreign {

StageError::StageError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

// Row offsets on a data page carry flags in their top bits.
constexpr int kOffsetMask = 0x1fff;
// Long values (memo, OLE) start with a 12-byte reference: 24-bit length,
// 8-bit kind, 32-bit page/row of the first part, 4 unused bytes.
constexpr int kLongValueHeader = 12;
constexpr quint32 kLongValueInline = 0x80;
constexpr quint32 kLongValueOnePage = 0x40;

QString fileLabel(const QString &path) { return QFileInfo(path).fileName(); }

[[noreturn]] void failDamaged(const QString &source, const QString &detail = {})
{
    QString text = QStringLiteral("Dosya okunamadı: %1 bozuk ya da bir Access veritabanı değil.").arg(fileLabel(source));
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    throw StageError(text);
}

struct MdbCloser {
    void operator()(MdbHandle *h) const { mdb_close(h); }
};
struct TableFree {
    void operator()(MdbTableDef *t) const { mdb_free_tabledef(t); }
};
struct GFree {
    void operator()(char *p) const { g_free(p); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbCloser>;
using TablePtr = std::unique_ptr<MdbTableDef, TableFree>;

// Jet column types as staged.
enum class Kind { Bool, Integer, Float, Money, Numeric, Date, Text, Memo, Blob, LongBlob, Guid, Unknown };

Kind kindOf(int jetType)
{
    switch (jetType) {
    case MDB_BOOL:
        return Kind::Bool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return Kind::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE:
        return Kind::Float;
    case MDB_MONEY:
        return Kind::Money;
    case MDB_NUMERIC:
        return Kind::Numeric;
    case MDB_DATETIME:
        return Kind::Date;
    case MDB_TEXT:
        return Kind::Text;
    case MDB_MEMO:
        return Kind::Memo;
    case MDB_BINARY:
        return Kind::Blob;
    case MDB_OLE:
        return Kind::LongBlob;
    case MDB_REPID:
        return Kind::Guid;
    default:
        return Kind::Unknown;
    }
}

// Bytes a fixed-size value occupies (0: variable).
int fixedSize(int jetType)
{
    switch (jetType) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_COMPLEX:
    case MDB_FLOAT:
        return 4;
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

struct Column {
    QString name;
    int jetType = 0;
    Kind kind = Kind::Unknown;
    int scale = 0;
    int precision = 0;
    QString declaration;  // quoted name + type
};

struct Table {
    QString name;
    TablePtr def;
    std::vector<Column> columns;
};

// The staging file's column declaration for a Jet column.
QString declaredType(const MdbColumn *col, bool jet3, bool autoKey)
{
    switch (kindOf(col->col_type)) {
    case Kind::Bool:
        return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    case Kind::Integer:
        return autoKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    case Kind::Float:
    case Kind::Money:
    case Kind::Numeric:
        return QStringLiteral("DOUBLE");
    case Kind::Date:
        return QStringLiteral("DATETIME");
    case Kind::Text: {
        // Jet 4 stores the size of a text column in bytes of UCS-2.
        const int chars = jet3 ? col->col_size : col->col_size / 2;
        return QStringLiteral("VARCHAR(%1)").arg(chars > 0 ? chars : 255);
    }
    case Kind::Memo:
        return QStringLiteral("LONGTEXT");
    case Kind::Guid:
        return QStringLiteral("VARCHAR(38)");
    case Kind::Blob:
    case Kind::LongBlob:
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("BLOB");
}

// The single column of the table's primary key (0-based), or -1.
int primaryKeyColumn(MdbTableDef *t)
{
    if (!t->indices)
        return -1;
    for (unsigned i = 0; i < t->indices->len; ++i) {
        const auto *idx = static_cast<const MdbIndex *>(g_ptr_array_index(t->indices, i));
        // Index type 1 is the primary key; its key columns are numbered from 1.
        if (idx->index_type == 1 && idx->num_keys == 1) {
            const int col = idx->key_col_num[0] - 1;
            if (col >= 0 && col < int(t->num_cols))
                return col;
        }
    }
    return -1;
}

QString decodeName(const char *raw, bool jet3, codec::CodePage cp)
{
    const QString utf8 = QString::fromUtf8(raw);
    if (!jet3)
        return utf8;
    // Jet 3 names came through a Latin-1 pass-through converter (see
    // installOwnConverter), so each character is one byte of the original.
    return codec::decode(utf8.toLatin1(), cp);
}

// libmdb converts names while reading the catalogue and the column lists.
// Its converter depends on environment variables and, for Jet 3, on a
// built-in Western code page; ours is fixed: UCS-2LE for Jet 4, a byte-for-
// byte pass-through for Jet 3 so that the code page of the options decides.
void installOwnConverter(MdbHandle *mdb, bool jet3)
{
    iconv_t own = iconv_open("UTF-8", jet3 ? "ISO-8859-1" : "UCS-2LE");
    if (own == iconv_t(-1))
        throw StageError(QStringLiteral("Metin dönüştürücüsü açılamadı."));
    if (mdb->iconv_in != iconv_t(-1))
        iconv_close(mdb->iconv_in);
    mdb->iconv_in = own;
}

QString nonNullEmpty()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

class Converter {
public:
    Converter(const QString &source, const MdbStageOptions &options) : m_source(source), m_options(options) {}

    void open();
    void readTables();
    void write(db::Db &out, Progress &progress, MdbStageReport &report);
    int jetVersion() const { return m_jet3 ? 3 : 4; }

private:
    void checkPagesExist(MdbTableDef *t, const QString &tableName);
    void copyRows(db::Db &out, Table &table, ProgressScope &progress, MdbStageReport &report);
    void bindField(db::Statement &st, int pos, const Column &col, const MdbField &f, const QString &tableName);
    QByteArray longValue(int start, int size, const QString &tableName);
    QString text(const QByteArray &bytes) const;
    bool inPage(int start, int size) const { return start >= 0 && size >= 0 && start + size <= m_pageSize; }

    QString m_source;
    MdbStageOptions m_options;
    MdbPtr m_mdb;
    bool m_jet3 = false;
    int m_pageSize = 0;
    qint64 m_pages = 0;
    std::vector<Table> m_tables;
    int m_outOfRangeDates = 0;
};

void Converter::open()
{
    const QFileInfo info(m_source);
    if (!info.exists())
        throw StageError(QStringLiteral("Dosya bulunamadı: %1").arg(m_source));
    if (!info.isFile() || !info.isReadable())
        throw StageError(QStringLiteral("Dosya okunamadı: %1").arg(m_source));

    // Read-only: the user's file is never written.
    m_mdb.reset(mdb_open(QFile::encodeName(m_source).constData(), MDB_NOFLAGS));
    if (!m_mdb)
        failDamaged(m_source);
    MdbHandle *mdb = m_mdb.get();
    m_jet3 = IS_JET3(mdb);
    m_pageSize = int(mdb->fmt->pg_size);
    if (m_pageSize <= 0 || m_pageSize > MDB_PGSIZE)
        failDamaged(m_source);
    // A Jet file is a whole number of pages; anything else was cut short.
    if (info.size() % m_pageSize != 0)
        failDamaged(m_source, QStringLiteral("(Dosya eksik: sonu kesilmiş.)"));
    m_pages = info.size() / m_pageSize;
    installOwnConverter(mdb, m_jet3);
    if (!mdb_read_catalog(mdb, MDB_ANY) || mdb->num_catalog == 0)
        failDamaged(m_source);
}

// The reader quietly ends a table at a page it cannot read; a truncated file
// would lose rows without a word. Every page the table's usage map names
// must therefore lie inside the file.
void Converter::checkPagesExist(MdbTableDef *t, const QString &tableName)
{
    const QString missing = tableName.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)
                                ? QStringLiteral("(Dosya eksik: tablo listesi okunamıyor.)")
                                : QStringLiteral("(«%1» tablosunun sayfaları eksik.)").arg(tableName);
    // libmdb's first_data_pg is the page that holds the usage map itself;
    // when that page is missing the reader goes on with a map of garbage.
    if (t->first_data_pg >= m_pages)
        failDamaged(m_source, missing);
    if (!t->usage_map || t->map_sz == 0)
        return;
    gint32 page = 0;
    for (qint64 guard = 0; guard <= m_pages + 1; ++guard) {
        const gint32 next = mdb_map_find_next(m_mdb.get(), t->usage_map, guint32(t->map_sz), guint32(page));
        if (next == 0)
            return;
        if (next < 0 || next >= m_pages || next <= page)
            failDamaged(m_source, missing);
        page = next;
    }
    failDamaged(m_source, QStringLiteral("(«%1» tablosunun sayfa haritası bozuk.)").arg(tableName));
}

void Converter::readTables()
{
    MdbHandle *mdb = m_mdb.get();
    bool catalogueChecked = false;
    QSet<QString> tableNames;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE)
            continue;
        const QString name = decodeName(entry->object_name, m_jet3, m_options.jet3CodePage);
        const bool user = mdb_is_user_table(entry);
        if (!user && name.compare(QLatin1String("MSysObjects"), Qt::CaseInsensitive) != 0)
            continue;
        TablePtr def(mdb_read_table(entry));
        if (!def)
            failDamaged(m_source, QStringLiteral("(«%1» tablosu okunamadı.)").arg(name));
        checkPagesExist(def.get(), name);
        if (!user) {
            catalogueChecked = true;  // the catalogue itself is complete
            continue;
        }
        if (!mdb_read_columns(def.get()) || def->num_cols == 0)
            failDamaged(m_source, QStringLiteral("(«%1» tablosunun alanları okunamadı.)").arg(name));
        mdb_read_indices(def.get());

        if (tableNames.contains(name.toLower()))
            failDamaged(m_source, QStringLiteral("(«%1» tablosu iki kez var.)").arg(name));
        tableNames.insert(name.toLower());
        Table table;
        table.name = name;
        const int key = primaryKeyColumn(def.get());
        QSet<QString> seen;
        for (unsigned c = 0; c < def->num_cols; ++c) {
            const auto *mc = static_cast<const MdbColumn *>(g_ptr_array_index(def->columns, c));
            Column col;
            col.name = decodeName(mc->name, m_jet3, m_options.jet3CodePage);
            col.jetType = mc->col_type;
            col.kind = kindOf(mc->col_type);
            col.scale = mc->col_scale;
            col.precision = mc->col_prec;
            const bool autoKey = mc->col_type == MDB_LONGINT && mc->is_long_auto && int(c) == key;
            if (seen.contains(col.name.toLower()))
                failDamaged(m_source, QStringLiteral("(«%1» tablosunda «%2» alanı iki kez var.)").arg(name, col.name));
            seen.insert(col.name.toLower());
            col.declaration = quoteForeignName(col.name) + QLatin1Char(' ') + declaredType(mc, m_jet3, autoKey);
            table.columns.push_back(std::move(col));
        }
        table.def = std::move(def);
        m_tables.push_back(std::move(table));
    }
    if (!catalogueChecked)
        failDamaged(m_source);
}

QString Converter::text(const QByteArray &bytes) const
{
    QString s = m_jet3 ? codec::decode(bytes, m_options.jet3CodePage) : decodeJet4Text(bytes.constData(), bytes.size());
    return s.isNull() ? nonNullEmpty() : s;
}

// The bytes of a memo or OLE value: stored in the row, on one long-value
// page, or on a chain of pages. A broken reference fails the conversion
// rather than losing the value.
QByteArray Converter::longValue(int start, int size, const QString &tableName)
{
    MdbHandle *mdb = m_mdb.get();
    if (size == 0)
        return QByteArray("");
    auto broken = [&]() {
        failDamaged(m_source, QStringLiteral("(«%1» tablosunda okunamayan uzun metin/nesne değeri.)").arg(tableName));
    };
    if (size < kLongValueHeader || !inPage(start, size))
        broken();
    const uchar *ref = mdb->pg_buf + start;
    const quint32 head = qFromLittleEndian<quint32>(ref);
    const quint32 length = head & 0x00ffffff;
    const quint32 kind = head >> 24;
    quint32 pageRow = qFromLittleEndian<quint32>(ref + 4);

    if (kind == kLongValueInline) {
        if (length > quint32(size - kLongValueHeader))
            broken();
        return QByteArray(reinterpret_cast<const char *>(ref + kLongValueHeader), qsizetype(length));
    }
    if (kind != kLongValueOnePage && kind != 0)
        broken();

    QByteArray value;
    QSet<quint32> visited;
    while (true) {
        void *buf = nullptr;
        int rowStart = 0;
        size_t rowLen = 0;
        if (visited.contains(pageRow) || mdb_find_pg_row(mdb, int(pageRow), &buf, &rowStart, &rowLen) != 0)
            broken();
        visited.insert(pageRow);
        const char *row = static_cast<const char *>(buf) + rowStart;
        if (kind == kLongValueOnePage) {
            value.append(row, qsizetype(std::min<size_t>(rowLen, length)));
            break;
        }
        // Each part of a chain starts with the page/row of the next part.
        if (rowLen < 4)
            broken();
        const quint32 next = qFromLittleEndian<quint32>(row);
        value.append(row + 4, qsizetype(rowLen - 4));
        if (quint32(value.size()) >= length || next == 0)
            break;
        pageRow = next;
    }
    if (quint32(value.size()) < length)
        broken();
    value.truncate(length);
    return value;
}

void Converter::bindField(db::Statement &st, int pos, const Column &col, const MdbField &f, const QString &tableName)
{
    MdbHandle *mdb = m_mdb.get();
    if (col.kind == Kind::Bool) {
        // A yes/no value lives in the row's null mask: bit set = yes.
        st.bind(pos, qint64(f.is_null ? 0 : 1));
        return;
    }
    if (f.is_null) {
        st.bindNull(pos);
        return;
    }
    const int need = fixedSize(col.jetType);
    if (!inPage(f.start, f.siz) || (need > 0 && f.siz < need))
        failDamaged(m_source, QStringLiteral("(«%1» tablosunda bozuk satır.)").arg(tableName));
    const uchar *p = mdb->pg_buf + f.start;

    switch (col.jetType) {
    case MDB_BYTE:
        st.bind(pos, qint64(p[0]));
        return;
    case MDB_INT:
        st.bind(pos, qint64(qFromLittleEndian<qint16>(p)));
        return;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        st.bind(pos, qint64(qFromLittleEndian<qint32>(p)));
        return;
    case MDB_FLOAT:
        st.bind(pos, double(qFromLittleEndian<float>(p)));
        return;
    case MDB_DOUBLE:
        st.bind(pos, qFromLittleEndian<double>(p));
        return;
    case MDB_MONEY:
        // Currency: a 64-bit integer of ten-thousandths.
        st.bind(pos, double(qFromLittleEndian<qint64>(p)) / 10000.0);
        return;
    case MDB_NUMERIC: {
        std::unique_ptr<char, GFree> s(mdb_numeric_to_string(mdb, f.start, col.scale, col.precision));
        bool ok = false;
        const double v = s ? QByteArray(s.get()).toDouble(&ok) : 0.0;
        if (ok)
            st.bind(pos, v);
        else
            st.bindNull(pos);
        return;
    }
    case MDB_DATETIME: {
        bool outOfRange = false;
        const QString iso = jetDateToIso(qFromLittleEndian<double>(p), &outOfRange);
        if (outOfRange)
            ++m_outOfRangeDates;
        st.bind(pos, iso);  // null QString: NULL
        return;
    }
    case MDB_REPID: {
        std::unique_ptr<char, GFree> s(mdb_uuid_to_string(mdb->pg_buf, f.start));
        st.bind(pos, s ? QString::fromLatin1(s.get()) : QString());
        return;
    }
    case MDB_TEXT:
        st.bind(pos, text(QByteArray(reinterpret_cast<const char *>(p), f.siz)));
        return;
    case MDB_MEMO:
        st.bind(pos, text(longValue(f.start, f.siz, tableName)));
        return;
    case MDB_OLE:
        st.bind(pos, QVariant(longValue(f.start, f.siz, tableName)));
        return;
    default:
        st.bind(pos, QVariant(QByteArray(reinterpret_cast<const char *>(p), f.siz)));
        return;
    }
}

void Converter::copyRows(db::Db &out, Table &table, ProgressScope &progress, MdbStageReport &report)
{
    MdbHandle *mdb = m_mdb.get();
    MdbTableDef *t = table.def.get();

    QStringList decl, names, params;
    for (const auto &c : table.columns) {
        decl << c.declaration;
        names << quoteForeignName(c.name);
        params << QStringLiteral("?");
    }
    const QString quotedTable = quoteForeignName(table.name);
    out.executeScript(QStringLiteral("CREATE TABLE %1 (%2);").arg(quotedTable, decl.join(QStringLiteral(", "))));
    db::Statement insert = out.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(quotedTable, names.join(QStringLiteral(", ")),
                                                params.join(QStringLiteral(", "))));

    const int ncols = int(table.columns.size());
    std::vector<MdbField> fields(static_cast<size_t>(ncols) + 1);
    std::vector<bool> filled(static_cast<size_t>(ncols), false);
    qint64 rows = 0;
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        if (progress.cancelled())
            throw StageError(QStringLiteral("Aktarım iptal edildi."));
        // The reader has placed the row's page in pg_buf; split the row
        // again to see each field's null bit, which tells "" from NULL.
        int rowStart = 0;
        size_t rowSize = 0;
        if (t->cur_row == 0 || mdb_find_row(mdb, int(t->cur_row - 1), &rowStart, &rowSize) != 0)
            failDamaged(m_source, QStringLiteral("(«%1» tablosunda bozuk satır.)").arg(table.name));
        const int n = mdb_crack_row(t, rowStart & kOffsetMask, rowSize, fields.data());
        if (n < 0 || n > ncols)
            failDamaged(m_source, QStringLiteral("(«%1» tablosunda bozuk satır.)").arg(table.name));
        insert.clearBindings();
        std::fill(filled.begin(), filled.end(), false);
        for (int i = 0; i < n; ++i) {
            const int c = fields[size_t(i)].colnum;
            if (c < 0 || c >= ncols || filled[size_t(c)])
                failDamaged(m_source, QStringLiteral("(«%1» tablosunda bozuk satır.)").arg(table.name));
            filled[size_t(c)] = true;
            bindField(insert, c + 1, table.columns[size_t(c)], fields[size_t(i)], table.name);
        }
        for (int c = 0; c < ncols; ++c) {
            if (!filled[size_t(c)] && table.columns[size_t(c)].kind == Kind::Bool)
                insert.bind(c + 1, qint64(0));
        }
        insert.exec();
        insert.reset();
        ++rows;
        progress.step();
    }
    // The table definition counts its rows. The reader skips rows it cannot
    // split and ends a table at a page it cannot read, so fewer rows than
    // counted means lost data: the conversion fails rather than drop them.
    if (rows < qint64(t->num_rows)) {
        failDamaged(m_source, QStringLiteral("(«%1» tablosunda %2 satır olmalıydı, %3 satır okunabildi.)")
                                  .arg(table.name)
                                  .arg(t->num_rows)
                                  .arg(rows));
    }
    if (rows > qint64(t->num_rows)) {
        report.warnings << QStringLiteral("«%1» tablosunun satır sayısı %2 kayıtlı, %3 satır okundu.")
                               .arg(table.name)
                               .arg(t->num_rows)
                               .arg(rows);
    }
    report.rows += rows;
    report.tables << table.name;
}

void Converter::write(db::Db &out, Progress &progress, MdbStageReport &report)
{
    qint64 total = 0;
    for (const auto &t : m_tables)
        total += t.def->num_rows;
    ProgressScope scope(progress, QStringLiteral("%1 okunuyor").arg(fileLabel(m_source)),
                        int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    db::Transaction tx(out);
    for (auto &t : m_tables)
        copyRows(out, t, scope, report);
    tx.commit();
    if (m_outOfRangeDates > 0)
        report.warnings << QStringLiteral("Geçersiz %1 tarih değeri boş bırakıldı.").arg(m_outOfRangeDates);
}

void removeDbFiles(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

QString quoteForeignName(const QString &name)
{
    if (name.isEmpty() || name.size() > 128)
        throw StageError(QStringLiteral("Geçersiz tablo veya alan adı: «%1»").arg(name.left(64)));
    for (const QChar ch : name) {
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch.category() == QChar::Other_Control)
            throw StageError(QStringLiteral("Geçersiz tablo veya alan adı (denetim karakteri içeriyor)."));
    }
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString decodeJet4Text(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const uchar *>(data);
    QString out;
    if (size >= 2 && p[0] == 0xff && p[1] == 0xfe) {
        out.reserve(size);
        bool compressed = true;
        qsizetype i = 2;
        while (i < size) {
            if (p[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                out.append(QChar(char16_t(p[i])));
                ++i;
            } else if (i + 1 < size) {
                out.append(QChar(char16_t(p[i] | (p[i + 1] << 8))));
                i += 2;
            } else {
                break;  // a dangling half character
            }
        }
    } else {
        std::vector<char16_t> units(size_t(size / 2));
        for (qsizetype i = 0; i + 1 < size; i += 2)
            units[size_t(i / 2)] = char16_t(p[i] | (p[i + 1] << 8));
        out = QString::fromUtf16(units.data(), qsizetype(units.size()));
    }
    return out.isNull() ? nonNullEmpty() : out;
}

QString jetDateToIso(double value, bool *outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    // Jet's range: 1 January 100 (-657434) to 31 December 9999 (2958465).
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0) {
        if (outOfRange)
            *outOfRange = true;
        return {};
    }
    // The whole part counts days from 1899-12-30 (negative before it); the
    // fraction, taken without its sign, is the time of that day.
    const double days = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    if (seconds == 0) {
        if (date == QDate(1899, 12, 30))
            return {};
        return date.toString(Qt::ISODate);
    }
    return QStringLiteral("%1 %2:%3:%4")
        .arg(date.toString(Qt::ISODate))
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

codec::CodePage jet3CodePage(const Settings &settings, bool *valid)
{
    codec::CodePage cp = codec::CodePage::Windows1254;
    const bool ok = codec::parseCodePage(settings.value(QString::fromLatin1(settings::kAktarim),
                                                        QString::fromLatin1(settings::kKodSayfasi)),
                                         &cp);
    if (valid)
        *valid = ok;
    return ok ? cp : codec::CodePage::Windows1254;
}

MdbStageReport stageMdb(const QString &source, const QString &outSqlite, Progress &progress,
                        const MdbStageOptions &options)
{
    if (QFileInfo::exists(outSqlite))
        throw StageError(QStringLiteral("Hedef dosya zaten var: %1").arg(outSqlite));
    MdbStageReport report;
    Converter conv(source, options);
    conv.open();
    conv.readTables();
    report.jetVersion = conv.jetVersion();
    try {
        db::Db out(outSqlite, db::Db::Mode::ReadWriteCreate);
        conv.write(out, progress, report);
        out.close();
    } catch (const StageError &) {
        removeDbFiles(outSqlite);
        throw;
    } catch (const db::DbError &e) {
        removeDbFiles(outSqlite);
        throw StageError(QStringLiteral("Ara dosya yazılamadı: %1 (%2)").arg(outSqlite, e.engineText()));
    } catch (...) {
        removeDbFiles(outSqlite);
        throw;
    }
    return report;
}

} // namespace az::foreign
