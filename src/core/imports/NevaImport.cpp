// NEVA: a cadastral work kept as a folder of dBase tables. Two readers:
//
//   "Aktar" (Format::Neva) fills the minutes side of an empty project:
//   persons and shares from the owner slots of MALIK, the officials from BIL,
//   MUHTAR, TEKNISYEN and MUDURLUK, land uses and localities, the work area,
//   the parcels with their officials from GOREV, owners, acquisition texts
//   and rights.
//
//   "Kütüğe Aktar" (Format::NevaKutuk) fills the large register: one page per
//   parcel with a page number in volume and page order (a skipped page number
//   leaves a running number free, a new volume gets a separator), every owner
//   of MALIK and MALIK1 on its parcel's page, rights in six slots.
//
// Everything NEVA itself keeps in the folder (the joined declaration,
// annotation and right columns, the land-use and locality numbers of PARSEL,
// NITELIK and MEVKI, the officials' numbers in GOREV) is worked out in the
// staged copy and written back into the .DBF files only after the import was
// committed (writeBack).
#include "imports/Readers.h"

#include "base/Progress.h"
#include "base/Settings.h"
#include "data/ProjectOpen.h"
#include "db/Db.h"
#include "foreign/DbfUpdate.h"
#include "foreign/MdbStage.h"
#include "register/OwnerLines.h"
#include "register/RegisterPages.h"

#include <QDir>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace az::imports {

