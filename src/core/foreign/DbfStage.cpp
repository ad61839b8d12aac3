#include "foreign/DbfStage.h"

#include "base/Progress.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <memory>

namespace az::foreign {

namespace {

struct DbfCloser {
    void operator()(DBFInfo *h) const
    {
        if (h)
            DBFClose(h);
    }
};
using Dbf = std::unique_ptr<DBFInfo, DbfCloser>;

[[noreturn]] void failDamaged(const QString &path, const QString &why)
{
    QString text = QStringLiteral("dBase tablosu okunamadı: %1 bozuk ya da bir dBase tablosu değil.").arg(stageFileLabel(path));
    if (!why.isEmpty())
        text += QLatin1Char(' ') + why;
    throw StageError(text);
}

quint32 le32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 le16(const uchar *p) { return quint16(p[0] | p[1] << 8); }

struct Header {
    quint32 records = 0;
    quint16 headerLength = 0;
    quint16 recordLength = 0;
    uchar language = 0;
};

// Checks the fixed header against the file's length before the reader sees
// the file: a record count that promises more rows than the file holds is
// damage, not an empty tail.
Header checkHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw StageError(QStringLiteral("Dosya açılamadı: %1").arg(path));
    const QByteArray head = f.read(32);
    if (head.size() < 32)
        failDamaged(path, QStringLiteral("(Dosya başlığı eksik.)"));
    const auto *p = reinterpret_cast<const uchar *>(head.constData());
    Header h;
    h.records = le32(p + 4);
    h.headerLength = le16(p + 8);
    h.recordLength = le16(p + 10);
    h.language = p[29];
    const uchar version = p[0] & 0x07;
    if ((version != 3 && version != 4 && version != 5) || h.headerLength < 33 || h.recordLength < 1
        || (h.headerLength - 1) % 32 > 1 || p[2] < 1 || p[2] > 12 || p[3] < 1 || p[3] > 31)
        failDamaged(path, QStringLiteral("(Başlık geçersiz.)"));
    const qint64 need = qint64(h.headerLength) + qint64(h.records) * h.recordLength;
    if (need > f.size())
        failDamaged(path, QStringLiteral("(Başlıkta %1 kayıt yazıyor, dosyada %2 kayıt var.)")
                              .arg(h.records)
                              .arg(std::max<qint64>(0, (f.size() - h.headerLength) / h.recordLength)));
    return h;
}

bool codePageFromText(QString t, codec::CodePage *out)
{
    t = t.trimmed().toUpper();
    for (const char *prefix : {"CP", "IBM", "WINDOWS-", "ANSI ", "OEM "}) {
        if (t.startsWith(QLatin1String(prefix)))
            t = t.mid(int(qstrlen(prefix)));
    }
    if (t == QLatin1String("UTF-8") || t == QLatin1String("UTF8"))
        return codePageFromNumber(65001, out);
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && codePageFromNumber(n, out);
}

bool languageCodePage(uchar ldid, codec::CodePage *out)
{
    switch (ldid) {
    case 0x6B:
    case 0x88:
        *out = codec::CodePage::IBM857;
        return true;
    case 0xCA:
        *out = codec::CodePage::Windows1254;
        return true;
    default:
        return false;
    }
}

QString cpgPath(const QString &dbfPath)
{
    const QFileInfo fi(dbfPath);
    for (const QString &ext : {QStringLiteral(".cpg"), QStringLiteral(".CPG")}) {
        const QString p = fi.dir().filePath(fi.completeBaseName() + ext);
        if (QFileInfo(p).isFile())
            return p;
    }
    return {};
}

StagedTable readTable(const QString &path, const DbfStageOptions &options, QStringList *warnings)
{
    const Header header = checkHeader(path);
    codec::CodePage cp;
    if (!dbfCodePage(path, &cp)) {
        cp = options.fallbackCodePage;
        if (warnings && header.language != 0)
            *warnings << QStringLiteral("%1: dil sürücüsü %2 tanınmadı; ayardaki kod sayfası kullanıldı.")
                             .arg(stageFileLabel(path))
                             .arg(header.language);
    }
    Dbf dbf(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!dbf)
        failDamaged(path, {});
    const int nfields = DBFGetFieldCount(dbf.get());
    const int nrecords = DBFGetRecordCount(dbf.get());
    if (nfields <= 0 || nrecords < 0 || quint32(nrecords) != header.records)
        failDamaged(path, QStringLiteral("(Alan tanımları okunamadı.)"));

    StagedTable table;
    table.name = QFileInfo(path).completeBaseName();
    QList<char> types;
    for (int i = 0; i < nfields; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf.get(), i, name, &width, &decimals);
        const char native = DBFGetNativeFieldType(dbf.get(), i);
        types << native;
        QString decl;
        switch (native) {
        case 'N':
            decl = decimals == 0 && width <= 18 ? QStringLiteral("INTEGER") : QStringLiteral("DOUBLE");
            break;
        case 'F':
            decl = QStringLiteral("DOUBLE");
            break;
        case 'L':
            decl = QStringLiteral("BOOLEAN");
            break;
        case 'D':
            decl = QStringLiteral("DATETIME");
            break;
        case 'C':
            decl = QStringLiteral("VARCHAR(%1)").arg(width);
            break;
        default:
            decl = QStringLiteral("LONGTEXT");
            break;
        }
        table.columns << StagedColumn{codec::decode(QByteArray(name), cp).trimmed(), decl};
    }

