// The start page of the main window: the program opened on a demo village
// shows its place and progress figures (checked against direct counts), the
// links to the screens that exist, the recent projects with a missing one
// greyed, follows a bulk step and its undo, and opens a recent project.
#include "support/GuiTest.h"

#include "base/Settings.h"
#include "base/Progress.h"
#include "commands/Command.h"
#include "data/DataModule.h"
#include "db/Db.h"
#include "demo/DemoVillage.h"
#include "fees/UndocumentedControl.h"
#include "shell/MainWindow.h"
#include "shell/StartPage.h"
#include "shell/Startup.h"
#include "shell/Theme.h"
#include "status/RecentProjects.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace az;

namespace {

QString S(const char *s) { return QString::fromUtf8(s); }

struct StartPageFixture : ::testing::Test {
    QTemporaryDir dir;
    QString village, other;
    ui::Program program;
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", dir.filePath(S("data")).toUtf8());
        Settings::useGlobalPath(dir.filePath(S("Arazinota.ini")));
        village = dir.filePath(S("koy.tkdb"));
        other = dir.filePath(S("diger.tkdb"));
        demo::DemoOptions o;
        o.parcels = 60;
        demo::createDemoVillage(village, o, NullProgress::instance());
        o.parcels = 12;
        o.seed = 7;
        demo::createDemoVillage(other, o, NullProgress::instance());
        // Remembered earlier: a project since deleted and the other village.
        status::rememberProject(Settings::global(), dir.filePath(S("silinen.tkdb")));
        status::rememberProject(Settings::global(), other);
        program = ui::startProgram(village);
        program.window->resize(1280, 800);
        program.window->show();
        QCoreApplication::processEvents();
        // The figures are read after the window's first paint.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page() && !page()->shown().figures.isEmpty(); }, 3000));
    }
    void TearDown() override
    {
        program.window.reset();
        Settings::useGlobalPath(QString());
    }
    ui::StartPage *page() const { return aztest::find<ui::StartPage>(program.window.get(), S("BaslangicSayfasi")); }
    QString shownValue(const char *key) const
    {
        auto *l = aztest::find<QLabel>(program.window.get(), S("deger_") + S(key));
        return l ? l->text() : S("<yok>");
    }
    qint64 count(const char *sql) { return program.dataModule->db().scalar(S(sql)).toLongLong(); }
    // Waits for the page to read its figures again after a change.
    bool waitForRefresh(const std::function<bool()> &done)
    {
        return QTest::qWaitFor(done, 3000);
    }
};

} // namespace