namespace {

// Builds the two NEVA readers that nevaReader hands out; each is a set of callbacks: a preflight
// (minutes reader only), prepareNeva on the staged copy, the import step, then writeBackNeva into
// the folder. prepareNeva checks numbers and widths and derives working tables in one transaction:
// MALIK_NEVA from the owner slots and NEVA_HAK from the paired declaration rows, plus NEVA_KISI
// and NEVA_PAY for the minutes reader. The import steps read these through the src schema and
// write the project's main tables. writeBackNeva reads the staged copy read-only and turns staging
// or database failures into warnings, so the committed import stands. S is shorthand for
// QStringLiteral and is undefined at the end.
#define S QStringLiteral

// Upper bound on owner slots read per row; readSlots also stops at the first SIRA_NO column a
// table lacks. Orderings built as SATIR * 100 + SLOT stay distinct because no slot number reaches
// 100.
constexpr int kSlots = 20;
// Kind name given to both readers.
const QString kKind = S("NEVA");

// A trimmed text, NULL when empty. x is a fixed column reference.
QString txt(const QString &x) { return S("NULLIF(TRIM(CAST(%1 AS TEXT)), '')").arg(x); }
// The trimmed text of x, or '.' when x is NULL or blank: '   ' gives '.', ' ALİ ' gives 'ALİ'.
QString dotted(const QString &x) { return S("COALESCE(%1, '.')").arg(txt(x)); }
// A whole number from a number or a text of digits (NULL when empty).
QString whole(const QString &x)
{
    // A number is cast directly, so 12.7 becomes 12. A text goes through txt first, so a blank
    // text becomes NULL rather than the 0 that SQLite's CAST of '' would give.
    return S("CASE WHEN typeof(%1) IN ('integer', 'real') THEN CAST(%1 AS INTEGER) ELSE CAST(%2 AS INTEGER) END").arg(x, txt(x));
}
// An SQL condition that is true for a present value that is not whole. Integers, reals without a
// fraction (12.0) and texts of digits only after trimming pass; 12.5, '12a' and '-3' fail. A blank
// text holds no non-digit character, so it passes here as well.
QString notWhole(const QString &x)
{
    return S("(%1 IS NOT NULL AND NOT (typeof(%1) = 'integer' OR (typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER)) "
             "OR (typeof(%1) = 'text' AND TRIM(%1) NOT GLOB '*[^0-9]*')))")
        .arg(x);
}
// A key text for TASDIK_NO: 12 and 12.0 and "12" alike.
QString keyText(const QString &x)
{
    // A real without a fraction becomes its integer text, so 12.0 gives '12'. Every other value
    // goes through txt, so '12' stays '12', ' 12 ' becomes '12', and 12.5 keeps its fraction as
    // '12.5'.
    return S("CASE WHEN typeof(%1) = 'real' AND %1 = CAST(%1 AS INTEGER) THEN CAST(CAST(%1 AS INTEGER) AS TEXT) "
             "ELSE %2 END")
        .arg(x, txt(x));
}
// Names taken from lists are quoted through this before they are spliced into SQL text.
QString q(const QString &name) { return db::Db::quoteIdentifier(name); }

// The six slot columns of a stem: "BEYANLARI" gives BEYANLARI1 … BEYANLARI6. The joined texts and
// the pairing columns b1…h6 all count on exactly six.
QStringList slotColumns(const char *stem)
{
    QStringList out;
    for (int k = 1; k <= 6; ++k)
        out << QLatin1String(stem) + QString::number(k);
    return out;
}

// The tables and columns each reader requires of the folder. Both readers need the owner and the
// three declaration tables. PARSEL asks for fewer columns when kutuk. Only the minutes reader
// needs GOREV, BIL, MUHTAR, TEKNISYEN, MUDURLUK and EDINME.
QList<SourceTable> nevaTables(bool kutuk)
{
    // MALIK lists only the first slot's order number, because readSlots reads any other missing
    // owner column as NULL instead of failing.
    QList<SourceTable> t = {
        {S("MALIK"), {S("ADA"), S("PARSEL"), S("SIRA_NO1")}},
        {S("BEYANLAR"), QStringList{S("TASDIK_NO"), S("ADA"), S("PARSEL")} + slotColumns("BEYANLARI")},
        {S("SERHLER"), QStringList{S("TASDIK_NO")} + slotColumns("SERHLER")},
        {S("HAKLAR"), QStringList{S("TASDIK_NO")} + slotColumns("HAKLAR")},
    };
    if (kutuk) {
        t << SourceTable{S("PARSEL"), {S("CILT_NO"), S("SAHIFE_NO"), S("ADA"), S("PARSEL"), S("PAFTA"), S("ALAN"), S("HK"), S("M2"),
                                       S("DM2"), S("CINSI"), S("MEVKII"), S("KOY"), S("MAH")}};
        return t;
    }
    // ORAN, ESAS_DEGER, TUTAR, IL and ILCE are read only by the minutes import, for fee values and
    // the work area.
    t << SourceTable{S("PARSEL"), {S("CILT_NO"), S("SAHIFE_NO"), S("ADA"), S("PARSEL"), S("PAFTA"), S("ALAN"), S("HK"), S("M2"), S("DM2"),
                                   S("CINSI"), S("MEVKII"), S("ORAN"), S("ESAS_DEGER"), S("TUTAR"), S("IL"), S("ILCE"), S("KOY"), S("MAH")}}
      << SourceTable{S("GOREV"), {S("ADA"), S("PARSEL"), S("TEK1"), S("MUHTAR"), S("BIL1"), S("BIL2"), S("BIL3"), S("ORMAN"), S("ZIRAAT")}}
      << SourceTable{S("BIL"), slotColumns("BIL")}
      << SourceTable{S("MUHTAR"), {S("MUHTAR")}}
      << SourceTable{S("TEKNISYEN"), {S("TEKNISYEN")}}
      << SourceTable{S("MUDURLUK"), {S("MUDURLUK"), S("MUDUR"), S("KONT_MUH"), S("KAD_UYESI"), S("FEN_KONT_M"), S("TASARRUF_K")}}
      << SourceTable{S("EDINME"), {S("ADA"), S("PARSEL"), S("EDINME"), S("TASDIK_NO")}};
    return t;
}

// ---- preparation of the staged copy -------------------------------------------------

// Block, parcel, volume and page must be whole numbers: the first one that
// is not stops the import, named.
void requireWholeNumbers(db::Db &st, const QString &table, const QStringList &columns)
{
    // A column the table lacks is skipped rather than refused.
    for (const QString &c : columns) {
        if (!st.hasColumn(table, c))
            continue;
        // Only the lowest offending rowid is fetched, and its value is fetched as text. For
        // example, ADA '12a' in row 7 stops the import with a message naming row 7 and «12a».
        auto s = st.prepare(S("SELECT rowid, CAST(%1 AS TEXT) FROM %2 WHERE %3 ORDER BY rowid LIMIT 1").arg(q(c), q(table), notWhole(q(c))));
        if (s.step())
            throw ImportError(S("%1 tablosunun %2. kaydında «%3» alanı bir tam sayı değil: «%4». Aktarım yapılmadı.")
                                  .arg(table)
                                  .arg(s.getInt(0))
                                  .arg(c, s.getText(1)));
    }
}

// A value longer than the project column it goes to is refused before
// anything is written; who is the expression naming the row.
void requireWidths(db::Db &st, const QString &table, const QString &who, const QList<std::pair<QString, int>> &columns,
                   const QString &where = S("1 = 1"))
{
    // Columns are checked in list order and the first too-long value stops the import. Length is
    // measured on the value cast to text, so the number 12.5 counts four characters. The extra
    // condition is wrapped in parentheses so an OR inside it cannot escape the length test.
    for (const auto &[c, width] : columns) {
        auto s = st.prepare(S("SELECT %1, CAST(%2 AS TEXT) FROM %3 WHERE (%4) AND length(CAST(%2 AS TEXT)) > ?1 ORDER BY rowid LIMIT 1")
                                .arg(who, q(c), q(table), where));
        s.bind(1, width);
        if (s.step())
            throw ImportError(S("%1 (%2): «%3» değeri %4 karakterden uzun, projedeki alana sığmıyor: «%5». Aktarım yapılmadı.")
                                  .arg(table, s.getText(0), c)
                                  .arg(width)
                                  .arg(s.getText(1)));
    }
}

// The owner slots of one owner table into MALIK_NEVA: slot n of a row is
// read while SIRA_NO1 … SIRA_NOn are all filled; a row whose first slot is
// empty is kept with its block and parcel only.
void readSlots(db::Db &st, const QString &table, int source, qint64 base, bool kutuk)
{
    // filled grows by one condition per slot, so slot n takes only rows whose SIRA_NO1 …
    // SIRA_NO(n-1) are also filled. A gap in the order numbers ends that row's owners there, even
    // if later slots hold values.
    QString filled = S("1 = 1");
    // A column the table lacks reads as the literal NULL, so absent slot fields give empty values
    // instead of an SQL error.
    auto col = [&](const QString &name) { return st.hasColumn(table, name) ? q(name) : S("NULL"); };
    for (int n = 1; n <= kSlots; ++n) {
        const QString sira = S("SIRA_NO%1").arg(n);
        // Slots end at the first SIRA_NOn column the table lacks, and in any case after kSlots.
        if (!st.hasColumn(table, sira))
            break;
        const QString here = S("%1 IS NOT NULL").arg(txt(q(sira)));
        // Slot 8 reads NUFUS_YA8 where the other slots read NUFUS_YEn.
        const QString nuf = col(n == 8 ? S("NUFUS_YA8") : S("NUFUS_YE%1").arg(n));
        // The kind text is trimmed, upper-cased through tr_upper and empty when missing, so 'oğlu'
        // and ' OĞLU ' both match the CASE below.
        const QString cins = S("tr_upper(TRIM(COALESCE(%1, '')))").arg(col(S("CINS%1").arg(n)));
        QString cinsiyet, yakinlik;
        // The register reader gets a one-letter value plus a relation text. The minutes reader
        // gets a full word and no relation. Any other kind gives '.'.
        if (kutuk) {
            cinsiyet = S("CASE %1 WHEN 'OĞLU' THEN 'E' WHEN 'KIZI' THEN 'K' ELSE '.' END").arg(cins);
            yakinlik = S("CASE %1 WHEN 'OĞLU' THEN 'Oğlu' WHEN 'KIZI' THEN 'Kızı' ELSE '.' END").arg(cins);
        } else {
            cinsiyet = S("CASE %1 WHEN 'OĞLU' THEN 'ERKEK' WHEN 'KIZI' THEN 'KADIN' ELSE '.' END").arg(cins);
            yakinlik = S("NULL");
        }
        // A share part that is missing, zero or non-numeric becomes 1, because CAST('abc' AS
        // DOUBLE) is 0. The later PAYI / PAYDA division therefore never divides by zero: PAYI 1
        // with an empty PAYDA gives 1/1.
        auto part = [&](const QString &name) {
            const QString c = col(name);
            return S("CASE WHEN CAST(%1 AS DOUBLE) IS NULL OR CAST(%1 AS DOUBLE) = 0 THEN 1 ELSE CAST(%1 AS DOUBLE) END").arg(c);
        };
        // ?1 is the source number, ?2 the slot and ?3 the base. PARSEL_ID is base + rowid - 1, so
        // with base 100000 the row with rowid 5 gets 100004 in every slot row it makes. AD, SOYAD,
        // BABAAD, CILT, SAYFA and the birth date are '.' when empty, while PAY, UYRUK, NUF_KAY_YER
        // and ADRES stay NULL.
        st.execute(S("INSERT INTO MALIK_NEVA (KAYNAK, SATIR, SLOT, PARSEL_ID, ADA, PARSEL, SIRA_NO, AD, SOYAD, BABAAD, PAY, UYRUK, "
                     "NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, ADRES, CINSIYET, YAKINLIK, PAYI, PAYDA) "
                     "SELECT ?1, rowid, ?2, ?3 + rowid - 1, %1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, %16, %17 "
                     "FROM %18 WHERE %19 AND %20")
                       .arg(whole(S("ADA")), whole(S("PARSEL")), txt(q(sira)), dotted(col(S("AD%1").arg(n))),
                            dotted(col(S("SOYAD%1").arg(n))), dotted(col(S("BABA%1").arg(n))), txt(col(S("PAY%1").arg(n))),
                            txt(col(S("UYRUK%1").arg(n))), txt(nuf))
                       .arg(dotted(col(S("CILT%1").arg(n))), dotted(col(S("SAYFA%1").arg(n))), dotted(col(S("DOGUM_TA%1").arg(n))),
                            txt(col(S("ADRES%1").arg(n))), cinsiyet, yakinlik, part(S("PAYI%1").arg(n)), part(S("PAYDA%1").arg(n)))
                       .arg(q(table), filled, here),
                   {source, n, base});
        // Run once, alongside slot 1. A row whose first order number is empty still gets one row
        // holding only its block, parcel and PARSEL_ID. Later owner filters on SIRA_NO leave that
        // row out.
        if (n == 1)
            st.execute(S("INSERT INTO MALIK_NEVA (KAYNAK, SATIR, SLOT, PARSEL_ID, ADA, PARSEL) SELECT ?1, rowid, 1, ?2 + rowid - 1, %1, %2 "
                         "FROM %3 WHERE %4 IS NULL")
                           .arg(whole(S("ADA")), whole(S("PARSEL")), q(table), txt(q(sira))),
                       {source, base});
        // Extending the condition after the insert makes the next slot also require this slot's
        // order number.
        filled += S(" AND ") + here;
    }
}

// BEYAN, SERH or HAK of a declarations table: the six slots' texts joined by
// one space (an empty slot leaves no gap), on every row that holds any.
void joinSlots(db::Db &st, const QString &table, const QString &column, const char *stem)
{
    // The result column is added as VARCHAR(254) when missing, so the joined text has a place to
    // be written back from.
    if (!st.hasColumn(table, column))
        st.execute(S("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(254)").arg(q(table), q(column)));
    QStringList parts;
    for (const QString &c : slotColumns(stem))
        parts << S("CASE WHEN %1 IS NOT NULL THEN ' ' || TRIM(%2) ELSE '' END").arg(txt(q(c)), q(c));
    // Every row is rewritten, and a row with no filled slot gets NULL even if the column already
    // held something.
    st.execute(S("UPDATE %1 SET %2 = NULLIF(TRIM(%3), '')").arg(q(table), q(column), parts.join(S(" || "))));
}

// Prepares the staged copy for either import inside one transaction, committed at one of two
// returns. Any ImportError thrown by a check leaves the transaction uncommitted. Both readers get
// the number checks, MALIK_NEVA, the joined texts and NEVA_HAK. The register reader then checks
// its widths and stops; the minutes reader goes on to build land-use and locality columns, GOREV
// number columns, persons and shares.
void prepareNeva(db::Db &st, const ImportRequest &request)
{
    const bool kutuk = request.format == Format::NevaKutuk;
    // MALIK1 is read only by the register reader, and only when the table is present.
    const bool second = kutuk && st.hasTable(S("MALIK1"));
    db::Transaction tx(st);
    // These checks run before any working table is built, so the import ends here with a named row
    // if a block, parcel, volume or page is not whole.
    requireWholeNumbers(st, S("PARSEL"), {S("ADA"), S("PARSEL"), S("CILT_NO"), S("SAHIFE_NO")});
    requireWholeNumbers(st, S("MALIK"), {S("ADA"), S("PARSEL")});
    if (second)
        requireWholeNumbers(st, S("MALIK1"), {S("ADA"), S("PARSEL")});

    // MALIK_NEVA is rebuilt on every run. NR numbers rows in insertion order, and KISI_NR is
    // filled later only by the minutes reader.
    st.executeScript(S("DROP TABLE IF EXISTS MALIK_NEVA; "
                       "CREATE TABLE MALIK_NEVA (NR INTEGER PRIMARY KEY, KAYNAK INTEGER, SATIR INTEGER, SLOT INTEGER, PARSEL_ID INTEGER, "
                       "ADA INTEGER, PARSEL INTEGER, SIRA_NO TEXT, AD TEXT, SOYAD TEXT, BABAAD TEXT, PAY TEXT, UYRUK TEXT, "
                       "NUF_KAY_YER TEXT, CILT TEXT, SAYFA TEXT, DOGUM_TRH TEXT, ADRES TEXT, CINSIYET TEXT, YAKINLIK TEXT, "
                       "PAYI DOUBLE, PAYDA DOUBLE, KISI_NR INTEGER);"));
    // KAYNAK 0 marks MALIK and 1 marks MALIK1. The register reader starts their PARSEL_IDs at
    // 100000 and 1000000; the minutes reader starts MALIK at 0.
    readSlots(st, S("MALIK"), 0, kutuk ? 100000 : 0, kutuk);
    if (second)
        readSlots(st, S("MALIK1"), 1, 1000000, kutuk);
    // Serves the joins by block and parcel that both import steps make into MALIK_NEVA.
    st.execute(S("CREATE INDEX AZ_MALIK_NEVA_ADA ON MALIK_NEVA (ADA, PARSEL)"));

    // The joining happens before the width checks so that the checks measure the joined text.
    joinSlots(st, S("BEYANLAR"), S("BEYAN"), "BEYANLARI");
    joinSlots(st, S("SERHLER"), S("SERH"), "SERHLER");
    joinSlots(st, S("HAKLAR"), S("HAK"), "HAKLAR");
    // The joined texts go back into 254-character dBase fields, and with
    // "Aktar" into the project's 250-character rights columns.
    const int width = kutuk ? 254 : 250;
    // A row is named by its TASDIK_NO, or by an empty text when it has none.
    requireWidths(st, S("BEYANLAR"), S("'tasdik no ' || COALESCE(CAST(TASDIK_NO AS TEXT), '')"), {{S("BEYAN"), width}});
    requireWidths(st, S("SERHLER"), S("'tasdik no ' || COALESCE(CAST(TASDIK_NO AS TEXT), '')"), {{S("SERH"), width}});
    requireWidths(st, S("HAKLAR"), S("'tasdik no ' || COALESCE(CAST(TASDIK_NO AS TEXT), '')"), {{S("HAK"), width}});

    // Declarations, annotations and rights paired by TASDIK_NO: the k-th row of
    // each table for one number makes one row, so none is lost when another
    // table has no row for that number. A row without a number stands alone.
    auto slotList = [](const char *stem, const char *alias) {
        QStringList out;
        for (int k = 1; k <= 6; ++k)
            out << S("%1 AS %2%3").arg(txt(S("%1%2").arg(QLatin1String(stem)).arg(k)), QLatin1String(alias)).arg(k);
        return out.join(S(", "));
    };
    // The working tables are dropped first so a repeated prepare starts from nothing.
    st.executeScript(S("DROP TABLE IF EXISTS NEVA_B; DROP TABLE IF EXISTS NEVA_S; DROP TABLE IF EXISTS NEVA_H; "
                       "DROP TABLE IF EXISTS NEVA_TP; DROP TABLE IF EXISTS NEVA_HAK;"));
    // The pairing key is keyText of TASDIK_NO, or '#' followed by the rowid when the number is
    // empty, for example '#7'.
    const QString key = S("COALESCE(%1, '#' || rowid)").arg(keyText(S("TASDIK_NO")));
    // k counts the rows sharing one key in rowid order, so the third BEYANLAR row with number 12
    // gets t '12' and k 3. Only BEYANLAR carries a block and parcel, as whole numbers.
    st.execute(S("CREATE TABLE NEVA_B AS SELECT rowid AS r, %1 AS t, row_number() OVER (PARTITION BY %1 ORDER BY rowid) AS k, "
                 "%2 AS ADA, %3 AS PARSEL, BEYAN, %4 FROM BEYANLAR")
                   .arg(key, whole(S("ADA")), whole(S("PARSEL")), slotList("BEYANLARI", "b")));
    st.execute(S("CREATE TABLE NEVA_S AS SELECT rowid AS r, %1 AS t, row_number() OVER (PARTITION BY %1 ORDER BY rowid) AS k, "
                 "SERH, %2 FROM SERHLER")
                   .arg(key, slotList("SERHLER", "s")));
    st.execute(S("CREATE TABLE NEVA_H AS SELECT rowid AS r, %1 AS t, row_number() OVER (PARTITION BY %1 ORDER BY rowid) AS k, "
                 "HAK, %2 FROM HAKLAR")
                   .arg(key, slotList("HAKLAR", "h")));
    // The (t, k) indexes serve the LEFT JOINs that build NEVA_HAK. NEVA_TP holds one parcel per
    // key through its primary key.
    st.executeScript(S("CREATE INDEX AZ_NEVA_B ON NEVA_B (t, k); CREATE INDEX AZ_NEVA_S ON NEVA_S (t, k); "
                       "CREATE INDEX AZ_NEVA_H ON NEVA_H (t, k); "
                       "CREATE TABLE NEVA_TP (t TEXT PRIMARY KEY, ADA INTEGER, PARSEL INTEGER);"));
    // The parcel of a number: from its declarations row, else from its acquisition text.
    st.execute(S("INSERT OR IGNORE INTO NEVA_TP (t, ADA, PARSEL) SELECT t, ADA, PARSEL FROM NEVA_B "
                 "WHERE ADA IS NOT NULL AND PARSEL IS NOT NULL ORDER BY r"));
    // INSERT OR IGNORE on t keeps the first parcel found. BEYANLAR rows in rowid order come first,
    // then EDINME rows fill only numbers still without a parcel. EDINME is consulted only when it
    // has all three columns and a usable number, so no '#' key ever comes from it.
    if (st.hasTable(S("EDINME")) && st.hasColumn(S("EDINME"), S("TASDIK_NO")) && st.hasColumn(S("EDINME"), S("ADA"))
        && st.hasColumn(S("EDINME"), S("PARSEL")))
        st.execute(S("INSERT OR IGNORE INTO NEVA_TP (t, ADA, PARSEL) SELECT %1, %2, %3 FROM EDINME "
                     "WHERE %1 IS NOT NULL AND %2 IS NOT NULL AND %3 IS NOT NULL ORDER BY rowid")
                       .arg(keyText(S("TASDIK_NO")), whole(S("ADA")), whole(S("PARSEL"))));
    // The eighteen slot columns b1…b6, s1…s6 and h1…h6 are carried into NEVA_HAK for the
    // register's per-slot rights.
    QStringList cols;
    for (int k = 1; k <= 6; ++k)
        cols << S("b.b%1 AS b%1, s.s%1 AS s%1, h.h%1 AS h%1").arg(k);
    // keys lists every (t, k) of the three tables with an order value: BEYANLAR's rowid, SERHLER's
    // rowid plus 1000000000, HAKLAR's rowid plus 2000000000. fk keeps the smallest, so each
    // pairing appears once and sorts by the first table holding it. For example, number 12 with
    // only a SERHLER row at rowid 4 gives SIRA 1000000004, a NULL BEYAN and the parcel from
    // NEVA_TP, or NULL when there is none.
    st.execute(S("CREATE TABLE NEVA_HAK AS "
                 "WITH keys AS (SELECT t, k, r AS o FROM NEVA_B UNION ALL SELECT t, k, r + 1000000000 FROM NEVA_S "
                 "  UNION ALL SELECT t, k, r + 2000000000 FROM NEVA_H), "
                 "fk AS (SELECT t, k, MIN(o) AS o FROM keys GROUP BY t, k) "
                 "SELECT fk.o AS SIRA, fk.t AS TASDIK_NO, fk.k AS K, tp.ADA AS ADA, tp.PARSEL AS PARSEL, "
                 "b.BEYAN AS BEYAN, s.SERH AS SERH, h.HAK AS HAK, %1 "
                 "FROM fk LEFT JOIN NEVA_B b ON b.t = fk.t AND b.k = fk.k "
                 "LEFT JOIN NEVA_S s ON s.t = fk.t AND s.k = fk.k LEFT JOIN NEVA_H h ON h.t = fk.t AND h.k = fk.k "
                 "LEFT JOIN NEVA_TP tp ON tp.t = fk.t ORDER BY fk.o, fk.k")
                   .arg(cols.join(S(", "))));

    // The register reader checks its own register widths and commits here, so it never builds the
    // land-use, official, person or share tables.
    if (kutuk) {
        requireWidths(st, S("PARSEL"), S("CAST(ADA AS TEXT) || '/' || CAST(PARSEL AS TEXT)"),
                      {{S("PAFTA"), 250}, {S("HK"), 10}, {S("M2"), 4}, {S("DM2"), 2}, {S("CINSI"), 250}, {S("MEVKII"), 60},
                       {S("KOY"), 250}, {S("MAH"), 250}});
        // Only rows with an order number are checked; rows made for an empty first slot carry no
        // person values.
        requireWidths(st, S("MALIK_NEVA"), S("CAST(ADA AS TEXT) || '/' || CAST(PARSEL AS TEXT) || ' ' || AD || ' ' || SOYAD"),
                      {{S("AD"), 250}, {S("SOYAD"), 50}, {S("BABAAD"), 50}, {S("PAY"), 50}, {S("UYRUK"), 10},
                       {S("NUF_KAY_YER"), 50}, {S("DOGUM_TRH"), 10}, {S("CILT"), 12}, {S("SAYFA"), 12}},
                      txt(S("SIRA_NO")) + S(" IS NOT NULL"));
        tx.commit();
        return;
    }

    // "Aktar": land uses and localities of every parcel ("." where empty),
    // their numbers in working columns, the officials' numbers beside GOREV.
    for (const char *c : {"NITELIK", "MEVK"}) {
        if (!st.hasColumn(S("PARSEL"), QString::fromUtf8(c)))
            st.execute(S("ALTER TABLE PARSEL ADD COLUMN %1 INTEGER").arg(QString::fromUtf8(c)));
        st.execute(S("UPDATE PARSEL SET %1 = NULL").arg(QString::fromUtf8(c)));
    }
    // Empty land uses and localities become '.', which then receives a code like any other name.
    // These filled texts are also written back to the folder.
    st.execute(S("UPDATE PARSEL SET CINSI = '.' WHERE %1 IS NULL").arg(txt(S("CINSI"))));
    st.execute(S("UPDATE PARSEL SET MEVKII = '.' WHERE %1 IS NULL").arg(txt(S("MEVKII"))));
    // NITELIK and MEVKI start empty here. The import step copies the project's codes into them,
    // and the write-back replaces the folder's files with them.
    st.executeScript(S("DROP TABLE IF EXISTS NITELIK; DROP TABLE IF EXISTS MEVKI; "
                       "CREATE TABLE NITELIK (ID INTEGER, ADI VARCHAR(250)); CREATE TABLE MEVKI (ID INTEGER, ADI VARCHAR(250));"));
    // Each column gets the person number importOfficials matches for TEK1, MUHTAR, BIL1, BIL2 or
    // BIL3; importNeva reads these numbers for the parcels.
    for (const char *c : {"AZ_TEK1", "AZ_MUHTAR", "AZ_BIL1", "AZ_BIL2", "AZ_BIL3"})
        st.execute(S("ALTER TABLE GOREV ADD COLUMN %1 INTEGER").arg(QString::fromUtf8(c)));
    // Serves the per-parcel lookups by block and parcel, including the first GOREV row of each
    // parcel.
    st.executeScript(S("CREATE INDEX AZ_GOREV_ADA ON GOREV (ADA, PARSEL); CREATE INDEX AZ_PARSEL_ADA ON PARSEL (ADA, PARSEL);"));

    // The minutes project has narrower columns than the register, hence the smaller limits here
    // than in the register branch.
    requireWidths(st, S("PARSEL"), S("CAST(ADA AS TEXT) || '/' || CAST(PARSEL AS TEXT)"),
                  {{S("PAFTA"), 50}, {S("HK"), 6}, {S("M2"), 4}, {S("DM2"), 2}});
    // Only a row with an order number counts as an owner. The same condition limits the width
    // checks, the persons and the shares.
    const QString owner = txt(S("SIRA_NO")) + S(" IS NOT NULL");
    requireWidths(st, S("MALIK_NEVA"), S("CAST(ADA AS TEXT) || '/' || CAST(PARSEL AS TEXT) || ' ' || AD || ' ' || SOYAD"),
                  {{S("AD"), 100}, {S("SOYAD"), 50}, {S("BABAAD"), 50}, {S("UYRUK"), 10}, {S("NUF_KAY_YER"), 50}, {S("CILT"), 50},
                   {S("SAYFA"), 50}, {S("DOGUM_TRH"), 20}, {S("ADRES"), 150}, {S("PAY"), 50}},
                  owner);

    // One person per distinct set of the ten person values, numbered in the
    // order of their first owner; one share code per share text. Rows
    // without an order number are no owner and make neither.
    const QString personCols = S("AD, SOYAD, BABAAD, UYRUK, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, ADRES, CINSIYET");
    st.executeScript(S("DROP TABLE IF EXISTS NEVA_KISI; DROP TABLE IF EXISTS NEVA_PAY; "
                       "CREATE TABLE NEVA_KISI (NR INTEGER PRIMARY KEY, AD TEXT, SOYAD TEXT, BABAAD TEXT, UYRUK TEXT, NUF_KAY_YER TEXT, "
                       "CILT TEXT, SAYFA TEXT, DOGUM_TRH TEXT, ADRES TEXT, CINSIYET TEXT); "
                       "CREATE TABLE NEVA_PAY (NR INTEGER PRIMARY KEY, ADI TEXT, DEGER DOUBLE);"));
    // GROUP BY on the ten columns makes one person per distinct combination, with NULLs grouped
    // together. Ordering by SATIR * 100 + SLOT numbers persons by their first owner slot; for
    // example, row 3 slot 2 of MALIK orders as 302.
    st.execute(S("INSERT INTO NEVA_KISI (%1) SELECT %1 FROM MALIK_NEVA WHERE %2 GROUP BY %1 ORDER BY MIN(KAYNAK), MIN(SATIR * 100 + SLOT)")
                   .arg(personCols, owner));
    // Serves the per-owner person lookup below.
    st.execute(S("CREATE INDEX AZ_NEVA_KISI ON NEVA_KISI (AD, SOYAD, BABAAD, DOGUM_TRH)"));
    // The comparisons use IS, so NULL matches NULL the same way GROUP BY grouped it.
    QStringList same;
    for (const QString &c : personCols.split(S(", ")))
        same << S("k.%1 IS MALIK_NEVA.%1").arg(c);
    // Every owner row therefore finds the person it was grouped into, and KISI_NR holds that
    // person's NR.
    st.execute(S("UPDATE MALIK_NEVA SET KISI_NR = (SELECT MIN(k.NR) FROM NEVA_KISI k WHERE %1) WHERE %2").arg(same.join(S(" AND ")), owner));
    // Shares in real arithmetic: 1/3 is 0.3333, not the 0 of a whole-number division.
    st.execute(S("INSERT INTO NEVA_PAY (ADI, DEGER) SELECT ADI, DEGER FROM (SELECT PAY AS ADI, "
                 "jet_round(CAST(PAYI AS DOUBLE) / PAYDA, 4) AS DEGER, MIN(KAYNAK * 1000000000 + SATIR * 100 + SLOT) AS o "
                 "FROM MALIK_NEVA WHERE %1 AND PAY IS NOT NULL GROUP BY PAY) ORDER BY o")
                   .arg(owner));
    // The minutes reader's working tables are committed together.
    tx.commit();
}

// ---- "Aktar" ---------------------------------------------------------------------------

struct SplitName {
    // The first-name part and the surname part of an official's name; both are empty for a blank
    // name.
    QString first, last;
};

// Three or more words: the first two are the first name; two: one each; one:
// the surname alone.
SplitName splitNevaName(const QString &full)
{
    // Whitespace is collapsed first, so '  ALİ   VELİ ' counts as two words.
    const QStringList w = full.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return {};
    // For example, 'ALİ RIZA VELİ DEMİR' gives first name 'ALİ RIZA' and surname 'VELİ DEMİR'.
    if (w.size() >= 3)
        return {w[0] + QLatin1Char(' ') + w[1], w.mid(2).join(QLatin1Char(' '))};
    if (w.size() == 2)
        return {w[0], w[1]};
    // A single word becomes the surname, with an empty first name.
    return {QString(QLatin1String("")), w[0]};
}

// Adds officials as KISI rows during the minutes import. For each name given under a kind, it
// records name, kind and person number in a temporary table, so that GOREV's names can later be
// matched to persons. The constructor recreates that table and makes sure KAD_SBT has a row. The
// destructor drops the table and swallows any error, so the destructor never throws.
class Officials {
public:
    explicit Officials(db::Db &db) : m_db(db)
    {
        m_db.executeScript(S("DROP TABLE IF EXISTS temp.az_neva_gorevli; "
                             "CREATE TEMP TABLE az_neva_gorevli (KOLON TEXT, AD TEXT, KISI_ID INTEGER);"));
        // KAD_SBT gets a row with ID 1 only when it has none. constant and text always update its
        // lowest-ID row.
        m_db.execute(S("INSERT INTO main.KAD_SBT (ID) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM main.KAD_SBT)"));
    }
    ~Officials()
    {
        // Dropping is best effort; a failure here is ignored so it cannot hide an error already
        // being thrown.
        try {
            m_db.execute(S("DROP TABLE IF EXISTS temp.az_neva_gorevli"));
        } catch (...) {
        }
    }

