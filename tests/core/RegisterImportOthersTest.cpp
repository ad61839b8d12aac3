// The ArcGIS, Çağdaş and register-copy readers on their fixture databases.
#include "imports/ImportRunner.h"

#include "ImportFixture.h"
#include "register/SmallRegisterBuilder.h"

using namespace az;
using namespace aztest;
using imports::Format;

namespace {

QStringList column(db::Db &db, const QString &sql)
{
    QStringList out;
    auto st = db.prepare(sql);
    while (st.step())
        out << (st.isNull(0) ? QStringLiteral("NULL") : st.getText(0));
    return out;
}

} // namespace

TEST_F(ImportFixture, ArcGisReaderTakesPagesOwnersAndSlots)
{
    const imports::ImportSummary s = import(stageFixture("arcgis.mdb"), Format::ArcGis);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Tablolar Düzenlendi"), QStringLiteral("SERHLER vb Düzenlendi"),
                                       QStringLiteral("Aktarım Tamamlandı!!!")}));
    // Size-1 rows only; the page reference is number and key; every page linked to itself.
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("15001:15001:1:1:-:15001"), QStringLiteral("15004:15004:1:2:-:15004"),
                                    QStringLiteral("15007:15007:1:3:-:15007"), QStringLiteral("15010:15010:1:4:-:15010"),
                                    QStringLiteral("15013:15013:1:5:-:15013"), QStringLiteral("15016:15016:2:1:-:15016"),
                                    QStringLiteral("15019:15019:2:2:-:15019"), QStringLiteral("15022:15022:2:3:-:15022")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT NITELIK FROM KUTUK_B WHERE ID IN (15001, 15007) ORDER BY ID")),
              (QStringList{QStringLiteral("Kargir Ev ve Bahçesi"), QStringLiteral("İki Katlı Betonarme Ev ve Avlusu")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(EDN_TRH, 'NULL') FROM KUTUK_B WHERE ID IN (15001, 15013) ORDER BY ID")),
              (QStringList{QStringLiteral("22.07.2014"), QStringLiteral("NULL")}));
    // 1/1 reads "TAM"; kinship from the sex code; legal entities by name alone.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT MALIK FROM MALIK_B WHERE KUTUK_ID IN (15001, 15007, 15013) ORDER BY KUTUK_ID, ID")),
              (QStringList{QStringLiteral("Çiğdem Altıntaş : İlhan Kızı"), QStringLiteral("Ömer Uğurlu : Mehmet Oğlu 1/4"),
                           QStringLiteral("Özlem Güneş : Halil Kızı 1/4"), QStringLiteral("Maliye Hazinesi : 1/2"),
                           QStringLiteral("Dereköy Köyü Tüzel Kişiliği")}));
    // One row per filled slot; slot 5 holds a declaration and an annotation together.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(BEYANLAR, '') || '|' || COALESCE(SERH, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("15004|Muhdesat ev beyanı.||"),
                           QStringLiteral("15004|Kuyu ortak kullanımdadır.|Dava şerhi: 2015/33 esas.|"),
                           QStringLiteral("15010|On sekizinci beyan satırı.||"),
                           QStringLiteral("15016||On dokuzuncu şerh satırı.|"), QStringLiteral("15016||Otuzuncu şerh satırı.|"),
                           QStringLiteral("15019|||Geçit hakkı 118 ada 1 parsel lehine."),
                           QStringLiteral("15019|||Su yolu irtifakı.")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || HARF || '|' || KISI_ID || '|' || BORC || '|' || COALESCE(KAYIT_TRH, '') "
                                          "FROM KUTUK_REHINLER ORDER BY ID")),
              (QStringList{QStringLiteral("15007|A|T.C. Ziraat Bankası A.Ş.|150000.0|08.04.2013"),
                           QStringLiteral("15007|B|Halk Bankası A.Ş.|35000.25|30.10.2014"),
                           QStringLiteral("15022|A|Çiğdem Altıntaş|7500.0|29.02.2016")}));
}

