// Register printing: one printed page per page row, the lists of each half,
// sentinel pages, settings and their defaults, positions read back from PDF.
#include "RegisterFixture.h"

#include "base/Settings.h"
#include "print/TextMeasure.h"
#include "register/LargeRegisterBuilder.h"
#include "register/RegisterPages.h"
#include "register/RegisterPrint.h"
#include "register/RightsCopies.h"
#include "support/PdfPages.h"

#include <QFile>

using namespace az;
using namespace az::kutuk;
using aztest::pdf::findWord;
using aztest::pdf::pdfWords;

namespace {

struct RegisterPrintTest : aztest::RegisterFixture {
    QString iniPath;
    std::unique_ptr<Settings> settings;

    void SetUp() override
    {
        RegisterFixture::SetUp();
        iniPath = dir.filePath(QStringLiteral("Arazinota.ini"));
        settings = std::make_unique<Settings>(iniPath);
        rebuildRightsCopies(db());
        db().execute(QStringLiteral("UPDATE YERLESIM SET SEMT = 'Merkez Semti'"));
    }

    // A page row of the large (or small) register.
    void pageRow(qint64 id, qint64 key, qint64 prev, const QVariant &ada = 101, const QVariant &parsel = 1,
                 const QString &table = QStringLiteral("KUTUK_B"))
    {
        db().execute(QStringLiteral("INSERT INTO %1 (ID, PARSEL_ID, K_PARSEL_ID, CILT, SAYFA, M_SAYFA, ADA, PARSEL, "
                                    "PAFTA, Ha, m, dm, NITELIK, MAH, KOY, MEVKII, EDN_TRH, EDINIM) "
                                    "VALUES (?, ?, ?, 1, ?, ?, ?, ?, 'G21', '0', '1234', '50', 'Tarla', 'Merkez', "
                                    "'Kocadere', 'Aşağıbağ', '01/02/2010', 'KADASTRO TESPİTİ')")
                         .arg(table),
                     {id, key, prev, id, QString::number(id), ada, parsel});
    }
    void ownerLine(qint64 key, const QString &malik, const QVariant &ilk = {}, const QVariant &son = {},
                   const QVariant &istPay = {}, const QString &table = QStringLiteral("MALIK_B"))
    {
        db().execute(QStringLiteral("INSERT INTO %1 (KUTUK_ID, MALIK, ISTILK, ISTSON, ISTPAY) VALUES (?, ?, ?, ?, ?)")
                         .arg(table),
                     {key, malik, ilk, son, istPay});
    }
    void right(qint64 key, const QString &serh, const QString &hak, const QString &beyan)
    {
        db().execute(QStringLiteral("INSERT INTO KUTUK_HAKLAR (PARSEL_ID, SERH, HAKLAR, BEYANLAR, H_HARF) "
                                    "VALUES (?, ?, ?, ?, 'H')"),
                     {key, serh, hak, beyan});
    }
    void mortgage(qint64 key, const QString &creditor)
    {
        db().execute(QStringLiteral("INSERT INTO KUTUK_REHINLER (PARSEL_ID, HARF, KISI_ID, BORC, DERECE) "
                                    "VALUES (?, 'A', ?, 12500, 1)"),
                     {key, creditor});
    }
    // Page rows 1..n of parcels 1000+i, each linked to the one before.
    void pages(int n, const QString &table = QStringLiteral("KUTUK_B"))
    {
        az::db::Transaction t(db());
        for (int i = 1; i <= n; ++i)
            pageRow(i, 1000 + i, i == 1 ? kVolumeSeparator : 1000 + i - 1, 101, i, table);
        t.commit();
    }

    RegisterReport report(RegisterBook b, RegisterHalf h, RegisterForm f = RegisterForm::Continuous, bool big = false)
    {
        return RegisterReport(db(), b, h, f, *settings, big);
    }
};

bool has(const print::Page &p, const QString &text)
{
    return p.findText(text) != nullptr;
}

} // namespace

