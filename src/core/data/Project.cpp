#include "data/Project.h"

#include "base/Clock.h"
#include "base/Paths.h"
#include "data/LegacyConvert.h"
#include "data/Template.h"
#include "foreign/StageRunner.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace az::project {
namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

constexpr int kCompactionWaitMs = 500;

void logNote(const QString &text) { qInfo().noquote() << text; }

// ---- temporary files of writers

// Temporary files are named <file>.yaziliyor.<pid>-<host>.<random>[suffix]:
// the owner tells a file that a running writer is filling from one that a
// killed writer left behind.
const QString kScratchMark = QStringLiteral(".yaziliyor.");

QString hostToken()
{
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return host.isEmpty() ? QStringLiteral("_") : host;
}

QString ownerToken() { return QStringLiteral("%1-%2").arg(qint64(::getpid())).arg(hostToken()); }

// True when the temporary file at path belongs to no running writer: its
// process is gone (on this machine), or it is a day old (another machine's,
// or a name without an owner).
bool isInterrupted(const QFileInfo &file)
{
    const QString name = file.fileName();
    const qsizetype at = name.indexOf(kScratchMark);
    if (at < 0)
        return false;
    const QString token = name.mid(at + kScratchMark.size()).section(QLatin1Char('.'), 0, 0);
    const qsizetype dash = token.indexOf(QLatin1Char('-'));
    bool ok = false;
    const qint64 pid = dash > 0 ? token.left(dash).toLongLong(&ok) : 0;
    if (ok && pid > 0 && token.mid(dash + 1) == hostToken())
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    return file.lastModified().secsTo(QDateTime::currentDateTime()) > 24 * 3600;
}

// Removes the leftovers of interrupted writers of one file (name) in dir.
void removeInterruptedOf(const QDir &dir, const QString &name)
{
    const QStringList found = dir.entryList({name + kScratchMark + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &f : found) {
        const QFileInfo fi(dir.filePath(f));
        if (isInterrupted(fi) && QFile::remove(fi.filePath()))
            logNote(QStringLiteral("Yarım kalmış bir işlemin geçici dosyası silindi: %1").arg(native(fi.filePath())));
    }
}

// A fresh, empty file beside dest for writing a database that will replace
// it, created with the mode every document gets (0666 less the umask).
QString scratchBeside(const QString &dest)
{
    const QFileInfo fi(dest);
    const QDir dir(fi.absolutePath());
    removeInterruptedOf(dir, fi.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = dir.filePath(fi.fileName() + kScratchMark + ownerToken() + QLatin1Char('.') +
                                          QString::number(QRandomGenerator::global()->bounded(1u << 30), 36));
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            throw ProjectError(QStringLiteral("%1 klasörüne yazılamıyor: %2")
                                   .arg(native(fi.absolutePath()), QString::fromLocal8Bit(std::strerror(errno))));
    }
    throw ProjectError(QStringLiteral("%1 klasöründe geçici dosya oluşturulamadı.").arg(native(fi.absolutePath())));
}

void removeDbFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Removes a database file written by this operation when it does not reach
// its place (every exit path, exceptions included).
class ScratchGuard {
public:
    explicit ScratchGuard(QString path) : m_path(std::move(path)) {}
    ~ScratchGuard()
    {
        if (!m_path.isEmpty()) {
            removeDbFile(m_path);
            QFile::remove(m_path + QStringLiteral(".part"));
            QFile::remove(m_path + QStringLiteral(".part-journal"));
        }
    }
    void release() { m_path.clear(); }

private:
    QString m_path;
};

// The file a write to dest lands in: when dest is a symbolic link to a file,
// the file it points to, so that the link stays a link.
QString realTarget(const QString &dest)
{
    const QFileInfo fi(dest);
    if (fi.isSymLink() && fi.exists())
        return fi.canonicalFilePath();
    return fi.absoluteFilePath();
}

// Moves a completed database file over dest in one step. A journal left
// beside dest by a crash belongs to the file being replaced and would be
// played back into the new one, so it goes first.
void moveOver(const QString &from, const QString &dest)
{
    QFile::remove(dest + QStringLiteral("-journal"));
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(dest).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        removeDbFile(from);
        throw ProjectError(QStringLiteral("%1 dosyası yazılamadı: %2").arg(native(dest), reason));
    }
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// True when the file is a database with the tables of a project.
bool isProjectFile(const QString &path)
{
    try {
        db::Db db(path, db::Db::Mode::ReadOnly);
        return data::legacy::notAProjectReason(db).isEmpty();
    } catch (const db::DbError &) {
        return false;
    }
}

} // namespace