TEST_F(ImportFixture, CagdasReaderPagesLawsuitsAndAreaTexts)
{
    const imports::ImportSummary s = import(stageFixture("cagdas.mdb"), Format::Cagdas);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Aktarım Tamamlandı!")}));
    QStringList want = {
        QStringLiteral("1:1:1:1:-:99999"),     QStringLiteral("2:2:1:2:-:1"),   QStringLiteral("3:3:1:3:4:2"),
        QStringLiteral("4:3001:1:4:-:3"),      QStringLiteral("5:4:1:5:-:3001"), QStringLiteral("6:88888:1:6:-:4"),
        QStringLiteral("7:99999:-:-:-:88888"), QStringLiteral("8:6:2:1:-:99999"), QStringLiteral("9:7:2:2:-:6"),
        QStringLiteral("10:8:2:3:-:7"),
    };
    EXPECT_EQ(pages(QStringLiteral("ID <= 10")), want);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_B WHERE PARSEL_ID = 66666")), 97);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 88888")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 3")), 30);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 3001")), 3);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT Ha || '|' || m || '|' || dm FROM KUTUK_B WHERE PARSEL_ID IN (1, 2, 3, 4) ORDER BY ID")),
              (QStringList{QStringLiteral("-1-|2345|67"), QStringLiteral("-|0500|00"), QStringLiteral("-|0805|50"),
                           QStringLiteral("-2-|0000|00")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT MALIK FROM MALIK_B WHERE KUTUK_ID IN (1, 2) ORDER BY ID")),
              (QStringList{QStringLiteral("Döndü: Şükrü Kızı 1/2"), QStringLiteral("Doğan Karagöz: Oğlu 1/2"),
                           QStringLiteral("Şevket Ünal: İlhan")}));
    EXPECT_EQ(q(QStringLiteral("SELECT MALIK FROM MALIK_B WHERE KUTUK_ID = 3 ORDER BY ID LIMIT 1")).toString(),
              QStringLiteral("Özlem Koç: Recep Kızı 1/33 Vrs.İşt"));
    EXPECT_EQ(q(QStringLiteral("SELECT KOY FROM KUTUK_B WHERE PARSEL_ID = 8")).toString(), QStringLiteral("Çayırlı"));
    EXPECT_EQ(q(QStringLiteral("SELECT ILCE FROM YERLESIM")).toString(), QStringLiteral("Taşköprü"));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(SERH, '') || '|' || COALESCE(BEYANLAR, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("1|Kadastro Mahkemesinin 2016/5 esas sayılı dosyası.|Muhdesat kargir ev beyanı.|"),
                           QStringLiteral("3||Mirasçılar arasında paylaşım yapılmamıştır.|"),
                           QStringLiteral("1||Kuyu ortak kullanımdadır.|Geçit hakkı."),
                           QStringLiteral("4|||Su yolu irtifakı (üçüncü sütun).")}));
}

TEST_F(ImportFixture, RegisterCopyRenumbersAndFormsTheAreaTexts)
{
    const imports::ImportSummary s = import(stageFixture("kutuk_kopya.mdb"), Format::Copy);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Ha Düzenlendi!!!"), QStringLiteral("Aktarım Tamamlandı")}));
    EXPECT_EQ(pages(), (QStringList{QStringLiteral("1:1:3:41:-:99999"), QStringLiteral("2:2:3:42:-:1"),
                                    QStringLiteral("3:3:3:43:-:2"), QStringLiteral("4:4:3:44:45:3"),
                                    QStringLiteral("5:4001:3:45:-:4"), QStringLiteral("6:5:3:46:-:4001"),
                                    QStringLiteral("7:99999:-:-:-:5"), QStringLiteral("8:6:4:1:-:99999"),
                                    QStringLiteral("9:7:4:2:-:6"), QStringLiteral("10:8:4:3:-:7")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(Ha, 'N') || '|' || COALESCE(m, 'N') || '|' || COALESCE(dm, 'N') "
                                          "FROM KUTUK_B WHERE PARSEL_ID <> 99999 ORDER BY ID")),
              (QStringList{QStringLiteral("-1-|2345|67"), QStringLiteral("--|0805|50"), QStringLiteral("|0005|07"),
                           QStringLiteral("-|0000|00"), QStringLiteral("N|N|N"),
                           QStringLiteral("-2-|0000|00"), QStringLiteral("-3-|0120|05"), QStringLiteral("--|0950|00"),
                           QStringLiteral("-1-|1000|10")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B")), 46);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 4001")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_HAKLAR")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_REHINLER")), 1);

}

// The ArcGIS reader leaves the mark the small register build reads: its pages
// are then linked each to itself, without the two blank rows. A refused ArcGIS
// import and the other readers leave no mark.
TEST_F(ImportFixture, ArcGisImportMarksTheSmallRegisterBuild)
{
    EXPECT_FALSE(dm.state().arcGisImported);
    import(stageFixture("teskad.mdb"), Format::Teskad);
    EXPECT_FALSE(dm.state().arcGisImported);
    // The register is filled now: the ArcGIS import is refused and marks nothing.
    EXPECT_THROW(import(stageFixture("arcgis.mdb"), Format::ArcGis), imports::ImportError);
    EXPECT_FALSE(dm.state().arcGisImported);

    db().executeScript(QStringLiteral("DELETE FROM KUTUK_B; DELETE FROM MALIK_B; DELETE FROM KUTUK_HAKLAR; DELETE FROM KUTUK_REHINLER;"));
    import(stageFixture("arcgis.mdb"), Format::ArcGis);
    EXPECT_TRUE(dm.state().arcGisImported);

    prompter.clear();
    ASSERT_TRUE(kutuk::SmallRegisterBuilder(dm).run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM K_KUTUK")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM K_KUTUK WHERE K_PARSEL_ID IS NOT PARSEL_ID OR PARSEL_ID = 66666")), 0);
    EXPECT_EQ(prompter.texts(RecordingPrompter::Kind::Info),
              (QStringList{QStringLiteral("Arcgis için Küçük Kütük Hazırlandı"), QStringLiteral("Küçük Kütük Tablosu Hazırlandı")}));
}
