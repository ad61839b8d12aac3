// The Teskad/Netcad register database (Parsel, Kutuk, Malik, Beyanlar,
// Serhler, Haklar, Rehinler; every row tied to its parcel by Tasno), read by
// three readers:
//   Netcad   volume and page from the source, one page per parcel, all its owners on it;
//   Teskad   volume and page from the source, 30 owners a page, further pages keyed
//            parcel number, "00", page index (15001, 15002);
//   Teskad2  no volume/page in the source: pages numbered 1, 2, … across volumes of
//            100, further pages keyed parcel number and page index plus 50000 (50151).
// The source parcels are numbered 1, 2, … by Ada, then Parsel (parcels sharing
// both take the number of the last of them); that number is the key of the
// parcel's first page and the PARSEL_ID of its rights and mortgages.
#include "imports/Readers.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "register/RegisterPages.h"

#include <vector>

namespace az::imports {

namespace {

// S is shorthand for QStringLiteral across this file. It is undefined again before the namespace
// closes, so it never reaches other files.
#define S QStringLiteral

// Each entry names a source table and the columns this file reads from it. Every table carries
// Tasno, the value that ties its rows to a parcel.
const QList<SourceTable> kTeskadTables = {
    {S("Parsel"), {S("Tasno"), S("Ada"), S("Parsel"), S("Pafta"), S("Cinsi"), S("Hk"), S("M2"), S("DM2"), S("Alan"),
                   S("Mevki"), S("Mahalle"), S("Koy"), S("Il"), S("Ilce")}},
    {S("Kutuk"), {S("Tasno"), S("Cilt"), S("Sayfa"), S("Tarih")}},
    {S("Malik"), {S("Tasno"), S("Adı"), S("Soyadı"), S("Baba"), S("Pay"), S("NufYer"), S("Cilt"), S("Sayfa"),
                  S("Dogumtarihi"), S("Uyruk"), S("Sno")}},
    {S("Beyanlar"), {S("Tasno"), S("Hak")}},
    {S("Serhler"), {S("Tasno"), S("Hak")}},
    {S("Haklar"), {S("Tasno"), S("Hak")}},
    {S("Rehinler"), {S("Tasno"), S("Harf"), S("Mahiyet"), S("Adsoyad"), S("Miktar"), S("Faiz"), S("Derece"),
                     S("Muddet"), S("Tarih"), S("No"), S("Not")}},
};

// Numbers the parcels in the staging file (column ID of Parsel) and indexes
// the tables by Tasno.
void prepareTeskad(db::Db &st, const ImportRequest &)
{
    // The column, the numbering and the indexes are committed together. The clash check below
    // throws before commit() is reached.
    db::Transaction tx(st);
    // The ID column is added only when the staging file lacks it, so the ALTER does not run on a
    // table that already has one.
    if (!st.hasColumn(S("Parsel"), S("ID")))
        st.executeScript(S("ALTER TABLE Parsel ADD COLUMN ID INTEGER;"));
    // Rows ordered by Ada, Parsel, rowid get numbers 1, 2, 3, …, and rows sharing Ada and Parsel
    // all take the largest of their numbers. For (1,5), (1,5), (1,7), the numbers 1, 2, 3 become
    // 2, 2, 3. IS makes NULL Ada or Parsel values match each other.
    st.execute(S("WITH o AS (SELECT Ada, Parsel, ROW_NUMBER() OVER (ORDER BY Ada, Parsel, rowid) AS n FROM Parsel), "
                 "m AS (SELECT Ada, Parsel, MAX(n) AS n FROM o GROUP BY Ada, Parsel) "
                 "UPDATE Parsel SET ID = (SELECT m.n FROM m WHERE m.Ada IS Parsel.Ada AND m.Parsel IS Parsel.Parsel)"));
    st.executeScript(S("CREATE INDEX AZ_PARSEL_TASNO ON Parsel (Tasno); CREATE INDEX AZ_KUTUK_TASNO ON Kutuk (Tasno); "
                       "CREATE INDEX AZ_MALIK_TASNO ON Malik (Tasno, Sno); CREATE INDEX AZ_BEYAN_TASNO ON Beyanlar (Tasno); "
                       "CREATE INDEX AZ_SERH_TASNO ON Serhler (Tasno); CREATE INDEX AZ_HAK_TASNO ON Haklar (Tasno); "
                       "CREATE INDEX AZ_REHIN_TASNO ON Rehinler (Tasno);"));
    // A parcel number equal to one of the fixed page numbers would print as a
    // blank page or a separator.
    const QVariant clash = st.scalar(S("SELECT MIN(ID) FROM Parsel WHERE ID IN (66666, 88888, 99999, 999999)"));
    // MIN(ID) is NULL when no parcel got one of the fixed numbers. Otherwise the smallest clashing
    // number is named in the message.
    if (!clash.isNull())
        throw ImportError(S("Kaynakta çok fazla parsel var: %1 sıra numarası kütüğün sabit sayfa numaralarından biri.")
                              .arg(clash.toLongLong()));
    tx.commit();
}

// Takes Il and Ilce from the first source parcel row by rowid. It inserts the settlement row when
// YERLESIM is empty, otherwise it updates the row with the smallest ID. An empty Parsel table
// changes nothing.
void settlement(db::Db &db)
{
    auto st = db.prepare(S("SELECT Il, Ilce FROM src.Parsel ORDER BY rowid LIMIT 1"));
    if (!st.step())
        return;
    const QVariant il = st.value(0), ilce = st.value(1);
    if (db.scalar(S("SELECT EXISTS (SELECT 1 FROM YERLESIM)")).toLongLong() == 0)
        db.execute(S("INSERT INTO YERLESIM (IL, ILCE) VALUES (?, ?)"), {il, ilce});
    else
        db.execute(S("UPDATE YERLESIM SET IL = ?, ILCE = ? WHERE ID = (SELECT MIN(ID) FROM YERLESIM)"), {il, ilce});
}

// A volume or page number held as text in the source; a value that is not a
// whole number stops the import naming the parcel (the page would land nowhere).
QVariant pageNumber(const QVariant &v, const QVariant &ada, const QVariant &parsel, const QString &what)
{
    // A NULL volume or page gives a NULL page field instead of an error.
    if (v.isNull())
        return {};
    bool ok = false;
    // Trimming lets " 12 " read as 12. Text like "12a", "1.5" or an empty but non-NULL value fails
    // toLongLong and throws.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw ImportError(S("%1/%2 parselinin %3 değeri sayı değil: «%4».")
                              .arg(ada.toString(), parsel.toString(), what, v.toString()));
    return n;
}

// One source parcel joined to its register row. cilt, sayfa and tarih come from Kutuk (NULL for
// Teskad2), id is the number given in prepareTeskad, and owners counts owners with a name.
struct ParcelRow {
    QVariant cilt, sayfa, tarih, ada, parsel, pafta, cinsi, hk, m2, dm2, alan, mevki, mahalle, koy;
    qint64 id = 0;
    QVariant tasno;
    qint64 owners = 0;
};

// from is the FROM/JOIN/WHERE tail and order the ORDER BY list, both pasted into the SQL. The tail
// must alias Parsel as p and supply k.Cilt, k.Sayfa and k.Tarih, because the select list reads
// them.
std::vector<ParcelRow> readParcels(db::Db &db, const QString &from, const QString &order)
{
    // The owner count skips rows with NULL Adı, as OwnerCopy does. That way the page count from
    // pagesFor matches the owners actually copied.
    auto st = db.prepare(S("SELECT k.Cilt, k.Sayfa, k.Tarih, p.Ada, p.Parsel, p.Pafta, p.Cinsi, p.Hk, p.M2, p.DM2, "
                           "p.Alan, p.Mevki, p.Mahalle, p.Koy, p.ID, p.Tasno, "
                           "(SELECT COUNT(*) FROM src.Malik m WHERE m.Tasno = p.Tasno AND m.\"Adı\" IS NOT NULL) "
                           "%1 ORDER BY %2")
                             .arg(from, order));
    std::vector<ParcelRow> rows;
    while (st.step()) {
        ParcelRow r;
        r.cilt = st.value(0);
        r.sayfa = st.value(1);
        r.tarih = st.value(2);
        r.ada = st.value(3);
        r.parsel = st.value(4);
        r.pafta = st.value(5);
        r.cinsi = st.value(6);
        r.hk = st.value(7);
        r.m2 = st.value(8);
        r.dm2 = st.value(9);
        r.alan = st.value(10);
        r.mevki = st.value(11);
        r.mahalle = st.value(12);
        r.koy = st.value(13);
        r.id = st.getInt(14);
        r.tasno = st.value(15);
        r.owners = st.getInt(16);
        rows.push_back(std::move(r));
    }
    return rows;
}

// The owners of one page: those of the parcel in Sno order, from offset on.
class OwnerCopy {
public:
    // The insert is prepared once and rerun per page: ?1 is the page key, ?2 the Tasno, ?3 the
    // limit, ?4 the offset. HANEKUTUK is NULL when Cilt and Sayfa are both NULL, otherwise
    // "Cilt/Sayfa" with a missing side left empty, e.g. "12/". Ordering by Sno, rowid gives a
    // fixed order, so successive offsets neither repeat nor skip an owner.
    explicit OwnerCopy(db::Db &db)
        : m_st(db.prepare(S("INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, PAY, NUF_KAY_YER, HANEKUTUK, UYRUK, DOGUM_TRH) "
                            "SELECT ?1, \"Adı\", \"Soyadı\", Baba, Pay, NufYer, "
                            "CASE WHEN Cilt IS NULL AND Sayfa IS NULL THEN NULL "
                            "ELSE COALESCE(Cilt, '') || '/' || COALESCE(Sayfa, '') END, Uyruk, %1 "
                            "FROM src.Malik WHERE Tasno = ?2 AND \"Adı\" IS NOT NULL ORDER BY Sno, rowid LIMIT ?3 OFFSET ?4")
                              .arg(legacyDateSql(S("Dogumtarihi")))))
    {
    }
    // Reset and clearBindings are needed before rebinding because the same statement serves every
    // page. The value returned is added to the summary's owner count.
    int copy(qint64 key, const QVariant &tasno, qint64 offset, qint64 limit)
    {
        m_st.reset();
        m_st.clearBindings();
        m_st.bind(1, key).bind(2, tasno).bind(3, limit).bind(4, offset);
        return m_st.exec();
    }

private:
    db::Statement m_st;
};

// A NULL source area is written as 0.0. The Teskad2 cleanup in importTeskad tells these parcels
// apart by checking p.Alan IS NULL again.
QVariant area(const QVariant &alan)
{
    return alan.isNull() ? QVariant(0.0) : QVariant(alan.toDouble());
}

// Pages of the readers that keep 30 owners a page.
void writePagedParcels(db::Db &db, Format which, ImportSummary &sum, Progress &progress)
{
    // Teskad2 has no register rows. Its LEFT JOIN to a one-row select of NULLs lets readParcels
    // still read k.Cilt, k.Sayfa and k.Tarih, and parcels are ordered numerically by Ada and
    // Parsel. Teskad keeps only parcels whose register row has a Sayfa, in ID order.
    const bool generated = which == Format::Teskad2;
    const std::vector<ParcelRow> rows =
        generated ? readParcels(db, S("FROM src.Parsel p LEFT JOIN (SELECT NULL AS Cilt, NULL AS Sayfa, NULL AS Tarih) k"),
                                S("CAST(p.Ada AS INTEGER), CAST(p.Parsel AS INTEGER), p.rowid"))
                  : readParcels(db, S("FROM src.Parsel p JOIN src.Kutuk k ON p.Tasno = k.Tasno WHERE k.Sayfa IS NOT NULL"),
                                S("p.ID, p.rowid"));
    // The key scheme follows the format: Plus50k for Teskad2 and Zeros for Teskad.
    PageWriter w(db, generated ? KeyScheme::Plus50k : KeyScheme::Zeros);
    // Every first-page key is reserved, then every continuation page is announced with expect(),
    // all before the first page() call.
    for (const auto &r : rows)
        w.reserve(r.id);
    for (const auto &r : rows)
        for (qint64 p = 1; p < pagesFor(r.owners); ++p)
            w.expect(r.id, p);
    OwnerCopy owners(db);

    ProgressScope scope(progress, S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), int(rows.size()));
    // volume and pageNo run across all parcels for Teskad2 and stay unused for Teskad.
    qint64 volume = 1, pageNo = 1;  // the generated numbering
    for (size_t i = 0; i < rows.size(); ++i) {
        const ParcelRow &r = rows[i];
        const qint64 pages = pagesFor(r.owners);
        // Volume and page are parsed once per parcel. A value that is not a whole number stops the
        // import here.
        const QVariant cilt = generated ? QVariant() : pageNumber(r.cilt, r.ada, r.parsel, S("cilt"));
        const QVariant sayfa = generated ? QVariant() : pageNumber(r.sayfa, r.ada, r.parsel, S("sayfa"));
        // key starts as the parcel id and is replaced by a continuation key after each page that
        // has a successor.
        qint64 key = r.id;
        for (qint64 p = 1; p <= pages; ++p) {
            PageRow row;
            row.key = key;
            if (generated) {
                row.cilt = volume;
                row.sayfa = pageNo;
            } else {
                row.cilt = cilt;
                // A Teskad parcel's pages take consecutive numbers from its source page: Sayfa 40
                // over three pages gives 40, 41 and 42.
                row.sayfa = sayfa.isNull() ? QVariant() : QVariant(sayfa.toLongLong() + p - 1);
                row.ednTrh = legacyDateText(r.tarih);
            }
            row.ada = r.ada;
            row.parsel = r.parsel;
            row.pafta = r.pafta;
            row.yuzolcum = area(r.alan);
            row.mevkii = r.mevki;
            row.koy = r.koy;
            row.mah = r.mahalle;
            // Only the first page carries nitelik, ha, m and dm. Continuation pages repeat the
            // location and area only.
            if (p == 1) {
                row.nitelik = r.cinsi;
                row.ha = r.hk;
                row.m = r.m2;
                row.dm = r.dm2;
            }
            // Every page but the last points to the number of the next one. For Teskad, page 1 of
            // Sayfa 40 points to 41; for Teskad2 the next page is pageNo + 1.
            if (p < pages)
                row.mabaat = generated ? QVariant(pageNo + 1)
                                       : (sayfa.isNull() ? QVariant() : QVariant(sayfa.toLongLong() + p));
            w.page(row);
            // Page p takes owners from offset (p - 1) * kOwnersPerPage, so page 2 starts right
            // after the owners of page 1.
            sum.owners += owners.copy(key, r.tasno, (p - 1) * kOwnersPerPage, kOwnersPerPage);
            if (generated) {
                // After a page whose number is a multiple of kPagesPerVolume, a separator follows
                // and the volume advances. pageNo keeps counting and does not restart in the new
                // volume.
                if (pageNo % kutuk::kPagesPerVolume == 0) {
                    w.separator();
                    ++volume;
                }
                ++pageNo;
            }
            // A continuation key is asked for only when another page of the same parcel follows.
            if (p < pages)
                key = w.continuationKey(r.id, p);
        }
        scope.step();
        // For Teskad a separator goes between parcels whose Cilt texts differ. The comparison is
        // on raw text, so "7" and "07" count as different.
        if (!generated && i + 1 < rows.size() && rows[i + 1].cilt.toString() != r.cilt.toString())
            w.separator();
    }
    // The summary counts come from the writer after the last page.
    sum.pages = w.pages();
    sum.separators = w.separators();
    sum.movedKeys = w.movedKeys();
}

