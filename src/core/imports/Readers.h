#pragma once
// The register readers, one per source format. Each is a preparation of the
// staged source (numbering, working columns; run on the staging file itself,
// never on the user's file) and an import that runs over the project with the
// prepared source attached as "src", inside the caller's one transaction.
#include "imports/RegisterImport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace az {
class Progress;
}

namespace az::imports {

enum class Format { Netcad, Teskad, Teskad2, KayaSoft, Neva, NevaKutuk, ArcGis, Cagdas, Copy };

struct ImportRequest {
    Format format = Format::Teskad;
    qint64 isNo = 0;   // the work ("iş") to read, where a format holds several
    QString koy;       // village and quarter written on the pages, where the format lacks them
    QString mahalle;   // set (even empty): the work's name is a quarter and goes to MAH
    bool joinDeclarations = false;  // KayaSoft "Beyanları Birleştir": one joined row per parcel
};

struct ImportSummary {
    QStringList messages;  // the closing messages, in the order the user sees them
    QStringList warnings;  // Turkish, one sentence each
    int pages = 0;
    int separators = 0;
    int blankPages = 0;
    int owners = 0;
    int rights = 0;
    int mortgages = 0;
    int movedKeys = 0;
};

struct Reader {
    QString title;             // the step's name, e.g. "Teskad Oku(Cilt/Sayfa Var)"
    QString kindName;          // in messages: "Teskad"
    QString sourceExtension;   // file filter of the dialog
    QList<SourceTable> needs;  // checked on the staged source before anything else
    bool replacesRegister = false;  // empties the register itself (after asking) instead of refusing a filled one
    bool fillsRegister = true;      // false: a reader of the minutes side (no register checks, side tables untouched)
    // Checks of the project of its own, before anything is written (throws ImportError).
    std::function<void(db::Db &project)> preflight;
    std::function<void(db::Db &staging, const ImportRequest &)> prepare;
    std::function<void(db::Db &project, const ImportRequest &, ImportSummary &, Progress &)> import;
    // After the import was committed: the changes the format keeps in the
    // user's own source, taken from the staged copy (a failure is a warning of
    // the summary; the source is then unchanged).
    std::function<void(const QString &stagedSqlite, const QString &source, const ImportRequest &, ImportSummary &)> writeBack;
};

// The reader of a format; nullptr for a format not read yet.
const Reader *readerFor(Format format);

// "teskad" → Format::Teskad etc. (the batch tool's --bicim names).
bool parseFormat(const QString &name, Format *out);
QStringList formatNames();

// Readers defined in their own files.
Reader teskadReader(Format which);
Reader arcGisReader();
Reader copyReader();
Reader cagdasReader();
Reader kayaSoftReader();
Reader nevaReader(Format which);  // Format::Neva ("Aktar") or Format::NevaKutuk ("Kütüğe Aktar")

// KayaSoft's "Ha,m2 Düzenle": hectares between dashes ("-" where only square
// metres), square metres to four digits; running it again changes nothing. An
// m that is not a whole number is left as it is and named in notNumbers
// ("cilt 1 sayfa 4 («12a»)").
int formatKayaAreas(db::Db &db, QStringList *notNumbers = nullptr);
// One Turkish sentence naming those pages; empty when there are none.
QString kayaAreaWarning(const QStringList &notNumbers);

// Shared finishing steps: owner lines, blank pages and links in the reader's order.
enum class LinkOrder { BlankThenLink, LinkThenBlank };
void finishRegister(db::Db &db, LinkOrder order, ImportSummary &summary, Progress &progress);

// A SQL expression giving a staged date column as "dd.MM.yyyy" text (other
// text unchanged). The column is a fixed reference of the caller's statement.
QString legacyDateSql(const QString &column);

} // namespace az::imports
