#pragma once
// The technical folder ("Fen Klasörü"), the unapplied title-deed lists and
// the block tracking sheet on the report layer.
//
// The all-blocks folder draws a fixed form on every page at the positions the
// office's folder sheets have (FolderGeometry), one block after the other,
// each on pages of its own numbered from 1, 20 parcel rows a page. The
// per-block folder is the same sheet set for one block with its own head.
#include "print/PageSource.h"

#include <QList>

#include <memory>
#include <optional>

namespace az::db {
class Db;
}

namespace az::reports {

// Positions of the all-blocks folder in mm from the top-left corner of the
// printable area (margins left 11, right 12, top 10, bottom 15).
struct FolderGeometry {
    static constexpr double frameTop = 26, frameBottom = 269, frameWidth = 187, framePen = 1.5;
    static constexpr double headingTop = 27, headingHeight = 21;
    static constexpr double rowsTop = 48, rowHeight = 11;
    static constexpr double adaNoTop = 21, paftaCaptionLeft = 44.4, blockValueLeft = 16;
    static constexpr double paftaLeft = 62.5, paftaTop = 9.3, paftaWidth = 91.5;
    static constexpr double pageBoxLeft = 154, pageBoxWidth = 33, pageBoxTop = 20.5;
    static constexpr double footerTop = 270;
};

enum class FolderLayout { AllBlocks, PerBlock };

// The folder over the parcels of block (all parcels when empty).
print::Document buildFolder(db::Db &db, FolderLayout layout, std::optional<qint64> block = std::nullopt);

// "UYGULANAMAYAN TAPU KAYITLARI" / "LİSTESİ": landscape with the area and the
// reasons and the closing text on every page; portrait ("(Dikey)") without
// them and the closing text once, after the last row.
print::Document buildUnappliedDeeds(db::Db &db, bool portrait);

// "ADA İZLEME CETVELİ": the blocks in three column sets a page, down the first
// set, then the second and the third. listLayout: the list-report screen's
// margins (20/10/10/10) and "Sayfa No: x / y"; else the menu item's sheet.
std::unique_ptr<print::DocumentSource> buildTrackingSheet(db::Db &db, bool listLayout);

} // namespace az::reports