TEST_F(RegisterPrintTest, EveryReportHasOnePagePerPageRow)
{
    pages(340);
    db().execute(QStringLiteral("INSERT INTO K_KUTUK (ID, PARSEL_ID, K_PARSEL_ID) SELECT ID, PARSEL_ID, K_PARSEL_ID "
                                "FROM KUTUK_B WHERE ID <= 120"));
    for (RegisterForm f : {RegisterForm::Continuous, RegisterForm::PrePrinted, RegisterForm::Plain})
        for (RegisterHalf h : {RegisterHalf::Left, RegisterHalf::Right}) {
            EXPECT_EQ(report(RegisterBook::Large, h, f).pageCount(), 340);
            EXPECT_EQ(report(RegisterBook::Small, h, f).pageCount(), 120);
        }
    // Page 12 prints page row 12.
    EXPECT_EQ(report(RegisterBook::Large, RegisterHalf::Left).page(11).findText(QStringLiteral("12"))->style.pointSize,
              20);
}

TEST_F(RegisterPrintTest, RightHalfShowsDeclarationsAndMortgagesOfThePageBefore)
{
    pages(7);
    right(1005, QStringLiteral("Şerh beşinci"), QStringLiteral("Geçit hakkı"), QStringLiteral("Beyan beşinci"));
    mortgage(1005, QStringLiteral("Ziraat Bankası"));
    ownerLine(1005, QStringLiteral("Ali Kaya : Veli Oğlu"));
    for (RegisterForm f : {RegisterForm::Continuous, RegisterForm::PrePrinted}) {
        SCOPED_TRACE(int(f));
        const RegisterReport left = report(RegisterBook::Large, RegisterHalf::Left, f);
        const RegisterReport rightHalf = report(RegisterBook::Large, RegisterHalf::Right, f);
        const print::Page l5 = left.page(4);
        EXPECT_TRUE(has(l5, QStringLiteral("Şerh beşinci")));
        EXPECT_TRUE(has(l5, QStringLiteral("Geçit hakkı")));
        EXPECT_TRUE(has(l5, QStringLiteral("Ali Kaya : Veli Oğlu")));
        EXPECT_FALSE(has(l5, QStringLiteral("Beyan beşinci")));
        EXPECT_FALSE(has(left.page(5), QStringLiteral("Şerh beşinci")));
        EXPECT_FALSE(has(rightHalf.page(4), QStringLiteral("Beyan beşinci")));
        const print::Page r6 = rightHalf.page(5);
        EXPECT_TRUE(has(r6, QStringLiteral("Beyan beşinci")));
        EXPECT_TRUE(has(r6, QStringLiteral("Ziraat Bankası")));
        EXPECT_TRUE(has(r6, QStringLiteral("12.500")));
        EXPECT_FALSE(has(rightHalf.page(6), QStringLiteral("Ziraat Bankası")));
    }
}

