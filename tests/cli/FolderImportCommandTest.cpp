// The folder readers through the batch tool: "kutuk-aktar --bicim neva" and
// "neva-kutuk" on a NEVA folder (the folder's tables changed only after the
// import went in), "aski-oku" on a posting table; a damaged table refused
// with the project's data and the folder left as they were.
#include "db/Db.h"
#include "support/CliRun.h"
#include "support/NevaFolder.h"
#include "support/TableHash.h"
#include "support/TemplateProject.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

QByteArray rowsOf(const QString &path)
{
    // The project is opened read-only so that taking the hash cannot change it. The hash covers
    // the project's table rows and is compared before and after a run.
    az::db::Db db(path, az::db::Db::Mode::ReadOnly);
    return aztest::tableRowsHash(db);
}

qint64 count(const QString &project, const QString &sql)
{
    // Each call opens its own read-only connection, so every count sees what the last tool run
    // left. The first value of the query is read as a 64-bit integer.
    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    return db.scalar(sql).toLongLong();
}

struct CliFolder : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    // Each test gets a new template project in its own temporary directory, so no import from an
    // earlier test can have filled the register.
    void SetUp() override { project = aztest::makeTemplateProject(dir.path()); }
};

} // namespace

TEST_F(CliFolder, NevaBothWaysThroughTheBatchTool)
{
    aztest::NevaFolder folder(dir.filePath(S("neva")));
    ASSERT_TRUE(folder.write());
    // The snapshot is taken after the folder is written and before any import, so the comparisons
    // after the neva run show only what that run did to the folder.
    const auto before = folder.snapshot();

    auto r = aztest::runCli({S("kutuk-aktar"), project, folder.path, S("--bicim"), S("neva")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Success means exit 0 with the completion line first on stdout. The Yabancı Bilirkişi notice
    // still goes to stderr even though the run succeeds.
    EXPECT_TRUE(r.out.startsWith(S("Aktarım Tamamlandı\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(S("Yabancı Bilirkişi"))) << r.err.toStdString();
    EXPECT_EQ(count(project, S("SELECT COUNT(*) FROM PARSEL")), 4);
    EXPECT_EQ(count(project, S("SELECT COUNT(*) FROM MALIK")), 11);
    // The folder took NEVA's own changes: new tables, the other tables rewritten.
    const auto after = folder.snapshot();
    EXPECT_TRUE(after.contains(S("NITELIK.DBF")));
    EXPECT_TRUE(after.contains(S("MEVKI.DBF")));
    // PARSEL.DBF must differ from its first snapshot, while MALIK.DBF must match its own. So the
    // neva run rewrites some tables and leaves others as they were.
    EXPECT_NE(after.value(S("PARSEL.DBF")), before.value(S("PARSEL.DBF")));
    EXPECT_EQ(after.value(S("MALIK.DBF")), before.value(S("MALIK.DBF")));

    // The register format reads the same folder after the neva run has changed it. It must fill
    // KUTUK_B and MALIK_B with as many rows as PARSEL and MALIK got: 4 and 11.
    r = aztest::runCli({S("kutuk-aktar"), project, folder.path, S("--bicim"), S("neva-kutuk")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(S("Rehin var\nAktarım Tamamlandı!!!\n"))) << r.out.toStdString();
    EXPECT_EQ(count(project, S("SELECT COUNT(*) FROM KUTUK_B")), 4);
    EXPECT_EQ(count(project, S("SELECT COUNT(*) FROM MALIK_B")), 11);

    // Again into the filled register: refused, nothing changed anywhere.
    const QByteArray data = rowsOf(project);
    // Both states are captured right before this run, so the equality checks below cover only the
    // refused import.
    const auto folderNow = folder.snapshot();
    r = aztest::runCli({S("kutuk-aktar"), project, folder.path, S("--bicim"), S("neva-kutuk")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(S("Kütük boş değil"))) << r.err.toStdString();
    EXPECT_EQ(rowsOf(project), data);
    EXPECT_EQ(folder.snapshot(), folderNow);
}

TEST_F(CliFolder, ADamagedNevaTableChangesNothing)
{
    aztest::NevaFolder folder(dir.filePath(S("neva")));
    ASSERT_TRUE(folder.write());
    // GOREV's header promises more records than the file holds.
    {
        QFile f(folder.file("GOREV.DBF"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4);
        // Offset 4 holds the little-endian record count of the dBase header. Overwriting it leaves
        // the record bytes themselves as they were.
        const char count[4] = {char(0x40), char(0x42), char(0x0f), 0};
        f.write(count, 4);
    }
    const auto files = folder.snapshot();
    const QByteArray data = rowsOf(project);
    // Both NEVA readers must refuse the same file with exit 1 and name it. A good neva run
    // rewrites folder tables, so the unchanged snapshot shows that no change was left behind.
    for (const char *format : {"neva", "neva-kutuk"}) {
        SCOPED_TRACE(format);
        const auto r = aztest::runCli({S("kutuk-aktar"), project, folder.path, S("--bicim"), S(format)});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(S("GOREV.DBF bozuk"))) << r.err.toStdString();
        EXPECT_EQ(rowsOf(project), data);
        EXPECT_EQ(folder.snapshot(), files);
    }
}

TEST_F(CliFolder, AskiOkuAppendsThePostingTable)
{
    const QString folder = dir.filePath(S("kaya"));
    QDir().mkpath(folder);
    // ASK.DB is a Paradox table in code page 857 holding two postings for ADA 101. The Turkish
    // letters in the names check the decoding.
    ASSERT_TRUE(aztest::writeParadox(QDir(folder).filePath(S("ASK.DB")),
                                     {{"ADA", pxfLong, 4}, {"PARSEL", pxfLong, 4}, {"AD", pxfAlpha, 20}},
                                     {{101, 1, S("Ayşe")}, {101, 2, S("Çelik")}}, 857, az::codec::CodePage::IBM857));
    {
        // The Db is opened read-write in its own scope, so it is destroyed before the tool opens
        // the project. The page with YUZOLCUM 805.5 is the one aski-oku must edit.
        az::db::Db db(project);
        db.execute(S("INSERT INTO KUTUK_B (ID, PARSEL_ID, YUZOLCUM) VALUES (1, 1, 805.5)"));
    }
    auto r = aztest::runCli({S("aski-oku"), project, folder});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The exact stdout shows two appended postings and one register page whose area fields were
    // set.
    EXPECT_EQ(r.out, S("ASK tablosuna eklenen kayıt: 2\nAlanı düzenlenen kütük sayfası: 1\n"));
    EXPECT_EQ(count(project, S("SELECT COUNT(*) FROM ASK WHERE AD IN ('Ayşe', 'Çelik')")), 2);
    // For YUZOLCUM 805.5 the page must hold '-', '0805' and '50' in its three area columns.
    EXPECT_EQ(count(project, S("SELECT COUNT(*) FROM KUTUK_B WHERE Ha = '-' AND m = '0805' AND dm = '50'")), 1);

    // A folder without the table: a message, nothing written.
    const QByteArray data = rowsOf(project);
    // dir.path() holds the project and the kaya folder but no ASK.DB of its own. So the expected
    // message shows that the tool does not look inside subfolders.
    r = aztest::runCli({S("aski-oku"), project, dir.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(S("ASK.DB tablosu yok"))) << r.err.toStdString();
    EXPECT_EQ(rowsOf(project), data);
}