    // A person for a full name (0 for an empty one), remembered under kind.
    qint64 person(const QVariant &fullName, const QString &kind = {})
    {
        // Every call inserts a new KISI row, so a name appearing in two lists gives two persons.
        // The name remembered under kind is the trimmed original, not the collapsed one, so
        // GOREV's names must match it exactly after their own TRIM.
        const QString full = fullName.toString().simplified();
        if (full.isEmpty())
            return 0;
        const SplitName n = splitNevaName(full);
        // These are the same 100 and 50 character limits the owner checks use for first name and
        // surname.
        if (n.first.size() > 100 || n.last.size() > 50)
            throw ImportError(S("Görevli adı «%1» projedeki ad/soyad alanlarına sığmıyor. Aktarım yapılmadı.").arg(full));
        m_db.execute(S("INSERT INTO main.KISI (AD, SOYAD) VALUES (?1, ?2)"), {n.first, n.last});
        const qint64 id = m_db.lastInsertId();
        if (!kind.isEmpty())
            m_db.execute(S("INSERT INTO temp.az_neva_gorevli (KOLON, AD, KISI_ID) VALUES (?1, ?2, ?3)"),
                         {kind, fullName.toString().trimmed(), id});
        return id;
    }
    // Adds the person to the named list table; an id of 0, from an empty name, adds nothing.
    void staff(const char *table, qint64 id)
    {
        if (id)
            m_db.execute(S("INSERT INTO main.%1 (KISI_ID) VALUES (?1)").arg(QString::fromUtf8(table)), {id});
    }
    // Sets one KAD_SBT column; an id of 0 leaves the column as it was.
    void constant(const char *column, qint64 id)
    {
        if (id)
            m_db.execute(S("UPDATE main.KAD_SBT SET %1 = ?1 WHERE ID = (SELECT MIN(ID) FROM main.KAD_SBT)").arg(QString::fromUtf8(column)), {id});
    }
    // An empty value leaves the column untouched, and a value over width stops the import.
    void text(const char *column, const QVariant &value, int width)
    {
        const QString v = value.toString().trimmed();
        if (v.isEmpty())
            return;
        if (v.size() > width)
            throw ImportError(S("«%1» değeri %2 karakterden uzun: «%3». Aktarım yapılmadı.").arg(QString::fromUtf8(column)).arg(width).arg(v));
        m_db.execute(S("UPDATE main.KAD_SBT SET %1 = ?1 WHERE ID = (SELECT MIN(ID) FROM main.KAD_SBT)").arg(QString::fromUtf8(column)), {v});
    }

private:
    // A reference, so the database must outlive the object.
    db::Db &m_db;
};

// The values of the first row, or an empty list when the query returns nothing; callers check
// isEmpty before indexing.
QVariantList firstRow(db::Db &db, const QString &sql)
{
    auto s = db.prepare(sql);
    QVariantList out;
    if (s.step())
        for (int i = 0; i < s.columnCount(); ++i)
            out << s.value(i);
    return out;
}

// The first column of every row, read as text.
QStringList textColumn(db::Db &db, const QString &sql)
{
    QStringList out;
    auto s = db.prepare(sql);
    while (s.step())
        out << s.getText(0);
    return out;
}

// At most ten names, each in guillemets, followed by a count of the rest; 13 names show ten and
// then ' ve 3 ad daha'.
QString listed(const QStringList &names)
{
    QStringList shown = names.mid(0, 10);
    for (QString &n : shown)
        n = S("«%1»").arg(n);
    QString t = shown.join(S(", "));
    if (names.size() > 10)
        t += S(" ve %1 ad daha").arg(names.size() - 10);
    return t;
}

// The persons are made first because the GOREV matching below reads the temporary table that o
// keeps alive until the function returns.
void importOfficials(db::Db &db, ImportSummary &sum)
{
    Officials o(db);
    // Only the first BIL row is used; its six slots become expert persons, and an empty slot makes
    // none.
    const QVariantList bil = firstRow(db, S("SELECT BIL1, BIL2, BIL3, BIL4, BIL5, BIL6 FROM src.BIL ORDER BY rowid LIMIT 1"));
    for (const QVariant &name : bil)
        o.staff("BILIRKISI", o.person(name, S("BIL")));
    // Every MUHTAR row becomes a person, remembered under MUHTAR.
    for (const QString &name : textColumn(db, S("SELECT MUHTAR FROM src.MUHTAR ORDER BY rowid")))
        o.staff("MUHTAR", o.person(name, S("MUHTAR")));
    // Technicians are remembered under TEK1 so that GOREV's TEK1 column matches them.
    for (const QString &name : textColumn(db, S("SELECT TEKNISYEN FROM src.TEKNISYEN ORDER BY rowid")))
        o.staff("KAD_TEK", o.person(name, S("TEK1")));
    // The first MUDURLUK row's first field is stored as text of at most 50 characters. The other
    // five become KAD_SBT persons without a kind, so GOREV never matches them.
    const QVariantList mud = firstRow(db, S("SELECT MUDURLUK, MUDUR, KONT_MUH, KAD_UYESI, FEN_KONT_M, TASARRUF_K FROM src.MUDURLUK "
                                            "ORDER BY rowid LIMIT 1"));
    if (!mud.isEmpty()) {
        o.text("KAD_MUD", mud[0], 50);
        o.constant("KAD_MUDURU", o.person(mud[1]));
        o.constant("KONTROL_MUH", o.person(mud[2]));
        o.constant("KAD_UYESI", o.person(mud[3]));
        o.constant("FEN_KONT_MEM", o.person(mud[4]));
        o.constant("TASARRUF_KONT_MEM", o.person(mud[5]));
    }
    // ORMAN and ZIRAAT are taken as texts from the first GOREV row only.
    const QVariantList gorev = firstRow(db, S("SELECT ORMAN, ZIRAAT FROM src.GOREV ORDER BY rowid LIMIT 1"));
    if (!gorev.isEmpty()) {
        o.text("ORMAN_MUH", gorev[0], 50);
        o.text("ZIRAAT_MUH", gorev[1], 50);
    }

    // The parcels' officials by name; GOREV gets the person numbers in place
    // of the names it matched (written back into the folder).
    const std::pair<const char *, const char *> columns[] = {
        {"TEK1", "TEK1"}, {"MUHTAR", "MUHTAR"}, {"BIL1", "BIL"}, {"BIL2", "BIL"}, {"BIL3", "BIL"}};
    QStringList unmatched;
    // Each pass fills one AZ_ column; all three BIL columns are matched against the one BIL list.
    for (const auto &[column, kind] : columns) {
        const QString c = QString::fromUtf8(column);
        // A name is compared after trimming GOREV's text. When the same name was given twice under
        // one kind, the lowest person number wins.
        db.execute(S("UPDATE src.GOREV SET AZ_%1 = (SELECT MIN(g.KISI_ID) FROM temp.az_neva_gorevli g WHERE g.KOLON = ?1 "
                     "AND g.AD = TRIM(src.GOREV.%1)) WHERE %2 IS NOT NULL")
                       .arg(c, txt(c)),
                   {QString::fromUtf8(kind)});
        // Collected before the overwrite below, from rows that have a name but no number.
        unmatched << textColumn(db, S("SELECT DISTINCT TRIM(%1) FROM src.GOREV WHERE AZ_%1 IS NULL AND %2 IS NOT NULL").arg(c, txt(c)));
        // A matched name is replaced in the staged GOREV by its person number as text, and that is
        // what the write-back stores. An unmatched name stays, and its parcel's official stays
        // empty because AZ_ is NULL.
        db.execute(S("UPDATE src.GOREV SET %1 = CAST(AZ_%1 AS TEXT) WHERE AZ_%1 IS NOT NULL").arg(c));
    }
    // A name missing from several columns is reported once.
    unmatched.removeDuplicates();
    if (!unmatched.isEmpty())
        sum.warnings << S("GOREV tablosundaki şu adlar görevli listelerinde (TEKNISYEN, MUHTAR, BIL) bulunamadı; "
                          "parsellerin bu görevli alanları boş bırakıldı: %1.")
                            .arg(listed(unmatched));
}

// Fills the minutes tables in nine progress steps. lastParcel marks the parcels this run adds (ID
// > lastParcel), and every later step finds new parcels through it.
void importNeva(db::Db &db, const ImportRequest &, ImportSummary &sum, Progress &progress)
{
    ProgressScope scope(progress, S("Bilgiler Düzenleniyor Lütfen Bekleyiniz!!!"), 9);
    // Only owner rows with an order number are written as owners.
    const QString owner = txt(S("m.SIRA_NO")) + S(" IS NOT NULL");
    const qint64 lastParcel = db.scalar(S("SELECT COALESCE(MAX(ID), 0) FROM main.PARSEL")).toLongLong();

    // Persons, numbered after every number the table has given.
    const qint64 base = db.scalar(S("SELECT MAX(COALESCE((SELECT MAX(KISI_ID) FROM main.KISI), 0), "
                                    "COALESCE((SELECT seq FROM main.sqlite_sequence WHERE name = 'KISI'), 0))"))
                            .toLongLong();
    // NR order keeps persons numbered by their first owner slot.
    db.execute(S("INSERT INTO main.KISI (KISI_ID, AD, SOYAD, BABAAD, UYRUK, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, ADRES, CINSIYET) "
                 "SELECT ?1 + NR, AD, SOYAD, BABAAD, UYRUK, NUF_KAY_YER, CILT, SAYFA, DOGUM_TRH, ADRES, CINSIYET FROM src.NEVA_KISI ORDER BY NR"),
               {base});
    scope.step();

    // Shares: the source's share texts replace the project's, except the
    // whole share and the joint-inheritance share 2 the rules rely on.
    db.execute(S("DELETE FROM main.KOD_PAY WHERE COALESCE(ADI, '') <> 'TAM' AND ID <> 2"));
    // Only share texts not already present are added, so the kept rows are not duplicated by name.
    // Owners later find their share by this text.
    db.execute(S("INSERT INTO main.KOD_PAY (ADI, DEGER) SELECT p.ADI, p.DEGER FROM src.NEVA_PAY p "
                 "WHERE NOT EXISTS (SELECT 1 FROM main.KOD_PAY k WHERE k.ADI = p.ADI) ORDER BY p.NR"));
    scope.step();

    // This runs before the parcels because they read the AZ_ person numbers it writes into GOREV.
    importOfficials(db, sum);
    scope.step();

    // Land uses in capitals (a source written in small letters finds its
    // code through the Turkish capitals), then localities.
    db.execute(S("DELETE FROM main.KOD_NITELIK"));
    // Collected before the insert so the warning can name land uses over 100 characters, which get
    // no code.
    const QStringList longUses = textColumn(db, S("SELECT DISTINCT tr_upper(TRIM(CINSI)) FROM src.PARSEL WHERE length(TRIM(CINSI)) > 100"));
    // Codes are added in TR_NOCASE order of the upper-cased names, with an empty name list giving
    // no rows.
    db.execute(S("INSERT INTO main.KOD_NITELIK (ADI) SELECT u FROM (SELECT DISTINCT tr_upper(TRIM(CINSI)) AS u FROM src.PARSEL) "
                 "WHERE length(u) <= 100 ORDER BY u COLLATE TR_NOCASE"));
    // The staged NITELIK gets the same codes so the folder's table matches the project's.
    db.execute(S("INSERT INTO src.NITELIK (ID, ADI) SELECT ID, ADI FROM main.KOD_NITELIK ORDER BY ID"));
    // Each parcel gets the code of its trimmed, upper-cased CINSI; no match, as for an overlong
    // name, leaves NULL.
    db.execute(S("UPDATE src.PARSEL SET NITELIK = (SELECT MIN(k.ID) FROM main.KOD_NITELIK k WHERE k.ADI = tr_upper(TRIM(src.PARSEL.CINSI)))"));
    // Localities longer than 60 characters are collected for the warning and get no code.
    const QStringList longPlaces = textColumn(db, S("SELECT DISTINCT TRIM(MEVKII) FROM src.PARSEL WHERE length(TRIM(MEVKII)) > 60"));
    // One locality is added per trimmed name, each with MAH_KOY_ID 1. Unlike KOD_NITELIK,
    // SOKAK_MEVKI is not cleared first.
    db.execute(S("INSERT INTO main.SOKAK_MEVKI (ADI, MAH_KOY_ID) SELECT TRIM(MEVKII), 1 FROM src.PARSEL "
                 "WHERE %1 IS NOT NULL AND length(TRIM(MEVKII)) <= 60 GROUP BY TRIM(MEVKII) ORDER BY TRIM(MEVKII) COLLATE TR_NOCASE")
                   .arg(txt(S("MEVKII"))));
    // Every SOKAK_MEVKI row is copied, including ones that were there before this run.
    db.execute(S("INSERT INTO src.MEVKI (ID, ADI) SELECT ID, ADI FROM main.SOKAK_MEVKI ORDER BY ID"));
    // MIN picks the lowest id when a name occurs more than once.
    db.execute(S("UPDATE src.PARSEL SET MEVK = (SELECT MIN(s.ID) FROM main.SOKAK_MEVKI s WHERE s.ADI = TRIM(src.PARSEL.MEVKII))"));
    // One warning lists both overlong land uses and overlong localities.
    if (!longUses.isEmpty() || !longPlaces.isEmpty())
        sum.warnings << S("Projedeki alana sığmayan nitelik ya da mevki adları kod tablosuna alınmadı; bu parsellerin niteliği ya da "
                          "mevkii boş kaldı: %1.")
                            .arg(listed(longUses + longPlaces));
    scope.step();

    // The work area from the first parcel row.
    const QVariantList area = firstRow(db, S("SELECT %1, %2, %3, %4 FROM src.PARSEL ORDER BY rowid LIMIT 1")
                                               .arg(txt(S("IL")), txt(S("ILCE")), txt(S("KOY")), txt(S("MAH"))));
    // MAH is preferred for MAH_KOY, and KOY is used only when MAH is empty. txt makes blank values
    // NULL, and a NULL leaves its column unchanged. A value over 20 characters stops the import.
    if (!area.isEmpty()) {
        const QVariant mahKoy = !area[3].isNull() ? area[3] : area[2];
        const std::pair<const char *, QVariant> values[] = {{"IL", area[0]}, {"ILCE", area[1]}, {"MAH_KOY", mahKoy}};
        // YERLESIM gets a row with ID 1 only when it has none; the updates go to its lowest-ID
        // row.
        db.execute(S("INSERT INTO main.YERLESIM (ID) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM main.YERLESIM)"));
        for (const auto &[column, value] : values) {
            if (value.isNull())
                continue;
            if (value.toString().size() > 20)
                throw ImportError(S("PARSEL tablosundaki «%1» değeri 20 karakterden uzun: «%2». Aktarım yapılmadı.")
                                      .arg(QString::fromUtf8(column), value.toString()));
            db.execute(S("UPDATE main.YERLESIM SET %1 = ?1 WHERE ID = (SELECT MIN(ID) FROM main.YERLESIM)").arg(QString::fromUtf8(column)), {value});
        }
    }
    scope.step();

    // Parcels, each with the officials of its first GOREV row; a parcel
    // without one is kept without officials.
    db.execute(S("INSERT INTO main.PARSEL (CILT, SAYFA, ADA, PARSEL, PAFTA, YUZOLCUM, Ha, m, dm, NITELIK, SOKAK_MEVKI, HARC_ORANI, "
                 "HARCA_ESAS_DEGER, TUTAR, KAD_TEK1, MUHTAR, BKISI1, BKISI2, BKISI3) "
                 "SELECT %1, %2, %3, %4, %5, CAST(p.ALAN AS DOUBLE), %6, %7, %8, p.NITELIK, p.MEVK, CAST(p.ORAN AS DOUBLE), "
                 "CAST(p.ESAS_DEGER AS DOUBLE), CAST(p.TUTAR AS DOUBLE), g.AZ_TEK1, g.AZ_MUHTAR, g.AZ_BIL1, g.AZ_BIL2, g.AZ_BIL3 "
                 "FROM src.PARSEL p LEFT JOIN src.GOREV g ON g.rowid = (SELECT MIN(g2.rowid) FROM src.GOREV g2 "
                 "WHERE g2.ADA = p.ADA AND g2.PARSEL = p.PARSEL) ORDER BY p.rowid")
                   .arg(whole(S("p.CILT_NO")), whole(S("p.SAHIFE_NO")), whole(S("p.ADA")), whole(S("p.PARSEL")), txt(S("p.PAFTA")),
                        txt(S("p.HK")), txt(S("p.M2")), txt(S("p.DM2"))));
    // Area texts from the area wherever there is one, as every open does.
    {
        // Only new parcels with a numeric area are revisited, and their Ha, m and dm texts read
        // from PARSEL are overwritten by the ones derived from the area. A NULL area keeps the
        // texts as read.
        auto rd = db.prepare(S("SELECT ID, YUZOLCUM FROM main.PARSEL WHERE ID > ?1 AND typeof(YUZOLCUM) IN ('integer', 'real')"));
        rd.bind(1, lastParcel);
        auto wr = db.prepare(S("UPDATE main.PARSEL SET Ha = ?1, m = ?2, dm = ?3 WHERE ID = ?4"));
        while (rd.step()) {
            const data::AreaTexts t = data::areaTextsFromArea(rd.getDouble(1));
            // The statement is reset before rebinding so it can run once per parcel.
            wr.reset();
            wr.bind(1, t.ha).bind(2, t.m).bind(3, t.dm).bind(4, rd.getInt(0));
            wr.exec();
        }
    }
    // The page count is the number of parcel rows this run added.
    sum.pages = int(db.scalar(S("SELECT COUNT(*) FROM main.PARSEL WHERE ID > ?1"), {lastParcel}).toLongLong());
    scope.step();

    // Owners: every owner slot with an order number on every new parcel of its block and parcel.
    sum.owners = db.execute(S("INSERT INTO main.MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) "
                              "SELECT p.ID, ?2 + m.KISI_NR, (SELECT MIN(k.ID) FROM main.KOD_PAY k WHERE k.ADI = m.PAY), 1 "
                              "FROM src.MALIK_NEVA m INNER JOIN main.PARSEL p ON p.ADA = m.ADA AND p.PARSEL = m.PARSEL AND p.ID > ?1 "
                              "WHERE %1 ORDER BY p.ID, m.KAYNAK, m.SATIR, m.SLOT")
                                .arg(owner),
                            {lastParcel, base});
    // These owners' person rows were already made, because NEVA_KISI was built from every owner
    // row whether or not its parcel exists.
    const qint64 homeless = db.scalar(S("SELECT COUNT(*) FROM src.MALIK_NEVA m WHERE %1 AND NOT EXISTS (SELECT 1 FROM main.PARSEL p "
                                        "WHERE p.ADA = m.ADA AND p.PARSEL = m.PARSEL AND p.ID > ?1)")
                                          .arg(owner),
                                      {lastParcel})
                                .toLongLong();
    if (homeless > 0)
        sum.warnings << S("MALIK tablosunda parseli PARSEL tablosunda olmayan %1 malik var; bunlar malik olarak yazılmadı "
                          "(kişi kayıtları oluşturuldu).")
                            .arg(homeless);
    scope.step();

    // Acquisition texts of the parcels found.
    const QString parcelOf = S("(SELECT MIN(p.ID) FROM main.PARSEL p WHERE p.ADA = %1 AND p.PARSEL = %2 AND p.ID > ?1)");
    // The EDINME text fills both columns, and a row whose parcel is not found is skipped.
    db.execute(S("INSERT INTO main.PARSEL_TUTANAK (PARSEL_ID, EDNMEMO, EDINIM) SELECT %1, e.EDINME, e.EDINME FROM src.EDINME e "
                 "WHERE %1 IS NOT NULL ORDER BY e.rowid")
                   .arg(parcelOf.arg(whole(S("e.ADA")), whole(S("e.PARSEL")))),
               {lastParcel});
    // ?1 is written out as lastParcel's number here because textColumn binds no parameters. A row
    // without TASDIK_NO is listed as an empty text.
    const QStringList lostTexts = textColumn(db, S("SELECT COALESCE(CAST(e.TASDIK_NO AS TEXT), '') FROM src.EDINME e WHERE %1 IS NULL "
                                                   "ORDER BY e.rowid")
                                                     .arg(parcelOf.arg(whole(S("e.ADA")), whole(S("e.PARSEL")))
                                                              .replace(S("?1"), QString::number(lastParcel))));
    if (!lostTexts.isEmpty())
        sum.warnings << S("Parseli bulunamayan edinme metinleri aktarılmadı (tasdik no): %1.").arg(listed(lostTexts));
    scope.step();

    // Rights, annotations and declarations: one row per pairing that holds any.
    sum.rights = db.execute(S("INSERT INTO main.HAKLAR (PARSEL_ID, BEYANLAR, SERH, HAKLAR) SELECT %1, h.BEYAN, h.SERH, h.HAK "
                              "FROM src.NEVA_HAK h WHERE %1 IS NOT NULL AND (h.BEYAN IS NOT NULL OR h.SERH IS NOT NULL OR h.HAK IS NOT NULL) "
                              "ORDER BY h.SIRA, h.K")
                                .arg(parcelOf.arg(S("h.ADA"), S("h.PARSEL"))),
                            {lastParcel});
    // The same parcel and text conditions count the pairings that were left out.
    const qint64 lostRights = db.scalar(S("SELECT COUNT(*) FROM src.NEVA_HAK h WHERE %1 IS NULL "
                                          "AND (h.BEYAN IS NOT NULL OR h.SERH IS NOT NULL OR h.HAK IS NOT NULL)")
                                            .arg(parcelOf.arg(S("h.ADA"), S("h.PARSEL"))),
                                        {lastParcel})
                                  .toLongLong();
    if (lostRights > 0)
        sum.warnings << S("Parseli bulunamayan %1 beyan/şerh/hak kaydı aktarılmadı.").arg(lostRights);
    scope.step();
    // Added only after every step has run.
    sum.messages << S("Aktarım Tamamlandı");
}

// The minutes side is filled only in a project without parcels and owners:
// the reader replaces the land-use and share codes those rows point to.
void requireEmptyMinutes(db::Db &db)
{
    QStringList filled;
    // Both tables are counted so the message can name each non-empty one.
    for (const char *t : {"PARSEL", "MALIK"}) {
        const qint64 rows = db.scalar(S("SELECT COUNT(*) FROM main.%1").arg(QString::fromUtf8(t))).toLongLong();
        if (rows > 0)
            filled << S("%1 tablosunda %2 kayıt").arg(QString::fromUtf8(t)).arg(rows);
    }
    // Each non-empty table is named with its count, for example 'PARSEL tablosunda 3 kayıt', and
    // the import stops before prepare runs.
    if (!filled.isEmpty())
        throw ImportError(S("NEVA verisi yalnızca parseli ve maliki olmayan bir projeye aktarılabilir; bu projede %1 var. "
                            "Projede hiçbir değişiklik yapılmadı.")
                              .arg(filled.join(S(", "))));
}

// ---- "Kütüğe Aktar" --------------------------------------------------------------------

void importNevaKutuk(db::Db &db, const ImportRequest &, ImportSummary &sum, Progress &progress)
{
    // The primary key on (ADA, PARSEL), together with INSERT OR IGNORE, keeps the first page of a
    // block/parcel for its owners and rights.
    db.executeScript(S("DROP TABLE IF EXISTS temp.az_neva_sayfa; "
                       "CREATE TEMP TABLE az_neva_sayfa (ADA INTEGER, PARSEL INTEGER, ANAHTAR INTEGER, PRIMARY KEY (ADA, PARSEL));"));
    // One PARSEL row as read, with volume, page, block and parcel already whole numbers.
    struct Row {
        QVariant cilt, sayfa, ada, parsel, pafta, alan, hk, m2, dm2, cinsi, mevkii, koy, mah;
    };
    std::vector<Row> rows;
    {
        // Rows without a page number are left out. The rest sort by volume, page and rowid as
        // whole numbers, so page 10 follows page 9.
        auto st = db.prepare(S("SELECT %1, %2, %3, %4, PAFTA, CAST(ALAN AS DOUBLE), %5, %6, %7, CINSI, MEVKII, KOY, MAH FROM src.PARSEL "
                               "WHERE %8 IS NOT NULL ORDER BY %1, %2, rowid")
                                 .arg(whole(S("CILT_NO")), whole(S("SAHIFE_NO")), whole(S("ADA")), whole(S("PARSEL")), txt(S("HK")),
                                      txt(S("M2")), txt(S("DM2")), txt(S("SAHIFE_NO"))));
        while (st.step())
            rows.push_back({st.value(0), st.value(1), st.value(2), st.value(3), st.value(4), st.value(5), st.value(6), st.value(7),
                            st.value(8), st.value(9), st.value(10), st.value(11), st.value(12)});
    }
    // ID and PARSEL_ID both take the running number r.
    auto page = db.prepare(S("INSERT INTO main.KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, PAFTA, YUZOLCUM, Ha, m, dm, NITELIK, "
                             "MEVKII, KOY, MAH) VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"));
    // A separator row has the next running number as ID and kutuk::kVolumeSeparator as PARSEL_ID.
    auto separator = db.prepare(S("INSERT INTO main.KUTUK_B (ID, PARSEL_ID) VALUES (?1, ?2)"));
    auto remember = db.prepare(S("INSERT OR IGNORE INTO temp.az_neva_sayfa (ADA, PARSEL, ANAHTAR) VALUES (?1, ?2, ?3)"));
    ProgressScope scope(progress, S("Bilgiler Düzenleniyor Lütfen Bekleyiniz!!!"), int(rows.size()));
    // Running numbers start at 1 and rise by one per page, plus gaps and separators.
    qint64 r = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &p = rows[i];
        // A running number that kutuk::isSentinel flags stops the import, naming the parcel that
        // would have taken it.
        if (kutuk::isSentinel(r))
            throw ImportError(S("Sayfa sıra numarası %1 kütüğün sabit sayfa numaralarından birine denk geliyor (%2/%3 parseli); "
                                "aktarım yapılmadı.")
                                  .arg(r)
                                  .arg(p.ada.toString(), p.parsel.toString()));
        page.reset();
        page.bind(1, r).bind(2, p.cilt).bind(3, p.sayfa).bind(4, p.ada).bind(5, p.parsel).bind(6, p.pafta).bind(7, p.alan);
        page.bind(8, p.hk).bind(9, p.m2).bind(10, p.dm2).bind(11, p.cinsi).bind(12, p.mevkii).bind(13, p.koy).bind(14, p.mah);
        page.exec();
        ++sum.pages;
        remember.reset();
        remember.bind(1, p.ada).bind(2, p.parsel).bind(3, r);
        remember.exec();
        scope.step();
        // The last row needs no look-ahead, so the loop ends before advancing r.
        if (i + 1 == rows.size())
            break;
        const Row &next = rows[i + 1];
        // A skipped page number leaves one running number free, however long the gap.
        if (next.sayfa.toLongLong() > p.sayfa.toLongLong() + 1)
            ++r;
        // A new volume spends one number on its separator. With the last page of volume 1 at 10,
        // the separator is 11 and volume 2's first page is 12.
        if (next.cilt != p.cilt) {
            ++r;
            separator.reset();
            separator.bind(1, r).bind(2, kutuk::kVolumeSeparator);
            separator.exec();
            ++sum.separators;
        }
        ++r;
    }