TEST_F(RegisterPrintTest, SentinelPagesPrintTheirFrameAndNoListsOfTheirOwn)
{
    // 1: parcel, 2: lawsuit, 3: lawsuit, 4: separator, 5: parcel, 6: blank.
    pageRow(1, 1001, kVolumeSeparator);
    pageRow(2, kLawsuitPage, 1001);
    pageRow(3, kLawsuitPage, kLawsuitPage);
    pageRow(4, kVolumeSeparator, kLawsuitPage, QVariant(), QVariant());
    pageRow(5, 1005, kVolumeSeparator);
    pageRow(6, kBlankPage, 1005, QVariant(), QVariant());
    right(1001, QStringLiteral("Şerh 1"), QString(), QStringLiteral("Beyan 1"));
    right(1005, QStringLiteral("Şerh 5"), QString(), QStringLiteral("Beyan 5"));
    mortgage(1005, QStringLiteral("Halk Bankası"));
    // Rows keyed like the sentinels must not be printed on those pages.
    right(kBlankPage, QStringLiteral("Yanlış şerh"), QString(), QStringLiteral("Yanlış beyan"));
    ownerLine(kBlankPage, QStringLiteral("Yanlış malik"));
    const RegisterReport left = report(RegisterBook::Large, RegisterHalf::Left);
    const RegisterReport rightHalf = report(RegisterBook::Large, RegisterHalf::Right);
    ASSERT_EQ(left.pageCount(), 6);
    ASSERT_EQ(rightHalf.pageCount(), 6);
    for (int i : {1, 2, 3, 5}) {
        const print::Page p = left.page(i);
        EXPECT_TRUE(has(p, QStringLiteral("TAPU"))) << i;
        EXPECT_FALSE(has(p, QStringLiteral("Yanlış şerh"))) << i;
        EXPECT_FALSE(has(p, QStringLiteral("Yanlış malik"))) << i;
    }
    // The first page's right half is empty; the one after the lawsuit page too.
    EXPECT_FALSE(rightHalf.page(0).plainText().contains(QStringLiteral("Beyan")));
    EXPECT_TRUE(has(rightHalf.page(1), QStringLiteral("Beyan 1")));
    EXPECT_FALSE(rightHalf.page(2).plainText().contains(QStringLiteral("Beyan")));
    // The blank page after parcel 5 still carries its declarations and mortgages.
    EXPECT_TRUE(has(rightHalf.page(5), QStringLiteral("Beyan 5")));
    EXPECT_TRUE(has(rightHalf.page(5), QStringLiteral("Halk Bankası")));
    EXPECT_TRUE(has(rightHalf.page(5), QStringLiteral("KÜTÜĞÜ")));
}

TEST_F(RegisterPrintTest, AcquisitionCauseAndDistrictFollowTheirRules)
{
    pageRow(1, 1001, kVolumeSeparator);
    pageRow(2, 1002, 1001, QVariant(), QVariant()); // a page without a block
    ownerLine(1001, QStringLiteral("Ali Kaya"));
    ownerLine(1002, QStringLiteral("Can Ak"));
    auto causes = [&](RegisterForm f, int page) {
        const print::Page p = report(RegisterBook::Large, RegisterHalf::Left, f).page(page);
        return QStringList{has(p, QStringLiteral("KADASTRO TESPİTİ")) ? QStringLiteral("edinim") : QString(),
                           has(p, QStringLiteral("KADASTRO")) ? QStringLiteral("ayar") : QString(),
                           has(p, QStringLiteral("Merkez Semti")) ? QStringLiteral("semt") : QString()};
    };
    // Without the KADASTRO key the continuous column stays empty; pre-printed prints EDINIM.
    EXPECT_EQ(causes(RegisterForm::Continuous, 0), (QStringList{QString(), QString(), QStringLiteral("semt")}));
    EXPECT_EQ(causes(RegisterForm::Continuous, 1), (QStringList{QString(), QString(), QString()}));
    EXPECT_EQ(causes(RegisterForm::PrePrinted, 1), (QStringList{QStringLiteral("edinim"), QString(), QStringLiteral("semt")}));
    settings->setValue(QStringLiteral("KUTUK"), QStringLiteral("KADASTRO"), QStringLiteral("KADASTRO"));
    EXPECT_EQ(causes(RegisterForm::Continuous, 0), (QStringList{QString(), QStringLiteral("ayar"), QStringLiteral("semt")}));
    // The small pre-printed register prints the district only on pages of a block.
    db().execute(QStringLiteral("INSERT INTO K_KUTUK (ID, PARSEL_ID, K_PARSEL_ID, M_SAYFA) VALUES (1, 5, 99999, '1')"));
    EXPECT_FALSE(has(report(RegisterBook::Small, RegisterHalf::Left, RegisterForm::PrePrinted).page(0),
                     QStringLiteral("Merkez Semti")));
}

