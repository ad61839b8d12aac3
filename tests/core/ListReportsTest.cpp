// The list reports' data and layouts: the handover table and its closing
// text, the lawsuit counts, the technical folder's rows and pages, the
// unapplied deeds, the margins keys, the signature band in both modes and the
// running numbers of the commission lists, checked on the pages built.
#include "base/Progress.h"
#include "base/Settings.h"
#include "db/Db.h"
#include "print/Page.h"
#include "reports/FolderReports.h"
#include "reports/ListReports.h"
#include "reports/ReportData.h"
#include "reports/ReportMargins.h"
#include "support/TemplateProject.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;
using namespace az::reports;

namespace {

// Builds a QString from a UTF-8 literal; every Turkish text, SQL string and expected label in
// these tests goes through it.
QString S(const char *s) { return QString::fromUtf8(s); }

// Each test gets a new template project in its own temporary directory, so rows inserted by one
// test never reach another.
struct ReportsFixture : ::testing::Test {
    QTemporaryDir dir;
    db::Db db;

    void SetUp() override
    {
        // The project must be open before the script runs. The script sets the work area names and
        // persons 501 to 504, and assigns them the office roles the reports print. Person 503,
        // placed in KAD_TEK, is the name the signature checks later look for on the pages.
        db.open(aztest::makeTemplateProject(dir.path()));
        db.executeScript(S(R"sql(
            UPDATE YERLESIM SET IL = 'Konya', ILCE = 'Ereğli', BELDE = 'Zengen', MAH_KOY = 'Acıdere', MAH = 'Merkez';
            INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD) VALUES (501, 'Üye', 'Bir', 'X'), (502, 'Müdür', 'İki', 'Y'),
                (503, 'Tek', 'Nisyen', 'Z'), (504, 'Kon', 'Trol', 'W');
            UPDATE KAD_SBT SET KAD_MUD = 'Ereğli', KAD_MUDURU = 502, KAD_UYESI = 501, TASARRUF_KONT_MEM = 504;
            INSERT INTO KAD_TEK (KISI_ID) VALUES (503);
        )sql"));
    }

    // Inserts one parcel with kind code 1, hectares '0', decimetres '00' and KOMISYON_AKTAR 1. The
    // metre cell is the integer part of the area as text, so an area of 250.5 stores m as "250".
    // The area defaults to 100 and the sheet to "A1".
    void parcel(qint64 id, qint64 ada, qint64 parsel, double area = 100, const char *pafta = "A1")
    {
        db.execute(S("INSERT INTO PARSEL (ID, ADA, PARSEL, PAFTA, YUZOLCUM, NITELIK, Ha, m, dm, KOMISYON_AKTAR) "
                     "VALUES (?, ?, ?, ?, ?, 1, '0', ?, '00', 1)"),
                   {id, ada, parsel, S(pafta), area, QString::number(int(area))});
    }
    // A null before or after pointer stores SQL NULL rather than an empty string. A null QVariant
    // as parcelId gives a lawsuit row tied to no parcel, which several tests add to check that
    // such a row changes nothing.
    void lawsuit(QVariant parcelId, const char *before, const char *after)
    {
        db.execute(S("INSERT INTO DAVA (PARSEL_ID, DOSYA_NO, KAD_ONCESI, ILAN_SONRASI) VALUES (?, 'D', ?, ?)"),
                   {parcelId, before ? QVariant(S(before)) : QVariant(), after ? QVariant(S(after)) : QVariant()});
    }

