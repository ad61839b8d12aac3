#include "foreign/ParadoxStage.h"

#include "base/Progress.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <memory>

namespace az::foreign {

namespace {

// pxlib reports problems through a callback; the messages of the table being
// read are gathered here (the conversion runs single-threaded).
QStringList g_pxErrors;

void pxError(pxdoc_t *, int type, const char *msg, void *)
{
    if (type != PX_Warning)
        g_pxErrors << QString::fromLocal8Bit(msg).trimmed();
}

struct PxDeleter {
    void operator()(pxdoc_t *d) const
    {
        if (d) {
            PX_close(d);
            PX_delete(d);
        }
    }
};
using PxDoc = std::unique_ptr<pxdoc_t, PxDeleter>;

struct PxBoot {
    PxBoot() { PX_boot(); }
};

[[noreturn]] void failDamaged(const QString &path, const QString &why)
{
    QString text = QStringLiteral("Paradox tablosu okunamadı: %1 bozuk ya da bir Paradox tablosu değil.").arg(stageFileLabel(path));
    if (!why.isEmpty())
        text += QLatin1Char(' ') + why;
    throw StageError(text);
}

QString declaredType(const pxfield_t &f)
{
    switch (f.px_ftype) {
    case pxfAlpha:
        return QStringLiteral("VARCHAR(%1)").arg(f.px_flen);
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return QStringLiteral("INTEGER");
    case pxfNumber:
    case pxfCurrency:
    case pxfBCD:
        return QStringLiteral("DOUBLE");
    case pxfLogical:
        return QStringLiteral("BOOLEAN");
    case pxfDate:
    case pxfTimestamp:
        return QStringLiteral("DATETIME");
    case pxfTime:
        return QStringLiteral("VARCHAR(8)");
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return QStringLiteral("LONGTEXT");
    default:
        return QStringLiteral("BLOB");
    }
}

// Paradox dates count days from 1 January of year 1 (day 1).
QString dateText(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + 1721425, &y, &m, &d);
    const QDate date(y, m, d);
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

class TableReader {
public:
    TableReader(const QString &path, const ParadoxStageOptions &options, QStringList *warnings)
        : m_path(path), m_options(options), m_warnings(warnings)
    {
    }

    StagedTable read()
    {
        static PxBoot boot;
        g_pxErrors.clear();
        m_doc.reset(PX_new2(pxError, nullptr, nullptr, nullptr));
        if (!m_doc)
            failDamaged(m_path, {});
        if (PX_open_file(m_doc.get(), QFile::encodeName(m_path).constData()) < 0)
            failDamaged(m_path, g_pxErrors.isEmpty() ? QString() : QStringLiteral("(%1)").arg(g_pxErrors.last()));
        pxhead_t *h = m_doc->px_head;
        if (!h || h->px_numfields <= 0 || h->px_numfields > 255 || h->px_recordsize <= 0
            || (h->px_filetype != pxfFileTypIndexDB && h->px_filetype != pxfFileTypNonIndexDB))
            failDamaged(m_path, QStringLiteral("(Başlık geçersiz.)"));
        if (h->px_encryption != 0)
            throw StageError(QStringLiteral("Paradox tablosu parolalı: %1; parolasız bir kopyası gerekir.")
                                 .arg(stageFileLabel(m_path)));
        if (h->px_numrecords < 0 || h->px_numrecords > h->px_theonumrecords)
            failDamaged(m_path, QStringLiteral("(Başlıkta %1 kayıt yazıyor, dosyada en çok %2 kayıt var.)")
                                    .arg(h->px_numrecords)
                                    .arg(h->px_theonumrecords));

        if (!codePageFromNumber(h->px_doscodepage, &m_cp)) {
            m_cp = m_options.fallbackCodePage;
            if (m_warnings && h->px_doscodepage != 0)
                *m_warnings << QStringLiteral("%1: kod sayfası %2 tanınmadı; ayardaki kod sayfası kullanıldı.")
                                   .arg(stageFileLabel(m_path))
                                   .arg(h->px_doscodepage);
        }

        StagedTable table;
        table.name = QFileInfo(m_path).completeBaseName();
        int offset = 0;
        bool hasBlob = false;
        for (int i = 0; i < h->px_numfields; ++i) {
            const pxfield_t &f = h->px_fields[i];
            if (f.px_flen <= 0 || offset + f.px_flen > h->px_recordsize)
                failDamaged(m_path, QStringLiteral("(Alan tanımları kayıt boyuna uymuyor.)"));
            m_offsets << offset;
            offset += f.px_flen;
            table.columns << StagedColumn{text(QByteArray(f.px_fname)), declaredType(f)};
            if (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb || f.px_ftype == pxfBLOb
                || f.px_ftype == pxfOLE || f.px_ftype == pxfGraphic)
                hasBlob = true;
        }
        if (hasBlob)
            openBlobFile();

        std::vector<char> buf(size_t(h->px_recordsize));
        table.rows.reserve(size_t(h->px_numrecords));
        for (int r = 0; r < h->px_numrecords; ++r) {
            if (!PX_get_record(m_doc.get(), r, buf.data()))
                failDamaged(m_path, QStringLiteral("(%1. kayıt okunamadı.)").arg(r + 1));
            QList<QVariant> row;
            row.reserve(h->px_numfields);
            m_record = r + 1;
            for (int i = 0; i < h->px_numfields; ++i)
                row << value(h->px_fields[i], buf.data() + m_offsets[i]);
            table.rows.push_back(std::move(row));
        }
        sortByKey(table, std::clamp(h->px_primarykeyfields, 0, h->px_numfields));
        return table;
    }

private:
    QString text(const QByteArray &raw) const { return codec::decode(raw, m_cp); }

