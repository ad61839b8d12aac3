#include "support/TemplateProject.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CliRun.h"

namespace {

struct CliRun {
    int code;
    QString out, err;
};

CliRun cli(const QStringList &args)
{
    const aztest::CliResult r = aztest::runCli(args);
    return {r.code, r.out.trimmed(), r.err};
}

} // namespace

TEST(CliPost, InsertsAndEditsRowsThroughTheDataModule)
{
    QTemporaryDir dir;
    const QString project = aztest::makeTemplateProject(dir.path());
    CliRun r = cli({QStringLiteral("post"), project, QStringLiteral("PARSEL"), QStringLiteral("ADA=101"),
                 QStringLiteral("PARSEL=5"), QStringLiteral("YUZOLCUM=1.234,5")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 parcel = r.out.toLongLong();
    EXPECT_GT(parcel, 0);

    r = cli({QStringLiteral("post"), project, QStringLiteral("KISI"), QStringLiteral("AD=Veli"), QStringLiteral("SOYAD=Kaya")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const qint64 person = r.out.toLongLong();

    // An owner goes to the parcel its PARSEL_ID names.
    r = cli({QStringLiteral("post"), project, QStringLiteral("malik"), QStringLiteral("PARSEL_ID=%1").arg(parcel),
             QStringLiteral("KISI_ID=%1").arg(person), QStringLiteral("PAY=1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    r = cli({QStringLiteral("post"), project, QStringLiteral("PARSEL"), QStringLiteral("--set"),
             QStringLiteral("ID=%1").arg(parcel), QStringLiteral("YUZOLCUM=805,5")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toLongLong(), parcel);

    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT YUZOLCUM FROM PARSEL WHERE ID=?"), {parcel}).toDouble(), 805.5);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT PARSEL_ID FROM MALIK WHERE KISI_ID=?"), {person}).toLongLong(), parcel);
}

TEST(CliPost, RefusesUnknownTablesColumnsAndRows)
{
    QTemporaryDir dir;
    const QString project = aztest::makeTemplateProject(dir.path());
    struct Case { QStringList args; const char *message; };
    const Case cases[] = {
        {{QStringLiteral("YOK_TABLO"), QStringLiteral("A=1")}, "Bilinmeyen tablo"},
        {{QStringLiteral("PARSEL"), QStringLiteral("YOK_ALAN=1")}, "alanı yok"},
        {{QStringLiteral("PARSEL"), QStringLiteral("--set"), QStringLiteral("ID=999"), QStringLiteral("ADA=1")}, "bulunamadı"},
        {{QStringLiteral("MALIK"), QStringLiteral("PARSEL_ID=999"), QStringLiteral("KISI_ID=1")}, "bulunamadı"},
    };
    for (const auto &c : cases) {
        CliRun r = cli(QStringList{QStringLiteral("post"), project} + c.args);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    az::db::Db db(project, az::db::Db::Mode::ReadOnly);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PARSEL")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM MALIK")).toInt(), 0);
}