    // Collects the text of every text item on one page. Tests match whole items with contains, so
    // a check for "3" needs an item whose entire text is "3", not one that merely includes it.
    static QStringList pageTexts(const print::Page &p)
    {
        QStringList out;
        for (const print::TextItem *t : p.texts())
            out << t->text;
        return out;
    }
    // Counts the pages holding at least one item equal to the text. Several matching items on one
    // page still count that page once.
    static int pagesWith(const print::Document &doc, const QString &text)
    {
        int n = 0;
        for (const print::Page &p : doc.pages)
            n += pageTexts(p).contains(text) ? 1 : 0;
        return n;
    }
};

// The handover list: parcels 1, 2, 5 of block 201 are final, 3 had a lawsuit
// before the cadastre; 202/7 one during the posting; a lawsuit row without a
// parcel must not empty the final list.
TEST_F(ReportsFixture, HandoverRowsAndTotalsPerBlock)
{
    parcel(1, 201, 1);
    parcel(2, 201, 2);
    parcel(3, 201, 3);
    parcel(4, 201, 5);
    parcel(5, 202, 7);
    parcel(6, 202, 8);
    lawsuit(3, "Asliye", nullptr);
    lawsuit(5, nullptr, "Kadastro");
    lawsuit(QVariant(), "Asliye", nullptr);
    // A stale handover row for block 999 is written before the build. The two rows expected below
    // show buildHandover leaves no old content in the table.
    db.execute(S("INSERT INTO TESLIM (ADA, PRSTUM) VALUES (999, 'eski')"));

    const HandoverTotals t = buildHandover(db);
    const QList<HandoverRow> rows = readHandover(db);
    // One row per block, in block order. Parcel id 4 carries parcel number 5, so the list must
    // show parcel numbers, not ids: "1, 2, 5".
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ada, 201);
    EXPECT_EQ(rows[0].finalised, S("1, 2, 5"));
    EXPECT_EQ(rows[0].before, S("3"));
    EXPECT_EQ(rows[0].during, S(""));
    EXPECT_EQ(rows[1].finalised, S("8"));
    EXPECT_EQ(rows[1].during, S("7"));
    // The totals count parcels across all blocks. There are four finalised parcels (201/1, 201/2,
    // 201/5 and 202/8), one before the cadastre (201/3) and one during the posting (202/7).
    EXPECT_EQ(t.finalised, 4);
    EXPECT_EQ(t.before, 1);
    EXPECT_EQ(t.during, 1);
}

TEST(ClosingText, PlaceholdersInOrderCaseInsensitiveAndPlain)
{
    // The fields are, in order: 3 final, 1 before, 2 during, district, village, member name and
    // director name. The member name itself holds "$Kadmud", so the first case proves that
    // inserted text is not scanned again for placeholders.
    ClosingValues v{3, 1, 2, S("Ereğli"), S("Acıdere"), S("$Kadmud Üye"), S("Müdür İki")};
    struct Case {
        const char *text;
        const char *want;
    };
    const Case cases[] = {
        // $Kad is the pre-cadastre count; $Kaduye and $KadMud after it stay theirs.
        {"$Kesin adet, $Kad adet, $Ilan adet; $Ilce $Koy; $Kaduye / $KadMud",
         "3 adet, 1 adet, 2 adet; Ereğli Acıdere; $Kadmud Üye / Müdür İki"},
        // Case does not matter; each is replaced once, searched behind the previous one.
        {"$KESIN $kesin $kad", "3 $kesin 1"},
        // A placeholder before the caret is not searched again.
        {"$Ilce $Kesin", "$Ilce 3"},
    };
    // Placeholders are handled in a fixed order, each searched only after the end of the previous
    // replacement. In "$Ilce $Kesin", $Kesin is replaced first and the search for $Ilce starts
    // behind it, so $Ilce stays.
    for (const Case &c : cases)
        EXPECT_EQ(fillClosingText(S(c.text), v), S(c.want)) << c.text;
    // The default closing text is filled with the same values. The counts must land in their
    // phrases, and no $Ilan may remain after filling.
    const QString filled = fillClosingText(defaultClosingText(), v);
    EXPECT_TRUE(filled.contains(S("yazılı 3 adet kesinleşen"))) << filled.toStdString();
    EXPECT_TRUE(filled.contains(S("dava açılan 1 adet parselin"))) << filled.toStdString();
    EXPECT_TRUE(filled.contains(S("Ereğli İlçesi Acıdere Köyü"))) << filled.toStdString();
    EXPECT_FALSE(filled.contains(S("$Ilan")));
}