// Copies the installation's template folder into dir/tutanaklar, keeping files
// that exist there already.
void copyTemplateFolder(const QString &projectDir)
{
    const QString src = paths::resource(QStringLiteral("tutanaklar"));
    if (!QFileInfo(src).isDir())
        return;
    const QDir from(src);
    const QDir to(QDir(projectDir).filePath(QStringLiteral("tutanaklar")));
    QDirIterator it(src, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = from.relativeFilePath(file);
        const QString dest = to.filePath(rel);
        if (QFileInfo::exists(dest))
            continue;
        QDir().mkpath(QFileInfo(dest).absolutePath());
        if (!QFile::copy(file, dest))
            throw ProjectError(QStringLiteral("Şablon dosyası kopyalanamadı: %1").arg(native(dest)));
    }
}

QString withExtension(const QString &typedName)
{
    if (typedName.endsWith(kExtension, Qt::CaseInsensitive))
        return typedName;
    return typedName + kExtension;
}

QString caption(const QString &projectPath)
{
    for (const QString &ext : {kExtension, QStringLiteral(".mdb")})
        if (projectPath.endsWith(ext, Qt::CaseInsensitive))
            return native(projectPath.left(projectPath.size() - ext.size()));
    return native(projectPath);
}

void writeTemplateProject(const QString &target)
{
    const QString path = realTarget(target);
    const QString tmp = scratchBeside(path);
    try {
        db::Db db(tmp, db::Db::Mode::ReadWrite);
        data::tmpl::writeTemplate(db);
        db.close();
    } catch (const db::DbError &e) {
        removeDbFile(tmp);
        throw ProjectError(QStringLiteral("Yeni proje oluşturulamadı: %1").arg(e.message()));
    }
    moveOver(tmp, path);
}

QString createProject(const QString &typedName, Prompter &prompter)
{
    const QString path = QFileInfo(withExtension(typedName)).absoluteFilePath();
    if (QFileInfo::exists(path)
        && !prompter.askYesNo(QStringLiteral("%1 dosyası zaten var. Üzerine yazılsın mı?").arg(native(path))))
        return {};
    writeTemplateProject(path);
    copyTemplateFolder(QFileInfo(path).absolutePath());
    return path;
}

