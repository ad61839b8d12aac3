// The KayaSoft reader on a Paradox folder written for the case: one work out
// of several, key order, lawsuits, shares, 30 owners a page, rights of all six
// slots (apart or joined), the register replaced only after asking.
#include "imports/ImportRunner.h"

#include "foreign/ParadoxStage.h"
#include "ImportFixture.h"
#include "support/ForeignFiles.h"

#include <QDir>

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

int paradoxDay(const QDate &d) { return int(d.toJulianDay() - 1721425); }

struct KayaFixture : ImportFixture {
    QString folder;

    void SetUp() override
    {
        ImportFixture::SetUp();
        folder = dir.filePath(QStringLiteral("kaya"));
        QDir().mkpath(folder);
        const auto cp = codec::CodePage::IBM857;
        ASSERT_TRUE(writeParadox(QDir(folder).filePath(QStringLiteral("is_adi.DB")),
                                 {{"Kayit_no", pxfLong, 4}, {"Mahalle_koy", pxfAlpha, 30}, {"Kesinlesme_Tarihi", pxfDate, 4}},
                                 {{1, QStringLiteral("Kocadere"), paradoxDay(QDate(2010, 5, 12))},
                                  {2, QStringLiteral("Yukarıköy"), paradoxDay(QDate(2011, 1, 3))}},
                                 857, cp, 1));
        QList<ForeignField> pf = {{"Kayit_no", pxfLong, 4}, {"Is_adina", pxfLong, 4}, {"Kutuk_Cilt", pxfAlpha, 5},
                                  {"Kutuk_Sayfa", pxfAlpha, 5}, {"Ada_no", pxfLong, 4}, {"Parsel_no", pxfLong, 4},
                                  {"Pafta", pxfAlpha, 10}, {"Ha", pxfAlpha, 5}, {"M2", pxfAlpha, 4}, {"DM2", pxfAlpha, 2},
                                  {"Mevkii_sokak", pxfAlpha, 20}, {"Niteligi", pxfAlpha, 20}, {"Nevi", pxfAlpha, 20},
                                  {"Davalimi", pxfAlpha, 5}};
        QList<QByteArray> names;
        for (int k = 1; k <= 6; ++k)
            names << "G_A_H_beyan_" + QByteArray::number(k) << "G_A_H_Serhler_" + QByteArray::number(k)
                  << "G_A_H_Muk_" + QByteArray::number(k);
        for (int k = 1; k <= 3; ++k)
            for (const char *stem : {"G_Reh_Harf_", "G_Reh_reh_mah_", "G_Reh_alacak_adi_soy_", "G_Reh_borc_mikt_", "G_Reh_faiz_",
                                     "G_Reh_derece_", "G_Reh_muddet_", "G_Reh_tarih_", "G_Reh_no_", "G_Reh_dusunceler_"})
                names << QByteArray(stem) + QByteArray::number(k);
        for (const QByteArray &n : names)
            pf << ForeignField{n, pxfAlpha, 30};
        const int base = 14;
        auto row = [&](int key, int work, const QVariant &cilt, const QVariant &sayfa, int parsel, const char *ha,
                       const char *m2, const char *dava) {
            ForeignRow r = {key, work, cilt, sayfa, 101, parsel, QStringLiteral("P-1"), QString::fromUtf8(ha),
                            QString::fromUtf8(m2), QStringLiteral("10"), QStringLiteral("Dere"), QStringLiteral("Tarla"),
                            QVariant(), QString::fromUtf8(dava)};
            while (r.size() < pf.size())
                r << QVariant();
            return r;
        };
        ForeignRow p101 = row(101, 1, QStringLiteral("1"), QStringLiteral("1"), 1, "2", "45", "Hayır");
        p101[base + names.indexOf("G_A_H_beyan_1")] = QStringLiteral("Birinci beyan");
        p101[base + names.indexOf("G_A_H_Serhler_5")] = QStringLiteral("Beşinci şerh");
        p101[base + names.indexOf("G_A_H_Muk_6")] = QStringLiteral("Altıncı hak");
        p101[base + names.indexOf("G_Reh_Harf_1")] = QStringLiteral("A");
        p101[base + names.indexOf("G_Reh_alacak_adi_soy_1")] = QStringLiteral("Ziraat Bankası");
        p101[base + names.indexOf("G_Reh_borc_mikt_1")] = QStringLiteral("1000");
        ForeignRow p103 = row(103, 1, QStringLiteral("2"), QStringLiteral("1"), 3, "", "5", "");
        p103[base + names.indexOf("G_A_H_Muk_6")] = QStringLiteral("Yalnız altıncı");
        // Written out of key order: the staged rows follow the key.
        ASSERT_TRUE(writeParadox(QDir(folder).filePath(QStringLiteral("Parsel.DB")), pf,
                                 {p103, row(104, 2, QStringLiteral("5"), QStringLiteral("9"), 4, "1", "100", ""), p101,
                                  row(102, 1, QStringLiteral("1"), QStringLiteral("2"), 2, "", "300", "Evet"),
                                  row(105, 1, QVariant(), QVariant(), 5, "", "", "")},
                                 857, cp, 1));
        QList<ForeignRow> owners = {
            {101, QStringLiteral("Ali"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("Erkek"), QStringLiteral("VRS.İŞT."), 3, 8},
            {101, QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("Veli"), QStringLiteral("Kadın"), QStringLiteral("VRS.İŞT."), 1, 1},
            {101, QStringLiteral("Can"), QStringLiteral("Şen"), QStringLiteral("-"), QStringLiteral("Erkek"), QStringLiteral("TAM"), 1, 1},
            {102, QStringLiteral("Dava"), QStringLiteral("Sahibi"), QStringLiteral("X"), QStringLiteral("Erkek"), QStringLiteral("1/2"), 1, 2},
            {104, QStringLiteral("Öteki"), QStringLiteral("İş"), QStringLiteral("Y"), QStringLiteral("Kadın"), QStringLiteral("TAM"), 1, 1},
        };
        for (int i = 1; i <= 31; ++i)
            owners << ForeignRow{103, QStringLiteral("Sahip %1").arg(i), QStringLiteral("Ak"), QStringLiteral("Hasan"),
                                 QStringLiteral("Erkek"), QStringLiteral("1/31"), 1, 31};
        ASSERT_TRUE(writeParadox(QDir(folder).filePath(QStringLiteral("Mulkiyet.DB")),
                                 {{"Parsel_id", pxfLong, 4}, {"Adi", pxfAlpha, 20}, {"Soyadi", pxfAlpha, 20}, {"Baba_adi", pxfAlpha, 20},
                                  {"Cinsiyet", pxfAlpha, 6}, {"Hissesi", pxfAlpha, 12}, {"Pay", pxfLong, 4}, {"Payda", pxfLong, 4}},
                                 owners, 857, cp));
    }

    QString stageKaya()
    {
        const QString out = dir.filePath(QStringLiteral("kaya%1.sqlite").arg(++staged));
        RecordingProgress p;
        foreign::stageParadox(folder, out, p);
        return out;
    }

    imports::ImportSummary importWork(qint64 work, bool join = false)
    {
        imports::ImportRequest r;
        r.format = Format::KayaSoft;
        r.isNo = work;
        r.joinDeclarations = join;
        return imports::importStaged(dm, stageKaya(), r, progress);
    }
};

} // namespace

