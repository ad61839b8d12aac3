// "arazinota-cli rapor", "fen-klasoru", "uygulanmayan-tapular" and "ada-izleme"
// on a generated village: the PDFs written with their page counts and
// titles, the handover table built by "rapor ... RPTESLIM", and what the tool
// refuses.
#include "db/Db.h"
#include "support/CliRun.h"
#include "support/PdfPages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct CliReports : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = dir.filePath(S("koy.tkdb"));
        const aztest::CliResult r = aztest::runCli({S("demo"), project, S("--parcels"), S("60"), S("--seed"), S("5")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    int blocks()
    {
        az::db::Db db(project, az::db::Db::Mode::ReadOnly);
        return db.scalar(S("SELECT COUNT(DISTINCT ADA) FROM PARSEL")).toInt();
    }
};

TEST_F(CliReports, WritesTheLayoutsAsPdf)
{
    struct Case {
        QStringList args;
        const char *phrase;
    };
    const Case cases[] = {
        {{S("rapor"), project, S("RPHIBE"), dir.filePath(S("a.pdf")), S("--imza"), S("her")}, "TAŞINMAZLARA AİT LİSTE"},
        {{S("rapor"), project, S("RPTESLIM"), dir.filePath(S("a.pdf"))}, "DEVİR TESLİM LİSTESİ"},
        {{S("fen-klasoru"), project, dir.filePath(S("a.pdf"))}, "Ambar Stok No :"},
        {{S("uygulanmayan-tapular"), project, dir.filePath(S("a.pdf")), S("--dikey")}, "UYGULANAMAYAN TAPU KAYITLARI"},
        {{S("ada-izleme"), project, dir.filePath(S("a.pdf"))}, "ADA İZLEME CETVELİ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(S(" ")).toStdString());
        QFile::remove(dir.filePath(S("a.pdf")));
        const aztest::CliResult r = aztest::runCli(c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QList<aztest::pdf::PdfPage> pages = aztest::pdf::readBack(dir.filePath(S("a.pdf")));
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(r.out.contains(S("Sayfa: %1").arg(pages.size()))) << r.out.toStdString();
        EXPECT_TRUE(pages[0].hasPhrase(S(c.phrase)));
    }
    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(S("SELECT COUNT(*) FROM TESLIM")).toInt(), blocks());
}

TEST_F(CliReports, TickedBlocksEachFromPageOne)
{
    const aztest::CliResult r =
        aztest::runCli({S("fen-klasoru"), project, dir.filePath(S("f.pdf")), S("--ada"), S("101,102")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<aztest::pdf::PdfPage> pages = aztest::pdf::readBack(dir.filePath(S("f.pdf")));
    ASSERT_GE(pages.size(), 2);
    int firstPages = 0;
    for (const aztest::pdf::PdfPage &p : pages)
        firstPages += p.hasPhrase(S("Sayfa No : 1")) ? 1 : 0;
    EXPECT_EQ(firstPages, 2);
}

TEST_F(CliReports, RefusesWhatItCannotDo)
{
    const QString out = dir.filePath(S("x.pdf"));
    const QStringList bad[] = {
        {S("rapor"), project, S("RPYOK"), out},
        {S("rapor"), project, S("RPHIBE"), out, S("--imza"), S("bazen")},
        {S("rapor"), project, S("REPMALIK"), out}, // a person's report without a person
        {S("fen-klasoru"), project, out, S("--ada"), S("on bir")},
    };
    for (const QStringList &args : bad) {
        const aztest::CliResult r = aztest::runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(S(" ")).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
