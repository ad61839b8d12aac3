#pragma once
// The operations of the constants screen and the parcel list that go beyond
// editing one row: the officials save, the staff bulk update, the person
// search and the parcel list's selection.
#include "data/RecordSetModel.h"

#include <QString>

namespace az {
class Prompter;
namespace data {
class DataModule;
class RecordSet;
}
} // namespace az

namespace az::entry {

// Posts KAD_SBT; when the cadastre's finalisation date is set, shows it, sets
// every parcel's registration date to it and says "Kayıt İşlemi Tamamlandı!".
void saveOfficials(data::DataModule &dm, Prompter &prompter);

// Writes the first headman, the first three experts and the first two
// technicians into every parcel for the ticked groups, after the question.
// A group whose table is empty is left alone; all in one transaction.
// Returns false when the user said no.
bool updateStaff(data::DataModule &dm, Prompter &prompter, bool headman, bool experts, bool technicians);

// Case-sensitive prefix search on the persons: by identity number when it is
// given, else by the given name fields. Moves Kisi; false when nothing matches.
bool findPerson(data::RecordSet &kisi, const QString &tc, const QString &ad, const QString &soyad,
                const QString &babaad);

// The parcel list's selection: unlocked parcels (and only those to be
// re-examined when asked), then the first parcel whose numbers begin with the
// typed block and parcel numbers.
void selectParcels(data::RecordSet &parsel, bool reexamineOnly, const QString &ada, const QString &parselNo);
void clearParcelSelection(data::RecordSet &parsel);

// The columns of the parcel list ("Parsel Bilgileri"), shared by the screen and the batch tool.
QList<data::GridColumn> parcelListColumns();

// Total area of all parcels.
double totalArea(data::DataModule &dm);

} // namespace az::entry