TEST_F(KayaFixture, OneWorkFillsTheRegister)
{
    const imports::ImportSummary s = importWork(1);
    EXPECT_EQ(s.messages, (QStringList{QStringLiteral("Ha,m Düzenlendi!!!"), QStringLiteral("Aktarım Tamamlandı!!!")}));
    EXPECT_EQ(pages(QStringLiteral("ID <= 6")),
              (QStringList{QStringLiteral("1:101:1:1:-:99999"), QStringLiteral("2:88888:1:2:-:101"),
                           QStringLiteral("3:99999:-:-:-:88888"), QStringLiteral("4:103:2:1:2:99999"),
                           QStringLiteral("5:103001:2:2:-:103"), QStringLiteral("6:66666:2:3:-:-")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT Ha || '|' || m || '|' || KOY || '|' || EDN_TRH FROM KUTUK_B WHERE ID IN (1, 4) ORDER BY ID")),
              (QStringList{QStringLiteral("-2-|0045|Kocadere|12.05.2010"), QStringLiteral("-|0005|Kocadere|12.05.2010")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PAY || '|' || MALIK FROM MALIK_B WHERE KUTUK_ID = 101 ORDER BY ID")),
              (QStringList{QStringLiteral("3/8 VRS.İŞT.|Ali Kaya : Veli Oğlu 3/8 VRS.İŞT."),
                           QStringLiteral("VRS.İŞT.|Ayşe Kaya : Veli Kızı VRS.İŞT."), QStringLiteral("TAM|Can Şen")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 88888")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MALIK_B WHERE KUTUK_ID = 103")), 30);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT AD FROM MALIK_B WHERE KUTUK_ID = 103001")), QStringList{QStringLiteral("Sahip 31")});
    // Every slot that holds something, the fifth and sixth too.
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(BEYANLAR, '') || '|' || COALESCE(SERH, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("101|Birinci beyan||"), QStringLiteral("101||Beşinci şerh|"),
                           QStringLiteral("101|||Altıncı hak"), QStringLiteral("103|||Yalnız altıncı")}));
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || HARF || '|' || KISI_ID || '|' || BORC || '|' || COALESCE(FAIZ, 'NULL') "
                                          "FROM KUTUK_REHINLER")),
              QStringList{QStringLiteral("101|A|Ziraat Bankası|1000.0|NULL")});

    // The area texts formed again stay as they are.
    const QStringList once = column(db(), QStringLiteral("SELECT COALESCE(Ha, '') || '|' || COALESCE(m, '') FROM KUTUK_B ORDER BY ID"));
    imports::formatKayaAreas(db());
    EXPECT_EQ(column(db(), QStringLiteral("SELECT COALESCE(Ha, '') || '|' || COALESCE(m, '') FROM KUTUK_B ORDER BY ID")), once);
}

