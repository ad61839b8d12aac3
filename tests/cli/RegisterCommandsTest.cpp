// "arazinota-cli kutuk" on a generated village: the question, each step, and
// what the tool refuses.
#include "db/Db.h"
#include "support/CliRun.h"
#include "TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

qint64 scalar(const QString &path, const QString &sql)
{
    az::db::Db db(path, az::db::Db::Mode::ReadOnly);
    return db.scalar(sql).toLongLong();
}

struct CliRegister : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = dir.filePath(S("koy.tkdb"));
        const aztest::CliResult r = aztest::runCli({S("demo"), project, S("--parcels"), S("120"), S("--seed"), S("3")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
};

} // namespace

TEST_F(CliRegister, LargeRegisterAsksFirst)
{
    aztest::CliResult r = aztest::runCli({S("kutuk"), project, S("buyuk")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("KUTUK_B Tablosu Tekrar Oluşturulsun mu?")));
    EXPECT_TRUE(r.err.contains(S("işlem iptal edildi")));
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM KUTUK_B")), 0);

    r = aztest::runCli({S("--yes"), S("kutuk"), project, S("buyuk")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("Büyük Kütük Tablosu Hazırlandı")));
    EXPECT_TRUE(r.out.contains(S("Parsel: 120"))) << r.out.toStdString();
    EXPECT_EQ(scalar(project, S("SELECT MAX(SAYFA) % 100 FROM KUTUK_B")), 0);
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM MALIK_B")),
              scalar(project, S("SELECT COUNT(*) FROM MALIK M WHERE NOT EXISTS "
                                "(SELECT 1 FROM DAVA D WHERE D.PARSEL_ID = M.PARSEL_ID)")));
}

TEST_F(CliRegister, SmallRegisterStepsAndArcGisMode)
{
    ASSERT_EQ(aztest::runCli({S("--yes"), S("kutuk"), project, S("buyuk")}).code, 0);
    aztest::CliResult r = aztest::runCli({S("kutuk"), project, S("kucuk")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("Küçük Kütük Tablosu Hazırlandı")));
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM K_KUTUK WHERE PARSEL_ID = 66666")), 2);
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM MALIK_K")), scalar(project, S("SELECT COUNT(*) FROM MALIK_B")));

    // The ArcGIS mark of a program run does not outlive it: the batch tool sets it with --arcgis.
    r = aztest::runCli({S("kutuk"), project, S("kucuk"), S("--arcgis")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("Arcgis için Küçük Kütük Hazırlandı")));
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM K_KUTUK WHERE PARSEL_ID = 66666")), 0);
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM K_KUTUK WHERE K_PARSEL_ID <> PARSEL_ID")), 0);
}

TEST_F(CliRegister, SingleStepsOnTheLargeRegister)
{
    ASSERT_EQ(aztest::runCli({S("--yes"), S("kutuk"), project, S("buyuk")}).code, 0);
    {
        az::db::Db db(project);
        db.execute(S("DELETE FROM KUTUK_B WHERE PARSEL_ID = 66666"));
        db.execute(S("UPDATE KUTUK_B SET K_PARSEL_ID = NULL"));
        db.execute(S("UPDATE MALIK_B SET MALIK = NULL"));
    }
    aztest::CliResult r = aztest::runCli({S("kutuk"), project, S("bos-sayfa")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("Boş Sayfalar Eklendi")));
    EXPECT_EQ(scalar(project, S("SELECT MAX(SAYFA) % 100 FROM KUTUK_B")), 0);

    r = aztest::runCli({S("kutuk"), project, S("hak-linkle")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("Hak ID leri düzenlendi")));
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM KUTUK_B WHERE K_PARSEL_ID IS NULL")), 0);

    r = aztest::runCli({S("kutuk"), project, S("malik-duzenle")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << "no message: " << r.err.toStdString();
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM MALIK_B WHERE MALIK IS NULL AND PAY IS NOT NULL")), 0);
}

TEST_F(CliRegister, RefusesWhatItCannotDo)
{
    for (const QStringList &args : {QStringList{S("kutuk"), project}, QStringList{S("kutuk"), project, S("orta")},
                                    QStringList{S("kutuk"), project, S("buyuk"), S("--arcgis")}}) {
        const aztest::CliResult r = aztest::runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(S("Kullanım"))) << r.err.toStdString();
    }
    const aztest::CliResult r = aztest::runCli({S("kutuk"), dir.filePath(S("yok.tkdb")), S("kucuk")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("Proje dosyası bulunamadı")));
}

// After an ArcGIS import by the batch tool the next command, another process,
// builds the small register the usual way; --arcgis asks for the ArcGIS linking.
TEST_F(CliRegister, ArcGisImportThenSmallRegisterWithAndWithoutTheOption)
{
    aztest::CliResult r = aztest::runCli({S("kutuk-aktar"), project, QStringLiteral(ARAZINOTA_TEST_FIXTURES "/mdb/arcgis.mdb"),
                                          S("--bicim"), S("arcgis")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = aztest::runCli({S("kutuk"), project, S("kucuk")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(S("Arcgis için")));
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM K_KUTUK WHERE PARSEL_ID = 66666")), 2);
    r = aztest::runCli({S("kutuk"), project, S("kucuk"), S("--arcgis")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("Arcgis için Küçük Kütük Hazırlandı")));
    EXPECT_EQ(scalar(project, S("SELECT COUNT(*) FROM K_KUTUK WHERE PARSEL_ID = 66666 OR K_PARSEL_ID IS NOT PARSEL_ID")), 0);
    EXPECT_GT(scalar(project, S("SELECT COUNT(*) FROM K_KUTUK")), 0);
}