// Netcad: one page per parcel in volume and page order, every owner on it.
void writeNetcadPages(db::Db &db, ImportSummary &sum, Progress &progress)
{
    // Only parcels with a non-empty Cilt are written, ordered numerically by volume, then page,
    // then rowid.
    const std::vector<ParcelRow> rows =
        readParcels(db, S("FROM src.Parsel p JOIN src.Kutuk k ON p.Tasno = k.Tasno WHERE COALESCE(k.Cilt, '') <> ''"),
                    S("CAST(k.Cilt AS INTEGER), CAST(k.Sayfa AS INTEGER), p.rowid"));
    PageWriter w(db, KeyScheme::Zeros);
    ProgressScope scope(progress, S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const ParcelRow &r = rows[i];
        PageRow row;
        row.key = r.id;
        // Parsed per parcel; a non-numeric volume or page stops the import naming the parcel.
        row.cilt = pageNumber(r.cilt, r.ada, r.parsel, S("cilt"));
        row.sayfa = pageNumber(r.sayfa, r.ada, r.parsel, S("sayfa"));
        row.ada = r.ada;
        row.parsel = r.parsel;
        row.pafta = r.pafta;
        row.nitelik = r.cinsi;
        row.ha = r.hk;
        row.m = r.m2;
        row.dm = r.dm2;
        row.mevkii = r.mevki;
        row.koy = r.koy;
        row.mah = r.mahalle;
        row.ednTrh = legacyDateText(r.tarih);
        w.page(row);
        scope.step();
        // A separator is written where the Cilt text of the next row differs from this one.
        if (i + 1 < rows.size() && rows[i + 1].cilt.toString() != r.cilt.toString())
            w.separator();
    }
    // Owners are copied in one insert after all pages, keyed by parcel ID, which is also the page
    // key. Every named owner of a registered parcel goes onto its single page, with five columns
    // only.
    sum.owners += db.execute(S("INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, PAY) "
                               "SELECT p.ID, m.\"Adı\", m.\"Soyadı\", m.Baba, m.Pay "
                               "FROM src.Parsel p JOIN src.Kutuk k ON p.Tasno = k.Tasno JOIN src.Malik m ON p.Tasno = m.Tasno "
                               "WHERE COALESCE(k.Cilt, '') <> '' AND COALESCE(m.\"Adı\", '') <> '' "
                               "ORDER BY p.ID, m.Sno, m.rowid"));
    sum.pages = w.pages();
    sum.separators = w.separators();
}

