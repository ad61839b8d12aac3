/*
 * Reads the project tables behind the list reports and writes the handover table TESLIM.
 * readReportHeader takes the first work-area and constants rows and resolves their staff ids to
 * names through KISI; lawsuitCounts runs three count-and-area queries. buildHandover empties
 * TESLIM and refills it block by block in one transaction, readHandover reads it back, and
 * fillClosingText fills the placeholders of defaultClosingText with the values closingValues takes
 * from those totals and the header. folderRows and folderPages split the parcels into per-block
 * pages of kFolderRowsPerPage rows, and the last two readers return the unapplied deeds and the
 * blocks of the tracking sheet.
 */
#include "reports/ReportData.h"

#include "base/Format.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Db.h"

#include <QMap>

namespace az::reports {

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A person's "AD SOYAD", empty when the person is missing.
QString personName(const char *alias)
{
    // Yields a select-list expression: an empty string when the LEFT JOIN found no person, else
    // both names with a space between; COALESCE keeps a missing AD or SOYAD from turning the whole
    // concatenation NULL. alias must be the join alias the query uses.
    return S("CASE WHEN %1.KISI_ID IS NULL THEN '' ELSE COALESCE(%1.AD, '') || ' ' || COALESCE(%1.SOYAD, '') END")
        .arg(QString::fromUtf8(alias));
}

} // namespace

// Each of the three queries fills its fields only when it returns a row, so an empty table leaves
// those fields empty.
ReportHeader readReportHeader(db::Db &db)
{
    ReportHeader h;
    {
        // Of several work-area rows only the one with the smallest ID is read.
        db::Statement st = db.prepare(S("SELECT YERLESIM.IL, YERLESIM.ILCE, YERLESIM.BELDE, YERLESIM.MAH_KOY, "
                                        "YERLESIM.MAH FROM YERLESIM ORDER BY YERLESIM.ID LIMIT 1"));
        if (st.step()) {
            h.il = st.getText(0);
            h.ilce = st.getText(1);
            h.belde = st.getText(2);
            h.mahKoy = st.getText(3);
            h.mah = st.getText(4);
        }
    }
    {
        db::Statement st = db.prepare(
            S("SELECT KAD_SBT.KAD_MUD, %1, %2, %3, %4 FROM KAD_SBT"
              " LEFT JOIN KISI AS MD ON MD.KISI_ID = KAD_SBT.KAD_MUDURU"
              " LEFT JOIN KISI AS UY ON UY.KISI_ID = KAD_SBT.KAD_UYESI"
              " LEFT JOIN KISI AS KM ON KM.KISI_ID = KAD_SBT.KONTROL_MUH"
              " LEFT JOIN KISI AS TK ON TK.KISI_ID = KAD_SBT.TASARRUF_KONT_MEM ORDER BY KAD_SBT.ID LIMIT 1")
                .arg(personName("MD"), personName("UY"), personName("KM"), personName("TK")));
        if (st.step()) {
            h.office = st.getText(0);
            h.director = st.getText(1);
            h.member = st.getText(2);
            h.controlEngineer = st.getText(3);
            h.controlOfficer = st.getText(4);
        }
    }
    {
        // There is no ORDER BY here, so with several KTKISI rows whichever row comes back first is
        // used.
        db::Statement st = db.prepare(S("SELECT KTKISI.KADTEK1, KTKISI.KADTEK2 FROM KTKISI"));
        if (st.step()) {
            h.technician1 = st.getText(0);
            h.technician2 = st.getText(1);
        }
    }
    return h;
}

// ---- lawsuit counts ----

namespace {

// Both outputs are zeroed first and set only when the query returns a positive count, so an area
// is reported only together with a non-zero count.
void pair(db::Db &db, const QString &sql, qint64 *count, double *area)
{
    db::Statement st = db.prepare(sql);
    *count = 0;
    *area = 0;
    if (st.step() && st.getInt(0) > 0) {
        *count = st.getInt(0);
        *area = st.getDouble(1);
    }
}

} // namespace

LawsuitCounts lawsuitCounts(db::Db &db)
{
    LawsuitCounts c;
    // A parcel with two such lawsuit rows counts twice, as the rows do.
    pair(db,
         S("SELECT COUNT(*), COALESCE(SUM(PARSEL.YUZOLCUM), 0) FROM DAVA "
           "INNER JOIN PARSEL ON PARSEL.ID = DAVA.PARSEL_ID WHERE DAVA.KAD_ONCESI IS NOT NULL"),
         &c.beforeCount, &c.beforeArea);
    // Counts lawsuit rows rather than parcels, like the query above.
    pair(db,
         S("SELECT COUNT(*), COALESCE(SUM(PARSEL.YUZOLCUM), 0) FROM DAVA "
           "INNER JOIN PARSEL ON PARSEL.ID = DAVA.PARSEL_ID WHERE DAVA.ILAN_SONRASI IS NOT NULL"),
         &c.afterCount, &c.afterArea);
    // Parcels with at least one lawsuit row, each once.
    pair(db,
         S("SELECT COUNT(PARSEL.ID), COALESCE(SUM(PARSEL.YUZOLCUM), 0) FROM PARSEL "
           "WHERE EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID)"),
         &c.allCount, &c.allArea);
    return c;
}

