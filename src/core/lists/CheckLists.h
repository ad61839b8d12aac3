#pragma once
// The check lists written as text files for the office: the parcel numbers
// missing from each block ("eksik_parsel_listesi.txt"), the seven lists of data
// faults ("Kontrol_listesi.txt"), and the register texts too long for the printed
// register. The files are Windows Turkish code page text with CR LF line ends.
#include <QString>
#include <QStringList>

namespace az::db {
class Db;
}

namespace az::lists {

inline constexpr const char *kGapFileName = "eksik_parsel_listesi.txt";
inline constexpr const char *kControlFileName = "Kontrol_listesi.txt";

// The text of the block check list: per block, the numbers from 1 to the block's
// highest parcel number that no parcel carries. Line ends are "\r\n"; the text
// ends without a line break after the last block's numbers.
QString gapListText(db::Db &db);
// The text of the control list's seven sections.
QString controlListText(db::Db &db);

// Writes text in Windows-1254 (every "\n" not already preceded by "\r" becomes
// "\r\n"), replacing the file only when the whole text is written. False with
// *error (Turkish) on failure.
bool writeWindowsText(const QString &path, const QString &text, QString *error = nullptr);

// The register text check: lines "ID--ADA/PARSEL," of register pages whose owner
// text (trimmed) is 40 characters or longer, and of rights rows whose declaration
// text (trimmed) is longer than 102 characters. A missing table gives no lines.
struct RegisterTextCheck {
    QStringList longOwners;
    QStringList longDeclarations;
};
RegisterTextCheck checkRegisterTexts(db::Db &db);

} // namespace az::lists