    // Owners of MALIK and MALIK1 on their parcel's page, in slot order; a
    // slot without an order number is no owner.
    const QString owner = txt(S("m.SIRA_NO")) + S(" IS NOT NULL");
    // Owners of both tables go onto their block/parcel's page. HANEKUTUK joins CILT and SAYFA,
    // each '.' when empty, so it reads like '12/34' or './.'. PAY, UYRUK and NUF_KAY_YER become
    // '.' when empty.
    sum.owners = db.execute(S("INSERT INTO main.MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, PAY, UYRUK, NUF_KAY_YER, HANEKUTUK, DOGUM_TRH, "
                              "CINSIYET, YAKINLIK) SELECT s.ANAHTAR, m.AD, m.SOYAD, m.BABAAD, COALESCE(m.PAY, '.'), COALESCE(m.UYRUK, '.'), "
                              "COALESCE(m.NUF_KAY_YER, '.'), m.CILT || '/' || m.SAYFA, m.DOGUM_TRH, m.CINSIYET, m.YAKINLIK "
                              "FROM src.MALIK_NEVA m INNER JOIN temp.az_neva_sayfa s ON s.ADA = m.ADA AND s.PARSEL = m.PARSEL "
                              "WHERE m.ADA IS NOT NULL AND %1 ORDER BY m.KAYNAK, m.SATIR, m.SLOT")
                                .arg(owner));
    // Each block/parcel whose owners found no page is listed once, as block/parcel text.
    const QStringList homeless = textColumn(db, S("SELECT DISTINCT CAST(m.ADA AS TEXT) || '/' || COALESCE(CAST(m.PARSEL AS TEXT), '') "
                                                  "FROM src.MALIK_NEVA m WHERE %1 AND NOT EXISTS (SELECT 1 FROM temp.az_neva_sayfa s "
                                                  "WHERE s.ADA = m.ADA AND s.PARSEL = m.PARSEL) ORDER BY m.KAYNAK, m.SATIR")
                                                    .arg(owner));
    if (!homeless.isEmpty())
        sum.warnings << S("Şu parsellerin kütük sayfası yok (PARSEL tablosunda sayfa numarası yok); malikleri kütüğe yazılmadı: %1.")
                            .arg(listed(homeless));

