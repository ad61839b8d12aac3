#pragma once
// Project files: a new project from the template, compaction before opening,
// conversion of a legacy .mdb project, dated backups and restoring one.
//
// What the shell does for each entry of the "Dosya" menu:
//
//   "Yeni Proje":  path = createProject(typed, prompter); if empty stop;
//                  open it (data module + open sequence); caption(path);
//                  prompter.info(kMsgCreated)
//   "Proje Aç":    path = prepareOpen(chosen, prompter, progress); if empty stop;
//                  open it with cleanUpAfterOpen's repairPersonFields;
//                  caption(path); prompter.info(kMsgOpened)
//   "Yedekle":     backupProject(liveDb, prompter)
//   "Yedekten Al": path = restoreBackup(backup, typed, prompter); if empty stop;
//                  open it; caption(path); prompter.info(kMsgRestored)
//
// Every file is written beside its destination under a temporary name and
// moved into place only when complete, so a failure never leaves a half-written
// project or backup behind and never damages the file it would have replaced.
// The temporary name carries the writer's process id
// (<file>.yaziliyor.<pid>.<random>): what a killed writer left is recognised
// and removed by the next write of the same file or at start-up.
// Files are created with mode 0666 less the user's umask, like any document.
#include "base/Progress.h"
#include "base/Prompter.h"
#include "data/ProjectOpen.h"
#include "db/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace az::project {

inline const QString kExtension = QStringLiteral(".tkdb");
inline const QString kDefaultCaption = QStringLiteral("Tesis Kadastrosu");

inline const QString kMsgCreated = QStringLiteral("Yeni Proje Oluşturuldu.!");
inline const QString kMsgOpened = QStringLiteral("Proje Açıldı.!");
inline const QString kMsgRestored = QStringLiteral("Yedekten alma işlemi tamamlandı.!");
inline const QString kAskBackupOverwrite = QStringLiteral("Gün içersinde bir kez yedek alınmış üzerine yazılsın mı?");
inline const QString kMsgBackupCancelled = QStringLiteral("Yedekleme işlemi iptal edildi!");
inline const QString kMsgBackupDoneSuffix = QStringLiteral("  klasörüne yedek alma işlemi tamalandı.");