// Prints the before-cadastre and after-posting pairs; the areas are formatted by fmt::general.
QString LawsuitCounts::firstLine() const
{
    return S("Kadastro Öncesi Davalı Parsel Sayısı: ") + QString::number(beforeCount) + S(" Toplam Yüzölçümü:")
           + fmt::general(beforeArea) + S("   İlan Sonrası Davalı Parsel Sayısı: ") + QString::number(afterCount)
           + S(" Toplam Yüzölçümü:") + fmt::general(afterArea);
}

QString LawsuitCounts::secondLine() const
{
    return S("Toplam Davalı Parsel Sayısı:") + QString::number(allCount) + S(" Toplam Yüzölçümü:")
           + fmt::general(allArea);
}

// ---- handover ----

HandoverTotals buildHandover(db::Db &db)
{
    HandoverTotals totals;
    // The delete and every insert run in this one transaction, which is committed only after the
    // last block has been flushed.
    db::Transaction t(db);
    db.execute(S("DELETE FROM TESLIM"));
    // One pass over the parcels in block and parcel order with the two lawsuit
    // marks; EXISTS keeps a lawsuit row without parcel from emptying the
    // finalised list (NOT IN over a column holding NULL matches nothing).
    db::Statement st = db.prepare(
        S("SELECT PARSEL.ADA, PARSEL.PARSEL,"
          " EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID),"
          " EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID AND DAVA.KAD_ONCESI IS NOT NULL),"
          " EXISTS (SELECT 1 FROM DAVA WHERE DAVA.PARSEL_ID = PARSEL.ID AND DAVA.ILAN_SONRASI IS NOT NULL)"
          " FROM PARSEL WHERE PARSEL.ADA IS NOT NULL ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID"));
    db::Statement insert =
        db.prepare(S("INSERT INTO TESLIM (ADA, PRSTUM, PRSKAD, PRSILAN) VALUES (?, ?, ?, ?)"));
    // open stays false until the first row, so flush does nothing before a block has begun and a
    // project without parcels writes no TESLIM row.
    bool open = false;
    qint64 block = 0;
    QStringList fin, bef, dur;
    // Writes the current block's three lists as comma-joined text and adds their sizes to the
    // totals. Example: block 101 with parcels 1, 2 and 5 without lawsuit and parcel 3 with a
    // before-cadastre lawsuit gives PRSTUM "1, 2, 5" and PRSKAD "3", and raises finalised by 3 and
    // before by 1.
    auto flush = [&] {
        if (!open)
            return;
        // reset lets the single prepared insert be reused for each block.
        insert.reset();
        insert.bind(1, block)
            .bind(2, fin.join(S(", ")))
            .bind(3, bef.join(S(", ")))
            .bind(4, dur.join(S(", ")));
        insert.exec();
        totals.finalised += fin.size();
        totals.before += bef.size();
        totals.during += dur.size();
        fin.clear();
        bef.clear();
        dur.clear();
    };
    while (st.step()) {
        const qint64 ada = st.getInt(0);
        // The rows come sorted by ADA, so a change of ADA closes the previous block.
        if (!open || ada != block) {
            flush();
            block = ada;
            open = true;
        }
        const QString parsel = st.isNull(1) ? QString() : QString::number(st.getInt(1));
        // A row without parcel number is skipped, but its block has already been opened, so a
        // block holding only such rows still gets a row with three empty lists.
        if (st.isNull(1))
            continue;
        // A parcel with any lawsuit row stays out of the finalised list; one parcel can appear in
        // both the before and the during list.
        if (!st.getBool(2))
            fin << parsel;
        if (st.getBool(3))
            bef << parsel;
        if (st.getBool(4))
            dur << parsel;
    }
    // The loop leaves the last block open; this writes it.
    flush();
    t.commit();
    return totals;
}

HandoverTotals buildHandover(data::DataModule &dm)
{
    HandoverTotals totals;
    // The lambda writes the result into totals, captured by reference, while commands::run wraps
    // the bare-connection build as the step "Teslim Listesi".
    commands::run(dm, S("Teslim Listesi"), [&] { totals = buildHandover(dm.db()); });
    return totals;
}