    // Rights: the six slots of every pairing, each slot holding anything one row.
    QStringList slotRows;
    // Makes one row per slot per pairing, carrying the pairing's order, its pairing number and the
    // slot number.
    for (int k = 1; k <= 6; ++k)
        slotRows << S("SELECT s.ANAHTAR AS id, h.SIRA AS o, h.K AS n, %1 AS k, h.b%1 AS b, h.s%1 AS sr, h.h%1 AS hk FROM src.NEVA_HAK h "
                      "INNER JOIN temp.az_neva_sayfa s ON s.ADA = h.ADA AND s.PARSEL = h.PARSEL")
                        .arg(k);
    // Ordering by o, n and k writes all of a pairing's filled slots before the next pairing. Each
    // slot holding any text becomes one KUTUK_HAKLAR row.
    sum.rights = db.execute(S("INSERT INTO main.KUTUK_HAKLAR (PARSEL_ID, HAKLAR, SERH, BEYANLAR) SELECT id, hk, sr, b FROM (%1) "
                              "WHERE b IS NOT NULL OR sr IS NOT NULL OR hk IS NOT NULL ORDER BY o, n, k")
                                .arg(slotRows.join(S(" UNION ALL "))));
    // The count below is of pairings, not slots: a pairing with any filled slot and no page counts
    // once.
    QStringList anySlot;
    for (int k = 1; k <= 6; ++k)
        anySlot << S("h.b%1 IS NOT NULL OR h.s%1 IS NOT NULL OR h.h%1 IS NOT NULL").arg(k);
    const qint64 lostRights = db.scalar(S("SELECT COUNT(*) FROM src.NEVA_HAK h WHERE (%1) AND NOT EXISTS (SELECT 1 FROM temp.az_neva_sayfa s "
                                          "WHERE s.ADA = h.ADA AND s.PARSEL = h.PARSEL)")
                                            .arg(anySlot.join(S(" OR "))))
                                  .toLongLong();
    if (lostRights > 0)
        sum.warnings << S("Kütük sayfası bulunamayan %1 beyan/şerh/hak kaydı aktarılmadı.").arg(lostRights);
    // The page map is needed only for the joins above.
    db.execute(S("DROP TABLE IF EXISTS temp.az_neva_sayfa"));

