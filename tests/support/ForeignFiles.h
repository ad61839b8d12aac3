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

#include <cstring>

namespace aztest {

struct ForeignField {
    QByteArray name;
    char type;   // Paradox: pxfAlpha, pxfShort, pxfLong, pxfNumber, pxfDate, pxfLogical; dBase: 'C', 'N', 'D', 'L'
    int length;  // bytes (Paradox) or width (dBase)
    int decimals = 0;
};

// A row: one value per field. QString text is encoded with the code page;
// an int for a Paradox date counts days from 1 January of year 1; QVariant() is null.
using ForeignRow = QList<QVariant>;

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
