#pragma once
// The data of the list reports, the handover list and the technical folder:
// the work-area header every layout prints, the lawsuit counts of the lawsuit
// list, the handover table TESLIM with its totals and closing text, the rows
// of the technical folder with their pages, the unapplied deed records and the
// blocks of the tracking sheet. Everything here reads or writes the project
// with bound values; the layouts (reports/ListReports.h) only draw.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace az::db {
class Db;
}
namespace az::data {
class DataModule;
}

namespace az::reports {

// Work area (YERLESIM), constants (KAD_SBT) and the technicians (KTKISI).
struct ReportHeader {
    QString il, ilce, belde, mahKoy, mah;
    QString office;           // KAD_MUD
    QString director;         // MUDUR (KAD_MUDURU's name)
    QString member;           // KADUYE (KAD_UYESI's name)
    QString controlEngineer;  // KONTROLM (KONTROL_MUH's name)
    QString controlOfficer;   // TASKONTMEM (TASARRUF_KONT_MEM's name)
    QString technician1, technician2; // KADTEK1, KADTEK2
};
ReportHeader readReportHeader(db::Db &db);

// ---- lawsuit counts of "RPDAVALI" ----
struct LawsuitCounts {
    qint64 beforeCount = 0;  // lawsuit rows with KAD_ONCESI
    double beforeArea = 0;
    qint64 afterCount = 0;   // lawsuit rows with ILAN_SONRASI
    double afterArea = 0;
    qint64 allCount = 0;     // parcels with at least one lawsuit row
    double allArea = 0;

    QString firstLine() const;
    QString secondLine() const;
};
LawsuitCounts lawsuitCounts(db::Db &db);

// ---- the handover list "Teslim Listesi" ----
struct HandoverRow {
    qint64 ada = 0;
    QString finalised;   // PRSTUM: parcels without lawsuit, "1, 2, 5"
    QString before;      // PRSKAD: lawsuit before the cadastre
    QString during;      // PRSILAN: lawsuit during the posting
};
struct HandoverTotals {
    qint64 finalised = 0;
    qint64 before = 0;
    qint64 during = 0;
};
// Empties TESLIM and writes one row per block, as one named step.
HandoverTotals buildHandover(data::DataModule &dm);
// The same on a bare connection (one transaction), for the batch tool and tests.
HandoverTotals buildHandover(db::Db &db);
QList<HandoverRow> readHandover(db::Db &db);

// The closing text as it starts in the editor, with its placeholders.
QString defaultClosingText();
struct ClosingValues {
    qint64 finalised = 0, before = 0, during = 0;
    QString ilce, koy, member, director;
};
ClosingValues closingValues(const HandoverTotals &totals, const ReportHeader &header);
// Replaces "$Kesin", "$Kad", "$Ilan", "$Ilce", "$Koy", "$Kaduye", "$Kadmud" in
// this order, each once, searched without regard to case from just behind the
// previous replacement. Values go in as plain text and are never searched again.
QString fillClosingText(const QString &text, const ClosingValues &values);

// ---- the technical folder ----
struct FolderRow {
    qint64 id = 0;
    QString sayfa;
    qint64 ada = 0;
    QString parsel;
    QString pafta;
    QString nitelik; // empty for a parcel under lawsuit
    QString ha, m, dm;
};
// One row per parcel in block and parcel order; a parcel with lawsuit rows
// (DAVA.ID > 0) comes once, without kind and area. block: only that block.
QList<FolderRow> folderRows(db::Db &db, std::optional<qint64> block = std::nullopt);
// The distinct blocks of the project, ascending.
QList<qint64> projectBlocks(db::Db &db);

inline constexpr int kFolderRowsPerPage = 20;
struct FolderPage {
    qint64 ada = 0;
    QString pafta;    // the block's map sheet (the largest of its parcels)
    int number = 1;   // restarts at 1 with each block
    int pagesOfBlock = 1;
    int firstRow = 0; // index into the rows
    int rowCount = 0;
};
// Each block on pages of its own, 20 rows a page; a block without rows gets no page.
QList<FolderPage> folderPages(const QList<FolderRow> &rows);

// ---- the unapplied title-deed records ----
struct UnappliedDeed {
    QString tarih, sira, zabitCilt, zabitSahife, kayitMiktari, malik, hisse, calismaCilt, calismaSahife, nedeni;
};
// The TAPU_GELEN rows not applied to a parcel, in block and parcel order;
// the owner's name from KISI (a record without person keeps its row).
QList<UnappliedDeed> unappliedDeeds(db::Db &db);

// ---- the block tracking sheet ----
struct TrackedBlock {
    qint64 ada = 0;
    QString pafta;  // the largest map sheet of the block
    QString mahKoy;
};
QList<TrackedBlock> trackedBlocks(db::Db &db);

} // namespace az::reports