TEST_F(ReportsFixture, LawsuitCountsAndLines)
{
    // With no lawsuits the counts and areas print as bare "0", with no decimal part.
    EXPECT_EQ(lawsuitCounts(db).secondLine(), S("Toplam Davalı Parsel Sayısı:0 Toplam Yüzölçümü:0"));
    parcel(1, 101, 1, 1000);
    parcel(2, 101, 2, 250.5);
    lawsuit(1, "Asliye", nullptr);
    lawsuit(1, "Asliye", nullptr);
    lawsuit(2, nullptr, "Kadastro");
    // Before-cadastre counts go by lawsuit rows, so parcel 1 counts twice and gives 2 × 1000 =
    // 2000. The overall count goes by distinct parcels: 1000 + 250.5 = 1250.5. Areas print with a
    // decimal comma and no trailing zeros.
    const LawsuitCounts c = lawsuitCounts(db);
    EXPECT_EQ(c.beforeCount, 2); // two rows of one parcel count twice
    EXPECT_DOUBLE_EQ(c.beforeArea, 2000);
    EXPECT_EQ(c.allCount, 2); // parcels, each once
    // The spacing differs on purpose in the expected texts. The first line has a space after each
    // colon before the count, the second has none, and three spaces separate the two halves of the
    // first line.
    EXPECT_EQ(c.firstLine(), S("Kadastro Öncesi Davalı Parsel Sayısı: 2 Toplam Yüzölçümü:2000   İlan Sonrası Davalı "
                               "Parsel Sayısı: 1 Toplam Yüzölçümü:250,5"));
    EXPECT_EQ(c.secondLine(), S("Toplam Davalı Parsel Sayısı:2 Toplam Yüzölçümü:1250,5"));
}

TEST_F(ReportsFixture, FolderRowsAndPagesPerBlock)
{
    // Block 101 gets 45 parcels with areas 101 to 145; only the last one lies on sheet B9. Block
    // 102 gets a single parcel.
    for (int i = 1; i <= 45; ++i)
        parcel(i, 101, i, 100 + i, i == 45 ? "B9" : "A1");
    parcel(46, 102, 1);
    lawsuit(3, "Asliye", nullptr);
    lawsuit(3, nullptr, "Kadastro");
    const QList<FolderRow> rows = folderRows(db);
    // Rows are in block and parcel order, so rows[2] is parcel 3. Its two lawsuits yield one row,
    // and a lawsuit parcel's row shows an empty kind and metre cell.
    ASSERT_EQ(rows.size(), 46); // two lawsuits, one row
    EXPECT_EQ(rows[2].parsel, S("3"));
    EXPECT_EQ(rows[2].nitelik, S(""));
    EXPECT_EQ(rows[2].m, S(""));
    EXPECT_FALSE(rows[1].m.isEmpty());

    // Pages hold at most 20 rows, and numbering restarts in each block. Block 101's 45 rows split
    // 20 + 20 + 5 over three pages; block 102 makes one page of one row.
    const QList<FolderPage> pages = folderPages(rows);
    ASSERT_EQ(pages.size(), 4);
    const int want[][4] = {{101, 1, 3, 20}, {101, 2, 3, 20}, {101, 3, 3, 5}, {102, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages[i].ada, want[i][0]);
        EXPECT_EQ(pages[i].number, want[i][1]);
        EXPECT_EQ(pages[i].pagesOfBlock, want[i][2]);
        EXPECT_EQ(pages[i].rowCount, want[i][3]);
    }
    // Only parcel 45, on the third page, carries B9, yet the first page reports it. The sheet on a
    // page is therefore not taken from that page's own rows.
    EXPECT_EQ(pages[0].pafta, S("B9"));

    const print::Document doc = buildFolder(db, FolderLayout::AllBlocks);
    ASSERT_EQ(doc.pageCount(), 4);
    // The page label carries a leading space. The fourth page restarts at 1 for block 102.
    EXPECT_TRUE(pageTexts(doc.pages[2]).contains(S(" Sayfa No: 3")));
    EXPECT_TRUE(pageTexts(doc.pages[3]).contains(S(" Sayfa No: 1")));
    EXPECT_TRUE(pageTexts(doc.pages[3]).contains(S("102")));
    // The per-block folder of one block only.
    const print::Document one = buildFolder(db, FolderLayout::PerBlock, 102);
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_TRUE(pageTexts(one.pages[0]).contains(S("Ada No : 102")));
}

