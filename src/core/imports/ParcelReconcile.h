#pragma once
// Reconciling a read parcel list with the project's parcels ("Parsel Listesi"):
// the read rows wait in PARSEL_GEO; "Eşleşen Kayıtları Aktarma" adds the read
// parcels the project lacks and marks every read parcel dry land, "Eşleşen
// Kayıtları Güncelle" gives the matched parcels the read map sheet and area
// (the changed areas listed in yuzolcum_degisenler.slk beside the project).
// Matching is by block and parcel number.
#include "base/Codec.h"
#include "imports/ListFiles.h"
#include "lists/TableExport.h"

#include <QString>
#include <QStringList>

namespace az::data {
class DataModule;
}
namespace az::db {
class Db;
}

namespace az::imports {

enum class MatchAction {
    KeepMatched,    // "Eşleşen Kayıtları Aktarma"
    UpdateMatched,  // "Eşleşen Kayıtları Güncelle (...)": selected at start
};

// Empties PARSEL_GEO and fills it with the list (area texts by the area split;
// an area of 0 leaves them empty), in one transaction. The working table is
// not part of the undo list. Returns the rows written.
int loadParcelList(data::DataModule &dm, const QList<ParcelLine> &parcels);
// Deletes the read rows (on closing the reconciliation, whichever button).
void clearParcelList(db::Db &db);
// Read rows whose block and parcel number the project has.
int matchedCount(db::Db &db);

// The matched parcels whose area differs from the read one: "Ada", "Parsel",
// "Eski_Yuzolcum", "Yeni_Yuzolcum" (locked parcels left out), block/parcel order.
lists::Table changedAreas(db::Db &db);
// yuzolcum_degisenler.slk in the folder of the project.
QString changedAreasPath(const QString &projectPath);

struct ReconcileResult {
    bool done = false;            // the step ran and was committed
    int added = 0;                // new parcels
    int updated = 0;              // matched parcels given the read values
    int changedAreaCount = 0;     // rows of yuzolcum_degisenler.slk
    QString changedAreasFile;     // written file ("" when none was needed)
    QStringList lockedSkipped;    // "ada/parsel" of locked parcels left as they were
};

// "Tamam": runs the chosen statements as one step ("Parsel Listesi Aktar");
// locked parcels are left as they were and named in one message; on a failure
// nothing is changed and the error is shown. Messages: the changed-area warning,
// then "Parsel Bilgileri Sisteme Kaydedildi." (the read rows stay in PARSEL_GEO:
// the caller clears them when the screen closes).
ReconcileResult reconcile(data::DataModule &dm, MatchAction action, codec::CodePage sylkCodePage);

// "İptal": "Parsel Bilgileri Girişi İptal Edildi."; nothing is changed.
void cancelReconcile(data::DataModule &dm);

inline const QString kChangedAreasWarning = QString::fromUtf8(
    "DİKKAT Yüzölçümü Değişen Parseller Var!!! \nLütfen Harç Hesaplarını ve Belgesiz Miktarlarını Kontrol Ediniz!!!");
inline const QString kReconcileSaved = QString::fromUtf8("Parsel Bilgileri Sisteme Kaydedildi.");
inline const QString kReconcileCancelled = QString::fromUtf8("Parsel Bilgileri Girişi İptal Edildi.");

} // namespace az::imports
