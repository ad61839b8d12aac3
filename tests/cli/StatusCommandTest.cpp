// "durum": the progress figures as lines and as JSON, checked against rows
// written for them and against the core read of the same file.
#include "db/Db.h"
#include "status/ProjectStatus.h"
#include "support/CliRun.h"
#include "support/TemplateProject.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct CliStatus : ::testing::Test {
    QTemporaryDir dir;
    QString project;
    void SetUp() override
    {
        project = aztest::makeTemplateProject(dir.path());
        az::db::Db db(project);
        db.executeScript(S(R"sql(
            UPDATE YERLESIM SET IL = 'Sivas', ILCE = 'Zara', MAH_KOY = 'Şerefiye';
            UPDATE KAD_SBT SET ASKI_TRH = '2026-03-09';
            INSERT INTO PARSEL (ID, ADA, PARSEL, TESPIT, EDINIM, TUTAR, KILITLI) VALUES
                (1, 101, 1, 1, 1, 1250.5, 1), (2, 101, 2, 4, 3, NULL, 0), (3, 101, 3, NULL, NULL, 10, 0),
                (4, 102, 1, 1, 1, NULL, 0);
            INSERT INTO KISI (KISI_ID, AD, SOYAD) VALUES (10, 'Ali', 'Kaya');
            INSERT INTO MALIK (PARSEL_ID, KISI_ID, PAY, VIST_PAY) VALUES (1, 10, 1, 1), (2, 10, 1, 1), (2, 10, 1, 1);
            INSERT INTO ASKI (PARSEL_ID, AD) VALUES (1, 'Ali'), (2, 'Ali');
            INSERT INTO KUTUK_B (ID, PARSEL_ID) VALUES (1, 1), (2, 99999);
            INSERT INTO ITIRAZ (PARSEL_ID) VALUES (3);
        )sql"));
    }
};

} // namespace

TEST_F(CliStatus, LinesCarryTheFiguresWithTurkishLabels)
{
    const aztest::CliResult r = aztest::runCli({S("durum"), project});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const char *want : {"İl: Sivas", "İlçe: Zara", "Köy/Mahalle: Şerefiye", "Girilen parsel: 4",
                             "Maliki girilmiş parsel: 2 / 4 (%50)", "Kilitli parsel: 1 / 4 (%25)",
                             "Harcı hesaplanmış parsel: 2 / 4 (%50)", "Harç toplamı (TL): 1.260,50",
                             "Askı cetveli satırı: 2", "Büyük kütük sayfası: 1", "Küçük kütük sayfası: 0",
                             "İtirazlı parsel: 1 / 4 (%25)", "Askı tarihi: 09/03/2026", "Tespit türü Tapulu: 2",
                             "Tespit türü Belirtilmemiş: 1", "Edinim türü Hibe: 1"})
        EXPECT_TRUE(lines.contains(S(want))) << want << "\n" << r.out.toStdString();
}

TEST_F(CliStatus, JsonHoldsTheSameFiguresAsTheCoreRead)
{
    const aztest::CliResult r = aztest::runCli({S("durum"), project, S("--json")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();

    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    const az::status::ProjectStatus st = az::status::readStatus(db, true);
    for (const az::status::Figure &f : st.figures) {
        SCOPED_TRACE(f.key.toStdString());
        ASSERT_TRUE(o.contains(f.key));
        EXPECT_DOUBLE_EQ(o.value(f.key).toDouble(-1), f.value);
    }
    EXPECT_EQ(o.value(S("parsel")).toInt(), 4);
    EXPECT_DOUBLE_EQ(o.value(S("harc_toplami")).toDouble(), 1260.5);
    EXPECT_EQ(o.value(S("koy")).toString(), S("Şerefiye"));
    EXPECT_EQ(o.value(S("aski_tarihi")).toString(), S("2026-03-09"));
    const QJsonArray kinds = o.value(S("tespit_turleri")).toArray();
    ASSERT_EQ(kinds.size(), 3);
    EXPECT_EQ(kinds.at(0).toObject().value(S("ad")).toString(), S("Tapulu"));
    EXPECT_EQ(kinds.at(0).toObject().value(S("parsel")).toInt(), 2);
    EXPECT_TRUE(kinds.at(2).toObject().value(S("kod")).isNull());
}

TEST_F(CliStatus, WrongUseAndMissingProject)
{
    EXPECT_EQ(aztest::runCli({S("durum")}).code, 2);
    EXPECT_EQ(aztest::runCli({S("durum"), project, S("fazla")}).code, 2);
    const aztest::CliResult r = aztest::runCli({S("durum"), dir.filePath(S("yok.tkdb"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_TRUE(r.out.isEmpty());
}
