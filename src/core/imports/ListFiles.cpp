/*
 * Turns the survey office's text lists into parcel and building lines. readListFile loads a file
 * whole after its size and emptiness checks. parseCks finds the header after the ┌ line and
 * collects cell rows from the │ lines of each body opened by ├, using a carry row that fills gaps.
 * cksParcels and cksBuildings then check each row's numbers, picking cells by whether the header
 * names a deed area. parseImr reads blank-separated words per line in the configured code page.
 * parseArea is the shared area check, and imrCodePage reads the code page setting whose default is
 * registered here.
 */
#include "imports/ListFiles.h"

#include "base/Format.h"
#include "base/Settings.h"
#include "db/Db.h"

#include <QFile>
#include <QFileInfo>

namespace az::imports {

namespace {

// Shorthand for a QString built from a UTF-8 literal, which the Turkish messages need.
QString S(const char *s) { return QString::fromUtf8(s); }

// Runs at static initialisation, so [Aktarim] ImrKodSayfasi has Windows-1254 as its registered
// default.
const bool registered = [] {
    Settings::registerDefaults({{settings::kAktarim, "ImrKodSayfasi", "Windows-1254"}});
    return true;
}();

constexpr char kTopLeft = char(0xDA);  // ┌ before the header line
constexpr char kLeftTee = char(0xC3);  // ├ before a body
constexpr char kBar = char(0xB3);      // │ starts a body line and separates its cells

// The lines of a single-byte text without their line ends.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    // LF and CRLF line ends are handled alike. The empty piece after a final line end is dropped,
    // so "a\r\nb\r\n" gives "a" and "b". Blank lines inside are kept, so each index stays a file
    // line.
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isBlank(const QByteArray &line) { return line.trimmed().isEmpty(); }

// A text list holds no NUL bytes; a file that does is something else (a
// spreadsheet, an image, a database) and is refused before it is read.
void refuseBinary(const QByteArray &bytes, const QString &what)
{
    // Only the first 65536 bytes are searched.
    if (bytes.left(1 << 16).contains('\0'))
        throw ListError(what + S(" bir metin dosyası değil; okunamadı."));
}

// Accepts non-negative whole numbers only: "12 " gives 12, while "-3" and "12a" give nullopt.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

QString lineError(int line, const QString &text, const QString &why)
{
    return QString::number(line) + S(". satır okunamadı (") + why + S("):\n") + text.trimmed();
}

} // namespace

QByteArray readListFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw ListError(S("Dosya bulunamadı: ") + path);
    // The size is taken from the file info before anything is read.
    if (info.size() > kMaxListBytes)
        throw ListError(S("Dosya bir liste olamayacak kadar büyük: ") + path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ListError(S("Dosya okunamadı: ") + path);
    const QByteArray bytes = f.readAll();
    // A file holding only blanks and line ends counts as empty.
    if (isBlank(bytes))
        throw ListError(S("Dosya boş: ") + path);
    return bytes;
}

CksTable parseCks(const QByteArray &bytes)
{
    refuseBinary(bytes, S("CKS listesi"));
    const QList<QByteArray> lines = splitLines(bytes);
    CksTable table;
    qsizetype i = 0;
    // Skips to the first line starting with ┌; the header is the line after it. A corner on the
    // last line, or no corner at all, is refused.
    while (i < lines.size() && !(!isBlank(lines[i]) && lines[i].startsWith(kTopLeft)))
        ++i;
    if (i + 1 >= lines.size())
        throw ListError(S("Dosya bir CKS listesi değil: tablo başlığının çerçevesi (┌) bulunamadı."));
    table.header = codec::decode(lines[i + 1], codec::CodePage::IBM857).trimmed();
    table.headerHasDeedArea = table.header.contains(QLatin1String("Tapu"), Qt::CaseInsensitive);
    // The body search starts after the header line.
    i += 2;

    QStringList carry;
    bool sawBody = false;
    bool inBody = false;
    // Lines outside a body are ignored, and a line not starting with │ closes the body until the
    // next ├.
    for (; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // A left tee opens a body, also right after one that it ends (reports that
        // rule a line between rows): no row is skipped.
        if (line.startsWith(kLeftTee)) {
            inBody = true;
            sawBody = true;
            continue;
        }
        if (!inBody)
            continue;
        if (!line.startsWith(kBar)) {
            inBody = false;
            continue;
        }
        // Example: "│12│5│300│" gives the pieces 12, 5 and 300 plus an empty tail, so three cells.
        const QList<QByteArray> pieces = line.mid(1).split(kBar);
        // The text after the last bar is no cell.
        const qsizetype cells = pieces.size() - 1;
        // The carry row only grows and is never cleared between bodies, so cells a short line does
        // not reach keep their earlier values.
        if (carry.size() < cells)
            carry.resize(cells);
        for (qsizetype k = 0; k < cells; ++k) {
            const QString cell = codec::decode(pieces[k], codec::CodePage::IBM857).trimmed();
            if (k == 0 && cell.isEmpty())
                continue;  // an empty block cell keeps the block of the line before
            carry[k] = cell;
        }
        // A line with no second bar yields no row.
        if (cells == 0)
            continue;
        table.rows.append(carry);
        // splitLines keeps inner blank lines, so i + 1 is the file's 1-based line number.
        table.lineNumbers.append(int(i + 1));
    }
    if (!sawBody)
        throw ListError(S("Dosya bir CKS listesi değil: tablo gövdesinin çizgisi (├) bulunamadı."));
    if (table.rows.isEmpty())
        throw ListError(S("CKS listesinde okunacak satır yok."));
    return table;
}

std::optional<double> parseArea(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only digits, '.' and ',' pass, so signs, blanks and letters are refused before
    // fmt::parseNumber reads the separators. The result is rounded to two decimals.
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',')))
            return std::nullopt;
    const std::optional<double> v = fmt::parseNumber(t);
    if (!v || *v < 0)
        return std::nullopt;
    return db::jetRound(*v, 2);
}