TEST_F(RegisterPrintTest, PaperMarginsAndFontsWithoutASettingsFile)
{
    ASSERT_FALSE(QFile::exists(iniPath));
    pages(1);
    struct Case {
        RegisterBook book;
        RegisterHalf half;
        RegisterForm form;
        bool big;
        QSizeF paper;
        print::Margins margins;
    } cases[] = {
        {RegisterBook::Large, RegisterHalf::Left, RegisterForm::Continuous, false, {350, 500}, {10, 15, 0, 10}},
        {RegisterBook::Large, RegisterHalf::Right, RegisterForm::Continuous, false, {350, 500}, {0, 15, 10, 10}},
        {RegisterBook::Small, RegisterHalf::Left, RegisterForm::Continuous, false, {297, 210}, {20, 10, 0, 0}},
        {RegisterBook::Small, RegisterHalf::Right, RegisterForm::Continuous, false, {297, 210}, {0, 10, 20, 0}},
        {RegisterBook::Large, RegisterHalf::Left, RegisterForm::PrePrinted, false, {356, 559}, {15, 15, 15, 10}},
        {RegisterBook::Large, RegisterHalf::Right, RegisterForm::PrePrinted, true, {381, 610}, {15, 15, 15, 10}},
        {RegisterBook::Small, RegisterHalf::Left, RegisterForm::PrePrinted, true, {270, 152}, {15, 15, 15, 10}},
        {RegisterBook::Large, RegisterHalf::Left, RegisterForm::Plain, false, {353, 500}, {15, 15, 15, 10}},
    };
    for (const Case &c : cases) {
        const print::PageSetup s = report(c.book, c.half, c.form, c.big).pageSetup();
        EXPECT_EQ(s.sizeMm, c.paper);
        EXPECT_EQ(s.margins, c.margins);
    }
    // Defaults of the fonts and of the large land-use box (T31.8, not 81.756).
    const print::Page pre = report(RegisterBook::Large, RegisterHalf::Left, RegisterForm::PrePrinted).page(0);
    const print::TextItem *nitelik = pre.findText(QStringLiteral("Tarla"));
    ASSERT_TRUE(nitelik);
    EXPECT_NEAR(nitelik->box.top(), 31.8, 0.001);
    EXPECT_NEAR(nitelik->box.left(), 230.717, 0.001);
    const print::TextItem *sayfa = pre.findText(QStringLiteral("1"));
    ASSERT_TRUE(sayfa);
    EXPECT_EQ(sayfa->style, print::TextStyle(QStringLiteral("Arial"), 20, true));
    EXPECT_EQ(pre.findText(QStringLiteral("1234"))->style, print::TextStyle(QStringLiteral("Arial"), 10, true));
    // A settings file moves the box and changes a font.
    settings->setValue(QStringLiteral("KUTUK"), QStringLiteral("BNITELIKTOP"), QStringLiteral("40,5"));
    settings->setValue(QStringLiteral("KUTUK"), QStringLiteral("BALFONTST"), QStringLiteral("FsNormal"));
    settings->setValue(QStringLiteral("BTAPU"), QStringLiteral("BSOL1"), QStringLiteral("7"));
    const RegisterReport moved = report(RegisterBook::Large, RegisterHalf::Left, RegisterForm::PrePrinted);
    EXPECT_NEAR(moved.page(0).findText(QStringLiteral("Tarla"))->box.top(), 40.5, 0.001);
    EXPECT_FALSE(moved.page(0).findText(QStringLiteral("1234"))->style.bold);
    EXPECT_EQ(moved.pageSetup().margins.left, 7);
}

TEST_F(RegisterPrintTest, AnnotationRowsGrowOnlyWithSerhBoyutOne)
{
    pages(1);
    const QString longText = QStringLiteral("Bu parsel üzerinde 1009 sayılı kanun gereğince konulmuş uzun bir şerh vardır; "
                                            "şerh metni birkaç satır sürer ve satır yüksekliğini aşar; bu yüzden satır uzar, "
                                            "uzar ve sonraki şerh aşağı kayar. Şerhin sonu da basılmalıdır, kesilmemelidir; "
                                            "yoksa kütükteki hukuki kayıt eksik kalır ve okuyan yanılır.");
    right(1001, longText, QString(), QString());
    right(1001, QStringLiteral("İkinci şerh"), QString(), QString());
    auto items = [&] {
        const print::Page p = report(RegisterBook::Large, RegisterHalf::Left, RegisterForm::PrePrinted).page(0);
        return std::pair{*p.findText(longText), *p.findText(QStringLiteral("İkinci şerh"))};
    };
    const double needed = print::textHeightMm(longText, print::TextStyle(QStringLiteral("Arial"), 8), 62.4);
    ASSERT_GT(needed, 19.58);
    auto [grown, second] = items();
    EXPECT_GE(grown.box.height(), needed);
    EXPECT_NEAR(second.box.top(), 141.3 + grown.box.height() + 0.2, 0.3);
    settings->setValue(QStringLiteral("KUTUK"), QStringLiteral("SERHBOYUT"), QStringLiteral("0"));
    auto [fixed, next] = items();
    EXPECT_NEAR(fixed.box.height(), 19.58, 0.001);
    EXPECT_TRUE(fixed.clip);
    EXPECT_NEAR(next.box.top(), 141.3 + 19.58, 0.001);
}

