#pragma once
// Conversion of a Jet 3 / Jet 4 database (.mdb) into a staging SQLite file.
//
// Every user table is copied with its columns in their order and its names
// exactly as stored (non-ASCII names included). Jet types become the declared
// types the project files use: integers INTEGER (an auto-number that is the
// table's single-column primary key INTEGER PRIMARY KEY AUTOINCREMENT),
// floating and currency values DOUBLE, text(n) VARCHAR(n), memo LONGTEXT,
// yes/no BOOLEAN NOT NULL DEFAULT 0 (0/1), date/time DATETIME as ISO text
// (the zero date 1899-12-30 becomes NULL), OLE/binary BLOB. Text is stored as
// UTF-8: Jet 4 text is Unicode, Jet 3 text is single-byte in the code page
// given in the options. A zero-length text stays "" and a null stays NULL.
//
// The source file is opened read-only and never written. Database passwords
// are not needed: the reader does not check them. Rows are written in one
// transaction with one prepared statement per table.
//
// The reader (libmdb) is not hardened against malformed files; the program
// therefore runs this conversion in a child process (arazinota-cli stage, see
// StageRunner.h). Called directly, it must only see trusted files.
#include "base/Codec.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace az {
class Progress;
class Settings;
}

namespace az::foreign {

// A conversion failure; message() is a complete Turkish sentence for the user.
class StageError : public std::runtime_error {
public:
    explicit StageError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct MdbStageOptions {
    // Code page of Jet 3 text and names (Jet 4 is Unicode and ignores it).
    codec::CodePage jet3CodePage = codec::CodePage::Windows1254;
};

struct MdbStageReport {
    int jetVersion = 0;          // 3, or 4 for Jet 4 and the later (ACE) formats
    QStringList tables;          // the tables copied, in catalogue order
    qint64 rows = 0;             // rows copied in all
    QStringList warnings;        // Turkish, one sentence each (e.g. rows the reader skipped)
};

// Converts source into a new SQLite file at outSqlite, which must not exist.
// Progress counts rows. Throws StageError; on failure outSqlite does not exist.
MdbStageReport stageMdb(const QString &source, const QString &outSqlite, Progress &progress,
                        const MdbStageOptions &options = {});

// The Jet 3 code page from [Aktarim] KodSayfasi (Windows-1254 when the value
// cannot be read; *valid tells which).
codec::CodePage jet3CodePage(const Settings &settings, bool *valid = nullptr);

// Quotes a table or column name read from a foreign file for use in the
// staging file's SQL: double quotes are doubled, so any printable name is
// safe; empty names, names over 128 characters and names with control
// characters throw StageError.
QString quoteForeignName(const QString &name);

// Decodes Jet 4 text: UCS-2LE, or the compressed form that starts with FF FE
// and toggles between one-byte (Latin-1) and two-byte characters at each 00.
QString decodeJet4Text(const char *data, qsizetype size);

// Jet date/time (days since 1899-12-30, fraction = time of day) as ISO text:
// "yyyy-MM-dd", with " HH:mm:ss" when the time is not midnight. The zero date
// (1899-12-30 00:00:00) gives a null QString; a value outside the years
// 100..9999 sets *outOfRange and gives a null QString.
QString jetDateToIso(double value, bool *outOfRange = nullptr);

} // namespace az::foreign
