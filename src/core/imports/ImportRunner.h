#pragma once
// A register import from start to end: the source is converted by the
// crash-isolated staging step into a temporary SQLite file (the user's file
// is only read), checked (its tables and columns, the register empty), the
// staged copy prepared, then attached to the project and read in one step:
// one transaction, so that a failure leaves the project as it was.
#include "imports/Readers.h"

namespace az {
class Progress;
}
namespace az::data {
class DataModule;
}

namespace az::imports {

inline const QString kAskReplaceRegister =
    QStringLiteral("Kütükteki bütün sayfalar silinip yerine seçilen iş yazılacak. Devam edilsin mi?");

// Throws ImportError (Turkish message) or db::DbError; the project and the
// source are then unchanged.
ImportSummary importRegister(data::DataModule &dm, const QString &source, const ImportRequest &request,
                             Progress &progress);

// The same over a source already staged at stagedSqlite (which is changed:
// the reader's working columns are added to it).
ImportSummary importStaged(data::DataModule &dm, const QString &stagedSqlite, const ImportRequest &request,
                           Progress &progress);

// The reader's changes to the user's source (NEVA's .DBF columns and tables),
// from a staged copy the import has run on; nothing for other readers. A
// failure becomes a warning of the summary and leaves the source unchanged.
void writeBackToSource(const QString &stagedSqlite, const QString &source, const ImportRequest &request,
                       ImportSummary &summary);

} // namespace az::imports