TEST_F(RegisterPrintTest, ThirtyOwnerLinesFillTheFormAndAThirtyFirstIsNamedAsClipped)
{
    pages(2);
    for (int i = 1; i <= 30; ++i)
        ownerLine(1001, QStringLiteral("Malik %1").arg(i));
    for (int i = 1; i <= 31; ++i)
        ownerLine(1002, QStringLiteral("Malik %1").arg(i));
    const RegisterReport r = report(RegisterBook::Large, RegisterHalf::Left);
    const print::Page first = r.page(0);
    const print::TextItem *last = first.findText(QStringLiteral("Malik 30"));
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->box.top(), 153.5 + 29 * 9.6 + 4.0, 0.001);
    EXPECT_TRUE(r.clippedPages().isEmpty());
    const print::Page second = r.page(1);
    EXPECT_TRUE(has(second, QStringLiteral("Malik 30")));
    EXPECT_FALSE(has(second, QStringLiteral("Malik 31")));
    EXPECT_EQ(r.clippedPages(), QList<int>{2});
    EXPECT_TRUE(r.clippedMessage().contains(QStringLiteral("2 (101 ada 2 parsel)"))) << r.clippedMessage().toStdString();
}

TEST_F(RegisterPrintTest, JointOwnershipBracketOnPrePrintedForms)
{
    pages(1);
    ownerLine(1001, QStringLiteral("Ayşe Kaya"), QStringLiteral("1"), QVariant());
    ownerLine(1001, QStringLiteral("Mehmet Kaya"), QVariant(), QVariant(), QStringLiteral("1/2"));
    ownerLine(1001, QStringLiteral("Fatma Kaya"), QVariant(), QStringLiteral("1"));
    const print::Page p = report(RegisterBook::Large, RegisterHalf::Left, RegisterForm::PrePrinted).page(0);
    QStringList rects;
    for (const print::Item &it : p.items())
        if (const auto *r = std::get_if<print::RectItem>(&it))
            rects << QStringLiteral("%1,%2 %3x%4").arg(r->box.x(), 0, 'f', 1).arg(r->box.y(), 0, 'f', 1)
                         .arg(r->box.width(), 0, 'f', 1).arg(r->box.height(), 0, 'f', 1);
    const double row3 = 141.3 + 2 * 9.79;
    EXPECT_EQ(rects, (QStringList{QStringLiteral("142.0,142.4 3.4x0.5"), QStringLiteral("144.9,142.4 0.8x2.4"),
                                  QStringLiteral("142.0,%1 3.4x0.5").arg(row3 + 8.5, 0, 'f', 1),
                                  QStringLiteral("144.9,%1 0.8x2.1").arg(row3 + 6.4, 0, 'f', 1)}));
    const print::TextItem *share = p.findText(QStringLiteral("1/2"));
    ASSERT_TRUE(share);
    EXPECT_NEAR(share->box.left(), 144.4, 0.001);
    EXPECT_NEAR(share->box.top(), 141.3 + 9.79 + 1.3, 0.001);

    // The same pieces in the PDF: each end of the bracket (a bar and its
    // upright) rendered and its ink measured from the paper's corner, and the
    // inside corner of the L left blank.
    const RegisterReport r = report(RegisterBook::Large, RegisterHalf::Left, RegisterForm::PrePrinted);
    const QString pdf = dir.filePath(QStringLiteral("matbu.pdf"));
    ASSERT_TRUE(print::writePdf(r, pdf));
    const print::Margins m = r.pageSetup().margins;
    const struct {
        QRectF ink;    // the two pieces together, printable-area mm
        QPointF blank; // inside the L, no ink
    } ends[] = {{QRectF(142.0, 142.4, 3.7, 2.4), QPointF(143.0, 144.3)},
                {QRectF(142.0, row3 + 6.4, 3.7, 2.6), QPointF(143.0, row3 + 7.0)}};
    for (const auto &e : ends) {
        SCOPED_TRACE(e.ink.top());
        const QRectF region = e.ink.translated(m.left, m.top).adjusted(-1.2, -1.2, 1.2, 1.2);
        const QImage image = aztest::pdf::renderRegion(pdf, 1, region);
        ASSERT_FALSE(image.isNull());
        const QRectF ink = aztest::pdf::inkBoxMm(image).translated(region.topLeft());
        EXPECT_NEAR(ink.left(), m.left + e.ink.left(), 0.5);
        EXPECT_NEAR(ink.top(), m.top + e.ink.top(), 0.5);
        EXPECT_NEAR(ink.right(), m.left + e.ink.right(), 0.5);
        EXPECT_NEAR(ink.bottom(), m.top + e.ink.bottom(), 0.5);
        const QPointF blank = e.blank + QPointF(m.left, m.top) - region.topLeft();
        EXPECT_GT(qGray(image.pixel(int(blank.x() * 10), int(blank.y() * 10))), 200);
    }
}