    void openBlobFile()
    {
        const QFileInfo fi(m_path);
        const QDir dir = fi.dir();
        // The memo file shares the table's name; its extension may be in either case.
        for (const QString &ext : {QStringLiteral(".MB"), QStringLiteral(".mb"), QStringLiteral(".Mb")}) {
            const QString mb = dir.filePath(fi.completeBaseName() + ext);
            if (QFileInfo(mb).isFile()) {
                // The memo file is read here, not by pxlib: its block scan
                // overruns its own stack on some files (a crash of the stage).
                m_mb.setFileName(mb);
                if (!m_mb.open(QIODevice::ReadOnly))
                    failDamaged(mb, {});
                m_hasBlobFile = true;
                return;
            }
        }
        if (m_warnings)
            *m_warnings << QStringLiteral("%1: not dosyası (.MB) bulunamadı; uzun notlar yalnız tablodaki kısmıyla aktarıldı.")
                               .arg(stageFileLabel(m_path));
    }

    QVariant value(const pxfield_t &f, char *data)
    {
        pxdoc_t *d = m_doc.get();
        switch (f.px_ftype) {
        case pxfAlpha: {
            char *v = nullptr;
            if (PX_get_data_alpha(d, data, f.px_flen, &v) <= 0 || !v)
                return {};
            const QByteArray raw(v);
            d->free(d, v);
            return text(raw);
        }
        case pxfShort: {
            short v = 0;
            return PX_get_data_short(d, data, f.px_flen, &v) > 0 ? QVariant(qint64(v)) : QVariant();
        }
        case pxfLong:
        case pxfAutoInc: {
            long v = 0;
            return PX_get_data_long(d, data, f.px_flen, &v) > 0 ? QVariant(qint64(v)) : QVariant();
        }
        case pxfDate: {
            long v = 0;
            if (PX_get_data_long(d, data, f.px_flen, &v) <= 0)
                return {};
            const QString s = dateText(v);
            return s.isEmpty() ? QVariant() : QVariant(s);
        }
        case pxfTime: {
            long v = 0;
            if (PX_get_data_long(d, data, f.px_flen, &v) <= 0 || v < 0 || v >= 86400000)
                return {};
            return QTime::fromMSecsSinceStartOfDay(int(v)).toString(QStringLiteral("HH:mm:ss"));
        }
        case pxfNumber:
        case pxfCurrency: {
            double v = 0;
            return PX_get_data_double(d, data, f.px_flen, &v) > 0 ? QVariant(v) : QVariant();
        }
        case pxfTimestamp: {
            double v = 0;
            if (PX_get_data_double(d, data, f.px_flen, &v) <= 0)
                return {};
            const qint64 ms = qint64(v);
            const QString day = dateText(long(ms / 86400000));
            if (day.isEmpty())
                return {};
            const qint64 rest = ms % 86400000;
            return rest == 0 ? day
                             : day + QLatin1Char(' ')
                                   + QTime::fromMSecsSinceStartOfDay(int(rest)).toString(QStringLiteral("HH:mm:ss"));
        }
        case pxfLogical: {
            char v = 0;
            return PX_get_data_byte(d, data, f.px_flen, &v) > 0 ? QVariant(qint64(v ? 1 : 0)) : QVariant();
        }
        case pxfBCD: {
            char *v = nullptr;
            if (PX_get_data_bcd(d, reinterpret_cast<unsigned char *>(data), f.px_fdc, &v) <= 0 || !v)
                return {};
            const QString s = QString::fromLatin1(v);
            d->free(d, v);
            bool ok = false;
            const double x = s.toDouble(&ok);
            return ok ? QVariant(x) : QVariant();
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic: {
            const bool memo = f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb;
            // The leading part of a memo is kept in the record itself; the
            // last ten bytes point into the .MB file.
            if (!m_hasBlobFile) {
                if (!memo || f.px_flen <= 10)
                    return {};
                const QByteArray head = QByteArray(data, f.px_flen - 10);
                const qsizetype end = head.indexOf('\0');
                const QByteArray cut = end >= 0 ? head.left(end) : head;
                return cut.isEmpty() ? QVariant() : QVariant(text(cut));
            }
            if (f.px_flen <= 10)
                return {};
            const int leader = f.px_flen - 10;
            const quint32 stored = littleEndian(data + leader + 4, 4);
            if (stored == 0)
                return {};  // an empty memo or blob
            QByteArray raw;
            if (stored <= quint32(leader))
                raw = QByteArray(data, int(stored));
            else if (!readFromMemoFile(data + leader, stored, f.px_ftype == pxfGraphic, &raw))
                failMemo(f);
            if (memo) {
                const qsizetype end = raw.indexOf('\0');
                if (end >= 0)
                    raw.truncate(end);
                return text(raw);
            }
            return raw;
        }
        default: {
            char *v = nullptr;
            if (PX_get_data_bytes(d, data, f.px_flen, &v) <= 0 || !v)
                return {};
            QByteArray raw(v, f.px_flen);
            d->free(d, v);
            return raw;
        }
        }
    }

    // Rows in the order of the key fields (numbers as numbers, texts in
    // code-point order as the file's own index keeps them); stable, so rows
    // with equal keys keep their file order.
    static void sortByKey(StagedTable &t, int keyFields)
    {
        if (keyFields <= 0)
            return;
        std::stable_sort(t.rows.begin(), t.rows.end(), [keyFields](const QList<QVariant> &a, const QList<QVariant> &b) {
            for (int i = 0; i < keyFields; ++i) {
                const QVariant &x = a[i];
                const QVariant &y = b[i];
                if (x.isNull() != y.isNull())
                    return x.isNull();
                if (x.isNull())
                    continue;
                const QPartialOrdering c = QVariant::compare(x, y);
                if (c == QPartialOrdering::Less)
                    return true;
                if (c == QPartialOrdering::Greater)
                    return false;
            }
            return false;
        });
    }

    static quint32 littleEndian(const char *p, int bytes)
    {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint32(static_cast<unsigned char>(p[i]));
        return v;
    }

    // A value kept in the memo file: the record's pointer (block offset | index,
    // length) leads to a block of its own (type 2: 9 bytes of header, then the
    // value; a picture has 8 bytes more) or to an entry of a shared block (type
    // 3: 64 entries of 5 bytes after a 12-byte header). A pointer past the end
    // of a cut file, into a free or header block, or a length the block does
    // not hold is refused rather than read.
    bool readFromMemoFile(const char *pointer, quint32 length, bool picture, QByteArray *out)
    {
        const qint64 offset = littleEndian(pointer, 4) & 0xffffff00u;
        const int index = int(littleEndian(pointer, 4) & 0xffu);
        const qint64 fileSize = m_mb.size();
        char head[12];
        if (offset == 0 || offset + 12 > fileSize || !m_mb.seek(offset) || m_mb.read(head, 12) != 12)
            return false;
        qint64 start = 0;
        qint64 size = length;
        if (head[0] == 2) {
            if (index != 0xff || littleEndian(head + 3, 4) != length)
                return false;
            start = offset + 9;
            if (picture) {
                start += 8;
                size -= 8;
            }
        } else if (head[0] == 3) {
            char entry[5];
            if (index >= 64 || offset + 4096 > fileSize || !m_mb.seek(offset + 12 + index * 5) || m_mb.read(entry, 5) != 5)
                return false;
            const quint32 units = static_cast<unsigned char>(entry[1]);
            const quint32 last = static_cast<unsigned char>(entry[4]);
            const qint64 within = qint64(static_cast<unsigned char>(entry[0])) * 16;
            if (units == 0 || (units - 1) * 16 + last != length || within < 12 + 64 * 5 || within + size > 4096)
                return false;
            start = offset + within;
        } else {
            return false;
        }
        if (size <= 0 || start + size > fileSize || !m_mb.seek(start))
            return false;
        *out = m_mb.read(size);
        return out->size() == size;
    }

    [[noreturn]] void failMemo(const pxfield_t &f) const
    {
        throw StageError(QStringLiteral("Paradox not dosyası bozuk: %1 (%2, %3. kaydın «%4» alanı okunamadı). Tablo aktarılmadı.")
                             .arg(stageFileLabel(m_mb.fileName()), stageFileLabel(m_path))
                             .arg(m_record)
                             .arg(text(QByteArray(f.px_fname))));
    }

    QString m_path;
    const ParadoxStageOptions &m_options;
    QStringList *m_warnings;
    PxDoc m_doc;
    codec::CodePage m_cp = codec::CodePage::IBM857;
    QList<int> m_offsets;
    bool m_hasBlobFile = false;
    QFile m_mb;
    int m_record = 0;
};

QStringList tableFiles(const QString &fileOrFolder)
{
    const QFileInfo fi(fileOrFolder);
    if (!fi.isDir())
        return {fileOrFolder};
    QDir dir(fileOrFolder);
    QStringList files;
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &n : names) {
        if (n.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            files << dir.filePath(n);
    }
    return files;
}

} // namespace

bool codePageFromNumber(int number, codec::CodePage *out)
{
    switch (number) {
    case 857:
        *out = codec::CodePage::IBM857;
        return true;
    case 1254:
        *out = codec::CodePage::Windows1254;
        return true;
    case 65001:
        *out = codec::CodePage::Utf8;
        return true;
    default:
        return false;
    }
}

QList<StagedTable> readParadox(const QString &fileOrFolder, const ParadoxStageOptions &options, QStringList *warnings)
{
    const QFileInfo fi(fileOrFolder);
    if (!fi.exists())
        throw StageError(QStringLiteral("Dosya bulunamadı: %1").arg(fileOrFolder));
    const QStringList files = tableFiles(fileOrFolder);
    if (files.isEmpty())
        throw StageError(QStringLiteral("Klasörde Paradox tablosu (.DB) yok: %1").arg(fileOrFolder));
    QList<StagedTable> tables;
    for (const QString &f : files)
        tables << TableReader(f, options, warnings).read();
    return tables;
}

ForeignStageReport stageParadox(const QString &fileOrFolder, const QString &outSqlite, Progress &progress,
                                const ParadoxStageOptions &options)
{
    ForeignStageReport report;
    report.kind = QStringLiteral("Paradox");
    const QList<StagedTable> tables = readParadox(fileOrFolder, options, &report.warnings);
    writeStagedTables(tables, outSqlite, progress, QStringLiteral("%1 okunuyor").arg(stageFileLabel(fileOrFolder)));
    for (const auto &t : tables) {
        report.tables << t.name;
        report.rows += qint64(t.rows.size());
    }
    return report;
}

} // namespace az::foreign
