#pragma once
// Readers for the parcel and building lists the survey office delivers as text:
// the CKS report (a table drawn with DOS box characters, cells in IBM857) and the
// EGHAS .IMR list (one parcel per line, words separated by blanks).
//
// Every reader reads the whole file before anything is written: a line that
// cannot be read stops the reading with a Turkish message naming the line, and
// the caller stores nothing of that list.
#include "base/Codec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace az {
class Settings;
}

namespace az::imports {

// A list that cannot be read; message() is a complete Turkish sentence.
class ListError : public std::runtime_error {
public:
    explicit ListError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Lists larger than this are refused before they are read (a 50 000-parcel list is a few MB).
inline constexpr qint64 kMaxListBytes = 256LL * 1024 * 1024;

// Reads a list file whole; throws ListError when it is missing, unreadable, empty or too large.
QByteArray readListFile(const QString &path);

// The body lines of a CKS report, after the carry-over rules: an empty block cell
// (cell 0) keeps the block of the line before, and a cell a short line does not
// reach keeps its value from the line before.
struct CksTable {
    QString header;              // the first header line, decoded
    bool headerHasDeedArea = false; // the header names a "Tapu" (deed area) column
    QList<QStringList> rows;     // cells, trimmed, IBM857 decoded
    QList<int> lineNumbers;      // 1-based line of each row in the file
};

// Throws ListError for a text without the box markers of a CKS report (a top-left
// corner line before the header and a left-tee line before a body) or without body lines.
CksTable parseCks(const QByteArray &bytes);

// One parcel of a list.
struct ParcelLine {
    qint64 ada = 0;
    qint64 parsel = 0;
    double area = 0;   // m², rounded to two decimals
    QString pafta;     // map sheet; empty when the list has none
    int line = 0;      // 1-based line in the file
};

// Which area column of a CKS parcel list with a deed-area column is used.
enum class AreaColumn { Graphic, Deed };

// The parcels of a CKS parcel report. Without "Tapu" in the header: area in cell
// 2, map sheet in cell 3. With it: map sheet in cell 4 and the area in cell 3
// (deed area) or 2 (graphic area). Throws ListError naming the first unreadable line.
QList<ParcelLine> cksParcels(const CksTable &table, AreaColumn column);

// The parcels of an EGHAS .IMR list (text in codePage): block, parcel and area as
// the first three words, the map sheet from the last 15 characters of the rest.
QList<ParcelLine> parseImr(const QByteArray &bytes, codec::CodePage codePage);

// [Aktarim] ImrKodSayfasi: the code page of .IMR lists; Windows-1254 when missing
// or unreadable (*valid tells which).
codec::CodePage imrCodePage(const Settings &settings, bool *valid = nullptr);

// An area typed in a list: "1234.50", "1234,50", "1.234,50"; nullopt for anything else
// (negative areas included).
std::optional<double> parseArea(const QString &text);

// One building of a CKS building report: cell 1 is "parcel-building".
struct BuildingLine {
    qint64 ada = 0;
    qint64 parsel = 0;
    QString building;  // the building number as written
    double area = 0;
    QString pafta;
    int line = 0;
};

QList<BuildingLine> cksBuildings(const CksTable &table);

} // namespace az::imports
