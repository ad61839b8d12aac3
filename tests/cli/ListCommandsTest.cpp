// liste, sorgu, istatistik and kontrol-listesi on the lists' village.
#include "db/Db.h"
#include "support/CliRun.h"
#include "support/ListsVillage.h"
#include "support/TemplateProject.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct CliLists : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = aztest::makeTemplateProject(dir.path(), S("koy.tkdb"));
        az::db::Db db(project);
        aztest::fillListsVillage(db);
    }
    QByteArray read(const QString &name)
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(yok)");
    }
};

} // namespace

TEST_F(CliLists, ListsToScreenAndFiles)
{
    aztest::CliResult r = aztest::runCli({S("liste"), project, S("cift-parsel")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Both rows of the pair entered twice (the open sequence has filled in their area texts).
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0], S("Ada\tParsel\tPafta\tHa\tm\tdm"));
    EXPECT_TRUE(lines[1].startsWith(S("102\t1\tB2\t"))) << lines[1].toStdString();
    EXPECT_EQ(lines[1], lines[2]);

    r = aztest::runCli({S("liste"), project, S("HISSELI-3TEN-FAZLA"), dir.filePath(S("h.html"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(S("h.html")).contains("Malik Sayısı"));
    r = aztest::runCli({S("liste"), project, S("satis"), dir.filePath(S("s.slk")), S("--kodsayfasi"), S("1254")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(S("s.slk")).contains("Sat\xFD\xFE Tarihi"));
    r = aztest::runCli({S("liste"), project, S("ada"), dir.filePath(S("a.xlsx"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(S("a.xlsx")).startsWith("PK"));

    struct Bad {
        QStringList args;
        const char *err;
    };
    const Bad bad[] = {
        {{S("liste"), project, S("yok")}, "Bilinmeyen liste: yok"},
        {{S("liste"), project, S("ada"), dir.filePath(S("a.pdf"))}, "uzantısı"},
        {{S("liste"), project}, "Kullanım"},
    };
    for (const Bad &b : bad) {
        r = aztest::runCli(b.args);
        EXPECT_EQ(r.code, 2) << b.err;
        EXPECT_TRUE(r.err.contains(S(b.err))) << r.err.toStdString();
    }
}

TEST_F(CliLists, QueryStatisticsAndCheckLists)
{
    aztest::CliResult r = aztest::runCli({S("sorgu"), project, S("--tespit"), S("Belgesiz")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1 + 3);
    EXPECT_TRUE(r.out.startsWith(S("IL\tILCE\tMAH_KOY\t")));
    // The work area of the lists' village names no province: --il finds nothing.
    r = aztest::runCli({S("sorgu"), project, S("--il"), S("kars"), S("--tespit"), S("Belgesiz")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1);
    r = aztest::runCli({S("sorgu"), project, S("--ada"), S("1 OR 1=1")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("Ada numarası tam sayı olmalıdır")));
    r = aztest::runCli({S("sorgu"), project, S("--hissesi-bos")});
    EXPECT_EQ(r.out.count(QLatin1Char('\n')), 2);

    r = aztest::runCli({S("istatistik"), project});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(S("Projedeki Toplam Parsel Adedi: 5\n")));
    EXPECT_TRUE(r.out.contains(S("Tutanağı Hazırlanan Toplam Parsel Adedi: 2  % 40\n")));

    r = aztest::runCli({S("kontrol-listesi"), project, S("--ada")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(S("eksik_parsel_listesi.txt")).endsWith("103\r\n1, 2, "));
    r = aztest::runCli({S("kontrol-listesi"), project});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(read(S("Kontrol_listesi.txt")).endsWith("Niteli\xF0" "i veya Mevkiisi Bo\xFE Olan Parseller:\r\n101/5\r\n"));
}
