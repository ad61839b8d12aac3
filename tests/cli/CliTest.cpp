// Runs the built batch tool as a person or a script would.
#include "db/Db.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CliRun.h"

namespace {

using Result = aztest::CliResult;
using aztest::runCli;

struct CliFixture : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = dir.filePath(QStringLiteral("p.tkdb"));
        az::db::Db db(project, az::db::Db::Mode::ReadWriteCreate);
        db.executeScript(QStringLiteral("CREATE TABLE KISI (KISI_ID INTEGER PRIMARY KEY, AD VARCHAR(50), PAY DOUBLE);"
                                        "INSERT INTO KISI VALUES (1, 'Şükrü', 0.5), (2, 'a\tb', NULL);"));
    }
};

} // namespace

TEST(Cli, HelpAndVersion)
{
    Result r = runCli({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("query"))) << r.out.toStdString();
    r = runCli({QStringLiteral("version")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Arazinota "))) << r.out.toStdString();
    r = runCli({QStringLiteral("uydurma")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Bilinmeyen komut")));
}

TEST_F(CliFixture, QueryPrintsTabSeparatedUtf8)
{
    Result r = runCli({QStringLiteral("query"), QStringLiteral("--header"), project,
                       QStringLiteral("SELECT KISI_ID, AD, PAY FROM KISI ORDER BY KISI_ID")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("KISI_ID\tAD\tPAY\n1\tŞükrü\t0.5\n2\ta\\tb\t\n"));
}

TEST_F(CliFixture, QueryRefusesAnythingButOneSelect)
{
    for (const char *sql : {"DELETE FROM KISI", "SELECT 1; DELETE FROM KISI", "UPDATE KISI SET AD='x'",
                            "DROP TABLE KISI", "PRAGMA journal_mode=WAL"}) {
        Result r = runCli({QStringLiteral("query"), project, QString::fromUtf8(sql)});
        EXPECT_NE(r.code, 0) << sql;
        EXPECT_FALSE(r.err.isEmpty()) << sql;
    }
    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM KISI")).toInt(), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AD FROM KISI WHERE KISI_ID=1")).toString(), QStringLiteral("Şükrü"));
}

TEST_F(CliFixture, QueryReportsMissingFileAndBadSqlInTurkish)
{
    Result r = runCli({QStringLiteral("query"), dir.filePath(QStringLiteral("yok.tkdb")), QStringLiteral("SELECT 1")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("bulunamadı"))) << r.err.toStdString();
    r = runCli({QStringLiteral("query"), project, QStringLiteral("SELECT YOK FROM KISI")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Veritabanı hatası"))) << r.err.toStdString();
    r = runCli({QStringLiteral("query"), project});
    EXPECT_EQ(r.code, 2);
}

TEST(Cli, RejectsAnUnreadableToday)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARAZINOTA_TODAY"), QStringLiteral("dün"));
    Result r = runCli({QStringLiteral("version")}, env);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ARAZINOTA_TODAY")));
}