TEST_F(StartPageFixture, ShowsPlaceFiguresLinksAndRecentProjects)
{
    ui::StartPage *p = page();
    ASSERT_NE(p, nullptr);
    // In the background of the MDI area, not one of its windows, and as large as it.
    EXPECT_EQ(p->parentWidget(), program.window->mdiArea()->viewport());
    EXPECT_TRUE(program.window->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(p->size(), program.window->mdiArea()->viewport()->size());

    EXPECT_EQ(aztest::find<QLabel>(p, S("ProjeAdi"))->text(), S("koy"));
    const QString place = aztest::find<QLabel>(p, S("ProjeYeri"))->text();
    const QString village = program.dataModule->db().scalar(S("SELECT MAH_KOY FROM YERLESIM ORDER BY ID LIMIT 1")).toString();
    ASSERT_FALSE(village.isEmpty());
    EXPECT_TRUE(place.contains(S("Köy/Mahalle: ") + village)) << place.toStdString();

    const qint64 parcels = count("SELECT COUNT(*) FROM PARSEL");
    const qint64 owned = count("SELECT COUNT(*) FROM PARSEL WHERE EXISTS (SELECT 1 FROM MALIK WHERE MALIK.PARSEL_ID = PARSEL.ID)");
    const qint64 locked = count("SELECT COUNT(*) FROM PARSEL WHERE KILITLI <> 0");
    EXPECT_EQ(parcels, 60);
    EXPECT_EQ(shownValue(status::key::kParcels), QString::number(parcels));
    EXPECT_TRUE(aztest::find<QLabel>(p, S("deger_parsel"))->isVisible());
    EXPECT_EQ(shownValue(status::key::kWithOwners), S("%1 / %2").arg(owned).arg(parcels));
    EXPECT_EQ(shownValue(status::key::kLocked), S("%1 / %2").arg(locked).arg(parcels));
    // The over-limit count arrives from its own connection: the rows of the control list.
    const qint64 overLimit = program.dataModule->db()
                                 .scalar(S("SELECT COUNT(*) FROM (%1) AS L")
                                             .arg(fees::controlListSql(fees::ControlList::OverLimit, true)))
                                 .toLongLong();
    EXPECT_TRUE(waitForRefresh([&] { return shownValue(status::key::kOverLimit) == QString::number(overLimit); }))
        << shownValue(status::key::kOverLimit).toStdString();
    auto *ownedBar = aztest::find<QProgressBar>(p, S("cubuk_") + S(status::key::kWithOwners));
    ASSERT_NE(ownedBar, nullptr);
    EXPECT_EQ(ownedBar->value(), owned);
    EXPECT_EQ(ownedBar->maximum(), parcels);

    // A link is alive exactly when its screen exists.
    for (const ui::FigureLink &link : ui::figureLinks()) {
        SCOPED_TRACE(link.figure);
        auto *b = aztest::find<QPushButton>(p, S("bag_") + S(link.figure));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), program.window->action(S(link.action))->isEnabled());
    }
    EXPECT_TRUE(aztest::find<QPushButton>(p, S("bag_parsel"))->isEnabled());
    EXPECT_TRUE(aztest::find<QPushButton>(p, S("bag_buyuk_kutuk_sayfasi"))->isEnabled());
    EXPECT_EQ(aztest::find<QPushButton>(p, S("bag_itirazli_parsel")), nullptr);

    // Recent projects: this one first (open), then the other, the deleted one greyed with its reason.
    QListWidget *recent = p->recentList();
    ASSERT_EQ(recent->count(), 3);
    EXPECT_TRUE(recent->item(0)->text().startsWith(S("koy.tkdb  (açık)")));
    EXPECT_TRUE(recent->item(1)->text().startsWith(S("diger.tkdb\n")));
    EXPECT_TRUE(recent->item(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(recent->item(2)->text().startsWith(S("silinen.tkdb — Dosya bulunamadı")));
    EXPECT_FALSE(recent->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_NE(aztest::find<QPushButton>(p, S("BaslangicProjeAc")), nullptr);
    EXPECT_NE(aztest::find<QPushButton>(p, S("BaslangicYeniProje")), nullptr);

    QCoreApplication::processEvents();
    aztest::savePng(program.window.get(), S("start-page"));
    ASSERT_TRUE(ui::theme::apply(S("YuksekKontrast.qss")));
    QCoreApplication::processEvents();
    aztest::savePng(program.window.get(), S("start-page-high-contrast"));
    ui::theme::apply(S("Ampix2.qss"));
}

TEST_F(StartPageFixture, FollowsABulkStepItsUndoAndAPost)
{
    aztest::MessageBoxAnswerer answers({}, S("Evet"));
    const qint64 parcels = count("SELECT COUNT(*) FROM PARSEL");
    ASSERT_TRUE(waitForRefresh([&] { return !page()->shown().figures.isEmpty(); }));
    commands::run(*program.dataModule, S("Kilitle"),
                  [&] { program.dataModule->db().execute(S("UPDATE PARSEL SET KILITLI = 1")); });
    EXPECT_TRUE(waitForRefresh([&] { return shownValue(status::key::kLocked) == S("%1 / %1").arg(parcels); }))
        << shownValue(status::key::kLocked).toStdString();

    commands::undo(*program.dataModule);
    const qint64 locked = count("SELECT COUNT(*) FROM PARSEL WHERE KILITLI <> 0");
    EXPECT_LT(locked, parcels);
    EXPECT_TRUE(waitForRefresh([&] { return shownValue(status::key::kLocked) == S("%1 / %2").arg(locked).arg(parcels); }))
        << shownValue(status::key::kLocked).toStdString();

    // One parcel posted through the data module (the minutes screen's way) counts at once.
    data::RecordSet &parsel = program.dataModule->parsel();
    parsel.insert();
    parsel.setValue(S("ADA"), 999);
    parsel.setValue(S("PARSEL"), 1);
    parsel.post();
    EXPECT_TRUE(waitForRefresh([&] { return shownValue(status::key::kParcels) == QString::number(parcels + 1); }))
        << shownValue(status::key::kParcels).toStdString();
}

TEST_F(StartPageFixture, ActivatingARecentProjectOpensIt)
{
    aztest::MessageBoxAnswerer answers;
    QListWidget *recent = page()->recentList();
    ASSERT_GE(recent->count(), 2);
    emit recent->itemActivated(recent->item(1));
    EXPECT_EQ(QFileInfo(program.dataModule->projectPath()).canonicalFilePath(), QFileInfo(other).canonicalFilePath());
    EXPECT_TRUE(waitForRefresh([&] { return shownValue(status::key::kParcels) == S("12"); }))
        << shownValue(status::key::kParcels).toStdString();
    // It is now first in the settings and on the page.
    EXPECT_EQ(QFileInfo(status::recentProjects(Settings::global()).value(0)).canonicalFilePath(),
              QFileInfo(other).canonicalFilePath());
    EXPECT_TRUE(waitForRefresh([&] { return page()->recentList()->item(0)->text().startsWith(S("diger.tkdb  (açık)")); }));
}
