// "arazinota-cli demo" end to end: the file it writes, what it refuses, and
// that an existing project is only replaced when asked to.
#include "db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/CliRun.h"

namespace {

using Result = aztest::CliResult;
using aztest::runCli;

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 scalar(const QString &path, const char *sql)
{
    az::db::Db db(path, az::db::Db::Mode::ReadOnly);
    return db.scalar(QString::fromUtf8(sql)).toLongLong();
}

} // namespace

TEST(DemoCommand, WritesAProjectOfTheRequestedSizeAndNothingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("koy.tkdb"));
    const Result r = runCli({QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("40"),
                             QStringLiteral("--seed"), QStringLiteral("5")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Parsel: 40"))) << r.out.toStdString();
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM PARSEL"), 40);
    EXPECT_GT(scalar(path, "SELECT count(*) FROM MALIK"), 40);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("koy.tkdb")});

    // The same seed writes the same rows through the command too.
    const QString again = dir.filePath(QStringLiteral("yine.tkdb"));
    ASSERT_EQ(runCli({QStringLiteral("demo"), again, QStringLiteral("--parcels"), QStringLiteral("40"),
                      QStringLiteral("--seed"), QStringLiteral("5")})
                  .code,
              0);
    const Result a = runCli({QStringLiteral("query"), path, QStringLiteral("SELECT * FROM MALIK ORDER BY ID")});
    const Result b = runCli({QStringLiteral("query"), again, QStringLiteral("SELECT * FROM MALIK ORDER BY ID")});
    EXPECT_FALSE(a.out.isEmpty());
    EXPECT_EQ(a.out, b.out);
}

TEST(DemoCommand, ReplacesAnExistingFileOnlyWithForce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("koy.tkdb"));
    ASSERT_EQ(runCli({QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("10")}).code, 0);
    const QByteArray first = bytes(path);

    Result r = runCli({QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("20")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--force"))) << r.err.toStdString();
    EXPECT_EQ(bytes(path), first);

    r = runCli({QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("20"), QStringLiteral("--force")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM PARSEL"), 20);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".part")));
}

TEST(DemoCommand, RefusesBadArgumentsWithoutWritingAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("koy.tkdb"));
    const QList<QStringList> bad = {
        {QStringLiteral("demo")},
        {QStringLiteral("demo"), path, QStringLiteral("--parcels")},
        {QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("0")},
        {QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("on")},
        {QStringLiteral("demo"), path, QStringLiteral("--parcels"), QStringLiteral("2000000")},
        {QStringLiteral("demo"), path, QStringLiteral("--seed"), QStringLiteral("-1")},
        {QStringLiteral("demo"), path, QStringLiteral("--renk"), QStringLiteral("mavi")},
        {QStringLiteral("demo"), path, dir.filePath(QStringLiteral("ikinci.tkdb"))},
    };
    for (const QStringList &args : bad) {
        const Result r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(DemoCommand, ReportsAFolderThatCannotBeWritten)
{
    const Result r = runCli({QStringLiteral("demo"), QStringLiteral("/proc/arazinota-yok/koy.tkdb"),
                             QStringLiteral("--parcels"), QStringLiteral("5")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("oluşturulamadı"))) << r.err.toStdString();
}
