#pragma once
// "Proje Birleştir": one project built from two. Two teams entered two halves
// of a work area in two project files; the merge writes a third file that
// holds everything of the first project plus the persons, codes, parcels
// (with every row that hangs on them), heirs and title deed records of the
// second, the second's numbers renumbered to fit.
//
// How it is done:
//  - the merged file starts as a copy of the first project, written beside its
//    destination under a temporary name; a snapshot of the second project is
//    ATTACHed to it (its path bound) and only read;
//  - every renumbering is kept in TEMP mapping tables (OLD_ID -> NEW_ID) of
//    that connection: no column or table is added to either project;
//  - all steps run in one transaction; the file is moved into place only when
//    every step succeeded. The user's two files are never written (their
//    dated backups are taken through the program's backup all the same).
#include "base/Progress.h"
#include "base/Prompter.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace az::merge {

inline const QString kMergedFileName = QStringLiteral("birles.tkdb");
inline constexpr int kMinParcels = 50;

inline const QString kMsgCancelled = QStringLiteral("Birleştirme işlemi iptal edildi.");
inline const QString kMsgTooFew = QStringLiteral(
    "Bileştirme için her iki tabloda da EN AZ 50 şer kayıt olmalıdır. Lütfen daha fazla Kayıt ile deneyin!!!");
inline const QString kMsgPersonsOk = QStringLiteral("KISI OK");
inline const QString kMsgDone = QStringLiteral("Birleştirme işlemi tamamlandı.");
inline const QString kMsgMismatch = QStringLiteral("Dosyalardaki Uyuşumsuzluk Nedeni İle Birleştirme Yapılamadı!!!.");

// The confirmation asked before anything is done; mergedName is the file
// name of the merged project ("birles.tkdb").
QString confirmationText(const QString &mergedName = kMergedFileName);

// Where the merged project goes when no other place is given: birles.tkdb in
// the first project's folder.
QString defaultOutput(const QString &firstProject);

struct MergeOptions {
    // The merged project; empty: defaultOutput(first).
    QString output;
    // Dated backups of both projects before merging (the program's "Yedekle").
    bool backups = true;
    QString backupRoot;   // empty: the program's backup folder
    QDate backupDay;      // invalid: today
};

struct MergeResult {
    enum class Status { Done, Cancelled, TooFewParcels, Failed };
    Status status = Status::Failed;
    QString output;            // the merged project (Done)
    QStringList backups;       // backup files written
    QString message;           // the last message shown
    int personsMatched = 0;    // persons of the second project found in the first
    int personsAdded = 0;
    QHash<QString, int> codesAdded;   // code table -> rows added
    QHash<QString, int> rowsAdded;    // table -> rows copied from the second project
    int deedsSkipped = 0;      // deed records the first project already had
};

// Runs the merge of the projects first and second (.tkdb, or a legacy .mdb,
// which is converted into a temporary project first). Asks the confirmation,
// refuses projects with fewer than kMinParcels parcels, asks before replacing
// an existing merged file. Every outcome is told through the prompter.
MergeResult mergeProjects(const QString &first, const QString &second, Prompter &prompter, Progress &progress,
                          const MergeOptions &options = {});

} // namespace az::merge
