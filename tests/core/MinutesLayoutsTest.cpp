// The minutes as pages: paper and margins, the fixed texts of each layout,
// rows that continue on further pages at the same place of the form, the
// owners and shares, the pictures, and the geometry of every page (inside the
// printable area, no text over another, no rule through a text).
#include "MinutesFixture.h"

#include "minutes/BatchMinutes.h"
#include "print/Page.h"

#include <QTemporaryDir>

using namespace az;
using namespace az::minutes;
using aztest::U;

namespace {

MinutesPrint plainPrint(const MinutesPictures *pictures = nullptr)
{
    MinutesPrint pr;
    pr.pictures = pictures;
    return pr;
}

QString allText(const print::Document &doc)
{
    QStringList parts;
    for (const print::Page &p : doc.pages)
        parts << p.plainText();
    return parts.join(QLatin1Char('\n'));
}

// The text items of a page with exactly this text, in page order.
QList<const print::TextItem *> itemsWithText(const print::Page &page, const QString &text)
{
    QList<const print::TextItem *> out;
    for (const print::TextItem *t : page.texts())
        if (t->text == text)
            out << t;
    return out;
}

int images(const print::Page &page)
{
    int n = 0;
    for (const print::Item &it : page.items())
        n += std::holds_alternative<print::ImageItem>(it) ? 1 : 0;
    return n;
}

const QStringList &frontTexts()
{
    static const QStringList t = {
        U("TKGM"), U("KADASTRO TUTANAĞI"), U("Ambar Stok No: 171"), U("İli"), U("İlçesi"), U("Mah./Köyü."),
        U("Mevki/Sokağı."), U("Kütük Sayfa No."), U("Ada."), U("Parsel."), U("Pafta No."), U("Yüzölçümü"), U("ha"),
        U("m"), U("dm"), U("2"), U("Niteliği"), U("Nevi"), U("Kadastro Harcı"), U("Oranı"), U("%"), U("Tutarı (TL)"),
        U("Tespit Dayanağı Belgeler"), U("Tapu Kaydının"), U("Tarih"), U("Sıra"), U("Zabıt Defterindeki"), U("Cilt"),
        U("Sahife"), U("Çalışma Def."), U("Kanuna Göre Değerlendirilecek Vergi Kaydı*"), U("Mevki"), U("No."),
        U("Yılı"), U("Kd.1 * Kanuna göre değerlendirilecek beyannamelerde bu sütuna yazılacaktır."),
        U("İstemde Bulunan Hak Sahibinin Talebi"), U("Tutanağa Eklenen Belgelerin"), U("Sıra No"), U("1"), U("5"),
        U("Çeşidi"), U("Tarihi"), U("Sayısı"), U("Ek Ad."), U("Mülkiyetin Gayri Ayni ve Şahsi Hakları"), U("Şerhler"),
        U("İ. Hakları ve G. Mükellefiyetleri "), U("Beyanlar"), U("Gayrimenkul Rehinleri"), U("Harf"),
        U("Tesis Tarihindeki Alacaklının Adı Ve Soyadı"), U("Rehinin Mah."), U("Borç Miktarı(TL)"), U("Faiz"),
        U("Derece"), U("Müddet"), U("Düşünceler"), U("Kayıt"), U("Sınırlandırma ve Tespite İtiraz Edenin"),
        U("Adı, Soyadı"), U("Baba Adı"), U("İbraz Edilen Belgenin"), U("İtirazın Özeti"),
        U("Kadastrodan önce davalı olduğun-"), U("dan   3402   sayılı   Kanunun   5 inci   madde-"),
        U("si  uyarınca kadastro  mahkemesine gönderil-"), U("miştir.  ...../...../......"),
        U("3402 sayılı kanunun 10 uncu mad-"), U("mesine devredilmiştir.  ...../...../....."),
        U("3402 sayılı kanunun 11 inci maddesine "), U("açılmadığından kesinleşmiştir."),
        U("açıldığından kesinleşmemiştir."), U("Kadastro Müdürü"), U("Okuyan ve Tescil Edenler"),
        U("Tescili Kontrol Edenler"), U("İmzası"), U("Kadastro Üyesi"),
        U("* \"Tutanağın bütün sütunları mevcut belge ve bilgilere göre eksiksiz doldurulmuştur.\""),
        U("    İbaresi elle yazılarak imzalanacaktır.")};
    return t;
}

const QStringList &backTexts()
{
    static const QStringList t = {U("Adı, Soyadı"), U("Baba Adı"), U("Payı"), U("Adres"), U("Nüfus Kaydı"),
                                  U("Uyruk"), U("Nüf.Kay.Ol.Yer"), U("Cilt"), U("Sahife"), U("Doğ.Tarihi"),
                                  U("Mülkiyet"), U("Edinme Sebebi"), U("Görevliler"), U("Görevi"), U("İmzası"),
                                  U("Kadastro\nTeknisyeni"), U("Muhtar"), U("Bilirkişi"),
                                  U("Beyanda Bulunan İlgililer ve Tanıklar"),
                                  U("Tutanak tümü ile tarafımdan kontrol edilmiştir.         /      /20      "),
                                  U("Kontrol Memuru"), U("Adı, Soyadı, İmzası")};
    return t;
}

} // namespace