QList<HandoverRow> readHandover(db::Db &db)
{
    QList<HandoverRow> rows;
    // buildHandover writes one row per distinct block, so ordering by ADA alone gives no ties.
    db::Statement st = db.prepare(S("SELECT ADA, PRSTUM, PRSKAD, PRSILAN FROM TESLIM ORDER BY ADA"));
    while (st.step())
        rows.append({st.getInt(0), st.getText(1), st.getText(2), st.getText(3)});
    return rows;
}

QString defaultClosingText()
{
    // Every item line is followed by a line holding only a tab. The $ names are filled later by
    // fillClosingText.
    const QString tabbed = S("\t\n");
    QString t = S("1- Yukarıda Ada ve Parsel numaraları yazılı $Kesin adet kesinleşen parsel tutanaklarının aslı ile "
                  "kadastro öncesi dava açılan $Kad adet parselin Kadastro tutanakları ve askı ilan süresi içerisinde "
                  "dava açılan $Ilan adet parselin Kadastro tutanaklarının onaylı fotokopileri ekleriyle,\n");
    t += tabbed;
    for (const char *item : {"2- Teftiş Defteri", "3- Senetsizler Defteri", "4- Askı İlan Cetveli", "5- Birlik Dosyası",
                             "6- Tapu Kütüğü", "7- Birlik Tapu Kayıt Defteri                    , Vergi Kayıt Defteri"}) {
        t += S(item) + S("\n");
        t += tabbed;
    }
    t += S("$Ilce İlçesi $Koy Köyü ' ne ait iş bu .... kalemden oluşan Tasarrufi Evraki müsbiteleri tek tek sayılarak "
           "tarafımızdan teslim edildi ve teslim alındı.\n\n");
    t += S("\tTESLİM EDENLER\t\t\tTESLİM ALANLAR\n");
    t += S("\t$Kaduye\t\t\t$KadMud\n");
    t += S("\tKadastro Üyesi\t\t\tKadastro Müdürü\n");
    return t;
}

ClosingValues closingValues(const HandoverTotals &totals, const ReportHeader &header)
{
    return ClosingValues{totals.finalised, totals.before, totals.during,
                         header.ilce,      header.mahKoy, header.member, header.director};
}

