// Land-registry report tables produced with ArcGIS (KutukRapor…): every page
// row of size 1 (Boyut = 1) is a register page whose page reference is both
// its running number and its key; owners from the share table (persons and
// legal entities); declarations, annotations and obligations and the
// mortgages from their numbered slots, one row per filled slot. Every page
// shows its own rights; no blank pages and no hectare texts are added.
#include "imports/Readers.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "register/OwnerLines.h"
#include "register/RegisterPages.h"

namespace az::imports {

namespace {

#define S QStringLiteral

// Builds numbered column names, e.g. numbered("Nitelik", 3) gives Nitelik1, Nitelik2, Nitelik3; n
// of 0 or less gives an empty list.
QStringList numbered(const QString &prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << prefix + QString::number(i);
    return out;
}

// Lists every table and column the source must provide, each keyed by its first column. A mortgage
// slot k is spread over three tables: its letter, place, creditor and amount are in
// KutukRaporRehin, its interest, degree, term and date in KutukRaporRehin1, and its journal number
// and remarks in KutukRaporRehin2.
QList<SourceTable> arcTables()
{
    QStringList rehin = {S("TasinmazSayfaRef")}, rehin1 = {S("TasinmazSayfaRef")}, rehin2 = {S("TasinmazSayfaRef")};
    // With 30 slots, KutukRaporRehin and KutukRaporRehin1 need 121 columns each and
    // KutukRaporRehin2 needs 61.
    for (int n = 1; n <= 30; ++n) {
        const QString k = QString::number(n);
        rehin << S("Harf") + k << S("RehinMah") + k << S("Alacakli") + k << S("AlacakMiktari") + k;
        rehin1 << S("Faiz") + k << S("Derece") + k << S("Muddet") + k << S("KayitTarihi") + k;
        rehin2 << S("YevmiyeNo") + k << S("Dusunceler") + k;
    }
    return {
        {S("KutukRaporAna"), {S("TasinmazSayfaRef"), S("CiltNo"), S("SayfaNo"), S("AdaNo"), S("ParselNo"), S("PaftaNo"),
                              S("YuzolcumH"), S("YuzolcumM"), S("YuzolcumDM"), S("Mevkii"), S("Koy"), S("Mahalle"), S("Boyut")}},
        {S("KutukRaporNitelik"), QStringList{S("TasinmazSayfaRef"), S("Boyut")} + numbered(S("Nitelik"), 6)},
        {S("Tasinmaz"), {S("ID"), S("AdaNo"), S("ParselNo"), S("TescilTarih")}},
        {S("TasinmazHisse"), {S("TasinmazRef"), S("MalikRef"), S("MalikTip"), S("Pay"), S("Payda")}},
        {S("Kisiler"), {S("ID"), S("Adi"), S("Soyadi"), S("BabaAdi"), S("Cinsiyet")}},
        {S("TuzelKisiler"), {S("ID"), S("Adi")}},
        {S("KutukRaporBeyan"), QStringList{S("TasinmazSayfaRef"), S("Boyut")} + numbered(S("Beyan"), 18)},
        {S("KutukRaporSerh"), QStringList{S("TasinmazSayfaRef"), S("Boyut")} + numbered(S("Serh"), 30)},
        {S("KutukRaporIrtifak"), QStringList{S("TasinmazSayfaRef"), S("Boyut")} + numbered(S("Mukellefiyet"), 30)},
        {S("KutukRaporRehin"), rehin},
        {S("KutukRaporRehin1"), rehin1},
        {S("KutukRaporRehin2"), rehin2},
    };
}

// Both checks look only at Boyut = 1 rows, the ones the import turns into pages. MIN picks the
// smallest offending reference for the message and yields NULL when none exists.
void prepareArcGis(db::Db &st, const ImportRequest &)
{
    // A page reference equal to a fixed page number would print as a blank
    // page or a separator; two rows of one reference would be one page twice.
    const QVariant clash = st.scalar(S("SELECT MIN(TasinmazSayfaRef) FROM KutukRaporAna WHERE Boyut = 1 "
                                       "AND TasinmazSayfaRef IN (66666, 88888, 99999, 999999)"));
    if (!clash.isNull())
        throw ImportError(S("Sayfa numarası %1 kütüğün sabit sayfa numaralarından biri; aktarılamaz.").arg(clash.toLongLong()));
    // When several references repeat, only the smallest is reported; no duplicate gives no row and
    // so a null QVariant.
    const QVariant twice = st.scalar(S("SELECT TasinmazSayfaRef FROM KutukRaporAna WHERE Boyut = 1 "
                                       "GROUP BY TasinmazSayfaRef HAVING COUNT(*) > 1 ORDER BY TasinmazSayfaRef LIMIT 1"));
    if (!twice.isNull())
        throw ImportError(S("Sayfa numarası %1 kaynakta birden çok kez geçiyor; aktarılamaz.").arg(twice.toLongLong()));
}

// A slot's text, or NULL when it is empty.
QString slot(const QString &column)
{
    // TRIM lets a slot holding only spaces count as empty, and a NULL slot stays NULL.
    return S("NULLIF(TRIM(%1), '')").arg(column);
}

void importArcGis(db::Db &db, ImportSummary &sum, Progress &progress)
{
    ProgressScope scope(progress, S("BÜYÜK TAPU SAYFALARI DÜZENLENİYOR"), 5);
    QStringList use;
    // In SQLite, || with a NULL operand yields NULL, so each part is COALESCEd. Parts are joined
    // with no separator: 'TARLA' followed by five NULLs gives 'TARLA'.
    for (int n = 1; n <= 6; ++n)
        use << S("COALESCE(n.Nitelik%1, '')").arg(n);
    // The page reference becomes both ID and PARSEL_ID. The inner join means a page without a
    // Boyut = 1 row in KutukRaporNitelik is not imported at all.
    sum.pages = db.execute(S("INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, PAFTA, Ha, m, dm, MEVKII, NITELIK, KOY, MAH) "
                             "SELECT a.TasinmazSayfaRef, a.TasinmazSayfaRef, a.CiltNo, a.SayfaNo, a.AdaNo, a.ParselNo, a.PaftaNo, "
                             "a.YuzolcumH, a.YuzolcumM, a.YuzolcumDM, a.Mevkii, %1, a.Koy, a.Mahalle "
                             "FROM src.KutukRaporAna a JOIN src.KutukRaporNitelik n ON a.TasinmazSayfaRef = n.TasinmazSayfaRef "
                             "WHERE a.Boyut = 1 AND n.Boyut = 1 ORDER BY a.TasinmazSayfaRef")
                               .arg(use.join(S(" || "))));
    scope.step();
    // Builds the share text from numerator and denominator, e.g. 1 and 2 give "1/2".
    const QString share = S("CAST(h.Pay AS TEXT) || '/' || CAST(h.Payda AS TEXT)");
    // Persons (MalikTip 1) reach a page through block and parcel number via Tasinmaz, not through
    // the page reference. Cinsiyet is stored in YAKINLIK for the mapping below, and ordering by
    // share rowid keeps the source's owner order within a page.
    sum.owners = db.execute(S("INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, PAY, YAKINLIK) "
                              "SELECT a.TasinmazSayfaRef, k.Adi, k.Soyadi, k.BabaAdi, %1, k.Cinsiyet "
                              "FROM src.KutukRaporAna a JOIN src.Tasinmaz t ON t.AdaNo = a.AdaNo AND t.ParselNo = a.ParselNo "
                              "JOIN src.TasinmazHisse h ON h.TasinmazRef = t.ID JOIN src.Kisiler k ON k.ID = h.MalikRef "
                              "WHERE h.MalikTip = 1 AND a.Boyut = 1 ORDER BY a.TasinmazSayfaRef, h.rowid")
                                .arg(share));
    // Legal entities (MalikTip 2) take only a name and a share; their YAKINLIK stays NULL.
    sum.owners += db.execute(S("INSERT INTO MALIK_B (KUTUK_ID, PAY, AD) "
                               "SELECT a.TasinmazSayfaRef, %1, k.Adi "
                               "FROM src.KutukRaporAna a JOIN src.Tasinmaz t ON t.AdaNo = a.AdaNo AND t.ParselNo = a.ParselNo "
                               "JOIN src.TasinmazHisse h ON h.TasinmazRef = t.ID JOIN src.TuzelKisiler k ON k.ID = h.MalikRef "
                               "WHERE h.MalikTip = 2 AND a.Boyut = 1 ORDER BY a.TasinmazSayfaRef, h.rowid")
                                 .arg(share));
    // Each page takes the converted date of the first Tasinmaz row (lowest rowid) with the same
    // block and parcel. The EXISTS guard leaves pages without a match untouched instead of setting
    // them to NULL.
    db.execute(S("UPDATE KUTUK_B SET EDN_TRH = (SELECT %1 FROM src.Tasinmaz t WHERE t.AdaNo = KUTUK_B.ADA "
                 "AND t.ParselNo = KUTUK_B.PARSEL ORDER BY t.rowid LIMIT 1) "
                 "WHERE EXISTS (SELECT 1 FROM src.Tasinmaz t WHERE t.AdaNo = KUTUK_B.ADA AND t.ParselNo = KUTUK_B.PARSEL)")
                   .arg(legacyDateSql(S("t.TescilTarih"))));
    // A whole share "1/1" is written as TAM.
    db.execute(S("UPDATE MALIK_B SET PAY = 'TAM' WHERE PAY = '1/1'"));
    // TRIM lets ' 1' match as well; any other value, and NULL, is kept as it is.
    db.execute(S("UPDATE MALIK_B SET YAKINLIK = CASE TRIM(YAKINLIK) WHEN '1' THEN 'Oğlu' WHEN '2' THEN 'Kızı' ELSE YAKINLIK END"));
    // Runs after the share and kinship rewrites above, so it works on the finished owner rows.
    kutuk::composeOwnerLines(db);
    scope.step();
    sum.messages << S("Tablolar Düzenlendi");

    // One row per page and filled slot; declarations have 18 slots.
    QStringList rights;
    // Builds one SELECT per slot number, joined later with UNION ALL, so each page yields 30
    // candidate rows. Left joins let a page missing one of the three tables still contribute the
    // others.
    for (int n = 1; n <= 30; ++n) {
        // Declarations have only 18 slots, so slots 19 to 30 contribute NULL.
        const QString beyan = n <= 18 ? slot(S("b.Beyan%1").arg(n)) : S("NULL");
        const QString serh = slot(S("s.Serh%1").arg(n));
        const QString hak = slot(S("i.Mukellefiyet%1").arg(n));
        // The first arg() replaces every %1 with the slot number; the second then fills %2, %3 and
        // %4, now the lowest placeholders left.
        rights << S("SELECT a.TasinmazSayfaRef AS ref, %1 AS slot, %2 AS beyan, %3 AS serh, %4 AS hak "
                    "FROM src.KutukRaporAna a "
                    "LEFT JOIN src.KutukRaporBeyan b ON b.TasinmazSayfaRef = a.TasinmazSayfaRef AND b.Boyut = 1 "
                    "LEFT JOIN src.KutukRaporSerh s ON s.TasinmazSayfaRef = a.TasinmazSayfaRef AND s.Boyut = 1 "
                    "LEFT JOIN src.KutukRaporIrtifak i ON i.TasinmazSayfaRef = a.TasinmazSayfaRef AND i.Boyut = 1 "
                    "WHERE a.Boyut = 1")
                      .arg(n)
                      .arg(beyan, serh, hak);
    }
    // Beyan, serh and hak with the same slot number share one row. If page 7 has Beyan1, Serh1 and
    // Serh2 filled, it gets two rows: slot 1 with a declaration and an annotation, and slot 2 with
    // an annotation only. Ordering by ref, then slot, keeps the source's slot order.
    sum.rights = db.execute(S("INSERT INTO KUTUK_HAKLAR (PARSEL_ID, BEYANLAR, SERH, HAKLAR) "
                              "SELECT ref, beyan, serh, hak FROM (%1) WHERE beyan IS NOT NULL OR serh IS NOT NULL OR hak IS NOT NULL "
                              "ORDER BY ref, slot")
                                .arg(rights.join(S(" UNION ALL "))));
    scope.step();
    sum.messages << S("SERHLER vb Düzenlendi");

    QStringList mortgages;
    for (int n = 1; n <= 30; ++n) {
        // Every %1 in the template takes the same slot number. A page with no KutukRaporRehin row
        // yields nothing, and only slots whose letter is non-blank are kept.
        mortgages << S("SELECT a.TasinmazSayfaRef AS ref, %1 AS slot, r.Harf%1 AS harf, r.RehinMah%1 AS mah, r.Alacakli%1 AS kisi, "
                       "r.AlacakMiktari%1 AS borc, r1.Faiz%1 AS faiz, r1.Derece%1 AS derece, r1.Muddet%1 AS muddet, "
                       "%2 AS trh, r2.YevmiyeNo%1 AS no, r2.Dusunceler%1 AS dus "
                       "FROM src.KutukRaporAna a JOIN src.KutukRaporRehin r ON r.TasinmazSayfaRef = a.TasinmazSayfaRef "
                       "LEFT JOIN src.KutukRaporRehin1 r1 ON r1.TasinmazSayfaRef = a.TasinmazSayfaRef "
                       "LEFT JOIN src.KutukRaporRehin2 r2 ON r2.TasinmazSayfaRef = a.TasinmazSayfaRef "
                       "WHERE a.Boyut = 1 AND TRIM(COALESCE(r.Harf%1, '')) <> ''")
                           .arg(n)
                           .arg(legacyDateSql(S("r1.KayitTarihi%1").arg(n)));
    }
    // Mortgages are inserted in page order and, within a page, in slot order.
    sum.mortgages = db.execute(S("INSERT INTO KUTUK_REHINLER (PARSEL_ID, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, "
                                 "KAYIT_TRH, KAYIT_NO, DUSUNCELER) "
                                 "SELECT ref, harf, mah, kisi, borc, faiz, derece, muddet, trh, no, dus FROM (%1) ORDER BY ref, slot")
                                   .arg(mortgages.join(S(" UNION ALL "))));
    // Every page shows its own rights and mortgages.
    db.execute(S("UPDATE KUTUK_B SET K_PARSEL_ID = PARSEL_ID"));
    scope.step();
    sum.messages << S("Aktarım Tamamlandı!!!");
}

} // namespace

// The import lambda drops the ImportRequest, which importArcGis does not use. prepareArcGis
// queries KutukRaporAna without a schema prefix on the handle it receives, while importArcGis
// reads every source table through the src schema.
Reader arcGisReader()
{
    Reader r;
    r.title = S("ArcGis Verisini Kütüğe Yaz");
    r.kindName = S("ArcGIS");
    r.sourceExtension = S("mdb");
    r.needs = arcTables();
    r.prepare = prepareArcGis;
    r.import = [](db::Db &db, const ImportRequest &, ImportSummary &sum, Progress &progress) { importArcGis(db, sum, progress); };
    return r;
}

#undef S

} // namespace az::imports
