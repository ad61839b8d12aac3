// The Çağdaş mapping database (PARSEL, MALIK, SERHBEYAN, KOY, ILCE; rows tied
// to their parcel by village code, block and parcel). Parcels are numbered in
// their stored order; pages follow volume and page order, 30 owners a page
// (further pages keyed parcel number, "00", page index), a parcel in a
// lawsuit gets one page 88888 without owners. The area texts are computed
// from the area in square metres.
#include "imports/Readers.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "register/RegisterPages.h"

#include <cmath>
#include <vector>

namespace az::imports {

namespace {

#define S QStringLiteral

const QList<SourceTable> kCagdasTables = {
    {S("PARSEL"), {S("ILKOD"), S("ILCEKOD"), S("KOYKOD"), S("ADA"), S("PARSEL"), S("CILTNO"), S("SAYFANO"), S("PAFTA"),
                   S("ALANI"), S("MEVKI"), S("CINSI"), S("TESCILTAR"), S("DAVALI")}},
    {S("MALIK"), {S("KOYKOD"), S("ADA"), S("PARSEL"), S("MALIKNO"), S("ADI"), S("SOYADI"), S("BABAADI"), S("PAY"),
                  S("PAYDA"), S("VRSTGRUP"), S("CINSIYETI"), S("DOGUMTAR"), S("NUFUS"), S("UYRUK"), S("CILTNO"), S("SAYFANO")}},
    {S("SERHBEYAN"), {S("KOYKOD"), S("ADA"), S("PARSEL"), S("SERH1"), S("BEYAN1"), S("HAK1"), S("SERH2"), S("BEYAN2"),
                      S("HAK2"), S("SERH3"), S("BEYAN3"), S("HAK3")}},
    {S("KOY"), {S("ILKOD"), S("ILCEKOD"), S("KOYKOD"), S("KOYADI")}},
    {S("ILCE"), {S("ILCEKOD"), S("ILCEAD")}},
};

// Builds an SQL expression that gives a space plus the trimmed column, or empty text when the
// column is NULL or blank, so joined name parts never get a double or trailing space; for example,
// ' Yılmaz ' gives ' Yılmaz' and NULL gives ''.
QString spaced(const QString &x)
{
    return S("CASE WHEN TRIM(COALESCE(%1, '')) <> '' THEN ' ' || TRIM(%1) ELSE '' END").arg(x);
}

// Working columns in the staging file: parcel numbers, the share and kinship
// texts and the composed owner line.
void prepareCagdas(db::Db &st, const ImportRequest &)
{
    // Every column and value below is committed together at the end; a statement that throws
    // leaves before commit is reached.
    db::Transaction tx(st);
    for (const auto &[table, column] : {std::pair{"PARSEL", "AZ_ID"}, std::pair{"MALIK", "AZ_ID"}, std::pair{"SERHBEYAN", "AZ_ID"},
                                        std::pair{"MALIK", "AZ_YAKINLIK"}, std::pair{"MALIK", "AZ_HISSE"}, std::pair{"MALIK", "AZ_MALIK"}})
        st.executeScript(S("ALTER TABLE %1 ADD COLUMN %2;").arg(QLatin1String(table), QLatin1String(column)));
    // Gives each parcel its 1-based rank in stored order, even when rowids have gaps: rowids 1, 2
    // and 5 give AZ_ID 1, 2 and 3.
    st.execute(S("UPDATE PARSEL SET AZ_ID = (SELECT COUNT(*) FROM PARSEL p WHERE p.rowid <= PARSEL.rowid)"));
    st.executeScript(S("CREATE INDEX AZ_PARSEL_KEY ON PARSEL (KOYKOD, ADA, PARSEL); "
                       "CREATE INDEX AZ_MALIK_KEY ON MALIK (KOYKOD, ADA, PARSEL);"));
    // %1 is the outer table's name. When several parcels share a village, block and parcel, the
    // one stored last wins. A row with no matching parcel keeps AZ_ID NULL and so joins no page
    // later.
    const QString byKey = S("(SELECT p.AZ_ID FROM PARSEL p WHERE p.KOYKOD = %1.KOYKOD AND p.ADA = %1.ADA AND p.PARSEL = %1.PARSEL "
                            "ORDER BY p.rowid DESC LIMIT 1)");
    st.execute(S("UPDATE SERHBEYAN SET AZ_ID = %1").arg(byKey.arg(S("SERHBEYAN"))));
    st.execute(S("UPDATE MALIK SET AZ_ID = %1").arg(byKey.arg(S("MALIK"))));
    // Share and kinship in one pass. PAY 1, PAYDA 4 with VRSTGRUP 2 gives "1/4 Vrs.İşt". A share
    // matching no branch, such as PAYDA 1, stays NULL, and so does a kinship for a CINSIYETI other
    // than E or K. A '-' in a surname or father's name is cleared to empty text.
    st.execute(S("UPDATE MALIK SET AZ_HISSE = CASE "
                 "WHEN PAYDA > 1 AND VRSTGRUP = 0 THEN CAST(PAY AS TEXT) || '/' || CAST(PAYDA AS TEXT) "
                 "WHEN PAYDA > 1 AND VRSTGRUP > 0 THEN CAST(PAY AS TEXT) || '/' || CAST(PAYDA AS TEXT) || ' Vrs.İşt' "
                 "WHEN PAYDA = 0 AND PAY = 0 AND VRSTGRUP > 0 THEN ' Vrs.İşt' END, "
                 "AZ_YAKINLIK = CASE CINSIYETI WHEN 'E' THEN 'Oğlu' WHEN 'K' THEN 'Kızı' END, "
                 "BABAADI = CASE WHEN BABAADI = '-' THEN '' ELSE BABAADI END, "
                 "SOYADI = CASE WHEN SOYADI = '-' THEN '' ELSE SOYADI END"));
    // Name, colon, father's name, kinship word and share; an empty part is
    // left out rather than emptying the whole line.
    st.execute(S("UPDATE MALIK SET AZ_MALIK = TRIM(COALESCE(TRIM(ADI), '') || %1) || "
                 "CASE WHEN (%2 || %3 || %4) <> '' THEN ':' || %2 || %3 || %4 ELSE '' END")
                   .arg(spaced(S("SOYADI")), spaced(S("BABAADI")), spaced(S("AZ_YAKINLIK")), spaced(S("AZ_HISSE"))));
    tx.commit();
}

// One source parcel, held in memory so the whole query is read before any page or owner row is
// written. QVariant fields let NULLs pass through to the page unchanged. owners counts the MALIK
// rows sharing this AZ_ID.
struct Parcel {
    qint64 id = 0;
    QVariant cilt, sayfa, ada, parsel, pafta, alani, mevki, cinsi, koy, tescil;
    bool lawsuit = false;
    qint64 owners = 0;
};

void importCagdas(db::Db &db, ImportSummary &sum, Progress &progress)
{
    // With several districts, the alphabetically first name is taken. With none, YERLESIM is left
    // as it was. Otherwise the name goes into the lowest-ID row, or into a new row when the table
    // is empty.
    const QVariant ilce = db.scalar(S("SELECT i.ILCEAD FROM src.PARSEL p JOIN src.ILCE i ON p.ILCEKOD = i.ILCEKOD "
                                      "GROUP BY i.ILCEAD ORDER BY i.ILCEAD LIMIT 1"));
    if (!ilce.isNull()) {
        if (db.scalar(S("SELECT EXISTS (SELECT 1 FROM YERLESIM)")).toLongLong() == 0)
            db.execute(S("INSERT INTO YERLESIM (ILCE) VALUES (?)"), {ilce});
        else
            db.execute(S("UPDATE YERLESIM SET ILCE = ? WHERE ID = (SELECT MIN(ID) FROM YERLESIM)"), {ilce});
    }

    // A parcel whose village is missing from KOY keeps its page (without the village name).
    auto st = db.prepare(S("SELECT p.AZ_ID, p.CILTNO, p.SAYFANO, p.ADA, p.PARSEL, p.PAFTA, p.ALANI, p.MEVKI, p.CINSI, k.KOYADI, "
                           "p.TESCILTAR, COALESCE(p.DAVALI, 0), "
                           "(SELECT COUNT(*) FROM src.MALIK m WHERE m.AZ_ID = p.AZ_ID) "
                           "FROM src.PARSEL p LEFT JOIN src.KOY k ON p.ILKOD = k.ILKOD AND p.ILCEKOD = k.ILCEKOD AND p.KOYKOD = k.KOYKOD "
                           "ORDER BY p.CILTNO, p.SAYFANO, p.rowid"));
    std::vector<Parcel> rows;
    while (st.step()) {
        Parcel p;
        p.id = st.getInt(0);
        p.cilt = st.value(1);
        p.sayfa = st.value(2);
        p.ada = st.value(3);
        p.parsel = st.value(4);
        p.pafta = st.value(5);
        p.alani = st.value(6);
        p.mevki = st.value(7);
        p.cinsi = st.value(8);
        p.koy = st.value(9);
        p.tescil = st.value(10);
        // A NULL DAVALI counts as 0, so only a non-zero value marks a lawsuit.
        p.lawsuit = st.getInt(11) != 0;
        p.owners = st.getInt(12);
        rows.push_back(std::move(p));
    }

    // Every parcel key is reserved, and each continuation page expected, before the first page is
    // written. Lawsuit parcels expect no continuation because they get one page only.
    PageWriter w(db, KeyScheme::Zeros);
    for (const auto &p : rows)
        w.reserve(p.id);
    for (const auto &p : rows)
        if (!p.lawsuit)
            for (qint64 i = 1; i < pagesFor(p.owners); ++i)
                w.expect(p.id, i);
    // ?1 is the page key, ?2 the parcel's AZ_ID, and ?3 and ?4 the page's slice. Owners are
    // ordered by VRSTGRUP, then stored order, so the slices never overlap. HANEKUTUK is NULL only
    // when both volume and page are missing: CILTNO 12 with no SAYFANO gives "12/".
    auto owners = db.prepare(S("INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, YAKINLIK, PAY, MALIK, NUF_KAY_YER, HANEKUTUK, "
                               "UYRUK, DOGUM_TRH, CINSIYET) "
                               "SELECT ?1, ADI, SOYADI, BABAADI, AZ_YAKINLIK, AZ_HISSE, AZ_MALIK, NUFUS, "
                               "CASE WHEN CILTNO IS NULL AND SAYFANO IS NULL THEN NULL "
                               "ELSE COALESCE(CILTNO, '') || '/' || COALESCE(SAYFANO, '') END, UYRUK, %1, CINSIYETI "
                               "FROM src.MALIK WHERE AZ_ID = ?2 ORDER BY VRSTGRUP, rowid LIMIT ?3 OFFSET ?4")
                                 .arg(legacyDateSql(S("DOGUMTAR"))));

    ProgressScope scope(progress, S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Parcel &p = rows[i];
        const qint64 sayfa = p.sayfa.toLongLong();
        // A lawsuit page carries only the key and the volume, page, block, parcel and sheet; it
        // has no owners, area, kind, place or village.
        if (p.lawsuit) {
            PageRow row;
            row.key = kutuk::kLawsuitPage;
            row.cilt = p.cilt;
            row.sayfa = p.sayfa;
            row.ada = p.ada;
            row.parsel = p.parsel;
            row.pafta = p.pafta;
            w.page(row);
        } else {
            const qint64 pages = pagesFor(p.owners);
            // The first page is keyed by the parcel's own number; later pages take the key
            // continuationKey returns.
            qint64 key = p.id;
            for (qint64 n = 1; n <= pages; ++n) {
                PageRow row;
                row.key = key;
                row.cilt = p.cilt;
                // Page numbers run on from the stored page: SAYFANO 40 with three pages gives 40,
                // 41 and 42. A missing SAYFANO leaves every page without a number.
                row.sayfa = p.sayfa.isNull() ? QVariant() : QVariant(sayfa + n - 1);
                row.ada = p.ada;
                row.parsel = p.parsel;
                row.pafta = p.pafta;
                row.mevkii = p.mevki;
                row.koy = p.koy;
                row.ednTrh = legacyDateText(p.tescil);
                // Area and kind go on the first page only.
                if (n == 1) {
                    row.yuzolcum = p.alani;
                    row.nitelik = p.cinsi;
                }
                // Each page but the last points to the next one: 40 points to 41, 41 to 42, and 42
                // to none.
                if (n < pages && !p.sayfa.isNull())
                    row.mabaat = sayfa + n;
                w.page(row);
                owners.reset();
                // Page n takes kOwnersPerPage owners starting at (n−1)×kOwnersPerPage, so page 2
                // begins right after page 1's last owner.
                owners.bind(1, key).bind(2, p.id).bind(3, qint64(kOwnersPerPage)).bind(4, (n - 1) * kOwnersPerPage);
                sum.owners += owners.exec();
                // The next key is asked for only when another page follows, matching the indexes
                // expected earlier.
                if (n < pages)
                    key = w.continuationKey(p.id, n);
            }
        }
        scope.step();
        // A separator goes in only where the next parcel's volume is numerically larger. An equal
        // or smaller volume gets none, and a non-numeric volume reads as 0.
        if (i + 1 < rows.size() && rows[i + 1].cilt.toLongLong() > p.cilt.toLongLong())
            w.separator();
    }
    sum.pages = w.pages();
    sum.separators = w.separators();
    sum.movedKeys = w.movedKeys();

    // Slots 1 to 3 of every row, each slot with anything in it one row.
    QStringList slotRows;
    // Turns the three slot column groups into rows. ORDER BY k, r writes every first slot in
    // stored order, then the second slots, then the third.
    for (int k = 1; k <= 3; ++k)
        slotRows << S("SELECT AZ_ID AS id, %1 AS k, rowid AS r, SERH%1 AS serh, BEYAN%1 AS beyan, HAK%1 AS hak FROM src.SERHBEYAN").arg(k);
    sum.rights = db.execute(S("INSERT INTO KUTUK_HAKLAR (PARSEL_ID, SERH, BEYANLAR, HAKLAR) SELECT id, serh, beyan, hak FROM (%1) "
                              "WHERE COALESCE(serh, '') <> '' OR COALESCE(beyan, '') <> '' OR COALESCE(hak, '') <> '' ORDER BY k, r")
                                .arg(slotRows.join(S(" UNION ALL "))));

    // Area texts from the area: 12345.67 m² gives "-1-", "2345", "67"; 500 gives "-", "0500", "00".
    auto areas = db.prepare(S("SELECT ID, YUZOLCUM FROM KUTUK_B WHERE YUZOLCUM > 0"));
    auto set = db.prepare(S("UPDATE KUTUK_B SET Ha = ?1, m = ?2, dm = ?3 WHERE ID = ?4"));
    while (areas.step()) {
        // Rounding to hundredths first keeps binary noise out of the digits. The cap at 99 keeps
        // the decimetre text at two digits.
        const double a = std::round(areas.getDouble(1) * 100.0) / 100.0;
        const qint64 h = qint64(std::floor(a / 10000.0));
        const qint64 q = qint64(std::floor(a - double(h) * 10000.0));
        const qint64 d = std::min<qint64>(99, qint64(std::llround((a - std::floor(a)) * 100.0)));
        set.reset();
        // No whole hectares gives a single "-".
        set.bind(1, h != 0 ? S("-%1-").arg(h) : S("-"))
            .bind(2, S("%1").arg(q, 4, 10, QLatin1Char('0')))
            .bind(3, S("%1").arg(d, 2, 10, QLatin1Char('0')))
            .bind(4, areas.getInt(0));
        set.exec();
    }
    // Blank pages are filled before the pages are linked.
    sum.blankPages = kutuk::fillBlankPages(db);
    kutuk::linkPages(db, kutuk::PageTable::Large);
    sum.messages << S("Aktarım Tamamlandı!");
}

} // namespace

// Runs in two stages: prepare works on the staged copy once its tables are checked against
// kCagdasTables, and import then reads that copy through the src schema. The request is not passed
// on to the import.
Reader cagdasReader()
{
    Reader r;
    r.title = S("Cagdaş Hrt. Verisini Kütüğe Yaz");
    r.kindName = S("Çağdaş");
    r.sourceExtension = S("mdb");
    r.needs = kCagdasTables;
    r.prepare = prepareCagdas;
    r.import = [](db::Db &db, const ImportRequest &, ImportSummary &sum, Progress &progress) { importCagdas(db, sum, progress); };
    return r;
}

#undef S

} // namespace az::imports
