// The program itself: screenshot mode never waits on a modal box, start-up
// removes what interrupted writers left, and a damaged start-up project says
// why it was not opened.
#include "FaultSupport.h"

#include <QImage>
#include <QSysInfo>

using namespace aztest::fault;

namespace {

QString leftoverName(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    QString host = QSysInfo::machineHostName();
    for (QChar &c : host)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    return file + QStringLiteral(".yaziliyor.%1-%2.olu").arg(pid).arg(host.isEmpty() ? QStringLiteral("_") : host);
}

} // namespace

TEST(FaultProgram, ScreenshotModeOnADamagedProjectFinishesAndSaysWhyOnStderr)
{
    Sandbox box;
    const QString project = box.project();
    damageParcelPage(project);
    // What a killed backup and a killed "Yeni Proje" left.
    const QString backupFolder = box.backupRoot() + QStringLiteral("/YDK_2025118/Koy1");
    QDir().mkpath(backupFolder);
    const QString inBackups = leftoverName(backupFolder + QStringLiteral("/Koy1.tkdb"));
    const QString inData = leftoverName(box.data() + QStringLiteral("/Arazinota/tesis.tkdb"));
    writeBytes(inBackups, "yarım yedek");
    writeBytes(inData, "yarım proje");

    const QString png = box.file(QStringLiteral("ekran.png"));
    const Outcome r = box.run(QStringLiteral(ARAZINOTA_APP_PATH), {QStringLiteral("--screenshot"), png, project}, 60000);
    ASSERT_EQ(r.code, 0) << "the program waited or failed:\n" << r.err.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_TRUE(r.err.contains(QStringLiteral("FrmDm"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("dosyası bozuk"))) << r.err.toStdString();
    for (const QString &f : {inBackups, inData}) {
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_TRUE(r.err.contains(f)) << "not named in the log: " << f.toStdString();
    }
}

TEST(FaultProgram, ScreenshotModeDoesNotWaitOnTheModalDialogAScreenOpens)
{
    Sandbox box;
    const QString project = box.project();
    const QString png = box.file(QStringLiteral("dialog.png"));
    // "Yedekten Al" opens a modal file dialog.
    const Outcome r = box.run(QStringLiteral(ARAZINOTA_APP_PATH),
                          {QStringLiteral("--screenshot"), png, QStringLiteral("--screen"), QStringLiteral("YedektenAl2Click"),
                           project},
                          60000);
    ASSERT_EQ(r.code, 0) << "the program waited or failed:\n" << r.err.toStdString();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(image.width(), 1280) << "the dialog is pictured, not the main window";
}

TEST(FaultProgram, HelpAndUnknownOptionsStartNoWindowAndCreateNoProject)
{
    Sandbox box;
    const struct {
        QString arg;
        int code;
        QString said;  // on stdout for help, on stderr for a mistake
    } cases[] = {
        {QStringLiteral("--help"), 0, QString()},
        {QStringLiteral("-h"), 0, QString()},
        {QStringLiteral("--yardim-yok"), 2, QStringLiteral("Bilinmeyen seçenek: --yardim-yok")},
    };
    for (const auto &c : cases) {
        const Outcome r = box.run(QStringLiteral(ARAZINOTA_APP_PATH), {c.arg}, 30000);
        EXPECT_EQ(r.code, c.code) << c.arg.toStdString() << "\n" << r.err.toStdString();
        const QString text = c.code == 0 ? r.out : r.err;
        EXPECT_TRUE(text.contains(QStringLiteral("Kullanım: arazinota"))) << c.arg.toStdString() << ": " << text.toStdString();
        if (!c.said.isEmpty())
            EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        // Neither a project named after the option nor the default project was made.
        EXPECT_FALSE(QFileInfo::exists(box.file(c.arg))) << c.arg.toStdString();
        EXPECT_FALSE(QFileInfo::exists(box.data() + QStringLiteral("/Arazinota/tesis.tkdb"))) << c.arg.toStdString();
    }
}