QString fillClosingText(const QString &text, const ClosingValues &v)
{
    // Each placeholder is searched from just behind the previous replacement, so one standing
    // before an earlier-filled placeholder is not found and stays in the text. In the default text
    // they appear in this order. The search ignores case, which lets "$Kadmud" match the text's
    // "$KadMud".
    const std::pair<const char *, QString> order[] = {
        {"$Kesin", QString::number(v.finalised)}, {"$Kad", QString::number(v.before)},
        {"$Ilan", QString::number(v.during)},     {"$Ilce", v.ilce},
        {"$Koy", v.koy},                          {"$Kaduye", v.member},
        {"$Kadmud", v.director},
    };
    QString out = text;
    qsizetype caret = 0;
    for (const auto &[placeholder, value] : order) {
        const QString p = QString::fromUtf8(placeholder);
        const qsizetype at = out.indexOf(p, caret, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        out.replace(at, p.size(), value);
        // Moving the caret past the inserted value keeps a value that itself contains a $ name
        // from being replaced.
        caret = at + value.size();
    }
    return out;
}

// ---- technical folder ----

QList<FolderRow> folderRows(db::Db &db, std::optional<qint64> block)
{
    // Several lawsuit rows give one folder row: the lawsuit side is reduced to
    // one row per parcel before the join.
    QString sql = S("SELECT PARSEL.ID, PARSEL.SAYFA, PARSEL.ADA, PARSEL.PARSEL, PARSEL.PAFTA,"
                    " CASE WHEN D.PARSEL_ID IS NULL THEN KOD_NITELIK.ADI ELSE '' END,"
                    " CASE WHEN D.PARSEL_ID IS NULL THEN PARSEL.Ha ELSE '' END,"
                    " CASE WHEN D.PARSEL_ID IS NULL THEN PARSEL.m ELSE '' END,"
                    " CASE WHEN D.PARSEL_ID IS NULL THEN PARSEL.dm ELSE '' END"
                    " FROM PARSEL LEFT JOIN KOD_NITELIK ON KOD_NITELIK.ID = PARSEL.NITELIK"
                    " LEFT JOIN (SELECT DISTINCT DAVA.PARSEL_ID FROM DAVA WHERE DAVA.ID > 0) AS D"
                    " ON D.PARSEL_ID = PARSEL.ID");
    // With a block only its parcels are read, the block going in as a bound value.
    if (block)
        sql += S(" WHERE PARSEL.ADA = ?");
    sql += S(" ORDER BY PARSEL.ADA, PARSEL.PARSEL, PARSEL.ID");
    db::Statement st = db.prepare(sql);
    if (block)
        st.bind(1, *block);
    QList<FolderRow> rows;
    // A NULL column becomes an empty string and any other is converted to text, so numeric columns
    // such as SAYFA arrive as their number's text.
    auto text = [&](int c) { return st.isNull(c) ? QString() : st.value(c).toString(); };
    while (st.step())
        rows.append({st.getInt(0), text(1), st.getInt(2), text(3), text(4), text(5), text(6), text(7), text(8)});
    return rows;
}

// GROUP BY yields each block once.
QList<qint64> projectBlocks(db::Db &db)
{
    QList<qint64> out;
    db::Statement st =
        db.prepare(S("SELECT PARSEL.ADA FROM PARSEL WHERE PARSEL.ADA IS NOT NULL GROUP BY PARSEL.ADA ORDER BY PARSEL.ADA"));
    while (st.step())
        out << st.getInt(0);
    return out;
}

// The rows must be grouped by block as folderRows returns them. Example: 45 rows of block 7 give n
// = (45 + 19) / 20 = 3 pages starting at rows 0, 20 and 40, with 20, 20 and 5 rows.
QList<FolderPage> folderPages(const QList<FolderRow> &rows)
{
    QList<FolderPage> pages;
    int start = 0;
    while (start < rows.size()) {
        int end = start;
        QString pafta;
        while (end < rows.size() && rows[end].ada == rows[start].ada) {
            // The largest map sheet is chosen by QString comparison, which compares code units, so
            // "9" ranks above "10".
            if (rows[end].pafta > pafta)
                pafta = rows[end].pafta;
            ++end;
        }
        const int count = end - start;
        const int n = (count + kFolderRowsPerPage - 1) / kFolderRowsPerPage;
        for (int p = 0; p < n; ++p) {
            const int first = start + p * kFolderRowsPerPage;
            pages.append({rows[start].ada, pafta, p + 1, n, first, std::min(kFolderRowsPerPage, end - first)});
        }
        start = end;
    }
    return pages;
}

// ---- unapplied deeds ----

QList<UnappliedDeed> unappliedDeeds(db::Db &db)
{
    // Records whose UYGULANDI is NULL or 0 are kept, and the LEFT JOIN keeps a record whose person
    // is missing.
    db::Statement st = db.prepare(
        S("SELECT TAPU_GELEN.TARIH, TAPU_GELEN.SIRA, TAPU_GELEN.ZABIT_CILT, TAPU_GELEN.ZABIT_SAHIFE,"
          " TAPU_GELEN.KAYITMIKTARI, %1, TAPU_GELEN.HISSE, TAPU_GELEN.CALISMA_CILT, TAPU_GELEN.CALISMA_SAHIFE,"
          " TAPU_GELEN.NEDENI FROM TAPU_GELEN LEFT JOIN KISI AS K ON K.KISI_ID = TAPU_GELEN.KISI_ID"
          " WHERE COALESCE(TAPU_GELEN.UYGULANDI, 0) = 0"
          " ORDER BY TAPU_GELEN.ADA, TAPU_GELEN.PARSEL, TAPU_GELEN.ID")
            .arg(personName("K")));
    QList<UnappliedDeed> out;
    while (st.step()) {
        UnappliedDeed d;
        d.tarih = fmt::dbDateToDisplay(st.getText(0));
        d.sira = st.getText(1);
        d.zabitCilt = st.getText(2);
        d.zabitSahife = st.getText(3);
        d.kayitMiktari = st.getText(4);
        // Trimming turns the lone space of a person without either name into an empty owner.
        d.malik = st.getText(5).trimmed();
        d.hisse = st.getText(6);
        d.calismaCilt = st.getText(7);
        d.calismaSahife = st.getText(8);
        d.nedeni = st.getText(9);
        out.append(d);
    }
    return out;
}

QList<TrackedBlock> trackedBlocks(db::Db &db)
{
    QList<TrackedBlock> out;
    // The work area's MAH_KOY is read once and copied into every block.
    const QString mahKoy =
        db.scalar(S("SELECT YERLESIM.MAH_KOY FROM YERLESIM ORDER BY YERLESIM.ID LIMIT 1")).toString();
    // MAX over PAFTA compares text, as in folderPages.
    db::Statement st = db.prepare(S("SELECT PARSEL.ADA, MAX(PARSEL.PAFTA) FROM PARSEL WHERE PARSEL.ADA IS NOT NULL "
                                    "GROUP BY PARSEL.ADA ORDER BY PARSEL.ADA"));
    while (st.step())
        out.append({st.getInt(0), st.getText(1), mahKoy});
    return out;
}

} // namespace az::reports