TEST_F(ReportsFixture, UnappliedDeedsLeaveOutAppliedRecords)
{
    // There are three deed records: 5/1 unapplied with a reason, 5/2 applied, and 4/1 unapplied
    // with no person. SIRA is stored as text.
    db.execute(S("INSERT INTO TAPU_GELEN (ADA, PARSEL, KISI_ID, SIRA, UYGULANDI, NEDENI) VALUES "
                 "(5, 1, 503, '12', 0, 'Sınır tutmuyor'), (5, 2, 503, '13', 1, NULL), (4, 1, NULL, '14', 0, NULL)"));
    const QList<UnappliedDeed> d = unappliedDeeds(db);
    ASSERT_EQ(d.size(), 2);
    // Records are ordered by block, so 4/1 precedes 5/1. A missing person still leaves the record
    // in the list.
    EXPECT_EQ(d[0].sira, S("14")); // block 4 first; a record without person keeps its row
    EXPECT_EQ(d[1].malik, S("Tek Nisyen"));
    // The landscape layout (false) prints the reason column and its header; the portrait layout
    // prints neither. The applied record's "13" never appears in either.
    for (bool portrait : {false, true}) {
        const print::Document doc = buildUnappliedDeeds(db, portrait);
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList texts = pageTexts(doc.pages[0]);
        EXPECT_EQ(texts.contains(S("Uygulanamama Nedenleri")), !portrait);
        EXPECT_EQ(texts.contains(S("Sınır tutmuyor")), !portrait);
        EXPECT_TRUE(texts.contains(S("13")) == false);
    }
    // With no unapplied records the lists still print their head, closing text and signatures.
    db.execute(S("UPDATE TAPU_GELEN SET UYGULANDI = 1"));
    for (bool portrait : {false, true}) {
        const print::Document doc = buildUnappliedDeeds(db, portrait);
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList texts = pageTexts(doc.pages[0]);
        EXPECT_TRUE(texts.contains(S("UYGULANAMAYAN TAPU KAYITLARI")));
        EXPECT_TRUE(texts.contains(S("Muhtar")));
        EXPECT_TRUE(texts.join(S(" ")).contains(S("günü kadastrosuna başlanan")));
    }
}

// "Her Sayfada" puts the signature in every page's footer and hides the
// summary; "Son Sayfada" prints it once, after the last row.
TEST_F(ReportsFixture, SignatureBandInBothModes)
{
    db.execute(S("INSERT INTO KOD_PAY (ID, ADI, DEGER) VALUES (900, '1/1x', 1)"));
    // Each of the 60 parcels gets an owner, a gift and a lawsuit, enough rows to spread the gift
    // and lawsuit lists over more than one page.
    for (int i = 1; i <= 60; ++i) {
        parcel(i, 101, i);
        db.execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (?, 501, 1, 1)"), {i});
        db.execute(S("INSERT INTO HIBE (PARSEL_ID, EDEN_KISI_ID, ALAN_KISI_ID, TARIH) VALUES (?, 502, 501, '2018-01-02')"), {i});
        lawsuit(i, "Asliye", nullptr);
    }
    const QString sign = S("Tarafımızdan hazırlanmıştır......./......./20......");
    ListReportOptions every;
    every.signatureEveryPage = true;
    const auto a = buildListReport(db, S("RPHIBE"), every);
    ASSERT_GT(a->pageCount(), 1);
    // In every-page mode the signature text and person 503's name appear on all pages. With
    // default options the signature appears once, on the last page.
    EXPECT_EQ(pagesWith(a->document(), sign), a->pageCount());
    EXPECT_EQ(pagesWith(a->document(), S("Tek Nisyen")), a->pageCount());
    const auto b = buildListReport(db, S("RPHIBE"), {});
    EXPECT_EQ(pagesWith(b->document(), sign), 1);
    EXPECT_TRUE(pageTexts(b->document().pages.last()).contains(sign));

    // The lawsuit list: its count lines belong to the summary.
    const auto lawEvery = buildListReport(db, S("RPDAVALI"), every);
    const auto lawLast = buildListReport(db, S("RPDAVALI"), {});
    // 60 parcels of area 100 give 6000. This summary line is absent in every-page mode and printed
    // once in last-page mode.
    const QString second = S("Toplam Davalı Parsel Sayısı:60 Toplam Yüzölçümü:6000");
    EXPECT_EQ(pagesWith(lawEvery->document(), second), 0);
    EXPECT_EQ(pagesWith(lawLast->document(), second), 1);
}

