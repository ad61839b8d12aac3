#pragma once
// "Bina Oku (CKS)": the buildings of a CKS building list, their parcels in the
// project, their value by unit cost and age band, and "Parsellere Aktar", which
// writes them to BINA and each parcel's BINA_DEGERI as one step.
#include "imports/ListFiles.h"

#include <QList>
#include <QString>

#include <optional>

namespace az::data {
class DataModule;
}
namespace az::db {
class Db;
}

namespace az::imports {

struct BuildingRow {
    int no = 0;                        // "Bina No", running from 1
    qint64 ada = 0;
    qint64 parsel = 0;
    double area = 0;                   // "Alan"
    QString pafta;
    QString building;                  // "Bina"
    std::optional<qint64> parcelId;    // "ParselID"; none is shown "YOK"
    std::optional<int> age;            // "Yaşı"
    std::optional<qint64> unitCostId;  // "Birim F" (BIRIM_FIYAT.ID)
    std::optional<int> depreciation;   // "Aşınma" (per cent)
    std::optional<double> value;       // "Değer"
};

// The rows of a read list with the project parcel of each (one query).
QList<BuildingRow> buildingRows(db::Db &db, const QList<BuildingLine> &lines);

// The 11 column titles of the grid, and one row's texts in that order.
QStringList buildingColumnTitles();
QStringList buildingRowTexts(const BuildingRow &row);

// "Değer Hesapla": per cent of the row's age band in the depreciation row of
// its unit cost's TIP; value := area × cost − area × cost × per cent / 100.
// A row without age or unit cost, or whose unit cost is unknown, is left
// without value; the returned text names those rows ("" when all were computed).
QString computeBuildingValues(db::Db &db, QList<BuildingRow> &rows);

// "Parsellere Aktar": every row with a parcel becomes a BINA row and every
// parcel with buildings gets BINA_DEGERI := the sum of its buildings' values,
// as one step ("Bina Oku (CKS)"). Refused before anything is written when a
// row with a parcel lacks its age, unit cost, depreciation or value. Rows of
// locked parcels are left out and named in one message. Returns the rows
// written, or -1 when refused or failed (nothing changed). The closing message
// "AKTARIM TAMAMLANDI.LÜTFEN HARÇ HESAPLARINI TEKRAR YAPINIZ!!!" only when every row went in.
int transferBuildings(data::DataModule &dm, const QList<BuildingRow> &rows);

inline const QString kBuildingsDone = QString::fromUtf8("AKTARIM TAMAMLANDI.LÜTFEN HARÇ HESAPLARINI TEKRAR YAPINIZ!!!");

} // namespace az::imports