TEST(MinutesLayouts, PaperMarginsAndDuplexOfEveryLayout)
{
    const MinutesParcel p = aztest::richParcel();
    struct Case {
        MinutesLayout layout;
        QSizeF size;
        print::Margins margins;
        int pages;
        bool duplex;
    };
    const print::Margins a3{14, 13, 14, 14};
    const Case cases[] = {
        {MinutesLayout::OnyuzCrt, {420, 297}, a3, 1, false},
        {MinutesLayout::EdnMalikArka, {420, 297}, a3, 1, false},
        {MinutesLayout::EdnMalikArkaOr, {420, 297}, a3, 1, false},
        {MinutesLayout::EdinimCok, {420, 297}, a3, 2, true},
        {MinutesLayout::EdinimCokOr, {420, 297}, a3, 2, true},
        {MinutesLayout::Komisyontut, {210, 297}, {20, 13, 14, 14}, 1, false},
        {MinutesLayout::KomisyonArka, {210, 297}, {20, 13, 10, 14}, 1, false},
        {MinutesLayout::Komisyontutd, {210, 297}, {14, 13, 14, 14}, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(layoutName(c.layout).toStdString());
        const print::Document doc = buildMinutes(c.layout, p, plainPrint());
        ASSERT_EQ(doc.pageCount(), c.pages);
        EXPECT_EQ(doc.duplex, c.duplex ? print::Duplex::LongEdge : print::Duplex::None);
        for (const print::Page &page : doc.pages) {
            EXPECT_EQ(page.setup().sizeMm, c.size);
            EXPECT_EQ(page.setup().margins, c.margins);
        }
        if (c.duplex) {
            EXPECT_EQ(doc.pages[0].side(), print::Side::Front);
            EXPECT_EQ(doc.pages[1].side(), print::Side::Back);
        }
    }
    EXPECT_EQ(batchPageSetup().margins, (print::Margins{15, 15, 15, 10}));
    EXPECT_EQ(batchPageSetup().sizeMm, QSizeF(420, 297));
}

TEST(MinutesLayouts, FixedTextsOfEachLayout)
{
    MinutesParcel p = aztest::richParcel();
    const print::Document front = buildMinutes(MinutesLayout::OnyuzCrt, p, plainPrint());
    for (const QString &t : frontTexts())
        EXPECT_TRUE(front.pages[0].findText(t)) << t.toStdString();
    EXPECT_EQ(itemsWithText(front.pages[0], U("Kadastro Müdürü")).size(), 4) << "three court boxes and the control";
    EXPECT_TRUE(front.pages[0].findText(U("         /        / 20")));
    EXPECT_TRUE(front.pages[0].findText(U("Harca Esas Değer (TL)")));

    const print::Document back = buildMinutes(MinutesLayout::EdnMalikArka, p, plainPrint());
    for (const QString &t : backTexts())
        EXPECT_TRUE(back.pages[0].findText(t)) << t.toStdString();
    EXPECT_EQ(itemsWithText(back.pages[0], U("Bilirkişi")).size(), 3);
    EXPECT_EQ(itemsWithText(back.pages[0], U("Kadastro\nTeknisyeni")).size(), 2);
    EXPECT_FALSE(back.pages[0].findText(U("Orman\nYük.Müh./Müh.")));

    // The forest variants: two more officials, the forest finality text and date line, no identity heading.
    MinutesSettings withId;
    withId.idInAddress = true;
    MinutesPrint pr = plainPrint();
    pr.settings = withId;
    EXPECT_TRUE(buildMinutes(MinutesLayout::EdnMalikArka, p, pr).pages[0].findText(U("TC Kimlik No")));
    const print::Document forestBack = buildMinutes(MinutesLayout::EdnMalikArkaOr, p, pr);
    EXPECT_TRUE(forestBack.pages[0].findText(U("Orman\nYük.Müh./Müh.")));
    EXPECT_TRUE(forestBack.pages[0].findText(U("Ziraat\nYük.Müh./Müh.")));
    EXPECT_TRUE(forestBack.pages[0].findText(U("Gökhan Öner")));
    EXPECT_TRUE(forestBack.pages[0].findText(U("Cengiz Karakoç")));
    EXPECT_FALSE(forestBack.pages[0].findText(U("TC Kimlik No")));
    const print::Document forestDuplex = buildMinutes(MinutesLayout::EdinimCokOr, p, pr);
    EXPECT_TRUE(forestDuplex.pages[0].findText(
        U("göre ...../...../........  ila  ...../....../....... tarihleri ara-")));
    EXPECT_TRUE(forestDuplex.pages[0].findText(U("       /      / 20")));
    EXPECT_TRUE(forestDuplex.pages[1].findText(U("Orman\nYük.Müh./Müh.")));

    // Commission layouts.
    const print::Document comm = buildMinutes(MinutesLayout::Komisyontutd, p, plainPrint());
    for (const char *t : {"TKGM", "KADASTRO KOMİSYON TUTANAĞI", "Kd.2", "Mah./Köy.", "Kütük Sahife No.", "H.", "M",
                          "Dm", "Komisyon Tespit Gerekçesi", "Hazır Bulunanlar", "Komisyon Başkanı",
                          "(Müd.-Müd. Yrd.)", "Kadastro Üyesi", "Fen K.", "K. Müh. / Tas. K.", "Orman", "Ziraat",
                          "Yük.Müh./Müh.", "Adı, Soyadı", "İmzası"})
        EXPECT_TRUE(comm.pages[0].findText(U(t))) << t;
    EXPECT_TRUE(comm.pages[0].findText(p.commissionSheets.first()));
    for (const char *t : {"Sınırlandırma ve Tespitin Sonucu", "3402 sayılı kanunun 10 uncu maddesinin 4.",
                          "3402 sayılı kanunun 11 inci maddesine göre",
                          "30 günlük ilan süresi içinde  kadastro mahkemesi-", "ne dava açılmadığından kesinleşmiştir.",
                          "açıldığından kesinleşmemiştir.", "Okuyan ve Tescil Edenler", "Tescili Kontrol Edenler",
                          "Adı, Soyadı", "İmza"})
        EXPECT_TRUE(comm.pages[1].findText(U(t))) << t;
    EXPECT_EQ(itemsWithText(comm.pages[1], U("Kadastro Müdürü")).size(), 2);
    // Present at the commission only when the setting asks.
    EXPECT_FALSE(comm.pages[0].findText(p.expert2));
    pr.settings.commissionPresent = true;
    EXPECT_TRUE(buildMinutes(MinutesLayout::Komisyontut, p, pr).pages[0].findText(p.expert2));
}

TEST(MinutesLayouts, FrontCellsFollowTheDecisions)
{
    MinutesParcel p = aztest::richParcel(1, 0, 0);
    p.exempt = true;
    p.area = 0;
    MinutesPrint pr = plainPrint();
    pr.settings.currency = U("YTL");
    pr.settings.electronic = true;
    pr.settings.controlText = U("Kontrol ettim");
    const print::Page front = buildMinutes(MinutesLayout::OnyuzCrt, p, pr).pages[0];
    EXPECT_TRUE(front.findText(U("Senetsiz")));
    EXPECT_TRUE(front.findText(U("Bulunamadı")));
    EXPECT_TRUE(front.findText(U("MUAF")));
    EXPECT_FALSE(front.findText(U("62,50")));
    EXPECT_FALSE(front.findText(U("2345"))) << "an empty area leaves its cells empty";
    EXPECT_TRUE(front.findText(U("Harca Esas Değer (YTL)")));
    EXPECT_TRUE(front.findText(U("ELEKTRONİK ORTAMDA HAZIRLANMIŞTIR")));
    const print::TextItem *control = front.findText(U("Kontrol ettim"));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->style.family, U("TR Freeport"));
    EXPECT_FALSE(front.findText(U("o"))) << "no per-mille sign unless asked";

    // Declarations in the tax grid with their page/serial number.
    MinutesParcel d = aztest::richParcel(1, 1, 0);
    d.determination = 3;
    d.declarations.append({U("Dereboyu"), U("12/4"), U("1985"), U("500")});
    pr.settings.perMille = true;
    const print::Page declared = buildMinutes(MinutesLayout::OnyuzCrt, d, pr).pages[0];
    EXPECT_TRUE(declared.findText(U("12/4")));
    EXPECT_TRUE(declared.findText(U("Dereboyu")));
    EXPECT_FALSE(declared.findText(U("Bulunamadı")));
    EXPECT_FALSE(declared.findText(U("Senetsiz")));
    EXPECT_TRUE(declared.findText(U("o"))) << "BINDE=1 puts the small o under the per-cent sign";
    const print::TextItem *percent = declared.findText(U("%"));
    const print::TextItem *o = declared.findText(U("o"));
    ASSERT_TRUE(percent && o);
    EXPECT_GT(o->box.top(), percent->box.top());
    EXPECT_LT(o->box.left(), percent->box.right());
}

