// The recent-projects list of the start page: newest first, each file once,
// ten at most, kept in the settings file; and why a remembered file cannot be opened.
#include "status/RecentProjects.h"

#include "base/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace az;

TEST(RecentProjects, NewestFirstOnceAndTenAtMost)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Arazinota.ini"));
    Settings settings(ini);
    auto p = [&](int i) { return dir.filePath(QStringLiteral("p%1.tkdb").arg(i)); };
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(status::rememberProject(settings, p(i)));
    QStringList list = status::recentProjects(settings);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), p(12));
    EXPECT_EQ(list.last(), p(3));

    // Opening one again moves it to the front, also when written another way.
    ASSERT_TRUE(status::rememberProject(settings, dir.path() + QStringLiteral("/alt/../p5.tkdb")));
    list = status::recentProjects(settings);
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), p(5));
    EXPECT_EQ(list.count(p(5)), 1);
    EXPECT_EQ(list.at(1), p(12));

    // The list is in the file: a new reader sees it.
    Settings again(ini);
    EXPECT_EQ(status::recentProjects(again), list);
}

TEST(RecentProjects, ReasonsWhyAFileCannotBeOpened)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("var.tkdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {file, ""},
        {dir.filePath(QStringLiteral("yok.tkdb")), "Dosya bulunamadı"},
        {dir.filePath(QStringLiteral("yok/proje.tkdb")), "Klasör bulunamadı"},
        {dir.path(), "Bir dosya değil"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(status::unavailableReason(c.path), QString::fromUtf8(c.reason)) << c.path.toStdString();
}
