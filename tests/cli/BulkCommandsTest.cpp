// The bulk-edit, deed, merge and copy commands on a small project: what each
// writes, the answers --yes/--no give, and the refusals' exit codes.
#include "db/Db.h"
#include "support/CliRun.h"
#include "support/TemplateProject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct CliBulk : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = aztest::makeTemplateProject(dir.path());
        exec(S("INSERT INTO PARSEL (ID, ADA, PARSEL, YUZOLCUM, NITELIK, TESPIT) VALUES "
               "(1, 101, 7, 1000, 1, 4), (2, 101, 8, 19999, 1, 1), (3, 102, 1, 20000, 1, 1), (4, 102, 2, 50, 2, 1)"));
        exec(S("INSERT INTO KISI (KISI_ID, AD, SOYAD) VALUES (5, 'Ali', 'Kaya'), (17, 'ALİ', 'KAYA')"));
        exec(S("INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY) VALUES (1, 17, 1)"));
        exec(S("UPDATE PARSEL SET KULLANICI = 17 WHERE ID = 2"));
        exec(S("INSERT INTO SOKAK_MEVKI (ID, ADI) VALUES (9, 'Kayalık')"));
    }
    QVariant scalar(const QString &sql)
    {
        az::db::Db db(project, az::db::Db::Mode::ReadOnly);
        return db.scalar(sql);
    }
    void exec(const QString &sql)
    {
        az::db::Db db(project);
        db.execute(sql);
    }
    aztest::CliResult run(const QStringList &args) { return aztest::runCli(args); }
};

TEST_F(CliBulk, MergeAsksAndRePointsEveryPersonColumn)
{
    aztest::CliResult r = run({S("kisi-birlestir"), project, S("5"), S("17")});
    EXPECT_EQ(r.code, 1);  // no --yes: the question is answered no
    EXPECT_TRUE(r.err.contains(S("Birleştirme işlemi iptal edildi!!!"))) << r.err.toStdString();
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM KISI WHERE KISI_ID = 17")).toInt(), 1);

    r = run({S("--yes"), S("kisi-birlestir"), project, S("5"), S("17")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("DİKKAT 17 nolu kişi")));
    EXPECT_EQ(scalar(S("SELECT KISI_ID FROM MALIK")).toInt(), 5);
    EXPECT_EQ(scalar(S("SELECT KULLANICI FROM PARSEL WHERE ID = 2")).toInt(), 5);
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM KISI WHERE KISI_ID = 17")).toInt(), 0);

    r = run({S("--yes"), S("kisi-birlestir"), project, S("5"), S("5")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("Aynı kişi kaydı kendisiyle birleştirilemez!!!")));
    EXPECT_EQ(run({S("kisi-birlestir"), project, S("5"), S("on yedi")}).code, 2);
}

TEST_F(CliBulk, DeclarationDryIrrigatedAndKindLocality)
{
    aztest::CliResult r = run({S("--yes"), S("toplu-beyan"), project, S("--nitelik"), S("tarla"), S("--alan"),
                               S("20000"), S("--beyan"), S("Deneme beyanı")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(S("Beyan eklenen parsel: 2"))) << r.out.toStdString();
    EXPECT_EQ(scalar(S("SELECT group_concat(PARSEL_ID) FROM (SELECT PARSEL_ID FROM HAKLAR ORDER BY PARSEL_ID)"))
                  .toString(),
              S("1,2"));
    r = run({S("--yes"), S("toplu-beyan"), project, S("--nitelik"), S("Tarla"), S("--alan"), S("abc"), S("--beyan"),
             S("x")});
    EXPECT_EQ(r.code, 1);

    r = run({S("kuru-sulu"), project, S("--ada"), S("101"), S("--sulu")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(S("SELECT SUM(BELGESIZ_TOPLAM) FROM PARSEL WHERE ADA = 101")).toDouble(), (1000 + 19999) * 2.5);
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM PARSEL WHERE ADA = 102 AND BELGESIZ_TOPLAM IS NOT NULL")).toInt(), 0);
    r = run({S("kuru-sulu"), project, S("--ada"), S("101"), S("--kuru")});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(scalar(S("SELECT BELGESIZ_TOPLAM FROM PARSEL WHERE ID = 1")).toDouble(), 1000.0);
    EXPECT_EQ(run({S("kuru-sulu"), project, S("--ada"), S("101"), S("--kuru"), S("--sulu")}).code, 2);
    EXPECT_EQ(run({S("kuru-sulu"), project, S("--ada"), S("1 or 1=1"), S("--kuru")}).code, 2);

    r = run({S("--yes"), S("nitelik-mevki"), project, S("--ada"), S("102"), S("--nitelik"), S("Bağ"), S("--mevki"),
             S("kayalık")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(S("SELECT group_concat(NITELIK || '/' || SOKAK_MEVKI) FROM PARSEL WHERE ADA = 102")).toString(),
              S("2/9,2/9"));
    EXPECT_EQ(scalar(S("SELECT NITELIK FROM PARSEL WHERE ID = 1")).toInt(), 1);
    EXPECT_EQ(run({S("--yes"), S("nitelik-mevki"), project, S("--ada"), S("102")}).code, 1);
}

TEST_F(CliBulk, DeedApplyAndCopy)
{
    exec(S("INSERT INTO TAPU_GELEN (ID, KISI_ID, SIRA, ZABIT_CILT, ZABIT_SAHIFE) VALUES "
           "(1, 5, '7', '4', '12'), (2, 17, '7', '4', '12'), (3, 5, '8', '4', '12')"));
    aztest::CliResult r = run({S("tapu-uygula"), project, S("101/8"), S("--cilt"), S("1 or 1=1"), S("--sahife"),
                               S("12"), S("--sira"), S("7")});
    EXPECT_EQ(r.code, 1);
    r = run({S("tapu-uygula"), project, S("101/8"), S("--cilt"), S("4"), S("--sahife"), S("12"), S("--sira"), S("7")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(S("SELECT group_concat(ID) FROM TAPU_GELEN WHERE UYGULANDI <> 0")).toString(), S("1,2"));
    EXPECT_EQ(scalar(S("SELECT KISI_ID FROM TAPULU WHERE PARSEL_ID = 2")).toInt(), 5);
    // Applied before: without --yes nothing more happens.
    r = run({S("tapu-uygula"), project, S("101/8"), S("--cilt"), S("4"), S("--sahife"), S("12"), S("--sira"), S("7")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM TAPULU")).toInt(), 1);

    exec(S("INSERT INTO PARSEL_TUTANAK (PARSEL_ID, EDINIM) VALUES (1, '101 Ada 7 Parsel sayılı')"));
    r = run({S("bilgi-kopyala"), project, S("101/7"), S("102/*"), S("--grup"), S("malik,edinim")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(S("Bilgi aktarılan parsel: 2")));
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM MALIK WHERE PARSEL_ID IN (3, 4)")).toInt(), 2);
    EXPECT_EQ(scalar(S("SELECT EDINIM FROM PARSEL_TUTANAK WHERE PARSEL_ID = 4")).toString(),
              S("102 Ada 2 Parsel sayılı"));
    EXPECT_EQ(run({S("bilgi-kopyala"), project, S("101/7"), S("101/7"), S("--grup"), S("malik")}).code, 1);
    EXPECT_EQ(run({S("bilgi-kopyala"), project, S("101/7"), S("102/1"), S("--grup"), S("yok")}).code, 2);
}

} // namespace