// The commission lists number the rows from 1 in each block, each block on a new page.
TEST_F(ReportsFixture, CommissionNumbersRestartPerBlock)
{
    // Block 101's parcel numbers 4, 6 and 9 differ from 1 to 3, so the items "1", "2" and "3" on
    // the first page can only be running row numbers.
    parcel(1, 101, 4);
    parcel(2, 101, 6);
    parcel(3, 101, 9);
    parcel(4, 102, 2);
    for (const char *key : {"RPKomisyon1", "RPKomisyon2"}) {
        const auto r = buildListReport(db, S(key), {});
        ASSERT_EQ(r->pageCount(), 2) << key;
        const QStringList first = pageTexts(r->document().pages[0]);
        const QStringList second = pageTexts(r->document().pages[1]);
        for (const char *n : {"1", "2", "3"})
            EXPECT_TRUE(first.contains(S(n))) << key << n;
        EXPECT_TRUE(second.contains(S("1")));
        // Parcel 102/2 can itself print as "2", so only "2 and 3 together" would show that
        // numbering failed to restart. "Sayfa No: 1 / 1" shows that page counts are per block too.
        EXPECT_FALSE(second.contains(S("2")) && second.contains(S("3")));
        EXPECT_TRUE(second.contains(S("102")));
        EXPECT_TRUE(second.contains(S("Sayfa No: 1 / 1"))) << second.join(S("|")).toStdString();
    }
}

TEST_F(ReportsFixture, UnknownKeyGivesNoLayoutAndEveryKeyBuilds)
{
    EXPECT_EQ(buildListReport(db, S("RPYOK")), nullptr);
    EXPECT_EQ(buildListReport(db, S("RPTAPU")), nullptr); // hosted: laid out by the deed reports
    parcel(1, 101, 1);
    ListReportOptions o;
    o.personId = 501;
    // With one parcel and person 501 chosen, every listed key must build at least one page. Its
    // first page's setup must equal what listPageSetup gives for that key.
    for (const QString &key : listReportKeys()) {
        const auto r = buildListReport(db, key, o);
        ASSERT_NE(r, nullptr) << key.toStdString();
        EXPECT_GE(r->pageCount(), 1) << key.toStdString();
        EXPECT_EQ(r->document().pages[0].setup(), listPageSetup(key)) << key.toStdString();
    }
}

TEST_F(ReportsFixture, PersonListTitlesAndTotals)
{
    // Share code 901 has value 0.5, and both owner rows of person 503 point to it through PAY.
    db.execute(S("INSERT INTO KOD_PAY (ID, ADI, DEGER) VALUES (901, '1/2y', 0.5)"));
    parcel(1, 101, 1, 1000);
    parcel(2, 101, 2, 0.5);
    db.execute(S("UPDATE PARSEL SET BELGESIZ_TOPLAM = 12.5 WHERE ID = 1"));
    db.execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (1, 503, 901, 1), (2, 503, 901, 1)"));
    ListReportOptions o;
    o.personId = 503;
    const auto m = buildListReport(db, S("REPMALIK"), o);
    const QStringList texts = pageTexts(m->document().pages[0]);
    EXPECT_TRUE(texts.contains(S("Tek Nisyen ADINA KAYITLI PARSEL LİSTESİ")));
    EXPECT_TRUE(texts.contains(S("Toplam: 2 Adet Parsel")));
    // The undocumented total prints with two decimals, "12,50", while areas print without a
    // leading zero.
    EXPECT_TRUE(texts.contains(S("Toplam Belgesiz Miktarı: 12,50 m²")));
    EXPECT_TRUE(texts.contains(S(",50"))); // an area of 0.5 prints without its leading zero
    EXPECT_TRUE(texts.contains(S("Ereğli Kadastro Müdürlüğü")));
    o.ownerFilter = OwnerFilter::WithLawsuit;
    lawsuit(2, "Asliye", nullptr);
    const auto t = buildListReport(db, S("RPMALIYE"), o);
    const QStringList tt = pageTexts(t->document().pages[0]);
    EXPECT_TRUE(tt.contains(S("Tek Nisyen  ADINA KAYITLI DAVALI PARSEL LİSTESİ")));
    EXPECT_TRUE(tt.contains(S("Toplam: 1 Adet Parsel")));
    // The lawsuit filter keeps only parcel 2. Its share value 0.5 times its area 0.5 gives 0.25,
    // printed ",25". This title has two spaces before ADINA.
    EXPECT_TRUE(tt.contains(S("Toplam: ,25 m²")));
}