// Declarations, annotations and rights: the n-th of each kind of a parcel
// share a row, so that none is repeated and none is lost whatever their counts.
void copyRights(db::Db &db, bool registeredOnly, ImportSummary &sum)
{
    // registeredOnly limits rights and mortgages to parcels whose register row has a non-empty
    // Cilt. It is true for Netcad and Teskad, false for Teskad2.
    const QString parcels = registeredOnly
                                ? S("JOIN src.Kutuk k ON k.Tasno = p.Tasno AND COALESCE(k.Cilt, '') <> ''")
                                : QString();
    // Per Tasno, each kind is numbered 1, 2, … by rowid after NULL Hak rows are dropped, and i
    // holds every (Tasno, n) pair found. A parcel with 2 declarations, no annotations and 3 rights
    // gives rows (b1, –, h1), (b2, –, h2), (–, –, h3). A Tasno without a Parsel row is dropped by
    // the inner join.
    sum.rights = db.execute(
        S("INSERT INTO KUTUK_HAKLAR (BEYANLAR, SERH, HAKLAR, PARSEL_ID) "
          "WITH b AS (SELECT Tasno, Hak, ROW_NUMBER() OVER (PARTITION BY Tasno ORDER BY rowid) AS n FROM src.Beyanlar "
          "           WHERE Hak IS NOT NULL), "
          "s AS (SELECT Tasno, Hak, ROW_NUMBER() OVER (PARTITION BY Tasno ORDER BY rowid) AS n FROM src.Serhler WHERE Hak IS NOT NULL), "
          "h AS (SELECT Tasno, Hak, ROW_NUMBER() OVER (PARTITION BY Tasno ORDER BY rowid) AS n FROM src.Haklar WHERE Hak IS NOT NULL), "
          "i AS (SELECT Tasno, n FROM b UNION SELECT Tasno, n FROM s UNION SELECT Tasno, n FROM h) "
          "SELECT b.Hak, s.Hak, h.Hak, p.ID FROM i JOIN src.Parsel p ON p.Tasno = i.Tasno %1 "
          "LEFT JOIN b ON b.Tasno = i.Tasno AND b.n = i.n LEFT JOIN s ON s.Tasno = i.Tasno AND s.n = i.n "
          "LEFT JOIN h ON h.Tasno = i.Tasno AND h.n = i.n ORDER BY p.ID, i.n")
            .arg(parcels));
    // Without registeredOnly, the LEFT JOIN keeps mortgages whose Tasno matches no parcel; those
    // rows get a NULL PARSEL_ID.
    const QString from = registeredOnly
                             ? S("FROM src.Rehinler r JOIN src.Parsel p ON p.Tasno = r.Tasno ") + parcels
                             : S("FROM src.Rehinler r LEFT JOIN src.Parsel p ON p.Tasno = r.Tasno");
    // Mortgage dates pass through legacyDateSql, and rows keep their source order.
    sum.mortgages = db.execute(S("INSERT INTO KUTUK_REHINLER (PARSEL_ID, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, "
                                 "KAYIT_TRH, KAYIT_NO, DUSUNCELER) "
                                 "SELECT p.ID, r.Harf, r.Mahiyet, r.Adsoyad, r.Miktar, r.Faiz, r.Derece, r.Muddet, %1, "
                                 "r.\"No\", r.\"Not\" %2 ORDER BY r.rowid")
                                   .arg(legacyDateSql(S("r.Tarih")), from));
}