TEST(MinutesLayouts, ListsContinueOnFurtherPagesAtTheSamePlace)
{
    struct Case {
        const char *what;
        int owners, deeds, tax, witnesses;
        MinutesLayout layout;
        int pages;
        QString first, last; // texts of the first row on page 1 and of the last row on the last page
    };
    const Case cases[] = {
        {"5 tax rows", 1, 1, 5, 1, MinutesLayout::OnyuzCrt, 2, U("700"), U("704")},
        {"13 deeds", 1, 13, 1, 1, MinutesLayout::OnyuzCrt, 3, U("40"), U("52")},
        {"4 tax rows", 1, 1, 4, 1, MinutesLayout::OnyuzCrt, 1, U("700"), U("703")},
        {"22 owners", 22, 1, 1, 1, MinutesLayout::EdnMalikArka, 2, U("Şükrü Öztürkoğlu 1"), U("Şükrü Öztürkoğlu 22")},
        {"21 owners", 21, 1, 1, 1, MinutesLayout::EdnMalikArka, 1, U("Şükrü Öztürkoğlu 1"), U("Şükrü Öztürkoğlu 21")},
        {"8 witnesses", 1, 1, 1, 8, MinutesLayout::EdnMalikArka, 2,
         U("Tanık 1: taşınmazın 20 yılı aşkın süredir çekişmesiz kullanıldığını beyan etti."),
         U("Tanık 8: taşınmazın 20 yılı aşkın süredir çekişmesiz kullanıldığını beyan etti.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MinutesParcel p = aztest::richParcel(c.owners, c.deeds, c.tax, c.witnesses);
        const print::Document doc = buildMinutes(c.layout, p, plainPrint());
        ASSERT_EQ(doc.pageCount(), c.pages);
        const print::TextItem *first = doc.pages.first().findText(c.first);
        const print::TextItem *last = doc.pages.last().findText(c.last);
        ASSERT_TRUE(first && last);
        if (c.pages > 1) {
            // The first row of a continuation page sits where the first row of page 1 sits.
            EXPECT_NEAR(last->box.top(), first->box.top(), 0.01);
            EXPECT_FALSE(doc.pages.first().findText(c.last));
            EXPECT_FALSE(doc.pages.last().findText(c.first));
        }
        // Nothing drops: every row of every list is on some page.
        const QString text = allText(doc);
        for (const MinutesOwner &o : p.owners)
            if (c.layout == MinutesLayout::EdnMalikArka)
                EXPECT_TRUE(text.contains(o.name)) << o.name.toStdString();
    }
    // The batch back report: 21 owners and 7 witnesses a page as well.
    const MinutesParcel many = aztest::richParcel(22, 1, 1, 8);
    EXPECT_EQ(batchBackPages(many, plainPrint(), 5).size(), 2);
    EXPECT_EQ(batchBackPageCount(many, 5), 2);
    EXPECT_EQ(batchBackPageCount(aztest::richParcel(43), 5), 3);
    const MinutesParcel taxes = aztest::richParcel(1, 1, 9);
    EXPECT_EQ(batchFrontPages(taxes, plainPrint()).size(), 3);
    EXPECT_EQ(frontPageCount(4, 6, 5, 5, 5, 4), 1);
    EXPECT_EQ(frontPageCount(0, 0, 6, 0, 0, 0), 2);
    EXPECT_EQ(frontPageCount(0, 0, 0, 11, 0, 0), 3);
    // Both sides: as many sheets as the longer side, the front continued.
    const print::Document duplex = buildMinutes(MinutesLayout::EdinimCok, aztest::richParcel(22), plainPrint());
    ASSERT_EQ(duplex.pageCount(), 4);
    EXPECT_EQ(duplex.pages[2].side(), print::Side::Front);
    EXPECT_TRUE(duplex.pages[2].findText(U("EK-1")));
    EXPECT_TRUE(duplex.pages[3].findText(U("Şükrü Öztürkoğlu 22")));
}

TEST(MinutesLayouts, OwnersSharesAndGroupBracketOnTheBack)
{
    MinutesParcel p = aztest::richParcel(6);
    aztest::makeGroup(p, 1, 4, 1, U("1/2"));
    // An owner whose person and share are missing is printed, its cells empty.
    p.owners[5].name.clear();
    p.owners[5].share.clear();
    p.owners[5].fatherName.clear();
    p.owners[5].registryPlace = U("Kaman");
    MinutesPictures pics;
    pics.inheritance = QImage(20, 10, QImage::Format_RGB32);
    pics.inheritance.fill(Qt::black);
    pics.marker = pics.inheritance;
    const print::Page back = buildMinutes(MinutesLayout::EdnMalikArka, p, plainPrint(&pics)).pages[0];
    // Bracketing on: the members' own "V. İŞT." is hidden; the group share once, on the 2nd of 4.
    EXPECT_FALSE(back.findText(U("V. İŞT.")));
    const QList<const print::TextItem *> share = itemsWithText(back, U("1/2"));
    ASSERT_EQ(share.size(), 1);
    const print::TextItem *second = back.findText(U("Şükrü Öztürkoğlu 3"));
    ASSERT_TRUE(second);
    EXPECT_NEAR(share[0]->box.center().y(), second->box.center().y(), 0.01);
    EXPECT_EQ(images(back), 2) << "the group and marker pictures, on the middle row only";
    EXPECT_EQ(itemsWithText(back, U("1/6")).size(), 1) << "the owner outside the group keeps its own share";
    EXPECT_EQ(itemsWithText(back, U("Kaman")).size(), 1) << "the sixth owner's row is printed";

    // Bracketing off: no bracket; each member shows its share with the group's beside it.
    MinutesPrint off = plainPrint(&pics);
    off.settings.bracketGroups = false;
    const print::Page plain = buildMinutes(MinutesLayout::EdnMalikArka, p, off).pages[0];
    EXPECT_EQ(itemsWithText(plain, U("V. İŞT. (1/2)")).size(), 4);
    EXPECT_EQ(images(plain), 0);
    // The forest back has no bracket column either; the group share is still there.
    EXPECT_EQ(itemsWithText(buildMinutes(MinutesLayout::EdnMalikArkaOr, p, plainPrint(&pics)).pages[0],
                            U("V. İŞT. (1/2)"))
                  .size(),
              4);
    // The batch back report: the group share in the share cell of the 3rd of 4.
    const QList<print::Page> batch = batchBackPages(p, plainPrint(&pics), 5);
    const QList<const print::TextItem *> batchShare = itemsWithText(batch[0], U("1/2"));
    ASSERT_EQ(batchShare.size(), 1);
    EXPECT_NEAR(batchShare[0]->box.center().y(), batch[0].findText(U("Şükrü Öztürkoğlu 4"))->box.center().y(), 0.01);
    EXPECT_TRUE(batch[0].findText(U("Esenler / İstanbul\nKimlik No: 10000000148")));
}

TEST(MinutesLayouts, PicturesPrintWhenPresentAndNothingWhenMissing)
{
    QTemporaryDir empty;
    const MinutesPictures none = loadMinutesPictures(empty.path());
    EXPECT_TRUE(none.controlPhrase.isNull());
    EXPECT_TRUE(none.inheritance.isNull());
    const MinutesPictures shipped = loadMinutesPictures();
    EXPECT_FALSE(shipped.controlPhrase.isNull()) << "the program ships its pictures";
    EXPECT_FALSE(shipped.inheritance.isNull());
    EXPECT_FALSE(shipped.jointOwnership.isNull());
    EXPECT_FALSE(shipped.marker.isNull());

    MinutesParcel p = aztest::richParcel(4);
    aztest::makeGroup(p, 0, 4, 1, U("TAM"));
    for (const bool flag : {false, true}) {
        MinutesPrint pr = plainPrint(&shipped);
        pr.controlPhrase = flag;
        EXPECT_EQ(images(buildMinutes(MinutesLayout::OnyuzCrt, p, pr).pages[0]), flag ? 1 : 0);
        pr.pictures = &none;
        EXPECT_EQ(images(buildMinutes(MinutesLayout::OnyuzCrt, p, pr).pages[0]), 0);
        // Missing group pictures: the bracket and the share name still print.
        const print::Page back = buildMinutes(MinutesLayout::EdnMalikArka, p, pr).pages[0];
        EXPECT_EQ(images(back), 0);
        EXPECT_TRUE(back.findText(U("TAM")));
    }
    // "Elbirliği İle Mülkiyet" picks the joint-ownership picture.
    MinutesPrint joint = plainPrint(&shipped);
    joint.settings.jointOwnership = true;
    bool found = false;
    const auto built = buildMinutes(MinutesLayout::EdnMalikArka, p, joint);  // kept: the loop reads its pages
    for (const print::Item &it : built.pages[0].items())
        if (const auto *img = std::get_if<print::ImageItem>(&it))
            found = found || img->image.cacheKey() == shipped.jointOwnership.cacheKey();
    EXPECT_TRUE(found);
}

TEST(MinutesLayouts, EveryPageKeepsInsideItsMarginsWithoutOverlaps)
{
    MinutesParcel p = aztest::richParcel(24, 7, 5, 8);
    aztest::makeGroup(p, 2, 5, 1, U("1/2"));
    aztest::makeGroup(p, 9, 2, 2, U("1/4"));
    // Long texts are set smaller, never over their neighbours.
    p.request = QString(U("Taşınmazın tamamının kendi adına tespitini istemiştir. ")).repeated(12);
    p.rights[0].rights = QString(U("Aleyhine geçit hakkı vardır. ")).repeated(8);
    p.owners[0].address = QString(U("Çok uzun bir mahalle ve sokak adı ")).repeated(4);
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << U("Satır %1 için kadastro tutanağının edinme sebebi metni, sütunlar ve satırlar bir arada.").arg(i);
    p.sheets = {lines.join(QLatin1Char('\n'))};
    p.acquisitionText = p.sheets.first();
    p.commissionSheets = {lines.mid(0, 30).join(QLatin1Char('\n'))};
    const MinutesPictures &pics = programPictures();
    MinutesPrint pr = plainPrint(&pics);
    pr.controlPhrase = true;
    pr.settings.perMille = true;
    pr.settings.electronic = true;
    pr.settings.idInAddress = true;
    pr.settings.controlText = U("Tutanak kontrol edilmiştir.");
    for (const QString &name : layoutNames()) {
        const print::Document doc = buildMinutes(*layoutFromName(name), p, pr);
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QStringList faults = aztest::pageFaults(doc.pages[i]);
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " page " << i + 1 << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
    for (const bool front : {true, false}) {
        const QList<print::Page> pages = front ? batchFrontPages(p, pr) : batchBackPages(p, pr, 12);
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList faults = aztest::pageFaults(pages[i]);
            EXPECT_TRUE(faults.isEmpty()) << (front ? "batch front" : "batch back") << " page " << i + 1 << ":\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(MinutesLayouts, BatchBackTextContinuesAndIsJustified)
{
    MinutesParcel p = aztest::richParcel(2);
    QStringList paras;
    for (int i = 0; i < 70; ++i)
        paras << U("Paragraf %1: taşınmaz mirasçılar arasında elbirliği mülkiyeti halinde intikal etmiş olup "
                   "kullanımı çekişmesizdir ve bu durum bilirkişilerce de doğrulanmıştır.").arg(i);
    p.acquisitionText = paras.join(QLatin1Char('\n'));
    const QList<print::Page> small = batchBackPages(p, plainPrint(), 5);
    const QList<print::Page> big = batchBackPages(p, plainPrint(), 12);
    EXPECT_EQ(small.size(), batchBackPageCount(p, 5));
    EXPECT_EQ(big.size(), batchBackPageCount(p, 12));
    EXPECT_GT(big.size(), small.size()) << "a larger font needs more pages";
    // Every paragraph is on some page; wrapped lines are justified, paragraph ends are not.
    QString text;
    int justified = 0;
    for (const print::Page &page : big)
        for (const print::TextItem *t : page.texts())
            if (t->style.family == U("Courier New")) {
                text += t->text + QLatin1Char(' ');
                justified += t->align == print::HAlign::Justify ? 1 : 0;
                EXPECT_EQ(t->style.pointSize, 12);
            }
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(text.contains(U("Paragraf %1:").arg(i))) << i;
    EXPECT_GT(justified, 70);
}
