// KayaSoft: a folder of Paradox tables (is_adi, Parsel, Mulkiyet) holding
// several works; one work ("iş", by its Kayit_no) replaces the large register.
// Pages in the table's key order, 30 owners a page (further pages keyed
// parcel record number, "00", page index), a parcel in a lawsuit one page
// 88888 without owners; up to six declarations, annotations and rights and
// three mortgages per parcel from numbered fields.
#include "imports/Readers.h"

#include "base/Progress.h"
#include "db/Db.h"
#include "register/RegisterPages.h"

#include <algorithm>
#include <vector>

namespace az::imports {

namespace {

// Shorthand for QStringLiteral throughout this file; it is undefined again at the end of the file.
#define S QStringLiteral

// The tables and fields the staged source must hold for this reader. Parsel gets 14 fixed fields,
// three per slot for declaration slots 1 to 6 and ten per slot for mortgage slots 1 to 3, so 14 +
// 18 + 30 = 62 names.
QList<SourceTable> kayaTables()
{
    QStringList parsel = {S("Kayit_no"), S("Is_adina"), S("Kutuk_Cilt"), S("Kutuk_Sayfa"), S("Ada_no"), S("Parsel_no"),
                          S("Pafta"), S("Ha"), S("M2"), S("DM2"), S("Mevkii_sokak"), S("Niteligi"), S("Nevi"), S("Davalimi")};
    for (int k = 1; k <= 6; ++k)
        parsel << S("G_A_H_beyan_%1").arg(k) << S("G_A_H_Serhler_%1").arg(k) << S("G_A_H_Muk_%1").arg(k);
    for (int k = 1; k <= 3; ++k)
        for (const char *stem : {"G_Reh_Harf_", "G_Reh_reh_mah_", "G_Reh_alacak_adi_soy_", "G_Reh_borc_mikt_", "G_Reh_faiz_",
                                 "G_Reh_derece_", "G_Reh_muddet_", "G_Reh_tarih_", "G_Reh_no_", "G_Reh_dusunceler_"})
            parsel << QLatin1String(stem) + QString::number(k);
    return {
        {S("is_adi"), {S("Kayit_no"), S("Mahalle_koy"), S("Kesinlesme_Tarihi")}},
        {S("Parsel"), parsel},
        {S("Mulkiyet"), {S("Parsel_id"), S("Adi"), S("Soyadi"), S("Baba_adi"), S("Cinsiyet"), S("Hissesi"), S("Pay"), S("Payda")}},
    };
}

// The share text: "3/8 VRS.İŞT." for a joint inheritance share with a
// denominator above 1, else the share text as it is.
void prepareKaya(db::Db &st, const ImportRequest &)
{
    // One transaction, so the new column and its values are stored together.
    db::Transaction tx(st);
    // The index on Parsel_id serves the owner count per parcel and the owner insert per page in
    // importKaya.
    st.executeScript(S("ALTER TABLE Mulkiyet ADD COLUMN AZ_PAY; CREATE INDEX AZ_MULK_PARSEL ON Mulkiyet (Parsel_id);"));
    // Example: Hissesi 'VRS.İŞT.', Pay 3 and Payda 8 give '3/8 VRS.İŞT.'. With Payda 1 or NULL,
    // AZ_PAY is just Hissesi. The integer casts turn a stored 3.0 into 3.
    st.execute(S("UPDATE Mulkiyet SET AZ_PAY = CASE WHEN Payda IS NOT NULL AND TRIM(Hissesi) = 'VRS.İŞT.' "
                 "AND CAST(Payda AS INTEGER) > 1 THEN CAST(CAST(Pay AS INTEGER) AS TEXT) || '/' || "
                 "CAST(CAST(Payda AS INTEGER) AS TEXT) || ' ' || Hissesi ELSE Hissesi END"));
    tx.commit();
}

// A work that is asked for must exist. Asking with 0 means "the only one", so a source with no
// work, or with several (say 3), throws instead of picking one.
qint64 chooseWork(db::Db &db, qint64 asked)
{
    if (asked != 0) {
        if (db.scalar(S("SELECT EXISTS (SELECT 1 FROM src.is_adi WHERE Kayit_no = ?)"), {asked}).toLongLong() == 0)
            throw ImportError(S("Kaynakta %1 numaralı iş yok.").arg(asked));
        return asked;
    }
    const qint64 works = db.scalar(S("SELECT COUNT(*) FROM src.is_adi")).toLongLong();
    if (works != 1)
        throw ImportError(works == 0 ? S("Kaynakta iş kaydı yok.")
                                     : S("Kaynakta %1 iş var; aktarılacak işin kayıt numarasını seçin.").arg(works));
    return db.scalar(S("SELECT Kayit_no FROM src.is_adi")).toLongLong();
}

// One Parcel row of the chosen work, as read before any page is written. The page fields stay
// QVariants and are copied unchanged; owners is the count of its Mulkiyet rows, and lawsuit comes
// from Davalimi.
struct Parcel {
    qint64 key = 0;
    QVariant cilt, sayfa, ada, parsel, pafta, ha, m2, dm2, mevkii, nitelik, nevi;
    bool lawsuit = false;
    qint64 owners = 0;
};

// Builds an SQL expression that yields a leading space plus the trimmed field, or nothing when the
// field is NULL or blank. Slots joined this way and then trimmed have single spaces between them:
// 'A', NULL and ' B ' give ' A' || '' || ' B', trimmed to 'A B'.
QString spaced(const QString &x)
{
    return S("CASE WHEN TRIM(COALESCE(%1, '')) <> '' THEN ' ' || TRIM(%1) ELSE '' END").arg(x);
}

// Steps in order: choose the work, read its name and finality date, empty the register, read the
// parcels, and lay out pages with their owners. Then come rights, mortgages, kinship words,
// finishRegister and area formatting.
void importKaya(db::Db &db, const ImportRequest &request, ImportSummary &sum, Progress &progress)
{
    const qint64 work = chooseWork(db, request.isNo);
    auto w0 = db.prepare(S("SELECT Mahalle_koy, Kesinlesme_Tarihi FROM src.is_adi WHERE Kayit_no = ?"));
    w0.bind(1, work);
    // The row exists because chooseWork has checked the Kayit_no.
    w0.step();
    const QString name = w0.getText(0);
    const QVariant final = legacyDateText(w0.value(1));
    // A non-null mahalle in the request marks a quarter: KOY is then empty and MAH takes the
    // requested name. Otherwise KOY is set and MAH is empty. An empty requested name in either
    // case falls back to the work's Mahalle_koy.
    const bool quarter = !request.mahalle.isNull();
    const QVariant koy = quarter ? QVariant(QString()) : QVariant(request.koy.isEmpty() ? name : request.koy);
    const QVariant mah = quarter ? QVariant(request.mahalle.isEmpty() ? name : request.mahalle) : QVariant(QString());

    // The register is replaced: emptied inside this step.
    db.executeScript(S("DELETE FROM KUTUK_B; DELETE FROM MALIK_B;"));

    // Only parcels of this work that have a Kutuk_Cilt are read, in rowid order. Column 12 is 1
    // when Davalimi trims to 'Evet', and column 13 counts the parcel's owners.
    auto st = db.prepare(S("SELECT p.Kayit_no, p.Kutuk_Cilt, p.Kutuk_Sayfa, p.Ada_no, p.Parsel_no, p.Pafta, p.Ha, p.M2, p.DM2, "
                           "p.Mevkii_sokak, p.Niteligi, p.Nevi, TRIM(COALESCE(p.Davalimi, '')) = 'Evet', "
                           "(SELECT COUNT(*) FROM src.Mulkiyet m WHERE m.Parsel_id = p.Kayit_no) "
                           "FROM src.Parsel p WHERE p.Is_adina = ? AND p.Kutuk_Cilt IS NOT NULL ORDER BY p.rowid"));
    st.bind(1, work);
    std::vector<Parcel> rows;
    while (st.step()) {
        Parcel p;
        p.key = st.getInt(0);
        p.cilt = st.value(1);
        p.sayfa = st.value(2);
        p.ada = st.value(3);
        p.parsel = st.value(4);
        p.pafta = st.value(5);
        p.ha = st.value(6);
        p.m2 = st.value(7);
        p.dm2 = st.value(8);
        p.mevkii = st.value(9);
        p.nitelik = st.value(10);
        p.nevi = st.value(11);
        p.lawsuit = st.getInt(12) != 0;
        p.owners = st.getInt(13);
        // Checked while reading, before any page is written.
        if (kutuk::isSentinel(p.key))
            throw ImportError(S("Parsel kayıt numarası %1 kütüğün sabit sayfa numaralarından biri; aktarılamaz.").arg(p.key));
        rows.push_back(std::move(p));
    }

    // Every parcel's own key is reserved first. Each further page of a parcel without a lawsuit is
    // then announced with expect, and only after that is the first page written.
    PageWriter w(db, KeyScheme::Zeros);
    for (const auto &p : rows)
        w.reserve(p.key);
    for (const auto &p : rows)
        if (!p.lawsuit)
            for (qint64 i = 1; i < pagesFor(p.owners); ++i)
                w.expect(p.key, i);
    // ?1 is the page's key and ?2 the parcel's record number. LIMIT and OFFSET take that page's
    // slice of owners in rowid order; for example, page 2 gets OFFSET kOwnersPerPage.
    auto owners = db.prepare(S("INSERT INTO MALIK_B (KUTUK_ID, AD, SOYAD, BABAAD, YAKINLIK, PAY) "
                               "SELECT ?1, Adi, Soyadi, Baba_adi, Cinsiyet, AZ_PAY FROM src.Mulkiyet WHERE Parsel_id = ?2 "
                               "ORDER BY rowid LIMIT ?3 OFFSET ?4"));
    ProgressScope scope(progress, S("Bilgiler Düzenleniyor"), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Parcel &p = rows[i];
        const qint64 sayfa = p.sayfa.toLongLong();
        // A parcel in a lawsuit gets a single page at kLawsuitPage, with no owners, area,
        // location, quarter or date.
        if (p.lawsuit) {
            PageRow row;
            row.key = kutuk::kLawsuitPage;
            row.cilt = p.cilt;
            row.sayfa = p.sayfa;
            row.ada = p.ada;
            row.parsel = p.parsel;
            row.pafta = p.pafta;
            row.koy = koy;
            w.page(row);
        } else {
            const qint64 pages = pagesFor(p.owners);
            qint64 key = p.key;
            for (qint64 n = 1; n <= pages; ++n) {
                PageRow row;
                row.key = key;
                row.cilt = p.cilt;
                // Pages take consecutive numbers from the parcel's Kutuk_Sayfa. Sayfa 40 over 3
                // pages gives 40, 41 and 42, with mabaat 41 on the first page, 42 on the second
                // and none on the last. A null sayfa leaves both number and mabaat empty.
                row.sayfa = p.sayfa.isNull() ? QVariant() : QVariant(sayfa + n - 1);
                row.ada = p.ada;
                row.parsel = p.parsel;
                row.pafta = p.pafta;
                row.mevkii = p.mevkii;
                row.koy = koy;
                row.mah = mah;
                row.ednTrh = final;
                // Area and quality go on the first page only.
                if (n == 1) {
                    row.ha = p.ha;
                    row.m = p.m2;
                    row.dm = p.dm2;
                    row.nitelik = p.nitelik;
                }
                if (n < pages && !p.sayfa.isNull())
                    row.mabaat = sayfa + n;
                w.page(row);
                // w.nextId() - 1 is taken as the ID of the page just written.
                if (n == 1 && !p.nevi.isNull())
                    db.execute(S("UPDATE KUTUK_B SET NEVI = ? WHERE ID = ?"), {p.nevi, w.nextId() - 1});
                // Reset before rebinding, so the statement runs again for the next page.
                owners.reset();
                owners.bind(1, key).bind(2, p.key).bind(3, qint64(kOwnersPerPage)).bind(4, (n - 1) * kOwnersPerPage);
                sum.owners += owners.exec();
                // The next page's key comes from the writer, built from the parcel's record number
                // and n.
                if (n < pages)
                    key = w.continuationKey(p.key, n);
            }
        }
        scope.step();
        // A separator goes between two parcels whose cilt texts differ, e.g. between the last
        // parcel of cilt 1 and the first of cilt 2.
        if (i + 1 < rows.size() && rows[i + 1].cilt.toString() != p.cilt.toString())
            w.separator();
    }
    sum.pages = w.pages();
    sum.separators = w.separators();
    sum.movedKeys = w.movedKeys();

    // Declarations, annotations and rights of every slot 1 to 6 that holds
    // any; joined, the slots' non-empty texts with one space between them.
    if (request.joinDeclarations) {
        QStringList beyan, serh, hak, any;
        for (int k = 1; k <= 6; ++k) {
            beyan << spaced(S("G_A_H_beyan_%1").arg(k));
            serh << spaced(S("G_A_H_Serhler_%1").arg(k));
            hak << spaced(S("G_A_H_Muk_%1").arg(k));
        }
        sum.rights = db.execute(S("INSERT INTO KUTUK_HAKLAR (PARSEL_ID, BEYANLAR, SERH, HAKLAR) "
                                  "SELECT Kayit_no, NULLIF(TRIM(%1), ''), NULLIF(TRIM(%2), ''), NULLIF(TRIM(%3), '') FROM src.Parsel "
                                  "WHERE Is_adina = ? AND TRIM(%1 || %2 || %3) <> '' ORDER BY rowid")
                                    .arg(beyan.join(S(" || ")), serh.join(S(" || ")), hak.join(S(" || "))),
                                {work});
    } else {
        // Unjoined: one KUTUK_HAKLAR row per slot that holds any text, in parcel rowid order and
        // then slot order. A parcel with slots 2 and 5 filled gives two rows.
        QStringList slotRows;
        for (int k = 1; k <= 6; ++k)
            slotRows << S("SELECT Kayit_no AS id, rowid AS r, %1 AS k, NULLIF(TRIM(G_A_H_beyan_%1), '') AS b, "
                          "NULLIF(TRIM(G_A_H_Serhler_%1), '') AS s, NULLIF(TRIM(G_A_H_Muk_%1), '') AS h FROM src.Parsel WHERE Is_adina = ?1")
                            .arg(k);
        sum.rights = db.execute(S("INSERT INTO KUTUK_HAKLAR (PARSEL_ID, BEYANLAR, SERH, HAKLAR) SELECT id, b, s, h FROM (%1) "
                                  "WHERE b IS NOT NULL OR s IS NOT NULL OR h IS NOT NULL ORDER BY r, k")
                                    .arg(slotRows.join(S(" UNION ALL "))),
                                {work});
    }
    // A mortgage slot counts when its letter or its mortgage field is set. Empty amount, interest,
    // degree, number and date texts become NULL.
    QStringList mortgages;
    for (int k = 1; k <= 3; ++k)
        mortgages << S("SELECT Kayit_no AS id, rowid AS r, %1 AS k, G_Reh_Harf_%1 AS harf, G_Reh_reh_mah_%1 AS mah, "
                       "G_Reh_alacak_adi_soy_%1 AS kisi, NULLIF(G_Reh_borc_mikt_%1, '') AS borc, NULLIF(G_Reh_faiz_%1, '') AS faiz, "
                       "NULLIF(G_Reh_derece_%1, '') AS derece, G_Reh_muddet_%1 AS muddet, %2 AS trh, NULLIF(G_Reh_no_%1, '') AS no, "
                       "G_Reh_dusunceler_%1 AS dus FROM src.Parsel WHERE Is_adina = ?1 "
                       "AND (G_Reh_Harf_%1 IS NOT NULL OR G_Reh_reh_mah_%1 IS NOT NULL)")
                         .arg(k)
                         .arg(legacyDateSql(S("NULLIF(G_Reh_tarih_%1, '')").arg(k)));
    // Ordered by slot first: every parcel's first mortgage, then every second, then every third.
    sum.mortgages = db.execute(S("INSERT INTO KUTUK_REHINLER (PARSEL_ID, HARF, REHIN_MAH, KISI_ID, BORC, FAIZ, DERECE, MUDDET, "
                                 "KAYIT_TRH, KAYIT_NO, DUSUNCELER) SELECT id, harf, mah, kisi, borc, faiz, derece, muddet, trh, no, dus "
                                 "FROM (%1) ORDER BY k, r")
                                   .arg(mortgages.join(S(" UNION ALL "))),
                               {work});

    // YAKINLIK still holds the Cinsiyet text here. 'Erkek' becomes 'Oğlu', 'Kadın' becomes 'Kızı'
    // and an empty text becomes '-'; anything else, NULL included, stays as it is.
    db.execute(S("UPDATE MALIK_B SET YAKINLIK = CASE WHEN YAKINLIK = '' THEN '-' WHEN YAKINLIK = 'Erkek' THEN 'Oğlu' "
                 "WHEN YAKINLIK = 'Kadın' THEN 'Kızı' ELSE YAKINLIK END"));
    finishRegister(db, LinkOrder::LinkThenBlank, sum, progress);
    // KayaSoft writes "-" for a missing father's name: a whole share then reads "Ad Soyad".
    db.execute(S("UPDATE MALIK_B SET MALIK = TRIM(COALESCE(TRIM(AD), '') || ' ' || COALESCE(TRIM(SOYAD), '')) "
                 "WHERE UPPER(TRIM(COALESCE(PAY, ''))) = 'TAM' AND TRIM(BABAAD) = '-'"));
    // Pages whose m is not a whole number are collected and reported as one warning; they do not
    // stop the import.
    QStringList notNumbers;
    formatKayaAreas(db, &notNumbers);
    if (!notNumbers.isEmpty())
        sum.warnings << kayaAreaWarning(notNumbers);
    sum.messages << S("Ha,m Düzenlendi!!!") << S("Aktarım Tamamlandı!!!");
}

} // namespace

// Returns the number of KUTUK_B rows the update touched. Pages with PARSEL_ID 66666 or 99999 are
// left out of both the listing and the update. Example: Ha '12' becomes '-12-' and m '45' becomes
// '0045'. Values already in form ('-12-', a lone '-', m '1234' or '0045') stay, and a blank Ha
// beside a set m becomes '-'.
int formatKayaAreas(db::Db &db, QStringList *notNumbers)
{
    // An m that is not a whole number is left as it is and named: turning it
    // into a number would write "0000" (or its leading digits) over the text.
    static const QString digitsOnly = S("TRIM(m) <> '' AND TRIM(m) NOT GLOB '*[^0-9]*'");
    if (notNumbers) {
        // digitsOnly holds for a non-blank m with no character outside 0-9, since the GLOB matches
        // any text that contains a non-digit.
        auto st = db.prepare(S("SELECT COALESCE(CILT, ''), COALESCE(SAYFA, ''), TRIM(m) FROM KUTUK_B "
                               "WHERE TRIM(COALESCE(m, '')) <> '' AND NOT (%1) AND PARSEL_ID NOT IN (66666, 99999) ORDER BY ID")
                                 .arg(digitsOnly));
        while (st.step())
            *notNumbers << S("cilt %1 sayfa %2 («%3»)").arg(st.getText(0), st.getText(1), st.getText(2));
    }
    // "-H-" where there are hectares ("-" where only square metres), square
    // metres to four digits; texts already in this form are left as they are.
    return db.execute(S("UPDATE KUTUK_B SET "
                        "Ha = CASE WHEN TRIM(COALESCE(Ha, '')) <> '' THEN "
                        "            CASE WHEN TRIM(Ha) LIKE '-%' AND TRIM(Ha) LIKE '%-' THEN TRIM(Ha) ELSE '-' || TRIM(Ha) || '-' END "
                        "          WHEN TRIM(COALESCE(m, '')) <> '' THEN '-' ELSE Ha END, "
                        "m = CASE WHEN %1 AND CAST(TRIM(m) AS INTEGER) < 1000 "
                        "         THEN substr('0000' || CAST(TRIM(m) AS INTEGER), -4) ELSE m END "
                        "WHERE PARSEL_ID NOT IN (66666, 99999)")
                          .arg(digitsOnly));
}

// Names at most ten pages: 13 pages give the first ten and ' ve 3 sayfa daha'. An empty list gives
// an empty text.
QString kayaAreaWarning(const QStringList &notNumbers)
{
    if (notNumbers.isEmpty())
        return {};
    const qsizetype shown = std::min<qsizetype>(notNumbers.size(), 10);
    QString text = S("m değeri tam sayı olmayan %1 sayfa olduğu gibi bırakıldı: %2")
                       .arg(notNumbers.size())
                       .arg(notNumbers.mid(0, shown).join(S(", ")));
    if (notNumbers.size() > shown)
        text += S(" ve %1 sayfa daha").arg(notNumbers.size() - shown);
    return text + QLatin1Char('.');
}

// Wires this file's table list, staging preparation and import step into one Reader, marked as
// replacing the register.
Reader kayaSoftReader()
{
    Reader r;
    r.title = S("KayaSoft Verisini Kütüğe Yaz");
    r.kindName = S("KayaSoft");
    r.sourceExtension = QString();
    r.needs = kayaTables();
    r.replacesRegister = true;
    r.prepare = prepareKaya;
    r.import = importKaya;
    return r;
}

#undef S

} // namespace az::imports
