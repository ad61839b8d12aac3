#include "foreign/DbfUpdate.h"

#include "foreign/DbfStage.h"
#include "foreign/MdbStage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

#include <climits>
#include <cstdio>
#include <cstring>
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

QByteArray fileName(const QString &path) { return QFile::encodeName(path); }

QString label(const QString &path) { return QFileInfo(path).fileName(); }

// The code-page name shapelib writes into a new table for a code page.
QByteArray shapelibCodePage(codec::CodePage cp)
{
    switch (cp) {
    case codec::CodePage::IBM857:
        return QByteArrayLiteral("LDID/107");
    case codec::CodePage::Windows1254:
        return QByteArrayLiteral("LDID/202");
    case codec::CodePage::Utf8:
        return QByteArrayLiteral("UTF-8");
    }
    return {};
}

// The temporary file beside a table: "<folder>/.az<pid>-<n>.dbf" (shapelib
// names its output ".dbf" and a code-page file ".cpg" beside it).
QString temporaryFor(const QString &table, int n)
{
    return QFileInfo(table).dir().filePath(
        QStringLiteral(".az%1-%2.dbf").arg(QCoreApplication::applicationPid()).arg(n));
}

void removeTemporary(const QString &tmp)
{
    QFile::remove(tmp);
    QFile::remove(tmp.left(tmp.size() - 4) + QStringLiteral(".cpg"));
}

[[noreturn]] void fail(const QString &table, const QString &why)
{
    throw StageError(QStringLiteral("%1 tablosuna yazılamadı: %2 Klasördeki dosyalar değiştirilmedi.").arg(label(table), why));
}

void setValue(DBFHandle h, int record, int field, const DbfField &fdef, const QVariant &v, codec::CodePage cp,
              const QString &table)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
        DBFWriteNULLAttribute(h, record, field);
        return;
    }
    if (fdef.type == 'N') {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (!ok || n > INT_MAX || n < INT_MIN || !DBFWriteIntegerAttribute(h, record, field, int(n)))
            fail(table, QStringLiteral("«%1» alanına %2 sığmıyor.").arg(fdef.name, v.toString()));
        return;
    }
    const QByteArray bytes = codec::encode(v.toString(), cp);
    if (bytes.size() > fdef.width)
        fail(table, QStringLiteral("«%1» alanına sığmayan bir değer var (%2 karakter, alan %3 karakter).")
                        .arg(fdef.name)
                        .arg(bytes.size())
                        .arg(fdef.width));
    if (!DBFWriteStringAttribute(h, record, field, bytes.constData()))
        fail(table, QStringLiteral("«%1» alanı yazılamadı.").arg(fdef.name));
}

// Finds a field by name (case-blind); -1 when missing.
// The bytes of one record: the deletion mark and every field.
int recordLength(DBFHandle h)
{
    int length = 1;
    for (int i = 0; i < DBFGetFieldCount(h); ++i) {
        int width = 0;
        DBFGetFieldInfo(h, i, nullptr, &width, nullptr);
        length += width;
    }
    return length;
}

int fieldIndex(DBFHandle h, const QString &name)
{
    return DBFGetFieldIndex(h, name.toLatin1().constData());
}

