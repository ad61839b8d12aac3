// "birlestir" end to end: the question answered by --yes/--no, the merged
// project where it was asked for, the backups in the data folder.
#include "db/Db.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CliRun.h"
#include "support/MergeFixture.h"

namespace {

using aztest::runCli;
QString S(const char *s) { return QString::fromUtf8(s); }

struct MergeCli : ::testing::Test {
    QTemporaryDir dir;
    aztest::MergePair pair;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    void SetUp() override
    {
        env.insert(S("XDG_CONFIG_HOME"), dir.filePath(S("config")));
        env.insert(S("XDG_DATA_HOME"), dir.filePath(S("data")));
        QDir(dir.path()).mkdir(S("proje"));
        pair = aztest::makeMergePair(dir.filePath(S("proje")));
    }
};

TEST_F(MergeCli, YesWritesTheMergedProjectWhereAskedNoWritesNothing)
{
    const QString out = dir.filePath(S("koy-tamami.tkdb"));
    const auto no = runCli({S("birlestir"), pair.first, pair.second, out, S("--no")}, env);
    EXPECT_EQ(no.code, 1);
    EXPECT_TRUE(no.err.contains(S("Birleştirme işlemi iptal edildi."))) << no.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));

    const auto yes = runCli({S("--yes"), S("birlestir"), pair.first, pair.second, out}, env);
    ASSERT_EQ(yes.code, 0) << yes.err.toStdString();
    EXPECT_TRUE(yes.err.contains(S("KISI OK")));
    EXPECT_TRUE(yes.err.contains(S("Birleştirme işlemi tamamlandı.")));
    EXPECT_TRUE(yes.out.contains(S("Birleştirilmiş proje: ") + out)) << yes.out.toStdString();
    EXPECT_TRUE(yes.out.contains(S("Eşleşen kişi: 3\n"))) << yes.out.toStdString();
    EXPECT_EQ(yes.out.count(S("Yedek: ") + dir.filePath(S("data"))), 2) << yes.out.toStdString();
    az::db::Db db(out, az::db::Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(S("SELECT COUNT(*) FROM PARSEL")).toInt(), 110);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(S("proje/birles.tkdb"))));
}

TEST_F(MergeCli, DefaultOutputTooFewParcelsAndUsage)
{
    const auto merged = runCli({S("birlestir"), pair.first, pair.second, S("--yes")}, env);
    ASSERT_EQ(merged.code, 0) << merged.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(S("proje/birles.tkdb"))).isFile());

    {
        az::db::Db db(pair.second);
        db.execute(S("DELETE FROM PARSEL WHERE ID > 49"));
    }
    const auto few = runCli({S("birlestir"), pair.first, pair.second, dir.filePath(S("x.tkdb")), S("--yes")}, env);
    EXPECT_EQ(few.code, 1);
    EXPECT_TRUE(few.err.contains(S("EN AZ 50 şer kayıt"))) << few.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(S("x.tkdb"))));

    EXPECT_EQ(runCli({S("birlestir"), pair.first}, env).code, 2);
}

} // namespace