TEST_F(ReportsFixture, KartexPageBreaksPerPerson)
{
    parcel(1, 101, 1);
    parcel(2, 101, 2);
    db.execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (1, 503, 1, 1), (2, 504, 1, 1)"));
    // Two parcels with different owners: RPKARTEKS starts a page per person, giving 2 pages, while
    // RPKARTEKS1 keeps both on one page.
    EXPECT_EQ(buildListReport(db, S("RPKARTEKS"))->pageCount(), 2);
    EXPECT_EQ(buildListReport(db, S("RPKARTEKS1"))->pageCount(), 1);
}

// "RPKARTEKS" page by page: persons of 1 to 70 rows (several pages each, one
// with a wrapping place name that makes its rows taller), two persons of the
// same name, a lawsuit parcel left out; the page-by-page source gives the
// whole document's pages, asked in any order, and every owner row once.
TEST_F(ReportsFixture, OwnerCardsPageByPageEqualTheWholeDocument)
{
    // Place 2's name is long enough to wrap in its column, making that person's rows taller and
    // their pages hold fewer rows.
    db.execute(S("INSERT INTO SOKAK_MEVKI (ID, ADI) VALUES (1, 'Kısa'), "
                 "(2, 'Çok uzun mevki adı sütuna sığmayıp alt satıra geçen yer')"));
    const struct {
        qint64 kisi;
        const char *ad;
        int rows;
        int mevki;
    } persons[] = {{601, "Ali", 1, 1}, {602, "Veli", 33, 1}, {603, "Ayşe", 70, 2}, {604, "Ali", 2, 1},
                   {605, "Cem", 34, 1}, {606, "Zeki", 3, 2}};
    qint64 parcelId = 1;
    QHash<qint64, int> expected;
    for (const auto &p : persons) {
        db.execute(S("INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, TC_KIMLIK_NO) VALUES (?, ?, 'Yılmaz', 'Hasan', ?)"),
                   {p.kisi, S(p.ad), QString::number(p.kisi * 1000)});
        for (int i = 0; i < p.rows; ++i, ++parcelId) {
            parcel(parcelId, 100 + p.kisi % 10, parcelId);
            db.execute(S("UPDATE PARSEL SET SOKAK_MEVKI = ? WHERE ID = ?"), {p.mevki, parcelId});
            db.execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (?, ?, 1, 1)"), {parcelId, p.kisi});
        }
        expected[p.kisi] = p.rows;
    }
    // Parcel id 1 belongs to person 601, so id 2 is person 602's first parcel.
    lawsuit(2, "Asliye", nullptr); // Veli's first parcel is not on the cards
    expected[602] -= 1;

    const auto whole = buildListReport(db, S("RPKARTEKS"));
    // openListReport is the page-by-page source. Its progress must have one step per person and
    // finish exactly once.
    RecordingProgress progress;
    const auto paged = openListReport(db, S("RPKARTEKS"), {}, &progress);
    ASSERT_TRUE(whole && paged);
    EXPECT_EQ(progress.maximum, 6); // one step a person
    EXPECT_EQ(progress.finishes, 1);
    ASSERT_GT(whole->pageCount(), 8);
    ASSERT_EQ(paged->pageCount(), whole->pageCount());
    const int n = paged->pageCount();
    // The order walks from the last page back by twos, then over all pages forwards. Pages are
    // therefore asked out of order and several of them twice, and each must dump the same as the
    // whole document's page.
    QList<int> order;
    for (int i = n - 1; i >= 0; i -= 2)
        order << i;
    for (int i = 0; i < n; ++i)
        order << i;
    for (const int i : order) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paged->page(i).dump(), whole->document().pages[i].dump());
    }
    // Every row once, each page one person's, numbers running on.
    QHash<qint64, int> seen;
    // Each page must carry labels of exactly one person. Page numbers run on across persons rather
    // than restarting, and the label counts summed over pages must equal each person's rows minus
    // the lawsuit parcel.
    for (int i = 0; i < n; ++i) {
        const print::Page page = paged->page(i);
        QSet<qint64> on;
        for (const auto &p : persons) {
            const int c = int(pageTexts(page).count(S("%1 %2").arg(p.kisi * 1000).arg(S(p.ad))));
            seen[p.kisi] += c;
            if (c > 0)
                on.insert(p.kisi);
        }
        EXPECT_EQ(on.size(), 1) << "page " << i + 1;
        EXPECT_TRUE(pageTexts(page).contains(S("Sayfa No: %1").arg(i + 1)));
    }
    EXPECT_EQ(seen, expected);
}