TEST_F(RegisterPrintTest, PositionsReadBackFromThePdf)
{
    pages(2);
    for (int i = 1; i <= 3; ++i)
        ownerLine(1001, QStringLiteral("Sahip%1 Kaya").arg(i));
    const QString pdf = dir.filePath(QStringLiteral("sol.pdf"));
    const RegisterReport left = report(RegisterBook::Large, RegisterHalf::Left);
    ASSERT_TRUE(print::writePdf(left, pdf));
    const auto words = pdfWords(pdf);
    const aztest::pdf::PdfWord tapu = findWord(words, 1, QStringLiteral("TAPU"));
    ASSERT_EQ(tapu.page, 1);
    EXPECT_NEAR(tapu.box.left(), 262.9, 0.5);
    EXPECT_NEAR(tapu.box.top(), 16.6, 0.5);
    // Times New Roman 40: the word is about 40 pt tall.
    EXPECT_NEAR(tapu.box.height(), 40 * 25.4 / 72, 2.0);
    // Owner lines: first at T153.5 + 4.0 inside the margins, 9.6 apart.
    for (int i = 1; i <= 3; ++i) {
        const aztest::pdf::PdfWord w = findWord(words, 1, QStringLiteral("Sahip%1").arg(i));
        ASSERT_EQ(w.page, 1) << i;
        EXPECT_NEAR(w.box.left(), 10 + 65.4, 0.5);
        EXPECT_NEAR(w.box.top(), 15 + 153.5 + 4.0 + (i - 1) * 9.6, 0.5);
    }
    EXPECT_EQ(findWord(words, 2, QStringLiteral("Sahip1")).page, 0);
}

TEST_F(RegisterPrintTest, BuiltRegisterPrintsContinuationPagesWithTheirOwnLines)
{
    workedExample();
    ASSERT_NO_THROW(LargeRegisterBuilder(dm).build());
    const RegisterReport left = report(RegisterBook::Large, RegisterHalf::Left);
    ASSERT_EQ(left.pageCount(), int(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_B"))));
    int lines = 0;
    for (int i = 0; i < left.pageCount(); ++i)
        lines += int(left.page(i).plainText().count(QStringLiteral("Ali Kaya")));
    EXPECT_EQ(lines, count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B")));
    EXPECT_TRUE(left.clippedPages().isEmpty());
}