// The steps run in this order: settlement (not for Netcad), pages, rights and mortgages,
// finishRegister, then hectare formatting. Netcad links before blanking; the other formats blank
// first.
void importTeskad(Format which, db::Db &db, ImportSummary &sum, Progress &progress)
{
    if (which != Format::Netcad)
        settlement(db);
    if (which == Format::Netcad)
        writeNetcadPages(db, sum, progress);
    else
        writePagedParcels(db, which, sum, progress);
    copyRights(db, which != Format::Teskad2, sum);
    finishRegister(db, which == Format::Netcad ? LinkOrder::LinkThenBlank : LinkOrder::BlankThenLink, sum, progress);
    sum.messages << S("Aktarım Tamamlandı!!!");
    // Each format formats the area texts over its own page filter: Netcad pages with a SAYFA,
    // Teskad pages with m text and an ADA, and Teskad2 pages with m text.
    switch (which) {
    case Format::Netcad:
        formatHectares(db, S("SAYFA IS NOT NULL"));
        sum.messages << S("Ha,m Düzenlendi!!!");
        break;
    case Format::Teskad:
        formatHectares(db, S("COALESCE(m, '') <> '' AND ADA IS NOT NULL"));
        sum.messages << S("Ha Düzenlendi!!!");
        break;
    default:
        formatHectares(db, S("COALESCE(m, '') <> ''"));
        // A parcel of area 0 prints without area texts. One whose area the
        // source left empty is written with 0 too, but keeps the texts it has.
        db.execute(S("UPDATE KUTUK_B SET Ha = '', m = '', dm = '', EDN_TRH = '' WHERE YUZOLCUM = 0 "
                     "AND NOT EXISTS (SELECT 1 FROM src.Parsel p WHERE p.ID = KUTUK_B.PARSEL_ID AND p.Alan IS NULL)"));
        sum.messages << S("Ha,m Düzenlendi!!!");
        break;
    }
}

} // namespace

// Builds the reader descriptor for one format. Its title depends on the format, while the table
// list, the kind name, the mdb extension and prepareTeskad are shared.
Reader teskadReader(Format which)
{
    Reader r;
    r.title = which == Format::Netcad ? S("Teskad Verisini Kütüğe Yaz")
              : which == Format::Teskad ? S("Teskad Oku(Cilt/Sayfa Var)")
                                        : S("Teskad Oku (Cilt/Sayfa Yok)");
    r.kindName = S("Teskad");
    r.sourceExtension = S("mdb");
    r.needs = kTeskadTables;
    r.prepare = prepareTeskad;
    // The lambda captures the format by value and ignores the import request.
    r.import = [which](db::Db &db, const ImportRequest &, ImportSummary &sum, Progress &progress) {
        importTeskad(which, db, sum, progress);
    };
    return r;
}

#undef S

} // namespace az::imports