    int deleted = 0;
    table.rows.reserve(size_t(nrecords));
    for (int r = 0; r < nrecords; ++r) {
        if (DBFIsRecordDeleted(dbf.get(), r)) {
            ++deleted;
            continue;
        }
        QList<QVariant> row;
        row.reserve(nfields);
        for (int i = 0; i < nfields; ++i) {
            const char *raw = DBFReadStringAttribute(dbf.get(), r, i);
            if (!raw)
                failDamaged(path, QStringLiteral("(%1. kayıt okunamadı.)").arg(r + 1));
            const QByteArray bytes = QByteArray(raw).trimmed();
            const char t = types[i];
            if (t != 'C' && t != 'M' && (bytes.isEmpty() || DBFIsAttributeNULL(dbf.get(), r, i))) {
                row << QVariant();
                continue;
            }
            switch (t) {
            case 'N':
            case 'F': {
                bool ok = false;
                const QString s = QString::fromLatin1(bytes).replace(QLatin1Char(','), QLatin1Char('.'));
                if (table.columns[i].declaredType == QLatin1String("INTEGER")) {
                    const qint64 v = s.toLongLong(&ok);
                    row << (ok ? QVariant(v) : QVariant());
                } else {
                    const double v = s.toDouble(&ok);
                    row << (ok ? QVariant(v) : QVariant());
                }
                break;
            }
            case 'L': {
                const char c = bytes.at(0);
                if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
                    row << QVariant(qint64(1));
                else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                    row << QVariant(qint64(0));
                else
                    row << QVariant();
                break;
            }
            case 'D': {
                const QDate d = QDate::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyyMMdd"));
                row << (d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant());
                break;
            }
            default:
                row << QVariant(codec::decode(bytes, cp));
                break;
            }
        }
        table.rows.push_back(std::move(row));
    }
    Q_UNUSED(deleted);
    return table;
}

QStringList tableFiles(const QString &fileOrFolder)
{
    if (!QFileInfo(fileOrFolder).isDir())
        return {fileOrFolder};
    QDir dir(fileOrFolder);
    QStringList files;
    for (const QString &n : dir.entryList(QDir::Files, QDir::Name)) {
        if (n.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
            files << dir.filePath(n);
    }
    return files;
}

} // namespace

bool dbfCodePage(const QString &dbfPath, codec::CodePage *out)
{
    const QString cpg = cpgPath(dbfPath);
    if (!cpg.isEmpty()) {
        QFile f(cpg);
        if (f.open(QIODevice::ReadOnly) && codePageFromText(QString::fromLatin1(f.read(64)), out))
            return true;
    }
    QFile f(dbfPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    return head.size() == 32 && languageCodePage(uchar(head.at(29)), out);
}

QList<StagedTable> readDbf(const QString &fileOrFolder, const DbfStageOptions &options, QStringList *warnings)
{
    if (!QFileInfo::exists(fileOrFolder))
        throw StageError(QStringLiteral("Dosya bulunamadı: %1").arg(fileOrFolder));
    const QStringList files = tableFiles(fileOrFolder);
    if (files.isEmpty())
        throw StageError(QStringLiteral("Klasörde dBase tablosu (.DBF) yok: %1").arg(fileOrFolder));
    QList<StagedTable> tables;
    for (const QString &f : files)
        tables << readTable(f, options, warnings);
    return tables;
}

ForeignStageReport stageDbf(const QString &fileOrFolder, const QString &outSqlite, Progress &progress,
                            const DbfStageOptions &options)
{
    ForeignStageReport report;
    report.kind = QStringLiteral("dBase");
    const QList<StagedTable> tables = readDbf(fileOrFolder, options, &report.warnings);
    writeStagedTables(tables, outSqlite, progress, QStringLiteral("%1 okunuyor").arg(stageFileLabel(fileOrFolder)));
    for (const auto &t : tables) {
        report.tables << t.name;
        report.rows += qint64(t.rows.size());
    }
    return report;
}

} // namespace az::foreign
