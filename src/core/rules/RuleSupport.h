#pragma once
// Small helpers shared by the record rules.
#include "data/DataModule.h"

#include <QVariantList>

namespace az::rules::detail {

// Runs one statement with its values bound in order; returns the rows changed.
int exec(db::Db &db, const QString &sql, const QVariantList &params);
// First column of the first row, or an invalid QVariant.
QVariant scalar(db::Db &db, const QString &sql, const QVariantList &params);

// A value that counts as "nothing typed": null, empty text or 0.
bool isBlankId(const QVariant &v);

// The parcel a row of a detail set belongs to: its own PARSEL_ID, for heirs the
// parcel of their deceased, else the current row of Parsel. 0 if none.
qint64 parcelOfRow(data::DataModule &dm, const data::RecordSet &rs);
bool parcelLocked(db::Db &db, qint64 parcelId);

// Refuses the pending change of a row whose parcel is locked: shows the lock
// message, discards the change and throws Abort. Nothing happens otherwise.
void refuseIfLocked(data::DataModule &dm, data::RecordSet &rs, qint64 parcelId, bool discard);

// Re-reads a set that is open and not being edited (a pending edit is never thrown away).
void refreshIfIdle(data::DataModule &dm, const QString &name);

// Deletes the current row of rs together with the rows the clean-up statements
// remove, in one transaction: either all of it happens or none. The set's own
// DELETE that follows the BeforeDelete hook then finds nothing left to do.
struct Statement {
    QString sql;
    QVariantList params;
};
void deleteRowWith(data::DataModule &dm, data::RecordSet &rs, const QList<Statement> &cleanup);

// Adds an evidence row (PARSEL_ID, KISI_ID[, PAY]) to one of the evidence
// tables unless the parcel already has one for that person; refreshes its set.
enum class Evidence { Vergili, EmlakBeyani, Belgesiz };
void addEvidenceRow(data::DataModule &dm, Evidence table, qint64 parcelId, qint64 personId, qint64 share = 1);

// Adds the death declaration of the person to the parcel's HAKLAR.BEYANLAR,
// unless the parcel already has exactly that text.
void addDeathDeclaration(data::DataModule &dm, qint64 parcelId, qint64 personId);

} // namespace az::rules::detail