// Writes the new form of one table into tmp.
void writeTable(const DbfTableUpdate &u, const QString &tmp, codec::CodePage fallback)
{
    const bool exists = QFileInfo(u.path).isFile();
    codec::CodePage cp = fallback;
    if (!dbfCodePage(exists ? u.path : u.codePageFrom, &cp))
        cp = fallback;

    if (!exists || u.replace) {
        Dbf out(DBFCreateEx(fileName(tmp).constData(), shapelibCodePage(cp).constData()));
        if (!out)
            fail(u.path, QStringLiteral("Geçici dosya oluşturulamadı."));
        QList<int> idx;
        for (const DbfField &f : u.fields) {
            const DBFFieldType t = f.type == 'N' ? FTInteger : FTString;
            const int i = DBFAddField(out.get(), f.name.toLatin1().constData(), t, f.width, f.decimals);
            if (i < 0)
                fail(u.path, QStringLiteral("«%1» alanı eklenemedi.").arg(f.name));
            idx << i;
        }
        for (size_t r = 0; r < u.rows.size(); ++r)
            for (qsizetype i = 0; i < u.fields.size(); ++i)
                setValue(out.get(), int(r), idx[i], u.fields[i], u.rows[r].value(i), cp, u.path);
        return;
    }

    Dbf in(DBFOpen(fileName(u.path).constData(), "rb"));
    if (!in)
        fail(u.path, QStringLiteral("Tablo açılamadı."));
    Dbf out(DBFCloneEmpty(in.get(), fileName(tmp).constData()));
    if (!out)
        fail(u.path, QStringLiteral("Geçici dosya oluşturulamadı."));
    const int oldLength = recordLength(in.get());
    QList<int> idx;
    for (const DbfField &f : u.fields) {
        int i = fieldIndex(out.get(), f.name);
        if (i < 0) {
            const DBFFieldType t = f.type == 'N' ? FTInteger : FTString;
            i = DBFAddField(out.get(), f.name.toLatin1().constData(), t, f.width, f.decimals);
            if (i < 0)
                fail(u.path, QStringLiteral("«%1» alanı eklenemedi.").arg(f.name));
        }
        idx << i;
    }
    // The width a value may take is the field's own where the field was already there.
    QList<DbfField> defs = u.fields;
    for (qsizetype i = 0; i < defs.size(); ++i) {
        int width = 0, decimals = 0;
        const DBFFieldType t = DBFGetFieldInfo(out.get(), idx[i], nullptr, &width, &decimals);
        defs[i].width = width;
        defs[i].type = (t == FTInteger || t == FTDouble) ? 'N' : 'C';
    }
    const int newLength = recordLength(out.get());
    const int records = DBFGetRecordCount(in.get());
    QByteArray buffer(newLength, ' ');
    size_t row = 0;
    for (int r = 0; r < records; ++r) {
        const char *raw = DBFReadTuple(in.get(), r);
        if (!raw)
            fail(u.path, QStringLiteral("%1. kayıt okunamadı.").arg(r + 1));
        buffer.fill(' ');
        std::memcpy(buffer.data(), raw, size_t(oldLength));
        if (!DBFWriteTuple(out.get(), r, buffer.data()))
            fail(u.path, QStringLiteral("%1. kayıt yazılamadı.").arg(r + 1));
        if (DBFIsRecordDeleted(in.get(), r))
            continue;
        if (row >= u.rows.size())
            fail(u.path, QStringLiteral("Tablo okunduktan sonra değişmiş."));
        for (qsizetype i = 0; i < defs.size(); ++i)
            setValue(out.get(), r, idx[i], defs[i], u.rows[row].value(i), cp, u.path);
        ++row;
    }
    if (row != u.rows.size())
        fail(u.path, QStringLiteral("Tablo okunduktan sonra değişmiş."));
}

} // namespace

QString findDbfTable(const QString &folder, const QString &table)
{
    const QDir dir(folder);
    for (const QString &n : dir.entryList(QDir::Files)) {
        if (n.compare(table + QStringLiteral(".dbf"), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    }
    return {};
}

void writeDbfUpdates(const QList<DbfTableUpdate> &updates, codec::CodePage fallback)
{
    QStringList temporaries;
    try {
        for (qsizetype i = 0; i < updates.size(); ++i) {
            const QString tmp = temporaryFor(updates[i].path, int(i));
            removeTemporary(tmp);
            temporaries << tmp;
            writeTable(updates[i], tmp, fallback);
        }
    } catch (...) {
        for (const QString &t : temporaries)
            removeTemporary(t);
        throw;
    }
    // Everything is written: each table is replaced by its new form.
    for (qsizetype i = 0; i < updates.size(); ++i) {
        const QString &tmp = temporaries[i];
        QFile::remove(tmp.left(tmp.size() - 4) + QStringLiteral(".cpg"));
        if (std::rename(fileName(tmp).constData(), fileName(updates[i].path).constData()) != 0) {
            for (qsizetype j = i; j < temporaries.size(); ++j)
                removeTemporary(temporaries[j]);
            throw StageError(QStringLiteral("%1 yerine yeni hali konamadı.").arg(label(updates[i].path)));
        }
    }
}

} // namespace az::foreign
