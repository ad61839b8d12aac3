// parsel-oku, bina-oku, malik-oku and disa-aktar as a script runs them.
#include "base/Codec.h"
#include "db/Db.h"
#include "support/CliRun.h"
#include "support/TemplateProject.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct CliImports : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = aztest::makeTemplateProject(dir.path());
        az::db::Db db(project);
        // Two parcels in ADA 101, with areas 1000 and 500, give the list something to match.
        db.executeScript(S("INSERT INTO PARSEL (ADA, PARSEL, YUZOLCUM) VALUES (101, 1, 1000), (101, 2, 500);"));
    }
    QVariant scalar(const QString &sql)
    {
        // A read-only connection is opened for each query, so it sees what each CLI run left.
        az::db::Db db(project, az::db::Db::Mode::ReadOnly);
        return db.scalar(sql);
    }
    QString write(const char *name, const QByteArray &bytes)
    {
        // Writes the raw bytes into the temporary directory and returns the path for use on a
        // command line.
        const QString path = dir.filePath(S(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Parcels are ordered by ADA and PARSEL and joined by spaces as ADA/PARSEL=YUZOLCUM. For the
    // SetUp data this gives 101/1=1000.0 101/2=500.0.
    QString parcels() { return scalar(S("SELECT group_concat(ADA || '/' || PARSEL || '=' || YUZOLCUM, ' ') FROM (SELECT * FROM PARSEL ORDER BY ADA, PARSEL)")).toString(); }
};

} // namespace

TEST_F(CliImports, ParcelListReadsFirstAndChangesOnlyWhenAsked)
{
    // Each line gives ADA, PARSEL, area and a sheet. The value 1200,50 uses a decimal comma and
    // reads as 1200.5.
    const QString imr = write("liste.imr", "101 1 1200,50 G21\n101 2 500 G21\n102 9 77 G22\n");
    aztest::CliResult r = aztest::runCli({S("parsel-oku"), project, imr});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Without a flag the list is only compared: 101/1 and 101/2 match and 102/9 is new. Neither
    // PARSEL nor PARSEL_GEO is written.
    EXPECT_TRUE(r.out.contains(S("Okunan parsel: 3, projede eşleşen: 2, yeni: 1"))) << r.out.toStdString();
    EXPECT_EQ(parcels(), S("101/1=1000.0 101/2=500.0"));
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM PARSEL_GEO")).toInt(), 0);

    // --guncelle changes the area of the matched 101/1 only, leaves out 102/9, and lists the
    // changed areas in yuzolcum_degisenler.slk.
    r = aztest::runCli({S("parsel-oku"), project, imr, S("--guncelle")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(parcels(), S("101/1=1200.5 101/2=500.0"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(S("yuzolcum_degisenler.slk"))));

    // --aktar adds the new 102/9 with area 77.
    r = aztest::runCli({S("parsel-oku"), project, imr, S("--aktar")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(parcels(), S("101/1=1200.5 101/2=500.0 102/9=77.0"));

    // A list that cannot be read changes nothing and says which line.
    const QString bad = write("bozuk.imr", "103 1 10 G\n103 x 20 G\n");
    // The valid first line, 103/1, is not added either, so one bad line rejects the whole list.
    r = aztest::runCli({S("parsel-oku"), project, bad, S("--aktar")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("2. satır okunamadı"))) << r.err.toStdString();
    EXPECT_EQ(parcels(), S("101/1=1200.5 101/2=500.0 102/9=77.0"));
}

TEST_F(CliImports, PersonsFromTheWorkbookThroughTheStagingChild)
{
    const aztest::CliResult r =
        aztest::runCli({S("malik-oku"), project, QStringLiteral(ARAZINOTA_SOURCE_DIR "/tests/fixtures/kisi.xls")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Three persons are added. For the given identity number, the expected birth date is
    // 07/08/1955 as text, while the death date is 2003-02-01.
    EXPECT_TRUE(r.out.contains(S("Eklenen kişi: 3"))) << r.out.toStdString();
    EXPECT_EQ(scalar(S("SELECT AD || ' ' || SOYAD || ' ' || DOGUM_TRH || ' ' || OLM_TRH FROM KISI WHERE TC_KIMLIK_NO = '12345678901'")).toString(),
              S("Çiğdem Şahin 07/08/1955 2003-02-01"));

    const int before = scalar(S("SELECT COUNT(*) FROM KISI")).toInt();
    // An HTML page saved under a .xls name must be recognised and refused, and no person is added.
    const QString html = write("sahte.xls", "<html><table><tr><td>TC</td></tr></table></html>");
    const aztest::CliResult bad = aztest::runCli({S("malik-oku"), project, html});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(S("HTML"))) << bad.err.toStdString();
    EXPECT_EQ(scalar(S("SELECT COUNT(*) FROM KISI")).toInt(), before);
}

TEST_F(CliImports, BuildingsAndExports)
{
    // A box-drawn table encoded in 857 with CRLF lines. The second data row leaves Ada blank and
    // so belongs to 101, as parcel 7, which the project does not have.
    const QByteArray cks = az::codec::encode(S("┌─┐\r\n│Ada│Bina│Alan│Pafta│\r\n├─┤\r\n│101│1-1│100│G│\r\n│   │7-1│50│G│\r\n└─┘\r\n"),
                                             az::codec::CodePage::IBM857);
    aztest::CliResult r = aztest::runCli({S("bina-oku"), project, write("bina.cks", cks), S("--aktar"), S("--yas"), S("3")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(S("YOK"))) << r.out.toStdString();  // 101/7 is not in the project
    EXPECT_TRUE(r.out.contains(S("Aktarılan bina: 1"))) << r.out.toStdString();
    // Only 101/1 exists, so only its building is imported, and it gives the parcel a positive
    // building value.
    EXPECT_GT(scalar(S("SELECT BINA_DEGERI FROM PARSEL WHERE ADA = 101 AND PARSEL = 1")).toDouble(), 0);

    // The output format follows the extension, and each export must produce a non-empty file.
    for (const char *name : {"kisi.xlsx", "kisi.slk", "kisi.html"}) {
        r = aztest::runCli({S("disa-aktar"), project, S("kisi"), dir.filePath(S(name))});
        EXPECT_EQ(r.code, 0) << name << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(dir.filePath(S(name))).size() > 0) << name;
    }
    // An unknown kind and a .doc target are both usage errors with exit 2, and the refused export
    // leaves no file behind.
    EXPECT_EQ(aztest::runCli({S("disa-aktar"), project, S("tapu"), dir.filePath(S("x.slk"))}).code, 2);
    EXPECT_EQ(aztest::runCli({S("disa-aktar"), project, S("aski"), dir.filePath(S("x.doc"))}).code, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(S("x.doc"))));
}
