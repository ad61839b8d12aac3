// Bounded queries (time and result size, settable) and a settings path that
// is no regular file or a text in UTF-16. The settings tests run a copy of the
// batch tool from a folder of their own, beside which its settings file lies.
#include "FaultSupport.h"

#include <QStringEncoder>

#include <sys/stat.h>

using namespace aztest::fault;

namespace {

const QString kRunaway = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                        "SELECT count(*) FROM c");
const QString kFiveRows = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5) "
                                         "SELECT x FROM c ORDER BY x");

// A copy of the batch tool in <box>/bin; returns the path of its settings file.
QString copyOfTheBatchTool(Sandbox &box, QString *program)
{
    QDir().mkpath(box.file(QStringLiteral("bin")));
    *program = box.file(QStringLiteral("bin/arazinota-cli"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(ARAZINOTA_CLI_PATH), *program));
    QFile::setPermissions(*program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The copy must look for its settings beside itself, not where the test run points.
    box.env().remove(QStringLiteral("ARAZINOTA_SETTINGS"));
    return box.file(QStringLiteral("bin/Arazinota.ini"));
}

} // namespace

TEST(FaultQuery, ARunawayQueryStopsAtItsTimeLimitAndAHugeResultAtItsRowLimit)
{
    Sandbox box;
    const QString project = box.project();
    Outcome r = box.cli({QStringLiteral("query"), QStringLiteral("--sure"), QStringLiteral("1"), project, kRunaway}, 60000);
    EXPECT_EQ(r.code, 1);
    EXPECT_LT(r.ms, 20000) << "stopped near its one second";
    EXPECT_TRUE(r.err.contains(QStringLiteral("1 saniyede bitmedi ve durduruldu"))) << r.err.toStdString();

    r = box.cli({QStringLiteral("query"), QStringLiteral("--satir"), QStringLiteral("3"), project, kFiveRows});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, QStringLiteral("1\n2\n3\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("3 satırdan büyük"))) << r.err.toStdString();
    r = box.cli({QStringLiteral("query"), QStringLiteral("--satir"), QStringLiteral("5"), project, kFiveRows});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n2\n3\n4\n5\n"));

    // One value may not grow without bound either.
    r = box.cli({QStringLiteral("query"), project, QStringLiteral("SELECT length(zeroblob(100000000))")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("çok büyük"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("zeroblob"))) << "no SQL text in the message";

    for (const QStringList &bad : {QStringList{QStringLiteral("--sure"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("--satir"), QStringLiteral("çok")}}) {
        r = box.cli(QStringList{QStringLiteral("query")} + bad + QStringList{project, kFiveRows});
        EXPECT_EQ(r.code, 2) << bad.join(' ').toStdString();
    }
}

TEST(FaultSettings, TheLimitsComeFromTheSettingsFileAlsoInUtf16)
{
    Sandbox box;
    const QString project = box.project();
    QString cli;
    const QString ini = copyOfTheBatchTool(box, &cli);
    const QString text = QStringLiteral("; Ayarlar — Türkçe açıklama\r\n[Sorgu]\r\nSatirSiniri=2\r\nSureSiniri=1\r\n");

    struct Case {
        const char *name;
        QByteArray bytes;
    };
    auto utf16 = [&](QStringConverter::Encoding e, bool bom) {
        QStringEncoder enc(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(enc.encode(text));
    };
    const Case cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-16LE + BOM", utf16(QStringConverter::Utf16LE, true)},
        {"UTF-16BE + BOM", utf16(QStringConverter::Utf16BE, true)},
        {"UTF-16LE", utf16(QStringConverter::Utf16LE, false)},
    };
    for (const Case &c : cases) {
        writeBytes(ini, c.bytes);
        Outcome r = box.run(cli, {QStringLiteral("query"), project, kFiveRows});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_EQ(r.out, QStringLiteral("1\n2\n")) << c.name << "\n" << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Uyarı"))) << c.name << r.err.toStdString();
        r = box.run(cli, {QStringLiteral("query"), project, kRunaway}, 60000);
        EXPECT_TRUE(r.err.contains(QStringLiteral("1 saniyede bitmedi"))) << c.name << r.err.toStdString();
    }

    // Bytes that are neither: a warning, the built-in limits, and the file kept.
    static const char raw[] = "\x01\x00\x00\x07[Sorgu]\x00\x00\x00SatirSiniri=2";
    const QByteArray garbage(raw, sizeof raw - 1);
    writeBytes(ini, garbage);
    const Outcome r = box.run(cli, {QStringLiteral("query"), project, kFiveRows});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1\n2\n3\n4\n5\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Uyarı")) && r.err.contains(QStringLiteral("tanınmayan bir kodlamada")))
        << r.err.toStdString();
    EXPECT_EQ(bytes(ini), garbage);
}

TEST(FaultSettings, ASettingsPathThatIsNoRegularFileIsIgnoredWithAWarning)
{
    Sandbox box;
    const QString project = box.project();
    QString cli;
    const QString ini = copyOfTheBatchTool(box, &cli);

    struct Case {
        const char *name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0); }},
        {"folder", [&] { ASSERT_TRUE(QDir().mkpath(ini)); }},
        {"device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini)); }},
    };
    for (const Case &c : cases) {
        c.make();
        const Outcome r = box.run(cli, {QStringLiteral("query"), project, kFiveRows}, 20000);
        EXPECT_EQ(r.code, 0) << c.name << " " << r.err.toStdString();
        EXPECT_LT(r.ms, 15000) << c.name << ": it did not wait on the path";
        EXPECT_EQ(r.out, QStringLiteral("1\n2\n3\n4\n5\n")) << c.name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("sıradan bir dosya değil"))) << c.name << " " << r.err.toStdString();
        const QFileInfo after(ini);
        EXPECT_FALSE(after.isFile() && !after.isSymLink()) << c.name << ": replaced by a file";
        if (after.isDir())
            QDir(ini).removeRecursively();
        else
            QFile::remove(ini);
    }
}