namespace {

QString cell(const QStringList &row, int k) { return k < row.size() ? row[k] : QString(); }

QString rowText(const QStringList &row) { return row.join(S(" │ ")); }

} // namespace

QList<ParcelLine> cksParcels(const CksTable &table, AreaColumn column)
{
    // When the header has no "Tapu", column has no effect.
    const int areaCell = table.headerHasDeedArea && column == AreaColumn::Deed ? 3 : 2;
    const int sheetCell = table.headerHasDeedArea ? 4 : 3;
    QList<ParcelLine> out;
    out.reserve(table.rows.size());
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        const int line = table.lineNumbers[r];
        const auto ada = wholeNumber(cell(row, 0));
        if (!ada)
            throw ListError(lineError(line, rowText(row), S("ada numarası yok ya da sayı değil")));
        const auto parsel = wholeNumber(cell(row, 1));
        if (!parsel)
            throw ListError(lineError(line, rowText(row), S("parsel numarası yok ya da sayı değil")));
        const auto area = parseArea(cell(row, areaCell));
        if (!area)
            throw ListError(lineError(line, rowText(row), S("alan yok ya da sayı değil")));
        // A missing sheet cell gives an empty pafta; a missing area cell fails in parseArea.
        out.append({*ada, *parsel, *area, cell(row, sheetCell), line});
    }
    return out;
}

QList<BuildingLine> cksBuildings(const CksTable &table)
{
    QList<BuildingLine> out;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QStringList &row = table.rows[r];
        const int line = table.lineNumbers[r];
        // The first dash splits the cell: "12-3" gives parcel 12 and building "3", and "12-A-1"
        // gives building "A-1".
        const QString key = cell(row, 1);
        const qsizetype dash = key.indexOf(QLatin1Char('-'));
        if (dash < 0)
            throw ListError(lineError(line, rowText(row), S("parsel hücresinde \"-\" yok")));
        const auto ada = wholeNumber(cell(row, 0));
        if (!ada)
            throw ListError(lineError(line, rowText(row), S("ada numarası yok ya da sayı değil")));
        const auto parsel = wholeNumber(key.left(dash));
        if (!parsel)
            throw ListError(lineError(line, rowText(row), S("parsel numarası sayı değil")));
        const auto area = parseArea(cell(row, 2));
        if (!area)
            throw ListError(lineError(line, rowText(row), S("alan yok ya da sayı değil")));
        out.append({*ada, *parsel, key.mid(dash + 1).trimmed(), *area, cell(row, 3), line});
    }
    return out;
}

namespace {

// Splits off the first word of a trimmed text: the text before the first blank.
// False when no blank follows the word.
bool takeWord(QString &rest, QString *word)
{
    qsizetype k = 0;
    while (k < rest.size() && !rest[k].isSpace())
        ++k;
    *word = rest.left(k);
    // On false, the word ran to the end and rest is left as it was.
    if (k == rest.size())
        return false;
    rest = rest.mid(k).trimmed();
    return true;
}

} // namespace

QList<ParcelLine> parseImr(const QByteArray &bytes, codec::CodePage codePage)
{
    refuseBinary(bytes, S("IMR listesi"));
    const QList<QByteArray> lines = splitLines(bytes);
    QList<ParcelLine> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isBlank(lines[i]))
            continue;
        const int line = int(i + 1);
        const QString text = codec::decode(lines[i], codePage).trimmed();
        QString rest = text;
        QString ada, parsel, area;
        // Ada and parsel must each be followed by a blank, so "101 5" alone fails.
        if (!takeWord(rest, &ada) || !takeWord(rest, &parsel))
            throw ListError(lineError(line, text, S("ada, parsel ve alan bulunamadı")));
        // A line may end right after its area: it then has no map sheet.
        if (!takeWord(rest, &area))
            rest.clear();
        const auto a = wholeNumber(ada);
        const auto p = wholeNumber(parsel);
        if (!a || !p)
            throw ListError(lineError(line, text, S("ada ya da parsel numarası sayı değil")));
        const auto v = parseArea(area);
        if (!v)
            throw ListError(lineError(line, text, S("alan sayı değil")));
        // The sheet is the last 15 characters of what follows the area; a shorter rest is taken
        // whole.
        out.append({*a, *p, *v, rest.right(15).trimmed(), line});
    }
    if (out.isEmpty())
        throw ListError(S("IMR listesinde okunacak satır yok."));
    return out;
}

// An unreadable setting falls back to Windows-1254 and sets *valid to false when valid is given.
codec::CodePage imrCodePage(const Settings &settings, bool *valid)
{
    codec::CodePage cp = codec::CodePage::Windows1254;
    const bool ok = codec::parseCodePage(settings.value(QString::fromLatin1(settings::kAktarim), S("ImrKodSayfasi")), &cp);
    if (valid)
        *valid = ok;
    return ok ? cp : codec::CodePage::Windows1254;
}

} // namespace az::imports