// ---- the margins screen's keys ----

struct MarginsFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Settings> settings;
    // Settings works over an ini file in the temporary directory; no file exists until something
    // is written.
    void SetUp() override { settings = std::make_unique<Settings>(dir.filePath(S("a.ini"))); }
    QString file()
    {
        // Returns the ini file's text, or an empty string while the file does not exist.
        QFile f(settings->path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(MarginsFixture, EachTabWritesOnlyItsKeysAndRefusesOffPaper)
{
    // Before any save, loading a tab gives its defaults. The large register tab has eight values
    // and the font tab three sizes and a font name.
    EXPECT_EQ(loadTab(*settings, MarginTab::LargeRegister),
              QStringList({S("15"), S("15"), S("15"), S("10"), S("15"), S("15"), S("15"), S("10")}));
    EXPECT_EQ(loadTab(*settings, MarginTab::FontSizes), QStringList({S("8"), S("9"), S("7"), S("Arial")}));
    // An empty return means the save succeeded. Only the Deed tab's four keys may reach the file,
    // with no large register key and no [KTAPU] section.
    EXPECT_EQ(saveTab(*settings, MarginTab::Deed, {S("20"), S("21"), S("22"), S("23")}), QString());
    const QString written = file();
    for (const char *k : {"SSOL=20", "SSAG=21", "SUST=22", "SALT=23"})
        EXPECT_TRUE(written.contains(S(k))) << k;
    EXPECT_FALSE(written.contains(S("BSOL1")));
    EXPECT_FALSE(written.contains(S("[KTAPU]")));
    EXPECT_EQ(loadTab(*settings, MarginTab::Deed), QStringList({S("20"), S("21"), S("22"), S("23")}));

    struct Bad {
        MarginTab tab;
        QStringList values;
    };
    // A left plus right of 100 + 100 exceeds the A4 width. Non-numbers and negative values are
    // refused as well.
    const Bad bad[] = {
        {MarginTab::Deed, {S("100"), S("100"), S("1"), S("1")}},   // wider than A4
        {MarginTab::SmallRegister, {S("1"), S("1"), S("80"), S("60"), S("1"), S("1"), S("1"), S("1")}}, // 152 high
        {MarginTab::Deed, {S("a"), S("1"), S("1"), S("1")}},
        {MarginTab::Deed, {S("-1"), S("1"), S("1"), S("1")}},
    };
    for (const Bad &b : bad) {
        // Each refused save returns a message; the check after the loop shows the file is left
        // byte for byte as before.
        EXPECT_FALSE(saveTab(*settings, b.tab, b.values).isEmpty());
    }
    EXPECT_EQ(file(), written); // nothing written by a refused tab
}

TEST_F(MarginsFixture, FieldFontsWriteTheTickedFieldOnly)
{
    // Field index -1 means no field is ticked. The call succeeds but writes nothing and does not
    // even create the file.
    EXPECT_EQ(saveFieldFonts(*settings, -1, 14, 10, S("Arial"), S("Arial")), QString());
    EXPECT_FALSE(QFile::exists(settings->path()));
    // Index 2 writes only that field's size and font keys under KUTUK. The empty second font name
    // is stored as "Arial", and other fields' keys such as BPARSEL stay out.
    EXPECT_EQ(saveFieldFonts(*settings, 2, 14, 10, S("Times New Roman"), QString()), QString()); // "Ada"
    EXPECT_EQ(settings->value(S("KUTUK"), S("BSADA")), S("14"));
    EXPECT_EQ(settings->value(S("KUTUK"), S("KADA")), S("10"));
    EXPECT_EQ(settings->value(S("KUTUK"), S("BAFONT")), S("Times New Roman"));
    EXPECT_EQ(settings->value(S("KUTUK"), S("KAFONT")), S("Arial"));
    EXPECT_FALSE(file().contains(S("BPARSEL")));
}

} // namespace