TEST_F(KayaFixture, JoinedDeclarationsAndReplacingTheRegister)
{
    importWork(1, true);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT PARSEL_ID || '|' || COALESCE(BEYANLAR, '') || '|' || COALESCE(SERH, '') || '|' "
                                          "|| COALESCE(HAKLAR, '') FROM KUTUK_HAKLAR ORDER BY ID")),
              (QStringList{QStringLiteral("101|Birinci beyan|Beşinci şerh|Altıncı hak"), QStringLiteral("103|||Yalnız altıncı")}));

    // A second work replaces the register, after asking; "no" leaves it as it was.
    const QByteArray before = tableRowsHash(db());
    prompter.answer(false);
    EXPECT_THROW(importWork(2), imports::ImportError);
    EXPECT_EQ(tableRowsHash(db()), before);
    importWork(2);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT DISTINCT PARSEL_ID FROM KUTUK_B WHERE PARSEL_ID NOT IN (66666, 99999)")),
              QStringList{QStringLiteral("104")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KUTUK_HAKLAR")), 0);
    EXPECT_EQ(column(db(), QStringLiteral("SELECT MALIK FROM MALIK_B")), QStringList{QStringLiteral("Öteki İş : Y Kızı")});

    imports::ImportRequest r;
    r.format = Format::KayaSoft;
    r.isNo = 7;
    EXPECT_THROW(imports::importStaged(dm, stageKaya(), r, progress), imports::ImportError);
}