// A failure of a file operation; what() is a Turkish sentence for the user.
class ProjectError : public std::runtime_error {
public:
    explicit ProjectError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A project file that fails the integrity check (or cannot be read at all
// because it is damaged). message() says so in Turkish and names the last
// backup of the project when there is one.
class DamagedProjectError : public ProjectError {
public:
    using ProjectError::ProjectError;
};

// The file name a typed project name stands for: ".tkdb" is appended unless
// the name already ends in it (in any case).
QString withExtension(const QString &typedName);

// The main window's caption for an open project: its full path without the
// ".tkdb" (or a legacy ".mdb") extension.
QString caption(const QString &projectPath);

// ---- Yeni Proje

// Writes a project file from the template at path (replacing a file there).
void writeTemplateProject(const QString &path);

// Creates <typed>.tkdb from the template and copies the template folder
// (resources/tutanaklar, when the installation has one) into a "tutanaklar"
// folder beside it; files already there are kept, as the office may have edited
// them. Asks before replacing an existing project file. Returns the project
// path, or an empty string when the user declined. Throws ProjectError.
QString createProject(const QString &typedName, Prompter &prompter);
// Copies the installation's template folder (text templates) into a
// "tutanaklar" folder of projectDir, keeping files that exist there already.
// Throws ProjectError.
void copyTemplateFolder(const QString &projectDir);

// ---- Proje Aç

// Compacts a project file in place (VACUUM, inside SQLite's own journal),
// only when it pays: when free pages are more than a tenth of the file. The
// file stays the same file (links, owner, group, mode; another program that
// has it open goes on working). A file we may not write, a damaged file or a
// file another program keeps busy is left alone. Returns true when compacted.
bool compact(const QString &path);

// ---- Integrity

// Checks an open project file: quick_check passes and it has the project
// tables. Throws DamagedProjectError (naming the last backup) or ProjectError
// (not a project file). Reads only.
void verifyProjectFile(db::Db &db);

// The newest complete backup of the project at projectPath under root (the
// file itself excluded), or "" when there is none.
QString lastBackupOf(const QString &projectPath, const QString &root);
QString lastBackupOf(const QString &projectPath);

// The Turkish message for a damaged project file.
QString damagedMessage(const QString &path, const QString &engineFinding, const QString &lastBackup);

// "Proje açılamadı." and the reason, as every open that fails says it.
QString openFailedMessage(const QString &reason);

// The warning shown when a project is opened read-only.
QString readOnlyMessage(const QString &path);

// ---- Interrupted work

// Removes what interrupted writers (killed backups, conversions, new
// projects) left in folder (and its subfolders when recursive): temporary
// files of processes that no longer run. Returns the files removed; each is
// also named in the log.
QStringList removeInterruptedFiles(const QString &folder, bool recursive = false);

// The .tkdb a legacy .mdb converts into: the same folder and name.
QString convertedPath(const QString &mdbPath);

// Converts a legacy .mdb project into a project file at target (the data as
// the old file holds it, in tables declared as the template declares them; the
// open sequence then upgrades it). The .mdb is only read. An existing target is
// replaced. Returns warnings for the user (rows set aside because they broke a
// key). Throws ProjectError, also for a database that is not a project; then
// nothing is written.
QStringList convertLegacy(const QString &mdbPath, const QString &target, Progress &progress);

// Converts a legacy .mdb project and runs the open sequence (with the person
// repairs of "Proje Aç") on the result before it appears under target: when
// the conversion or the upgrade fails, no target is written and an existing
// one stays as it was. Returns what the sequence did; *warnings gets the
// conversion's warnings (rows set aside) for the caller to show once the file
// is in place. Throws ProjectError or data::ProjectOpenError.
data::OpenReport convertLegacyProject(const QString &mdbPath, const QString &target, Prompter &prompter,
                                      Progress &progress, QStringList *warnings = nullptr);

// What "Proje Aç" opens for the file the user chose: a .tkdb is compacted; a
// legacy .mdb is converted into <name>.tkdb beside it, after asking when that
// file exists already (answering No opens the existing one; a file there that
// is no project is not offered). The conversion's warnings are shown. Returns the
// project path to open, or an empty string when nothing should be opened.
// Throws ProjectError when the conversion fails.
QString prepareOpen(const QString &chosen, Prompter &prompter, Progress &progress);

// ---- Yedekle / Yedekten Al

// The folder that holds the dated backup folders: "Yedek" in the data folder.
QString backupRoot();
// "YDK_" + year, month and day without leading zeros: 9 November 2025 -> YDK_2025119.
QString datedFolderName(const QDate &day);

struct BackupOutcome {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    QString file;     // the backup copy written (Done)
    QString message;  // the message shown
};

// Backs the open project up into <root>/YDK_<date>/<project name>/<file name>
// with SQLite's backup API (safe on a live connection), asking before
// overwriting a complete backup taken the same day. A damaged project or a
// file that is not a project is refused. A failed backup removes what it
// wrote (its file and the folders it created). Shows the outcome.
BackupOutcome backupProject(db::Db &live, Prompter &prompter, const QDate &day, const QString &root);
BackupOutcome backupProject(db::Db &live, Prompter &prompter);

// Copies a backup into a new project file <typed> (".tkdb" appended when
// missing). The backup is checked first (a database, the project tables,
// quick_check), then an existing target is replaced only after a Yes; the copy
// is written beside the target and moved into place. Returns the project path,
// or an empty string when the user declined. Throws ProjectError (a refusal
// leaves every file as it was).
QString restoreBackup(const QString &backupFile, const QString &typedTarget, Prompter &prompter);

// Copies a database with SQLite's backup API into dest, atomically (written
// beside dest, then moved over it). Throws ProjectError.
void copyDatabase(db::Db &source, const QString &dest);

} // namespace az::project

namespace az::project {

// ---- For operations that write a project file of their own (project merge)

// A fresh, empty file beside dest under a temporary name that carries this
// process's id (what a killed writer leaves is removed by the next write of
// dest). Throws ProjectError.
QString scratchFileBeside(const QString &dest);
// Moves a completed database file over dest in one step (a stale journal of
// dest goes first). Throws ProjectError; then from is removed.
void moveFileOver(const QString &from, const QString &dest);
// Removes a database file and its journal.
void removeDatabaseFile(const QString &path);

} // namespace az::project
