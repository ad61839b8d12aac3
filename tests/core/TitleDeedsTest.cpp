// Title deeds: which parcels, owners and register pages each option prints,
// the front/back split, copies, owner-order numbering and positions in the PDF.
#include "RegisterFixture.h"

#include "base/Settings.h"
#include "register/RegisterPages.h"
#include "register/TitleDeeds.h"
#include "support/PdfPages.h"

using namespace az;
using namespace az::kutuk;
using aztest::pdf::findWord;

namespace {

struct TitleDeedsTest : aztest::RegisterFixture {
    std::unique_ptr<Settings> settings;

    void SetUp() override
    {
        RegisterFixture::SetUp();
        settings = std::make_unique<Settings>(dir.filePath(QStringLiteral("Arazinota.ini")));
        const qint64 mudur = person(QStringLiteral("Kemal"), QStringLiteral("Özer"), QStringLiteral("Rıza"));
        db().execute(QStringLiteral("DELETE FROM KAD_SBT"));
        db().execute(QStringLiteral("INSERT INTO KAD_SBT (KAD_MUDURU) VALUES (?)"), {mudur});
    }

    // A parcel with n owners named Owner1..n.
    void parcelWithOwners(qint64 id, qint64 ada, qint64 parsel, int n, const QVariant &pay = 3)
    {
        parcel(id, ada, parsel, 1, id);
        for (int i = 1; i <= n; ++i)
            owner(id, person(QStringLiteral("Malik%1x%2").arg(id).arg(i), QStringLiteral("Kaya"), QStringLiteral("Veli")), pay);
    }

    DeedReport deeds(DeedOption o, bool ownerOrder = true)
    {
        DeedRequest r;
        r.option = o;
        r.ownerOrder = ownerOrder;
        return DeedReport(db(), r, *settings);
    }

    QStringList parcelsOf(const DeedReport &r)
    {
        QStringList out;
        for (const DeedSheet &s : r.sheets())
            out << s.ada + QLatin1Char('/') + s.parsel;
        return out;
    }

    void registerPage(qint64 id, qint64 key, int sayfa, const QStringList &owners)
    {
        db().execute(QStringLiteral("INSERT INTO KUTUK_B (ID, PARSEL_ID, CILT, SAYFA, ADA, PARSEL, EDN_TRH) "
                                    "VALUES (?, ?, 1, ?, 101, ?, '05/06/2012')"),
                     {id, key, sayfa, sayfa});
        for (const QString &o : owners)
            db().execute(QStringLiteral("INSERT INTO MALIK_B (KUTUK_ID, MALIK) VALUES (?, ?)"), {key, o});
    }
};

} // namespace

TEST_F(TitleDeedsTest, ParcelDeedsByOwnerCountWithNoteBackAndCopies)
{
    parcelWithOwners(1, 101, 1, 3);
    parcelWithOwners(2, 101, 2, 4);
    parcelWithOwners(3, 101, 3, 1);
    parcelWithOwners(4, 101, 4, 5);
    db().execute(QStringLiteral("INSERT INTO DAVA (PARSEL_ID) VALUES (4)"));
    parcel(5, 101, 5, 1, 5); // no owner: no deed

    const DeedReport few = deeds(DeedOption::MalikAz);
    EXPECT_EQ(few.reportKey(), QStringLiteral("RPTAPU1"));
    EXPECT_EQ(parcelsOf(few), (QStringList{QStringLiteral("101/1"), QStringLiteral("101/3")}));
    // One deed per owner, a parcel's copies together: 3 + 1 pages.
    ASSERT_EQ(few.pageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const print::Page p = few.page(i);
        EXPECT_FALSE(p.findText(QStringLiteral("(Devamı Arka Sayfadadır.)")));
        EXPECT_EQ(p.findText(QStringLiteral("101"))->box.top(), 66.7);
    }
    EXPECT_TRUE(few.page(2).plainText().contains(QStringLiteral("Malik1x3 Kaya:  Veli Oğlu     1/2")));
    EXPECT_TRUE(few.page(3).plainText().contains(QStringLiteral("Malik3x1")));
    EXPECT_EQ(few.duplex(), print::Duplex::None);

    const DeedReport many = deeds(DeedOption::MalikCok);
    EXPECT_EQ(many.reportKey(), QStringLiteral("RPTAPU"));
    EXPECT_EQ(parcelsOf(many), QStringList{QStringLiteral("101/2")});
    // Four owners: four (front, back) pairs in a row.
    ASSERT_EQ(many.pageCount(), 8);
    for (int c = 0; c < 4; ++c) {
        const print::Page front = many.page(2 * c);
        const print::Page back = many.page(2 * c + 1);
        EXPECT_EQ(front.side(), print::Side::Front);
        EXPECT_EQ(back.side(), print::Side::Back);
        EXPECT_TRUE(front.findText(QStringLiteral("(Devamı Arka Sayfadadır.)")));
        EXPECT_TRUE(front.plainText().contains(QStringLiteral("Malik2x3")));
        EXPECT_FALSE(front.plainText().contains(QStringLiteral("Malik2x4")));
        const QStringList backLines = back.plainText().split(QLatin1Char('\n'));
        EXPECT_EQ(backLines, (QStringList{QStringLiteral("Malik2x4 Kaya:  Veli Oğlu     1/2"), QString(70, QLatin1Char('-')),
                                          QString(23, QLatin1Char(' ')), QString(23, QLatin1Char(' ')),
                                          QStringLiteral("KADASTRO MÜDÜRÜ"), QStringLiteral("Kemal Özer")}));
    }
    EXPECT_EQ(many.duplex(), print::Duplex::ShortEdge);
    DeedRequest vertical;
    vertical.option = DeedOption::MalikCok;
    vertical.verticalDuplex = true;
    EXPECT_EQ(DeedReport(db(), vertical, *settings).duplex(), print::Duplex::LongEdge);
    vertical.option = DeedOption::MalikAz;
    EXPECT_EQ(DeedReport(db(), vertical, *settings).duplex(), print::Duplex::None);
}

