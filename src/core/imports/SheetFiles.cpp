/*
 * Reads a spreadsheet into a Sheet of trimmed text rows from an .xlsx workbook, a CSV file or a
 * staging database table. For .xlsx, readZip unpacks every part by name, the workbook and its
 * relationships lead to the first sheet's part, and the shared strings and cell styles are read
 * before the cells because cells refer to them by index. A CSV's encoding and separator are
 * guessed from its bytes and first line. Every failure is thrown as a ListError with a Turkish
 * sentence, and size caps bound what a damaged file can make the reader allocate.
 */
#include "imports/SheetFiles.h"

#include "base/Codec.h"
#include "db/Db.h"
#include "foreign/XlsStage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cmath>

namespace az::imports {

namespace {

// UTF-8 literal to QString, so the Turkish messages keep their letters.
QString S(const char *s) { return QString::fromUtf8(s); }

// Caps against damaged or hostile workbooks: the parts of a person list are small.
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;
// Caps on how far a cell or row reference can grow the row lists; a reference beyond them makes
// the file refused.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1'048'576;

// Little-endian reads, as zip stores its fields; the caller must make sure four (or two) bytes
// exist at at, nothing is checked here.
quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Raw deflate (negative window bits, no zlib header), as zip stores it. The buffer is sized from
// the declared size, bounded first by kMaxPartBytes, and the part is accepted only when the stream
// ends with exactly that many bytes; a part that would be longer runs out of buffer and is
// refused.
QByteArray inflateRaw(const QByteArray &in, qint64 expected)
{
    if (expected < 0 || expected > kMaxPartBytes)
        throw ListError(S("Çalışma kitabının bir parçası okunamayacak kadar büyük."));
    QByteArray out(qsizetype(expected), Qt::Uninitialized);
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
        throw ListError(S("Çalışma kitabı açılamadı."));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const uLong produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || qint64(produced) != expected)
        throw ListError(S("Çalışma kitabının bir parçası bozuk."));
    return out;
}

QString notXlsx(const QString &path) { return S("Dosya bir Excel (.xlsx) çalışma kitabı değil ya da bozuk: ") + path; }

// Column index (0-based) of a cell reference such as "AB12"; -1 when it has no letters.
int columnOf(const QString &ref)
{
    int col = 0;
    int letters = 0;
    for (QChar c : ref) {
        // Letters are base-26 digits with A as 1: "AB12" gives 1, then 1·26+2 = 28, returned as
        // 27. The first non-letter ends the scan, a fourth letter gives -1, and only uppercase
        // counts.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            col = col * 26 + (c.unicode() - 'A' + 1);
            if (++letters > 3)
                return -1;
        } else {
            break;
        }
    }
    return letters == 0 ? -1 : col - 1;
}

bool isDateFormat(int id, const QString &code)
{
    // Ids 14–22 and 45–47 are built-in date and time formats and need no code. In a custom code,
    // quoted literals and bracketed parts are dropped and the rest lowercased; a y or d then marks
    // a date, so "dd.mm.yyyy" is one while "0.00" and "[h]:mm" are not.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (code.isEmpty())
        return false;
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (QChar c : code) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            ++bracket;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = std::max(0, bracket - 1);
        else if (!quoted && bracket == 0)
            plain += c.toLower();
    }
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'));
}

QString serialDateText(double serial)
{
    // Serials below 1, above the cap or not finite are shown as plain numbers; otherwise whole
    // days are counted from the base date and the fraction, the time of day, is dropped, so 2.75
    // counts two days.
    if (!std::isfinite(serial) || serial < 1 || serial > 2958465)
        return foreign::xlsNumberText(serial);
    const QDate d = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
    return d.toString(S("dd/MM/yyyy"));
}

// Text of every <t> inside the current element (a shared string or an inline string).
QString collectText(QXmlStreamReader &x)
{
    QString text;
    // The element's own name ends the loop, so the same helper serves <si> and <is>; rich-text
    // runs are joined in order.
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (x.isStartElement() && x.name() == QLatin1String("rPh"))
            x.skipCurrentElement();  // phonetic guides are not part of the text
        else if (x.isEndElement() && x.name() == end)
            break;
    }
    return text;
}

QString resolveTarget(const QString &target)
{
    // Targets are relative to xl/ unless absolute: "worksheets/sheet1.xml" and
    // "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml", and each leading "../"
    // drops the xl/ base.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString t = target;
    QString base = S("xl");
    while (t.startsWith(QLatin1String("../"))) {
        t = t.mid(3);
        base.clear();
    }
    return base.isEmpty() ? t : base + QLatin1Char('/') + t;
}

} // namespace

