// The batch tool's "post" runs the record rules; questions take the --yes/--no answer.
#include "support/TemplateProject.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CliRun.h"

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct CliResult {
    int code;
    QString out, err;
};

// Output with the trailing newline removed, as the tests compare ids.
CliResult cli(const QStringList &args)
{
    const aztest::CliResult r = aztest::runCli(args);
    return {r.code, r.out.trimmed(), r.err};
}

} // namespace

TEST(CliPostRules, ParcelRulesRunAndQuestionsTakeTheGivenAnswer)
{
    QTemporaryDir dir;
    const QString project = aztest::makeTemplateProject(dir.path());
    CliResult r = cli({S("post"), project, S("PARSEL"), S("ADA=101"), S("PARSEL=5"), S("TESPIT=4"), S("YUZOLCUM=1000")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 id = r.out.toLongLong();
    {
        az::db::Db db(project, az::db::Db::Mode::ReadOnly);
        az::db::Statement st = db.prepare(
            S("SELECT BELGESIZ_KURU, BELGESIZ_TOPLAM, Ha || '|' || m || '|' || dm, KURU, SENETSIZLST FROM PARSEL WHERE ID = ?"));
        st.bind(1, id);
        ASSERT_TRUE(st.step());
        EXPECT_DOUBLE_EQ(st.getDouble(0), 1000.0);
        EXPECT_DOUBLE_EQ(st.getDouble(1), 1000.0);
        EXPECT_EQ(st.getText(2), S("-|1000|00"));
        EXPECT_EQ(st.getInt(3), 1);
        EXPECT_EQ(st.getInt(4), 1);
    }
    const QString question = S("SORU: Bu parsel daha önceden girilmiş. İkinci bir kayıt oluşturmak istiyor musunuz?");
    r = cli({S("--no"), S("post"), project, S("PARSEL"), S("ADA=101"), S("PARSEL=5")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(question + S(" -> Hayır"))) << r.err.toStdString();
    r = cli({S("--yes"), S("post"), project, S("PARSEL"), S("ADA=101"), S("PARSEL=5")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(question + S(" -> Evet"))) << r.err.toStdString();
    EXPECT_NE(r.out.toLongLong(), id);  // the id of the new twin, not the older row

    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(S("SELECT count(*) FROM PARSEL WHERE ADA = 101 AND PARSEL = 5")).toInt(), 2);
}

TEST(CliPostRules, ALockedParcelIsRefusedWithTheLockMessage)
{
    QTemporaryDir dir;
    const QString project = aztest::makeTemplateProject(dir.path());
    CliResult r = cli({S("post"), project, S("PARSEL"), S("ADA=7"), S("PARSEL=1"), S("YUZOLCUM=500")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString id = r.out;
    r = cli({S("post"), project, S("PARSEL"), S("--set"), S("ID=") + id, S("KILITLI=1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const CliResult edit = cli({S("post"), project, S("PARSEL"), S("--set"), S("ID=") + id, S("YUZOLCUM=900")});
    const CliResult owner = cli({S("post"), project, S("MALIK"), S("PARSEL_ID=") + id, S("KISI_ID=1"), S("PAY=1")});
    for (const CliResult &refused : {edit, owner}) {
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains(S("UYARI: Bu Parselin Tutanağı Hazırlandı ve Parsel Kilitlendi!.\nDeğişiklik yapamazsınız!!!")))
            << refused.err.toStdString();
    }
    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    EXPECT_DOUBLE_EQ(db.scalar(S("SELECT YUZOLCUM FROM PARSEL")).toDouble(), 500.0);
    EXPECT_EQ(db.scalar(S("SELECT count(*) FROM MALIK")).toInt(), 0);
}