    // Runs after every owner is in MALIK_B.
    kutuk::composeOwnerLines(db);
    // Mortgages are not read: the user is told that there are some.
    if (db.hasTable(S("REHINLER"), kSourceSchema) && db.hasColumn(S("REHINLER"), S("HARF"), kSourceSchema)
        && db.scalar(S("SELECT EXISTS (SELECT 1 FROM src.REHINLER WHERE %1 IS NOT NULL)").arg(txt(S("HARF")))).toLongLong() != 0)
        sum.messages << S("Rehin var");
    // Added after every step has run.
    sum.messages << S("Aktarım Tamamlandı!!!");
}

// ---- writing back into the folder -------------------------------------------------------

std::vector<QList<QVariant>> stagedRows(db::Db &st, const QString &table, const QStringList &columns)
{
    // The listed columns of every staged row, in rowid order.
    std::vector<QList<QVariant>> out;
    QStringList quoted;
    for (const QString &c : columns)
        quoted << q(c);
    auto s = st.prepare(S("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(S(", ")), q(table)));
    while (s.step()) {
        QList<QVariant> row;
        for (int i = 0; i < columns.size(); ++i)
            row << s.value(i);
        out.push_back(std::move(row));
    }
    return out;
}

// Runs after the import was committed. A missing folder or table, or a staging or database error,
// becomes a warning and leaves the project as imported.
void writeBackNeva(const QString &staged, const QString &folder, const ImportRequest &request, ImportSummary &sum)
{
    const bool kutuk = request.format == Format::NevaKutuk;
    try {
        // A source that is not a folder has no .DBF files to update.
        if (!QFileInfo(folder).isDir())
            throw foreign::StageError(S("Kaynak bir klasör değil."));
        // Read-only, because the staged copy is only read here.
        db::Db st(staged, db::Db::Mode::ReadOnly);
        QList<foreign::DbfTableUpdate> updates;
        // A required table missing from the folder stops the whole write-back with a StageError,
        // which becomes the warning below.
        auto table = [&](const QString &name) {
            const QString path = foreign::findDbfTable(folder, name);
            if (path.isEmpty())
                throw foreign::StageError(S("%1.DBF klasörde yok.").arg(name));
            return path;
        };
        const std::pair<const char *, const char *> joined[] = {{"BEYANLAR", "BEYAN"}, {"SERHLER", "SERH"}, {"HAKLAR", "HAK"}};
        // Both readers write the joined texts back as 254-character C fields.
        for (const auto &[t, c] : joined)
            updates << foreign::DbfTableUpdate{table(QString::fromUtf8(t)), {{QString::fromUtf8(c), 'C', 254, 0}}, stagedRows(st, QString::fromUtf8(t), {QString::fromUtf8(c)}), {}};
        if (!kutuk) {
            // PARSEL gets the land-use and locality numbers plus the '.'-filled CINSI and MEVKII.
            const QString parsel = table(S("PARSEL"));
            updates << foreign::DbfTableUpdate{parsel,
                                               {{S("NITELIK"), 'N', 11, 0}, {S("MEVK"), 'N', 11, 0}, {S("CINSI"), 'C', 254, 0},
                                                {S("MEVKII"), 'C', 254, 0}},
                                               stagedRows(st, S("PARSEL"), {S("NITELIK"), S("MEVK"), S("CINSI"), S("MEVKII")}),
                                               {}};
            // GOREV's official columns get the person numbers as text where a name was matched,
            // and the name otherwise.
            updates << foreign::DbfTableUpdate{
                table(S("GOREV")),
                {{S("TEK1"), 'C', 254, 0}, {S("MUHTAR"), 'C', 254, 0}, {S("BIL1"), 'C', 254, 0}, {S("BIL2"), 'C', 254, 0}, {S("BIL3"), 'C', 254, 0}},
                stagedRows(st, S("GOREV"), {S("TEK1"), S("MUHTAR"), S("BIL1"), S("BIL2"), S("BIL3")}),
                {}};
            // NITELIK and MEVKI default to a new file name in the folder when missing, and they
            // are written with replace set.
            for (const char *t : {"NITELIK", "MEVKI"}) {
                QString path = foreign::findDbfTable(folder, QString::fromUtf8(t));
                if (path.isEmpty())
                    path = QDir(folder).filePath(QString::fromUtf8(t) + S(".DBF"));
                foreign::DbfTableUpdate u{path, {{S("ID"), 'N', 11, 0}, {S("ADI"), 'C', 250, 0}}, stagedRows(st, QString::fromUtf8(t), {S("ID"), S("ADI")}), parsel};
                u.replace = true;
                updates << u;
            }
        }
        // The staged database is closed before the .DBF files are written.
        st.close();
        // The code page comes from the global settings.
        foreign::writeDbfUpdates(updates, foreign::jet3CodePage(Settings::global()));
    } catch (const foreign::StageError &e) {
        sum.warnings << S("Aktarım tamamlandı, ancak NEVA klasöründeki tablolar güncellenemedi: %1").arg(e.message());
    } catch (const db::DbError &e) {
        sum.warnings << S("Aktarım tamamlandı, ancak NEVA klasöründeki tablolar güncellenemedi: %1").arg(e.message());
    }
}

} // namespace

// Assembles the reader for one format. Only the minutes reader gets a preflight, only the register
// reader sets fillsRegister, and both share prepare and writeBack.
Reader nevaReader(Format which)
{
    const bool kutuk = which == Format::NevaKutuk;
    Reader r;
    r.title = kutuk ? S("NEVA Verisini Kütüğe Aktar") : S("NEVA Verisini Aktar");
    r.kindName = kKind;
    r.needs = nevaTables(kutuk);
    r.fillsRegister = kutuk;
    if (!kutuk)
        r.preflight = requireEmptyMinutes;
    r.prepare = prepareNeva;
    r.import = kutuk ? importNevaKutuk : importNeva;
    r.writeBack = writeBackNeva;
    return r;
}

#undef S

} // namespace az::imports