QHash<QString, QByteArray> readZip(const QByteArray &bytes)
{
    // The end-of-central-directory record lies in the last 64 kB + 22 bytes.
    qsizetype eocd = -1;
    // Scans backwards from the last place the 22-byte record can start, across at most a
    // 65535-byte comment, so the match nearest the end is taken.
    for (qsizetype i = bytes.size() - 22; i >= 0 && i >= bytes.size() - 65557; --i) {
        if (u32(bytes, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        throw ListError(S("Dosya bir zip arşivi değil."));
    // Entry count and central directory offset come from the record; each central entry is 46
    // fixed bytes followed by name, extra field and comment.
    const int entries = u16(bytes, eocd + 10);
    qsizetype at = u32(bytes, eocd + 16);
    QHash<QString, QByteArray> parts;
    qint64 total = 0;
    for (int e = 0; e < entries; ++e) {
        if (at < 0 || at + 46 > bytes.size() || u32(bytes, at) != 0x02014b50)
            throw ListError(S("Zip arşivinin içindekiler listesi bozuk."));
        const int method = u16(bytes, at + 10);
        const qint64 packed = u32(bytes, at + 20);
        const qint64 size = u32(bytes, at + 24);
        const int nameLen = u16(bytes, at + 28);
        const int extraLen = u16(bytes, at + 30);
        const int commentLen = u16(bytes, at + 32);
        const qint64 local = u32(bytes, at + 42);
        if (at + 46 + nameLen > bytes.size())
            throw ListError(S("Zip arşivinin içindekiler listesi bozuk."));
        const QString name = QString::fromUtf8(bytes.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        // The local header has its own name and extra lengths, which can differ from the central
        // entry's, so the data offset is taken from the local header's 30 bytes plus those.
        if (local < 0 || local + 30 > bytes.size() || u32(bytes, local) != 0x04034b50)
            throw ListError(S("Zip arşivinin bir parçası bozuk: ") + name);
        const qint64 data = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
        if (data + packed > bytes.size())
            throw ListError(S("Zip arşivinin bir parçası eksik: ") + name);
        // The cap counts the declared unpacked sizes of all parts together, before any is
        // inflated.
        total += size;
        if (total > kMaxPartBytes)
            throw ListError(S("Çalışma kitabı açılamayacak kadar büyük."));
        const QByteArray raw = bytes.mid(data, packed);
        // Only stored parts (method 0, packed size equal to size) and deflated parts (method 8)
        // are taken; a later entry with a name already seen replaces the earlier one.
        if (method == 0) {
            if (packed != size)
                throw ListError(S("Zip arşivinin bir parçası bozuk: ") + name);
            parts.insert(name, raw);
        } else if (method == 8) {
            parts.insert(name, inflateRaw(raw, size));
        } else {
            throw ListError(S("Zip arşivinin bir parçası tanınmayan biçimde sıkıştırılmış: ") + name);
        }
    }
    return parts;
}

Sheet readXlsxSheet(const QString &path)
{
    const QByteArray bytes = readListFile(path);
    // A zip file begins with "PK"; other files are refused before parsing, and zip errors are
    // rethrown with the file named first.
    if (!bytes.startsWith("PK"))
        throw ListError(notXlsx(path));
    QHash<QString, QByteArray> parts;
    try {
        parts = readZip(bytes);
    } catch (const ListError &e) {
        throw ListError(notXlsx(path) + S("\n") + e.message());
    }
    if (!parts.contains(S("xl/workbook.xml")))
        throw ListError(notXlsx(path));

    // The first sheet of the workbook and the part that holds it.
    QString firstRel;
    {
        QXmlStreamReader x(parts.value(S("xl/workbook.xml")));
        // The first <sheet> in workbook order is taken; its relationship id, matched by the
        // attribute's local name, leads through workbook.xml.rels to the part's path.
        while (!x.atEnd() && firstRel.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        firstRel = a.value().toString();
            }
        }
    }
    QString sheetPart;
    {
        QXmlStreamReader x(parts.value(S("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd() && sheetPart.isEmpty()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")
                && x.attributes().value(QLatin1String("Id")) == firstRel)
                sheetPart = resolveTarget(x.attributes().value(QLatin1String("Target")).toString());
        }
    }
    // A workbook with no sheet, or whose relationship leads to no part, is refused.
    if (firstRel.isEmpty() || !parts.contains(sheetPart))
        throw ListError(S("Çalışma kitabında sayfa yok: ") + path);

    QStringList shared;
    {
        // A missing sharedStrings or styles part gives an empty reader, so there are no shared
        // strings or date styles; a shared index then yields empty text.
        QXmlStreamReader x(parts.value(S("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                shared << collectText(x);
        }
    }
    // Which cell styles show a date.
    QList<bool> dateStyle;
    {
        QHash<int, QString> codes;
        // numFmt entries come before cellXfs in the part, so their codes are known when each xf is
        // judged; each xf is one cell style, and its position in dateStyle is the s index cells
        // use.
        QXmlStreamReader x(parts.value(S("xl/styles.xml")));
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf")) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                dateStyle << isDateFormat(id, codes.value(id));
            }
        }
    }

    Sheet sheet;
    QXmlStreamReader x(parts.value(sheetPart));
    QStringList *row = nullptr;
    int nextCol = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            // r is the 1-based row number; a row without one goes after the last. Rows may skip
            // forward, with the gap filled by empty rows, but a row before the last one seen makes
            // the file refused.
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            const int index = r > 0 ? r - 1 : int(sheet.rows.size());
            if (index >= kMaxRows || index < sheet.rows.size() - 1)
                throw ListError(notXlsx(path));
            while (sheet.rows.size() <= index)
                sheet.rows.append(QStringList());
            // The pointer into sheet.rows stays valid while the row's cells are read, because rows
            // are appended only at a new <row>, which also sets the pointer again.
            row = &sheet.rows[index];
            nextCol = 0;
        } else if (x.isStartElement() && x.name() == QLatin1String("c") && row) {
            const QXmlStreamAttributes attrs = x.attributes();
            // A cell without a usable reference takes the column after the previous cell of the
            // row.
            int col = columnOf(attrs.value(QLatin1String("r")).toString());
            if (col < 0)
                col = nextCol;
            if (col >= kMaxColumns)
                throw ListError(notXlsx(path));
            nextCol = col + 1;
            const QString type = attrs.value(QLatin1String("t")).toString();
            const int style = attrs.value(QLatin1String("s")).toInt();
            QString raw;
            bool haveValue = false;
            // Reads the cell's <v> or inline <is> up to its end tag.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    raw = x.readElementText();
                    haveValue = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    raw = collectText(x);
                    haveValue = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            QString text;
            // No value gives empty text. Type s indexes the shared strings (empty when out of
            // range); str, inlineStr and e keep their text; b gives DOĞRU for "1" and YANLIŞ
            // otherwise; an untyped number becomes a date text when its style shows a date, else a
            // number text, and a value that is no number stays as written.
            if (!haveValue) {
                text.clear();
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = raw.toInt(&ok);
                text = ok && i >= 0 && i < shared.size() ? shared[i] : QString();
            } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e")) {
                text = raw;
            } else if (type == QLatin1String("b")) {
                text = raw == QLatin1String("1") ? S("DOĞRU") : S("YANLIŞ");
            } else {
                bool ok = false;
                const double v = raw.toDouble(&ok);
                if (!ok)
                    text = raw;
                else if (style >= 0 && style < dateStyle.size() && dateStyle[style])
                    text = serialDateText(v);
                else
                    text = foreign::xlsNumberText(v);
            }
            // Missing cells before col are filled with empty text, so each value sits at its
            // column index.
            while (row->size() <= col)
                row->append(QString());
            (*row)[col] = text.trimmed();
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            row = nullptr;
        }
    }
    // A malformed sheet part stops the read with the parser's message after the file's name.
    if (x.hasError())
        throw ListError(notXlsx(path) + S("\n") + x.errorString());
    return sheet;
}

