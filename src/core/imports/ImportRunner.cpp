#include "imports/ImportRunner.h"

#include "base/Progress.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "foreign/StageRunner.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace az::imports {

namespace {

// Detaches the staged source on every exit path.
struct Attached {
    db::Db &db;
    Attached(db::Db &d, const QString &path) : db(d) { db.attach(path, kSourceSchema); }
    ~Attached()
    {
        try {
            db.detach(kSourceSchema);
        } catch (...) {
        }
    }
};

// A reader that replaces the register asks before a filled one is emptied;
// the others refuse it.
void checkRegister(data::DataModule &dm, const Reader &reader)
{
    if (!reader.fillsRegister)
        return;
    if (!reader.replacesRegister) {
        requireEmptyRegister(dm.db());
        return;
    }
    try {
        requireEmptyRegister(dm.db());
    } catch (const ImportError &) {
        if (!dm.prompter().askYesNo(kAskReplaceRegister))
            throw ImportError(QStringLiteral("Aktarım iptal edildi; kütük değiştirilmedi."));
    }
}

} // namespace

ImportSummary importStaged(data::DataModule &dm, const QString &stagedSqlite, const ImportRequest &request,
                           Progress &progress)
{
    const Reader *reader = readerFor(request.format);
    if (!reader)
        throw ImportError(QStringLiteral("Bu biçimde aktarım henüz yapılamıyor."));
    db::Db &db = dm.db();
    checkRegister(dm, *reader);
    if (reader->preflight)
        reader->preflight(db);
    {
        db::Db staging(stagedSqlite, db::Db::Mode::ReadWrite);
        // The kind of source is checked on the staged copy before anything is written.
        requireSource(staging, reader->needs, reader->kindName, QStringLiteral("main"));
        reader->prepare(staging, request);
    }
    ImportSummary summary;
    Attached src(db, stagedSqlite);
    commands::run(dm, reader->title, [&] {
        if (reader->fillsRegister)
            ensureSideTables(db);
        reader->import(db, request, summary, progress);
    });
    // ArcGIS pages are keyed by their own page reference: until another
    // project is opened, the small register links each page to itself.
    if (request.format == Format::ArcGis)
        dm.state().arcGisImported = true;
    return summary;
}

ImportSummary importRegister(data::DataModule &dm, const QString &source, const ImportRequest &request,
                             Progress &progress)
{
    const Reader *reader = readerFor(request.format);
    if (!reader)
        throw ImportError(QStringLiteral("Bu biçimde aktarım henüz yapılamıyor."));
    if (!QFileInfo::exists(source))
        throw ImportError(QStringLiteral("Dosya bulunamadı: %1").arg(source));
    if (reader->fillsRegister && !reader->replacesRegister)
        requireEmptyRegister(dm.db());  // refused before the source is read at all
    if (reader->preflight)
        reader->preflight(dm.db());
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ImportError(QStringLiteral("Geçici klasör oluşturulamadı."));
    const QString staged = dir.filePath(QStringLiteral("kaynak.sqlite"));
    const foreign::StageResult r = foreign::stageForeignFile(source, staged, progress);
    if (!r.ok)
        throw ImportError(r.message);
    ImportSummary summary = importStaged(dm, staged, request, progress);
    writeBackToSource(staged, source, request, summary);
    return summary;
}

void writeBackToSource(const QString &stagedSqlite, const QString &source, const ImportRequest &request,
                       ImportSummary &summary)
{
    const Reader *reader = readerFor(request.format);
    if (reader && reader->writeBack)
        reader->writeBack(stagedSqlite, source, request, summary);
}

} // namespace az::imports
