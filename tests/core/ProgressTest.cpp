#include "base/Clock.h"
#include "base/Progress.h"
#include "base/Prompter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace az;

TEST(Progress, ScopeFinishesOnEveryExitPath)
{
    RecordingProgress p;
    try {
        ProgressScope scope(p, QStringLiteral("KÜTÜK SAYFALARI DÜZENLENİYOR"), 10);
        scope.step();
        scope.step();
        throw std::runtime_error("satır hatası");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(p.steps, 2);
    EXPECT_EQ(p.finishes, 1);
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.labels, QStringList{QStringLiteral("KÜTÜK SAYFALARI DÜZENLENİYOR")});
}

TEST(Prompter, RecordingPrompterScriptsAnswers)
{
    RecordingPrompter pr(false);
    pr.answer(true);
    EXPECT_TRUE(pr.askYesNo(QStringLiteral("Devam edilsin mi?")));
    EXPECT_FALSE(pr.askYesNo(QStringLiteral("Yine?")));
    pr.warn(QStringLiteral("Dikkat"));
    EXPECT_EQ(pr.texts(RecordingPrompter::Kind::Question).size(), 2);
    EXPECT_EQ(pr.texts(RecordingPrompter::Kind::Warning), QStringList{QStringLiteral("Dikkat")});
}

TEST(Clock, FixedDayAndEnvironment)
{
    clock::setToday(QDate(2008, 2, 29));
    EXPECT_EQ(clock::today(), QDate(2008, 2, 29));
    qputenv("ARAZINOTA_TODAY", "2024-13-40");
    EXPECT_FALSE(clock::setFromEnvironment());
    EXPECT_EQ(clock::today(), QDate(2008, 2, 29));
    qputenv("ARAZINOTA_TODAY", "2024-06-05");
    EXPECT_TRUE(clock::setFromEnvironment());
    EXPECT_EQ(clock::today(), QDate(2024, 6, 5));
    qunsetenv("ARAZINOTA_TODAY");
    clock::setToday(QDate());
    EXPECT_EQ(clock::today(), QDate::currentDate());
}
