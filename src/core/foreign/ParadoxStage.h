#pragma once
// Conversion of Paradox tables (.DB, with their .MB memo files) into a
// staging SQLite file: one table, or every table of a folder.
//
// Each .DB becomes a table named after the file (without extension, as the
// file name spells it). Text is decoded in the code page the table's header
// names (857 and 1254 are known; any other uses the fallback given in the
// options, from [Aktarim] KodSayfasi). Rows are written in the order of the
// table's primary-key fields (the leading fields the header counts as key),
// file order for a table without a key. Types: alpha VARCHAR(n), short, long
// and auto-increment INTEGER, number/currency/BCD DOUBLE, logical BOOLEAN,
// date DATETIME ("yyyy-MM-dd"), time "HH:mm:ss", timestamp ISO text, memo
// LONGTEXT (from the .MB file), other blobs BLOB.
//
// The source files are only read. The reader (pxlib) is not hardened against
// malformed files: the program runs this conversion in a child process
// (arazinota-cli stage, see StageRunner.h).
#include "base/Codec.h"
#include "foreign/TableStage.h"

#include <QString>
#include <QStringList>

namespace az::foreign {

struct ParadoxStageOptions {
    // Code page used when the header names none that is known.
    codec::CodePage fallbackCodePage = codec::CodePage::IBM857;
};

struct ForeignStageReport {
    QString kind;           // "Paradox", "dBase"
    QStringList tables;     // the tables copied, in file-name order
    qint64 rows = 0;
    QStringList warnings;   // Turkish, one sentence each
};

// Reads one .DB file, or every .DB file of a folder. Throws StageError.
QList<StagedTable> readParadox(const QString &fileOrFolder, const ParadoxStageOptions &options,
                               QStringList *warnings = nullptr);

// Converts a Paradox table or folder into a new staging file at outSqlite
// (which must not exist). Throws StageError; on failure outSqlite does not exist.
ForeignStageReport stageParadox(const QString &fileOrFolder, const QString &outSqlite, Progress &progress,
                                const ParadoxStageOptions &options = {});

// The code page a Paradox header number or a dBase language byte / .cpg
// text names; false when it names none of the office's code pages.
bool codePageFromNumber(int number, codec::CodePage *out);

} // namespace az::foreign