Sheet parseCsv(const QByteArray &input)
{
    QByteArray bytes = input;
    // A UTF-8 byte-order mark is dropped and a zero byte in the first 64 KiB marks a binary file;
    // text that is valid UTF-8 is read so, anything else as Windows-1254.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.left(1 << 16).contains('\0'))
        throw ListError(S("Dosya bir metin (CSV) dosyası değil."));
    const QString text = codec::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : codec::decode(bytes, codec::CodePage::Windows1254);
    // The separator is the one the first line uses most.
    const QString first = text.left(text.indexOf(QLatin1Char('\n')));
    // The first line's counts of ';', ',' and tab choose the separator, the earlier one winning a
    // tie: "a,b;c,d" gives ',', and an empty first line gives ';'.
    QChar sep = QLatin1Char(';');
    qsizetype best = -1;
    for (QChar c : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')}) {
        const qsizetype n = first.count(c);
        if (n > best) {
            best = n;
            sep = c;
        }
    }
    Sheet sheet;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // A quote opens a quoted cell only while the cell is still blank; inside it a doubled
        // quote is one quote, and separators and line ends are text. Text after the closing quote
        // joins the same cell.
        if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            cell.clear();
            quoted = true;
            any = true;
        } else if (c == sep) {
            row << cell.trimmed();
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CRLF counts as one line end, and lone CR or LF each end a row; a blank line gives a
            // row with one empty cell.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            row << cell.trimmed();
            sheet.rows << row;
            row.clear();
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    if (quoted)
        throw ListError(S("CSV dosyasında kapanmamış bir tırnak var."));
    // any tracks content on the unfinished last line, so a file ending in a line break adds no
    // empty row, while a last line without one is still kept.
    if (any || !cell.isEmpty()) {
        row << cell.trimmed();
        sheet.rows << row;
    }
    return sheet;
}

Sheet readCsvSheet(const QString &path) { return parseCsv(readListFile(path)); }

Sheet readStagedSheet(const QString &stagingPath)
{
    Sheet sheet;
    db::Db db(stagingPath, db::Db::Mode::ReadOnly);
    if (!db.hasTable(S("SAYFA")))
        throw ListError(S("Excel sayfası okunamadı."));
    // Rows come in SATIR order; the first result column is left out of each row and the others
    // become trimmed text.
    db::Statement st = db.prepare(S("SELECT * FROM SAYFA ORDER BY SATIR"));
    while (st.step()) {
        QStringList row;
        for (int c = 1; c < st.columnCount(); ++c)
            row << st.getText(c).trimmed();
        sheet.rows << row;
    }
    return sheet;
}

} // namespace az::imports
