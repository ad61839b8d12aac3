#pragma once
// The control screen of undocumented holdings ("Belgesiz Kontrolü"): the
// parcels determined as undocumented whose amounts do not add up to their
// area, the persons whose total passes 100 dönüm, and the correction that
// makes the amounts agree with the area.
#include "data/RecordSetModel.h"
#include "lists/TableExport.h"

#include <QObject>

namespace az::data {
class DataModule;
}
namespace az::db {
class Db;
}

namespace az::fees {

enum class ControlList {
    Mismatch,   // "Belgesiz Miktarı Yüzölçümden Farklı Olanlar"
    OverLimit,  // "Belgesiz Miktarı 100 Dönümü Geçenler"
};

QString controlListCaption(ControlList list);

// The list as a read-only query set (a child of parent, opened). The
// over-limit list comes from the owners when ownerBased (the menu flag
// "Belgesiz Listesini Malikten Oluştur"), else from the undocumented-holder rows.
//
// Mismatch: parcels with TESPIT 4, a positive weighted amount and an area that
// differs from irrigated + dry (an empty amount counting 0) by at least half a
// hundredth of a m², in block and parcel order.
// Over limit: persons grouped by first name, surname, father's name and birth
// date (letter case aside), the unrounded products summed over all parcels,
// above 100 000, in Turkish order of name, surname and father's name.
// The list's SELECT text (its rows in list order); the start page counts its rows.
QString controlListSql(ControlList list, bool ownerBased);

data::RecordSet *openControlList(db::Db &db, ControlList list, bool ownerBased, QObject *parent);
QList<data::GridColumn> controlListColumns(ControlList list);

// The list as an export table (texts as the grid shows them).
lists::Table controlListTable(db::Db &db, ControlList list, bool ownerBased);

// "Belgesiz Miktarı Yüzölçüme Eşitle": asks; No says "Güncelleme İptal
// Edildi!!!" and changes nothing. Yes: on every listed mismatching parcel, and
// on every undocumented parcel without a weighted amount, the irrigated part
// stays, the dry part becomes the rest of the area and the weighted amount is
// recomputed (irrigated × 2.5 + dry); "Belgesiz Miktarları Yüzölçüme
// eşitlendi!!!". Returns the number of parcels changed, nullopt when declined or failed.
QString equaliseQuestion();
std::optional<int> equaliseUndocumentedAmounts(data::DataModule &dm);

} // namespace az::fees