TEST_F(TitleDeedsTest, OwnerDeedsOnePerOwnerSharesOnlyAndFilter)
{
    parcelWithOwners(1, 12, 5, 2);              // 1/2 shares
    parcelWithOwners(2, 12, 6, 1, 1);           // TAM
    parcelWithOwners(3, 13, 1, 2);
    db().execute(QStringLiteral("INSERT INTO DAVA (PARSEL_ID) VALUES (3)"));
    const DeedReport all = deeds(DeedOption::Maliktek);
    EXPECT_EQ(all.reportKey(), QStringLiteral("RPTAPUTEK"));
    EXPECT_EQ(parcelsOf(all), (QStringList{QStringLiteral("12/5"), QStringLiteral("12/5"), QStringLiteral("12/6")}));
    const print::TextItem *owner = all.page(0).findText(QStringLiteral("Malik1x1 Kaya Veli Oğlu 1/2"));
    ASSERT_TRUE(owner);
    EXPECT_NEAR(owner->box.top(), 166.4, 0.001);
    EXPECT_TRUE(owner->style.bold);
    EXPECT_NEAR(all.page(0).findText(QStringLiteral("12"))->box.top(), 65.9, 0.001);

    EXPECT_EQ(parcelsOf(deeds(DeedOption::Muho)), (QStringList{QStringLiteral("12/5"), QStringLiteral("12/5")}));
    EXPECT_EQ(deeds(DeedOption::Muho).reportKey(), QStringLiteral("TapuMaho"));

    DeedRequest r;
    r.option = DeedOption::Maliktek;
    QString message;
    ASSERT_TRUE(parseDeedFilter(QStringLiteral("12"), QStringLiteral(" 6 "), r, &message));
    EXPECT_EQ(parcelsOf(DeedReport(db(), r, *settings)), QStringList{QStringLiteral("12/6")});
    for (const auto &[ada, parsel] : {std::pair{"12a", "5"}, {"", "5"}, {"12", "beş"}}) {
        DeedRequest bad;
        EXPECT_FALSE(parseDeedFilter(QString::fromUtf8(ada), QString::fromUtf8(parsel), bad, &message));
        EXPECT_FALSE(bad.filter);
        EXPECT_FALSE(message.isEmpty());
    }
}

TEST_F(TitleDeedsTest, OwnersWithMissingPartsKeepTheirLine)
{
    parcel(1, 101, 1, 1, 1);
    const qint64 unknownSex = person(QStringLiteral("Deniz"), QStringLiteral("Su"), QStringLiteral("Ali"), QStringLiteral("X"));
    owner(1, unknownSex, 3);
    owner(1, male, 999);            // a share code the table lacks
    owner(1, 424242, 3);            // a person that does not exist
    const DeedReport r = deeds(DeedOption::MalikAz);
    ASSERT_EQ(r.sheets().size(), 1);
    EXPECT_EQ(r.sheets()[0].owners, (QStringList{QStringLiteral("Deniz Su:  Ali     1/2"),
                                                 QStringLiteral("Ali Kaya:  Veli Oğlu"),
                                                 QStringLiteral("(kişi kaydı yok)     1/2")}));
    EXPECT_EQ(r.sheets()[0].copies, 3);
    EXPECT_EQ(deeds(DeedOption::Maliktek).sheets().size(), 3);
}

