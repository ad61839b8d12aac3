#pragma once
// The layouts of the list-report screen "Raporlar", chosen by report key.
//
// One mechanism serves every list: a ListLayout names the paper and margins,
// the title lines, the kind of page head (the list frame with "İl :", "İlçe :",
// "Mah./Köy :" or the location lines "İLİ", "İLÇESİ", ...), the columns (with
// an optional heading over several of them), a grouping, the closing lines and
// where the signature block goes. listLayout(key) fills one in per key and
// buildListReport turns it, with the rows read from the project, into pages on
// the report layer. The tracking sheet ("REPADA") flows its blocks down three
// column sets and has a builder of its own.
#include "print/Page.h"
#include "print/PageSource.h"
#include "reports/ReportData.h"

#include <QStringList>

#include <memory>

namespace az {
class Progress;
}

namespace az::db {
class Db;
}

namespace az::reports {

// The keys this screen lays out itself, in menu order.
QStringList listReportKeys();
// The keys hosted for the deed and technical-folder reports.
QStringList hostedReportKeys();

enum class OwnerFilter { All, WithLawsuit, WithoutLawsuit };

struct ListReportOptions {
    bool signatureEveryPage = false;   // "Her Sayfada"; false: "Son Sayfada"
    qint64 personId = -1;              // REPMALIK, RPMALIYE, REPBELGESIZ
    QString title;                     // RPMALIYE: the passed title
    OwnerFilter ownerFilter = OwnerFilter::All; // RPMALIYE: the calling screen's choice
    QString closingText;               // RPTESLIM: the edited closing text (plain)
    bool undocumentedFromOwners = true; // the menu flag BelgesizMalik: LISTE_BELGESIZ, else LISTE_BELGESIZ2
};

// "RPMALIYE"'s title: "<AD> <SOYAD>  ADINA KAYITLI ... PARSEL LİSTESİ".
QString treasuryTitle(const QString &ad, const QString &soyad, OwnerFilter filter);

// Builds the layout of key. Returns nullptr for a key that names no layout of
// this screen (the viewer stays empty).
std::unique_ptr<print::DocumentSource> buildListReport(db::Db &db, const QString &key,
                                                       const ListReportOptions &options = {});

// The report of key as a page source for the preview, the printer and PDF:
// "RPKARTEKS" page by page (a person's rows read when its pages are counted
// and built, so memory stays flat over a village of any size), every other
// key as buildListReport's whole document. Progress (optional) follows the
// first pass over the persons. nullptr as buildListReport.
std::unique_ptr<print::PageSource> openListReport(db::Db &db, const QString &key, const ListReportOptions &options = {},
                                                  Progress *progress = nullptr);

// Paper and margins of a key's layout (A4 portrait with zero margins for an unknown key).
print::PageSetup listPageSetup(const QString &key);

} // namespace az::reports
