#pragma once
// Writes small Paradox (.DB) and dBase (.DBF) tables for tests, with the
// writer libraries the staging step reads them with. Text is passed as it
// should be stored (already encoded in the table's code page).
#include "base/Codec.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <shapefil.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace aztest {

struct ForeignField {
    QByteArray name;
    char type;   // Paradox: pxfAlpha, pxfShort, pxfLong, pxfNumber, pxfDate, pxfLogical, pxfMemoBLOb; dBase: 'C', 'N', 'D', 'L'
    int length;  // bytes (Paradox; a memo's length counts its 10-byte pointer) or width (dBase)
    int decimals = 0;
};

// A row: one value per field. QString text is encoded with the code page;
// a memo field (pxfMemoBLOb) also writes the table's memo file "<name>.MB";
// an int for a Paradox date counts days from 1 January of year 1; QVariant() is null.
using ForeignRow = QList<QVariant>;

inline void putLittleEndian(char *p, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

// A memo value in its record field and, when longer than the field's leading
// part (length - 10 bytes), in the memo file: the leading part in the record,
// then the pointer (block offset | 0xff, length, modification number; little
// endian). The text goes into a block of its own ("type 2": type byte 2, block
// count, length, modification number, then the text), 4096-byte blocks after
// the file's header block.
inline void putParadoxMemo(char *data, int length, const QByteArray &text, QByteArray &mb, quint16 &modification)
{
    const int leader = length - 10;
    std::memcpy(data, text.constData(), size_t(std::min<qsizetype>(leader, text.size())));
    if (text.size() > leader) {
        const qsizetype blocks = (9 + text.size() + 4095) / 4096;
        QByteArray block(blocks * 4096, '\0');
        block[0] = 2;
        putLittleEndian(block.data() + 1, quint32(blocks), 2);
        putLittleEndian(block.data() + 3, quint32(text.size()), 4);
        putLittleEndian(block.data() + 7, ++modification, 2);
        std::memcpy(block.data() + 9, text.constData(), size_t(text.size()));
        putLittleEndian(data + leader, quint32(mb.size()) | 0xff, 4);
        putLittleEndian(data + leader + 8, modification, 2);
        mb += block;
    }
    putLittleEndian(data + leader + 4, quint32(text.size()), 4);
}

inline bool writeParadox(const QString &path, const QList<ForeignField> &fields, const QList<ForeignRow> &rows,
                         int codePageNumber, az::codec::CodePage cp, int keyFields = 0)
{
    PX_boot();
    pxdoc_t *doc = PX_new();
    auto *pf = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * size_t(fields.size()), "test"));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto &f = fields[i];
        char *name = static_cast<char *>(doc->malloc(doc, size_t(f.name.size() + 1), "test"));
        std::memcpy(name, f.name.constData(), size_t(f.name.size() + 1));
        pf[i].px_fname = name;
        pf[i].px_ftype = f.type;
        pf[i].px_flen = f.length;
        pf[i].px_fdc = f.decimals;
    }
    if (PX_create_file(doc, pf, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    PX_set_value(doc, "codepage", float(codePageNumber));
    if (keyFields > 0)
        PX_set_value(doc, "numprimkeys", float(keyFields));
    std::vector<char> buf(size_t(PX_get_recordsize(doc)));
    bool hasMemo = false;
    for (const auto &f : fields)
        hasMemo = hasMemo || f.type == pxfMemoBLOb;
    // The memo file starts with its header block (type 0, one block).
    QByteArray mb(4096, '\0');
    putLittleEndian(mb.data() + 1, 1, 2);
    quint16 modification = 0;
    for (const auto &row : rows) {
        std::fill(buf.begin(), buf.end(), 0);
        int offset = 0;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const auto &f = fields[i];
            char *data = buf.data() + offset;
            offset += f.length;
            const QVariant &v = row.value(i);
            if (v.isNull())
                continue;
            switch (f.type) {
            case pxfAlpha: {
                QByteArray b = az::codec::encode(v.toString(), cp);
                PX_put_data_alpha(doc, data, f.length, b.data());
                break;
            }
            case pxfShort:
                PX_put_data_short(doc, data, f.length, short(v.toInt()));
                break;
            case pxfLong:
            case pxfDate:
                PX_put_data_long(doc, data, f.length, v.toInt());
                break;
            case pxfNumber:
                PX_put_data_double(doc, data, f.length, v.toDouble());
                break;
            case pxfLogical:
                PX_put_data_byte(doc, data, f.length, v.toBool() ? 1 : 0);
                break;
            case pxfMemoBLOb:
                putParadoxMemo(data, f.length, az::codec::encode(v.toString(), cp), mb, modification);
                break;
            }
        }
        if (PX_put_record(doc, buf.data()) < 0) {
            PX_close(doc);
            PX_delete(doc);
            return false;
        }
    }
    PX_close(doc);
    PX_delete(doc);
    if (hasMemo) {
        QFile file(path.left(path.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".MB"));
        putLittleEndian(mb.data() + 3, modification, 2);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(mb) != mb.size())
            return false;
    }
    return true;
}

// languageByte: the header's language driver (0x6B code page 857, 0xCA 1254).
// deletedRows: indexes of rows marked deleted.
inline bool writeDbf(const QString &path, const QList<ForeignField> &fields, const QList<ForeignRow> &rows,
                     int languageByte, az::codec::CodePage cp, const QList<int> &deletedRows = {})
{
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(),
                              QStringLiteral("LDID/%1").arg(languageByte).toLatin1().constData());
    if (!h)
        return false;
    for (const auto &f : fields) {
        DBFFieldType t = FTString;
        if (f.type == 'N')
            t = f.decimals > 0 ? FTDouble : FTInteger;
        else if (f.type == 'D')
            t = FTDate;
        else if (f.type == 'L')
            t = FTLogical;
        if (DBFAddField(h, f.name.constData(), t, f.length, f.decimals) < 0) {
            DBFClose(h);
            return false;
        }
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QVariant &v = rows[r].value(i);
            const int ri = int(r), fi = int(i);
            if (v.isNull()) {
                DBFWriteNULLAttribute(h, ri, fi);
                continue;
            }
            switch (fields[i].type) {
            case 'N':
                if (fields[i].decimals > 0)
                    DBFWriteDoubleAttribute(h, ri, fi, v.toDouble());
                else
                    DBFWriteIntegerAttribute(h, ri, fi, v.toInt());
                break;
            case 'L':
                DBFWriteLogicalAttribute(h, ri, fi, v.toBool() ? 'T' : 'F');
                break;
            case 'D': {
                // "yyyyMMdd" written as it is stored (the typed writers format dates as numbers).
                QByteArray d = v.toString().toLatin1();
                DBFWriteAttributeDirectly(h, ri, fi, d.data());
                break;
            }
            default:
                DBFWriteStringAttribute(h, ri, fi, az::codec::encode(v.toString(), cp).constData());
                break;
            }
        }
    }
    for (int r : deletedRows)
        DBFMarkRecordDeleted(h, r, 1);
    DBFClose(h);
    // The writer names the file with a lower-case ".dbf" whatever was asked.
    const QString written = path.left(path.size() - 4) + QStringLiteral(".dbf");
    if (written != path && !QFile::exists(path))
        return QFile::rename(written, path);
    return true;
}

} // namespace aztest
