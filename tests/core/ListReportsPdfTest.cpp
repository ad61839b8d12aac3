// The list reports, the technical folder and the deed lists written as PDF
// and read back with pdftotext: paper and orientation, the fixed titles and
// headings, "Sayfa No: x / y", totals as the core works them out, nothing
// outside the margins, and the folder's captions at their millimetres.
#include "db/Db.h"
#include "print/PageSource.h"
#include "reports/FolderReports.h"
#include "reports/ListReports.h"
#include "reports/ReportData.h"
#include "support/PdfPages.h"
#include "support/TemplateProject.h"

#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

using namespace az;
using namespace az::reports;
using namespace aztest::pdf;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

// A project is made from the template in a temporary folder. It gets place names, three persons,
// the cadastre office's manager and member, and a technician.
struct ReportsPdf : ::testing::Test {
    QTemporaryDir dir;
    db::Db db;

    void SetUp() override
    {
        db.open(aztest::makeTemplateProject(dir.path()));
        db.executeScript(S(R"sql(
            UPDATE YERLESIM SET IL = 'Konya', ILCE = 'Ereğli', BELDE = 'Zengen', MAH_KOY = 'Acıdere', MAH = 'Merkez';
            INSERT INTO KISI (KISI_ID, AD, SOYAD, BABAAD, DOGUM_TRH) VALUES (501, 'Ali', 'Yılmaz', 'Veli', '1950'),
                (502, 'Ayşe', 'Çelik', 'Can', '1960'), (503, 'Tekin', 'Usta', 'Nuri', '1970');
            UPDATE KAD_SBT SET KAD_MUD = 'Ereğli', KAD_MUDURU = 502, KAD_UYESI = 501;
            INSERT INTO KAD_TEK (KISI_ID) VALUES (503);
        )sql"));
        // All 96 inserts (48 parcels, each with one owner row) are committed together.
        db::Transaction t(db);
        // Block 101 with 45 parcels, 102 with 3; every parcel owned by Ali, sent to the commission.
        int id = 0;
        for (const auto &[ada, count] : {std::pair{101, 45}, std::pair{102, 3}}) {
            for (int p = 1; p <= count; ++p) {
                ++id;
                // Parcel p gets area 100.5 + p, m text 100 + p and SAYFA equal to its running id,
                // so 101/3 measures 103.5.
                db.execute(S("INSERT INTO PARSEL (ID, ADA, PARSEL, PAFTA, YUZOLCUM, NITELIK, Ha, m, dm, SAYFA, "
                             "KOMISYON_AKTAR) VALUES (?, ?, ?, 'G23', ?, 1, '0', ?, '50', ?, 1)"),
                           {id, ada, p, 100.5 + p, QString::number(100 + p), id});
                db.execute(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (?, 501, 1, 1)"), {id});
            }
        }
        // Two lawsuits on parcel 3 (101/3). The lists must count that parcel once.
        db.execute(S("INSERT INTO DAVA (PARSEL_ID, DOSYA_NO, KAD_ONCESI) VALUES (3, '2020/1', 'Asliye'), (3, '2020/2', 'Sulh')"));
        t.commit();
    }

    // Of the words with that text on a page, the one nearest to (left, top) mm.
    static PdfWord nearest(const QList<PdfWord> &words, int page, const QString &text, double left, double top)
    {
        // If no word matches, a default PdfWord is returned, which callers detect through its
        // page. The distance is taken between top-left corners, in the caller's millimetres.
        PdfWord best;
        double bestDistance = 1e9;
        for (const PdfWord &w : words) {
            if (w.page != page || w.text != text)
                continue;
            const double d = std::hypot(w.box.left() - left, w.box.top() - top);
            if (d < bestDistance) {
                bestDistance = d;
                best = w;
            }
        }
        return best;
    }

    // The PDF is written into the temporary folder and then read back page by page.
    QList<PdfPage> pdf(const print::PageSource &source, const QString &name)
    {
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(print::writePdf(source, path, &error)) << error.toStdString();
        return readBack(path);
    }
};

TEST_F(ReportsPdf, ListLayoutsPaperTitlesPagesAndMargins)
{
    struct Case {
        const char *key;
        bool landscape;
        double l, r, t, b;
        QStringList phrases; // on the first page
        const char *lastPageNumber; // on the last page ("" : not checked)
    };
    // The margins l, r, t and b are in mm. The 48 parcels fill two pages of RPBORDRO. DAVALI's
    // total counts 101/3 once, with its 103,5 m².
    const Case cases[] = {
        {"RPKARTEKS1", true, 15, 10, 10, 10, {S("KARTEKS"), S("(MAL SAHİPLERİ ÇIKTISI)"), S("Doğum Tarihi"), S("Ereğli Kadastro Müdürlüğü")}, ""},
        {"RPKomisyon1", false, 20, 10, 15, 15, {S("KIYMETLERİ BELİRLİ OLMAYAN TAŞINMAZ MALLAR"), S("SIRA NO"), S("ADA NO : 101")}, "Sayfa No: 1 / 1"},
        {"RPBORDRO", false, 20, 10, 10, 10, {S("TUTANAKLARIN TESLİM"), S("BORDROSU"), S("Sayfa No: 1 / 2"), S("MALİKİN ADI SOYADI")}, "Sayfa No: 2 / 2"},
        {"RPDAVALI", true, 6.3, 6.3, 6.3, 6.3, {S("DAVALI PARSELLER LİSTESİ"), S("Kadastro Öncesi"), S("Toplam Davalı Parsel Sayısı:1 Toplam Yüzölçümü:103,5")}, ""},
        {"REPADA", false, 20, 10, 10, 10, {S("ADA İZLEME CETVELİ"), S("Ada No. Pafta No. Mahalle Düşünce"), S("Sayfa No: 1 / 1")}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const auto report = buildListReport(db, S(c.key));
        ASSERT_NE(report, nullptr);
        const QList<PdfPage> pages = pdf(*report, S(c.key) + S(".pdf"));
        // The PDF must have exactly as many pages as the report counts for itself.
        ASSERT_EQ(pages.size(), report->pageCount());
        const PdfPage &first = pages.first();
        EXPECT_EQ(first.size.width() > first.size.height(), c.landscape);
        // Width in points divided by kPt gives mm: 297 for landscape A4 and 210 for portrait.
        EXPECT_NEAR(first.size.width() / kPt, c.landscape ? 297 : 210, 0.5);
        for (const QString &p : c.phrases)
            EXPECT_TRUE(first.hasPhrase(p)) << p.toStdString() << "\n" << first.lines().join(S("\n")).toStdString();
        if (*c.lastPageNumber)
            EXPECT_TRUE(pages.last().hasPhrase(S(c.lastPageNumber)));
        for (const PdfPage &pg : pages) {
            QStringList outside;
            // Only faults starting with "outside" count here.
            for (const QString &f : wordFaults(pg, insideMarginsMm(pg, c.l, c.t, c.r, c.b)))
                if (f.startsWith(S("outside")))
                    outside << f;
            EXPECT_TRUE(outside.isEmpty()) << outside.join(S(", ")).toStdString();
        }
    }
}

TEST_F(ReportsPdf, HandoverListWithClosingTextAndTotals)
{
    const HandoverTotals totals = buildHandover(db);
    // Of the 48 parcels, the one with lawsuits filed before cadastre (101/3) is counted once as
    // "before", which leaves 47 finalised.
    EXPECT_EQ(totals.finalised, 47);
    EXPECT_EQ(totals.before, 1);
    ListReportOptions o;
    o.closingText = fillClosingText(defaultClosingText(), closingValues(totals, readReportHeader(db)));
    const auto report = buildListReport(db, S("RPTESLIM"), o);
    const QList<PdfPage> pages = pdf(*report, S("teslim.pdf"));
    ASSERT_GE(pages.size(), 1);
    EXPECT_TRUE(pages[0].hasPhrase(S("DEVİR TESLİM LİSTESİ")));
    EXPECT_TRUE(pages[0].hasPhrase(S("KADASTRODAN ÖNCE DAVA AÇILAN PARSELLER")));
    const QString all = pdfText(dir.filePath(S("teslim.pdf")), false).simplified();
    EXPECT_TRUE(all.contains(S("yazılı 47 adet kesinleşen"))) << all.toStdString();
    EXPECT_TRUE(all.contains(S("Ereğli İlçesi Acıdere Köyü")));
    // The finalised parcel numbers are listed with commas, and 3 is missing from them.
    EXPECT_TRUE(all.contains(S("1, 2, 4, 5"))); // 3 is under lawsuit
    EXPECT_TRUE(pages.last().hasPhrase(S("Sayfa No: %1 / %1").arg(pages.size())));
}

TEST_F(ReportsPdf, FolderCaptionsAtTheirPositions)
{
    const print::Document doc = buildFolder(db, FolderLayout::AllBlocks);
    ASSERT_EQ(doc.pageCount(), 4); // 20 + 20 + 5 of block 101, then 102
    const QString path = dir.filePath(S("fen.pdf"));
    ASSERT_TRUE(print::writePdf(print::DocumentSource(doc), path));
    const QList<PdfWord> words = pdfWords(path);
    // The caption offsets below are added to these margins, in mm.
    constexpr double L = 11, T = 10; // margins
    struct Want {
        const char *text;
        double left, top;
    };
    const Want want[] = {{"İl", 0, 0},        {"İlçe", 0, 5},  {"Mahalle", 0, 10},  {"Köy", 0, 15},
                         {"Ada", 0, 21},      {"Pafta", 44.4, 21}, {"101", 16, 21}, {"Ambar", 0, 270}};
    // Pages 1 and 3 are both block 101 pages, so the captions must stand in the same places on
    // each.
    for (int page : {1, 3}) {
        for (const Want &w : want) {
            const PdfWord found = nearest(words, page, S(w.text), L + w.left, T + w.top);
            ASSERT_EQ(found.page, page) << w.text;
            EXPECT_NEAR(found.box.left(), L + w.left, 0.5) << w.text;
            EXPECT_NEAR(found.box.top(), T + w.top, 0.5) << w.text;
        }
    }
    // The page number ends at the right edge of its box (154 + 33) and restarts with block 102.
    const PdfWord three = findWord(words, 3, S("3"));
    EXPECT_EQ(three.page, 3);
    // Block 102 starts on page 4, and its number stands where 101 did.
    const PdfWord last = nearest(words, 4, S("102"), L + 16, T + 21);
    EXPECT_NEAR(last.box.left(), L + 16, 0.5);
    EXPECT_NEAR(last.box.top(), T + 21, 0.5);
    const QList<PdfPage> pages = readBack(path);
    EXPECT_TRUE(pages[3].hasPhrase(S("Sayfa No: 1")));
    EXPECT_TRUE(pages[2].hasPhrase(S("Sayfa No: 3")));
    // The form's stock line stands at 270, 2 mm lower than the printable area
    // (272 high) reaches: it runs into the bottom margin but stays on the paper.
    // Everything else keeps inside the margins.
    for (const PdfPage &pg : pages) {
        QStringList outside;
        // The bottom margin is reduced by 2.5 mm, to 12.5, so that the stock line fits with 0.5 mm
        // to spare.
        for (const QString &f : wordFaults(pg, insideMarginsMm(pg, 11, 10, 12, 15 - 2.5)))
            if (f.startsWith(S("outside")))
                outside << f;
        EXPECT_TRUE(outside.isEmpty()) << outside.join(S(", ")).toStdString();
        // Below 297 − 15 = 282 mm, only the words of the stock line may appear.
        for (const Word &w : pg.words)
            if (w.box.bottom() / kPt > 297 - 15)
                EXPECT_TRUE(w.text == S("Ambar") || w.text == S("Stok") || w.text == S("No") || w.text == S(":")
                            || w.text == S("20"))
                    << w.text.toStdString();
    }
    // Parcel 3 has two lawsuits: one row, without kind and area.
    EXPECT_FALSE(pages[0].hasPhrase(S("3 103")));
}

TEST_F(ReportsPdf, UnappliedDeedListsBothOrientations)
{
    // One unapplied record for Ayşe and one applied record for Ali. Only Ayşe's should be listed,
    // and its reason should appear only in landscape.
    db.execute(S("INSERT INTO TAPU_GELEN (ADA, PARSEL, KISI_ID, SIRA, ZABIT_CILT, KAYITMIKTARI, UYGULANDI, NEDENI) VALUES "
                 "(101, 1, 502, '77', '3', '1500', 0, 'Sınırları tutmuyor'), (101, 2, 501, '78', '3', '900', 1, NULL)"));
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait);
        const QList<PdfPage> pages = pdf(print::DocumentSource(buildUnappliedDeeds(db, portrait)), S("uyg.pdf"));
        ASSERT_EQ(pages.size(), 1);
        const PdfPage &p = pages[0];
        EXPECT_EQ(p.size.width() > p.size.height(), !portrait);
        EXPECT_TRUE(p.hasPhrase(S("UYGULANAMAYAN TAPU KAYITLARI")));
        EXPECT_TRUE(p.hasPhrase(S("ZABIT DEFTERİNDEKİ")));
        EXPECT_TRUE(p.hasPhrase(S("Ayşe Çelik")));
        EXPECT_FALSE(p.hasPhrase(S("Ali Yılmaz")));
        EXPECT_EQ(p.hasPhrase(S("Sınırları tutmuyor")), !portrait);
        EXPECT_TRUE(p.hasPhrase(S("Bilirkişi")));
    }
}

} // namespace