TEST_F(TitleDeedsTest, OwnerOrderNumberingOnceAndRegisterDeedOrder)
{
    registerPage(1, 501, 1, {QStringLiteral("Cem Ak")});
    registerPage(2, 502, 2, {QStringLiteral("Ali Ek"), QStringLiteral("Zeki Ek")});
    registerPage(3, 503, 3, {QStringLiteral("Bora Ok")});
    registerPage(4, 504, 4, {QStringLiteral("Çetin Er"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    registerPage(5, kutuk::kLawsuitPage, 5, {});
    registerPage(6, kutuk::kBlankPage, 6, {});
    EXPECT_EQ(numberPagesByOwner(db()), 4);
    // Turkish order: Ali, Bora, Cem, Çetin.
    EXPECT_EQ(column(QStringLiteral("KUTUK_B"), QStringLiteral("KISI_ID")),
              (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                           QStringLiteral("∅"), QStringLiteral("∅")}));
    // A second run keeps the numbers, also after the names changed.
    db().execute(QStringLiteral("UPDATE MALIK_B SET MALIK = 'Aaa' WHERE KUTUK_ID = 501"));
    EXPECT_EQ(numberPagesByOwner(db()), 0);
    EXPECT_EQ(column(QStringLiteral("KUTUK_B"), QStringLiteral("KISI_ID"))[0], QStringLiteral("3"));

    const DeedReport byOwner = deeds(DeedOption::Ozer);
    EXPECT_EQ(byOwner.reportKey(), QStringLiteral("OzerTM"));
    EXPECT_EQ(parcelsOf(byOwner), (QStringList{QStringLiteral("101/2"), QStringLiteral("101/3"), QStringLiteral("101/1")}));
    EXPECT_EQ(parcelsOf(deeds(DeedOption::Ozer, false)),
              (QStringList{QStringLiteral("101/1"), QStringLiteral("101/2"), QStringLiteral("101/3")}));
    const DeedReport doubled = deeds(DeedOption::OzerD);
    EXPECT_EQ(parcelsOf(doubled), QStringList{QStringLiteral("101/4")});
    ASSERT_EQ(doubled.pageCount(), 2);
    const print::TextItem *note = doubled.page(0).findText(QStringLiteral("(Devamı Arka Sayfadadır.)"));
    ASSERT_TRUE(note);
    EXPECT_NEAR(note->box.left(), 95.0, 0.001);
    EXPECT_TRUE(doubled.page(1).plainText().startsWith(QStringLiteral("D\n")));
    EXPECT_TRUE(doubled.page(0).findText(QStringLiteral("05/06/2012")));
}

TEST_F(TitleDeedsTest, PositionsReadBackFromThePdf)
{
    parcelWithOwners(1, 101, 7, 4);
    parcelWithOwners(2, 102, 8, 1);
    const DeedReport many = deeds(DeedOption::MalikCok);
    const DeedReport owners = deeds(DeedOption::Maliktek);
    const QString a = dir.filePath(QStringLiteral("a.pdf"));
    const QString b = dir.filePath(QStringLiteral("b.pdf"));
    ASSERT_TRUE(print::writePdf(many, a));
    ASSERT_TRUE(print::writePdf(owners, b));
    const auto wa = aztest::pdf::pdfWords(a);
    const aztest::pdf::PdfWord ada = findWord(wa, 1, QStringLiteral("101"));
    ASSERT_EQ(ada.page, 1);
    // Centred in L83.1 W13.0, top at T66.7, inside 25 mm margins.
    EXPECT_NEAR(ada.box.center().x(), 25 + 83.1 + 6.5, 0.5);
    EXPECT_NEAR(ada.box.top(), 25 + 66.7, 0.5);
    const aztest::pdf::PdfWord note = findWord(wa, 1, QStringLiteral("(Devamı"));
    EXPECT_NEAR(note.box.left(), 25 + 83.6, 0.5);
    EXPECT_NEAR(note.box.top(), 25 + 181.0, 0.5);
    // The director's name is centred in its box L56.6 T219.9 W49.7.
    const aztest::pdf::PdfWord mudur = findWord(wa, 1, QStringLiteral("Kemal"));
    const aztest::pdf::PdfWord mudurEnd = findWord(wa, 1, QStringLiteral("Özer"));
    ASSERT_EQ(mudurEnd.page, 1);
    EXPECT_NEAR(mudur.box.top(), 25 + 219.9, 0.5);
    EXPECT_NEAR((mudur.box.left() + mudurEnd.box.right()) / 2, 25 + 56.6 + 49.7 / 2, 0.5);
    const aztest::pdf::PdfWord back = findWord(wa, 2, QStringLiteral("Malik1x4"));
    EXPECT_NEAR(back.box.left(), 25 + 20.4, 0.5);
    EXPECT_NEAR(back.box.top(), 25 + 10.1, 0.5);
    const auto wb = aztest::pdf::pdfWords(b);
    EXPECT_NEAR(findWord(wb, 1, QStringLiteral("101")).box.top(), 25 + 65.9, 0.5);
    EXPECT_NEAR(findWord(wb, 1, QStringLiteral("Malik1x1")).box.top(), 25 + 166.4, 0.5);
}
