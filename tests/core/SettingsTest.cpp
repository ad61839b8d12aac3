#include "base/Codec.h"
#include "base/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace az;

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

TEST(Settings, MissingFileGivesBuiltInDefaults)
{
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("Arazinota.ini")));
    EXPECT_EQ(s.value(QStringLiteral("Tema"), QStringLiteral("FileName")), QStringLiteral("Ampix2.qss"));
    EXPECT_EQ(s.value(QStringLiteral("TEMA"), QStringLiteral("filename")), QStringLiteral("Ampix2.qss"));
    EXPECT_FALSE(s.contains(QStringLiteral("Tema"), QStringLiteral("FileName")));
    bool known = true;
    EXPECT_EQ(Settings::builtInDefault(QStringLiteral("Yok"), QStringLiteral("Anahtar"), &known), QString());
    EXPECT_FALSE(known);
    EXPECT_FALSE(QFile::exists(s.path()));  // reading never creates the file
}

TEST(Settings, ReadsCaseInsensitivelyAndWritesTheProgramsSpelling)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Arazinota.ini"));
    writeAll(path, "[TEMA]\r\nFILENAME=Koyu.qss\r\nfilename=ikinci.qss\r\n\r\n[Diger]\r\nA=1\r\n");
    Settings s(path);
    EXPECT_EQ(s.value(QStringLiteral("Tema"), QStringLiteral("FileName")), QStringLiteral("Koyu.qss"));
    ASSERT_TRUE(s.setValue(QStringLiteral("Tema"), QStringLiteral("FileName"), QStringLiteral("Açık.qss")));
    const QByteArray written = readAll(path);
    EXPECT_TRUE(written.contains("[Tema]\r\nFileName=Açık.qss\r\n")) << written.constData();
    EXPECT_FALSE(written.contains("TEMA"));
    EXPECT_TRUE(written.contains("[Diger]\r\nA=1"));
    Settings again(path);
    EXPECT_EQ(again.value(QStringLiteral("tema"), QStringLiteral("FILENAME")), QStringLiteral("Açık.qss"));
    EXPECT_EQ(again.intValue(QStringLiteral("Diger"), QStringLiteral("a")), 1);
}

TEST(Settings, OldWindows1254FileIsReadCorrectly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Arazinota.ini"));
    writeAll(path, codec::encode(QStringLiteral("[TUTANAK]\r\nBASLIK=Şişli Çiğdem Ilıca\r\n"), codec::CodePage::Windows1254));
    Settings s(path);
    EXPECT_EQ(s.value(QStringLiteral("Tutanak"), QStringLiteral("baslik")), QStringLiteral("Şişli Çiğdem Ilıca"));
}

TEST(Settings, RegisteredDefaultsAndTypedValues)
{
    Settings::registerDefaults({{"TestBolum", "Sayi", "7"}, {"TestBolum", "Oran", "2,5"}, {"TestBolum", "Acik", "1"}});
    QTemporaryDir dir;
    Settings s(dir.filePath(QStringLiteral("x.ini")));
    EXPECT_EQ(s.intValue(QStringLiteral("testbolum"), QStringLiteral("sayi")), 7);
    EXPECT_DOUBLE_EQ(s.doubleValue(QStringLiteral("TestBolum"), QStringLiteral("Oran")), 2.5);
    EXPECT_TRUE(s.boolValue(QStringLiteral("TestBolum"), QStringLiteral("Acik")));
    // A stored value that is not a number falls back to the default.
    s.setValue(QStringLiteral("TestBolum"), QStringLiteral("Sayi"), QStringLiteral("abc"));
    EXPECT_EQ(s.intValue(QStringLiteral("TestBolum"), QStringLiteral("Sayi")), 7);
}

TEST(Settings, AFileNamedInTheEnvironmentIsTheDefaultOne)
{
    // Restored whatever the outcome, so later tests see the run's own value.
    const QByteArray saved = qgetenv("ARAZINOTA_SETTINGS");
    struct Restore {
        QByteArray value;
        ~Restore()
        {
            if (value.isEmpty())
                qunsetenv("ARAZINOTA_SETTINGS");
            else
                qputenv("ARAZINOTA_SETTINGS", value);
        }
    } restore{saved};

    QTemporaryDir dir;
    qputenv("ARAZINOTA_SETTINGS", dir.filePath(QStringLiteral("başka.ini")).toUtf8());
    EXPECT_EQ(Settings::defaultPath(), dir.filePath(QStringLiteral("başka.ini")));
    qunsetenv("ARAZINOTA_SETTINGS");
    EXPECT_TRUE(Settings::defaultPath().endsWith(QStringLiteral("/Arazinota.ini")));
    EXPECT_NE(Settings::defaultPath(), dir.filePath(QStringLiteral("başka.ini")));
}