bool compact(const QString &path)
{
    try {
        db::Db db(path, db::Db::Mode::ReadWrite);
        if (db.isReadOnly())
            return false;
        const qint64 pages = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
        const qint64 unused = db.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong();
        if (pages <= 0 || unused * 10 <= pages)
            return false;
        // A damaged file is never rewritten: VACUUM would carry the damage on
        // and take away what a repair tool could still read.
        if (!db.quickCheck(1).isEmpty())
            return false;
        // In place, inside the file's own journal: the file keeps its inode,
        // links, owner and mode, and a crash leaves the old contents.
        // Compaction is worth little waiting: when another program is at work
        // on the file it is left for another day.
        db.setBusyTimeout(kCompactionWaitMs);
        db.executeScript(QStringLiteral("VACUUM;"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QString damagedMessage(const QString &path, const QString &engineFinding, const QString &lastBackup)
{
    QString text = QStringLiteral("%1 dosyası bozuk (bütünlük denetiminden geçmedi). Dosya bu hâliyle kullanılamaz; "
                                  "üzerine hiçbir şey yazılmadı.\n")
                       .arg(native(path));
    if (lastBackup.isEmpty())
        text += QStringLiteral("Bu proje için alınmış bir yedek bulunamadı.");
    else
        text += QStringLiteral("Son yedek: %1\nBu yedeği \"Yedekten Al\" ile yeni bir proje dosyası olarak geri alabilirsiniz.")
                    .arg(native(lastBackup));
    if (!engineFinding.isEmpty())
        text += QStringLiteral("\n(SQLite: %1)").arg(engineFinding.left(300));
    return text;
}

QString openFailedMessage(const QString &reason) { return QStringLiteral("Proje açılamadı.\n") + reason; }

QString readOnlyMessage(const QString &path)
{
    return QStringLiteral("%1 dosyasına ya da bulunduğu klasöre yazma izniniz yok; proje yalnızca okunmak üzere açıldı. "
                          "Yapılan değişiklikler kaydedilemez.")
        .arg(native(path));
}

QString lastBackupOf(const QString &projectPath) { return lastBackupOf(projectPath, backupRoot()); }

QString lastBackupOf(const QString &projectPath, const QString &root)
{
    const QFileInfo project(projectPath);
    const QDir rootDir(root);
    if (root.isEmpty() || !rootDir.exists())
        return {};
    QString best;
    QDateTime bestTime;
    const QFileInfoList dated =
        rootDir.entryInfoList({QStringLiteral("YDK_*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &d : dated) {
        const QFileInfo copy(QDir(d.filePath()).filePath(project.completeBaseName() + QLatin1Char('/') + project.fileName()));
        if (!copy.isFile() || sameFile(copy.filePath(), projectPath))
            continue;
        if (best.isEmpty() || copy.lastModified() > bestTime) {
            best = copy.filePath();
            bestTime = copy.lastModified();
        }
    }
    return best;
}

static void verifyProjectFile(db::Db &db, const QString &root)
{
    QStringList findings;
    try {
        findings = db.quickCheck();
    } catch (const db::DbError &e) {
        const int primary = e.code() & 0xFF;
        if (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
            throw;
        findings << e.engineText();
    }
    if (!findings.isEmpty())
        throw DamagedProjectError(damagedMessage(db.path(), findings.first(), lastBackupOf(db.path(), root)));
    if (const QString reason = data::legacy::notAProjectReason(db); !reason.isEmpty())
        throw ProjectError(QStringLiteral("%1 bir proje dosyası değil: %2").arg(native(db.path()), reason));
}

void verifyProjectFile(db::Db &db) { verifyProjectFile(db, backupRoot()); }

QStringList removeInterruptedFiles(const QString &folder, bool recursive)
{
    QStringList removed;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return removed;
    QDirIterator it(folder, {QLatin1Char('*') + kScratchMark + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden,
                    recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (isInterrupted(fi) && QFile::remove(fi.filePath())) {
            removed << fi.filePath();
            logNote(QStringLiteral("Yarım kalmış bir işlemin geçici dosyası silindi: %1").arg(native(fi.filePath())));
        }
    }
    return removed;
}

QString convertedPath(const QString &mdbPath)
{
    const QFileInfo fi(mdbPath);
    return QDir(fi.absolutePath()).filePath(fi.completeBaseName() + kExtension);
}

QStringList convertLegacy(const QString &mdbPath, const QString &target, Progress &progress)
{
    // The staging file lies beside the target under a temporary name, so that
    // what a killed conversion leaves is found and removed by the next one.
    const QString staged = scratchBeside(target);
    ScratchGuard cleanUp(staged);
    QFile::remove(staged);  // the converter writes it fresh
    const foreign::StageResult r = foreign::stageForeignFile(mdbPath, staged, progress);
    if (!r.ok)
        throw ProjectError(r.message);
    // Another program's database converts cleanly but is no project: it is
    // refused before anything is written, so no .tkdb is left to be offered later.
    QString notProject;
    try {
        db::Db src(staged, db::Db::Mode::ReadOnly);
        notProject = data::legacy::notAProjectReason(src);
    } catch (const db::DbError &e) {
        throw ProjectError(QStringLiteral("Eski proje dönüştürülemedi: %1").arg(e.message()));
    }
    if (!notProject.isEmpty())
        throw ProjectError(QStringLiteral("%1 bir proje dosyası değil: %2 Dönüştürülmedi.").arg(native(mdbPath), notProject));
    const QString tmp = scratchBeside(target);
    data::legacy::CopyReport report;
    try {
        db::Db out(tmp, db::Db::Mode::ReadWrite);
        report = data::legacy::copyLegacyTables(staged, out, progress);
        out.close();
    } catch (const db::DbError &e) {
        removeDbFile(tmp);
        throw ProjectError(QStringLiteral("Eski proje dönüştürülemedi: %1").arg(e.message()));
    }
    moveOver(tmp, target);
    return report.warnings;
}

data::OpenReport convertLegacyProject(const QString &mdbPath, const QString &target, Prompter &prompter,
                                      Progress &progress, QStringList *warnings)
{
    const QString dest = realTarget(target);
    const QString work = scratchBeside(dest);
    ScratchGuard cleanUp(work);
    const QStringList converted = convertLegacy(mdbPath, work, progress);
    if (warnings)
        *warnings = converted;
    data::OpenReport report;
    try {
        db::Db db(work, db::Db::Mode::ReadWrite);
        report = data::runOpenSequence(db, prompter, progress, data::AfterOpenOptions{.repairPersonFields = true});
    } catch (const db::DbError &e) {
        throw ProjectError(QStringLiteral("Eski proje dönüştürülemedi: %1").arg(e.message()));
    }
    moveOver(work, dest);
    cleanUp.release();
    return report;
}

QString prepareOpen(const QString &chosen, Prompter &prompter, Progress &progress)
{
    const QFileInfo fi(chosen);
    if (!fi.isFile())
        throw ProjectError(QStringLiteral("Proje dosyası bulunamadı: %1").arg(native(chosen)));
    if (fi.suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) != 0) {
        compact(fi.absoluteFilePath());  // a file that cannot be compacted is opened as it is
        return fi.absoluteFilePath();
    }
    const QString target = convertedPath(chosen);
    // A file left there that is no project (a failed conversion of an older
    // version) is not offered: the old file is converted again.
    if (QFileInfo::exists(target) && isProjectFile(target)
        && !prompter.askYesNo(QStringLiteral("%1 dosyası zaten var.\nEski proje yeniden dönüştürülüp bu dosyanın "
                                             "üzerine yazılsın mı? (Hayır: var olan dosya açılır.)")
                                  .arg(native(target)))) {
        compact(target);
        return target;
    }
    QStringList warnings;
    convertLegacyProject(fi.absoluteFilePath(), target, prompter, progress, &warnings);
    if (!warnings.isEmpty())
        prompter.warn(warnings.join(QLatin1Char('\n')));
    return target;
}

QString backupRoot() { return QDir(paths::dataDir()).filePath(QStringLiteral("Yedek")); }

QString datedFolderName(const QDate &day)
{
    return QStringLiteral("YDK_%1%2%3").arg(day.year()).arg(day.month()).arg(day.day());
}

BackupOutcome backupProject(db::Db &live, Prompter &prompter) { return backupProject(live, prompter, clock::today(), backupRoot()); }

BackupOutcome backupProject(db::Db &live, Prompter &prompter, const QDate &day, const QString &root)
{
    BackupOutcome out;
    auto failed = [&](const QString &reason) {
        out.status = BackupOutcome::Status::Failed;
        out.message = QStringLiteral("Yedek alınamadı: %1").arg(reason);
        prompter.warn(out.message);
        return out;
    };
    // A damaged project (or a file that is no project) is not copied over a
    // good backup of the same day.
    try {
        if (!live.isOpen())
            throw ProjectError(QStringLiteral("Yedeklenecek proje açık değil."));
        verifyProjectFile(live, root);
    } catch (const ProjectError &e) {
        return failed(e.message());
    } catch (const db::DbError &e) {
        return failed(e.message());
    }
    const QFileInfo project(live.path());
    const QString dated = QDir(root).filePath(datedFolderName(day));
    const QString folder = QDir(dated).filePath(project.completeBaseName());
    const QString dest = QDir(folder).filePath(project.fileName());
    QString shownFolder = dated;
    // Only a complete copy counts as "a backup was taken today"; what an
    // interrupted backup left in the folder does not.
    if (QFileInfo(dest).isFile()) {
        if (!prompter.askYesNo(kAskBackupOverwrite)) {
            out.status = BackupOutcome::Status::Cancelled;
            out.message = kMsgBackupCancelled;
            prompter.info(out.message);
            return out;
        }
        shownFolder = folder;
    }
    const bool datedExisted = QFileInfo(dated).isDir();
    const bool folderExisted = QFileInfo(folder).isDir();
    try {
        if (!QDir().mkpath(folder))
            throw ProjectError(QStringLiteral("%1 klasörü oluşturulamadı.").arg(native(folder)));
        copyDatabase(live, dest);
    } catch (const ProjectError &e) {
        // Folders this backup created go again (rmdir leaves one that holds anything).
        if (!folderExisted)
            QDir().rmdir(folder);
        if (!datedExisted)
            QDir().rmdir(dated);
        return failed(e.message());
    }
    out.status = BackupOutcome::Status::Done;
    out.file = dest;
    out.message = native(shownFolder) + kMsgBackupDoneSuffix;
    prompter.info(out.message);
    return out;
}

QString restoreBackup(const QString &backupFile, const QString &typedTarget, Prompter &prompter)
{
    if (!QFileInfo(backupFile).isFile())
        throw ProjectError(QStringLiteral("Yedek dosyası bulunamadı: %1").arg(native(backupFile)));
    const QString target = QFileInfo(withExtension(typedTarget)).absoluteFilePath();
    if (sameFile(backupFile, target))
        throw ProjectError(QStringLiteral("Yedek dosyası kendi üzerine geri yüklenemez."));
    // The backup is checked before anything is asked, written or moved.
    std::optional<db::Db> src;
    try {
        src.emplace(backupFile, db::Db::Mode::ReadOnly);
        verifyProjectFile(*src);
    } catch (const DamagedProjectError &) {
        throw;
    } catch (const ProjectError &e) {
        throw ProjectError(QStringLiteral("Yedekten alınamadı: %1").arg(e.message()));
    } catch (const db::DbError &e) {
        throw ProjectError(QStringLiteral("%1 yedek dosyası okunamadı: %2").arg(native(backupFile), e.message()));
    }
    if (QFileInfo::exists(target)
        && !prompter.askYesNo(QStringLiteral("%1 dosyası zaten var. Üzerine yazılsın mı?").arg(native(target))))
        return {};
    try {
        copyDatabase(*src, target);
    } catch (const db::DbError &e) {
        throw ProjectError(QStringLiteral("%1 yedek dosyası okunamadı: %2").arg(native(backupFile), e.message()));
    }
    return target;
}

void copyDatabase(db::Db &source, const QString &target)
{
    if (!source.isOpen())
        throw ProjectError(QStringLiteral("Kopyalanacak veritabanı açık değil."));
    const QString dest = realTarget(target);
    const QString tmp = scratchBeside(dest);
    QString error;
    {
        db::Db out;
        try {
            out.open(tmp, db::Db::Mode::ReadWrite);
        } catch (const db::DbError &e) {
            removeDbFile(tmp);
            throw ProjectError(QStringLiteral("%1 dosyası yazılamadı: %2").arg(native(dest), e.message()));
        }
        sqlite3_backup *b = sqlite3_backup_init(out.handle(), "main", source.handle(), "main");
        if (!b) {
            error = db::DbError::userMessage(sqlite3_extended_errcode(out.handle()),
                                             QString::fromUtf8(sqlite3_errmsg(out.handle())),
                                             sqlite3_system_errno(out.handle()));
        } else {
            int rc;
            // Another connection holding a write lock only delays the copy.
            for (int tries = 0;; ++tries) {
                rc = sqlite3_backup_step(b, -1);
                if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 100) {
                    QThread::msleep(50);
                    continue;
                }
                break;
            }
            const int sysErrno = sqlite3_system_errno(out.handle());
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                error = db::DbError::userMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)), sysErrno);
        }
        // The copy carries the source's header, so a copy of a project open
        // in the program (write-ahead log) would itself be marked for the log
        // and grow -wal/-shm files wherever it is opened, a read-only medium
        // included. It is turned back to the rollback journal: one whole file.
        if (error.isEmpty()) {
            try {
                out.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE;"));
            } catch (const db::DbError &e) {
                error = e.message();
            }
        }
        out.close();
    }
    if (!error.isEmpty()) {
        removeDbFile(tmp);
        throw ProjectError(QStringLiteral("%1 dosyası yazılamadı: %2").arg(native(dest), error));
    }
    moveOver(tmp, dest);
}

QString scratchFileBeside(const QString &dest) { return scratchBeside(realTarget(dest)); }

void moveFileOver(const QString &from, const QString &dest) { moveOver(from, realTarget(dest)); }

void removeDatabaseFile(const QString &path) { removeDbFile(path); }

} // namespace az::project
