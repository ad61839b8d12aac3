#pragma once
// The work area's progress at a glance: how many parcels are entered, have
// owners, a stored acquisition text, a fee; the undocumented-holding checks;
// whether the posting table and the register pages are built; lawsuits and
// objections. Read in one statement (one read snapshot), set-based, so the
// start page and the batch tool's "durum" show the same figures, and each
// figure is the row count of a list of the program (the same SQL where the
// list exists: "Belgesiz Kontrolü"'s two lists).
//
// A table the file lacks (an older project read without the open sequence)
// makes its figures unavailable rather than failing the read.
#include <QDate>
#include <QList>
#include <QString>

namespace az::db {
class Db;
}

namespace az::status {

// Keys of the figures, in the order they are shown (also the JSON keys of "durum --json").
namespace key {
inline constexpr const char *kParcels = "parsel";
inline constexpr const char *kWithOwners = "malikli_parsel";
inline constexpr const char *kWithText = "edinme_metinli_parsel";
inline constexpr const char *kLocked = "kilitli_parsel";
inline constexpr const char *kUndocumented = "belgesiz_parsel";
inline constexpr const char *kMismatch = "belgesiz_farkli_parsel";
inline constexpr const char *kOverLimit = "belgesiz_siniri_asan_kisi";
inline constexpr const char *kFeesComputed = "harci_hesaplanmis_parsel";
inline constexpr const char *kFeeTotal = "harc_toplami";
inline constexpr const char *kPostingRows = "aski_satiri";
inline constexpr const char *kForestPostingRows = "orman_askisi_satiri";
inline constexpr const char *kLargePages = "buyuk_kutuk_sayfasi";
inline constexpr const char *kSmallPages = "kucuk_kutuk_sayfasi";
inline constexpr const char *kLawsuits = "davali_parsel";
inline constexpr const char *kObjections = "itirazli_parsel";
} // namespace key

struct Figure {
    QString key;
    QString label;            // Turkish, e.g. "Maliki girilmiş parsel"
    double value = 0;         // a count, or an amount (harc_toplami)
    bool available = true;    // false: the project lacks a table the figure reads
    bool ofParcels = false;   // a part of all parcels (shown as a bar)
    bool amount = false;      // a sum of money, not a count
    bool pending = false;     // left out of this read (readStatus without the over-limit count)
};

// Parcels of one determination or acquisition kind; code -1: no kind given.
struct KindCount {
    qint64 code = -1;
    QString name;             // the code table's name; "Belirtilmemiş" for none, "Kod n" for an unknown code
    qint64 parcels = 0;
};

struct ProjectStatus {
    // From the work-area constants (YERLESIM's first row).
    QString province, district, village;
    QDate postingDate;        // KAD_SBT.ASKI_TRH (invalid when empty)
    QList<Figure> figures;
    QList<KindCount> determinations;  // by PARSEL.TESPIT, in code order, none last
    QList<KindCount> acquisitions;    // by PARSEL.EDINIM

    // The figure of that key (nullptr if unknown).
    const Figure *figure(const QString &key) const;
    // Its value as a count (0 when unknown or unavailable).
    qint64 count(const QString &key) const;
};

// Reads every figure. ownerBasedLimit chooses the source of the over-limit
// count as "Belgesiz Kontrolü" does (the menu flag "Belgesiz Listesini Malikten Oluştur").
// Without withOverLimit the over-limit figure is left out (pending): it is
// the one figure that groups every owner row by name in Turkish order, the
// slow part of the read on a large project; the start page counts it on a
// connection of its own (countOverLimit) so that the page shows at once.
ProjectStatus readStatus(db::Db &db, bool ownerBasedLimit, bool withOverLimit = true);

// The rows of "Belgesiz Miktarı 100 Dönümü Geçenler"; -1 when the project lacks its tables.
qint64 countOverLimit(db::Db &db, bool ownerBasedLimit);

// The percentage of a part of all parcels as printed ("50", "0,3"): whole
// numbers, but a part that is not nothing never shows as 0 nor an
// incomplete one as 100.
QString percentText(double part, double whole);

} // namespace az::status
