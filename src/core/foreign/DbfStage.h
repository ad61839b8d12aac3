#pragma once
// Conversion of dBase tables (.DBF) into a staging SQLite file: one table,
// or every table of a folder. Each .DBF becomes a table named after the file.
//
// Text is decoded in the code page named by the .cpg file beside the table,
// else by the header's language-driver byte (0x6B/0x88 code page 857, 0xCA
// 1254), else the fallback given in the options ([Aktarim] KodSayfasi).
// Types: character VARCHAR(n), numeric without decimals INTEGER (DOUBLE when
// wider than 18 digits), numeric with decimals and float DOUBLE, logical
// BOOLEAN, date DATETIME ("yyyy-MM-dd"), memo and others text. Deleted records
// are left out. A header whose record count does not fit the file's length
// is refused as damaged.
//
// The source is only read. The reader (shapelib) is not hardened against
// malformed files: the program runs this conversion in a child process.
#include "base/Codec.h"
#include "foreign/ParadoxStage.h"
#include "foreign/TableStage.h"

namespace az::foreign {

struct DbfStageOptions {
    codec::CodePage fallbackCodePage = codec::CodePage::IBM857;
};

QList<StagedTable> readDbf(const QString &fileOrFolder, const DbfStageOptions &options, QStringList *warnings = nullptr);

ForeignStageReport stageDbf(const QString &fileOrFolder, const QString &outSqlite, Progress &progress,
                            const DbfStageOptions &options = {});

// The code page of a dBase table: .cpg text, else language byte; false when
// neither names a known one.
bool dbfCodePage(const QString &dbfPath, codec::CodePage *out);

} // namespace az::foreign
