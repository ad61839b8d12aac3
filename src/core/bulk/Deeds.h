#pragma once
// The received title-deed records ("Uygulanacak Tapu Kayıtları"): finding
// them by deed reference or by owner, and applying one deed to a parcel.
#include <QString>

namespace az::data {
class DataModule;
class RecordSet;
}

namespace az::bulk {

// Filters the deed set (Tapu_Uyg) to the rows of one deed reference. The
// typed texts are compared as values, never read as part of the filter. Only
// when all three hold text; false (and the set untouched) otherwise.
bool filterDeedsByReference(data::RecordSet &deeds, const QString &cilt, const QString &sahife,
                            const QString &sira);
// Filters the deed set to the rows of one owner.
void filterDeedsByOwner(data::RecordSet &deeds, qint64 personId);

enum class DeedApply { Applied, Declined, Refused };

// "Uygula": the deed of the received row deedRowId goes to the parcel: one
// TAPULU row copied from that row, its annotations into HAKLAR and its
// mortgages into REHINLER, and every received row of the same deed (same
// SIRA, ZABIT_CILT, ZABIT_SAHIFE) marked applied — whatever a filter shows.
// A row applied before asks first (Declined on No). No parcel, a parcel that
// does not exist or a locked parcel: a message and nothing changes (Refused).
// One step.
DeedApply applyDeed(data::DataModule &dm, qint64 deedRowId, qint64 parcelId);

QString deedAppliedQuestion();

} // namespace az::bulk
