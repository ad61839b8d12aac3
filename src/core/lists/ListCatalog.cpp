/*
 * Holds the fixed catalog of list screens plus the SQL and grid columns of the per-person views
 * opened from them. buildCatalog runs once, behind the function-local static in listCatalog.
 * findList (key, any letter case) and listForAction (exact action) search that catalog and return
 * pointers into it. The query builders leave parameters such as :KISI_ID, :KISIID and ?1 for the
 * caller to bind. findPerson and findParcel turn filled search boxes into one locate call on an
 * open RecordSet.
 */
#include "lists/ListCatalog.h"

#include "data/RecordSet.h"
#include "db/Db.h"

namespace az::lists {

namespace {

using data::GridColumn;

// Number pattern for areas and amounts: grouped thousands and two decimals.
const QString kArea = QStringLiteral("#,0.00");

// Every column made here is read-only. The pattern and width stay empty and 0 unless given.
GridColumn col(const char *field, const char *title, const QString &pattern = {}, int width = 0)
{
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.title = QString::fromUtf8(title);
    c.numberPattern = pattern;
    c.widthChars = width;
    c.readOnly = true;
    return c;
}

// Code names are resolved with outer joins, so a parcel whose code is empty or
// unknown is still listed (with an empty name).
const char *kCodeJoins = R"sql(
    LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK
    LEFT JOIN SOKAK_MEVKI ON SOKAK_MEVKI.ID = PARSEL.SOKAK_MEVKI
    LEFT JOIN KOD_TESPIT ON KOD_TESPIT.ID = PARSEL.TESPIT
    LEFT JOIN KOD_EDINIM ON KOD_EDINIM.ID = PARSEL.EDINIM)sql";

// kCodeJoins starts with a line break, so head can end right after its last join. The four outer
// joins let the head select KOD_NITELIK, SOKAK_MEVKI, KOD_TESPIT and KOD_EDINIM names.
QString withJoins(const char *head, const char *tail)
{
    return QString::fromUtf8(head) + QString::fromUtf8(kCodeJoins) + QString::fromUtf8(tail);
}

// Catalog order matters: findList and listForAction return the first match, and several entries
// share an action.
QList<ListDef> buildCatalog()
{
    QList<ListDef> l;
    const auto S = [](const char *s) { return QString::fromUtf8(s); };

    // Turkish case-insensitive collation sorts by surname, name and father's name. KISI_ID ends
    // the order, so people with equal names keep a fixed order.
    l << ListDef{S("malik"), S("ListeMalik"), S("Malik Listesi"),
                 S("SELECT KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH FROM LISTE_MALIK "
                   "ORDER BY SOYAD COLLATE TR_NOCASE, AD COLLATE TR_NOCASE, BABAAD COLLATE TR_NOCASE, KISI_ID"),
                 personColumns(), Finder::Person, {}, S("parseli olan kişiler")};

    // Shares its SQL and columns with allOwnersSql and allOwnersColumns.
    l << ListDef{S("malik-parselleri"), S("ListeMalik"), S("Malik Listesi"), allOwnersSql(), allOwnersColumns(),
                 Finder::Person, S("TUM_MALIKLER"), S("bütün maliklerin parselleri (Tüm Malikler)")};

    // KISI_ID and PARSEL_ID are selected but get no grid column. PARSEL_ID also breaks ties
    // between parcels entered with equal numbers.
    l << ListDef{S("hisseli"), S("ListeHisse"), S("Hisseli Malikler Listesi"),
                 S("SELECT ADA, PARSEL, PAFTA, NITELIK, MEVKII, AD, SOYAD, BABAAD, DOGUM_TRH, PAY, YUZOLCUM, "
                   "KISI_ID, PARSEL_ID FROM LISTE_HISSE ORDER BY ADA, PARSEL, PARSEL_ID"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("NITELIK", "Nitelik"),
                  col("MEVKII", "Mevkii"), col("AD", "Adı"), col("SOYAD", "Soyadı"), col("BABAAD", "Baba Adı"),
                  col("DOGUM_TRH", "Doğum Tarihi"), col("PAY", "Pay"), col("YUZOLCUM", "Yüzölçüm", kArea)},
                 Finder::ParcelAndPerson, {}, S("birden çok maliki olan parsellerin malikleri")};

    // Grouped by the parcel row, so two parcels entered with the same numbers are
    // not counted as one.
    l << ListDef{S("hisseli-3ten-fazla"), S("ListeHisse"), S("3'ten Fazla Maliği Olanlar"),
                 S("SELECT ADA, PARSEL, Count(*) AS MalikSayisi FROM LISTE_HISSE "
                   "GROUP BY PARSEL_ID, ADA, PARSEL HAVING Count(*) > 3 ORDER BY ADA, PARSEL, PARSEL_ID"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("MalikSayisi", "Malik Sayısı")}, Finder::Parcel, {},
                 S("3'ten fazla maliki olan parseller")};

    // MALIKALAN is the share's value times the parcel area: a share worth 0.5 of 1200 m² gives
    // 600. The inner join on KOD_PAY drops owner rows whose share has no code. The lawsuit mark
    // uses EXISTS, so a parcel with several lawsuits is not repeated.
    l << ListDef{S("hazine"), S("ListHazine"), S("Tüm/Davalı/Davasız Parsel Listesi"),
                 withJoins(R"sql(SELECT KISI.AD, KISI.SOYAD, KISI.BABAAD, PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA,
       KOD_NITELIK.ADI AS NITELIK, SOKAK_MEVKI.ADI AS MEVKII, PARSEL.YUZOLCUM, KOD_PAY.ADI AS PAY,
       KOD_PAY.DEGER * PARSEL.YUZOLCUM AS MALIKALAN,
       CASE WHEN EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID) THEN 'Davalı' ELSE '' END AS DAVA
FROM MALIK
    INNER JOIN PARSEL ON PARSEL.ID = MALIK.PARSEL_ID
    INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID
    INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY)sql",
                           "\nORDER BY KISI.SOYAD COLLATE TR_NOCASE, KISI.AD COLLATE TR_NOCASE, "
                           "KISI.BABAAD COLLATE TR_NOCASE, KISI.KISI_ID, PARSEL.ADA, PARSEL.PARSEL, MALIK.ID"),
                 {col("AD", "Adı"), col("SOYAD", "Soyadı"), col("BABAAD", "Baba Adı"), col("ADA", "Ada"),
                  col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("NITELIK", "Nitelik"), col("MEVKII", "Mevkii"),
                  col("YUZOLCUM", "Yüzölçüm", kArea), col("PAY", "Pay"), col("MALIKALAN", "MALİK ALAN", kArea),
                  col("DAVA", "Dava")},
                 Finder::Person, {}, S("maliklerin parselleri ve malik alanları (davalı işaretli)")};

    // Only owners found in KISI are listed, because of the inner join on KISI_ID.
    l << ListDef{S("belgesiz"), S("ListeBelgesiz"), S("Belgesiz Malikleri"),
                 S(R"sql(SELECT KISI.AD, KISI.SOYAD, KISI.BABAAD, B.ADA, B.PARSEL, B.PAY, B.VISTPAY, B.PAFTA, B.NITELIK,
       B.MEVKII, B.YUZOLCUM, B.BELGESIZ_SULU, B.BELGESIZ_KURU, B.HISSEMIKTARI, B.KISI_ID
FROM LISTE_BELGESIZ AS B
    INNER JOIN KISI ON KISI.KISI_ID = B.KISI_ID
ORDER BY KISI.SOYAD COLLATE TR_NOCASE, KISI.AD COLLATE TR_NOCASE, KISI.BABAAD COLLATE TR_NOCASE, B.KISI_ID,
         B.ADA, B.PARSEL)sql"),
                 {col("AD", "Adı"), col("SOYAD", "Soyadı"), col("BABAAD", "Baba Adı"), col("ADA", "Ada"),
                  col("PARSEL", "Parsel"), col("PAY", "Pay"), col("VISTPAY", "V. İşt. Payı"), col("PAFTA", "Pafta"),
                  col("NITELIK", "Nitelik"), col("MEVKII", "Mevkii"), col("YUZOLCUM", "Yüzölçüm", kArea),
                  col("BELGESIZ_SULU", "Sulu", kArea), col("BELGESIZ_KURU", "Kuru", kArea),
                  col("HISSEMIKTARI", "Hisse Miktarı", kArea)},
                 Finder::Person, {}, S("maliklerin belgesiz payları")};

    // One row per lawsuit, so a parcel with two lawsuits appears twice. Parcels whose codes are
    // empty still show, with empty names.
    l << ListDef{S("davali"), S("ListeDavali"), S("Davalı Parseller Listesi"),
                 S(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA, KOD_NITELIK.ADI AS NITELIK, SOKAK_MEVKI.ADI AS MEVKII,
       PARSEL.YUZOLCUM, DAVA.DOSYA_NO, DAVA.KAD_ONCESI, DAVA.ILAN_SONRASI
FROM DAVA
    INNER JOIN PARSEL ON PARSEL.ID = DAVA.PARSEL_ID
    LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK
    LEFT JOIN SOKAK_MEVKI ON SOKAK_MEVKI.ID = PARSEL.SOKAK_MEVKI
ORDER BY PARSEL.ADA, PARSEL.PARSEL, DAVA.ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("NITELIK", "Nitelik"),
                  col("MEVKII", "Mevkii"), col("YUZOLCUM", "Yüzölçüm", kArea), col("DOSYA_NO", "Dosya No"),
                  col("KAD_ONCESI", "Mahkeme Adı: Kadastro Öncesi"), col("ILAN_SONRASI", "Mahkeme Adı: Kadastro Sonrası")},
                 Finder::Parcel, {}, S("davalı parseller")};

    // One row per gift whose receiver is an owner of the parcel, with the share the
    // receiver holds there.
    l << ListDef{S("hibe"), S("ListeHibe"), S("Hibe Listesi"),
                 S(R"sql(SELECT LP.ADA, LP.PARSEL, LP.PAFTA, LP.NITELIK, LP.MEVKII, LP.YUZOLCUM,
       EDEN.AD AS EDEN_AD, EDEN.SOYAD AS EDEN_SOYAD, EDEN.BABAAD AS EDEN_BABAAD, HIBE.TARIH,
       ALAN.AD AS ALAN_AD, ALAN.SOYAD AS ALAN_SOYAD, ALAN.BABAAD AS ALAN_BABAAD, LP.PAY AS HISSE
FROM HIBE
    INNER JOIN Liste_parsel AS LP ON LP.PARSEL_ID = HIBE.PARSEL_ID AND LP.KISI_ID = HIBE.ALAN_KISI_ID
    LEFT JOIN KISI AS EDEN ON EDEN.KISI_ID = HIBE.EDEN_KISI_ID
    LEFT JOIN KISI AS ALAN ON ALAN.KISI_ID = HIBE.ALAN_KISI_ID
ORDER BY LP.ADA, LP.PARSEL, HIBE.ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("NITELIK", "Nitelik"),
                  col("MEVKII", "Mevkii"), col("YUZOLCUM", "Yüzölçüm", kArea), col("EDEN_AD", "Hibe Edenin Adı"),
                  col("EDEN_SOYAD", "Hibe Edenin Soyadı"), col("EDEN_BABAAD", "Hibe Edenin Baba Adı"),
                  col("TARIH", "Hibe Tarihi"), col("ALAN_AD", "Hibe Alanın Adı"), col("ALAN_SOYAD", "Hibe Alanın Soyadı"),
                  col("ALAN_BABAAD", "Hibe Alanın Baba Adı"), col("HISSE", "Hisse")},
                 Finder::Parcel, {}, S("malike yapılmış hibeler")};

    // One row per sale of a parcel that has owners, dated after the same day five
    // years before the parcel's minutes date. "Hisse" is the buyer's share in the
    // parcel when the buyer is an owner of it.
    l << ListDef{S("satis"), S("ListSatis"), S("Satış Parselleri"),
                 S(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA, KOD_NITELIK.ADI AS NITELIK, SOKAK_MEVKI.ADI AS MEVKII,
       PARSEL.YUZOLCUM, SATAN.AD AS SATAN_AD, SATAN.SOYAD AS SATAN_SOYAD, SATAN.BABAAD AS SATAN_BABAAD,
       ALAN.AD AS ALAN_AD, ALAN.SOYAD AS ALAN_SOYAD, ALAN.BABAAD AS ALAN_BABAAD, SATIS.TARIH, SATIS.BEDELI,
       (SELECT Min(KOD_PAY.ADI) FROM MALIK INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY
        WHERE MALIK.PARSEL_ID = PARSEL.ID AND MALIK.KISI_ID = SATIS.ALAN_KISI_ID) AS HISSE
FROM SATIS
    INNER JOIN PARSEL ON PARSEL.ID = SATIS.PARSEL_ID
    LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK
    LEFT JOIN SOKAK_MEVKI ON SOKAK_MEVKI.ID = PARSEL.SOKAK_MEVKI
    LEFT JOIN KISI AS SATAN ON SATAN.KISI_ID = SATIS.SATAN_KISI_ID
    LEFT JOIN KISI AS ALAN ON ALAN.KISI_ID = SATIS.ALAN_KISI_ID
WHERE EXISTS (SELECT 1 FROM MALIK WHERE MALIK.PARSEL_ID = PARSEL.ID)
  AND date(substr(SATIS.TARIH, 1, 10)) > date(substr(PARSEL.TUTANAK_HAZ_TRH, 1, 10), '-5 years')
ORDER BY PARSEL.ADA, PARSEL.PARSEL, SATIS.ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("NITELIK", "Nitelik"),
                  col("MEVKII", "Mevkii"), col("YUZOLCUM", "Yüzölçüm", kArea), col("SATAN_AD", "Satanın Adı"),
                  col("SATAN_SOYAD", "Satanın Soyadı"), col("SATAN_BABAAD", "Satanın Baba Adı"),
                  col("ALAN_AD", "Satın Alanın Adı"), col("ALAN_SOYAD", "Satın Alanın Soyadı"),
                  col("ALAN_BABAAD", "Satın Alanın Baba Adı"), col("TARIH", "Satış Tarihi"),
                  col("BEDELI", "Satış Bedeli"), col("HISSE", "Hisse")},
                 Finder::Parcel, {}, S("tutanak tarihinden önceki 5 yıl içindeki satışlar")};

    // PAYI comes from vers2 matched on parcel and person; it stays empty where no row matches.
    l << ListDef{S("veraset"), S("VerasetList"), S("Veraset İntikal Listesi"),
                 S(R"sql(SELECT vers.ADA, vers.PARSEL, vers.PAFTA, vers.Ha, vers.m, vers.dm, KOD_NITELIK.ADI AS NITELIK,
       vers.AD1, vers.SOYAD1, vers.BABAAD1, vers.OLUM_TRH, vers.AD, vers.SOYAD, vers.BABAAD,
       vers2.PAYI, vers.YAKIN
FROM vers
    LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = vers.NITELIK
    LEFT JOIN vers2 ON vers2.PARSEL_ID = vers.PARSEL_ID AND vers2.KISI_ID = vers.KISI_ID
ORDER BY vers.ADA, vers.PARSEL, vers.TCKIMLIK1, vers.KISI_ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("Ha", "Ha"), col("m", "m"),
                  col("dm", "dm"), col("NITELIK", "Nitelik"), col("AD1", "Murisin Adı"), col("SOYAD1", "Murisin Soyadı"),
                  col("BABAAD1", "Murisin Baba Adı"), col("OLUM_TRH", "Ölüm Tarihi"), col("AD", "Mirasçının Adı"),
                  col("SOYAD", "Mirasçının Soyadı"), col("BABAAD", "Mirasçının Baba Adı"), col("PAYI", "Hisse"),
                  col("YAKIN", "Yakınlık")},
                 Finder::Parcel, {}, S("veraset intikalleri")};

    // The list offers no finder.
    l << ListDef{S("komisyon"), S("Komisyon"), S("Komisyon Listesi"),
                 S("SELECT ADA, PARSEL, MEVKII, NITELIK, YUZOLCUM, BIRIM_M2, BINA_DEGERI, HARCA_ESAS_DEGER, "
                   "HARC_ORANI, TUTAR FROM KOMISYON ORDER BY ADA, PARSEL"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("MEVKII", "Mevkii"), col("NITELIK", "Nitelik"),
                  col("YUZOLCUM", "Yüzölçüm", kArea), col("BIRIM_M2", "Birim M2", kArea),
                  col("BINA_DEGERI", "Bina Değeri", kArea), col("HARCA_ESAS_DEGER", "Harca Esas Değer", kArea),
                  col("HARC_ORANI", "Harç Oranı"), col("TUTAR", "Tutar", kArea)},
                 Finder::None, S("KOMISYON_CIKTISI"), S("komisyona aktarılan parseller")};

    // Count(PARSEL.PARSEL) skips parcels with no number, and rows with a NULL ADA form one group
    // of their own.
    l << ListDef{S("ada"), S("Adaliste"), S("Ada Listesi"),
                 S("SELECT PARSEL.ADA, Count(PARSEL.PARSEL) AS PARSEL_ADEDI FROM PARSEL GROUP BY PARSEL.ADA "
                   "ORDER BY PARSEL.ADA"),
                 {col("ADA", "Ada"), col("PARSEL_ADEDI", "Parsel Adedi", QStringLiteral("#,0"))}, Finder::None, {},
                 S("adalardaki parsel sayıları")};

    // An owner whose surname is that of the headman or of one of the three experts
    // of the same parcel (compared without regard to letter case).
    l << ListDef{S("ada-soyad-cakisan"), S("Adaliste"), S("Maliklerle Bilirkişi/muhtar Soyadı Çakışanlar"),
                 S(R"sql(SELECT DISTINCT PARSEL.ADA, PARSEL.PARSEL
FROM PARSEL
    INNER JOIN MALIK ON MALIK.PARSEL_ID = PARSEL.ID
    INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID
WHERE KISI.SOYAD IS NOT NULL AND KISI.SOYAD <> ''
  AND EXISTS (SELECT 1 FROM KISI AS W
              WHERE (W.KISI_ID = PARSEL.MUHTAR OR W.KISI_ID = PARSEL.BKISI1
                     OR W.KISI_ID = PARSEL.BKISI2 OR W.KISI_ID = PARSEL.BKISI3)
                AND W.SOYAD COLLATE TR_NOCASE = KISI.SOYAD)
ORDER BY PARSEL.ADA, PARSEL.PARSEL)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel")}, Finder::None, {},
                 S("maliği bilirkişi ya da muhtarla aynı soyadlı parseller")};

    // Every row of a duplicate set is listed, not just the extra ones. Since = never matches NULL,
    // a parcel missing ADA or PARSEL is never a duplicate.
    l << ListDef{S("cift-parsel"), S("CiftParsel"), S("Çift Girilmiş Parseller"),
                 S(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA, PARSEL.Ha, PARSEL.m, PARSEL.dm
FROM PARSEL
WHERE EXISTS (SELECT 1 FROM PARSEL AS T
              WHERE T.ADA = PARSEL.ADA AND T.PARSEL = PARSEL.PARSEL AND T.ID <> PARSEL.ID)
ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("Ha", "Ha"), col("m", "m"),
                  col("dm", "dm")},
                 Finder::None, {}, S("ada/parsel numarası birden çok girilmiş parseller")};

    // NOT EXISTS lists a parcel when no minutes row refers to its ID.
    l << ListDef{S("tutanak-eksik"), S("TEksik"), S("Tutanağı Eksik Olan Parseller"),
                 S(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA, PARSEL.Ha, PARSEL.m, PARSEL.dm
FROM PARSEL
WHERE NOT EXISTS (SELECT 1 FROM PARSEL_TUTANAK WHERE PARSEL_TUTANAK.PARSEL_ID = PARSEL.ID)
ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAFTA", "Pafta"), col("Ha", "Ha"), col("m", "m"),
                  col("dm", "dm")},
                 Finder::None, {}, S("tutanak metni kaydedilmemiş parseller")};

    // Grouped by parcel ID, so two parcels entered with equal numbers are counted apart.
    l << ListDef{S("tutanak-cok-sayfa"), S("TEksik"), S("Tutanağı 1 Sayfadan Fazla Olan Parseller"),
                 S(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, Count(*) AS TutanakSayisi
FROM PARSEL
    INNER JOIN PARSEL_TUTANAK ON PARSEL_TUTANAK.PARSEL_ID = PARSEL.ID
GROUP BY PARSEL.ID, PARSEL.ADA, PARSEL.PARSEL
HAVING Count(*) > 1
ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID)sql"),
                 {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("TutanakSayisi", "Tutanak Sayısı")}, Finder::None, {},
                 S("tutanağı birden çok sayfa olan parseller")};
    return l;
}

} // namespace

const QList<ListDef> &listCatalog()
{
    // Built on first call and kept for the program's life. The pointers returned by findList and
    // listForAction stay valid.
    static const QList<ListDef> catalog = buildCatalog();
    return catalog;
}

// Returns the first entry whose key matches in any letter case, or nullptr when none does.
const ListDef *findList(const QString &key)
{
    for (const ListDef &d : listCatalog())
        if (d.key.compare(key, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Matches the action exactly, case included. When entries share an action, the earlier one in the
// catalog wins.
const ListDef *listForAction(const QString &action)
{
    for (const ListDef &d : listCatalog())
        if (d.action == action)
            return &d;
    return nullptr;
}

// True when LISTE_MALIK has at least one row; EXISTS stops at the first row found.
bool hasOwners(db::Db &db)
{
    return db.scalar(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM LISTE_MALIK) THEN 1 ELSE 0 END")).toInt() == 1;
}

QList<data::GridColumn> personColumns()
{
    return {col("AD", "Adı"), col("SOYAD", "Soyadı"), col("BABAAD", "Baba Adı"), col("DOGUM_TRH", "Doğum Tarihi")};
}

// ownerBased picks LISTE_MALIK with LISTE_BELGESIZ, or else the "2" views. HAS_ROWS is 1 for a
// person with at least one undocumented row, else 0.
QString undocumentedPeopleSql(bool ownerBased)
{
    return QStringLiteral(
               "SELECT M.KISI_ID, M.AD, M.SOYAD, M.BABAAD, M.DOGUM_TRH, "
               "CASE WHEN EXISTS (SELECT 1 FROM %2 AS B WHERE B.KISI_ID = M.KISI_ID) THEN 1 ELSE 0 END AS HAS_ROWS "
               "FROM %1 AS M ORDER BY M.SOYAD COLLATE TR_NOCASE, M.AD COLLATE TR_NOCASE, M.BABAAD COLLATE TR_NOCASE, "
               "M.KISI_ID")
        .arg(ownerBased ? QStringLiteral("LISTE_MALIK") : QStringLiteral("LISTE_MALIK2"),
             ownerBased ? QStringLiteral("LISTE_BELGESIZ") : QStringLiteral("LISTE_BELGESIZ2"));
}

// ?1 is the person's KISI_ID. The columns match undocumentedRowColumns in both variants.
QString undocumentedRowsSql(bool ownerBased)
{
    // The holder rows' view has no group share column.
    return QStringLiteral("SELECT ADA, PARSEL, PAY, %2 AS VISTPAY, PAFTA, NITELIK, MEVKII, YUZOLCUM, BELGESIZ_SULU, "
                          "BELGESIZ_KURU, HISSEMIKTARI FROM %1 WHERE KISI_ID = ?1 ORDER BY ADA, PARSEL, PARSEL_ID")
        .arg(ownerBased ? QStringLiteral("LISTE_BELGESIZ") : QStringLiteral("LISTE_BELGESIZ2"),
             ownerBased ? QStringLiteral("VISTPAY") : QStringLiteral("NULL"));
}

QList<data::GridColumn> undocumentedRowColumns()
{
    return {col("ADA", "Ada"),         col("PARSEL", "Parsel"),         col("PAY", "Pay"),
            col("VISTPAY", "V. İşt. Payı"), col("PAFTA", "Pafta"),       col("NITELIK", "Nitelik"),
            col("MEVKII", "Mevkii"),   col("YUZOLCUM", "Yüzölçüm", kArea), col("BELGESIZ_SULU", "Sulu", kArea),
            col("BELGESIZ_KURU", "Kuru", kArea), col("HISSEMIKTARI", "Hisse Miktarı", kArea)};
}

QString ownerParcelsSql()
{
    // An owner row whose group share names no share code has no weighted
    // undocumented part and is left out (the inner join on KOD_PAY_1).
    return QStringLiteral(R"sql(SELECT PARSEL.ADA, PARSEL.PARSEL, KOD_PAY.ADI AS PAY, PARSEL.PAFTA, KOD_NITELIK.ADI AS NITELIK,
       SOKAK_MEVKI.ADI AS MEVKII, PARSEL.YUZOLCUM, KOD_TESPIT.ADI AS TESPIT, KOD_EDINIM.ADI AS EDINIM,
       jet_round(PARSEL.BELGESIZ_TOPLAM * KOD_PAY.DEGER * KOD_PAY_1.DEGER, 2) AS BELGESIZ_TOPLAM,
       PARSEL.ID AS PARSEL_ID
FROM MALIK
    INNER JOIN PARSEL ON PARSEL.ID = MALIK.PARSEL_ID
    INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY
    INNER JOIN KOD_PAY AS KOD_PAY_1 ON KOD_PAY_1.ID = MALIK.VIST_PAY)sql") +
           QString::fromUtf8(kCodeJoins) + QStringLiteral(R"sql(
WHERE MALIK.KISI_ID = :KISI_ID
ORDER BY PARSEL.ADA, PARSEL.PARSEL, MALIK.ID)sql");
}

QList<data::GridColumn> ownerParcelColumns()
{
    return {col("ADA", "Ada"), col("PARSEL", "Parsel"), col("PAY", "Pay"), col("PAFTA", "Pafta"),
            col("NITELIK", "Nitelik"), col("MEVKII", "Mevkii"), col("YUZOLCUM", "Yüzölçüm", kArea),
            col("TESPIT", "Tespit"), col("EDINIM", "Edinim"), col("BELGESIZ_TOPLAM", "Belgesiz")};
}

// Unlike the other person lists, this one sorts by first name before surname.
QString allOwnersSql()
{
    return QStringLiteral(R"sql(SELECT KISI.AD, KISI.SOYAD, KISI.BABAAD, KISI.DOGUM_TRH, PARSEL.ADA, PARSEL.PARSEL,
       KOD_PAY.ADI AS PAY, PARSEL.YUZOLCUM, PARSEL.HARCA_ESAS_DEGER, PARSEL.HARC_ORANI, PARSEL.TUTAR
FROM MALIK
    INNER JOIN PARSEL ON PARSEL.ID = MALIK.PARSEL_ID
    INNER JOIN KISI ON KISI.KISI_ID = MALIK.KISI_ID
    INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY
ORDER BY KISI.AD COLLATE TR_NOCASE, KISI.SOYAD COLLATE TR_NOCASE, KISI.BABAAD COLLATE TR_NOCASE, KISI.KISI_ID,
         PARSEL.ADA, PARSEL.PARSEL, MALIK.ID)sql");
}

// Every column is given a width of 15.
QList<data::GridColumn> allOwnersColumns()
{
    return {col("AD", "Adı", {}, 15),         col("SOYAD", "Soyadı", {}, 15),
            col("BABAAD", "Baba Adı", {}, 15), col("DOGUM_TRH", "Doğum Tarihi", {}, 15),
            col("ADA", "Ada", {}, 15),         col("PARSEL", "Parsel", {}, 15),
            col("PAY", "Pay", {}, 15),         col("YUZOLCUM", "Yüzölçüm", kArea, 15),
            col("HARCA_ESAS_DEGER", "Harca Esas Değer", kArea, 15), col("HARC_ORANI", "Harç Oranı", {}, 15),
            col("TUTAR", "Tutar", kArea, 15)};
}

// The parameter is :KISIID, unlike :KISI_ID in ownerParcelsSql. A filter that is neither WithCase
// nor WithoutCase adds no lawsuit condition.
QString treasuryParcelsSql(LawsuitFilter filter)
{
    QString where = QStringLiteral("WHERE MALIK.KISI_ID = :KISIID");
    // EXISTS / NOT EXISTS: a lawsuit row without a parcel must not empty the
    // "Davasız" list, as NOT IN over a column holding NULL would.
    if (filter == LawsuitFilter::WithCase)
        where += QStringLiteral(" AND EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID)");
    else if (filter == LawsuitFilter::WithoutCase)
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID)");
    return QStringLiteral(R"sql(SELECT MALIK.KISI_ID, PARSEL.ID AS PARSEL_ID, PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA,
       KOD_NITELIK.ADI AS NITELIK, SOKAK_MEVKI.ADI AS MEVKII, PARSEL.YUZOLCUM, KOD_PAY.ADI AS PAY,
       KOD_PAY.DEGER * PARSEL.YUZOLCUM AS MALIKALAN
FROM MALIK
    INNER JOIN PARSEL ON PARSEL.ID = MALIK.PARSEL_ID
    INNER JOIN KOD_PAY ON KOD_PAY.ID = MALIK.PAY
    LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK
    LEFT JOIN SOKAK_MEVKI ON SOKAK_MEVKI.ID = PARSEL.SOKAK_MEVKI
)sql") + where +
           QStringLiteral("\nORDER BY PARSEL.ADA, PARSEL.PARSEL, MALIK.ID");
}

QList<data::GridColumn> treasuryColumns()
{
    return {col("ADA", "Ada"),         col("PARSEL", "Parsel"), col("PAFTA", "Pafta"),
            col("NITELIK", "Nitelik"), col("MEVKII", "Mevkii"), col("YUZOLCUM", "Yüzölçüm", kArea),
            col("PAY", "Pay"),         col("MALIKALAN", "MALİK ALAN", kArea)};
}

double treasuryTotalArea(db::Db &db, qint64 personId)
{
    return db.scalar(QStringLiteral("SELECT Sum(YUZOLCUM) FROM Liste_parsel WHERE KISI_ID = ?1"), {personId}).toDouble();
}

// Fields and boxes are paired by index, and extras in the longer list are ignored. Boxes {"",
// "Kaya", ""} against AD, SOYAD, BABAAD give {"SOYAD"}.
QStringList locateFields(const QStringList &fields, const QStringList &boxes)
{
    QStringList out;
    for (int i = 0; i < fields.size() && i < boxes.size(); ++i)
        if (!boxes[i].trimmed().isEmpty())
            out << fields[i];
    return out;
}

// Values are trimmed and kept in the same order as their fields. With every box blank, it returns
// false without searching.
bool findPerson(data::RecordSet &set, const QString &ad, const QString &soyad, const QString &babaAd)
{
    const QStringList boxes{ad, soyad, babaAd};
    const QStringList fields =
        locateFields({QStringLiteral("AD"), QStringLiteral("SOYAD"), QStringLiteral("BABAAD")}, boxes);
    if (fields.isEmpty() || !set.isOpen())
        return false;
    for (const QString &f : fields)
        if (!set.hasField(f))
            return false;  // a view of the screen without person columns
    QVariantList values;
    for (const QString &b : boxes)
        if (!b.trimmed().isEmpty())
            values << b.trimmed();
    return set.locate(fields, values, true, true);
}

// Each filled box must be a whole number: "12a" returns false and no search is made.
bool findParcel(data::RecordSet &set, const QString &ada, const QString &parsel)
{
    const QStringList boxes{ada, parsel};
    const QStringList fields = locateFields({QStringLiteral("ADA"), QStringLiteral("PARSEL")}, boxes);
    if (fields.isEmpty() || !set.isOpen())
        return false;
    for (const QString &f : fields)
        if (!set.hasField(f))
            return false;
    QVariantList values;
    for (const QString &b : boxes) {
        if (b.trimmed().isEmpty())
            continue;
        bool ok = false;
        const qint64 n = b.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        values << n;
    }
    return set.locate(fields, values);
}

// Parts are joined with "_", and slashes, backslashes and control characters become "_". Leading
// dots are removed. {"Malik", "a/b"} gives "Malik_a_b", while an empty list or {"", ""} (joined to
// "_") falls back to "liste".
QString proposedExportName(const QStringList &parts)
{
    QString name = parts.join(QLatin1Char('_'));
    for (QChar &c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.trimmed().isEmpty() || name.count(QLatin1Char('_')) == name.size())
        return QStringLiteral("liste");
    return name;
}

} // namespace az::lists
